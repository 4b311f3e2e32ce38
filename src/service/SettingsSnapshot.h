#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "base/Status.h"
#include "params/WritePlan.h"
#include "service/DeviceIdentity.h"

namespace pelorane::params {
class CParameterPage;
class PageView;
}  // namespace pelorane::params

namespace pelorane::service {

// One editor of a page as saved: its field, label, text and the unit its label names.
struct SnapshotField {
    std::string field;
    std::string label;
    std::string value;
    std::string unit;
    int reg = -1;  // its first register in the read cycle's numbering; -1 in older files
    bool operator==(const SnapshotField&) const = default;
};

struct SnapshotCheck {
    std::string label;
    bool checked = false;
    bool operator==(const SnapshotCheck&) const = default;
};

// What a file asks the inverter to hold: every register word of the page's write, the
// inverter's own where the file holds nothing (or may not change it), and what the user
// should read about it; or why it cannot be loaded.
struct LoadedWords {
    std::map<int, uint16_t> words;
    std::vector<std::string> notes;
    std::string refusal;
};

// Whether a file may be loaded into the inverter connected now.
struct IdentityVerdict {
    std::string refusal;  // empty: it may
    std::vector<std::string> warnings;
};

struct SnapshotLoad;

// The settings of a parameter page as a file a technician keeps: every register word the
// page read, and for people every editor with its text and unit, the check boxes, the
// standard, and the inverter and program it came from. The file is JSON with a format
// version: this program reads every version up to its own and refuses a newer one.
// Loading compares the file's words with the inverter's, so that only differences are
// written; a value edited in the file by hand gives its own words. Nothing here sends anything.
class CSettingsSnapshot {
public:
    static constexpr int kFormatVersion = 2;

    // The page's editors and checks as the view shows them now. `localTime` as
    // "YYYY-MM-DD HH:MM:SS".
    static CSettingsSnapshot Capture(params::CParameterPage& page, const params::PageView& view,
                                     DeviceIdentity identity, std::string localTime);

    std::string ToJson() const;
    // A text of a settings file; `name` is the file named in an error.
    static SnapshotLoad FromJson(const std::string& text, const std::string& name);
    // `name` is the file named in a refusal.
    void SetName(std::string name) { name_ = std::move(name); }

    // Written whole or not at all; the message names the file.
    base::Status Save(const std::filesystem::path& file) const;
    static SnapshotLoad Load(const std::filesystem::path& file);

    // Another model family is refused; another model or serial number is warned of.
    IdentityVerdict Check(const DeviceIdentity& connected) const;
    // The words the page's write button should send for this file on the inverter the
    // page reads now. Identity registers (serial number, slave address) keep the
    // inverter's words; a value that does not match its words was edited and is taken as
    // typed, and one the page refuses refuses the file.
    LoadedWords WordsFor(params::CParameterPage& page) const;

    const std::vector<SnapshotField>& fields() const { return fields_; }
    const std::vector<SnapshotCheck>& checks() const { return checks_; }
    const std::string& standardName() const { return standardName_; }
    int standardCode() const { return standardCode_; }
    const DeviceIdentity& identity() const { return identity_; }
    const std::string& localTime() const { return localTime_; }
    const std::string& programVersion() const { return programVersion_; }
    const std::map<int, uint16_t>& registers() const { return registers_; }
    int formatVersion() const { return formatVersion_; }

private:
    void TakeFileWords(params::CParameterPage& page, LoadedWords& loaded) const;
    void TakeEditedValues(params::CParameterPage& page, LoadedWords& loaded) const;
    bool Edited(params::CParameterPage& page, const SnapshotField& field,
                const params::SettingSpan& span) const;
    // The text of the file's words of the setting at a register, as the page shows them.
    std::optional<std::string> TextOf(params::CParameterPage& page, int reg) const;

    std::vector<SnapshotField> fields_;
    std::map<int, uint16_t> registers_;
    std::string name_ = "The settings file";
    std::vector<SnapshotCheck> checks_;
    std::string standardName_;
    int standardCode_ = 0;
    DeviceIdentity identity_;
    std::string localTime_;
    std::string programVersion_;
    int formatVersion_ = kFormatVersion;
};

struct SnapshotLoad {
    std::optional<CSettingsSnapshot> snapshot;  // nullopt: `error` says why
    std::string error;
};

// The field of the pages' standard combo box: its name is saved and chosen apart from the
// editors, and never compared with the name the inverter reports (one name there can stand
// for two entries of the list).
inline constexpr const char* kStandardField = "standardName";

// The unit a label names in its last parentheses: "Vac high-voltage(V)" gives "V".
std::string UnitOfLabel(const std::string& label);

}  // namespace pelorane::service
