/*
 * Checks the frames that CInverterCom sends for each protocol type (0, 1 and 2), and the register
 * translation those frames rest on. The fixture builds an engine whose port provider opens the
 * slave side of a PtyPair and starts its I/O thread. Each request then goes out on the line, and
 * Receive reads it back byte for byte from the master side. The translation tests call
 * TranslateRead and TranslateWrite directly, and the Builders test covers the limits at which
 * requests are refused.
 */
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "LinkTestSupport.h"
#include "link/InverterCom.h"
#include "link/RequestFrames.h"

namespace pelorane::link {
namespace {

using testing::FakeClock;
using testing::PtyPair;
using Bytes = std::vector<uint8_t>;

// The engine sends through a real pseudo-terminal; the test reads what went on the wire.
class FramesOnTheWire : public ::testing::Test {
protected:
    // Makes a fresh engine on each call; assigning to com destroys any previous one. Only nonzero
    // types get a one-byte slave address. Type 0 frames start with six address bytes instead.
    // ASSERTs here return from the helper only, not from the test.
    void Start(base::ModelFamily family, int type, uint8_t slave) {
        com = std::make_unique<CInverterCom>(family, clock, testing::ProviderFor(pty.slavePath()),
                                             nullptr, nullptr);
        com->SetProtocolType(type);
        if (type != 0) com->SetSlaveAddress(slave);
        // The provider ignores the port number, so 1 always opens the pty slave.
        ASSERT_EQ(com->OpenPort(1), 1);
        ASSERT_TRUE(com->StartIoThread());
    }

