#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "recording/Status.h"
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
    bool operator==(const SnapshotField&) const = default;
};

struct SnapshotCheck {
    std::string label;
    bool checked = false;
    bool operator==(const SnapshotCheck&) const = default;
};

// What loading a file into a page did: the warnings a user should read before writing.
struct ApplyReport {
    std::vector<std::string> warnings;
    std::vector<std::string> fieldsSet;  // field names, in the file's order
};

// Whether a file may be loaded into the inverter connected now.
struct IdentityVerdict {
    std::string refusal;  // empty: it may
    std::vector<std::string> warnings;
};

struct SnapshotLoad;

// The settings of a parameter page as a file a technician keeps: every editor with its
// unit, the check boxes, the standard, and the inverter and program it came from. The
// file is JSON with a format version: this program reads every version up to its own and
// refuses a newer one. Loading goes through the page's editors as typing would, so the
// page's own checks and prompts apply when the user writes; nothing here sends anything.
class CSettingsSnapshot {
public:
    static constexpr int kFormatVersion = 1;

    // The page's editors and checks as the view shows them now. `localTime` as
    // "YYYY-MM-DD HH:MM:SS".
    static CSettingsSnapshot Capture(const params::CParameterPage& page, const params::PageView& view,
                                     DeviceIdentity identity, std::string localTime);

    std::string ToJson() const;
    // A text of a settings file; `name` is the file named in an error.
    static SnapshotLoad FromJson(const std::string& text, const std::string& name);

    // Written whole or not at all; the message names the file.
    recording::Status Save(const std::filesystem::path& file) const;
    static SnapshotLoad Load(const std::filesystem::path& file);

    // Another model family is refused; another model or serial number is warned of.
    IdentityVerdict Check(const DeviceIdentity& connected) const;
    // The standard chosen first (it loads its own values), then every editor given its
    // text; a field the page lacks, a standard not in its list and a check box that
    // differs are warnings (switches are written on their own, never by loading).
    ApplyReport ApplyTo(params::CParameterPage& page, const params::PageView& view) const;

    const std::vector<SnapshotField>& fields() const { return fields_; }
    const std::vector<SnapshotCheck>& checks() const { return checks_; }
    const std::string& standardName() const { return standardName_; }
    int standardCode() const { return standardCode_; }
    const DeviceIdentity& identity() const { return identity_; }
    const std::string& localTime() const { return localTime_; }
    const std::string& programVersion() const { return programVersion_; }
    int formatVersion() const { return formatVersion_; }

private:
    std::vector<SnapshotField> fields_;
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
