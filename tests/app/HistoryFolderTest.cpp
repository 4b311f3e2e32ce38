#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "app/HistoryFolder.h"
#include "base/DataFiles.h"

namespace pelorane::app {
namespace {

namespace fs = std::filesystem;

// A fresh folder holding a "program" folder that cannot take a hisdata folder (its name is
// taken by a plain file), a writable one, and a plain file to put paths under.
class HistoryFolderTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "pelorane-history-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        root = pattern;
        fs::create_directories(root / "blocked-program");
        std::ofstream(root / "blocked-program" / "hisdata") << "a file, not a folder";
        fs::create_directories(root / "program");
        std::ofstream(root / "plain-file") << "x";
    }
    void TearDown() override { fs::remove_all(root); }

    std::string Blocked() const { return (root / "blocked-program").string(); }
    std::string NoFolder() const { return (root / "plain-file" / "below").string(); }

    fs::path root;
};

TEST_F(HistoryFolderTest, BesideTheProgramWhenThatCanBeWritten) {
    const auto choice = ChooseHistoryFolder({(root / "program").string(), "/data", "/home/u"});
    EXPECT_EQ(choice.folder, (root / "program" / "hisdata").string());
    EXPECT_EQ(choice.problem, "");
}

TEST_F(HistoryFolderTest, OtherwiseTheXdgDataFolder) {
    const std::string data = (root / "data").string();
    auto choice = ChooseHistoryFolder({Blocked(), data, (root / "home").string()});
    EXPECT_EQ(choice.folder, data + "/pelorane/hisdata");
    EXPECT_EQ(choice.problem, "");

    for (const std::string unset : {"", "relative/data"}) {  // a relative XDG_DATA_HOME is ignored
        choice = ChooseHistoryFolder({Blocked(), unset, (root / "home").string()});
        EXPECT_EQ(choice.folder,
                  (root / "home" / ".local" / "share" / "pelorane" / "hisdata").string());
        EXPECT_EQ(choice.problem, "");
    }
}

// Never a shared temporary folder, which anyone can write into and fill with look-alikes.
TEST_F(HistoryFolderTest, NothingWritableIsReportedNotReplacedByATemporaryFolder) {
    struct Case {
        std::string data;
        std::string home;
        std::string folder;  // the folder the failing writes will name
    };
    const std::string underFile = NoFolder() + "/pelorane/hisdata";
    for (const Case& c : {Case{"", "", Blocked() + "/hisdata"}, Case{NoFolder(), "", underFile},
                          Case{"", NoFolder(), NoFolder() + "/.local/share/pelorane/hisdata"},
                          Case{NoFolder(), NoFolder(), underFile}}) {
        const auto choice = ChooseHistoryFolder({Blocked(), c.data, c.home});
        EXPECT_EQ(choice.folder, c.folder);
        EXPECT_NE(choice.folder, (fs::temp_directory_path() / "pelorane" / "hisdata").string());
        EXPECT_EQ(choice.problem.rfind("History files cannot be saved: ", 0), 0u) << choice.problem;
        EXPECT_NE(choice.problem.find(Blocked()), std::string::npos) << choice.problem;
    }
}

// Without HOME and XDG_DATA_HOME the running program still knows the account's home folder.
// Settings backups and the journal never go beside the program: always the XDG data folder.
TEST(ProgramDataFolder, IsTheXdgDataFolderOrUnderHome) {
    struct Case {
        HistoryFolderPlaces places;
        std::string folder;
    };
    const Case cases[] = {
        {{"/opt/pelorane", "/data", "/home/u"}, "/data/pelorane"},
        {{"/opt/pelorane", "", "/home/u"}, "/home/u/.local/share/pelorane"},
        {{"/opt/pelorane", "relative/data", "/home/u"}, "/home/u/.local/share/pelorane"},
        {{"/opt/pelorane", "", ""}, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ProgramDataFolder(c.places), c.folder) << c.places.xdgDataHome;
}

TEST(HistoryFolder, WithoutHomeTheAccountsHomeFolder) {
    const char* savedHome = std::getenv("HOME");
    const std::string home = savedHome != nullptr ? savedHome : "";
    const char* savedData = std::getenv("XDG_DATA_HOME");
    const std::string data = savedData != nullptr ? savedData : "";
    ::unsetenv("HOME");
    ::unsetenv("XDG_DATA_HOME");
    const HistoryFolderPlaces places = PlacesOfThisProgram();
    if (savedHome != nullptr) ::setenv("HOME", home.c_str(), 1);
    if (savedData != nullptr) ::setenv("XDG_DATA_HOME", data.c_str(), 1);
    EXPECT_EQ(places.xdgDataHome, "");
    EXPECT_TRUE(fs::path(places.home).is_absolute()) << places.home;
    EXPECT_EQ(places.programFolder, base::ProgramFolder());
}

}  // namespace
}  // namespace pelorane::app
