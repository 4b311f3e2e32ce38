#include <gtest/gtest.h>

#include <vector>

#include "LinkTestSupport.h"
#include "link/Crc16Modbus.h"
#include "link/InverterCom.h"

namespace pelorane::link {
namespace {

using Bytes = std::vector<uint8_t>;

Bytes WithCrc(Bytes frame) {
    const uint16_t crc = Crc16Modbus(frame);
    frame.push_back(static_cast<uint8_t>(crc & 0xFF));
    frame.push_back(static_cast<uint8_t>(crc >> 8));
    return frame;
}

// Bytes go straight into the receive operation, synchronously, as the worker would pass them.
class ReceivingCom : public CInverterCom {
public:
    ReceivingCom(const base::Clock& clock, std::vector<uint16_t>& words,
                 std::vector<ReplyWord>& tagged)
        : CInverterCom(base::ModelFamily::SinglePhase, clock, nullptr, nullptr,
                       [&words, &tagged, this](const InverterReply& reply) {
                           replies.push_back(reply);
                           for (const ReplyWord& w : WordsOf(reply)) {
                               words.push_back(w.value);
                               tagged.push_back(w);
                           }
                       }) {}
    // The request loaded last has left the line before these bytes come.
    void Feed(const Bytes& bytes) {
        MarkFrameSent();
        for (uint8_t b : bytes) ReceiveByte(b);
    }
    // The request as it went onto the line.
    Bytes Sent() {
        MarkFrameSent();
        const auto frame = sentFrame();
        return Bytes(frame.begin(), frame.end());
    }
    // A read of this many words is outstanding (no port is open: the frame goes nowhere).
    void Expect(int words) { ASSERT_TRUE(RequestRead(protocolType() == 2 ? 30001 : 11, words)); }

    std::vector<InverterReply> replies;
};

class ReplyReception : public ::testing::Test {
protected:
    void UseType(int type, uint8_t slave = 1) {
        com.SetProtocolType(type);
        if (type != 0) com.SetSlaveAddress(slave);
    }

