#include <gtest/gtest.h>

#include <fstream>

#include "TempFolder.h"
#include "app/SearchRefusal.h"

namespace pelorane::app {
namespace {

using base::ModelFamily;

// Each refusal comes from the command line and the files alone, so none of these needs a
// port or an inverter. `expected` is a part of the message; empty: the search may start.
TEST(SearchRefusal, RefusedWithoutAnInverter) {
    recording::testing::TempFolder temp;
    std::ofstream(temp / "a-file") << "not a folder";
    std::ofstream(temp / "damaged.json") << "{\"format\": ";
    const std::string data = (temp / "data").string();
    const std::string underAFile = (temp / "a-file" / "data").string();

    struct Case {
        std::vector<std::string> arguments;
        std::string dataFolder;
        std::string expected;
    };
    const Case cases[] = {
        {{"--read-params"}, data, ""},
        {{"--read-params"}, "", ""},  // reading alone keeps nothing
        {{"--set", "vacHigh=270"}, data, ""},
        {{"--set", "vacHigh=270"}, "", "neither XDG_DATA_HOME nor a home folder is known"},
        {{"--save-params", (temp / "site.json").string()},
         "",
         "neither XDG_DATA_HOME nor a home folder"},
        {{"--set", "vacHigh=270"},
         underAFile,
         "The settings could not be backed up: " + underAFile},
        {{"--set-clock"},
         underAFile,
         "Nothing was written (--write-without-backup writes anyway)."},
        {{"--standard", "VDE-NEW"}, underAFile, "settings-backup cannot be created or written to"},
        // Written anyway when asked: the backup's absence is noted once the write is done.
        {{"--set", "vacHigh=270", "--write-without-backup"}, underAFile, ""},
        {{"--load-params", (temp / "missing.json").string()},
         data,
         "missing.json cannot be loaded: it does not exist."},
        {{"--load-params", (temp / "damaged.json").string()},
         data,
         "damaged.json is not a Pelorane settings file, or it is damaged"},
        {{"--save-params", (temp / "site.json").string()}, data, ""},
        {{"--save-params", (temp / "no-folder" / "site.json").string()},
         data,
         "--save-params: " + (temp / "no-folder").string() + " is not a folder"},
        {{"--save-params", (temp / "a-file" / "site.json").string()},
         data,
         "is not a folder this program can write to"},
        // Monitoring reads and writes no settings: nothing to refuse here.
        {{"--headless"}, "", ""},
    };
    for (const Case& c : cases) {
        const ProgramOptions options = ProgramOptions::Parse(c.arguments);
        ASSERT_EQ(options.error, "") << c.arguments.front();
        const std::string refusal = SearchRefusal(options, ModelFamily::SinglePhase, c.dataFolder);
        if (c.expected.empty()) {
            EXPECT_EQ(refusal, "") << c.arguments.front() << " in " << c.dataFolder;
        } else {
            EXPECT_NE(refusal.find(c.expected), std::string::npos)
                << c.arguments.front() << " in " << c.dataFolder << ": " << refusal;
        }
    }
}

}  // namespace
}  // namespace pelorane::app
