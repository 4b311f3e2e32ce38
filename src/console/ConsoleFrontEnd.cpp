#include "console/ConsoleFrontEnd.h"

#include <chrono>

namespace pelorane::console {

CConsoleFrontEnd::CConsoleFrontEnd(controller::CPumpedQueue& queue, std::FILE* out,
                                   std::FILE* err, const std::atomic<bool>& stop)
    : queue_(queue), out_(out), err_(err), stop_(stop) {}

void CConsoleFrontEnd::SetStatusText(const std::string& text) {
    if (text == status_) return;
    status_ = text;
    std::fprintf(out_, "%s\n", text.c_str());
    std::fflush(out_);
}

void CConsoleFrontEnd::CycleDone(const controller::CycleReport& report) {
    char time[32];
    std::strftime(time, sizeof time, "%Y-%m-%d %H:%M:%S", &report.time);
    std::fprintf(out_, "%s  Pac %.1f W  Etoday %.1f kWh  Etotal %.1f kWh  %s\n", time,
                 report.powerWatts, report.todayKwh, report.totalKwh, report.stateText.c_str());
    std::fflush(out_);
}

int CConsoleFrontEnd::Exec() {
    dialogOpen_ = true;
    dialogResult_ = kCancel;
    while (dialogOpen_ && !stop_) queue_.WaitAndRun(std::chrono::milliseconds(100));
    dialogOpen_ = false;
    return dialogResult_;
}

void CConsoleFrontEnd::AddDetectLine(const std::string& text) {
    std::fprintf(out_, "%s\n", text.c_str());
    std::fflush(out_);
    // Nobody is there to press "Abort": the list is done, so is the dialog.
    if (text == "Detecting End") Close(kAbort);
}

void CConsoleFrontEnd::Close(int result) {
    dialogResult_ = result;
    dialogOpen_ = false;
}

void CConsoleFrontEnd::ShowMessage(const std::string& title, const std::string& text) {
    std::fprintf(err_, "%s: %s\n", title.c_str(), text.c_str());
    std::fflush(err_);
}

}  // namespace pelorane::console
