/*
 * Turns command-line words into SimOptions and the inverter configuration, and holds the help
 * text. ParseOptions walks the words in pairs and looks each option up in the Setters table. The
 * option's setter range-checks the value and writes its field only when the check passes. Parsing
 * stops at the first unknown option, missing value or bad value and leaves an error text. Only
 * after all options are read does CheckPower test the rated power against the family, so the order
 * of --power and --family does not matter.
 */
#include "sim/SimOptions.h"

#include <charconv>
#include <cmath>
#include <functional>
#include <map>
#include <sstream>

#include "sim/ModelIdentity.h"

namespace pelorane::sim {
namespace {

// Unlike the console's parser this also takes 0X. The value is signed, so "-5" parses and the
// caller's range check rejects it.
bool ParseInt(const std::string& text, long long& value) {
    const int base = text.rfind("0x", 0) == 0 || text.rfind("0X", 0) == 0 ? 16 : 10;
    const char* first = text.data() + (base == 16 ? 2 : 0);
    const char* last = text.data() + text.size();
    const auto [end, ec] = std::from_chars(first, last, value, base);
    return ec == std::errc() && end == last && first != last;
}

// The whole text must be a number: "5.12" passes, while "5.12x" and an empty text fail.
bool ParseDouble(const std::string& text, double& value) {
    const char* last = text.data() + text.size();
    const auto [end, ec] = std::from_chars(text.data(), last, value);
    return ec == std::errc() && end == last && !text.empty();
}

// Both bounds are inclusive.
bool InRange(const std::string& text, long long low, long long high, long long& value) {
    return ParseInt(text, value) && value >= low && value <= high;
}

// "KIND" switches the fault on for good (count 0); "KIND:N" limits it to N requests, from 1 to a
// million. An empty or bad count after the colon fails the option.
bool ParseFault(const std::string& text, SimOptions& o) {
    const auto colon = text.find(':');
    const auto kind = FaultFromName(text.substr(0, colon));
    long long count = 0;
    if (!kind ||
        (colon != std::string::npos && !InRange(text.substr(colon + 1), 1, 1000000, count))) {
        return false;
    }
    o.fault = *kind;
    o.faultCount = static_cast<int>(count);
    return true;
}

// "REG=VALUE", both decimal or 0x hex.
bool ParseKeptOnWrite(const std::string& text, SimOptions& o) {
    const auto equals = text.find('=');
    long long reg = 0;
    long long value = 0;
    // Register 1 to 65535 and value 0 to 65535; naming the same register twice keeps the later
    // value.
    if (equals == std::string::npos || !InRange(text.substr(0, equals), 1, 0xFFFF, reg) ||
        !InRange(text.substr(equals + 1), 0, 0xFFFF, value)) {
        return false;
    }
    o.config.keptOnWrite[static_cast<int>(reg)] = static_cast<uint16_t>(value);
    return true;
}

using Setter = std::function<bool(const std::string&, SimOptions&)>;

const std::map<std::string, Setter>& Setters() {
    // Built once, on first use. Each setter checks its text first and assigns through the comma
    // operator only when the check holds, so a refused value leaves the field as it was.
    static const std::map<std::string, Setter> setters = {
        {"--type",
         [](const std::string& t, SimOptions& o) {
             long long v = 0;
             return InRange(t, 0, 2, v) && (o.config.protocolType = static_cast<int>(v), true);
         }},
        {"--family",
         [](const std::string& t, SimOptions& o) {
             long long v = 0;
             // The number is cast straight to base::ModelFamily, with 0 and 1 as the help text
             // gives them.
             return InRange(t, 0, 1, v) &&
                    (o.config.family = static_cast<base::ModelFamily>(v), true);
         }},
        {"--serial",
         [](const std::string& t, SimOptions& o) {
             long long v = 0;
             // Exactly twelve characters are required, so leading zeros must be written:
             // 000000000123 is the serial 123.
             return t.size() == 12 && InRange(t, 0, 999999999999LL, v) &&
                    (o.config.serialNumber = static_cast<uint64_t>(v), true);
         }},
        {"--address",
         [](const std::string& t, SimOptions& o) {
             long long v = 0;
             return InRange(t, 1, 247, v) &&
                    (o.config.slaveAddress = static_cast<uint8_t>(v), true);
         }},
        {"--power",
         [](const std::string& t, SimOptions& o) {
             long long v = 0;
             // Any power from 1 to 100000 passes here; CheckPower later narrows it to the family's
             // list.
             return InRange(t, 1, 100000, v) && (o.config.ratedPower = static_cast<int>(v), true);
         }},
        {"--model-code",
         [](const std::string& t, SimOptions& o) {
             long long v = 0;
             return InRange(t, 0, 0xFFFF, v) && (o.config.modelCode = static_cast<int>(v), true);
         }},
        {"--model-word",
         [](const std::string& t, SimOptions& o) {
             long long v = 0;
             return InRange(t, 0, 0xFFFF, v) && (o.config.modelWord = static_cast<int>(v), true);
         }},
        {"--firmware",
         [](const std::string& t, SimOptions& o) {
             double v = 0;
             // Versions from 0 to just below 100 become hundredths. lround rounds to the nearest
             // integer, because 5.12 * 100 in floating point can land a hair off 512.
             return ParseDouble(t, v) && v >= 0 && v < 100 &&
                    (o.config.firmware = static_cast<int>(std::lround(v * 100)), true);
         }},
        {"--speed",
         [](const std::string& t, SimOptions& o) { return ParseDaySpeed(t, o.config.speed); }},
        {"--start", [](const std::string& t,
                       SimOptions& o) { return ParseTimeOfDay(t, o.config.startMinute); }},
        {"--seed",
         [](const std::string& t, SimOptions& o) {
             long long v = 0;
             // Any 32-bit seed is accepted.
             return InRange(t, 0, 0xFFFFFFFFLL, v) &&
                    (o.config.seed = static_cast<uint32_t>(v), true);
         }},
        {"--self-test",
         [](const std::string& t, SimOptions& o) {
             long long v = 0;
             // Seconds from 1 to an hour are stored as milliseconds: 20 gives 20000.
             return InRange(t, 1, 3600, v) &&
                    (o.config.selfTestMs = static_cast<uint32_t>(v * 1000), true);
         }},
        {"--link",
         [](const std::string& t, SimOptions& o) { return !t.empty() && (o.linkPath = t, true); }},
        {"--fault", ParseFault},
        {"--keep-on-write", ParseKeptOnWrite},
        {"--fault-after",
         [](const std::string& t, SimOptions& o) {
             long long v = 0;
             return InRange(t, 0, 1000000, v) && (o.faultAfter = static_cast<int>(v), true);
         }},
        {"--ignore-from",
         [](const std::string& t, SimOptions& o) {
             long long v = 0;
             return InRange(t, 1, 0xFFFF, v) && (o.ignoreFrom = static_cast<int>(v), true);
         }},
        {"--slow-byte",
         [](const std::string& t, SimOptions& o) {
             long long v = 0;
             return InRange(t, 1, 10000, v) && (o.slowByteMs = static_cast<uint32_t>(v), true);
         }},
    };
    return setters;
}

std::string CheckPower(const SimConfig& c) {
    // Skips the check when the power is left at 0 (the family default) or a model code is given,
    // since per the help text the code's top bits set the power class.
    if (c.ratedPower == 0 || c.modelCode >= 0 || IsRatedPowerOfFamily(c.family, c.ratedPower))
        return {};
    return c.family == base::ModelFamily::SinglePhase
               ? "--power must be 1500, 2000, 2500, 2800, 3000, 3600, 4000, 4600 or 5000 for "
                 "family 0"
               : "--power must be 10000, 12000, 15000, 17000 or 20000 for family 1";
}

// The fault names, wrapped under the option texts of the help.
std::string FaultNameLines() {
    // kWidth counts the 21-column indent as well.
    constexpr size_t kWidth = 90;
    const std::string indent(21, ' ');
    std::istringstream names(FaultNameList(" "));
    std::string text;
    std::string line;
    for (std::string name; names >> name;) {
        // A name starts a new line when the indent, the line so far, ", " and the name would pass
        // 90 columns; the finished line ends with a comma.
        if (!line.empty() && indent.size() + line.size() + name.size() + 2 > kWidth) {
            text += indent + line + ",\n";
            line.clear();
        }
        line += (line.empty() ? "" : ", ") + name;
    }
    // The last line gets no trailing comma.
    return text + indent + line + "\n";
}

}  // namespace

bool ParseTimeOfDay(const std::string& text, int& minute) {
    const auto colon = text.find(':');
    long long hours = 0;
    long long minutes = 0;
    if (colon == std::string::npos || !InRange(text.substr(0, colon), 0, 23, hours) ||
        !InRange(text.substr(colon + 1), 0, 59, minutes)) {
        return false;
    }
    // Example: "7:30" gives 450.
    minute = static_cast<int>(hours * 60 + minutes);
    return true;
}

bool ParseDaySpeed(const std::string& text, double& speed) {
    double value = 0;
    // Accepts speeds above 0 and up to 100000 simulated seconds per real second.
    if (!ParseDouble(text, value) || value <= 0 || value > 100000) return false;
    speed = value;
    return true;
}

ParsedOptions ParseOptions(const std::vector<std::string>& args) {
    ParsedOptions parsed;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& name = args[i];
        // Help is recorded and parsing goes on, so a bad option after --help still reports an
        // error.
        if (name == "--help" || name == "-h") {
            parsed.options.help = true;
            continue;
        }
        const auto setter = Setters().find(name);
        if (setter == Setters().end()) {
            parsed.error = "unknown option " + name;
            return parsed;
        }
        if (i + 1 >= args.size()) {
            parsed.error = name + " needs a value";
            return parsed;
        }
        // The next word is taken as the value even when it starts with "--".
        const std::string& value = args[++i];
        if (!setter->second(value, parsed.options)) {
            // Options parsed before the bad one stay set in parsed.options; only the error text
            // tells the caller to stop.
            parsed.error = "bad value for " + name + ": " + value;
            return parsed;
        }
    }
    // An empty error means the options are usable.
    parsed.error = CheckPower(parsed.options.config);
    return parsed;
}

