// A settings file of arbitrary bytes: a snapshot or one message naming the file, never an
// exception; what loads is written and read back the same.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "service/SettingsSnapshot.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    using pelorane::service::CSettingsSnapshot;
    const std::string text(reinterpret_cast<const char*>(data), size);
    const auto loaded = CSettingsSnapshot::FromJson(text, "site.json");
    if (!loaded.snapshot) {
        if (loaded.error.rfind("site.json ", 0) != 0) std::abort();
        return 0;
    }
    if (!loaded.error.empty()) std::abort();
    const auto again = CSettingsSnapshot::FromJson(loaded.snapshot->ToJson(), "again.json");
    if (!again.snapshot || again.snapshot->fields() != loaded.snapshot->fields() ||
        again.snapshot->checks() != loaded.snapshot->checks() ||
        again.snapshot->registers() != loaded.snapshot->registers()) {
        std::abort();
    }
    return 0;
}
