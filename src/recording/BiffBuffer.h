#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace pelorane::recording {

// The bytes of a BIFF8 stream: records of a 16-bit type, a 16-bit length and at most
// kMaxRecordData bytes of data, every number little-endian.
class CBiffBuffer {
public:
    static constexpr size_t kMaxRecordData = 8224;
    static constexpr size_t kHeaderSize = 4;

    void Reserve(size_t bytes) { bytes_.reserve(bytes); }

    // Opens a record; its length is filled in by EndRecord.
    void BeginRecord(uint16_t type);
    void EndRecord();
    // Data bytes written so far into the open record.
    size_t RecordDataSize() const { return bytes_.size() - recordStart_ - kHeaderSize; }
    size_t RecordStart() const { return recordStart_; }

    void U8(uint8_t value) { bytes_.push_back(value); }
    void U16(uint16_t value);
    void U32(uint32_t value);
    void F64(double value);
    void Zeros(size_t count) { bytes_.insert(bytes_.end(), count, 0); }
    void Bytes(std::span<const uint8_t> data) {
        bytes_.insert(bytes_.end(), data.begin(), data.end());
    }
    void PatchU32(size_t position, uint32_t value);

    // A whole record with fixed data, for the many records that are a few numbers.
    void Record(uint16_t type, std::span<const uint8_t> data);

    size_t Size() const { return bytes_.size(); }
    std::vector<uint8_t>& Data() { return bytes_; }

private:
    std::vector<uint8_t> bytes_;
    size_t recordStart_ = 0;
};

}  // namespace pelorane::recording
