/*
 * Builds BIFF records in one growing byte vector. BeginRecord remembers where the record starts
 * and writes its type with a zero length. The number writers append bytes low byte first, and
 * EndRecord patches the length from the bytes written since. Only one record can be open at a
 * time, because recordStart_ holds a single position.
 */
#include "recording/BiffBuffer.h"

#include <cstring>

namespace pelorane::recording {

void CBiffBuffer::BeginRecord(uint16_t type) {
    recordStart_ = bytes_.size();
    U16(type);
    U16(0);
}

void CBiffBuffer::EndRecord() {
    // Bytes 2 and 3 of the header hold the data length, low byte first: 300 data bytes are stored
    // as 0x2C then 0x01.
    const auto length = static_cast<uint16_t>(RecordDataSize());
    bytes_[recordStart_ + 2] = static_cast<uint8_t>(length);
    bytes_[recordStart_ + 3] = static_cast<uint8_t>(length >> 8);
}

void CBiffBuffer::U16(uint16_t value) {
    bytes_.push_back(static_cast<uint8_t>(value));
    bytes_.push_back(static_cast<uint8_t>(value >> 8));
}

void CBiffBuffer::U32(uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8) {
        bytes_.push_back(static_cast<uint8_t>(value >> shift));
    }
}

void CBiffBuffer::F64(double value) {
    uint64_t bits = 0;
    // memcpy takes the double's IEEE 754 bit pattern without breaking aliasing rules. The eight
    // bytes are then written low byte first.
    std::memcpy(&bits, &value, sizeof bits);
    for (int shift = 0; shift < 64; shift += 8) {
        bytes_.push_back(static_cast<uint8_t>(bits >> shift));
    }
}

// Overwrites four bytes already in the buffer, for a value known only after later bytes were
// written. The bytes position to position + 3 must already exist.
void CBiffBuffer::PatchU32(size_t position, uint32_t value) {
    for (size_t k = 0; k < 4; ++k) {
        bytes_[position + k] = static_cast<uint8_t>(value >> (8 * k));
    }
}

void CBiffBuffer::Record(uint16_t type, std::span<const uint8_t> data) {
    BeginRecord(type);
    Bytes(data);
    EndRecord();
}

}  // namespace pelorane::recording
