#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "publish/PublisherSettings.h"

namespace pelorane::publish {

// The publishing settings a user keeps between runs of the window. The password itself is
// never kept: only the file it is read from.
struct SavedMqttSettings {
    bool enabled = false;
    MqttOptions options;

    bool operator==(const SavedMqttSettings&) const = default;
};

// The saved settings as a small JSON file in the user's config folder, replaced whole on
// each save so that a crash leaves the old or the new file, never half of one.
class CMqttSettingsFile {
public:
    explicit CMqttSettingsFile(std::string file) : file_(std::move(file)) {}

    // $XDG_CONFIG_HOME/pelorane/mqtt.json, or ~/.config/pelorane/mqtt.json; empty when
    // neither variable is set.
    static std::string DefaultPath(const char* configHome, const char* home);

    struct Loaded {
        std::optional<SavedMqttSettings> settings;  // nothing: no file, or one not usable
        std::string error;                          // why a file that is there was not used
    };
    Loaded Load() const;
    // The file's text; `name` is the file named in the error.
    static Loaded FromText(std::string_view text, const std::string& name);
    // Empty when saved, otherwise a message naming the file.
    std::string Save(const SavedMqttSettings& settings) const;
    const std::string& path() const { return file_; }

private:
    std::string file_;
};

// The publisher a run of the window starts with: --mqtt on the command line wins over the
// saved settings; saved settings that are switched off start none.
PublisherChoice ChooseWindowPublisher(const MqttOptions& commandLine,
                                      const std::optional<SavedMqttSettings>& saved,
                                      const char* environmentPassword);

}  // namespace pelorane::publish
