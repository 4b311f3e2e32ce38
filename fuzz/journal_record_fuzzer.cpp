// A service journal of arbitrary bytes: records and lines naming the file, never an
// exception; every record read can be told.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "service/ServiceJournal.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    using pelorane::service::CServiceJournal;
    if (size == 0) return 0;
    // The first byte chooses a whole journal or the newest part of a longer one.
    const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
    const auto reading = CServiceJournal("journal.jsonl").Parse(text, (data[0] & 1) != 0);
    for (const auto& warning : reading.warnings) {
        if (warning.find("journal.jsonl") == std::string::npos) std::abort();
    }
    for (const auto& record : reading.records) (void)record.OutcomeText();
    return 0;
}
