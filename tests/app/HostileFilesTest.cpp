// Every file the program reads besides its history files, against files that are not what
// they should be: each is refused or ignored with one line naming it, in a child process
// whose peak memory is measured, so an abort or a huge allocation shows.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <functional>

#include "TempFolder.h"
#include "base/DataFiles.h"
#include "controller/PortMemory.h"
#include "publish/MqttSettingsFile.h"
#include "publish/PublisherSettings.h"
#include "service/ServiceJournal.h"
#include "service/SettingsSnapshot.h"
#include "support/ForkedRun.h"
#include "workbook/ReadError.h"
#include "workbook/XlsFile.h"

namespace pelorane::app {
namespace {

namespace fs = std::filesystem;
using recording::testing::TempFolder;

// What reading one hostile file may add to the program's memory.
constexpr long kGrowthLimitKib = 100 * 1024;

using Messages = std::vector<std::string>;

// What a file of a reader may hold: a JSON document, the bytes of a workbook, or any line
// (a password), which no truncation or foreign content can spoil.
enum class Content { Json, Binary, AnyText };

// One reader of one kind of file: what a good file holds, one of the right syntax with
// members of the wrong types, and the lines the program would show for a file.
struct Reader {
    const char* name;
    Content content;
    std::string good;
    std::string wrongTypes;
    std::function<Messages(const fs::path&)> read;

    bool Takes(const std::string& kind) const {
        if (content == Content::Json) return true;
        if (content == Content::Binary) return kind != "wrong types";
        return kind == "huge" || kind == "/dev/zero" || kind == "fifo" || kind == "folder";
    }
};

Messages Nonempty(Messages lines) {
    std::erase(lines, std::string());
    return lines;
}

std::string FileText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

std::vector<Reader> Readers() {
    const std::string snapshot =
        R"({"format": "pelorane-settings", "version": 2, "program": "1", "localTime": "t",
            "inverter": {"serialNumber": "1", "model": "", "firmware": [], "protocolType": 2,
            "family": "single-phase"}, "standard": {"name": "", "code": 0},
            "fields": [{"field": "f", "label": "F Hz", "value": "50.00", "unit": "Hz"}], "checks": [],
            "registers": {"40201": 2640}})";
    const std::string record =
        R"({"time": "2026-01-02 10:00:00", "inverter": {"serialNumber": "1", "model": "3K", "firmware": [],
            "protocolType": 2, "family": "single-phase"}, "page": "grid", "changes": [], "requestsSent": [],
            "requestsNotSent": [], "outcome": "verified", "mismatches": [], "note": ""})";
    std::string line = record;
    std::replace(line.begin(), line.end(), '\n', ' ');
    return {
        {"settings snapshot", Content::Json, snapshot,
         R"({"format": "pelorane-settings", "version": "2"})",
         [](const fs::path& path) {
             return Nonempty({service::CSettingsSnapshot::Load(path).error});
         }},
        {"service journal", Content::Json, line + "\n" + line + "\n" + line + "\n",
         R"({"time": 5, "inverter": [], "page": null})"
         "\n",
         [](const fs::path& path) {
             service::JournalReading reading = service::CServiceJournal(path).Read();
             reading.warnings.push_back(reading.error);
             return Nonempty(reading.warnings);
         }},
        {"remembered port", Content::Json,
         R"({"version": 1, "device": "/dev/ttyUSB0", "protocolType": 2})",
         R"({"version": "1", "device": "/dev/ttyUSB0", "protocolType": 2})",
         [](const fs::path& path) {
             return Nonempty({controller::CPortMemory(path.string()).Load().problem});
         }},
        {"MQTT settings", Content::Json,
         R"({"version": 1, "enabled": true, "url": "mqtt://h", "topicPrefix": "pv/"})",
         R"({"version": 1, "enabled": "yes", "url": 1883})",
         [](const fs::path& path) {
             return Nonempty({publish::CMqttSettingsFile(path.string()).Load().error});
         }},
        {"MQTT password", Content::AnyText, "secret\n", "",
         [](const fs::path& path) {
             return Nonempty(
                 {publish::ChoosePublisher({"mqtt://user@h", "", path.string(), "", 64}, nullptr)
                      .error});
         }},
        {"MQTT CA file", Content::AnyText, "certificate\n", "",
         [](const fs::path& path) {
             return Nonempty(
                 {publish::ChoosePublisher({"mqtts://h", path.string(), "", "", 64}, nullptr)
                      .error});
         }},
        {"model workbook", Content::Binary, FileText(base::FindDataFile("datacfg-sp.xls")), "",
         [](const fs::path& path) {
             workbook::ReadError error;
             const bool read = workbook::XlsFile().Open(path.string(), {"tester-parset"}, error);
             return read ? Messages{} : Messages{workbook::ErrorDescription(error)};
         }},
    };
}

