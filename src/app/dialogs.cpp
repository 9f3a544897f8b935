#include "app/dialogs.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QUrl>
#include <QtGui/QDesktopServices>
#include <QtWidgets/QFileDialog>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QWidget>

namespace rpl::app {

QWidget* ProgramDialogs::Parent() const {
    // During the start-up the window is not on screen yet; a box over it would open nowhere.
    return parent_ != nullptr && parent_->isVisible() ? parent_ : nullptr;
}

void ProgramDialogs::Message(const QString& text) {
    // A long text (a summary naming many lines) keeps the box on the screen: its first lines in
    // the box, the whole text in the scrolling details.
    constexpr int kShownLines = 25;
    const QStringList lines = text.split(QLatin1Char('\n'));
    const bool longText = lines.size() > kShownLines;
    QMessageBox box(QMessageBox::NoIcon, QCoreApplication::applicationName(),
                    longText ? QStringList(lines.mid(0, kShownLines)).join(QLatin1Char('\n')) +
                                   QStringLiteral("\n…")
                             : text,
                    QMessageBox::Ok, Parent());
    if (longText) box.setDetailedText(text);
    box.exec();
}

void ProgramDialogs::Error(const QString& text) {
    QMessageBox::critical(Parent(), QCoreApplication::applicationName(), text);
}

QString ProgramDialogs::SaveFileName(const QString& proposedName) {
    // No filter, no default extension, no question before replacing a file.
    return QFileDialog::getSaveFileName(Parent(), QString(), proposedName, QString(), nullptr,
                                        QFileDialog::DontConfirmOverwrite);
}

bool ProgramDialogs::Confirm(const QString& question) {
    return QMessageBox::question(Parent(), QCoreApplication::applicationName(), question,
                                 QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}

void ProgramDialogs::OpenUrl(const QString& address) {
    if (!QDesktopServices::openUrl(QUrl(address, QUrl::StrictMode)))
        Error(QStringLiteral("Não foi possível abrir o navegador para %1").arg(address));
}

QString RecordingDialogs::SaveFileName(const QString& proposedName) {
    proposedNames << proposedName;
    if (saveAnswers.empty()) return {};
    QString answer = saveAnswers.front();
    saveAnswers.pop_front();
    return answer;
}

bool RecordingDialogs::Confirm(const QString& question) {
    questions << question;
    if (confirmAnswers.empty()) return false;
    const bool answer = confirmAnswers.front();
    confirmAnswers.pop_front();
    return answer;
}

}  // namespace rpl::app
