#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "recording/BiffBuffer.h"

namespace pelorane::recording {

// Writes the shared string table (SST with its CONTINUE records) and its index (EXTSST).
// A record holds at most 8224 data bytes, so a long table spills into CONTINUE records:
// a string's header and first character never part, and a string cut between records
// carries its option flags again at the start of the CONTINUE record.
class CSstWriter {
public:
    explicit CSstWriter(CBiffBuffer& out) : out_(out) {}

    // `texts` are UTF-8 and already checked; `cellCount` is the number of cells that use them.
    void Write(const std::deque<std::string>& texts, size_t cellCount);

private:
    struct Bucket {
        uint32_t streamPosition;
        uint16_t recordOffset;
    };

    void WriteString(const std::u16string& units, bool wide);
    void WriteCharacters(const std::u16string& units, size_t first, size_t count, bool wide);
    void StartContinue();
    void WriteExtSst(uint16_t stringsPerBucket);

    CBiffBuffer& out_;
    std::vector<Bucket> buckets_;
};

}  // namespace pelorane::recording
