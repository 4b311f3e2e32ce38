/*
 * Turns the single-phase page's "Set all pars" and switch actions into ordered write requests.
 * WriteAllPlan sends protocol type 2 to RegisterPlan, which uses register numbering, and every
 * other type to IndexPlan, which uses index numbering. Both plans build each request through a
 * Words builder. The builder appends field words, fixed words, last-read words of unedited
 * registers and standard-name words. Both plans return an empty result when a checked builder
 * missed a field. IsUneditedCoveredRegister names exactly the registers that RegisterPlan fills
 * from lastRead.
 */
#include "params/SinglePhaseWrites.h"

#include <initializer_list>

#include "params/WriteEnable.h"

namespace pelorane::params::p1 {
namespace {

using Kind = WriteRequest::Kind;

// Default for a never-read gain register, so that a blind write leaves its scale at unity.
constexpr uint16_t kUnitGain = 1000;

// Builds one request's words; a missing field word spoils the whole plan.
class Words {
public:
    explicit Words(const WriteAllInput& input) : input_(input) {}

    // A missing field pushes no word, so the words after it would sit one register early; the
    // sticky flag makes the caller drop the whole plan instead.
    Words& Field(const char* field) {
        const auto it = input_.words.find(field);
        if (it == input_.words.end()) {
            missing_ = true;
        } else {
            words_.push_back(it->second);
        }
        return *this;
    }
    Words& Fields(std::initializer_list<const char*> fields) {
        for (const char* field : fields) Field(field);
        return *this;
    }
    Words& Value(uint16_t word) {
        words_.push_back(word);
        return *this;
    }
    // Registers first to last as last read; gains (odd registers from 41001 on) 1000 and
    // offsets 0 where nothing was read.
    Words& Kept(int first, int last) {
        for (int reg = first; reg <= last; ++reg) {
            const auto it = input_.lastRead.find(reg);
            const bool gain = reg >= 41001 && reg % 2 == 1;
            words_.push_back(it != input_.lastRead.end() ? it->second : gain ? kUnitGain : 0);
        }
        return *this;
    }
    // Reads name[first] to name[first + count - 1], so first + count must stay within the six name
    // words.
    Words& Name(size_t first, size_t count) {
        for (size_t i = first; i < first + count; ++i) words_.push_back(input_.name[i]);
        return *this;
    }

