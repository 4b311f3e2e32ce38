#pragma once

#include <cstdio>
#include <memory>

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

// Reads the single-phase parameter page once, without windows: the page opens where the
// monitoring cycle ends, runs one whole read cycle and its displays are printed.
class CParameterReading {
public:
    // `workbook`: the model workbook read at start-up, or nullptr without one.
    CParameterReading(controller::CPowerCurveController& controller, base::UiQueue& queue,
                      controller::MessageSink& messages, const workbook::ModelWorkbook* workbook);
    ~CParameterReading();
    CParameterReading(const CParameterReading&) = delete;
    CParameterReading& operator=(const CParameterReading&) = delete;

    // User interface thread, at the end of a monitoring cycle.
    void Open();
    bool opened() const { return page_ != nullptr; }
    // The whole cycle was read, or the page gave up (its time-out message is on its way).
    bool finished() const;
    // Closes the page and prints its displays to `out`; 0 when the whole cycle was read.
    int Finish(std::FILE* out);

private:
    void Close();

    controller::CPowerCurveController& controller_;
    base::UiQueue& queue_;
    controller::MessageSink& messages_;
    const workbook::ModelWorkbook* workbook_;
    params::CInverterComLink link_;
    CConsolePageView view_;
    std::unique_ptr<params::CMonitorDlg> dialog_;
    params::CInvParP1* page_ = nullptr;
};

}  // namespace pelorane::console
