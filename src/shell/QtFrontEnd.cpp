#include "shell/QtFrontEnd.h"

#include <QApplication>
#include <QMessageBox>
#include <QSocketNotifier>
#include <optional>

#include "base/TerminationSignals.h"
#include "shell/MainFrame.h"
#include "shell/PublishingControl.h"

namespace pelorane::shell {

// Declared in the order they report to each other, so each is destroyed before what it
// reports to: the publisher to the window, the window to the application.
struct CQtFrontEnd::Windows {
    Windows(const QtProgramStart& start, int& argc, char** argv)
        : application(argc, argv),
          signalNotifier(terminations.descriptor(), QSocketNotifier::Read),
          fatal(start.fatal),
          warning(start.warning) {}

    const base::CTerminationSignals terminations;
    QApplication application;
    QSocketNotifier signalNotifier;
    const std::string fatal;
    std::string warning;
    std::optional<CMainFrame> frame;
    std::optional<CPublishingControl> publishing;
};

CQtFrontEnd::CQtFrontEnd(const QtProgramStart& start, int& argc, char** argv)
    : windows_(std::make_unique<Windows>(start, argc, argv)) {
    QApplication::setApplicationName(QStringLiteral("Pelorane"));
    // A termination signal ends every event loop, a modal one included, without the exit
    // question: the session or the service manager has already decided. What stays to do
    // runs once the loops have unwound (aboutToQuit in Run).
    Windows& w = *windows_;
    QObject::connect(&w.signalNotifier, &QSocketNotifier::activated, [&w] {
        w.terminations.Acknowledge();
        QApplication::exit(0);
    });
    if (!ready()) return;
    w.frame.emplace();
    w.frame->powerView().SetModelWorkbook(start.workbook);
    w.frame->powerView().SetDataFolder(start.dataFolder);
    w.publishing.emplace(*w.frame, start.mqttSettingsFile, start.mqtt);
    QObject::connect(&*w.frame, &CMainFrame::mqttSettingsRequested, &*w.publishing,
                     &CPublishingControl::OpenDialog);
}

CQtFrontEnd::~CQtFrontEnd() = default;

bool CQtFrontEnd::ready() const {
    return windows_->fatal.empty();
}

int CQtFrontEnd::ShowFailure() {
    QMessageBox::critical(nullptr, QStringLiteral("Pelorane"),
                          QString::fromStdString(windows_->fatal));
    return 1;
}

controller::CMonitoringProgram::FrontEnd CQtFrontEnd::views() {
    return windows_->frame->powerView().frontEnd();
}

publish::StatePublisher& CQtFrontEnd::publisher() {
    return windows_->publishing->publisher();
}

int CQtFrontEnd::Run(controller::CMonitoringProgram& program) {
    CMainFrame& frame = *windows_->frame;
    frame.Attach(program);
    std::string& warning = windows_->warning;
    if (const std::string problem = windows_->publishing->Start(); !problem.empty()) {
        warning += (warning.empty() ? "" : "\n\n") + problem;
    }
    // However the event loop ends (a signal, the last window closed), the history is written
    // before the controller stops; after the window's own close this does nothing.
    QObject::connect(&windows_->application, &QCoreApplication::aboutToQuit, &frame,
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
