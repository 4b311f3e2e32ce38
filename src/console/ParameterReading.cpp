#include "console/ParameterReading.h"

#include "controller/PowerCurveController.h"
#include "params/InvParP1.h"
#include "params/MonitorDlg.h"

namespace pelorane::console {

CParameterReading::CParameterReading(controller::CPowerCurveController& controller,
                                     base::UiQueue& queue, controller::MessageSink& messages,
                                     const workbook::ModelWorkbook* workbook)
    : controller_(controller),
      queue_(queue),
      messages_(messages),
      workbook_(workbook),
      link_(controller.link()) {}

CParameterReading::~CParameterReading() { Close(); }

void CParameterReading::Open() {
    if (dialog_) return;
    dialog_ = std::make_unique<params::CMonitorDlg>(link_, queue_, messages_);
    page_ = &dialog_->AddPage(std::make_unique<params::CInvParP1>(link_, view_, workbook_, true));
    controller_.SetParameterDialog(dialog_.get());
    page_->Initialise();
    dialog_->Start();
}

bool CParameterReading::finished() const {
    return page_ && (page_->firstCycleDone() || page_->stopped());
}

int CParameterReading::Finish(std::FILE* out) {
    const bool read = page_ && page_->firstCycleDone();
    if (read) {
        for (const std::string& line : view_.SinglePhaseLines()) std::fprintf(out, "%s\n", line.c_str());
        std::fflush(out);
    }
    Close();
    return read ? 0 : 1;
}

void CParameterReading::Close() {
    if (!dialog_) return;
    dialog_->Close();
    controller_.SetParameterDialog(nullptr);
    page_ = nullptr;
    dialog_.reset();
}

}  // namespace pelorane::console
