#pragma once

// Requests to a simulated inverter as the program's own frame codec builds them, in the
// numbering of its protocol type and model family, and the words of the replies.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <optional>
#include <vector>

#include "link/RequestFrames.h"
#include "sim/InverterSim.h"
#include "sim/SimConfig.h"

namespace pelorane::sim::testing {

using Bytes = std::vector<uint8_t>;
using Words = std::vector<uint16_t>;
using Image = std::map<int, uint16_t>;

inline constexpr uint8_t kWriteFunction = 16;

struct Block {
    int first;
    int count;
};

inline SimConfig ConfigOf(base::ModelFamily family, int type) {
    SimConfig config;
    config.protocolType = type;
    config.family = family;
    return config;
}

inline Bytes AddressOf(CInverterSim& sim) {
    if (sim.config().protocolType != 0) return {sim.SlaveAddress()};
    const base::SerialBytes serial = sim.SerialBytes();
    return {serial.begin(), serial.end()};
}

inline Bytes ReadRequest(CInverterSim& sim, Block block) {
    const auto where =
        link::TranslateRead(sim.config().protocolType, sim.config().family, block.first);
    EXPECT_TRUE(where) << block.first;
    return link::ReadFrame(AddressOf(sim), where.value_or(link::WireRegister{}), block.count);
}

inline Bytes WriteRequest(CInverterSim& sim, int first, const Words& values) {
    const auto field = link::TranslateWrite(sim.config().protocolType, first);
    EXPECT_TRUE(field) << first;
    return link::WriteFrame(AddressOf(sim), field.value_or(0), values);
}

// The reply of the inverter, which must take the frame as its own.
inline Bytes Send(CInverterSim& sim, const Bytes& frame) {
    EXPECT_TRUE(sim.Accepts(frame));
    return sim.Handle(frame);
}

// The words of a read reply; nothing for an exception reply.
inline std::optional<Words> ReadWords(CInverterSim& sim, Block block) {
    const Bytes reply = Send(sim, ReadRequest(sim, block));
    const size_t a = static_cast<size_t>(sim.AddressLength());
    if (reply[a] & 0x80) return std::nullopt;
    Words words;
    for (size_t at = a + 2; at + 3 < reply.size(); at += 2) {
        words.push_back(static_cast<uint16_t>(reply[at] << 8 | reply[at + 1]));
    }
    return words;
}

// The function byte of the reply to a write: 16, or 0x90 for an exception.
inline uint8_t WriteFunction(CInverterSim& sim, int first, const Words& values) {
    const Bytes reply = Send(sim, WriteRequest(sim, first, values));
    return reply[static_cast<size_t>(sim.AddressLength())];
}

// The function byte of the reply to writing `word` to the write-enable register 40011.
inline uint8_t WriteEnable(CInverterSim& sim, uint16_t word = kWriteEnableWord) {
    return WriteFunction(sim, 40011, {word});
}

inline Words ImageWords(const Image& image, Block block) {
    Words words;
    for (int reg = block.first; reg < block.first + block.count; ++reg)
        words.push_back(image.at(reg));
    return words;
}

}  // namespace pelorane::sim::testing
