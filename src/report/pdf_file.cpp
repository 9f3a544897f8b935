#include "report/pdf_file.h"

#include <QtCore/QBuffer>
#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QLibraryInfo>
#include <QtGui/QGuiApplication>
#include <QtGui/QPdfWriter>

#include <memory>

#include "core/error.h"
#include "core/files/safe_file.h"
#include "report/timetable_report.h"

namespace rpl::report {
namespace {

// A platform that starts without a display. QT_QPA_PLATFORM is not asked: xcb or wayland
// without a display would abort the process instead of failing.
QByteArray HeadlessPlatform() {
    const QDir plugins(QLibraryInfo::path(QLibraryInfo::PluginsPath) +
                       QStringLiteral("/platforms"));
    for (const char* name : {"offscreen", "minimal"})
        if (!plugins.entryList({QStringLiteral("libq%1*").arg(QLatin1String(name))}, QDir::Files)
                 .isEmpty())
            return name;
    throw Error(
        "Não foi possível gravar o relatório: nenhuma plataforma do Qt sem tela "
        "(offscreen ou minimal) está instalada");
}

// Fonts need a QGuiApplication; a plain QCoreApplication cannot be upgraded.
std::unique_ptr<QGuiApplication> GuiApplication() {
    if (QCoreApplication::instance() != nullptr) {
        if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) == nullptr)
            throw Error("O relatório precisa de uma QGuiApplication");
        return nullptr;
    }
    const QByteArray platform = HeadlessPlatform();
    const bool hadPlatform = qEnvironmentVariableIsSet("QT_QPA_PLATFORM");
    const QByteArray before = qgetenv("QT_QPA_PLATFORM");
    qputenv("QT_QPA_PLATFORM", platform);
    static int argc = 1;
    static char name[] = "rpl_zavok-cli";
    static char* argv[] = {name, nullptr};
    auto app = std::make_unique<QGuiApplication>(argc, argv);
    if (hadPlatform)
        qputenv("QT_QPA_PLATFORM", before);
    else
        qunsetenv("QT_QPA_PLATFORM");
    return app;
}

}  // namespace

void WriteReportPdf(const ResultSet& rows, const std::filesystem::path& file,
                    const std::string& title, const std::string& timeNote) {
    const std::unique_ptr<QGuiApplication> own = GuiApplication();
    // Qt drops write errors of its devices: the PDF is made in memory (a few hundred KB) and
    // written through SafeFile, which checks every write, so a full disk keeps the old PDF.
    QByteArray pdf;
    {
        QBuffer buffer(&pdf);
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter writer(&buffer);
        writer.setCreator(QStringLiteral("rpl_zavok"));
        TimetableReport report(&rows);
        report.setTitle(title);
        report.setTimeNote(timeNote);
        if (!report.Print(writer))
            throw Error("Não foi possível gravar o relatório em " + file.string());
    }
    SafeFile out(file);
    out.Write(std::string_view(pdf.constData(), static_cast<std::size_t>(pdf.size())));
    out.Commit();
}

}  // namespace rpl::report
