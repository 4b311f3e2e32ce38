/*
 * Turns the operator's console lines into calls on the simulator, the fault injector and the
 * server's counters, and answers each with one line of text. Run splits the line into a command
 * and its words and dispatches on the command. Each handler checks its numbers with ParseNumber
 * and returns a usage text on a bad argument before changing anything.
 */
#include "sim/SimConsole.h"

#include <charconv>
#include <cstdio>
#include <sstream>

namespace pelorane::sim {
namespace {

// Takes decimal, or hexadecimal after a lowercase 0x. The whole text must be digits, so an empty
// text, a bare "0x", a sign or trailing letters fail.
bool ParseNumber(const std::string& text, unsigned long long& value) {
    const int base = text.rfind("0x", 0) == 0 ? 16 : 10;
    const char* first = text.data() + (base == 16 ? 2 : 0);
    const char* last = text.data() + text.size();
    const auto [end, ec] = std::from_chars(first, last, value, base);
    return ec == std::errc() && end == last && first != last;
}

const char* StateName(OperatingState state) {
    switch (state) {
        case OperatingState::Waiting:
            return "waiting";
        case OperatingState::Connecting:
            return "connecting";
        case OperatingState::Inverting:
            return "inverting";
        case OperatingState::SelfTest:
            return "self-test";
        case OperatingState::Fault:
            return "fault";
    }
    // A state outside the switch prints as an empty word.
    return "";
}

}  // namespace

std::string CSimConsole::Run(const std::string& line) {
    std::istringstream words(line);
    std::string command;
    words >> command;
    std::vector<std::string> args;
    for (std::string word; words >> word;) args.push_back(word);
    // A missing argument reads as an empty string, which the parsers reject.
    const auto arg = [&](size_t i) { return i < args.size() ? args[i] : std::string(); };
    if (command.empty()) return {};
    if (command == "quit" || command == "exit") {
        quit_ = true;
        return "bye";
    }
    if (command == "status") return StatusLine();
    if (command == "settings") return SettingsLine();
    if (command == "fault") return Fault(args);
    // ignore takes exactly one word; none or several give its usage line.
    if (command == "ignore" && args.size() == 1) return Ignore(args[0]);
    if (command == "ignore") return "usage: ignore REGISTER|off";
    if (command == "pull") return Pull(arg(0));
    if (command == "plug") {
        faults_.PlugCable();
        return "cable plugged in";
    }
    if (command == "trip") return Trip(arg(0), arg(1));
    return "unknown command " + command +
           " (fault, ignore, pull, plug, trip, status, settings, quit)";
}

std::string CSimConsole::SettingsLine() {
    std::string line = "settings";
    for (const auto& [reg, value] : sim_.Image(ImagePart::Settings)) {
        line += " " + std::to_string(reg) + "=" + std::to_string(value);
    }
    return line;
}

std::string CSimConsole::Fault(const std::vector<std::string>& args) {
    const auto fault = args.empty() ? std::nullopt : FaultFromName(args[0]);
    unsigned long long n = 0;
    unsigned long long after = 0;
    size_t i = 1;
    bool ok = fault.has_value();
    // A count is read only when the second word is not "after", and it must be 1 to a million.
    // Without a count n stays 0, which keeps the fault on until "fault off". Example: "fault KIND
    // after 3" leaves n at 0 and skips 3 good answers.
    if (ok && i < args.size() && args[i] != "after")
        ok = ParseNumber(args[i++], n) && n >= 1 && n <= 1000000;
    if (ok && i < args.size()) {
        ok = args[i++] == "after" && i < args.size() && ParseNumber(args[i++], after) &&
             after <= 1000000;
    }
    // Leftover words after an otherwise valid form are refused too.
    if (!ok || i != args.size()) {
        return "usage: fault KIND [COUNT] [after SKIP], KIND one of " + FaultNameList("|");
    }
    faults_.Set(*fault, static_cast<int>(n), static_cast<int>(after));
    if (*fault == FaultKind::None) return "faults off";
    // Example: count 5 and skip 2 give "for 5 requests after 2 good answers".
    const std::string scope = n ? " for " + std::to_string(n) + " requests" : " until fault off";
    const std::string wait = after ? " after " + std::to_string(after) + " good answers" : "";
    return "fault " + std::string(FaultName(*fault)) + scope + wait;
}

std::string CSimConsole::Ignore(const std::string& from) {
    if (from == "off") {
        faults_.StopIgnoring();
        return "answering every register";
    }
    unsigned long long reg = 0;
    // Registers run from 1 to 65535.
    if (!ParseNumber(from, reg) || reg < 1 || reg > 0xFFFF) return "usage: ignore REGISTER|off";
    faults_.IgnoreFrom(static_cast<int>(reg));
    return "ignoring requests from register " + std::to_string(reg) + " on";
}

std::string CSimConsole::Pull(const std::string& seconds) {
    unsigned long long s = 0;
    if (!ParseNumber(seconds, s) || s == 0 || s > 86400) return "usage: pull SECONDS";
    // Seconds are capped at a day, so s * 1000 fits in 32 bits; the pull starts at the clock's
    // present tick.
    faults_.PullCable(clock_.TickMs(), static_cast<uint32_t>(s * 1000));
    return "cable pulled for " + std::to_string(s) + " s";
}

std::string CSimConsole::Trip(const std::string& first, const std::string& second) {
    unsigned long long fault1 = 0;
    unsigned long long fault2 = 0;
    // The first word may use 32 bits and the second 16; an empty second word means 0. When both
    // are 0 the reply says the faults are cleared.
    if (!ParseNumber(first, fault1) || fault1 > 0xFFFFFFFFULL ||
        (!second.empty() && (!ParseNumber(second, fault2) || fault2 > 0xFFFF))) {
        return "usage: trip WORD1 [WORD2]";
    }
    sim_.SetFaultWords(static_cast<uint32_t>(fault1), static_cast<uint16_t>(fault2));
    return fault1 || fault2 ? "inverter tripped" : "inverter faults cleared";
}

std::string CSimConsole::IgnoreText() const {
    const auto from = faults_.ignoredFrom();
    return from ? " ignoring from " + std::to_string(*from) : "";
}

std::string CSimConsole::StatusLine() {
    const LiveValues live = sim_.Live();
    const std::tm t = sim_.InverterClock();
    const bool pulled = faults_.CablePulled(clock_.TickMs());
    // snprintf cuts a longer line at 255 characters instead of writing past the buffer.
    char text[256];
    std::snprintf(text, sizeof text,
                  "%04d-%02d-%02d %02d:%02d:%02d %s %.1f W today %.2f kWh total %.1f kWh "
                  "fault %s%s%s requests %llu replies %llu",
                  t.tm_year + 1900, t.tm_mon + 1, t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec,
                  StateName(live.state), live.pac, live.etoday, live.etotal,
                  std::string(FaultName(faults_.current())).c_str(), pulled ? " cable pulled" : "",
                  IgnoreText().c_str(), static_cast<unsigned long long>(server_.requestsSeen()),
                  static_cast<unsigned long long>(server_.repliesSent()));
    return text;
}

}  // namespace pelorane::sim
