#pragma once

#include <QObject>
#include <QString>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "params/ParameterPage.h"
#include "service/ServiceSession.h"

class QLabel;
class QPushButton;

namespace pelorane::link {
class Clock;
}

namespace pelorane::params_ui {

class CJournalDialog;
class CParPageWidget;

// The service tools of a settings page for one opening of the dialog: "Save settings..."
// and "Load settings...", the backup of the settings as read before the first write, the
// pending changes marked on the editors and counted beside the write button, the read-back
// check once the read cycle has read every changed register again, and a journal record
// of each write. The page's commands pass through here so that its write button can be
// wrapped; everything else goes straight to the page logic. User interface thread only.
class CPageService final : public QObject {
    Q_OBJECT
public:
    struct Setup {
        // Where the backups and the journal go; empty: writes go without either.
        std::filesystem::path dataFolder;
        const link::Clock& clock;
        // The inverter as the dialog's pages show it now.
        std::function<service::DeviceIdentity()> identity;
        std::string pageName;
        int writeButton;
    };

    CPageService(CParPageWidget& widgets, params::CParameterPage& page, Setup setup,
                 QObject* parent);
    ~CPageService() override;

    // A click or selection on the page.
    void OnCommand(int control);

    // What the buttons do once the file dialog has given a file; false when it failed
    // (a message said why) or the user chose not to go on.
    bool SaveFile(const QString& file);
    bool LoadFile(const QString& file);
    // The journal in a dialog of its own, not waited for; nullptr without a data folder.
    CJournalDialog* ShowJournal();

    int pendingCount() const { return pendingCount_; }
    QLabel& pendingLabel() { return *pendingLabel_; }
    // A write has been sent and its values are not read back yet.
    bool checking() const { return phase_ != Phase::Idle; }
    const service::CServiceSession* session() const { return session_ ? &*session_ : nullptr; }

signals:
    // A write ended and its record went to the journal (or failed to): checked, or stopped.
    void writeEnded();

private:
    enum class Phase { Idle, Writing, ReadingBack };

    void AddControls();
    void Write();
    bool BackedUp();
    void OnResult(params::WriteResult result);
    void OnTextSet(int control);
    void CheckReadBack();
    void WatchReadBack();
    void Stopped();
    void Journalled(const recording::Status& status);
    void ScheduleMarks();
    void UpdateMarks();
    void SettingsRead();
    void Tell(const QString& text);
    std::string Now() const;
    service::CSettingsSnapshot Snapshot() const;

    CParPageWidget& widgets_;
    params::CParameterPage& page_;
    Setup setup_;
    std::optional<service::CServiceSession> session_;
    QLabel* pendingLabel_ = nullptr;
    QPushButton* journalButton_ = nullptr;
    Phase phase_ = Phase::Idle;
    bool settingsRead_ = false;
    bool marksDue_ = false;
    int pendingCount_ = 0;
    // The displays of the changed fields that the read cycle has still to fill again.
    std::set<int> awaiting_;
    std::vector<std::string> writtenFields_;
    // Fields the inverter did not take: the editor and the text that went out.
    std::map<int, std::string> mismatches_;
};

}  // namespace pelorane::params_ui
