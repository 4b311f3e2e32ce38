/*
 * Turns the command line into ProgramOptions in one pass. Parse handles the simple options itself
 * and offers every other argument to ParseMqtt, ParseSettingsFile, ParseServiceOption and
 * ParseSimulatorDay in turn. Each returns true when it claimed the argument, advances i past any
 * value it consumed, and may set error, at which point Parse returns at once. After the loop,
 * checks across options reject conflicting parameter jobs, simulator options without --simulate,
 * and MQTT extras without a URL. Every option that reads or writes the inverter's parameters also
 * sets readParams and headless.
 */
#include "app/ProgramOptions.h"

#include <charconv>

#include "sim/SimOptions.h"

namespace pelorane::app {

bool ProgramOptions::ParseMqtt(const std::vector<std::string>& arguments, size_t& i) {
    const std::string& argument = arguments[i];
    // Both the separate form and the "=" form are refused. Returning true with error set makes
    // Parse stop here.
    if (argument == "--mqtt-password" || argument.rfind("--mqtt-password=", 0) == 0) {
        error =
            "--mqtt-password: every user of this computer can read a command line; give "
            "the password in PELORANE_MQTT_PASSWORD or with --mqtt-password-file FILE";
        return true;
    }
    // Each option that takes a string maps to the field it fills. --mqtt-queue is read into the
    // local queue string first so that it can be converted to a number below.
    std::string* value = argument == "--mqtt"                 ? &mqtt.url
                         : argument == "--mqtt-ca"            ? &mqtt.caFile
                         : argument == "--mqtt-password-file" ? &mqtt.passwordFile
                         : argument == "--mqtt-prefix"        ? &mqtt.topicPrefix
                                                              : nullptr;
    std::string queue;
    if (argument == "--mqtt-queue") value = &queue;
    if (!value) return false;
    // An option given as the last argument gets an error that names the value it needs.
    if (i + 1 == arguments.size()) {
        error = argument + (argument == "--mqtt"          ? " needs a URL such as mqtt://host:1883"
                            : value == &queue             ? " needs a number of messages"
                            : argument == "--mqtt-prefix" ? " needs a topic prefix"
                                                          : " needs the path of a file");
        return true;
    }
    *value = arguments[++i];
    if (value == &queue) {
        const auto [end, ec] =
            std::from_chars(queue.data(), queue.data() + queue.size(), mqtt.queueBound);
        // The whole text must be a number of at least 1. For example, "10x" stops end before the
        // x, and "0" is below 1, so both give an error.
        if (ec != std::errc() || end != queue.data() + queue.size() || mqtt.queueBound < 1) {
            error = "--mqtt-queue needs a number of messages from 1 up, not " + queue;
        }
    }
    return true;
}

bool ProgramOptions::ParseSettingsFile(const std::vector<std::string>& arguments, size_t& i) {
    const std::string& argument = arguments[i];
    // Either option fills its own path. Giving the same option twice keeps the last file.
    std::string* file = argument == "--save-params"   ? &saveParams
                        : argument == "--load-params" ? &loadParams
                                                      : nullptr;
    if (!file) return false;
    if (i + 1 == arguments.size()) {
        error = argument + " needs the path of a settings file";
        return true;
    }
    *file = arguments[++i];
    // Both saving and loading read the pages first, so both run without windows.
    readParams = true;
    headless = true;
    return true;
}

bool ProgramOptions::ParseServiceOption(const std::vector<std::string>& arguments, size_t& i) {
    const std::string& argument = arguments[i];
    // Of these flags, only --clear-energy and --self-test are jobs that imply reading the
    // parameters. The others only permit or loosen a write.
    bool* flag = argument == "--clear-energy"            ? &clearEnergy
                 : argument == "--self-test"             ? &selfTest
                 : argument == "--yes"                   ? &yes
                 : argument == "--force"                 ? &force
                 : argument == "--write-without-backup"  ? &withoutBackup
                 : argument == "--write-without-journal" ? &withoutJournal
                                                         : nullptr;
    if (flag) {
        *flag = true;
        if (flag == &clearEnergy || flag == &selfTest) readParams = headless = true;
        return true;
    }
    if (argument != "--set-switch") return false;
    // With no argument following, the value is empty, and the error below then omits the ", not"
    // part.
    const std::string value = i + 1 < arguments.size() ? arguments[++i] : std::string();
    // Splitting at the last '=' lets a name contain '='. For example, "a=b=on" gives the name
    // "a=b" and the state on, while "=on" has an empty name and is refused.
    const size_t equals = value.rfind('=');
    const std::string state =
        equals == std::string::npos ? std::string() : value.substr(equals + 1);
    if (equals == std::string::npos || equals == 0 || (state != "on" && state != "off")) {
        error = "--set-switch needs NAME=on or NAME=off" +
                (value.empty() ? std::string() : ", not " + value);
        return true;
    }
    switches.emplace_back(value.substr(0, equals), state == "on");
    readParams = headless = true;
    return true;
}

bool ProgramOptions::ParseSimulatorDay(const std::vector<std::string>& arguments, size_t& i) {
    const std::string& argument = arguments[i];
    // start tells the two options apart. Any other argument is left for Parse to report as
    // unknown.
    const bool start = argument == "--sim-start";
    if (!start && argument != "--sim-speed") return false;
    const std::string wanted = start ? " needs a time of day as HH:MM" : " needs a factor above 0";
    if (i + 1 == arguments.size()) {
        error = argument + wanted;
        return true;
    }
    const std::string& value = arguments[++i];
    int minute = 0;
    double speed = 0;
    // The parsed minute or speed is stored only when parsing succeeds. A bad value only sets the
    // error.
    if (start ? !sim::ParseTimeOfDay(value, minute) : !sim::ParseDaySpeed(value, speed)) {
        error = argument + wanted + ", not " + value;
    } else if (start) {
        simStartMinute = minute;
    } else {
        simSpeed = speed;
    }
    return true;
}

void ProgramOptions::CheckParameterJobs() {
    // --set and --standard together count as a single job, typing into the grid settings page.
    const bool typing = !standard.empty() || !settings.empty();
    const int jobs = (typing ? 1 : 0) + (setClock ? 1 : 0) + (!saveParams.empty() ? 1 : 0) +
                     (!loadParams.empty() ? 1 : 0) + (!switches.empty() ? 1 : 0) +
                     (clearEnergy ? 1 : 0) + (selfTest ? 1 : 0);
    // For example, --set-clock with --clear-energy counts two jobs and is refused.
    if (jobs > 1) {
        error =
            "one parameter job at a time: --set/--standard, --set-clock, --save-params, "
            "--load-params, "
            "--set-switch, --clear-energy and --self-test do not go together";
    } else if (switches.size() > 1) {
        error = "--set-switch writes one switch at a time";
    }
}

ProgramOptions ProgramOptions::Parse(const std::vector<std::string>& arguments) {
    ProgramOptions options;
    for (size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (argument == "--headless") {
            options.headless = true;
        } else if (argument == "--simulate") {
            options.simulate = true;
        } else if (argument == "--read-params") {
            options.readParams = true;
            options.headless = true;
        } else if (argument == "--set" || argument == "--standard") {
            if (i + 1 == arguments.size()) {
                options.error =
                    argument == "--set" ? "--set needs FIELD=VALUE" : "--standard needs a name";
                return options;
            }
            const std::string& value = arguments[++i];
            const size_t equals = value.find('=');
            if (argument == "--standard") {
                options.standard = value;
            } else if (equals == std::string::npos || equals == 0) {
                options.error = "--set needs FIELD=VALUE, not " + value;
                return options;
            } else {
                options.settings.emplace_back(value.substr(0, equals), value.substr(equals + 1));
            }
            options.readParams = true;
            options.headless = true;
        } else if (argument == "--set-clock") {
            options.setClock = true;
            options.readParams = true;
            options.headless = true;
        } else if (argument == "--help" || argument == "-h") {
            options.help = true;
        } else if (argument == "--port") {
            if (i + 1 == arguments.size()) {
                options.error = "--port needs the path of a serial device";
                return options;
            }
            options.ports.push_back(arguments[++i]);
        } else if (argument.rfind("--port=", 0) == 0 && argument.size() > 7) {
            options.ports.push_back(argument.substr(7));
        } else if (options.ParseMqtt(arguments, i) || options.ParseSettingsFile(arguments, i) ||
                   options.ParseServiceOption(arguments, i) ||
                   options.ParseSimulatorDay(arguments, i)) {
            if (!options.error.empty()) return options;
        } else {
            options.error = "unknown option: " + argument;
            return options;
        }
    }
    // CheckParameterJobs may set error. Each later check runs only while error is empty, so the
    // first error found is the one reported.
    options.CheckParameterJobs();
    if (options.error.empty() && !options.simulate &&
        (options.simStartMinute || options.simSpeed)) {
        options.error = "--sim-start and --sim-speed go with --simulate";
    }
    const MqttOptions& mqtt = options.mqtt;
    if (options.error.empty() && mqtt.url.empty() &&
        (!mqtt.caFile.empty() || !mqtt.passwordFile.empty() || !mqtt.topicPrefix.empty())) {
        options.error = "--mqtt-ca, --mqtt-password-file and --mqtt-prefix go with --mqtt URL";
    }
    return options;
}

// The program name leads the first line. The raw string keeps the option table's columns as
// written.
std::string ProgramOptions::Usage(const std::string& program) {
    return "Usage: " + program + R"( [--headless] [--simulate [--sim-start HH:MM] [--sim-speed F]]
       [--port PATH]...
       [--read-params [--standard NAME] [--set FIELD=VALUE]... | --set-clock |
        --save-params FILE | --load-params FILE [--force] | --set-switch NAME=on|off |
        --clear-energy | --self-test] [--yes] [--write-without-backup] [--write-without-journal]
       [--mqtt URL [--mqtt-ca FILE] [--mqtt-password-file FILE] [--mqtt-prefix PREFIX]
        [--mqtt-queue N]]

Finds a photovoltaic inverter on the serial ports and monitors it.

  --headless     run without windows: print the detection lines, every change of the
                 connection and one line per monitoring cycle
  --simulate     start a built-in inverter simulator on a pseudo-terminal and add it to
                 the ports to search (for trying the program without an inverter)
  --sim-start HH:MM
                 with --simulate: the simulated day starts at this time of day instead
                 of the local time (the sun is up from 06:00 to 18:00)
  --sim-speed F  with --simulate: the simulated day runs F times as fast (default 1)
  --port PATH    also search this serial device (repeatable); the environment variable
                 PELORANE_PORTS adds colon-separated paths the same way
  --read-params  without windows: find the inverter, read its parameter pages once (each
                 page's whole cycle, in tab order), print every value as "label: value"
                 and end; the exit status is 0 when every page was read
  --standard NAME
  --set FIELD=VALUE
                 with --read-params (implied): after the first read, choose the grid
                 standard, then type each value into its editor (FIELD is the editor's
                 field name such as vacHigh, or its label; --set is repeatable) on the
                 grid settings page and write what its write button ("Set all pars",
                 "Set All Pars") sends
  --set-clock    three-phase builds: set the inverter's clock to this PC's local time
  --save-params FILE
                 save the settings page as read (every register word, every editor with
                 its unit, the checks, the standard, the inverter's identity) to FILE;
                 nothing is written to the inverter
  --load-params FILE
                 write the settings of a saved file: only the registers whose words differ
                 from the inverter's are changed (a value edited in the file by hand is
                 taken as typed); the serial number and slave address are never written
                 from a file; a file of another model family is refused, one of another
                 model or serial number needs --force
  --set-switch NAME=on|off
                 switch one of the page's switches (NAME as its label, such as "GFCI
                 function"); needs --yes
  --clear-energy clear the inverter's energy counters; needs --yes
  --self-test    start the inverter's self-test (it leaves the grid); needs --yes
                 Each of these implies --read-params: the pages are read, the write is
                 planned on register words and its changes printed (nothing is sent when
                 nothing changes), sent, and every register written is read back and
                 compared. Every write first backs the settings as read up under
                 $XDG_DATA_HOME/pelorane/settings-backup/ and goes into
                 $XDG_DATA_HOME/pelorane/service-journal.jsonl before its first request,
                 with its outcome after it, as does a saved file. Exit status: 0 written
                 and checked (or nothing to write), 1 the pages could not be read, 2 refused:
                 nothing was sent, 3 sent but not taken (a setting reads back otherwise, or
                 the inverter refused a request), 4 stopped: the inverter stopped answering
                 or the program was stopped during the write
  --yes          send a command or switch that --clear-energy, --self-test or --set-switch asks for
  --force        load a settings file saved from another inverter of the same family
  --write-without-backup
                 write even when the settings as read cannot be backed up (the journal
                 record says so)
  --write-without-journal
                 write even when the service journal cannot take the record
  --mqtt URL     publish every monitoring cycle to an MQTT broker: URL is
                 mqtt://[user@]host[:port] (port 1883 by default) or mqtts://... for TLS
                 (port 8883); the topics are PREFIX/state (JSON) and PREFIX/availability
                 ("online", "offline"), with Home Assistant discovery configs under
                 homeassistant/sensor/; the console shows the connection's status
  --mqtt-ca FILE the CA certificate that signed the broker's (mqtts://; without it the
                 system's CAs)
  --mqtt-password-file FILE
                 the broker password is the first line of FILE; without this option it
                 comes from the environment variable PELORANE_MQTT_PASSWORD, never from
                 the command line
  --mqtt-prefix PREFIX
                 topic prefix instead of pelorane/<serial number>/
  --mqtt-queue N at most N cycles wait for an absent broker, the oldest dropped first
                 (64)
  --help         show this text
)";
}

}  // namespace pelorane::app
