#include "recording/SstWriter.h"

#include <algorithm>

#include "recording/Utf8.h"

namespace pelorane::recording {
namespace {

constexpr uint16_t kSst = 0x00FC;
constexpr uint16_t kContinue = 0x003C;
constexpr uint16_t kExtSst = 0x00FF;
// Option flags of a string: bit 0 set means 16-bit characters.
constexpr uint8_t kWideCharacters = 0x01;
// Character count (2 bytes) and option flags (1 byte).
constexpr size_t kStringHeader = 3;
// The index keeps at most this many buckets; Excel uses them to find strings fast.
constexpr size_t kMaxBuckets = 128;
constexpr size_t kMinStringsPerBucket = 8;

bool NeedsWideCharacters(const std::u16string& units) {
    return std::any_of(units.begin(), units.end(), [](char16_t u) { return u > 0xFF; });
}

bool IsHighSurrogate(char16_t unit) {
    return unit >= 0xD800 && unit <= 0xDBFF;
}

// Bytes of the header and the first character, which must share a record.
size_t FirstPieceSize(const std::u16string& units, bool wide) {
    if (units.empty()) {
        return kStringHeader;
    }
    if (!wide) {
        return kStringHeader + 1;
    }
    return kStringHeader + (IsHighSurrogate(units[0]) ? 4 : 2);
}

}  // namespace

void CSstWriter::Write(const std::deque<std::string>& texts, size_t cellCount) {
    const size_t perBucket =
        std::max(kMinStringsPerBucket, (texts.size() + kMaxBuckets - 1) / kMaxBuckets);
    buckets_.clear();

    out_.BeginRecord(kSst);
    out_.U32(static_cast<uint32_t>(cellCount));
    out_.U32(static_cast<uint32_t>(texts.size()));
    std::u16string units;
    for (size_t i = 0; i < texts.size(); ++i) {
        Utf8ToUtf16(texts[i], units);
        const bool wide = NeedsWideCharacters(units);
        if (out_.RecordDataSize() + FirstPieceSize(units, wide) > CBiffBuffer::kMaxRecordData) {
            StartContinue();
        }
        if (i % perBucket == 0) {
            buckets_.push_back({static_cast<uint32_t>(out_.Size()),
                                static_cast<uint16_t>(out_.Size() - out_.RecordStart())});
        }
        WriteString(units, wide);
    }
    out_.EndRecord();
    WriteExtSst(static_cast<uint16_t>(perBucket));
}

void CSstWriter::WriteString(const std::u16string& units, bool wide) {
    out_.U16(static_cast<uint16_t>(units.size()));
    out_.U8(wide ? kWideCharacters : 0);
    const size_t characterSize = wide ? 2 : 1;
    size_t done = 0;
    for (;;) {
        const size_t room = (CBiffBuffer::kMaxRecordData - out_.RecordDataSize()) / characterSize;
        size_t count = std::min(room, units.size() - done);
        // Keep surrogate pairs whole: readers that decode record by record would
        // otherwise meet half a character on each side.
        if (count < units.size() - done && IsHighSurrogate(units[done + count - 1])) {
            --count;
        }
        WriteCharacters(units, done, count, wide);
        done += count;
        if (done == units.size()) {
            return;
        }
        StartContinue();
        // Only the character size is repeated; it could change here, ours never does.
        out_.U8(wide ? kWideCharacters : 0);
    }
}

void CSstWriter::WriteCharacters(const std::u16string& units, size_t first, size_t count,
                                 bool wide) {
    for (size_t k = first; k < first + count; ++k) {
        if (wide) {
            out_.U16(static_cast<uint16_t>(units[k]));
        } else {
            out_.U8(static_cast<uint8_t>(units[k]));
        }
    }
}

void CSstWriter::StartContinue() {
    out_.EndRecord();
    out_.BeginRecord(kContinue);
}

void CSstWriter::WriteExtSst(uint16_t stringsPerBucket) {
    out_.BeginRecord(kExtSst);
    out_.U16(stringsPerBucket);
    for (const Bucket& bucket : buckets_) {
        out_.U32(bucket.streamPosition);
        out_.U16(bucket.recordOffset);
        out_.U16(0);
    }
    out_.EndRecord();
}

}  // namespace pelorane::recording