    bool missing() const { return missing_; }
    // Moves the words out, so each builder yields its request once; a second call would carry no
    // words.
    WriteRequest At(int first) { return {Kind::Registers, first, std::move(words_), 0, false, {}}; }

private:
    const WriteAllInput& input_;
    std::vector<uint16_t> words_;
    bool missing_ = false;
};

constexpr std::initializer_list<const char*> kGridFields = {
    "vacLow", "vacLower", "tVacLow", "tVacLower", "vacHigh", "vacHigher", "tVacHigh", "tVacHigher",
    "fLow",   "fLower",   "tFLow",   "tFLower",   "fHigh",   "fHigher",   "tFHigh",   "tFHigher"};

constexpr std::initializer_list<const char*> kCalibrationFields = {
    "kpvOffset1",   "kpvGain1",   "kacOffset1",    "kacGain1",   "kpvOffset2",  "kpvGain2",
    "kacOffset2",   "kacGain2",   "kacOffset3",    "kacGain3",   "kaBusOffset", "kaBusGain",
    "kaCpupOffset", "kaCpupGain", "kbCpuacOffset", "kbCpuacGain"};

WriteRequest WriteEnable() {
    return {Kind::Registers, kWriteEnableRegister, {kWriteEnableWord}, 0, false, {}};
}

// Index layout: the grid request at 92 takes 23 words, 92 to 114, the last being the first name
// word. The name's other five words fill 115 to 119. Calibration from 122 takes 19 words, ending
// at 140, or 21 words once the power limit and address are added.
std::optional<WritePlan> IndexPlan(const WriteAllInput& input) {
    Words grid(input);
    grid.Fields({"vpvStart", "tStart"})
        .Fields(kGridFields)
        .Fields({"dciLimit", "dciShift", "language", "contrast"})
        .Name(0, 1);
    Words name(input);
    name.Name(1, 5);
    Words calibration(input);
    calibration.Fields(kCalibrationFields)
        .Value(input.islandTicked ? 0 : 1)
        .Field("standardCode")
        .Value(static_cast<uint16_t>(input.protocolType));
    if (!input.shortCalibration) calibration.Fields({"powerLimit", "modbusAddress"});
    // The name builder reads no fields, so it can never miss and needs no check.
    if (grid.missing() || calibration.missing()) return std::nullopt;

    WritePlan plan{grid.At(92), name.At(115), calibration.At(122)};
    // Type 1 answers at the written address from then on; these releases do not take it.
    if (input.protocolType == 1 && !input.shortCalibration) {
        // The field is present here because the calibration builder asked for it without missing;
        // only its low byte becomes the slave address.
        plan[2].slaveAddressAfter = static_cast<uint8_t>(input.words.at("modbusAddress") & 0xFF);
    }
    // The serial goes as its own request after the three register writes, which makes the four
    // requests of index numbering.
    plan.push_back({Kind::Serial, 0, {}, input.serial, false, {}});
    return plan;
}

// Register layout: start covers 40101-40105 with 40102-40104 kept, grid 40201-40218, calibration
// 41007-41020 and cpu 41047-41065, with each gain at an odd register before its offset. The name
// covers 41101-41106 and identity 40007-40012.
std::optional<WritePlan> RegisterPlan(const WriteAllInput& input) {
    Words start(input);
    start.Field("vpvStart").Kept(40102, 40104).Field("tStart");
    Words grid(input);
    grid.Field("standardCode").Fields(kGridFields).Field("dciLimit");
    Words language(input);
    language.Field("language");
    Words limit(input);
    limit.Field("powerLimit");
    Words calibration(input);
    calibration.Fields({"kpvGain1", "kpvOffset1"})
        .Kept(41009, 41014)
        .Fields({"kaBusGain", "kaBusOffset"})
        .Kept(41017, 41018)
        .Fields({"kacGain1", "kacOffset1"});
    Words cpu(input);
    cpu.Fields({"kbCpuacGain", "kbCpuacOffset"}).Kept(41049, 41064).Field("dciShift");
    Words name(input);
    name.Name(0, 6);
    Words identity(input);
    const uint64_t serial = input.serial;
    // Each four-digit group of the serial becomes one BCD word, high group first. For example,
    // 123456789012 gives 0x1234, 0x5678 and 0x9012; digits beyond the twelfth are dropped.
    for (uint64_t divisor : {100000000ULL, 10000ULL, 1ULL}) {
        const auto group = static_cast<unsigned>(serial / divisor % 10000);
        identity.Value(static_cast<uint16_t>((group / 1000) << 12 | (group / 100 % 10) << 8 |
                                             (group / 10 % 10) << 4 | group % 10));
    }
    // 40010 gets 0, 40011 the write-enable word within this same request, and 40012 the new
    // address.
    identity.Value(0).Value(kWriteEnableWord).Field("modbusAddress");
    Words reduction(input);
    Words frequencies(input);
    if (!input.largeModel) {
        reduction.Field("powerReductionRate");
        frequencies.Fields({"facHighSpi2", "facLowSpi2", "timeFacHighSpi2", "timeFacLowSpi2",
                            "connectingFacHigh", "connectingFacLow"});
    }
    // With a large model, reduction and frequencies hold no fields and so never miss.
    for (const Words* words : {&start, &grid, &language, &limit, &calibration, &cpu, &identity,
                               &reduction, &frequencies}) {
        if (words->missing()) return std::nullopt;
    }

    // The write-enable request sits just before the calibration, cpu, name and identity writes.
    WritePlan plan{start.At(40101), grid.At(40201), language.At(40305),
                   limit.At(40403), WriteEnable(),  calibration.At(41007),
                   cpu.At(41047),   name.At(41101), identity.At(40007)};
    // plan[8] is the identity request, which carries the address to 40012; the field exists
    // because identity did not miss.
    plan[8].slaveAddressAfter = static_cast<uint8_t>(input.words.at("modbusAddress") & 0xFF);
    // Larger models lack these registers; the write-enable word keeps the count of requests.
    plan.push_back(input.largeModel ? WriteEnable() : reduction.At(40405));
    plan.push_back(input.largeModel ? WriteEnable() : frequencies.At(40502));
    return plan;
}

}  // namespace

// Protocol type 2 uses register numbering; any other value falls to index numbering.
std::optional<WritePlan> WriteAllPlan(const WriteAllInput& input) {
    return input.protocolType == 2 ? RegisterPlan(input) : IndexPlan(input);
}

WritePlan SwitchPlan(int protocolType, bool withWriteEnable, int writeKind, bool ticked) {
    WritePlan plan;
    if (protocolType == 2 && withWriteEnable) plan.push_back(WriteEnable());
    WriteRequest request;
    // Any writeKind other than GFCI or ISO is taken as the island switch, whose flag inverts the
    // tick.
    switch (writeKind) {
        case kWriteGfci:
            request.kind = Kind::Gfci;
            request.flag = ticked;
            break;
        case kWriteIso:
            request.kind = Kind::Iso;
            request.flag = ticked;
            break;
        default:
            request.kind = Kind::Island;
            request.flag = !ticked;
            break;
    }
    plan.push_back(request);
    return plan;
}

// These ranges must stay equal to the Kept calls in RegisterPlan.
bool IsUneditedCoveredRegister(int reg) {
    return (reg >= 40102 && reg <= 40104) || (reg >= 41009 && reg <= 41014) || reg == 41017 ||
           reg == 41018 || (reg >= 41049 && reg <= 41064);
}

}  // namespace pelorane::params::p1
