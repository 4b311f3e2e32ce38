#pragma once

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "base/MessageCatalogue.h"
#include "base/UiQueue.h"
#include "console/ConsolePageView.h"
#include "controller/MessageSink.h"
#include "params/InverterComLink.h"
#include "params/ParameterPage.h"
#include "service/WriteSession.h"

namespace pelorane::controller {
class CPowerCurveController;
}
namespace pelorane::base {
class Clock;
}
namespace pelorane::params {
class CMonitorDlg;
}
namespace pelorane::workbook {
class ModelWorkbook;
}

namespace pelorane::console {

// What a user would change on the pages before writing: a standard first, then single
// editors, each named by its field (such as "vacHigh") or its label; or the inverter's
// clock set to the PC's local time; or a settings file's words; or a switch; or a command.
// A settings file can also be saved from the page instead, writing nothing.
struct ParameterChanges {
    std::string standard;
    std::vector<std::pair<std::string, std::string>> fields;
    bool setClock = false;
    std::string loadFile;
    std::string saveFile;
    std::vector<std::pair<std::string, bool>> switches;  // name, on
    bool clearEnergy = false;
    bool selfTest = false;
    bool withoutBackup = false;   // a backup that fails does not stop the write
    bool withoutJournal = false;  // nor a journal that cannot be written
    bool yes = false;             // a command that cannot be undone may go
    bool force = false;           // a file of another inverter of the family may be loaded
    bool any() const {
        return !standard.empty() || !fields.empty() || setClock || !loadFile.empty() ||
               !switches.empty() || clearEnergy || selfTest;
    }
};

// Exit statuses of a parameter job.
enum ParameterStatus : int {
    kWrittenAndChecked = 0,  // or read, saved, or nothing to write
    kNotRead = 1,            // the pages could not be read
    kRefused = 2,            // nothing was sent: an option, value or file was refused
    kNotTaken = 3,           // sent, and the inverter did not take it or refused it
    kStopped = 4,            // the inverter stopped answering, or the program was stopped
};

// The parameter pages without windows: they open where the monitoring cycle ends, and each
// page in tab order reads its whole cycle. With changes, the write they make is planned
// on register words and printed, then the write session sends it: backup, journal,
// requests, read-back of every register written, verdict. Then the displays of every
// page are printed.
class CParameterReading {
public:
    // `workbook`: the model workbook read at start-up, or nullptr without one.
    // `dataFolder`: where the settings backup and the service journal go.
    // `catalogue`: the language of the pages' prompts, labels and refusals.
    CParameterReading(controller::CPowerCurveController& controller, base::UiQueue& queue,
                      controller::MessageSink& messages, const workbook::ModelWorkbook* workbook,
                      ParameterChanges changes, const std::filesystem::path& dataFolder,
                      const base::Clock& clock, const base::MessageCatalogue& catalogue);
    ~CParameterReading();
    CParameterReading(const CParameterReading&) = delete;
    CParameterReading& operator=(const CParameterReading&) = delete;

    // User interface thread, at the end of a monitoring cycle.
    void Open();
    bool opened() const { return dialog_ != nullptr; }
    // User interface thread, as the queue is pumped: moves the job on. True once it ended
    // (done, or failed: the reason, or the page's time-out message, is on its way).
    bool Advance();
    // The program is being stopped: a write running is journalled as interrupted.
    void Interrupt(const std::string& why);
    // Closes the pages and prints the displays of each page that was read (a title line
    // before each when there are several) to `out` and what failed to `err`; returns a
    // ParameterStatus.
    int Finish(std::FILE* out, std::FILE* err);

private:
    enum class Phase { Reading, Writing, Done, Failed };
    struct Sheet {
        const char* name;  // the tab's command, as the window names the page
        std::unique_ptr<CConsolePageView> view;
        params::CParameterPage* page = nullptr;
    };

    void AddPages();
    void ReadNextPage();
    void ApplyChanges();
    Sheet& SheetOfJob();
    params::PlanResult PlanJob(Sheet& sheet);
    params::PlanResult PlanTyped(Sheet& sheet);
    params::PlanResult PlanLoad(Sheet& sheet);
    params::PlanResult PlanSwitch(Sheet& sheet);
    bool MayGo(const params::WritePlan& plan);
    void Send(Sheet& sheet, const params::WritePlan& plan);
    void Conclude(const service::WriteVerdict& verdict);
    void SaveSettings();
    void Journalled(const base::Status& status);
    service::DeviceIdentity Identity() const;
    service::CSettingsSnapshot Snapshot();
    void Refuse(const std::string& why);
    void Fail(const std::string& why, int status);
    void Close();
    Sheet& writing() { return sheets_.back(); }

    controller::CPowerCurveController& controller_;
    base::UiQueue& queue_;
    controller::MessageSink& messages_;
    const workbook::ModelWorkbook* workbook_;
    const ParameterChanges changes_;
    const base::Clock& clock_;
    const base::MessageCatalogue& catalogue_;
    params::CInverterComLink link_;
    std::unique_ptr<params::CMonitorDlg> dialog_;
    std::vector<Sheet> sheets_;
    size_t reading_ = 0;  // the page whose cycle is read now
    Phase phase_ = Phase::Reading;
    int status_ = kWrittenAndChecked;
    std::string failure_;
    std::string progress_;  // the write session's progress as last printed
    service::CWriteSession session_;
    std::vector<std::string> notes_;  // warnings for standard error
    std::vector<std::string> done_;   // what was done, for standard output
};

}  // namespace pelorane::console
