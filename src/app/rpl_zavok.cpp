// The program entry: the main window (its creation runs the start-up), then the report form,
// then the message loop until the main window closes.
#include <QtCore/QCoreApplication>
#include <QtWidgets/QApplication>
#include <filesystem>
#include <string>

#include "app/Unit1.h"
#include "app/Unit2.h"
#include "app/core_log.h"
#include "app/dialogs.h"
#include "app/program_icon.h"
#include "core/acquisition/carrier_set.h"
#include "core/settings/data_folder.h"

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("rpl_zavok"));
    // The desktop entry's name, so that a desktop ties the window to its menu entry and icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("rpl_zavok"));
    app.setWindowIcon(rpl::app::ProgramIcon());
    rpl::app::InstallCoreLog();
    rpl::app::ProgramDialogs dialogs;
    // The store and the settings live beside the executable, whatever the current folder, unless
    // the environment names a data folder (the package's launcher does).
    const std::filesystem::path programDir =
        rpl::DataFolder(QCoreApplication::applicationDirPath().toStdString());
    rpl::app::TForm1 Form1(programDir, std::string(rpl::kDefaultServer), dialogs);
    dialogs.SetParent(&Form1);
    Form1.show();
    rpl::app::TForm2 Form2(Form1.sharedResult());
    Form1.SetReportForm(&Form2);
    return app.exec();
}
