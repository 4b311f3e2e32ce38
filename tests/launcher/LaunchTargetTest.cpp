/*
 * Tests the launcher's path logic. LaunchTarget turns a folder and a family choice into the full
 * path of that family's build. BuildFolders lists the folders to search, starting from the
 * launcher's own folder and adding the build tree's builds folder when the launcher lies inside
 * the tree. FindBuild picks the first listed folder that holds the wanted build, which the last
 * test checks against real files in a temporary tree.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "launcher/LaunchTarget.h"

namespace pelorane::launcher {
namespace {

// Only indices 0 to 2 name a build; 3, 4 and -1 each give an empty string.
TEST(LaunchTargetTest, EachChoiceNamesItsBuildInTheLauncherFolder) {
    struct Case {
        int familyIndex;
        const char* target;  // empty: nothing is started
    };
    const Case cases[] = {
        {0, "/opt/pelorane/bin/Pelorane-sp1"},
        {1, "/opt/pelorane/bin/Pelorane-sp2"},
        {2, "/opt/pelorane/bin/Pelorane-mp1"},
        {3, ""},
        {-1, ""},  // no button checked
        {4, ""},
    };
    for (const Case& c : cases) {
        // Tags any failure with the index being checked, so a failing case in the loop can be told
        // apart.
        SCOPED_TRACE(c.familyIndex);
        EXPECT_EQ(LaunchTarget("/opt/pelorane/bin", c.familyIndex), c.target);
    }
}

TEST(LaunchTargetTest, AFolderWithATrailingSeparatorGivesTheSamePath) {
    // No separator is doubled: "/opt/pelorane/bin/" still gives a single slash before the program
    // name.
    EXPECT_EQ(LaunchTarget("/opt/pelorane/bin/", kThreePhase), "/opt/pelorane/bin/Pelorane-mp1");
}

// A launcher run from its build tree sits in another folder than the builds.
TEST(BuildFoldersTest, TheBuildTreesFolderOnlyForALauncherInsideIt) {
    // The launcher's folder always comes first, kept as given with any trailing slash; the second
    // path is added only for a launcher under the first.
    const BuildTree tree = {"/home/user/build", "/home/user/build/src/app"};
    struct Case {
        const char* launcher;
        BuildTree tree;
        std::vector<std::string> folders;
    };
    const Case cases[] = {
        {"/home/user/build/src/launcher",
         tree,
         {"/home/user/build/src/launcher", "/home/user/build/src/app"}},
        {"/home/user/build/src/launcher/",
         tree,
         {"/home/user/build/src/launcher/", "/home/user/build/src/app"}},
        {"/opt/pelorane/bin", tree, {"/opt/pelorane/bin"}},
        {"/home/user/build-old/src/launcher",
         tree,
         {"/home/user/build-old/src/launcher"}},  // a name prefix only
        {"/home/user/build/src/app",
         tree,
         {"/home/user/build/src/app"}},  // beside the builds already
        {"/home/user/build/src/launcher", {}, {"/home/user/build/src/launcher"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(BuildFolders(c.launcher, c.tree), c.folders) << c.launcher;
    }
}

// The launcher of this build tree, where it lies, looks where the tree puts the builds.
TEST(BuildFoldersTest, ThisTreesLauncherLooksWhereTheTreePutsTheBuilds) {
    EXPECT_EQ(BuildFolders(PELORANE_TEST_LAUNCHER_DIR, CompiledBuildTree()),
              (std::vector<std::string>{PELORANE_TEST_LAUNCHER_DIR, PELORANE_TEST_BUILDS_DIR}));
}

TEST(BuildFoldersTest, TheFirstFolderThatHoldsTheBuildWins) {
    // The process id keeps this folder apart from other test processes running at the same time.
    const std::filesystem::path root =
        std::filesystem::temp_directory_path() / ("tavrolin-find-" + std::to_string(::getpid()));
    for (const char* folder : {"a", "b", "c"}) std::filesystem::create_directories(root / folder);
    // Folder a stays empty while b and c both hold the single-phase build, so the result shows the
    // search keeps the list's order and stops at its first hit.
    std::ofstream(root / "b" / BuildProgramName(kSinglePhase)) << "b";
    std::ofstream(root / "c" / BuildProgramName(kSinglePhase)) << "c";
    const std::vector<std::string> folders = {(root / "a").string(), (root / "b").string(),
                                              (root / "c").string()};
    EXPECT_EQ(FindBuild(folders, kSinglePhase),
              (root / "b" / BuildProgramName(kSinglePhase)).string());
    // No folder holds these builds, so both searches give an empty string.
    EXPECT_EQ(FindBuild(folders, kThreePhase), "");
    EXPECT_EQ(FindBuild(folders, kDigitalSinglePhase), "");
    std::filesystem::remove_all(root);
}

}  // namespace
}  // namespace pelorane::launcher
