#include "shell/QtProgram.h"

#include <QApplication>
#include <QMessageBox>
#include <QSocketNotifier>
#include <memory>

#include "app/HistoryFolder.h"
#include "link/PortList.h"
#include "link/SignalMask.h"
#include "link/SystemClock.h"
#include "link/TerminationSignals.h"
#include "shell/MainFrame.h"
#include "sim/EmbeddedSimulator.h"

namespace pelorane::shell {

int RunQtProgram(link::ModelFamily family, const app::ProgramOptions& options, int& argc,
                 char** argv) {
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

    link::SystemClock clock;
    std::vector<std::string> ports = options.ports;
    std::unique_ptr<sim::CEmbeddedSimulator> simulator;
    if (options.simulate) {
        simulator = std::make_unique<sim::CEmbeddedSimulator>(family, clock);
        bool started = false;
        {
            const link::CSignalMask blocked;  // in the simulator's thread
            started = simulator->Start();
        }
        if (!started) {
            QMessageBox::critical(nullptr, QStringLiteral("Pelorane"),
                                  QStringLiteral("Cannot start the simulator: %1")
                                      .arg(QString::fromStdString(simulator->error())));
            return 1;
        }
        ports.push_back(simulator->devicePath());
    }
    const auto scanner = [ports] {
        return controller::PortCatalog::FromList(link::CPortList::FromSystem(ports));
    };
    const app::HistoryFolderChoice historyFolder = app::HistoryFolder();
    CMainFrame frame(ViewContext{family, clock, scanner, historyFolder.folder});
    // However the event loop ends (a signal, the last window closed), the history is written
    // before the controller stops; after the window's own close this does nothing.
    QObject::connect(&application, &QCoreApplication::aboutToQuit, &frame,
                     [&frame] { frame.powerView().Shutdown(); });
    frame.show();
    if (!historyFolder.problem.empty()) {
        QMessageBox::warning(&frame, QStringLiteral("Pelorane"), QString::fromStdString(historyFolder.problem));
    }
    frame.Start();
    return QApplication::exec();
}

}  // namespace pelorane::shell
