#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <map>
#include <string>

#include "params/ParameterPage.h"
#include "service/WriteSession.h"

class QLabel;
class QTimer;

namespace pelorane::base {
class Clock;
}

namespace pelorane::params_ui {

class CJournalDialog;
class CParPageWidget;

// What a page's writes and commands go through in the window, for one opening of the
// dialog: every click that would send something is planned first and its changes shown
// in one confirmation (default "Cancel"), then the dialog's write session sends it and
// the page shows its progress and verdict. The settings page also gets "Save settings...",
// "Load settings..." (a file's words planned against the inverter's), "View journal...",
// "Read again", and the pending changes marked on its editors and counted beside the
// write button. User interface thread only.
class CPageService final : public QObject {
    Q_OBJECT
public:
    struct Setup {
        // The dialog's write session: backups and journal; one for all its pages.
        service::CWriteSession& session;
        const base::Clock& clock;
        // The inverter as the dialog's pages show it now.
        std::function<service::DeviceIdentity()> identity;
        std::string pageName;
        int writeButton;     // the control the progress and verdict sit beside
        bool settingsTools;  // save, load, journal, read again and the pending changes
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
    // The journal in a dialog of its own, not waited for.
    CJournalDialog* ShowJournal();
    // The editors show the inverter's values again.
    void ReadAgain();
    // The dialog may close: no write runs, and no change is pending or the user drops them.
    bool MayClose();

    int pendingCount() const { return pendingCount_; }
    QLabel& pendingLabel() { return *pendingLabel_; }
    QLabel& statusLabel() { return *statusLabel_; }
    // A write has been sent and its verdict is not in yet.
    bool writing() const { return watching_; }

signals:
    // A write or command ended and its outcome went to the journal (or failed to).
    void writeEnded();

private:
    void AddControls();
    void AddTools();
    void Send(params::PlanResult planned, const QStringList& notes);
    bool Confirmed(const params::WritePlan& plan, const QStringList& notes);
    bool Begin(const params::WritePlan& plan);
    void Watch();
    void Show(const service::WriteVerdict& verdict);
    void OnTextSet();
    void ScheduleMarks();
    void UpdateMarks();
    void SettingsRead();
    void Tell(const QString& text);
    bool Ask(const QString& text, const QString& yes);
    void SetStatus(const QString& text, const char* colour);
    std::string Now() const;
    service::CSettingsSnapshot Snapshot();

    CParPageWidget& widgets_;
    params::CParameterPage& page_;
    Setup setup_;
    QLabel* pendingLabel_ = nullptr;
    QLabel* statusLabel_ = nullptr;
    QTimer* watch_ = nullptr;
    QTimer* clock_ = nullptr;
    bool watching_ = false;
    bool marksDue_ = false;
    bool watchDue_ = false;
    bool closeAfterVerdict_ = false;  // closing was asked while a write ran
    bool wroteFile_ = false;          // the write running or asked for is a settings file's
    int pendingCount_ = 0;
    // Fields the inverter did not take: the editor and the text that went out.
    std::map<int, std::string> mismatches_;
};

}  // namespace pelorane::params_ui
