#include "app/dialogs.h"

#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QMessageBox>

namespace rpl::app {
namespace {

QString Title() { return QGuiApplication::applicationDisplayName(); }

}  // namespace

void WidgetDialogs::Message(const std::string& text) {
    QMessageBox box(QMessageBox::NoIcon, Title(), QString::fromStdString(text), QMessageBox::Ok,
                    QApplication::activeWindow());
    box.exec();
}

void WidgetDialogs::Error(const std::string& text) {
    QMessageBox box(QMessageBox::Critical, Title(), QString::fromStdString(text), QMessageBox::Ok,
                    QApplication::activeWindow());
    box.exec();
}

std::string WidgetDialogs::SaveFileName(const std::string& proposedName) {
    const QString file = QFileDialog::getSaveFileName(
        QApplication::activeWindow(), QString(), QString::fromStdString(proposedName),
        QStringLiteral("Arquivos texto (*.txt);;Todos os arquivos (*)"));
    return file.isEmpty() ? std::string() : QFile::encodeName(file).toStdString();
}

std::string RecordingDialogs::SaveFileName(const std::string& proposedName) {
    proposedNames.push_back(proposedName);
    if (saveAnswers.empty()) return {};
    std::string answer = std::move(saveAnswers.front());
    saveAnswers.pop_front();
    return answer;
}

}  // namespace rpl::app
