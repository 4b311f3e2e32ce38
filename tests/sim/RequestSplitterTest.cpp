/*
 * These tests check how CRequestSplitter cuts a byte stream into whole request frames. Bytes go in
 * through Push, and TakeFrames returns the frames that are complete; its flag says the line has
 * gone quiet, so leftovers are either closed or dropped. The constructor argument is the number of
 * address bytes before the function code. Frames are built with WithCrc so that their checksums
 * are valid.
 */
#include <gtest/gtest.h>

#include "SimTestSupport.h"
#include "sim/RequestSplitter.h"

namespace pelorane::sim {
namespace {

using testing::WithCrc;
using Bytes = std::vector<uint8_t>;

// The read asks for 0x25 = 37 input registers from 0. The write carries a byte count of 4 for two
// registers at 0x00C9, from which the splitter can work out the frame length.
const Bytes kRead = WithCrc({0x01, 0x04, 0x00, 0x00, 0x00, 0x25});
const Bytes kWrite = WithCrc({0x01, 0x10, 0x00, 0xC9, 0x00, 0x02, 0x04, 0x08, 0x02, 0x07, 0x08});

Bytes Concat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

// Pushing one byte at a time must give the same frames as one bulk push, so the splitter has to
// keep partial frames between Push calls.
TEST(RequestSplitter, ByteByByteGivesWhatBulkGives) {
    const Bytes stream = Concat({kRead, kWrite, kRead});
    CRequestSplitter bulk(1);
    bulk.Push(stream);
    const auto expected = bulk.TakeFrames(false);
    ASSERT_EQ(expected, (std::vector<Bytes>{kRead, kWrite, kRead}));

    CRequestSplitter single(1);
    std::vector<Bytes> frames;
    for (uint8_t b : stream) {
        single.Push(Bytes{b});
        for (auto& f : single.TakeFrames(false)) frames.push_back(f);
    }
    EXPECT_EQ(frames, expected);
    EXPECT_FALSE(single.HasPending());
}

TEST(RequestSplitter, SkipsNoiseAndBadFrames) {
    Bytes spoiled = kRead;
    // Flipping one bit of the start address breaks the CRC. The two leading bytes {0x01, 0x04}
    // also look like the start of a read.
    spoiled[3] ^= 0x01;
    CRequestSplitter splitter(1);
    splitter.Push(Concat({{0x01, 0x04}, spoiled, {0xA5, 0x3C}, kWrite}));
    // Garbage whose length cannot be told waits for the line to go quiet.
    EXPECT_TRUE(splitter.TakeFrames(false).empty());
    // Once the line is quiet, the leading bytes, the spoiled read and the stray 0xA5 0x3C are all
    // discarded, and only the intact write survives.
    EXPECT_EQ(splitter.TakeFrames(true), std::vector<Bytes>{kWrite});
    EXPECT_FALSE(splitter.HasPending());
}

TEST(RequestSplitter, GivesUpAnIncompleteFrameOnlyWhenTheLineIsQuiet) {
    CRequestSplitter splitter(1);
    // The last three bytes are cut off: one data byte and both CRC bytes.
    splitter.Push(Bytes(kWrite.begin(), kWrite.end() - 3));
    EXPECT_TRUE(splitter.TakeFrames(false).empty());
    EXPECT_TRUE(splitter.HasPending());
    // On silence, an incomplete frame is dropped, not returned.
    EXPECT_TRUE(splitter.TakeFrames(true).empty());
    EXPECT_FALSE(splitter.HasPending());
}

TEST(RequestSplitter, FrameOfUnknownFunctionEndsWithTheSilence) {
    // The splitter cannot know the length of a function 0x11 frame, so only silence closes it, and
    // it is then handed over whole.
    const Bytes reportId = WithCrc({0x01, 0x11});
    CRequestSplitter splitter(1);
    splitter.Push(reportId);
    EXPECT_TRUE(splitter.TakeFrames(false).empty());
    EXPECT_EQ(splitter.TakeFrames(true), std::vector<Bytes>{reportId});
}

TEST(RequestSplitter, TypeZeroFramesCarrySixAddressBytes) {
    // With six address bytes, the function code 0x04 is at offset 6. The frame is recognised as
    // complete without waiting for silence.
    const Bytes probe = WithCrc({0x99, 0x99, 0x99, 0x99, 0x99, 0x99, 0x04, 0x9C, 0x37, 0x00, 0x03});
    CRequestSplitter splitter(6);
    splitter.Push(probe);
    EXPECT_EQ(splitter.TakeFrames(false), std::vector<Bytes>{probe});
}

}  // namespace
}  // namespace pelorane::sim
