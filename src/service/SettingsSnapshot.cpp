/*
 * Turns a parameter page's settings into a versioned JSON file and back, and turns a loaded file
 * into the register words a write should send. Capture fills the fields, checks and registers from
 * the page image and the view; ToJson and Save write them out. Load and FromJson read them back,
 * and every shape problem becomes a single message. WordsFor starts from the inverter's current
 * words and overlays the file's words with TakeFileWords. TakeEditedValues then gives new words to
 * any value typed into the file by hand. TextOf and Edited call a value hand-typed when its text
 * no longer matches the text its saved words give.
 */
#include "service/SettingsSnapshot.h"

#include <charconv>
#include <climits>
#include <cstdlib>
#include <stdexcept>

#include "base/BoundedFile.h"
#include "base/JsonText.h"
#include "base/SafeFileWriter.h"
#include "params/PageView.h"
#include "params/ParameterPage.h"
#include "service/ReadBackCheck.h"

namespace pelorane::service {
namespace {

using nlohmann::json;
using nlohmann::ordered_json;
// FromJson compares the file's "format" member with this text exactly.
constexpr const char* kFormatName = "pelorane-settings";
// A page's settings take about 20 KB.
constexpr std::size_t kMaxFileBytes = 1024 * 1024;

// The fields keep their order, and a field without a register is saved with register -1.
ordered_json FieldsToJson(const std::vector<SnapshotField>& fields) {
    ordered_json list = ordered_json::array();
    for (const SnapshotField& f : fields) {
        list.push_back({{"field", f.field},
                        {"label", f.label},
                        {"value", f.value},
                        {"unit", f.unit},
                        {"register", f.reg}});
    }
    return list;
}

// JSON keys are text, so register numbers become decimal keys. The std::map walks them in
// ascending number, and the file lists them that way.
ordered_json RegistersToJson(const std::map<int, uint16_t>& registers) {
    ordered_json object = ordered_json::object();
    for (const auto& [reg, word] : registers) object[std::to_string(reg)] = word;
    return object;
}

// A value a person may have typed into the file as a number or a switch as true or false.
std::string ValueText(const json& value) {
    // dump writes a number or switch as its JSON text: 230 gives "230" and true gives "true".
    if (value.is_string()) return value.get<std::string>();
    if (value.is_number() || value.is_boolean()) return value.dump();
    // FromJson's catch turns this into "is damaged".
    throw std::runtime_error("a value is neither text nor a number");
}

std::map<int, uint16_t> RegistersFromJson(const json& object) {
    if (!object.is_object()) throw base::JsonShapeError("its registers are not an object");
    std::map<int, uint16_t> registers;
    for (const auto& [key, word] : object.items()) {
        int reg = -1;
        // Rejects a key with a trailing character such as "12a" (the end check), a negative
        // number, or a "+" sign, which from_chars does not accept.
        const auto [end, error] = std::from_chars(key.data(), key.data() + key.size(), reg);
        if (error != std::errc() || end != key.data() + key.size() || reg < 0) {
            throw base::JsonShapeError("\"" + key + "\" is not a register number");
        }
        // WholeNumber is given the bounds 0 and 0xFFFF, so the cast to uint16_t keeps the value.
        registers[reg] =
            static_cast<uint16_t>(base::WholeNumber(word, 0, 0xFFFF, "register " + key));
    }
    return registers;
}

SnapshotField FieldFromJson(const json& f) {
    // A null register gives -1, the value older files are read with. A missing unit gives an empty
    // text.
    const json& reg = base::Member(f, "register");
    return {f.at("field").get<std::string>(), f.at("label").get<std::string>(),
            ValueText(f.at("value")), f.value("unit", ""),
            reg.is_null() ? -1 : base::WholeNumber(reg, -1, INT_MAX, "a field's register")};
}

// A text as it comes back from the file: what is not UTF-8 (a standard's name as the
// inverter holds it) was replaced when it was written.
std::string AsStored(const std::string& text) {
    // Invalid UTF-8 bytes are replaced, and the quotes are added the same way to both sides of a
    // comparison.
    return json(text).dump(-1, ' ', false, json::error_handler_t::replace);
}

ordered_json ChecksToJson(const std::vector<SnapshotCheck>& checks) {
    ordered_json list = ordered_json::array();
    for (const SnapshotCheck& c : checks)
        list.push_back({{"label", c.label}, {"checked", c.checked}});
    return list;
}

}  // namespace

// "Vac high-voltage(V)" has size 19, '(' at 16 and ')' at 18, so substr(17, 1) gives "V". A label
// whose last character is not ')' gives an empty unit.
std::string UnitOfLabel(const std::string& label) {
    const size_t close = label.rfind(')');
    const size_t open = label.rfind('(', close);
    if (close == std::string::npos || open == std::string::npos || close != label.size() - 1)
        return {};
    return label.substr(open + 1, close - open - 1);
}

CSettingsSnapshot CSettingsSnapshot::Capture(params::CParameterPage& page,
                                             const params::PageView& view, DeviceIdentity identity,
                                             std::string localTime) {
    CSettingsSnapshot snapshot;
    const std::optional<params::StandardChoice> standard = page.standard();
    // Every register of the page image is saved, not only those behind editors.
    for (const auto& [reg, read] : page.image()) snapshot.registers_[reg] = read.word;
    for (const params::FieldEntry& entry : page.Fields()) {
        const int reg = page.FieldRegister(entry.field);
        // What the inverter holds, as the page shows it: a value edited in the file later
        // is told from one saved by its text.
        std::optional<std::string> value = snapshot.TextOf(page, reg);
        // When the words give no text (no register, or a word missing from the image), the
        // standard field takes the standard's name and other fields take the view's text.
        if (!value)
            value = entry.field == kStandardField && standard ? standard->name
                                                              : view.Text(entry.editor);
        snapshot.fields_.push_back(
            {entry.field, entry.label, *value, UnitOfLabel(entry.label), reg});
    }
    for (const params::DisplayEntry& display : page.Displays()) {
        // Only check-box displays are saved.
        if (display.kind == params::DisplayEntry::Kind::Check) {
            snapshot.checks_.push_back({display.label, view.Checked(display.control)});
        }
    }
    if (standard) {
        snapshot.standardName_ = standard->name;
        snapshot.standardCode_ = standard->code;
    }
    snapshot.identity_ = std::move(identity);
    snapshot.localTime_ = std::move(localTime);
    snapshot.programVersion_ = PELORANE_PROGRAM_VERSION;
    return snapshot;
}

std::string CSettingsSnapshot::ToJson() const {
    const ordered_json document = {
        {"format", kFormatName},
        {"version", formatVersion_},
        {"program", programVersion_},
        {"localTime", localTime_},
        {"inverter", IdentityToJson(identity_)},
        {"standard", {{"name", standardName_}, {"code", standardCode_}}},
        {"fields", FieldsToJson(fields_)},
        {"checks", ChecksToJson(checks_)},
        {"registers", RegistersToJson(registers_)},
    };
    // Texts read from the inverter (a standard's name) need not be UTF-8.
    return document.dump(2, ' ', false, json::error_handler_t::replace) + "\n";
}

SnapshotLoad CSettingsSnapshot::FromJson(const std::string& text, const std::string& name) {
    // The format is checked before the version, so a file that does not parse, or that belongs to
    // another program, gets the same message.
    const base::JsonParse parsed = base::ParseJson(text);
    const json& document = parsed.value;
    const json& format = base::Member(document, "format");
    if (!parsed.ok() || !format.is_string() ||
        format.get_ref<const std::string&>() != kFormatName) {
        // The parser's problem is added only when parsing failed; a wrong format names no reason.
        const std::string why = parsed.ok() ? std::string() : ": " + parsed.problem;
        return {std::nullopt,
                name + " is not a Pelorane settings file, or it is damaged" + why + "."};
    }
    const json& version = base::Member(document, "version");
    // Only integers from 1 up to kFormatVersion load. With kFormatVersion 2, a file of format 3 is
    // refused by the next check and its number is named.
    if (!version.is_number_integer() || version.get<long long>() < 1) {
        return {std::nullopt, name + " is damaged: it has no valid format version."};
    }
    if (version.get<long long>() > kFormatVersion) {
        return {std::nullopt, name + " was saved by a newer Pelorane (file format " +
                                  version.dump() + "); this program reads format " +
                                  std::to_string(kFormatVersion) + " and older."};
    }
    CSettingsSnapshot snapshot;
    try {
        // The version is already known to lie between 1 and kFormatVersion, so get<int> keeps it.
        snapshot.formatVersion_ = version.get<int>();
        snapshot.programVersion_ = document.at("program").get<std::string>();
        snapshot.localTime_ = document.at("localTime").get<std::string>();
        snapshot.identity_ = IdentityFromJson(document.at("inverter"));
        snapshot.standardName_ = document.at("standard").at("name").get<std::string>();
        snapshot.standardCode_ =
            base::WholeNumber(document.at("standard").at("code"), 0, 0xFFFF, "the standard's code");
        // A missing "fields" or "checks" makes at() throw, and the catch reports the file as
        // damaged.
        for (const json& f : document.at("fields")) snapshot.fields_.push_back(FieldFromJson(f));
        for (const json& c : document.at("checks")) {
            snapshot.checks_.push_back(
                {c.at("label").get<std::string>(), c.at("checked").get<bool>()});
        }
        // A file without "registers" still loads. Edited then counts each of its values as typed
        // by hand.
        if (document.contains("registers"))
            snapshot.registers_ = RegistersFromJson(document.at("registers"));
    } catch (const std::exception& error) {
        // Every exception from at(), get() or WholeNumber ends up in this one message.
        return {std::nullopt, name + " is damaged: " + base::JsonErrorText(error) + "."};
    }
    // WordsFor's refusals name the file through name_.
    snapshot.name_ = name;
    return {std::move(snapshot), {}};
}

base::Status CSettingsSnapshot::Save(const std::filesystem::path& file) const {
    const std::string text = ToJson();
    return base::CSafeFileWriter().Write(file, [&text](base::IByteSink& sink) {
        return sink.Write({reinterpret_cast<const uint8_t*>(text.data()), text.size()});
    });
}

SnapshotLoad CSettingsSnapshot::Load(const std::filesystem::path& file) {
    // A read that fails, including a file over the limit, returns the reader's problem with the
    // path.
    const base::FileBytes read = base::ReadBoundedFile(file, {kMaxFileBytes});
    if (!read.ok())
        return {std::nullopt, file.string() + " cannot be loaded: " + read.problem + "."};
    return FromJson(read.bytes, file.string());
}

IdentityVerdict CSettingsSnapshot::Check(const DeviceIdentity& connected) const {
    IdentityVerdict verdict;
    // A different family refuses at once without warnings. A different model and a different
    // serial number each add their own warning, so both can be added.
    if (connected.family != identity_.family) {
        verdict.refusal = std::string("The settings are of a ") + FamilyName(identity_.family) +
                          " inverter; this is a " + FamilyName(connected.family) +
                          " one. Nothing was loaded.";
        return verdict;
    }
    if (connected.model != identity_.model) {
        verdict.warnings.push_back("The settings are of model " + identity_.model +
                                   "; this inverter is " + connected.model + ".");
    }
    if (connected.serialNumber != identity_.serialNumber) {
        verdict.warnings.push_back("The settings were saved from inverter SN " +
                                   identity_.serialNumber + "; this is SN " +
                                   connected.serialNumber + ".");
    }
    return verdict;
}

LoadedWords CSettingsSnapshot::WordsFor(params::CParameterPage& page) const {
    // Starting from the inverter's image keeps the inverter's words wherever the file gives none,
    // so only differing words change.
    LoadedWords loaded;
    for (const auto& [reg, read] : page.image()) loaded.words[reg] = read.word;
    TakeFileWords(page, loaded);
    // Hand-typed values are taken only while no refusal is set.
    if (loaded.refusal.empty()) TakeEditedValues(page, loaded);
    return loaded;
}

// The file's words of the page's settings, but for the inverter's identity.
void CSettingsSnapshot::TakeFileWords(params::CParameterPage& page, LoadedWords& loaded) const {
    bool identityKept = false;
    for (const auto& [reg, word] : registers_) {
        const params::SettingSpan span = page.SettingAt(reg);
        // Registers outside any page setting are ignored, and clock words keep the inverter's
        // values.
        if (span.first < 0 || span.role == params::WordRole::Clock) continue;
        if (span.role == params::WordRole::Identity) {
            // Identity words are never overwritten. The note appears only if the file holds a word
            // that differs from one the inverter has.
            identityKept =
                identityKept || (loaded.words.contains(reg) && loaded.words[reg] != word);
            continue;
        }
        loaded.words[reg] = word;
    }
    if (identityKept) {
        loaded.notes.push_back(
            "The serial number and slave address of the file are not written: the inverter keeps "
            "its own.");
    }
}

std::optional<std::string> CSettingsSnapshot::TextOf(params::CParameterPage& page, int reg) const {
    const params::SettingSpan span = reg >= 0 ? page.SettingAt(reg) : params::SettingSpan{};
    if (span.first < 0) return std::nullopt;
    std::vector<uint16_t> words;
    // Every word of the setting must be in the file; one missing gives no text.
    for (int at = span.first; at < span.first + span.words; ++at) {
        const auto found = registers_.find(at);
        if (found == registers_.end()) return std::nullopt;
        words.push_back(found->second);
    }
    return page.TextOfWords(span.first, words);
}

// A value that no longer shows the file's words was typed into the file by hand; an older
// file has values only.
bool CSettingsSnapshot::Edited(params::CParameterPage& page, const SnapshotField& field,
                               const params::SettingSpan& span) const {
    // No saved words (an older file) means edited. Otherwise a value is edited only if it matches
    // neither by SameValue nor as stored, which catches a name whose non-UTF-8 bytes were replaced
    // on save.
    const std::optional<std::string> saved = TextOf(page, span.first);
    return !saved || (!CReadBackCheck::SameValue(*saved, field.value) &&
                      AsStored(*saved) != AsStored(field.value));
}

void CSettingsSnapshot::TakeEditedValues(params::CParameterPage& page, LoadedWords& loaded) const {
    for (const SnapshotField& field : fields_) {
        // A saved register comes first; an older file's field is looked up by its name.
        const int reg = field.reg >= 0 ? field.reg : page.FieldRegister(field.field);
        const params::SettingSpan span = reg >= 0 ? page.SettingAt(reg) : params::SettingSpan{};
        if (span.first < 0) {
            // An editor this protocol type has no register for was saved without one.
            if (field.reg >= 0 || !page.FieldNamed(field.field)) {
                loaded.notes.push_back("This page has no setting " + field.label + " (" +
                                       field.field + "); it was left out.");
            }
            continue;
        }
        // Only Setting words take typed values, so identity and clock words never change through
        // an edit.
        if (span.role != params::WordRole::Setting || !Edited(page, field, span)) continue;
        const params::ParsedWords parsed = page.WordsOfText(span.first, field.value);
        // The first value that cannot be written sets the refusal and stops. The remaining fields
        // are not looked at.
        if (!parsed.refusal.empty() || parsed.words.empty()) {
            loaded.refusal = name_ + ": " + field.label + " (" + field.field + ") is \"" +
                             field.value + "\", which cannot be written: " + parsed.refusal +
                             ". Nothing was sent.";
            return;
        }
        // The parsed words go to consecutive registers: two words for a setting at 100 land at 100
        // and 101.
        for (size_t i = 0; i < parsed.words.size(); ++i)
            loaded.words[span.first + static_cast<int>(i)] = parsed.words[i];
    }
    // An older file keeps the standard's code beside its name.
    const int code = page.FieldRegister("standardCode");
    // Only a file without registers sets the standard's code word, from the code FromJson bounded
    // to 0..0xFFFF.
    if (registers_.empty() && !standardName_.empty() && code >= 0)
        loaded.words[code] = static_cast<uint16_t>(standardCode_);
}

}  // namespace pelorane::service
