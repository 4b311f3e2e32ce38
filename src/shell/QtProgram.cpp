#include "shell/QtProgram.h"

#include <QApplication>
#include <QMessageBox>
#include <memory>

#include "app/HistoryFolder.h"
#include "link/PortList.h"
#include "link/SystemClock.h"
#include "shell/MainFrame.h"
#include "sim/EmbeddedSimulator.h"

namespace pelorane::shell {

int RunQtProgram(link::ModelFamily family, const app::ProgramOptions& options, int& argc,
                 char** argv) {
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Pelorane"));
    link::SystemClock clock;
    std::vector<std::string> ports = options.ports;
    std::unique_ptr<sim::CEmbeddedSimulator> simulator;
    if (options.simulate) {
        simulator = std::make_unique<sim::CEmbeddedSimulator>(family, clock);
        if (!simulator->Start()) {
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
    CMainFrame frame(ViewContext{family, clock, scanner, app::HistoryFolder()});
    frame.show();
    frame.Start();
    return QApplication::exec();
}

}  // namespace pelorane::shell
