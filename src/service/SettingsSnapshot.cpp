#include "service/SettingsSnapshot.h"

#include <fstream>
#include <sstream>

#include "params/PageView.h"
#include "params/ParameterPage.h"
#include "recording/SafeFileWriter.h"

namespace pelorane::service {
namespace {

using nlohmann::json;
using nlohmann::ordered_json;
constexpr const char* kFormatName = "pelorane-settings";

std::string Trimmed(std::string text) {
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
}

ordered_json FieldsToJson(const std::vector<SnapshotField>& fields) {
    ordered_json list = ordered_json::array();
    for (const SnapshotField& f : fields) {
        list.push_back({{"field", f.field}, {"label", f.label}, {"value", f.value}, {"unit", f.unit}});
    }
    return list;
}

ordered_json ChecksToJson(const std::vector<SnapshotCheck>& checks) {
    ordered_json list = ordered_json::array();
    for (const SnapshotCheck& c : checks) list.push_back({{"label", c.label}, {"checked", c.checked}});
    return list;
}

}  // namespace

std::string UnitOfLabel(const std::string& label) {
    const size_t close = label.rfind(')');
    const size_t open = label.rfind('(', close);
    if (close == std::string::npos || open == std::string::npos || close != label.size() - 1) return {};
    return label.substr(open + 1, close - open - 1);
}

CSettingsSnapshot CSettingsSnapshot::Capture(const params::CParameterPage& page, const params::PageView& view,
                                             DeviceIdentity identity, std::string localTime) {
    CSettingsSnapshot snapshot;
    const std::optional<params::StandardChoice> standard = page.standard();
    for (const params::FieldEntry& entry : page.Fields()) {
        const bool isStandard = entry.field == kStandardField && standard;
        const std::string value = isStandard ? standard->name : view.Text(entry.editor);
        snapshot.fields_.push_back({entry.field, entry.label, value, UnitOfLabel(entry.label)});
    }
    for (const params::DisplayEntry& display : page.Displays()) {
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
    };
    return document.dump(2) + "\n";
}

SnapshotLoad CSettingsSnapshot::FromJson(const std::string& text, const std::string& name) {
    const json document = json::parse(text, nullptr, false);
    if (document.is_discarded() || !document.is_object() || document.value("format", "") != kFormatName) {
        return {std::nullopt, name + " is not a Pelorane settings file, or it is damaged."};
    }
    const json& version = document.value("version", json());
    if (!version.is_number_integer() || version.get<int>() < 1) {
        return {std::nullopt, name + " is damaged: it has no valid format version."};
    }
    if (version.get<int>() > kFormatVersion) {
        return {std::nullopt, name + " was saved by a newer Pelorane (file format " +
                                  std::to_string(version.get<int>()) + "); this program reads format " +
                                  std::to_string(kFormatVersion) + " and older."};
    }
    CSettingsSnapshot snapshot;
    try {
        snapshot.formatVersion_ = version.get<int>();
        snapshot.programVersion_ = document.at("program").get<std::string>();
        snapshot.localTime_ = document.at("localTime").get<std::string>();
        snapshot.identity_ = IdentityFromJson(document.at("inverter"));
        snapshot.standardName_ = document.at("standard").at("name").get<std::string>();
        snapshot.standardCode_ = document.at("standard").at("code").get<int>();
        for (const json& f : document.at("fields")) {
            snapshot.fields_.push_back({f.at("field").get<std::string>(), f.at("label").get<std::string>(),
                                        f.at("value").get<std::string>(), f.value("unit", "")});
        }
        for (const json& c : document.at("checks")) {
            snapshot.checks_.push_back({c.at("label").get<std::string>(), c.at("checked").get<bool>()});
        }
    } catch (const std::exception& error) {
        return {std::nullopt, name + " is damaged: " + error.what()};
    }
    return {std::move(snapshot), {}};
}

recording::Status CSettingsSnapshot::Save(const std::filesystem::path& file) const {
    const std::string text = ToJson();
    return recording::CSafeFileWriter().Write(file, [&text](recording::IByteSink& sink) {
        return sink.Write({reinterpret_cast<const uint8_t*>(text.data()), text.size()});
    });
}

SnapshotLoad CSettingsSnapshot::Load(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return {std::nullopt, file.string() + " cannot be opened."};
    std::ostringstream text;
    text << in.rdbuf();
    if (in.bad()) return {std::nullopt, file.string() + " cannot be read."};
    return FromJson(text.str(), file.string());
}

IdentityVerdict CSettingsSnapshot::Check(const DeviceIdentity& connected) const {
    IdentityVerdict verdict;
    if (connected.family != identity_.family) {
        verdict.refusal = std::string("The settings are of a ") + FamilyName(identity_.family) +
                          " inverter; this is a " + FamilyName(connected.family) + " one. Nothing was loaded.";
        return verdict;
    }
    if (connected.model != identity_.model) {
        verdict.warnings.push_back("The settings are of model " + identity_.model + "; this inverter is " +
                                   connected.model + ".");
    }
    if (connected.serialNumber != identity_.serialNumber) {
        verdict.warnings.push_back("The settings were saved from inverter SN " + identity_.serialNumber +
                                   "; this is SN " + connected.serialNumber + ".");
    }
    return verdict;
}

ApplyReport CSettingsSnapshot::ApplyTo(params::CParameterPage& page, const params::PageView& view) const {
    ApplyReport report;
    if (!standardName_.empty() && !page.ChooseStandard(Trimmed(standardName_)) && !page.ChooseStandard(standardName_)) {
        report.warnings.push_back("The standard " + Trimmed(standardName_) + " is not in this page's list.");
    }
    for (const SnapshotField& field : fields_) {
        if (field.field == kStandardField) continue;
        if (page.SetFieldText(field.field, field.value)) {
            report.fieldsSet.push_back(field.field);
        } else {
            report.warnings.push_back("This page has no editor " + field.label + "; its value was left out.");
        }
    }
    const std::optional<params::StandardChoice> chosen = page.standard();
    if (chosen && !standardName_.empty() && chosen->code != standardCode_) {
        report.warnings.push_back("The standard code in the file is " + std::to_string(standardCode_) +
                                  "; the page writes " + std::to_string(chosen->code) + ".");
    }
    for (const params::DisplayEntry& display : page.Displays()) {
        if (display.kind != params::DisplayEntry::Kind::Check) continue;
        for (const SnapshotCheck& check : checks_) {
            if (check.label != display.label || check.checked == view.Checked(display.control)) continue;
            report.warnings.push_back(display.label + " is " + (check.checked ? "on" : "off") +
                                      " in the file: switches are not loaded, set it on its own.");
        }
    }
    return report;
}

}  // namespace pelorane::service
