/*
 * Drives one inverter over the serial port base class. Each request builder turns a register,
 * switch or command into a frame for protocol type 0, 1 or 2. Send then gives the frame a fresh
 * sequence number and opens the exchange record before it wakes the writer. On the worker thread,
 * received bytes pass through the echo filter and the reply parser, and a finished reply is
 * matched against the record under recordLock_, split into words and handed to the reply sink
 * whole. The poll thread and the worker share the address, the exchange fields and the record, so
 * these are atomics or are guarded by locks.
 */
#include "link/InverterCom.h"

#include <algorithm>
#include <array>

namespace pelorane::link {
namespace {

constexpr int kReadTimeoutMs = 400;
constexpr int kWriteTimeoutMs = 1500;
constexpr uint64_t kLargestSerial = 999'999'999'999ULL;

// Index numbering (types 0 and 1) or register numbering (type 2).
int ByType(int protocolType, int indexRegister, int modbusRegister) {
    // Example: ByType(2, 1, 40007) gives 40007, while types 0 and 1 give 1.
    return protocolType == 2 ? modbusRegister : indexRegister;
}

// Twelve digits, most significant first, one per nibble.
std::array<int, 12> Digits(uint64_t number) {
    // Fills from the right, so 123 gives nine zeros followed by 1, 2, 3. Digits above the twelfth
    // are dropped, which is why callers first check the number against kLargestSerial.
    std::array<int, 12> digits{};
    for (int i = 11; i >= 0; --i) {
        digits[i] = static_cast<int>(number % 10);
        number /= 10;
    }
    return digits;
}

}  // namespace

CInverterCom::CInverterCom(base::ModelFamily family, const base::Clock& clock, PortProvider ports,
                           PortErrorSink errors, ReplySink replies)
    : CSerialPort(std::move(ports), std::move(errors)),
      family_(family),
      clock_(clock),
      replies_(std::move(replies)) {}

CInverterCom::~CInverterCom() {
    // Stops the worker thread before this class's members are destroyed, because that thread runs
    // ReceiveByte, which uses the parser, the echo filter and the record.
    StopIoThread();
}

bool CInverterCom::RequestRead(int reg, int count) {
    // The type is read once, so the translation, the count limit and the address length all agree
    // even if another thread changes the type meanwhile.
    const int type = protocolType_;
    const auto wire = TranslateRead(type, family_, reg);
    // Nothing is sent for a register with no wire address in this type, or for a count outside 1
    // to MaxReadCount(type).
    if (!wire || count < 1 || count > MaxReadCount(type)) return false;
    base::SerialBytes storage;
    // A read of 3 registers is matched only by a reply that carries exactly 6 data bytes.
    return Send(ReadFrame(AddressBytes(type, storage), *wire, count),
                {kReadPending, count, kReadTimeoutMs, reg});
}

bool CInverterCom::RequestWrite(int reg, std::span<const uint16_t> values) {
    const int type = protocolType_;
    const auto field = TranslateWrite(type, reg);
    if (!field || values.empty() || values.size() > kMaxWriteCount) return false;
    // The single-phase pages tell write replies from read replies by this register.
    const std::optional<int> keptRegister =
        family_ == base::ModelFamily::SinglePhase ? std::optional<int>(-1) : std::nullopt;
    base::SerialBytes storage;
    return Send(WriteFrame(AddressBytes(type, storage), *field, values),
                {kWritePending, 2, kWriteTimeoutMs, keptRegister});
}

bool CInverterCom::RequestSerialNumber() {
    // With the flag cleared, TakeReply stores the next matched reply of six data bytes as the
    // serial number.
    serialCaptured_ = false;
    // With type 0 the address is the serial number itself, which is not known yet, so the request
    // goes to kBroadcastSerial.
    if (protocolType_ == 0) SetDeviceAddress(kBroadcastSerial);
    return RequestRead(ByType(protocolType_, 1, 40007), 3);
}

bool CInverterCom::RequestFirmwareVersion() {
    return protocolType_ == 2 ? RequestRead(40003, 2) : RequestRead(45, 1);
}

bool CInverterCom::RequestSelfTest() {
    return SendCommand(Command::SelfTest, kCommandPending);
}

bool CInverterCom::RequestClearEnergy() {
    return SendCommand(Command::ClearEnergy, kWritePending);
}

bool CInverterCom::SendCommand(Command command, int state) {
    const int type = protocolType_;
    base::SerialBytes storage;
    return Send(CommandFrame(type, AddressBytes(type, storage), command),
                {state, 2, kReadTimeoutMs, std::nullopt});
}

bool CInverterCom::WriteSerialNumber(uint64_t number) {
    if (number > kLargestSerial) return false;
    const std::array<int, 12> d = Digits(number);
    std::array<uint16_t, 3> words{};
    for (int i = 0; i < 12; ++i) {
        // Each word holds four digits, one per nibble, with the first digit in the top nibble:
        // 123456789012 becomes 0x1234, 0x5678, 0x9012.
        words[i / 4] = static_cast<uint16_t>(words[i / 4] | (d[i] << (4 * (3 - i % 4))));
    }
    if (!RequestWrite(ByType(protocolType_, 82, 40007), words)) return false;
    // The address changes only after the write has been queued. A rejected request leaves both the
    // address and serialNumber_ as they were.
    FollowSerialNumber(number);
    return true;
}

void CInverterCom::FollowSerialNumber(uint64_t number) {
    if (number > kLargestSerial) return;
    const std::array<int, 12> d = Digits(number);
    base::SerialBytes bcd{};
    for (int i = 0; i < 12; ++i)
        bcd[i / 2] = static_cast<uint8_t>(bcd[i / 2] | (d[i] << (i % 2 ? 0 : 4)));
    serialNumber_ = Pack(bcd);
    if (protocolType_ == 0) SetDeviceAddress(bcd);
}

bool CInverterCom::SetGfciFunction(bool on) {
    return WriteSwitch(120, 41107, on ? 1 : 0);
}

bool CInverterCom::SetIsoFunction(bool on) {
    return WriteSwitch(121, 41108, on ? 1 : 0);
}

bool CInverterCom::SetIslandTest(bool flag) {
    // The two numberings store the switch with opposite senses.
    if (SwitchesByRegister()) return WriteSwitch(138, 41109, flag ? 0 : 1);
    return WriteSwitch(138, 41109, flag ? 1 : 0);
}

// A three-phase inverter keeps its switches in registers whatever its protocol type.
bool CInverterCom::SwitchesByRegister() const {
    return protocolType_ == 2 || family_ == base::ModelFamily::ThreePhase;
}

bool CInverterCom::WriteSwitch(int indexRegister, int modbusRegister, uint16_t value) {
    return RequestWrite(SwitchesByRegister() ? modbusRegister : indexRegister,
                        std::span<const uint16_t>(&value, 1));
}

void CInverterCom::SetSlaveAddress(uint8_t address) {
    // The worker learns the address while the poll thread may set it: change byte 0 only.
    uint64_t packed = deviceAddress_;
    uint64_t changed = 0;
    do {
        // Keeps the low 40 bits and puts the address in bits 40 to 47, which Pack fills from byte
        // 0: 0x999999999999 with address 5 becomes 0x059999999999. If another thread stored an
        // address in between, compare_exchange_weak fails, reloads packed and the loop recomputes,
        // so that store is not lost.
        changed = (packed & 0x00FF'FFFF'FFFFULL) | uint64_t{address} << 40;
    } while (!deviceAddress_.compare_exchange_weak(packed, changed));
}

std::string CInverterCom::firmwareText() {
    std::lock_guard lock(firmwareLock_);
    return firmwareText_;
}

void CInverterCom::SetFirmwareText(std::string text) {
    std::lock_guard lock(firmwareLock_);
    firmwareText_ = std::move(text);
}

int CInverterCom::receiverPhase() const {
    // While a reset waits for the next byte, the parser's old phase no longer applies, so 0 is
    // reported.
    return rxResetPending_ ? 0 : rxPhase_.load();
}

bool CInverterCom::Send(const Frame& frame, const Outstanding& outstanding) {
    // Checked before LoadFrame replaces the loaded frame, so the comparison is with the previous
    // request.
    const bool again = SameAsLoaded(frame);
    // If LoadFrame fails, the record and the exchange fields keep their previous values.
    const uint32_t sequence = NextSequence();
    if (!LoadFrame(frame, sequence)) return false;
    // Everything the reply side needs is in place before the frame can leave.
    exchangeState_ = outstanding.state;
    expectedWords_ = outstanding.words;
    replyTimeout_ = outstanding.timeoutMs;
    if (outstanding.reg) requestRegister_ = *outstanding.reg;
    const uint32_t now = clock_.TickMs();
    requestTick_ = now;
    {
        std::lock_guard lock(recordLock_);
        ExchangeRecord next;
        next.sequence = sequence;
        next.state = outstanding.state;
        next.firstRegister = requestRegister_;
        next.expectedWords = outstanding.words;
        DescribeReply(frame, next);
        next.sentTick = now;
        // Counts repeated sends of the same unanswered frame: the third identical send after two
        // unanswered ones gets 2. An answer or a different frame sets the count back to 0.
        next.repeats = again && !record_.answered ? record_.repeats + 1 : 0;
        // The new sequence number, with answered cleared, means a late reply to the previous copy
        // no longer matches.
        record_ = next;
    }
    // The writer is woken only after the record is in place, so even a fast reply finds its
    // record.
    SignalWrite();
    return true;
}

// What a reply to this frame must look like beyond its size.
void CInverterCom::DescribeReply(const Frame& frame, ExchangeRecord& record) const {
    const auto at = static_cast<size_t>(AddressLengthOf(protocolType_));
    // A frame too short for the function code plus four bytes leaves the function at 0 and the
    // echo empty.
    if (frame.size() < at + 5) return;
    record.function = frame[at];
    if (record.function != 3 && record.function != 4) {
        std::copy_n(frame.begin() + static_cast<std::ptrdiff_t>(at) + 1, 4,
                    record.writeEcho.begin());
    }
}

uint32_t CInverterCom::NextSequence() const {
    std::lock_guard lock(recordLock_);
    // Wraps from 0xFFFFFFFF to 1, skipping 0, which marks a record that was never sent.
    return record_.sequence + 1 == 0 ? 1 : record_.sequence + 1;
}

ExchangeRecord CInverterCom::record() const {
    std::lock_guard lock(recordLock_);
    return record_;
}

bool CInverterCom::MatchReply(uint8_t function, std::span<const uint8_t> data,
                              ExchangeRecord& matched) {
    std::lock_guard lock(recordLock_);
    // A reply that began before the outstanding request left answers an earlier one, even
    // when it has the size this one expects.
    if (record_.sequence == 0 || record_.answered || frameTag_ != record_.sequence ||
        !Answers(record_, function, data)) {
        return false;
    }
    // Setting answered under the same lock makes each match happen once: a duplicate reply finds
    // the flag set and is dropped.
    record_.answered = true;
    record_.answeredTick = clock_.TickMs();
    matched = record_;
    return true;
}

std::span<const uint8_t> CInverterCom::AddressBytes(int protocolType,
                                                    base::SerialBytes& storage) const {
    storage = deviceAddress();
    return std::span<const uint8_t>(storage.data(),
                                    static_cast<size_t>(AddressLengthOf(protocolType)));
}

// A reply has the request's function code; a read reply carries exactly the asked words, a
// write reply repeats the request's register and count (or coil and value).
bool CInverterCom::Answers(const ExchangeRecord& record, uint8_t function,
                           std::span<const uint8_t> data) {
    if (function != record.function) return false;
    if (function == 3 || function == 4) {
        // A read that expects 3 words must carry exactly 6 data bytes.
        return data.size() == 2 * static_cast<size_t>(record.expectedWords);
    }
    // The four-iterator std::equal also requires equal lengths, so only exactly four bytes equal
    // to writeEcho match.
    return std::equal(data.begin(), data.end(), record.writeEcho.begin(), record.writeEcho.end());
}

void CInverterCom::ReceiveByte(uint8_t byte) {
    // A reset requested by another thread is applied here, on the worker, exactly once, before
    // this byte is handled.
    if (rxResetPending_.exchange(false)) parser_.Reset();
    // When a new frame has been sent, the echo filter is given that frame so its local echo can be
    // recognised and skipped.
    if (sentTag() != echoTag_) {
        echoTag_ = sentTag();
        echo_.FrameLeft(sentFrame());
    }
    // The filter may hold bytes back and release several at once, and only released bytes reach
    // the parser.
    for (uint8_t released : echo_.Filter(byte)) Parse(released);
    echoSeen_ = echo_.echoSeen();
}

void CInverterCom::Parse(uint8_t byte) {
    const int type = protocolType_;
    base::SerialBytes storage;
    const auto data = parser_.Feed(byte, AddressBytes(type, storage));
    // Records which frame had been sent when the reply's first byte arrived; MatchReply requires
    // this tag to equal the record's sequence.
    if (parser_.frameBegan()) frameTag_ = sentTag();
    rxPhase_ = parser_.phase();
    rxPosition_ = parser_.position();
    if (data) TakeReply(type, *data);
}

// The inverter refused the write outstanding: one word with its exception code, so that the
// page ends the write as refused instead of sending it again.
void CInverterCom::TakeException(uint8_t function, std::span<const uint8_t> data) {
    ExchangeRecord matched;
    {
        std::lock_guard lock(recordLock_);
        if (record_.sequence == 0 || record_.answered || frameTag_ != record_.sequence ||
            data.size() != 1 || (function & 0x7F) != record_.function) {
            ++repliesDropped_;
            return;
        }
        record_.answered = true;
        record_.answeredTick = clock_.TickMs();
        matched = record_;
    }
    lastReplyTick_ = matched.answeredTick;
    if (replies_) replies_(InverterReply{matched.sequence, matched.firstRegister, {data[0]}, true});
}

void CInverterCom::TakeReply(int type, std::span<const uint8_t> data) {
    if (CReplyParser::IsWriteException(parser_.function())) {
        TakeException(parser_.function(), data);
        return;
    }
    ExchangeRecord matched;
    // The data must be a whole number of words and must match the outstanding record; anything
    // else is counted and not delivered.
    if (data.size() < 2 || data.size() % 2 != 0 || !MatchReply(parser_.function(), data, matched)) {
        ++repliesDropped_;
        return;
    }
    if (learnAddress_ && (type == 1 || type == 2) && data.size() >= 2) {
        SetSlaveAddress(data[1]);
    }
    // The first matched reply of six data bytes after the flag was cleared is stored as the serial
    // number.
    if (!serialCaptured_ && data.size() == 6) {
        serialCaptured_ = true;
        base::SerialBytes serial;
        std::copy(data.begin(), data.end(), serial.begin());
        serialNumber_ = Pack(serial);
        if (type == 0) SetDeviceAddress(serial);
    }
    lastReplyTick_ = matched.answeredTick;
    if (!replies_) return;
    InverterReply reply{matched.sequence, matched.firstRegister, {}, false};
    for (int i = 0; i < matched.expectedWords; ++i) {
        // Words are big-endian: the bytes 0x12, 0x34 give 0x1234.
        reply.words.push_back(static_cast<uint16_t>(data[2 * i] << 8 | data[2 * i + 1]));
    }
    replies_(reply);
}

uint64_t CInverterCom::Pack(const base::SerialBytes& bytes) {
    uint64_t packed = 0;
    // The first byte ends up most significant: 12 34 56 78 90 12 packs to 0x123456789012.
    for (uint8_t byte : bytes) packed = packed << 8 | byte;
    return packed;
}

base::SerialBytes CInverterCom::Unpack(const std::atomic<uint64_t>& packed) {
    // A single atomic load, so all six bytes come from one stored value even while another thread
    // stores a new one.
    uint64_t value = packed;
    base::SerialBytes bytes;
    for (int i = 5; i >= 0; --i) {
        bytes[i] = static_cast<uint8_t>(value & 0xFF);
        value >>= 8;
    }
    return bytes;
}

}  // namespace pelorane::link
