// The console prints a page as "label: value" lines, the labels in the user's language.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/ConsolePageView.h"

namespace pelorane::console {
namespace {

using Kind = params::DisplayEntry::Kind;

TEST(ConsolePageView, LinesNameEachDisplayInTheUsersLanguage) {
    struct Case {
        base::Language language;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {base::Language::English,
         {"ON/OFF function enable: on", "VacHigh(V): 270.0", "Fault: none"}},
        // Only labels with a translation change; values and states stay as scripts read them.
        {base::Language::Chinese, {"远程开关机使能: on", "VacHigh(V): 270.0", "Fault: none"}},
    };
    const std::vector<params::DisplayEntry> displays = {
        {"ON/OFF function enable", 1187, Kind::Check},
        {"VacHigh(V)", 1090, Kind::Text},
        {"Fault", 1110, Kind::List},
    };
    for (const Case& c : cases) {
        CConsolePageView view(base::MessageCatalogue::Of(c.language));
        view.SetChecked(1187, true);
        view.SetText(1090, "270.0");
        EXPECT_EQ(view.Lines(displays), c.lines);
    }
}

}  // namespace
}  // namespace pelorane::console