    testing::FakeClock clock;
    std::vector<uint16_t> words;
    std::vector<ReplyWord> tagged;
    ReceivingCom com{clock, words, tagged};
};

TEST_F(ReplyReception, ReadReplyPostsItsWord) {
    UseType(2);
    com.Expect(1);
    clock.SetTick(777);
    com.Feed({0x01, 0x04, 0x02, 0x12, 0x34, 0xB4, 0x47});
    EXPECT_EQ(words, std::vector<uint16_t>{0x1234});
    EXPECT_EQ(com.lastReplyTick(), 777u);
    EXPECT_EQ(com.receiverPhase(), 0);
}

TEST_F(ReplyReception, AnyFlippedBitDropsTheFrame) {
    UseType(2);
    com.Expect(1);
    const Bytes good = {0x01, 0x04, 0x02, 0x12, 0x34, 0xB4, 0x47};
    for (size_t byte = 3; byte < good.size(); ++byte) {
        for (int bit = 0; bit < 8; ++bit) {
            Bytes bad = good;
            bad[byte] ^= static_cast<uint8_t>(1 << bit);
            com.Feed(bad);
        }
    }
    EXPECT_TRUE(words.empty());
    EXPECT_EQ(com.lastReplyTick(), 0u);
    com.Feed(good);  // and the parser is ready for the next frame
    EXPECT_EQ(words, std::vector<uint16_t>{0x1234});
}

TEST_F(ReplyReception, NoiseBeforeAFrameIsSkipped) {
    UseType(1, 7);
    com.Expect(2);
    Bytes stream = {0x00, 0xFF, 0x55, 0x07, 0x99};  // including a false start
    const Bytes reply = WithCrc({0x07, 0x04, 0x04, 0xAB, 0xCD, 0x00, 0x01});
    stream.insert(stream.end(), reply.begin(), reply.end());
    com.Feed(stream);
    EXPECT_EQ(words, (std::vector<uint16_t>{0xABCD, 0x0001}));
}

// The owner gets the reply in one piece, with the request it answers and where it starts, so
// it never has to count words across replies.
TEST_F(ReplyReception, AReplyIsHandedOverWholeWithItsFirstRegister) {
    UseType(1, 7);
    com.Expect(2);
    com.Feed(WithCrc({0x07, 0x04, 0x04, 0xAB, 0xCD, 0x00, 0x01}));
    ASSERT_EQ(com.replies.size(), 1u);
    EXPECT_EQ(com.replies[0].firstRegister, 11);
    EXPECT_EQ(com.replies[0].words, (std::vector<uint16_t>{0xABCD, 0x0001}));
    EXPECT_EQ(com.replies[0].sequence, com.record().sequence);
    EXPECT_FALSE(com.replies[0].exception);
}

// A refused read times out as a silent one does: the request is sent again.
TEST_F(ReplyReception, ExceptionToAReadPostsNothingAndResetsTheParser) {
    UseType(2);
    com.Expect(1);
    for (uint8_t function : {0x83, 0x84, 0x07}) {
        com.Feed({0x01, function});
        EXPECT_EQ(com.receiverPhase(), 0) << int(function);
        EXPECT_EQ(com.receiverPosition(), 0) << int(function);
        com.Feed({0x02, 0xC0, 0xF1});
    }
    // A write's exception answers no read.
    com.Feed(WithCrc({0x01, 0x90, 0x02}));
    EXPECT_TRUE(words.empty());
    EXPECT_FALSE(com.record().answered);
}

// A refused write is answered: one word carries the exception code, tagged as such, and only
// for the write outstanding.
TEST_F(ReplyReception, ExceptionToAWritePostsItsCode) {
    UseType(2);
    const uint16_t value = 2600;
    ASSERT_TRUE(com.RequestWrite(40206, std::span<const uint16_t>(&value, 1)));
    com.Feed(WithCrc({0x01, 0x86, 0x03}));  // an exception to a single-register write
    EXPECT_TRUE(tagged.empty());
    com.Feed(WithCrc({0x01, 0x90, 0x03}));
    ASSERT_EQ(tagged.size(), 1u);
    EXPECT_TRUE(tagged[0].exception);
    EXPECT_EQ(tagged[0].value, 3);
    EXPECT_TRUE(tagged[0].last());
    EXPECT_TRUE(com.record().answered);
}

TEST_F(ReplyReception, WriteAndCommandRepliesPostTwoWords) {
    UseType(1);
    ASSERT_TRUE(com.SetGfciFunction(true));
    com.Feed(WithCrc({0x01, 0x10, 0x00, 0x26, 0x00, 0x01}));
    ASSERT_TRUE(com.RequestClearEnergy());
    com.Feed(WithCrc({0x01, 0x05, 0x00, 0x00, 0xFF, 0x00}));
    EXPECT_EQ(words, (std::vector<uint16_t>{0x0026, 0x0001, 0x0000, 0xFF00}));
}

TEST_F(ReplyReception, TypeZeroCapturesTheSerialOnce) {
    UseType(0);
    ASSERT_EQ(com.deviceAddress(), CInverterCom::kBroadcastSerial);
    ASSERT_TRUE(com.RequestSerialNumber());
    const Bytes address(6, 0x99);
    Bytes reply = address;
    const Bytes body = {0x04, 0x06, 0x12, 0x34, 0x56, 0x78, 0x90, 0x12};
    reply.insert(reply.end(), body.begin(), body.end());
    com.Feed(WithCrc(reply));
    const base::SerialBytes serial{0x12, 0x34, 0x56, 0x78, 0x90, 0x12};
    EXPECT_EQ(com.serialNumber(), serial);
    EXPECT_EQ(com.deviceAddress(), serial);
    EXPECT_EQ(words.size(), 3u);

    Bytes later(serial.begin(), serial.end());
    const Bytes other = {0x04, 0x06, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01};
    later.insert(later.end(), other.begin(), other.end());
    com.Expect(3);
    com.Feed(WithCrc(later));
    EXPECT_EQ(com.serialNumber(), serial);
    EXPECT_EQ(com.deviceAddress(), serial);
    EXPECT_EQ(words.size(), 6u);
}

TEST_F(ReplyReception, DiscoveryLearnsTheSlaveAddress) {
    UseType(1, 255);
    com.SetLearnAddress(true);
    com.Expect(1);
    com.Feed(WithCrc({0xFF, 0x04, 0x02, 0x00, 0x05}));
    EXPECT_EQ(com.deviceAddress()[0], 5);
    EXPECT_EQ(words, std::vector<uint16_t>{5});
}

TEST_F(ReplyReception, OversizedByteCountIsDropped) {
    UseType(1);
    com.Feed({0x01, 0x03, 252});  // 1 + 2 + 252 + 2 would not fit 256 bytes
    EXPECT_EQ(com.receiverPhase(), 0);
    com.Expect(125);
    Bytes full = {0x01, 0x04, 250};
    full.resize(3 + 250, 0x11);
    com.Feed(WithCrc(full));
    EXPECT_EQ(words.size(), 125u);

    UseType(0);
    com.SetDeviceAddress({1, 2, 3, 4, 5, 6});
    words.clear();
    com.Feed({1, 2, 3, 4, 5, 6, 0x03, 248});  // 6 + 2 + 248 + 2 > 256
    EXPECT_EQ(com.receiverPhase(), 0);
    com.Expect(123);
    Bytes longest = {1, 2, 3, 4, 5, 6, 0x04, 246};
    longest.resize(8 + 246, 0x22);
    com.Feed(WithCrc(longest));
    EXPECT_EQ(words.size(), 123u);
}

TEST_F(ReplyReception, ProtocolTypeChangeDropsAPartialFrame) {
    UseType(1);
    com.Feed({0x01, 0x03, 0xFB, 0x00});  // fits with a one-byte address only
    UseType(0);
    com.SetDeviceAddress({1, 1, 1, 1, 1, 1});
    com.Feed(Bytes(260, 0x01));
    EXPECT_TRUE(words.empty());

    com.Feed({1, 1, 1});  // half a six-byte address
    UseType(1);
    com.Expect(1);
    com.Feed(WithCrc({0x01, 0x04, 0x02, 0x00, 0x09}));
    EXPECT_EQ(words, std::vector<uint16_t>{9});
}

TEST_F(ReplyReception, ResetDropsAPartialFrame) {
    UseType(2);
    com.Expect(1);
    com.Feed({0x01, 0x04, 0x02, 0x12});
    EXPECT_EQ(com.receiverPhase(), 2);
    com.ResetReceiver();
    EXPECT_EQ(com.receiverPhase(), 0);
    com.Feed({0x01, 0x04, 0x02, 0x12, 0x34, 0xB4, 0x47});
    EXPECT_EQ(words, std::vector<uint16_t>{0x1234});
}

TEST_F(ReplyReception, SplitStreamsGiveTheSameWords) {
    // However the bytes are chunked on the way, the same words come out.
    UseType(2);
    Bytes stream = {0x33, 0x55};
    const Bytes a = WithCrc({0x01, 0x04, 0x06, 0x00, 0x10, 0x00, 0x20, 0x12, 0x34});
    stream.insert(stream.end(), a.begin(), a.end());
    com.Expect(3);
    com.Feed(stream);
    const std::vector<uint16_t> bulk = words;
    ASSERT_EQ(bulk, (std::vector<uint16_t>{0x0010, 0x0020, 0x1234}));
    for (size_t split = 1; split < stream.size(); ++split) {
        words.clear();
        com.Expect(3);
        com.Feed(Bytes(stream.begin(), stream.begin() + split));
        com.Feed(Bytes(stream.begin() + split, stream.end()));
        EXPECT_EQ(words, bulk) << split;
    }
}

// A reply belongs to the request outstanding when it arrives, and a request takes one reply:
// a late answer followed by the answer to the repeat must not be counted twice, and a
// reply of another size is not this request's answer.
TEST_F(ReplyReception, EachRequestTakesExactlyOneReplyOfItsSize) {
    UseType(2);
    const Bytes one = {0x01, 0x04, 0x02, 0x12, 0x34, 0xB4, 0x47};
    com.Feed(one);
    EXPECT_TRUE(words.empty()) << "nothing was asked";

    com.Expect(1);
    const uint32_t first = com.record().sequence;
    com.Expect(1);  // the same request again, after a time-out
    const ExchangeRecord repeat = com.record();
    EXPECT_EQ(repeat.sequence, first + 1);
    EXPECT_EQ(repeat.repeats, 1);
    com.Feed(one);  // the late answer to the first copy
    com.Feed(one);  // and the answer to the repeat
    ASSERT_EQ(tagged.size(), 1u);
    EXPECT_EQ(tagged[0].sequence, repeat.sequence);
    EXPECT_TRUE(tagged[0].last());
    EXPECT_TRUE(com.record().answered);
    EXPECT_EQ(com.repliesDropped(), 2u);

    com.Expect(2);
    EXPECT_EQ(com.record().repeats, 0) << "another request starts its own count";
    com.Feed(one);  // one word where two were asked
    EXPECT_EQ(tagged.size(), 1u);
    com.Feed(WithCrc({0x01, 0x04, 0x04, 0x00, 0x01, 0x00, 0x02}));
    ASSERT_EQ(tagged.size(), 3u);
    EXPECT_EQ(tagged[1].index, 0);
    EXPECT_EQ(tagged[2].index, 1);
    EXPECT_TRUE(tagged[2].last());
}

// Modbus replies carry no request number: a reply that was already on its way when the next
// request of the same size left (the answer to a repeat, a reply held up by the line) must
// not be taken for that request's answer.
TEST_F(ReplyReception, AReplyBegunBeforeTheRequestLeftIsNotItsAnswer) {
    UseType(2);
    const Bytes stale = WithCrc({0x01, 0x04, 0x04, 0x0A, 0x0A, 0x0B, 0x0B});
    const Bytes fresh = WithCrc({0x01, 0x04, 0x04, 0x00, 0x01, 0x00, 0x02});
    ASSERT_TRUE(com.RequestRead(30001, 2));
    com.Feed(Bytes(stale.begin(), stale.begin() + 3));
    ASSERT_TRUE(com.RequestRead(31001, 2));  // another register, the same size
    com.Feed(Bytes(stale.begin() + 3, stale.end()));
    EXPECT_TRUE(words.empty());
    EXPECT_FALSE(com.record().answered);
    com.Feed(fresh);
    EXPECT_EQ(words, (std::vector<uint16_t>{0x0001, 0x0002}));
}

// What a man in the middle could make of a reply, checksum fixed each time: none of it is
// this read's answer, and the good reply after it still is.
TEST_F(ReplyReception, OnlyAReplyOfTheRequestsShapeIsTaken) {
    struct Case {
        const char* what;
        Bytes frame;
    };
    const Case cases[] = {
        {"another function", WithCrc({0x01, 0x03, 0x04, 0x00, 0x01, 0x00, 0x02})},
        {"twice the words", WithCrc({0x01, 0x04, 0x08, 0, 1, 0, 2, 0, 3, 0, 4})},
        {"a word short", WithCrc({0x01, 0x04, 0x02, 0x00, 0x01})},
        {"an odd byte count", WithCrc({0x01, 0x04, 0x03, 0x00, 0x01, 0x00})},
        {"a write reply", WithCrc({0x01, 0x10, 0x00, 0x00, 0x00, 0x02})},
        {"another slave", WithCrc({0x02, 0x04, 0x04, 0x00, 0x01, 0x00, 0x02})},
    };
    UseType(2);
    for (const Case& c : cases) {
        words.clear();
        com.Expect(2);
        com.Feed(c.frame);
        EXPECT_TRUE(words.empty()) << c.what;
        EXPECT_FALSE(com.record().answered) << c.what;
        com.Feed(WithCrc({0x01, 0x04, 0x04, 0x00, 0x07, 0x00, 0x08}));
        EXPECT_EQ(words, (std::vector<uint16_t>{7, 8})) << c.what;
    }
}

TEST_F(ReplyReception, AWriteReplyMustRepeatTheRegisterAndCount) {
    UseType(1);
    ASSERT_TRUE(com.SetGfciFunction(true));  // register 38, one word
    com.Feed(WithCrc({0x01, 0x10, 0x00, 0x27, 0x00, 0x01}));
    com.Feed(WithCrc({0x01, 0x10, 0x00, 0x26, 0x00, 0x02}));
    EXPECT_TRUE(words.empty());
    com.Feed(WithCrc({0x01, 0x10, 0x00, 0x26, 0x00, 0x01}));
    EXPECT_EQ(words, (std::vector<uint16_t>{0x0026, 0x0001}));
}

// An adapter with local echo hands the request back before the reply.
TEST_F(ReplyReception, TheEchoOfTheRequestIsSkipped) {
    UseType(2);
    com.Expect(2);
    Bytes line = com.Sent();
    const Bytes reply = WithCrc({0x01, 0x04, 0x04, 0x00, 0x07, 0x00, 0x08});
    line.insert(line.end(), reply.begin(), reply.end());
    for (size_t split : {size_t{0}, size_t{3}, size_t{8}, size_t{9}}) {
        words.clear();
        com.Expect(2);
        com.Feed(Bytes(line.begin(), line.begin() + static_cast<std::ptrdiff_t>(split)));
        com.Feed(Bytes(line.begin() + static_cast<std::ptrdiff_t>(split), line.end()));
        EXPECT_EQ(words, (std::vector<uint16_t>{7, 8})) << split;
    }
    EXPECT_TRUE(com.echoSeen());
}

TEST_F(ReplyReception, BytesThatOnlyBeginLikeTheRequestArePassedOn) {
    UseType(2);
    com.Expect(2);
    const Bytes sent = com.Sent();
    // The reply shares the request's first two bytes (address and function).
    ASSERT_EQ(sent[0], 0x01);
    ASSERT_EQ(sent[1], 0x04);
    com.Feed(WithCrc({0x01, 0x04, 0x04, 0x00, 0x07, 0x00, 0x08}));
    EXPECT_EQ(words, (std::vector<uint16_t>{7, 8}));
    EXPECT_FALSE(com.echoSeen());
}

// A single write is answered with a copy of the request: on a line with echo the first copy
// is taken as the reply and the second, arriving when nothing is outstanding, is dropped.
TEST_F(ReplyReception, ASingleWriteIsAnsweredByItsFirstCopy) {
    UseType(1);
    ASSERT_TRUE(com.RequestClearEnergy());
    const Bytes copy = com.Sent();
    com.Feed(copy);
    EXPECT_EQ(words, (std::vector<uint16_t>{0x0000, 0xFF00}));
    com.Feed(copy);
    EXPECT_EQ(words.size(), 2u);
    EXPECT_FALSE(com.echoSeen());
}

}  // namespace
}  // namespace pelorane::link
