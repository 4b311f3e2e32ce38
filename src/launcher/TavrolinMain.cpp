// Tavrolin: picks the Pelorane build for the attached inverter and starts it.
#include <QApplication>

#include "launcher/TavrolinDlg.h"

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tavrolin"));
    QApplication::setDesktopFileName(QStringLiteral("Tavrolin"));
    pelorane::launcher::CTavrolinDlg dialog(QCoreApplication::applicationDirPath());
    dialog.exec();
    return 0;
}
