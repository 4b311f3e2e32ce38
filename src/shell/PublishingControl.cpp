/*
 * Runs the window's MQTT publisher. Start picks settings from the command line or the saved file,
 * and Apply takes them from the dialog. Both end in Restart, which bumps a generation count and
 * puts a waiting status on the frame until the new publisher reports. Both return their messages
 * joined by a blank line.
 */
#include "shell/PublishingControl.h"

#include <QMessageBox>
#include <cstdlib>

#include "shell/MainFrame.h"
#include "shell/MqttSetDlg.h"

namespace pelorane::shell {
namespace {

// Null when the variable is unset.
const char* EnvironmentPassword() {
    return std::getenv("PELORANE_MQTT_PASSWORD");
}

}  // namespace

CPublishingControl::CPublishingControl(CMainFrame& frame, std::string settingsFile,
                                       publish::MqttOptions commandLine)
    : frame_(frame), file_(std::move(settingsFile)) {
    current_.options = std::move(commandLine);
    // Enabled only when the command line named a broker URL.
    current_.enabled = !current_.options.url.empty();
}

std::string CPublishingControl::Start() {
    std::optional<publish::SavedMqttSettings> saved;
    std::string problem;
    if (!file_.path().empty()) {
        publish::CMqttSettingsFile::Loaded loaded = file_.Load();
        saved = std::move(loaded.settings);
        problem = std::move(loaded.error);
    }
    const bool fromCommandLine = current_.enabled;
    // A command-line broker wins; the saved settings fill current_ only without one.
    if (!fromCommandLine && saved) current_ = *saved;
    const std::string failure = Restart(publish::ChooseWindowPublisher(
        fromCommandLine ? current_.options : publish::MqttOptions{}, saved, EnvironmentPassword()));
    // The blank line goes in only when both parts are non-empty, so a lone message comes back as
    // it is.
    if (!problem.empty() && !failure.empty()) problem += "\n\n";
    return problem + failure;
}

std::string CPublishingControl::Apply(const publish::SavedMqttSettings& settings) {
    current_ = settings;
    // Without a settings file nothing is saved; the publisher restarts even when saving failed.
    std::string failure = file_.path().empty() ? std::string() : file_.Save(settings);
    // Disabled settings give a default choice with no settings, so Restart clears the status
    // field.
    const std::string started =
        Restart(settings.enabled ? publish::ChoosePublisher(settings.options, EnvironmentPassword())
                                 : publish::PublisherChoice{});
    if (!failure.empty() && !started.empty()) failure += "\n\n";
    return failure + started;
}

publish::SavedMqttSettings CPublishingControl::Current() const {
    return current_;
}

void CPublishingControl::OpenDialog() {
    CMqttSetDlg dialog(current_, &frame_);
    // Cancel leaves the settings and the running publisher as they were.
    if (dialog.exec() != QDialog::Accepted) return;
    const std::string failure = Apply(dialog.settings());
    if (!failure.empty()) {
        QMessageBox::warning(&frame_, QStringLiteral("Pelorane"), QString::fromStdString(failure));
    }
}

std::string CPublishingControl::Restart(const publish::PublisherChoice& choice) {
    // For example, Start makes generation 1 and Apply makes 2. A status still queued from
    // publisher 1 then fails 1 == 2 and is dropped.
    const int generation = ++generation_;
    // Told on the publisher's network thread; the label is the window's.
    publisher_.Restart(choice.settings, [this, generation](const publish::PublisherStatus& status) {
        // The strings are built on the network thread. The queued lambda runs later on the thread
        // that owns this object.
        QMetaObject::invokeMethod(
            this,
            [this, generation, text = QString::fromStdString(publish::StatusSummary(status)),
             detail = QString::fromStdString(publish::StatusText(status))] {
                if (generation == generation_) frame_.SetPublisherStatus(text, detail);
            },
            Qt::QueuedConnection);
    });
    // The publisher tells each change from now on; until its first, it waits for the
    // inverter. Without a publisher the field goes.
    publish::PublisherStatus waiting;
    if (choice.settings) waiting.broker = choice.settings->url.Endpoint();
    frame_.SetPublisherStatus(choice.settings ? QString::fromStdString(publish::StatusText(waiting))
                                              : QString());
    return choice.error;
}

}  // namespace pelorane::shell
