#include "app/ProgramOptions.h"

#include <charconv>

namespace pelorane::app {

bool ProgramOptions::ParseMqtt(const std::vector<std::string>& arguments, size_t& i) {
    const std::string& argument = arguments[i];
    if (argument == "--mqtt-password" || argument.rfind("--mqtt-password=", 0) == 0) {
        error = "--mqtt-password: every user of this computer can read a command line; give "
                "the password in PELORANE_MQTT_PASSWORD or with --mqtt-password-file FILE";
        return true;
    }
    std::string* value = argument == "--mqtt"                 ? &mqtt.url
                         : argument == "--mqtt-ca"            ? &mqtt.caFile
                         : argument == "--mqtt-password-file" ? &mqtt.passwordFile
                         : argument == "--mqtt-prefix"        ? &mqtt.topicPrefix
                         : nullptr;
    std::string queue;
    if (argument == "--mqtt-queue") value = &queue;
    if (!value) return false;
    if (i + 1 == arguments.size()) {
        error = argument + (argument == "--mqtt" ? " needs a URL such as mqtt://host:1883"
                            : value == &queue    ? " needs a number of messages"
                            : argument == "--mqtt-prefix" ? " needs a topic prefix"
                                                          : " needs the path of a file");
        return true;
    }
    *value = arguments[++i];
    if (value == &queue) {
        const auto [end, ec] = std::from_chars(queue.data(), queue.data() + queue.size(), mqtt.queueBound);
        if (ec != std::errc() || end != queue.data() + queue.size() || mqtt.queueBound < 1) {
            error = "--mqtt-queue needs a number of messages from 1 up, not " + queue;
        }
    }
    return true;
}

bool ProgramOptions::ParseSettingsFile(const std::vector<std::string>& arguments, size_t& i) {
    const std::string& argument = arguments[i];
    std::string* file = argument == "--save-params" ? &saveParams : argument == "--load-params" ? &loadParams : nullptr;
    if (!file) return false;
    if (i + 1 == arguments.size()) {
        error = argument + " needs the path of a settings file";
        return true;
    }
    *file = arguments[++i];
    readParams = true;
    headless = true;
    return true;
}

void ProgramOptions::CheckParameterJobs() {
    const bool typing = !standard.empty() || !settings.empty();
    if (setClock && typing) {
        error = "--set-clock writes only the clock: use it without --set and --standard";
    } else if (!saveParams.empty() && (typing || setClock || !loadParams.empty())) {
        error = "--save-params writes nothing to the inverter: use it without --set, --standard, "
                "--set-clock and --load-params";
    } else if (!loadParams.empty() && (typing || setClock)) {
        error = "--load-params writes the whole file: use it without --set, --standard and --set-clock";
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
                options.error = argument == "--set" ? "--set needs FIELD=VALUE" : "--standard needs a name";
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
        } else if (argument == "--write-without-backup") {
            options.withoutBackup = true;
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
        } else if (options.ParseMqtt(arguments, i) || options.ParseSettingsFile(arguments, i)) {
            if (!options.error.empty()) return options;
        } else {
            options.error = "unknown option: " + argument;
            return options;
        }
    }
    options.CheckParameterJobs();
    const MqttOptions& mqtt = options.mqtt;
    if (options.error.empty() && mqtt.url.empty() &&
        (!mqtt.caFile.empty() || !mqtt.passwordFile.empty() || !mqtt.topicPrefix.empty())) {
        options.error = "--mqtt-ca, --mqtt-password-file and --mqtt-prefix go with --mqtt URL";
    }
    return options;
}

std::string ProgramOptions::Usage(const std::string& program) {
    return "Usage: " + program + R"( [--headless] [--simulate] [--port PATH]...
       [--read-params [--standard NAME] [--set FIELD=VALUE]... | --set-clock |
        --save-params FILE | --load-params FILE] [--write-without-backup]
       [--mqtt URL [--mqtt-ca FILE] [--mqtt-password-file FILE] [--mqtt-prefix PREFIX]
        [--mqtt-queue N]]

Finds a photovoltaic inverter on the serial ports and monitors it.

  --headless     run without windows: print the detection lines, every change of the
                 connection and one line per monitoring cycle
  --simulate     start a built-in inverter simulator on a pseudo-terminal and add it to
                 the ports to search (for trying the program without an inverter)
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
                 grid settings page, press its write button ("Set all pars", "Set All
                 Pars"), read the page once more and print it; the exit status is not 0
                 when a value is refused (nothing is sent then), the write does not end,
                 or a written value does not read back
  --set-clock    with --read-params (implied), three-phase builds: set the inverter's
                 clock to this PC's local time, read the page once more and print it
  --save-params FILE
                 with --read-params (implied): save the settings page as read (every
                 editor with its unit, the checks, the standard, the inverter's identity)
                 to FILE; nothing is written to the inverter
  --load-params FILE
                 with --read-params (implied): load a saved settings file into the
                 editors as typing would (a file of another model family is refused,
                 another model or serial number is warned of), write it, read the page
                 once more and check every value; the exit status is not 0 when a value
                 reads back otherwise, naming the field
                 Every write first backs the settings as read up under
                 $XDG_DATA_HOME/pelorane/settings-backup/ (no backup, no write) and goes
                 with its outcome into $XDG_DATA_HOME/pelorane/service-journal.jsonl, as
                 does a saved file
  --write-without-backup
                 write even when the settings as read cannot be backed up (the journal
                 record says so)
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
