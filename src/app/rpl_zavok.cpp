// The window program: the main window, then the report form, then the message loop.
#include <QApplication>
#include <QFile>

#include "app/Unit1.h"
#include "app/Unit2.h"
#include "app/dialogs.h"

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("rpl_zavok"));

    rpl::app::WidgetDialogs dialogs;
    // The store and the settings live beside the executable, wherever the program was started.
    const std::filesystem::path programDir =
        QFile::encodeName(QCoreApplication::applicationDirPath()).toStdString();
    rpl::app::TForm1 form1(programDir, rpl::app::kDefaultServer, dialogs);
    form1.show();
    rpl::app::TForm2 form2(form1);
    form1.SetForm2(&form2);
    return QApplication::exec();
}