    // clock and pty are declared before com, so the engine is destroyed while the pseudo-terminal
    // is still open.
    FakeClock clock;
    PtyPair pty;
    std::unique_ptr<CInverterCom> com;
};

struct FrameCase {
    const char* name;
    base::ModelFamily family;
    int type;
    uint8_t slave;
    std::function<bool(CInverterCom&)> build;
    Bytes wire;
};

// In every expected frame, the last two bytes are the checksum, low byte first. Other numbers
// trace to the translation tables below. Reading 30001 under type 2 sends field 0 and count 0x25 =
// 37. The type 1 probe of 142 sends 0x3C = 60. The type 2 probe of 40012 sends 0x0B = 11 = 40012 -
// 40001.
TEST_F(FramesOnTheWire, WorkedExamples) {
    const auto single = base::ModelFamily::SinglePhase;
    const FrameCase cases[] = {
        {"type 2 read of the first input block",
         single,
         2,
         1,
         [](CInverterCom& c) { return c.RequestRead(30001, 37); },
         {0x01, 0x04, 0x00, 0x00, 0x00, 0x25, 0x31, 0xD1}},
        {"type 0 serial number read before the serial is known",
         single,
         0,
         0,
         [](CInverterCom& c) { return c.RequestSerialNumber(); },
         {0x99, 0x99, 0x99, 0x99, 0x99, 0x99, 0x04, 0x9C, 0x37, 0x00, 0x03, 0x36, 0xE7}},
        {"type 1 discovery probe",
         single,
         1,
         255,
         [](CInverterCom& c) { return c.RequestRead(142, 1); },
         {0xFF, 0x03, 0x00, 0x3C, 0x00, 0x01, 0x51, 0xD8}},
        {"type 2 discovery probe",
         single,
         2,
         0,
         [](CInverterCom& c) { return c.RequestRead(40012, 1); },
         {0x00, 0x03, 0x00, 0x0B, 0x00, 0x01, 0xF4, 0x19}},
        {"type 2 self-test",
         single,
         2,
         1,
         [](CInverterCom& c) { return c.RequestSelfTest(); },
         {0x01, 0x10, 0x01, 0x31, 0x00, 0x01, 0x02, 0x40, 0x00, 0x83, 0x71}},
        {"type 1 clear energy",
         single,
         1,
         1,
         [](CInverterCom& c) { return c.RequestClearEnergy(); },
         {0x01, 0x05, 0x00, 0x00, 0xFF, 0x00, 0x8C, 0x3A}},
        // The remaining command frames: a swapped coil would start the wrong command.
        {"type 1 self-test",
         single,
         1,
         1,
         [](CInverterCom& c) { return c.RequestSelfTest(); },
         {0x01, 0x05, 0x00, 0x01, 0xFF, 0x00, 0xDD, 0xFA}},
        {"type 2 clear energy",
         single,
         2,
         1,
         [](CInverterCom& c) { return c.RequestClearEnergy(); },
         {0x01, 0x10, 0x01, 0x31, 0x00, 0x01, 0x02, 0x80, 0x00, 0xD3, 0x71}},
        {"type 0 self-test",
         single,
         0,
         0,
         [](CInverterCom& c) { return c.RequestSelfTest(); },
         {0x99, 0x99, 0x99, 0x99, 0x99, 0x99, 0x05, 0x00, 0x02, 0xFF, 0x00, 0x34, 0x88}},
        {"type 0 clear energy",
         single,
         0,
         0,
         [](CInverterCom& c) { return c.RequestClearEnergy(); },
         {0x99, 0x99, 0x99, 0x99, 0x99, 0x99, 0x05, 0x00, 0x01, 0xFF, 0x00, 0xC4, 0x88}},
    };
    // Each case gets its own engine. ClosePort ends the port before the next Start replaces the
    // engine.
    for (const FrameCase& c : cases) {
        SCOPED_TRACE(c.name);
        Start(c.family, c.type, c.slave);
        ASSERT_TRUE(c.build(*com));
        // Receive returns fewer bytes if the frame does not arrive within its time limit, and the
        // comparison then fails on length.
        EXPECT_EQ(pty.Receive(c.wire.size()), c.wire);
        com->ClosePort();
    }
}

// The clock is set before the request, so requestTick shows the tick at the moment of sending. The
// later requests go out with no reply in between, so each overwrites the pending state left by the
// one before.
TEST_F(FramesOnTheWire, BookkeepingIsInPlaceWhenTheFrameLeaves) {
    Start(base::ModelFamily::SinglePhase, 2, 1);
    clock.SetTick(5000);
    ASSERT_TRUE(com->RequestRead(30001, 37));
    EXPECT_EQ(com->exchangeState(), kReadPending);
    EXPECT_EQ(com->expectedWords(), 37);
    EXPECT_EQ(com->replyTimeout(), 400);
    EXPECT_EQ(com->requestRegister(), 30001);
    EXPECT_EQ(com->requestTick(), 5000u);

    const uint16_t value = 7;
    ASSERT_TRUE(com->RequestWrite(40202, std::span<const uint16_t>(&value, 1)));
    EXPECT_EQ(com->exchangeState(), kWritePending);
    // A single-value write still expects 2 words back, and it gets the longer 1500 ms timeout.
    EXPECT_EQ(com->expectedWords(), 2);
    EXPECT_EQ(com->replyTimeout(), 1500);
    // For the single-phase family, a write clears the read register to -1; compare the three-phase
    // test below.
    EXPECT_EQ(com->requestRegister(), -1);

    ASSERT_TRUE(com->RequestSelfTest());
    EXPECT_EQ(com->exchangeState(), kCommandPending);
    EXPECT_EQ(com->replyTimeout(), 400);
    // Under type 2, clear energy is sent with the same function byte as a write (0x10 in the frame
    // table), and it leaves a write pending, not a command.
    ASSERT_TRUE(com->RequestClearEnergy());
    EXPECT_EQ(com->exchangeState(), kWritePending);
}

// For the three-phase family, a write leaves the last read register, here 60, in place.
TEST_F(FramesOnTheWire, ThreePhaseWriteKeepsTheLastReadRegister) {
    Start(base::ModelFamily::ThreePhase, 1, 1);
    ASSERT_TRUE(com->RequestRead(60, 10));
    const uint16_t value = 1;
    ASSERT_TRUE(com->RequestWrite(202, std::span<const uint16_t>(&value, 1)));
    EXPECT_EQ(com->requestRegister(), 60);
}

TEST_F(FramesOnTheWire, WriteSerialNumberPacksBcd) {
    Start(base::ModelFamily::SinglePhase, 2, 1);
    // The twelve decimal digits are packed two to a byte, 12 34 56 78 90 12, after slave 1,
    // function 0x10, field 6, count 3 words and 6 data bytes. Only the first 13 bytes are
    // compared; the last two are the checksum.
    ASSERT_TRUE(com->WriteSerialNumber(123456789012ULL));
    const Bytes wire = pty.Receive(15);
    ASSERT_EQ(wire.size(), 15u);
    EXPECT_EQ(
        Bytes(wire.begin(), wire.begin() + 13),
        (Bytes{0x01, 0x10, 0x00, 0x06, 0x00, 0x03, 0x06, 0x12, 0x34, 0x56, 0x78, 0x90, 0x12}));
    EXPECT_EQ(com->serialNumber(), (base::SerialBytes{0x12, 0x34, 0x56, 0x78, 0x90, 0x12}));
    // Thirteen digits do not fit in six bytes, so the write is refused.
    EXPECT_FALSE(com->WriteSerialNumber(1'000'000'000'000ULL));
}

TEST_F(FramesOnTheWire, TypeZeroWriteSerialNumberReaddressesTheInverter) {
    Start(base::ModelFamily::SinglePhase, 0, 0);
    ASSERT_TRUE(com->WriteSerialNumber(42));
    // 42 packs to 0x42 in the last of the six bytes. Under type 0, the write becomes both the
    // device address and the serial number.
    const base::SerialBytes expected{0, 0, 0, 0, 0, 0x42};
    EXPECT_EQ(com->deviceAddress(), expected);
    EXPECT_EQ(com->serialNumber(), expected);
    // Drains the serial write frame (six address bytes plus fourteen more) so that the next
    // Receive starts at the new request.
    pty.Receive(6 + 14);

    // Asking for the serial number again goes to the address every inverter answers.
    ASSERT_TRUE(com->RequestSerialNumber());
    const Bytes wire = pty.Receive(13);
    ASSERT_EQ(wire.size(), 13u);
    EXPECT_EQ(Bytes(wire.begin(), wire.begin() + 6), Bytes(6, 0x99));
    // The address is reset to six 0x99 bytes, and the serial counts as not yet captured.
    EXPECT_FALSE(com->serialCaptured());
}

// Payload of single-register writes: the register field and the value, as sent.
struct SwitchCase {
    int type;
    std::function<bool(CInverterCom&)> build;
    uint16_t field;
    uint16_t value;
};

// Each case builds its own engine; type 0 frames additionally need the six-byte device address.
// Under type 1, island test sends 138 - 82 = 56. Under type 2 it sends 41109 - 40001 = 1108, with
// the sense inverted: true sends 0 and false sends 1.
TEST(SwitchWrites, RegistersAndSensesPerProtocolType) {
    const SwitchCase cases[] = {
        {0, [](CInverterCom& c) { return c.SetIslandTest(true); }, 138 + 40109, 1},
        {1, [](CInverterCom& c) { return c.SetIslandTest(true); }, 138 - 82, 1},
        {2, [](CInverterCom& c) { return c.SetIslandTest(true); }, 41109 - 40001, 0},
        {2, [](CInverterCom& c) { return c.SetIslandTest(false); }, 41109 - 40001, 1},
        {1, [](CInverterCom& c) { return c.SetGfciFunction(true); }, 120 - 82, 1},
        {2, [](CInverterCom& c) { return c.SetGfciFunction(false); }, 41107 - 40001, 0},
        {1, [](CInverterCom& c) { return c.SetIsoFunction(true); }, 121 - 82, 1},
        {2, [](CInverterCom& c) { return c.SetIsoFunction(true); }, 41108 - 40001, 1},
    };
    for (const SwitchCase& c : cases) {
        SCOPED_TRACE(c.type);
        FakeClock clock;
        PtyPair pty;
        CInverterCom com(base::ModelFamily::SinglePhase, clock,
                         testing::ProviderFor(pty.slavePath()), nullptr, nullptr);
        com.SetProtocolType(c.type);
        com.SetSlaveAddress(1);
        if (c.type == 0) com.SetDeviceAddress({0, 0, 0, 0, 0, 1});
        ASSERT_EQ(com.OpenPort(1), 1);
        ASSERT_TRUE(com.StartIoThread());
        ASSERT_TRUE(c.build(com));
        const size_t addressLength = c.type == 0 ? 6 : 1;
        // The frame after the address is 10 bytes: function, field (2), count (2), byte count,
        // value (2) and checksum (2). Only the function, field and value are checked.
        const Bytes wire = pty.Receive(addressLength + 10);
        ASSERT_EQ(wire.size(), addressLength + 10);
        const uint8_t* p = wire.data() + addressLength;
        EXPECT_EQ(p[0], 16);
        EXPECT_EQ(p[1] << 8 | p[2], c.field);
        EXPECT_EQ(p[6] << 8 | p[7], c.value);
    }
}

// Each range is either offset into a band with its own function byte, or passed through unchanged.
// Under type 1 single-phase, 1 to 81 map to reg - 1 with function 4, and 82 and up map to reg - 82
// with function 3, so 142 gives 60. 143 passes through. Under type 2, 30001 and up map to reg -
// 30001 and 40001 and up map to reg - 40001. 43029 passes through.
TEST(RegisterTranslation, Reads) {
    struct Case {
        int type;
        base::ModelFamily family;
        int reg;
        uint8_t function;
        uint16_t address;
    };
    const auto sp = base::ModelFamily::SinglePhase;
    const auto tp = base::ModelFamily::ThreePhase;
    const Case cases[] = {
        {0, sp, 1, 4, 39991},
        {0, sp, 81, 4, 40071},
        {0, sp, 82, 3, 40191},
        {0, tp, 30001, 3, static_cast<uint16_t>(30001 + 40109)},  // sent as the low 16 bits
        {1, sp, 1, 4, 0},
        {1, sp, 81, 4, 80},
        {1, sp, 82, 3, 0},
        {1, sp, 142, 3, 60},
        {1, sp, 143, 4, 143},
        {1, tp, 59, 4, 58},
        {1, tp, 60, 3, 0},
        {1, tp, 110, 3, 50},
        {1, tp, 111, 3, 3000},
        {1, tp, 212, 3, 3101},
        {1, tp, 213, 3, 5000},
        {1, tp, 259, 3, 5046},
        {1, tp, 260, 4, 260},
        {2, sp, 30001, 4, 0},
        {2, sp, 31028, 4, 1027},
        {2, sp, 30500, 4, 499},
        {2, sp, 40001, 3, 0},
        {2, sp, 43028, 3, 3027},
        {2, sp, 43029, 4, 43029},
    };
    for (const Case& c : cases) {
        const auto wire = TranslateRead(c.type, c.family, c.reg);
        ASSERT_TRUE(wire) << c.type << " " << c.reg;
        EXPECT_EQ(wire->function, c.function) << c.type << " " << c.reg;
        EXPECT_EQ(wire->address, c.address) << c.type << " " << c.reg;
    }
}

// Writes take no family argument. Under type 1, 82 to 142 subtract 82, 202 to 252 subtract 202,
// 253 to 354 map from 3000 and 355 to 401 map from 5000. 402 passes through, as 50000 does under
// type 2.
TEST(RegisterTranslation, Writes) {
    const std::tuple<int, int, uint16_t> cases[] = {
        {0, 82, 40191}, {1, 82, 0},       {1, 142, 60},      {1, 202, 0},    {1, 252, 50},
        {1, 253, 3000}, {1, 354, 3101},   {1, 355, 5000},    {1, 401, 5046}, {1, 402, 401},
        {2, 40007, 6},  {2, 43028, 3027}, {2, 50000, 50000},
    };
    for (const auto& [type, reg, field] : cases) {
        EXPECT_EQ(TranslateWrite(type, reg), field) << type << " " << reg;
    }
}

// An empty result, rather than a negative field, is how the translation refuses these registers.
TEST(RegisterTranslation, NegativeFieldsAreRefused) {
    EXPECT_FALSE(TranslateRead(1, base::ModelFamily::SinglePhase, 0));
    EXPECT_FALSE(TranslateRead(2, base::ModelFamily::SinglePhase, 45));
    EXPECT_FALSE(TranslateWrite(1, 50));
    EXPECT_FALSE(TranslateWrite(1, 150));
}

// No provider is given and the port is never opened, yet a valid request still returns true. Only
// the request's own limits are under test. A read may ask for 1 to 125 words under type 1, but at
// most 123 under type 0. A write may carry 1 to 93 values.
TEST(Builders, RefuseWhatCannotBeSentAsAsked) {
    FakeClock clock;
    CInverterCom com(base::ModelFamily::SinglePhase, clock, nullptr, nullptr, nullptr);
    com.SetProtocolType(1);
    EXPECT_FALSE(com.RequestRead(1, 0));
    EXPECT_FALSE(com.RequestRead(1, 126));
    EXPECT_TRUE(com.RequestRead(1, 125));
    com.SetProtocolType(0);
    EXPECT_FALSE(com.RequestRead(1, 124));
    EXPECT_TRUE(com.RequestRead(1, 123));
    com.SetProtocolType(1);
    EXPECT_FALSE(com.RequestRead(0, 1));
    const std::vector<uint16_t> many(94, 1);
    EXPECT_FALSE(com.RequestWrite(82, many));
    EXPECT_TRUE(com.RequestWrite(82, std::span(many).first(93)));
    EXPECT_FALSE(com.RequestWrite(82, {}));
    // The state is set just before, so the check below shows that the refused write to 81 set
    // nothing pending.
    com.SetExchangeState(kIdle);
    EXPECT_FALSE(com.RequestWrite(81, std::span(many).first(1)));
    EXPECT_EQ(com.exchangeState(), kIdle);  // a refused request leaves nothing outstanding
}

}  // namespace
}  // namespace pelorane::link
