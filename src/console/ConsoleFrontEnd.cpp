#include "console/ConsoleFrontEnd.h"

#include <chrono>

#include "controller/DisplayNumbers.h"

namespace pelorane::console {

CConsoleFrontEnd::CConsoleFrontEnd(base::CPumpedQueue& queue, std::FILE* out, std::FILE* err,
                                   const std::atomic<bool>& stop)
    : queue_(queue), out_(out), err_(err), stop_(stop) {}

// A reader that went away (output piped into `head`) fails every write from then on with
// EPIPE: monitoring and the history go on, and the stream is left alone.
void CConsoleFrontEnd::WriteLine(std::FILE* stream, const std::string& line) {
    if (std::ferror(stream)) return;
    std::fputs(line.c_str(), stream);
    std::fputc('\n', stream);
    std::fflush(stream);
}

void CConsoleFrontEnd::SetStatusText(const std::string& text) {
    if (text == status_) return;
    status_ = text;
    WriteLine(out_, text);
}

void CConsoleFrontEnd::SetInverterStatus(const controller::InverterStatus& status) {
    if (status == inverterStatus_) return;
    inverterStatus_ = status;
    std::string line = "State: " + (status.stateText.empty() ? "unknown" : status.stateText);
    for (size_t i = 0; i < status.faultTexts.size(); ++i) {
        line += (i == 0 ? "; faults: " : ", ") + status.faultTexts[i];
    }
    WriteLine(out_, line);
}

void CConsoleFrontEnd::SetInverterIdentity(const controller::InverterIdentity& identity) {
    WriteLine(out_, "Inverter SN " + identity.serialNumber + ", " +
                        std::to_string(identity.ratedPowerWatts) + " W, protocol type " +
                        std::to_string(identity.protocolType) + ", " + identity.portName + " (" +
                        identity.device + ")");
}

// The failure itself is printed as a message; say when it is over.
void CConsoleFrontEnd::SetHistoryStatus(const std::string& text) {
    if (text.empty() && historyFailing_) {
        std::fprintf(out_, "History files are written again\n");
        std::fflush(out_);
    }
    historyFailing_ = !text.empty();
}

void CConsoleFrontEnd::CycleDone(const controller::CycleReport& report) {
    char time[32];
    std::strftime(time, sizeof time, "%Y-%m-%d %H:%M:%S", &report.time);
    // "-" stands for a value the inverter marked as not available.
    using controller::OneDecimal;
    WriteLine(out_, std::string(time) + "  Pac " + OneDecimal(report.powerWatts) + " W  Etoday " +
                        OneDecimal(report.todayKwh) + " kWh  Etotal " +
                        OneDecimal(report.totalKwh) + " kWh  " + report.stateText);
}

void CConsoleFrontEnd::OnLinkPhase(controller::LinkPhase phase) {
    if (phase == controller::LinkPhase::Dialog && openParameterDialog_) openParameterDialog_();
    if (phase == controller::LinkPhase::Probing) {
        Exec();
    } else if (dialogOpen_) {
        Close(kClosedByAnswer);
    }
}

int CConsoleFrontEnd::Exec() {
    dialogOpen_ = true;
    dialogResult_ = kCancel;
    while (dialogOpen_ && !stop_) queue_.WaitAndRun(std::chrono::milliseconds(100));
    dialogOpen_ = false;
    return dialogResult_;
}

void CConsoleFrontEnd::AddDetectLine(const std::string& text) {
    WriteLine(out_, text);
    // Nobody is there to press "Abort": the list is done, so is the dialog.
    if (text == "Detecting End") Close(kAbort);
}

void CConsoleFrontEnd::Close(int result) {
    dialogResult_ = result;
    dialogOpen_ = false;
}

void CConsoleFrontEnd::ShowMessage(const std::string& title, const std::string& text) {
    WriteLine(err_, title + ": " + text);
}

}  // namespace pelorane::console
