// The window tests' main: a QApplication for the widgets, then GoogleTest.
#include <gtest/gtest.h>

#include <QtCore/QCoreApplication>
#include <QtWidgets/QApplication>

int main(int argc, char** argv) {
    // CTest sets the offscreen platform; a run by hand gets it too.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    ::testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("rpl_zavok"));
    return RUN_ALL_TESTS();
}
