#pragma once

#include <QObject>
#include <string>

#include "publish/MqttSettingsFile.h"
#include "publish/RestartablePublisher.h"

namespace pelorane::shell {

class CMainFrame;

// The window's publisher: started from the command line or the saved settings, restarted
// by "MQTT..." while monitoring goes on, its status on the window's status bar.
class CPublishingControl final : public QObject {
    Q_OBJECT
public:
    // `settingsFile` empty: nothing is kept between runs. Outlives the displays that
    // publish through it.
    CPublishingControl(CMainFrame& frame, std::string settingsFile,
                       publish::MqttOptions commandLine);

    // What the program's displays hand their cycles to.
    publish::StatePublisher& publisher() { return publisher_; }
    // Starts publishing as the command line or the saved settings say; empty when that
    // went well, otherwise a message for the user (monitoring runs either way).
    std::string Start();
    // Saves `settings` and restarts the publisher with them; empty, or why it went wrong.
    std::string Apply(const publish::SavedMqttSettings& settings);
    // The settings the dialog opens with: the saved ones, or those this run started with.
    publish::SavedMqttSettings Current() const;
    // Opens the dialog; OK applies.
    void OpenDialog();

private:
    std::string Restart(const publish::PublisherChoice& choice);

    CMainFrame& frame_;
    const publish::CMqttSettingsFile file_;
    publish::SavedMqttSettings current_;
    // Counts the publishers started, so that the last words of a replaced one (its offline
    // status, posted from its thread) never overwrite the new one's.
    int generation_ = 0;
    publish::CRestartablePublisher publisher_;
};

}  // namespace pelorane::shell
