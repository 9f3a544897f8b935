#include "report/pdf_file.h"

#include <QtCore/QCoreApplication>
#include <QtGui/QGuiApplication>
#include <QtGui/QPdfWriter>

#include <memory>

#include "core/error.h"
#include "report/timetable_report.h"

namespace rpl::report {

void WriteReportPdf(const ResultSet& rows, const std::filesystem::path& file,
                    const std::string& title) {
    // Fonts need a QGuiApplication; a plain QCoreApplication cannot be upgraded.
    std::unique_ptr<QGuiApplication> own;
    if (QCoreApplication::instance() == nullptr) {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
        static int argc = 1;
        static char name[] = "rpl_zavok-cli";
        static char* argv[] = {name, nullptr};
        own = std::make_unique<QGuiApplication>(argc, argv);
    } else if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) == nullptr) {
        throw Error("O relatório precisa de uma QGuiApplication");
    }
    const QString path = QString::fromStdString(file.string());
    QPdfWriter writer(path);
    writer.setCreator(QStringLiteral("rpl_zavok"));
    TimetableReport report(&rows);
    report.setTitle(title);
    if (!report.Print(writer))
        throw Error("Não foi possível gravar o relatório em " + file.string());
}

}  // namespace rpl::report
