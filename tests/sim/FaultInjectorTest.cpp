/*
 * Checks the pure reply shaper and the stateful fault schedule of the simulated link. ShapeReply
 * takes a fault kind, the request, the clean reply, the address length and a byte gap. It returns
 * a plan of an echo, the bytes to send and the gap between them, and the tests compare that plan
 * byte for byte against frames built here with WithCrc. CFaultInjector decides which fault each
 * request gets: a count limits how many requests are hit, a spare count delays the first one,
 * Upcoming peeks and TakeForRequest consumes. Cable pulls are timed against a 32-bit millisecond
 * tick, and fault names round-trip through text.
 */
#include <gtest/gtest.h>

#include "SimTestSupport.h"
#include "link/Crc16Modbus.h"
#include "sim/FaultInjector.h"

namespace pelorane::sim {
namespace {

using Bytes = std::vector<uint8_t>;
using testing::WithCrc;

// A read of one input register at 0x0010 from address 1, and its reply carrying the single word
// 0x1234; most cases below reshape this pair.
const Bytes kRequest = WithCrc({0x01, 0x04, 0x00, 0x10, 0x00, 0x01});
const Bytes kReply = WithCrc({0x01, 0x04, 0x02, 0x12, 0x34});

TEST(FaultInjector, ShapesTheReplyAsTheFaultSays) {
    struct Case {
        FaultKind kind;
        Bytes bytes;
        uint32_t gap;
    };
    // Flipping bits of the last byte, the high CRC byte, breaks the checksum while the body stays
    // intact.
    Bytes wrongCrc = kReply;
    wrongCrc.back() ^= 0x5A;
    // The garbage leaves out bytes equal to the address, 0x01 here.
    Bytes garbage{0xA5, 0x3C, 0x00, 0xFF, 0x5A};
    // Garbage puts the noise in front of the untouched reply, so the frame still parses once the
    // noise is skipped.
    garbage.insert(garbage.end(), kReply.begin(), kReply.end());
    Bytes dropped = kReply;
    // Index 3 is the first data byte, 0x12, so the frame is one byte short and still ends in its
    // old CRC.
    dropped.erase(dropped.begin() + 3);
    const Case cases[] = {
        {FaultKind::None, kReply, 0},       {FaultKind::NoReply, {}, 0},
        {FaultKind::WrongCrc, wrongCrc, 0}, {FaultKind::Garbage, garbage, 0},
        {FaultKind::DropByte, dropped, 0},  {FaultKind::SlowBytes, kReply, 25},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(FaultName(c.kind));
        // The address length is 1 and the gap 25 ms; only SlowBytes carries that gap into the
        // plan, and every other kind here expects 0.
        const ReplyPlan plan = ShapeReply(c.kind, kRequest, kReply, 1, 25);
        EXPECT_EQ(plan.echo, Bytes{});
        EXPECT_EQ(plan.bytes, c.bytes);
        EXPECT_EQ(plan.byteGapMs, c.gap);
    }
    // With address 0x00, the 0x00 of the noise has to go, which leaves four noise bytes; the reply
    // is sliced off the end by its own length.
    const Bytes zeroAddressed = WithCrc({0x00, 0x03, 0x02, 0x00, 0x01});
    const Bytes shaped = ShapeReply(FaultKind::Garbage, kRequest, zeroAddressed, 1, 0).bytes;
    const Bytes noise(shaped.begin(), shaped.end() - static_cast<long>(zeroAddressed.size()));
    EXPECT_EQ(noise, (Bytes{0xA5, 0x3C, 0xFF, 0x5A}));
}

// A hostile line: every frame still passes the checksum, so only its content can tell.
TEST(FaultInjector, HostileLineReshapesRepliesWithAGoodChecksum) {
    struct Case {
        const char* what;
        FaultKind kind;
        int addressLength;
        Bytes request;
        Bytes reply;
        Bytes echo;
        Bytes bytes;
    };
    const Bytes readRequest = WithCrc({0x01, 0x03, 0x00, 0x10, 0x00, 0x02});
    const Bytes read = WithCrc({0x01, 0x03, 0x04, 0x12, 0x34, 0x56, 0x78});
    const Bytes writeRequest = WithCrc({0x01, 0x10, 0x00, 0x20, 0x00, 0x01, 0x02, 0x00, 0x07});
    const Bytes written = WithCrc({0x01, 0x10, 0x00, 0x20, 0x00, 0x01});
    // A type-0 frame addresses the inverter by six serial bytes, so the function and the byte
    // count sit at indexes 6 and 7 instead of 1 and 2.
    const Bytes serialAddress{0x12, 0x34, 0x56, 0x78, 0x90, 0x12};
    Bytes typeZeroRequest = serialAddress;
    typeZeroRequest.insert(typeZeroRequest.end(), {0x04, 0x9C, 0x47, 0x00, 0x01});
    Bytes typeZeroRead = serialAddress;
    typeZeroRead.insert(typeZeroRead.end(), {0x04, 0x02, 0xAB, 0xCD});
    Bytes typeZeroDoubled = typeZeroRead;
    // Doubling 0xABCD raises the byte count at index 7 from 2 to 4 and appends the word again
    // before the new CRC.
    typeZeroDoubled[7] = 0x04;
    typeZeroDoubled.insert(typeZeroDoubled.end(), {0xAB, 0xCD});
    // Short drops the last word (two words become one, one becomes none), odd drops the last byte,
    // other-function swaps functions 3 and 4, and the two fill faults overwrite every data word;
    // each keeps the address and sets a matching byte count.
    const Case cases[] = {
        {"echo of a read", FaultKind::Echo, 1, readRequest, read, readRequest, read},
        {"echo of a write", FaultKind::Echo, 1, writeRequest, written, writeRequest, written},
        {"doubled",
         FaultKind::Doubled,
         1,
         readRequest,
         read,
         {},
         WithCrc({0x01, 0x03, 0x08, 0x12, 0x34, 0x56, 0x78, 0x12, 0x34, 0x56, 0x78})},
        {"tripled",
         FaultKind::Tripled,
         1,
         readRequest,
         read,
         {},
         WithCrc({0x01, 0x03, 0x0C, 0x12, 0x34, 0x56, 0x78, 0x12, 0x34, 0x56, 0x78, 0x12, 0x34,
                  0x56, 0x78})},
        {"doubled after a six-byte address",
         FaultKind::Doubled,
         6,
         WithCrc(typeZeroRequest),
         WithCrc(typeZeroRead),
         {},
         WithCrc(typeZeroDoubled)},
        {"short",
         FaultKind::Short,
         1,
         readRequest,
         read,
         {},
         WithCrc({0x01, 0x03, 0x02, 0x12, 0x34})},
        {"short of the only word",
         FaultKind::Short,
         1,
         kRequest,
         kReply,
         {},
         WithCrc({0x01, 0x04, 0x00})},
        {"odd",
         FaultKind::OddCount,
         1,
         readRequest,
         read,
         {},
         WithCrc({0x01, 0x03, 0x03, 0x12, 0x34, 0x56})},
        {"3 becomes 4",
         FaultKind::OtherFunction,
         1,
         readRequest,
         read,
         {},
         WithCrc({0x01, 0x04, 0x04, 0x12, 0x34, 0x56, 0x78})},
        {"4 becomes 3",
         FaultKind::OtherFunction,
         1,
         kRequest,
         kReply,
         {},
         WithCrc({0x01, 0x03, 0x02, 0x12, 0x34})},
        {"all ones",
         FaultKind::AllOnes,
         1,
         readRequest,
         read,
         {},
         WithCrc({0x01, 0x03, 0x04, 0xFF, 0xFF, 0xFF, 0xFF})},
        {"all 8000",
         FaultKind::All8000,
         1,
         readRequest,
         read,
         {},
         WithCrc({0x01, 0x03, 0x04, 0x80, 0x00, 0x80, 0x00})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ReplyPlan plan = ShapeReply(c.kind, c.request, c.reply, c.addressLength, 25);
        EXPECT_EQ(plan.echo, c.echo);
        EXPECT_EQ(plan.bytes, c.bytes);
        // The 25 ms passed in shows that these content faults never slow the bytes down.
        EXPECT_EQ(plan.byteGapMs, 0u);
        // Checked with the program's own checksum too: the engine must not be able to
        // throw these frames out on their CRC.
        for (const Bytes* frame : {&plan.echo, &plan.bytes}) {
            if (frame->empty()) continue;
            // The CRC is stored low byte first, so the last two bytes are read as low | high << 8
            // and compared with the checksum of everything before them.
            const auto body = std::span(*frame).first(frame->size() - 2);
            EXPECT_EQ(link::Crc16Modbus(body),
                      (*frame)[frame->size() - 2] | (*frame)[frame->size() - 1] << 8);
        }
    }
}

// The request is a function-6 write in every case, and only the reply's function byte changes;
// each data fault must pass write acknowledgements, a coil reply and an exception reply through
// unchanged, with no echo.
TEST(FaultInjector, DataFaultsLeaveWritesAndExceptionsAlone) {
    const Bytes request = WithCrc({0x01, 0x06, 0x00, 0x20, 0x00, 0x07});
    const Bytes replies[] = {
        WithCrc({0x01, 0x06, 0x00, 0x20, 0x00, 0x07}),  // write one register
        WithCrc({0x01, 0x10, 0x00, 0x20, 0x00, 0x02}),  // write several
        WithCrc({0x01, 0x05, 0x00, 0x01, 0xFF, 0x00}),  // coil
        WithCrc({0x01, 0x83, 0x02}),                    // exception to a read
    };
    for (const FaultKind kind :
         {FaultKind::Doubled, FaultKind::Tripled, FaultKind::Short, FaultKind::OddCount,
          FaultKind::OtherFunction, FaultKind::AllOnes, FaultKind::All8000}) {
        for (const Bytes& reply : replies) {
            SCOPED_TRACE(::testing::Message() << FaultName(kind) << " function " << int{reply[1]});
            const ReplyPlan plan = ShapeReply(kind, request, reply, 1, 0);
            EXPECT_EQ(plan.bytes, reply);
            EXPECT_EQ(plan.echo, Bytes{});
        }
    }
}

// The byte count is one byte: a long read multiplied stops at 127 whole words.
TEST(FaultInjector, MultipliedWordsStopWhereTheByteCountEnds) {
    struct Case {
        FaultKind kind;
        int words;
        size_t wordsOut;
    };
    // Doubling 100 words would give 200 and tripling 43 would give 129, so both are cut to 127
    // words (254 bytes); tripling 42 gives 126 words, 252 bytes, which fits whole.
    const Case cases[] = {{FaultKind::Doubled, 100, 127},
                          {FaultKind::Tripled, 42, 126},
                          {FaultKind::Tripled, 43, 127}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << FaultName(c.kind) << " of " << c.words);
        Bytes body{0x01, 0x04, static_cast<uint8_t>(2 * c.words)};
        // Each word's low byte is its index in the original reply, so the shaped data shows which
        // source word landed where.
        for (int i = 0; i < c.words; ++i) body.insert(body.end(), {0x10, static_cast<uint8_t>(i)});
        const Bytes shaped = ShapeReply(c.kind, kRequest, WithCrc(body), 1, 0).bytes;
        ASSERT_EQ(shaped.size(), 3 + 2 * c.wordsOut + 2);
        EXPECT_EQ(size_t{shaped[2]}, 2 * c.wordsOut);
        for (size_t i = 0; i < c.wordsOut; ++i) {
            // Output word i must be source word i modulo the original count, so the copies follow
            // one another in order and any cut falls at the end.
            EXPECT_EQ(size_t{shaped[3 + 2 * i + 1]}, i % static_cast<size_t>(c.words))
                << "word " << i;
        }
        // Recomputing the CRC over the shaped body must reproduce the frame, so the cut happens
        // before the checksum is computed.
        EXPECT_EQ(shaped, WithCrc(Bytes(shaped.begin(), shaped.end() - 2)));
    }
}

TEST(FaultInjector, CountedFaultEndsByItself) {
    CFaultInjector faults;
    // A count of 2 hits exactly two requests, after which the injector falls back to None without
    // being cleared.
    faults.Set(FaultKind::WrongCrc, 2);
    EXPECT_EQ(faults.TakeForRequest(), FaultKind::WrongCrc);
    EXPECT_EQ(faults.TakeForRequest(), FaultKind::WrongCrc);
    EXPECT_EQ(faults.TakeForRequest(), FaultKind::None);
    // Without a count, the fault stays on for every request until Clear.
    faults.Set(FaultKind::NoReply);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(faults.TakeForRequest(), FaultKind::NoReply);
    faults.Clear();
    EXPECT_EQ(faults.TakeForRequest(), FaultKind::None);
}

// One chosen step answered late: the requests before it go through, and only one is hit.
TEST(FaultInjector, FaultWaitsForTheSparedRequests) {
    CFaultInjector faults;
    // Count 1, spare 2: the first two requests pass clean, and Upcoming reports nothing while
    // requests are still spared.
    faults.Set(FaultKind::Late, 1, 2);
    EXPECT_EQ(faults.Upcoming(), FaultKind::None);
    EXPECT_EQ(faults.TakeForRequest(), FaultKind::None);
    EXPECT_EQ(faults.TakeForRequest(), FaultKind::None);
    // Upcoming only peeks, so calling it twice still leaves the fault for the next TakeForRequest.
    EXPECT_EQ(faults.Upcoming(), FaultKind::Late);
    EXPECT_EQ(faults.Upcoming(), FaultKind::Late);
    EXPECT_EQ(faults.TakeForRequest(), FaultKind::Late);
    EXPECT_EQ(faults.Upcoming(), FaultKind::None);
    EXPECT_EQ(faults.TakeForRequest(), FaultKind::None);
}

TEST(FaultInjector, CableComesBackAfterItsTimeEvenAcrossTheTickWrap) {
    CFaultInjector faults;
    // 0xFFFFF000 is 4096 ms before the 32-bit tick wraps, so now + 9999 and now + 10000 have
    // already wrapped to small values and must still be measured from the pull.
    const uint32_t now = 0xFFFFF000u;
    faults.PullCable(now, 10000);
    EXPECT_TRUE(faults.CablePulled(now));
    EXPECT_TRUE(faults.CablePulled(now + 9999));
    // The pull lasts exactly 10000 ms: the tick at its end is no longer pulled.
    EXPECT_FALSE(faults.CablePulled(now + 10000));
    faults.PullCable(now, 10000);
    // PlugCable ends a pull before its time has run out.
    faults.PlugCable();
    EXPECT_FALSE(faults.CablePulled(now + 1));
}

TEST(FaultInjector, NamesRoundTrip) {
    const char* names[] = {"off",     "no-reply",       "wrong-crc",  "exception",
                           "garbage", "drop-byte",      "slow-bytes", "late",
                           "echo",    "doubled",        "tripled",    "short",
                           "odd",     "other-function", "all-ones",   "all-8000"};
    std::string list;
    for (const char* name : names) {
        const auto kind = FaultFromName(name);
        ASSERT_TRUE(kind) << name;
        EXPECT_EQ(FaultName(*kind), name);
        // The expected list joins the names in array order with "|" between them and no separator
        // at either end.
        list += (list.empty() ? "" : "|") + std::string(name);
    }
    // The list the help and the console show.
    EXPECT_EQ(FaultNameList("|"), list);
    // Unknown names and a different letter case both give no kind.
    EXPECT_FALSE(FaultFromName("lightning"));
    EXPECT_FALSE(FaultFromName("Echo"));
}

}  // namespace
}  // namespace pelorane::sim
