// The saved MQTT settings of arbitrary bytes: settings or one line naming the file; settings
// that load are then checked as options, which must say what is wrong rather than throw.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "publish/MqttSettingsFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    using pelorane::publish::CMqttSettingsFile;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    CMqttSettingsFile::Loaded loaded = CMqttSettingsFile::FromText(text, "mqtt.json");
    if (loaded.settings.has_value() == !loaded.error.empty()) std::abort();
    if (!loaded.settings) {
        if (loaded.error.find("mqtt.json") == std::string::npos) std::abort();
        return 0;
    }
    // Not a file of the fuzzer's machine.
    loaded.settings->options.passwordFile.clear();
    const auto choice = pelorane::publish::ChoosePublisher(loaded.settings->options, nullptr);
    if (choice.settings.has_value() == !choice.error.empty() &&
        !loaded.settings->options.url.empty())
        std::abort();
    return 0;
}
