#include "shell/QtProgram.h"

#include <QApplication>
#include <QMessageBox>
#include <QSocketNotifier>

#include "link/TerminationSignals.h"
#include "publish/PublishingDisplays.h"
#include "shell/MainFrame.h"
#include "shell/PublishingControl.h"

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
    // Declared in the order they report to each other, so each is destroyed before what it
    // reports to: the program to the displays, the displays to the publisher and the window.
    CPublishingControl publishing(frame, start.mqttSettingsFile, start.mqtt);
    QObject::connect(&frame, &CMainFrame::mqttSettingsRequested, &publishing, &CPublishingControl::OpenDialog);
    const controller::CMonitoringProgram::FrontEnd shown = frame.powerView().frontEnd();
    publish::CPublishingDisplays displays(shown.displays, shown.queue, publishing.publisher(),
                                          start.monitoring.family);
    controller::CMonitoringProgram program(start.monitoring,
                                           {shown.queue, displays, shown.observer, shown.messages});
    displays.SetStore(program.controller().store());
    frame.Attach(program);
    std::string warning = start.warning;
    if (const std::string problem = publishing.Start(); !problem.empty()) {
        warning += (warning.empty() ? "" : "\n\n") + problem;
    }
    // However the event loop ends (a signal, the last window closed), the history is written
    // before the controller stops; after the window's own close this does nothing.
    QObject::connect(&application, &QCoreApplication::aboutToQuit, &frame,
                     [&frame] { frame.powerView().Shutdown(); });
    frame.show();
    frame.Start();
    // Said once, without holding monitoring up: a window nobody attends still starts.
    if (!warning.empty()) {
        auto* box = new QMessageBox(QMessageBox::Warning, QStringLiteral("Pelorane"),
                                    QString::fromStdString(warning), QMessageBox::Ok, &frame);
        box->setAttribute(Qt::WA_DeleteOnClose);
        box->open();
    }
    return QApplication::exec();
}

}  // namespace pelorane::shell
