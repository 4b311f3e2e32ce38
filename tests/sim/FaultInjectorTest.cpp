#include "sim/FaultInjector.h"

#include <gtest/gtest.h>

#include "SimTestSupport.h"

namespace pelorane::sim {
namespace {

using Bytes = std::vector<uint8_t>;

const Bytes kReply = testing::WithCrc({0x01, 0x04, 0x02, 0x12, 0x34});

TEST(FaultInjector, ShapesTheReplyAsTheFaultSays) {
    struct Case {
        FaultKind kind;
        Bytes bytes;
        uint32_t gap;
    };
    Bytes wrongCrc = kReply;
    wrongCrc.back() ^= 0x5A;
    // The garbage leaves out bytes equal to the address, 0x01 here.
    Bytes garbage{0xA5, 0x3C, 0x00, 0xFF, 0x5A};
    garbage.insert(garbage.end(), kReply.begin(), kReply.end());
    Bytes dropped = kReply;
    dropped.erase(dropped.begin() + 3);
    const Case cases[] = {
        {FaultKind::None, kReply, 0},       {FaultKind::NoReply, {}, 0},
        {FaultKind::WrongCrc, wrongCrc, 0}, {FaultKind::Garbage, garbage, 0},
        {FaultKind::DropByte, dropped, 0},  {FaultKind::SlowBytes, kReply, 25},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(FaultName(c.kind));
        const ReplyPlan plan = ShapeReply(c.kind, kReply, 1, 25);
        EXPECT_EQ(plan.bytes, c.bytes);
        EXPECT_EQ(plan.byteGapMs, c.gap);
    }
    const Bytes zeroAddressed = testing::WithCrc({0x00, 0x03, 0x02, 0x00, 0x01});
    const Bytes shaped = ShapeReply(FaultKind::Garbage, zeroAddressed, 1, 0).bytes;
    const Bytes noise(shaped.begin(), shaped.end() - static_cast<long>(zeroAddressed.size()));
    EXPECT_EQ(noise, (Bytes{0xA5, 0x3C, 0xFF, 0x5A}));
}

TEST(FaultInjector, CountedFaultEndsByItself) {
    CFaultInjector faults;
    faults.Set(FaultKind::WrongCrc, 2);
    EXPECT_EQ(faults.TakeForRequest(), FaultKind::WrongCrc);
    EXPECT_EQ(faults.TakeForRequest(), FaultKind::WrongCrc);
    EXPECT_EQ(faults.TakeForRequest(), FaultKind::None);
    faults.Set(FaultKind::NoReply);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(faults.TakeForRequest(), FaultKind::NoReply);
    faults.Clear();
    EXPECT_EQ(faults.TakeForRequest(), FaultKind::None);
}

TEST(FaultInjector, CableComesBackAfterItsTimeEvenAcrossTheTickWrap) {
    CFaultInjector faults;
    const uint32_t now = 0xFFFFF000u;
    faults.PullCable(now, 10000);
    EXPECT_TRUE(faults.CablePulled(now));
    EXPECT_TRUE(faults.CablePulled(now + 9999));
    EXPECT_FALSE(faults.CablePulled(now + 10000));
    faults.PullCable(now, 10000);
    faults.PlugCable();
    EXPECT_FALSE(faults.CablePulled(now + 1));
}

TEST(FaultInjector, NamesRoundTrip) {
    for (const char* name : {"off", "no-reply", "wrong-crc", "exception", "garbage", "drop-byte", "slow-bytes"}) {
        const auto kind = FaultFromName(name);
        ASSERT_TRUE(kind) << name;
        EXPECT_EQ(FaultName(*kind), name);
    }
    EXPECT_FALSE(FaultFromName("lightning"));
}

}  // namespace
}  // namespace pelorane::sim