// The files that are hostile to any reader, made once: a 40 MB nest of arrays that a
// whole-file JSON parse turns into more than a gigabyte, a nest that fits every cap, a
// fifo nobody writes, a folder and a program's bytes.
class HostileFiles : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        folder_ = new TempFolder;
        std::ofstream huge(*folder_ / "huge.json", std::ios::binary);
        const std::string chunk(1 << 20, '[');
        for (int i = 0; i < 40; ++i) huge << chunk;
        std::ofstream(*folder_ / "nested.json")
            << std::string(30000, '[') + std::string(30000, ']');
        ::mkfifo((*folder_ / "fifo").c_str(), 0600);
        fs::create_directory(*folder_ / "folder");
        std::ofstream(*folder_ / "program", std::ios::binary)
            << FileText("/proc/self/exe").substr(0, 4096);
    }
    static void TearDownTestSuite() { delete folder_; }

    static fs::path Kind(const std::string& kind, const Reader& reader) {
        if (kind == "/dev/zero") return "/dev/zero";
        if (kind == "truncated") return Written(reader.good.substr(0, reader.good.size() / 2));
        if (kind == "wrong types") return Written(reader.wrongTypes);
        if (kind == "deep nesting") return *folder_ / "nested.json";
        if (kind == "huge") return *folder_ / "huge.json";
        if (kind == "foreign") return *folder_ / "program";
        return *folder_ / kind;
    }
    static fs::path Written(const std::string& text) {
        const fs::path path = *folder_ / "written";
        std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
        return path;
    }

    static TempFolder* folder_;
};

TempFolder* HostileFiles::folder_ = nullptr;

TEST_F(HostileFiles, EachIsOneLineNamingTheFileWithoutAbortOrGrowth) {
    const std::vector<std::string> kinds = {"wrong types", "deep nesting", "huge",      "/dev/zero",
                                            "fifo",        "folder",       "truncated", "foreign"};
    long peak = 0;
    long growth = 0;
    for (const Reader& reader : Readers()) {
        ASSERT_EQ(reader.read(Written(reader.good)), Messages{})
            << reader.name << " refuses a good file";
        for (const std::string& kind : kinds) {
            if (!reader.Takes(kind)) continue;
            const fs::path path = Kind(kind, reader);
            const testing::ForkedRun run = testing::RunForked([&] {
                std::string joined;
                for (const std::string& message : reader.read(path)) joined += message + "\x1e";
                return joined;
            });
            SCOPED_TRACE(std::string(reader.name) + ", " + kind + ": " + run.output);
            ASSERT_TRUE(run.returned) << "ended by signal " << run.signal;
            EXPECT_LT(run.GrowthKib(), kGrowthLimitKib);
            peak = std::max(peak, run.peakKib);
            growth = std::max(growth, run.GrowthKib());
            EXPECT_EQ(std::count(run.output.begin(), run.output.end(), '\x1e'), 1);
            EXPECT_NE(run.output.find(path.string()), std::string::npos);
        }
    }
    std::printf("Reading a hostile file: peak resident memory %ld KiB, growth at most %ld KiB\n",
                peak, growth);
}

}  // namespace
}  // namespace pelorane::app
