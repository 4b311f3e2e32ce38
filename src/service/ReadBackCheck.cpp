/*
 * Finds the fields of a page whose editor text differs from the value the inverter reports in its
 * display. Numbers are compared by value, and other texts after trimming spaces.
 */
#include "service/ReadBackCheck.h"

#include <algorithm>
#include <charconv>
#include <optional>

#include "params/InvComSet.h"
#include "params/PageView.h"
#include "params/ParameterPage.h"
#include "service/SettingsSnapshot.h"

namespace pelorane::service {
namespace {

std::string_view Trimmed(std::string_view text) {
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    return text;
}

std::optional<double> Number(std::string_view text) {
    text = Trimmed(text);
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole trimmed text has to parse: for "50 V", end stops at the space and the result is
    // nullopt, and empty text is rejected too.
    if (error != std::errc() || end != text.data() + text.size() || text.empty())
        return std::nullopt;
    return value;
}

}  // namespace

bool CReadBackCheck::SameValue(const std::string& a, const std::string& b) {
    const std::optional<double> x = Number(a);
    const std::optional<double> y = Number(b);
    // Both sides have to parse as numbers; "50" against "abc" falls back to comparing text and
    // differs.
    if (x && y) return *x == *y;
    return Trimmed(a) == Trimmed(b);
}

std::vector<FieldDifference> CReadBackCheck::Differences(const params::CParameterPage& page,
                                                         const params::PageView& view,
                                                         const std::vector<std::string>& fields) {
    std::vector<FieldDifference> differences;
    for (const params::FieldEntry& entry : page.Fields()) {
        // Fields without a display, and the standard field, are never compared.
        if (entry.display < 0 || entry.field == kStandardField) continue;
        // An empty list means every field; otherwise only the named fields are compared.
        if (!fields.empty() && std::find(fields.begin(), fields.end(), entry.field) == fields.end())
            continue;
        const std::string editor = view.Text(entry.editor);
        const std::string inverter = view.Text(entry.display);
        // An empty display has not been read (this protocol type does not read it).
        if (!inverter.empty() && !SameValue(editor, inverter))
            differences.push_back({entry.field, entry.label, editor, inverter});
    }
    return differences;
}

}  // namespace pelorane::service
