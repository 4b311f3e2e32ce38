#pragma once

#include <string>
#include <vector>

namespace pelorane::params {
class CParameterPage;
class PageView;
}  // namespace pelorane::params

namespace pelorane::service {

// An editor whose text is not what the inverter reports in the display beside it.
struct FieldDifference {
    std::string field;
    std::string label;
    std::string editor;    // typed, loaded, or sent
    std::string inverter;  // reported by the last read
    bool operator==(const FieldDifference&) const = default;
};

// Compares what a page's editors hold with what the inverter reports: the changes pending
// in the editors, for a user to see before writing.
class CReadBackCheck {
public:
    // Texts that both read as numbers are equal when the numbers are ("50" and "50.00");
    // others when the texts are, without trailing blanks.
    static bool SameValue(const std::string& a, const std::string& b);

    // Fields with a filled display whose editor differs from it; with `fields` only those.
    static std::vector<FieldDifference> Differences(const params::CParameterPage& page,
                                                    const params::PageView& view,
                                                    const std::vector<std::string>& fields = {});
};

}  // namespace pelorane::service
