#include "shell/QtProgram.h"

#include <QApplication>
#include <QMessageBox>
#include <QSocketNotifier>

#include "link/TerminationSignals.h"
#include "shell/MainFrame.h"

namespace pelorane::shell {

int RunQtProgram(const QtProgramStart& start, int& argc, char** argv) {
    const link::CTerminationSignals terminations;
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Pelorane"));
    // A termination signal ends every event loop, a modal one included, without the exit
    // question: the session or the service manager has already decided. What stays to do
    // runs once the loops have unwound (aboutToQuit below).
    QSocketNotifier signalNotifier(terminations.descriptor(), QSocketNotifier::Read);
    QObject::connect(&signalNotifier, &QSocketNotifier::activated, [&terminations] {
        terminations.Acknowledge();
        QApplication::exit(0);
    });
    if (!start.fatal.empty()) {
        QMessageBox::critical(nullptr, QStringLiteral("Pelorane"), QString::fromStdString(start.fatal));
        return 1;
    }

    CMainFrame frame;
    frame.powerView().SetModelWorkbook(start.workbook);
    frame.powerView().SetDataFolder(start.dataFolder);
    // Declared after the window, so destroyed before it: the program reports to the window.
    controller::CMonitoringProgram program(start.monitoring, frame.powerView().frontEnd());
    frame.Attach(program);
    // However the event loop ends (a signal, the last window closed), the history is written
    // before the controller stops; after the window's own close this does nothing.
    QObject::connect(&application, &QCoreApplication::aboutToQuit, &frame,
                     [&frame] { frame.powerView().Shutdown(); });
    frame.show();
    frame.Start();
    // Said once, without holding monitoring up: a window nobody attends still starts.
    if (!start.warning.empty()) {
        auto* box = new QMessageBox(QMessageBox::Warning, QStringLiteral("Pelorane"),
                                    QString::fromStdString(start.warning), QMessageBox::Ok, &frame);
        box->setAttribute(Qt::WA_DeleteOnClose);
        box->open();
    }
    return QApplication::exec();
}

}  // namespace pelorane::shell
