#pragma once

#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "base/UiQueue.h"
#include "console/ConsolePageView.h"
#include "controller/MessageSink.h"
#include "params/InverterComLink.h"

namespace pelorane::controller {
class CPowerCurveController;
}
namespace pelorane::params {
class CInvParP1;
class CMonitorDlg;
}  // namespace pelorane::params
namespace pelorane::workbook {
class ModelWorkbook;
}

namespace pelorane::console {

// What a user would change on the page before "Set all pars": a standard first, then single
// editors, each named by its field (such as "vacHigh") or its label.
struct ParameterChanges {
    std::string standard;
    std::vector<std::pair<std::string, std::string>> fields;
    bool any() const { return !standard.empty() || !fields.empty(); }
};

// The single-phase parameter page without windows: it opens where the monitoring cycle
// ends and reads its whole cycle. With changes, they are typed into the editors as a user
// would, "Set all pars" sends them, and one more whole cycle is read to check that every
// changed value reads back. Then the displays are printed.
class CParameterReading {
public:
    // `workbook`: the model workbook read at start-up, or nullptr without one.
    CParameterReading(controller::CPowerCurveController& controller, base::UiQueue& queue,
                      controller::MessageSink& messages, const workbook::ModelWorkbook* workbook,
                      ParameterChanges changes);
    ~CParameterReading();
    CParameterReading(const CParameterReading&) = delete;
    CParameterReading& operator=(const CParameterReading&) = delete;

    // User interface thread, at the end of a monitoring cycle.
    void Open();
    bool opened() const { return page_ != nullptr; }
    // User interface thread, as the queue is pumped: moves the job on. True once it ended
    // (done, or failed: the reason, or the page's time-out message, is on its way).
    bool Advance();
    // Closes the page and prints its displays to `out` (once the first cycle was read) and
    // what failed to `err`; 0 when everything was read (and written and read back).
    int Finish(std::FILE* out, std::FILE* err);

private:
    enum class Phase { Reading, Writing, Rereading, Done, Failed };

    void ApplyChanges();
    std::string FieldOf(const std::string& name) const;
    void Fail(const std::string& why);
    bool ReadAgain() const;
    void CheckReadBack();
    void Close();

    controller::CPowerCurveController& controller_;
    base::UiQueue& queue_;
    controller::MessageSink& messages_;
    const workbook::ModelWorkbook* workbook_;
    const ParameterChanges changes_;
    params::CInverterComLink link_;
    CConsolePageView view_;
    std::unique_ptr<params::CMonitorDlg> dialog_;
    params::CInvParP1* page_ = nullptr;
    Phase phase_ = Phase::Reading;
    std::string failure_;
    std::map<int, int> updatesAtWrite_;
    int blockAtWrite_ = 0;
    int lastBlock_ = 0;
    int wraps_ = 0;  // times the read cycle went back to its first block
    std::vector<std::string> changedFields_;
};

}  // namespace pelorane::console
