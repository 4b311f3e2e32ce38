#pragma once

#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "base/UiQueue.h"
#include "console/ConsolePageView.h"
#include "controller/MessageSink.h"
#include "params/InverterComLink.h"
#include "params/ParameterPage.h"
#include "service/ServiceSession.h"

namespace pelorane::controller {
class CPowerCurveController;
}
namespace pelorane::params {
class CMonitorDlg;
}
namespace pelorane::workbook {
class ModelWorkbook;
}

namespace pelorane::console {

// What a user would change on the settings page before writing: a standard first, then
// single editors, each named by its field (such as "vacHigh") or its label; or the
// inverter's clock set to the PC's local time; or a settings file loaded into the editors.
// A settings file can also be saved from the page instead, writing nothing.
struct ParameterChanges {
    std::string standard;
    std::vector<std::pair<std::string, std::string>> fields;
    bool setClock = false;
    std::string loadFile;
    std::string saveFile;
    bool withoutBackup = false;  // a backup that fails does not stop the write
    bool any() const { return !standard.empty() || !fields.empty() || setClock || !loadFile.empty(); }
};

// The parameter pages without windows: they open where the monitoring cycle ends, and each
// page in tab order reads its whole cycle. With changes, they are typed into the editors of
// the last page (the one with the grid settings) as a user would, its write button sends
// them, and one more whole cycle is read to check that every changed value reads back.
// Then the displays of every page are printed.
//
// The settings as read are backed up before the write, and the write goes into the
// service journal with its outcome (as does a saved settings file), both in the data folder.
class CParameterReading {
public:
    // `workbook`: the model workbook read at start-up, or nullptr without one.
    // `dataFolder`: where the settings backup and the service journal go.
    CParameterReading(controller::CPowerCurveController& controller, base::UiQueue& queue,
                      controller::MessageSink& messages, const workbook::ModelWorkbook* workbook,
                      ParameterChanges changes, const std::filesystem::path& dataFolder);
    ~CParameterReading();
    CParameterReading(const CParameterReading&) = delete;
    CParameterReading& operator=(const CParameterReading&) = delete;

    // User interface thread, at the end of a monitoring cycle.
    void Open();
    bool opened() const { return dialog_ != nullptr; }
    // User interface thread, as the queue is pumped: moves the job on. True once it ended
    // (done, or failed: the reason, or the page's time-out message, is on its way).
    bool Advance();
    // Closes the pages and prints the displays of each page that was read (a title line
    // before each when there are several) to `out` and what failed to `err`; 0 when
    // everything was read (and written and read back).
    int Finish(std::FILE* out, std::FILE* err);

private:
    enum class Phase { Reading, Writing, Rereading, Done, Failed };
    struct Sheet {
        const char* title;
        std::unique_ptr<CConsolePageView> view;
        params::CParameterPage* page = nullptr;
    };

    void AddPages();
    void AddPage(const char* title, std::unique_ptr<CConsolePageView> view,
                 std::unique_ptr<params::CParameterPage> page);
    void ReadNextPage();
    void ApplyChanges();
    bool TypeChanges();
    bool LoadSettings();
    bool BackUp();
    void SaveSettings();
    void WriteStopped();
    void Journalled(const recording::Status& status);
    std::string PageName() const;
    service::DeviceIdentity Identity() const;
    service::CSettingsSnapshot Snapshot() const;
    void Fail(const std::string& why);
    void KeepReadFields();
    bool ReadAgain() const;
    void CheckReadBack();
    void Close();
    Sheet& writing() { return sheets_.back(); }
    const Sheet& writing() const { return sheets_.back(); }

    controller::CPowerCurveController& controller_;
    base::UiQueue& queue_;
    controller::MessageSink& messages_;
    const workbook::ModelWorkbook* workbook_;
    const ParameterChanges changes_;
    params::CInverterComLink link_;
    std::unique_ptr<params::CMonitorDlg> dialog_;
    std::vector<Sheet> sheets_;
    size_t reading_ = 0;  // the page whose cycle is read now
    Phase phase_ = Phase::Reading;
    std::string failure_;
    std::map<int, int> updatesAtWrite_;
    int blockAtWrite_ = 0;
    int lastBlock_ = 0;
    int wraps_ = 0;  // times the read cycle went back to its first block
    std::vector<params::FieldEntry> changed_;
    service::CServiceSession session_;
    std::vector<std::string> notes_;  // warnings for standard error
    std::vector<std::string> done_;   // files written, for standard output
};

}  // namespace pelorane::console