std::string UsageText() {
    // The fault name list is spliced between two raw strings, so the help follows FaultNameList.
    return R"(Usage: pelorane-sim [options]

Simulates one grid-connected photovoltaic inverter on a pseudo-terminal. Prints the
device path the monitoring program should open as its serial port, then serves requests
until it is stopped (Ctrl-C) or told "quit".

Inverter:
  --type N           protocol type: 0 addressed by serial number, 1 slave address with
                     register indexes, 2 slave address with 3xxxx/4xxxx registers (default 2)
  --family N         0 single-phase, 1 three-phase (default 0)
  --serial DIGITS    12-digit serial number (default 123456789012)
  --address N        slave address, 1 to 247 (default 1)
  --power W          rated power: 1500 2000 2500 2800 3000 3600 4000 4600 5000 in family 0
                     (default 3000), 10000 12000 15000 17000 20000 in family 1 (default 10000)
  --model-code N     model code reported in register 40002, decimal or 0x hex; its top four
                     bits give the power class and override --power
  --model-word N     model word to report, decimal or 0x hex, on every protocol type (index
                     44 with types 0 and 1, register 40002 otherwise), whatever the power;
                     for trying out what the program makes of a wrong word such as 0
  --firmware V       firmware version, for example 5.12 (default 5.12)
  --self-test S      seconds a self-test keeps the inverter off the grid (default 20)
  --keep-on-write REG=VALUE
                     a write to register REG is acknowledged but the register keeps
                     VALUE (decimal or 0x hex), as an inverter that alters a setting;
                     repeatable

Day:
  --speed F          simulated seconds per real second; 60 runs an hour per minute (default 1)
  --start HH:MM      time of day the simulation starts at (default: the local time now)
  --seed N           cloud pattern; the same seed gives the same day (default 1)

Line:
  --link PATH        also make PATH a symbolic link to the device (an existing link there
                     is replaced; it is removed again on exit)
  --fault KIND[:N]   start with a fault switched on, for the next N requests or for good;
                     KIND is one of
)" + FaultNameLines() +
           R"(                     From echo on, every frame keeps a good checksum. echo sends the
                     request back at once, before the reply (an adapter with local echo);
                     doubled to all-8000 reshape replies to reads only. late holds a reply
                     back until the next request: late:1 with --fault-after K answers
                     request K+1 late, after the program has sent it again
  --fault-after K    answer the first K requests normally before the fault starts (default 0)
  --slow-byte MS     pause before each byte of a slow-bytes reply (default 20)
  --ignore-from REG  give no answer to requests that read or write register REG or any
                     above it (indexes with types 0 and 1, 3xxxx/4xxxx with type 2); such a
                     write changes nothing. Coils are still answered
  -h, --help         this text

Commands on standard input while it runs:
  fault KIND [N] [after K]
                     switch a fault on (for the next N requests, after K good answers);
                     "fault off" ends it
  ignore REG         ignore requests from register REG on, as --ignore-from; "ignore off"
                     answers everything again
  pull SECONDS       pull the cable: nothing goes either way for that long
  plug               put the cable back at once
  trip WORD1 [WORD2] set the inverter's fault words (decimal or 0x hex); "trip 0" clears
  status             one line with the time, state, power, energy and counters
  settings           one line with every register kept as written: REG=VALUE ...
  quit               stop
)";
}

}  // namespace pelorane::sim
