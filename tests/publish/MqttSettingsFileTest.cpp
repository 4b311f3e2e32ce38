#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "publish/MqttSettingsFile.h"

namespace pelorane::publish {
namespace {

namespace fs = std::filesystem;

class MqttSettingsFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder_ =
            fs::temp_directory_path() /
            ("pelorane-mqtt-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
             "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder_);
    }
    void TearDown() override { fs::remove_all(folder_); }

    // In a folder that does not exist yet: saving makes it.
    std::string path() const { return (folder_ / "pelorane" / "mqtt.json").string(); }
    void Write(const std::string& text) const {
        fs::create_directories(fs::path(path()).parent_path());
        std::ofstream(path()) << text;
    }
    std::string Read() const {
        std::ifstream in(path());
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    fs::path folder_;
};

SavedMqttSettings Sample() {
    SavedMqttSettings settings;
    settings.enabled = true;
    settings.options = {"mqtts://logger@broker.lan:8883", "/etc/ssl/lan-ca.pem",
                        "/home/pv/.mqtt-pw", "roof/east/", 16};
    return settings;
}

TEST(MqttSettingsPath, FollowsTheConfigFolderRules) {
    EXPECT_EQ(CMqttSettingsFile::DefaultPath("/cfg", "/home/pv"), "/cfg/pelorane/mqtt.json");
    EXPECT_EQ(CMqttSettingsFile::DefaultPath("", "/home/pv"),
              "/home/pv/.config/pelorane/mqtt.json");
    EXPECT_EQ(CMqttSettingsFile::DefaultPath(nullptr, "/home/pv"),
              "/home/pv/.config/pelorane/mqtt.json");
    EXPECT_EQ(CMqttSettingsFile::DefaultPath(nullptr, nullptr), "");
}

TEST_F(MqttSettingsFileTest, SavedSettingsReadBackWithoutAnyPassword) {
    const CMqttSettingsFile file(path());
    ASSERT_EQ(file.Save(Sample()), "");
    const CMqttSettingsFile::Loaded loaded = CMqttSettingsFile(path()).Load();
    EXPECT_EQ(loaded.error, "");
    ASSERT_TRUE(loaded.settings);
    EXPECT_EQ(*loaded.settings, Sample());

    SavedMqttSettings off = Sample();
    off.enabled = false;
    ASSERT_EQ(file.Save(off), "");
    EXPECT_EQ(file.Load().settings, off);
    // Only where the password comes from is kept; no temporary file is left beside it.
    EXPECT_EQ(Read().find("\"password\""), std::string::npos);
    EXPECT_EQ(std::distance(fs::directory_iterator(fs::path(path()).parent_path()),
                            fs::directory_iterator()),
              1);
}

TEST_F(MqttSettingsFileTest, NoFileIsNoSettingsAndNoComplaint) {
    const CMqttSettingsFile::Loaded loaded = CMqttSettingsFile(path()).Load();
    EXPECT_FALSE(loaded.settings);
    EXPECT_EQ(loaded.error, "");
}

TEST_F(MqttSettingsFileTest, UnusableFilesAreNamedAndPublishingStaysOff) {
    const char* const files[] = {
        "{ not json",
        "[]",
        R"({"version": 1, "url": "mqtt://h"})",
        R"({"version": 1, "enabled": "yes", "url": "mqtt://h"})",
        R"({"version": 1, "enabled": true, "url": 1883})",
        R"({"version": 1, "enabled": true, "url": "mqtt://h", "queueBound": 0})",
        R"({"enabled": true, "url": "mqtt://h"})",
        R"({"version": "1", "enabled": true, "url": "mqtt://h"})",
    };
    for (const char* text : files) {
        SCOPED_TRACE(text);
        Write(text);
        const CMqttSettingsFile::Loaded loaded = CMqttSettingsFile(path()).Load();
        EXPECT_FALSE(loaded.settings);
        EXPECT_NE(loaded.error.find(path()), std::string::npos);
    }
}

TEST_F(MqttSettingsFileTest, SaveThatCannotWriteSaysWhereAndKeepsNothingHalfWritten) {
    fs::create_directories(path());  // a folder where the file should go
    const std::string error = CMqttSettingsFile(path()).Save(Sample());
    EXPECT_NE(error.find(path()), std::string::npos) << error;
    EXPECT_TRUE(fs::is_directory(path()));
}

TEST(WindowPublisher, CommandLineWinsOverSavedSettings) {
    SavedMqttSettings saved = Sample();
    saved.options.url = "mqtt://saved:1883";
    saved.options.caFile.clear();
    saved.options.passwordFile.clear();
    SavedMqttSettings off = saved;
    off.enabled = false;
    const MqttOptions commandLine{"mqtt://cli:1884", "", "", "", 64};
    struct Case {
        const char* name;
        MqttOptions commandLine;
        std::optional<SavedMqttSettings> saved;
        std::string host;  // empty: no publisher
    };
    const Case cases[] = {
        {"nothing anywhere", {}, std::nullopt, ""},
        {"saved and on", {}, saved, "saved"},
        {"saved but off", {}, off, ""},
        {"command line alone", commandLine, std::nullopt, "cli"},
        {"command line over saved", commandLine, saved, "cli"},
        {"command line over saved off", commandLine, off, "cli"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const PublisherChoice choice = ChooseWindowPublisher(c.commandLine, c.saved, nullptr);
        EXPECT_EQ(choice.error, "");
        EXPECT_EQ(choice.settings ? choice.settings->url.host : "", c.host);
    }
    SavedMqttSettings bad = saved;
    bad.options.url = "http://saved";
    EXPECT_NE(ChooseWindowPublisher({}, bad, nullptr).error, "");
}

}  // namespace
}  // namespace pelorane::publish
