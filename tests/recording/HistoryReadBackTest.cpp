/*
 * Checks that history workbooks written by CDataWorkbook come back through CHistoryFileReader and
 * CTodaysHistory. A parameterized round trip writes a store for each column layout, reads the file
 * back, refills a fresh store with CTodaysHistory::Fill and compares every series sample by
 * sample. A second parameterized suite builds broken, foreign or oversized files and expects the
 * reader to refuse each one with a message naming the path. The HistoryFolder fixture writes
 * several files of one day into a temporary folder. It checks which files are chosen, how
 * overlapping and out-of-day rows are merged or dropped, what is reported as skipped, and where
 * Restore places the samples relative to the present tick.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <variant>
#include <vector>

#include "MissingHourDay.h"
#include "TempFolder.h"
#include "base/VirtualClock.h"
#include "recording/DataWorkbook.h"
#include "recording/HistoryFileReader.h"
#include "recording/Sheet.h"
#include "recording/TodaysHistory.h"
#include "recording/XlsWriter.h"
#include "store/SampleValues.h"
#include "store/TestResult.h"

namespace pelorane::recording {
namespace {

using base::ModelFamily;
using store::CTestResult;
using store::FloatSeries;
using store::IntegerSeries;
using store::SampleValues;
using testing::TempFolder;
using F = FloatSeries;
using U = IntegerSeries;

// Written ticks start here, not at zero, so the round trip must reproduce the offset as well as
// the one-minute spacing: 5,000, 65,000, …, 245,000 for five samples.
constexpr uint32_t kFirstTick = 5'000;
constexpr base::SerialBytes kSerial{0x12, 0x34, 0x56, 0x78, 0x90, 0x12};  // BCD
// The serial text the reader is expected to report for kSerial, and the serial part of every file
// name the folder tests use.
const std::string kSerialText = "123456789012";

// 06:12 local time on a fixed day: history files name and print local time.
std::time_t MorningStart() {
    // Zero-initialised so that fields mktime reads but the code does not set start at zero.
    std::tm local{};
    local.tm_year = 2024 - 1900;
    // tm_mon counts from zero and tm_year counts from 1900.
    local.tm_mon = 4;
    local.tm_mday = 1;
    local.tm_hour = 6;
    local.tm_min = 12;
    // A negative tm_isdst lets mktime work out daylight saving itself, so the result is this
    // wall-clock time whatever the season.
    local.tm_isdst = -1;
    return std::mktime(&local);
}

// The values of a series, at the precision its column prints: from `first` by `step`.
struct SeriesValue {
    std::variant<FloatSeries, IntegerSeries> series;
    double first;
    // Only float series use the step; integer series always go up by one per sample.
    double step = 0.5;
};

// One column layout to round-trip: the model family the store is built for, the protocol type
// written into the request, and the series given values.
struct RoundTripCase {
    const char* name;
    ModelFamily family;
    int protocolType;
    std::vector<SeriesValue> values;
};

// The two single-phase cases differ only in protocol type, which picks the numbering the case
// names give; the register case leaves out IacShift.
const std::vector<RoundTripCase> kRoundTrips = {
    {"SinglePhaseIndexes",
     ModelFamily::SinglePhase,
     1,
     {{F::Vpv1, 360.5},
      {F::Vac1, 230.5},
      {F::Fr, 50.03},
      {F::Pac, 1500.5},
      {F::Etoday, 3.5},
      {F::Etotal, 1234.5},
      {U::TToday, 312},
      {U::TTotal, 4567},
      {F::Tambt, 35.5},
      {U::IacShift, 7},
      {F::DCIr, 12, 1},
      {U::FaultState1, 4294967294.0},
      {U::SystemState, 5}}},
    // Register numbering: the Iac-Shift column is a constant, no value of the store.
    {"SinglePhaseRegisters",
     ModelFamily::SinglePhase,
     2,
     {{F::Vpv1, 360.5},
      {F::Vac1, 230.5},
      {F::Fr, 49.97},
      {F::Pac, 800},
      {F::Etoday, 1.5},
      {F::Etotal, 99.5},
      {U::TToday, 1},
      {U::TTotal, 2},
      {F::Tambt, -5.5},
      {F::DCIr, 3, 1},
      {U::FaultState1, 0},
      {U::SystemState, 2}}},
    {"ThreePhase", ModelFamily::ThreePhase, 2, {{F::Vpv1, 600.25},    {F::Ipv1, 8.75},
                                                {F::Vpv2, 590.5},     {F::Ipv2, 7.25},
                                                {U::Pdc, 9800},       {F::Vac1, 230.5},
                                                {F::Vac2, 231.5},     {F::Vac3, 229.5},
                                                {F::Iac1, 14.25},     {F::Iac2, 14.5},
                                                {F::Iac3, 14.75},     {F::Fr, 50.01},
                                                {F::Fs, 50.02},       {F::Ft, 49.99},
                                                {F::Pfactor, -0.98},  {F::Pac, 9650.5},
                                                {F::Etoday, 21.5},    {F::Etotal, 12345.5},
                                                {U::TToday, 400},     {U::TTotal, 7000},
                                                {U::SystemState, 3},  {U::FaultState1, 0xFFFF'FFFE},
                                                {U::FaultState2, 16}, {F::Tambt, 41.5},
                                                {F::Vbus, 700.5},     {F::DCIl, 1.5},
                                                {U::ACIl, 20},        {U::Riso1, 3000},
                                                {U::Riso2, 3100},     {F::Tboost, 50.5},
                                                {F::Tr, 51.5},        {F::Ts, 52.5},
                                                {F::Tt, 53.5},        {F::Vmid, 350.5},
                                                {F::VbusDiff, 0.5},   {F::Ur_i, 230.25},
                                                {F::Us_i, 230.75},    {F::Ut_i, 229.25},
                                                {F::Ir_i, 14.25},     {F::Is_i, 14.5},
                                                {F::It_i, 14.75},     {F::Vbus_i, 700.25},
                                                {F::Vmid_i, 350.25},  {U::Il_i, 9},
                                                {F::Fr_i, 50.01},     {F::Fs_i, 50.02},
                                                {F::Ft_i, 49.98},     {F::DCIr, 2.5},
                                                {U::DCIs, 4},         {U::DCIt, 6}}},
};

SampleValues SampleOf(const RoundTripCase& c, size_t i) {
    SampleValues sample;
    for (const SeriesValue& v : c.values) {
        if (const auto* f = std::get_if<FloatSeries>(&v.series)) {
            sample[*f] = static_cast<float>(v.first + v.step * static_cast<double>(i));
        } else {
            const auto start = static_cast<uint32_t>(v.first);
            sample[std::get<IntegerSeries>(v.series)] = start + static_cast<uint32_t>(i);
        }
    }
    return sample;
}

// Every history request in these tests uses kSerial and a rated power of 10000; the round trip
// checks that the reader returns both.
base::WorkbookRequest HistoryRequest(const std::string& path, std::time_t start, int type) {
    base::WorkbookRequest request;
    request.outputPath = path;
    request.startTime = start;
    request.serialNumber = kSerial;
    request.protocolType = type;
    request.ratedPower = 10000;
    return request;
}

// Every series of both stores, value by value; not available equals not available.
void ExpectEqualStores(const CTestResult& expected, const CTestResult& actual) {
    // The ticks are compared first; a mismatch stops the comparison before the per-series loops
    // index samples that may not exist.
    ASSERT_EQ(std::vector<uint32_t>(expected.sampleTicks().begin(), expected.sampleTicks().end()),
              std::vector<uint32_t>(actual.sampleTicks().begin(), actual.sampleTicks().end()));
    for (int s = 0; s < static_cast<int>(F::Count); ++s) {
        const auto series = static_cast<FloatSeries>(s);
        ASSERT_EQ(expected.SeriesLength(series), actual.SeriesLength(series));
        for (size_t i = 0; i < expected.SeriesLength(series); ++i) {
            const float a = expected.At(series, i);
            const float b = actual.At(series, i);
            // NaN never compares equal to itself, so two not-available values are skipped here
            // instead of failing EXPECT_EQ.
            if (std::isnan(a) && std::isnan(b)) continue;
            EXPECT_EQ(a, b) << "float series " << s << ", sample " << i;
        }
    }
    for (int s = 0; s < static_cast<int>(U::Count); ++s) {
        const auto series = static_cast<IntegerSeries>(s);
        ASSERT_EQ(expected.SeriesLength(series), actual.SeriesLength(series));
        for (size_t i = 0; i < expected.SeriesLength(series); ++i) {
            EXPECT_EQ(expected.At(series, i), actual.At(series, i))
                << "integer series " << s << ", sample " << i;
        }
    }
}

// One instance for each entry of kRoundTrips.
class HistoryReadBack : public ::testing::TestWithParam<RoundTripCase> {};

// A morning written by the history writer, one sample a minute, comes back as the same
// store; the third sample has a power the inverter did not report.
TEST_P(HistoryReadBack, AFileOfTheWriterReadsBackIntoAnEqualStore) {
    const RoundTripCase& c = GetParam();
    base::CVirtualClock clock(MorningStart());
    CTestResult written(c.family, clock);
    constexpr size_t kSamples = 5;
    for (size_t i = 0; i < kSamples; ++i) {
        SampleValues sample = SampleOf(c, i);
        // Putting the gap in the middle checks that a not-available value survives write and read
        // without shifting the samples around it.
        if (i == 2) sample[F::Pac] = store::kNotAvailableFloat;
        written.AppendSample(kFirstTick + static_cast<uint32_t>(i) * 60'000, sample);
    }
    TempFolder folder;
    const std::time_t start = MorningStart();
    const std::string path = (folder / "day.xls").string();
    // The file is written at the same start time the clock was built with, so the first row's time
    // must equal start.
    ASSERT_TRUE(CDataWorkbook::Write(written, HistoryRequest(path, start, c.protocolType)).ok());

    HistoryFileContents contents;
    const base::Status status = CHistoryFileReader::Read(path, c.family, contents);
    ASSERT_TRUE(status.ok()) << status.message();
    EXPECT_EQ(contents.serialText, kSerialText);
    EXPECT_EQ(contents.ratedPower, 10000);
    ASSERT_EQ(contents.times.size(), kSamples);
    EXPECT_EQ(contents.times[0], start);

    // The restored day is built straight from what the reader returned, leaving its other members
    // empty.
    RestoredDay day{contents.times, contents.samples, {}, {}, 0};
    CTestResult restored(c.family, clock);
    // Minute 4 after the start (start + 240 s) and tick 5,000 + 240,000 = 245,000 describe the
    // last written sample as the present. Fill counts back from them, a minute and 60,000 ticks
    // per row, so the restored ticks match the written ones.
    const std::time_t last = start + 60 * (kSamples - 1);
    CTodaysHistory::Fill(restored, day, last, kFirstTick + 60'000 * (kSamples - 1));
    ExpectEqualStores(written, restored);
}

// The parameter's name becomes the test name, so a failure names the layout.
INSTANTIATE_TEST_SUITE_P(Layouts, HistoryReadBack, ::testing::ValuesIn(kRoundTrips),
                         [](const auto& info) { return std::string(info.param.name); });

void WriteBytes(const std::string& path, const std::string& bytes) {
    // The temporary stream is closed at the end of this statement, so the bytes are on disk before
    // the function returns.
    std::ofstream(path, std::ios::binary) << bytes;
}

// A workbook of our own writer with the given cells in its first sheet.
void WriteCells(const std::string& path, const std::vector<std::vector<std::string>>& rows) {
    // Cells are written as text through CSheet, so the files carry only what the reader must
    // parse, with no store behind them.
    CSheet sheet;
    for (size_t r = 0; r < rows.size(); ++r) {
        for (size_t c = 0; c < rows[r].size(); ++c) {
            ASSERT_TRUE(sheet.SetCell(static_cast<int>(r), static_cast<int>(c), rows[r][c]).ok());
        }
    }
    ASSERT_TRUE(CXlsWriter().WriteFile(path, sheet).ok());
}

// The single-phase title row as the reader expects it: 14 titles, from Time to State 2.
std::vector<std::string> SinglePhaseTitles() {
    return {"Time",        "Udc(V)",      "Uac(V)",      "f(Hz)",     "Pac(W)",
            "Etoday(kWh)", "Etotal(kWh)", "Ttoday(min)", "Ttotal(h)", "T(°C)",
            "Iac-Shift",   "DCI(mA)",     "State 1",     "State 2"};
}

// Makes the worksheet of an .xls file claim rows x columns in its DIMENSIONS record.
void DeclareDimensions(const std::string& path, uint32_t rows, uint16_t columns) {
    // The file is opened for both reading and writing, so the patch below changes bytes in place
    // without truncating the file.
    std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(file)), {});
    // The search finds the first occurrence of this four-byte pattern; the twelve bytes after it
    // are overwritten.
    const size_t at = bytes.find(std::string("\x00\x02\x0e\x00", 4));
    ASSERT_NE(at, std::string::npos);
    // The claim is four zero bytes, rows as four little-endian bytes, two zero bytes, then columns
    // as two little-endian bytes.
    const char claim[] = {0,
                          0,
                          0,
                          0,
                          static_cast<char>(rows & 0xFF),
                          static_cast<char>((rows >> 8) & 0xFF),
                          static_cast<char>((rows >> 16) & 0xFF),
                          static_cast<char>(rows >> 24),
                          0,
                          0,
                          static_cast<char>(columns & 0xFF),
                          static_cast<char>(columns >> 8)};
    // Reading to the end set eofbit, and seekp does nothing while a stream is in a failed state,
    // so the flags are cleared first.
    file.clear();
    file.seekp(static_cast<std::streamoff>(at + 4));
    file.write(claim, sizeof claim);
}

// make builds the file at the given path; message need only appear somewhere in the status
// message.
struct RefusedCase {
    const char* name;
    std::function<void(const std::string& path)> make;
    const char* message;  // a part of the message
};

const std::vector<RefusedCase> kRefused = {
    {"NotAWorkbook", [](const std::string& p) { WriteBytes(p, "SN: 1,Model: 2\nnot a workbook"); },
     "Cannot read the history file"},
    {"EmptyFile", [](const std::string& p) { WriteBytes(p, ""); }, "Cannot read the history file"},
    {"CutShort",
     [](const std::string& p) {
         // Halving the size of a valid file leaves a workbook that ends partway through its
         // records.
         WriteCells(p, {{"SN: 123456789012,Model: 2000"}, SinglePhaseTitles()});
         const auto size = std::filesystem::file_size(p);
         std::filesystem::resize_file(p, size / 2);
     },
     "Cannot read the history file"},
    {"ThreePhaseFile",
     [](const std::string& p) {
         // A header of the three-phase layout, read as single-phase: the test always asks for
         // ModelFamily::SinglePhase.
         WriteCells(p, {{"SN: 123456789012,Model: 10000"}, {"Time", "Vpv1(V)", "Ipv1(A)"}});
     },
     "is not a history file of a single-phase inverter"},
    {"NoHeader",
     [](const std::string& p) {
         // The title row is right, but the first row lacks the serial and model header.
         WriteCells(p, {{"Name", "Value"}, SinglePhaseTitles()});
     },
     "is not a history file of a single-phase inverter"},
    {"TimeNotATime",
     [](const std::string& p) {
         // The first data row's time is well formed, so the refusal must come from the second one,
         // which is row 4 counting the header and titles.
         WriteCells(p, {{"SN: 123456789012,Model: 2000"},
                        SinglePhaseTitles(),
                        {"2024-05-01 06-12-00", "360.5"},
                        {"noon", "360.5"}});
     },
     "row 4: the time is not a sample time"},
    {"ValueNotANumber",
     [](const std::string& p) {
         // The third cell of row 3 is text where the reader expects a number.
         WriteCells(p, {{"SN: 123456789012,Model: 2000"},
                        SinglePhaseTitles(),
                        {"2024-05-01 06-12-00", "360.5", "high"}});
     },
     "row 3, column 3: the value is not a number"},
    // The reader would take 16 bytes for each cell declared, over a gigabyte, before reading any.
    {"DeclaresSixteenMillionCells",
     [](const std::string& p) {
         WriteCells(p, {{"SN: 123456789012,Model: 2000"}, SinglePhaseTitles()});
         // 65,536 rows by 256 columns is 16,777,216 cells claimed by a file that holds only two
         // rows.
         DeclareDimensions(p, 65536, 256);
     },
     "Cannot read the history file"},
    {"AFolder", [](const std::string& p) { std::filesystem::create_directory(p); }, "directory"},
    {"Huge",
     [](const std::string& p) {
         WriteCells(p, {{"SN: 123456789012,Model: 2000"}, SinglePhaseTitles()});
         // 65 << 20 bytes is 65 MiB, one MiB over the limit the message names; resize_file pads
         // the file with zero bytes.
         std::filesystem::resize_file(p, 65u << 20);
     },
     "larger than 64 MiB"},
};

class RefusedHistoryFile : public ::testing::TestWithParam<RefusedCase> {};

TEST_P(RefusedHistoryFile, IsRefusedWithAMessageNamingIt) {
    TempFolder folder;
    const std::string path = (folder / "file.xls").string();
    // Every case starts from the same path name, so a refusal cannot depend on the name alone.
    GetParam().make(path);
    HistoryFileContents contents;
    const base::Status status = CHistoryFileReader::Read(path, ModelFamily::SinglePhase, contents);
    ASSERT_FALSE(status.ok());
    // The message must name the file as well as the reason.
    EXPECT_NE(status.message().find(path), std::string::npos) << status.message();
    EXPECT_NE(status.message().find(GetParam().message), std::string::npos) << status.message();
    // A refused file leaves the output without any sample times.
    EXPECT_TRUE(contents.times.empty());
}

INSTANTIATE_TEST_SUITE_P(Files, RefusedHistoryFile, ::testing::ValuesIn(kRefused),
                         [](const auto& info) { return std::string(info.param.name); });

// A three-phase day, a row a minute of 52 columns: more cells than a model workbook may hold,
// still a day's history that comes back after an evening restart.
TEST(HistoryReadBack, AWholeThreePhaseDayReadsBack) {
    // 24 * 60 = 1,440 rows of one sample a minute are expected back.
    const testing::MissingHourDay day;
    TempFolder folder;
    const std::string path = (folder / "day").string();
    // The request gets the path without an extension, while the reader opens path + ".xls", so the
    // written file is expected under that name.
    ASSERT_TRUE(CDataWorkbook::Write(day.store(), day.HistoryRequest(path)).ok());
    HistoryFileContents contents;
    const base::Status status =
        CHistoryFileReader::Read(path + ".xls", ModelFamily::ThreePhase, contents);
    ASSERT_TRUE(status.ok()) << status.message();
    EXPECT_EQ(contents.times.size(), 24u * 60u);
}

// A history folder after a few restarts: files of the day with their start minutes.
class HistoryFolder : public ::testing::Test {
protected:
    // Writes a single-phase history file whose samples are a minute apart from `first`,
    // each sample's Pac its minute after the morning start.
    void WriteDay(const std::string& name, int firstMinute, int samples) {
        // Each file gets its own store, with ticks that start from zero; only the start time in
        // the request places the file in the day.
        base::CVirtualClock clock(MorningStart());
        CTestResult store(ModelFamily::SinglePhase, clock);
        for (int i = 0; i < samples; ++i) {
            SampleValues sample;
            // Pac records the minute after MorningStart. With firstMinute 108 and two samples, Pac
            // is 108 and 109, at 08:00 and 08:01 because 06:12 + 108 min = 08:00.
            sample[F::Pac] = static_cast<float>(firstMinute + i);
            sample[U::SystemState] = 2;
            store.AppendSample(static_cast<uint32_t>(i) * 60'000, sample);
        }
        // A negative firstMinute starts the file before the morning, even on the day before.
        const std::time_t start = MorningStart() + 60 * firstMinute;
        ASSERT_TRUE(
            CDataWorkbook::Write(store, HistoryRequest((folder / name).string(), start, 1)).ok());
    }

    // File names only, so expected lists do not depend on where the temporary folder is.
    std::vector<std::string> Names(const std::vector<std::string>& paths) const {
        std::vector<std::string> names;
        for (const auto& p : paths) names.push_back(std::filesystem::path(p).filename().string());
        return names;
    }

    static std::vector<float> Powers(const RestoredDay& day) {
        std::vector<float> powers;
        for (auto sample : day.samples) powers.push_back(sample[F::Pac]);
        return powers;
    }

    TempFolder folder;
    // 06:12 + 6 h − 12 min = 12:00, the present time for most folder tests.
    const std::time_t noon = MorningStart() + 6 * 3600 - 12 * 60;
};

TEST_F(HistoryFolder, TakesTheFilesOfThisInverterAndDayInTheOrderTheyStarted) {
    // All the files are empty, so the choice can rest only on the names. Three are kept: this
    // serial and this day, with a plain name or a numeric counter suffix. The rest differ in
    // serial, date, extension, suffix form or model.
    for (const char* name :
         {"123456789012,2000,2024-05-01 09-30.xls", "123456789012,2000,2024-05-01 06-12 (2).xls",
          "123456789012,2000,2024-05-01 06-12.xls", "123456789012,2000,2024-04-30 06-05.xls",
          "123456789013,2000,2024-05-01 06-00.xls", "1234567890123,2000,2024-05-01 06-00.xls",
          "123456789012,2000,2024-05-01 06-00.xls.tmp", "123456789012,2000,2024-05-01 06-00.txt",
          "123456789012,2000,2024-05-01 07-00 (x).xls", "notes.xls",
          "123456789012,3000,2024-05-01 00-01 (99999999999999999999).xls",
          "123456789012,3000,2024-05-01 00-01 (-3).xls"}) {
        WriteBytes((folder / name).string(), "");
    }
    // Files come back in start order, and the "(2)" file comes after its plain twin of the same
    // minute.
    EXPECT_EQ(Names(CTodaysHistory::FilesOf(folder.path().string(), kSerialText, noon)),
              (std::vector<std::string>{"123456789012,2000,2024-05-01 06-12.xls",
                                        "123456789012,2000,2024-05-01 06-12 (2).xls",
                                        "123456789012,2000,2024-05-01 09-30.xls"}));
    // A folder that does not exist gives an empty list, not an error.
    EXPECT_TRUE(CTodaysHistory::FilesOf((folder / "missing").string(), kSerialText, noon).empty());
}

// The file of a restored series holds the earlier one again: every sample comes back once.
TEST_F(HistoryFolder, SamplesOfSeveralFilesComeBackOnceInTimeOrder) {
    // The first two files overlap: minutes 0–2 are in both and minutes 3–5 only in the second, so
    // the six distinct minutes must each appear once.
    WriteDay("123456789012,2000,2024-05-01 06-12.xls", 0, 3);
    WriteDay("123456789012,2000,2024-05-01 06-12 (2).xls", 0, 6);
    WriteDay("123456789012,2000,2024-05-01 08-00.xls", 108, 2);
    const RestoredDay day =
        CTodaysHistory::Read(folder.path().string(), kSerialText, ModelFamily::SinglePhase, noon);
    EXPECT_TRUE(day.skipped.empty());
    // The third file's minutes 108 and 109 follow the merged morning.
    EXPECT_EQ(Powers(day), (std::vector<float>{0, 1, 2, 3, 4, 5, 108, 109}));
    ASSERT_EQ(day.times.size(), 8u);
    EXPECT_EQ(day.times[6], MorningStart() + 108 * 60);
    // The last file is the one to continue, named without its extension, and its two rows are
    // counted so that the next write keeps them.
    EXPECT_EQ(day.continuedFile, "123456789012,2000,2024-05-01 08-00");
    EXPECT_EQ(day.continuedRows, 2u);
}

// Rows that do not lie in today's past are not restored, so the file they are in cannot be
// written again in place: that would drop them.
TEST_F(HistoryFolder, RowsOfAnotherDayAreLeftOutAndTheirFileIsNotContinued) {
    WriteDay("123456789012,2000,2024-05-01 06-12.xls", 0, 2);
    // 06:12 − 374 min = 23:58 the day before, so Pac −374 and −373 fall on the previous day while
    // −372 falls at 00:00 today.
    WriteDay("123456789012,2000,2024-05-01 07-00.xls", -374, 3);  // 23:58 the day before
    const RestoredDay day =
        CTodaysHistory::Read(folder.path().string(), kSerialText, ModelFamily::SinglePhase, noon);
    // The kept row −372 sorts before minute 0 by time, although its file name says 07-00.
    EXPECT_EQ(Powers(day), (std::vector<float>{-372, 0, 1}));
    ASSERT_EQ(day.skipped.size(), 1u);
    EXPECT_NE(day.skipped[0].find("07-00.xls: 2 rows are dated on another day."), std::string::npos)
        << day.skipped[0];
    // The last file lost rows, so it is not continued.
    EXPECT_EQ(day.continuedFile, "");
}

// A clock set back after the files were written: what lies ahead of it is not today's past.
TEST_F(HistoryFolder, SamplesAfterTheClockAreLeftOut) {
    WriteDay("123456789012,2000,2024-05-01 06-12.xls", 0, 5);
    // The clock reads two minutes past the start, so minutes 0, 1 and 2 are at or before it and
    // minutes 3 and 4 are after it.
    const RestoredDay day = CTodaysHistory::Read(folder.path().string(), kSerialText,
                                                 ModelFamily::SinglePhase, MorningStart() + 120);
    EXPECT_EQ(Powers(day), (std::vector<float>{0, 1, 2}));
    // The only file has rows after the clock, so it is not continued.
    EXPECT_EQ(day.continuedFile, "");
}

TEST_F(HistoryFolder, AFileThatCannotBeUsedIsSkippedWithOneMessage) {
    WriteDay("123456789012,2000,2024-05-01 06-12.xls", 0, 2);
    // A file named for this inverter whose content is not a workbook.
    WriteBytes((folder / "123456789012,2000,2024-05-01 07-00.xls").string(), "garbage");
    WriteDay("123456789012,2000,2024-05-01 08-00.xls", 108, 1);
    // Named for this inverter, written for another one.
    base::CVirtualClock clock(MorningStart());
    CTestResult empty(ModelFamily::SinglePhase, clock);
    auto foreign =
        HistoryRequest((folder / "123456789012,2000,2024-05-01 10-00.xls").string(), noon, 1);
    // Written with another serial, and with no samples, under a name of this inverter.
    foreign.serialNumber = {0x99, 0x99, 0x99, 0x99, 0x99, 0x99};
    ASSERT_TRUE(CDataWorkbook::Write(empty, foreign).ok());

    const RestoredDay day =
        CTodaysHistory::Read(folder.path().string(), kSerialText, ModelFamily::SinglePhase, noon);
    // Neither bad file stops the good ones: the samples of 06-12 and 08-00 are still merged.
    EXPECT_EQ(Powers(day), (std::vector<float>{0, 1, 108}));
    // One message for each unusable file, in file-name order: the garbage at 07-00, then the
    // foreign file at 10-00.
    ASSERT_EQ(day.skipped.size(), 2u);
    EXPECT_NE(day.skipped[0].find("07-00.xls"), std::string::npos) << day.skipped[0];
    EXPECT_NE(day.skipped[1].find("of inverter 999999999999, not of 123456789012"),
              std::string::npos)
        << day.skipped[1];
}

// The three-phase build was started first on this inverter: its files are counted in one
// line, not listed.
TEST_F(HistoryFolder, FilesOfTheOtherBuildAreCountedInOneLine) {
    WriteDay("123456789012,2000,2024-05-01 06-12.xls", 0, 2);
    base::CVirtualClock clock(MorningStart());
    // Files of the three-phase model family under the same serial, written with protocol type 2
    // and the model 10000 in their names.
    CTestResult threePhase(ModelFamily::ThreePhase, clock);
    SampleValues sample;
    sample[F::Pac] = 9000;
    threePhase.AppendSample(0, sample);
    for (const char* name :
         {"123456789012,10000,2024-05-01 05-00.xls", "123456789012,10000,2024-05-01 05-30.xls"}) {
        ASSERT_TRUE(CDataWorkbook::Write(threePhase,
                                         HistoryRequest((folder / name).string(), noon - 3600, 2))
                        .ok());
    }
    const RestoredDay day =
        CTodaysHistory::Read(folder.path().string(), kSerialText, ModelFamily::SinglePhase, noon);
    EXPECT_EQ(Powers(day), (std::vector<float>{0, 1}));
    // The two files become one counted line, and that line is the only skipped entry.
    EXPECT_EQ(day.skipped,
              std::vector<std::string>{
                  "2 history files of this inverter from the three-phase build are left out."});
}

// After a restart at noon the morning's samples lie behind the present tick, a minute
// apart as they were taken; a store that holds samples already is not touched.
TEST_F(HistoryFolder, RestoreFillsAnEmptyStoreBehindThePresentTick) {
    WriteDay("123456789012,2000,2024-05-01 06-12.xls", 0, 3);
    WriteBytes((folder / "123456789012,2000,2024-05-01 07-00.xls").string(), "garbage");
    // The present is minute 3 after the start, with the clock's tick at 100,000. Counting back
    // 60,000 a minute, minute 2 is at 40,000, minute 1 at −20,000 and minute 0 at −80,000, which
    // wrap to 0xFFFFFFFF − 19,999 and 0xFFFFFFFF − 79,999.
    base::CVirtualClock clock(MorningStart() + 3 * 60, 100'000);  // the tick wrapped since
    CTestResult store(ModelFamily::SinglePhase, clock);

    const RestoreOutcome outcome =
        CTodaysHistory::Restore(store, folder.path().string(), kSerialText, clock);
    // The first restored sample is the morning start, minute 0 of the good file.
    ASSERT_EQ(outcome.firstSample, MorningStart());
    // Here the skipped messages come back as one string, which must still name the garbage file.
    EXPECT_NE(outcome.skipped.find("07-00.xls"), std::string::npos) << outcome.skipped;
    EXPECT_EQ(std::vector<uint32_t>(store.sampleTicks().begin(), store.sampleTicks().end()),
              (std::vector<uint32_t>{0xFFFF'FFFFu - 79'999, 0xFFFF'FFFFu - 19'999, 40'000}));
    EXPECT_EQ(store.At(F::Pac, 2), 2.0f);

    // Restoring into the same store again must not add samples to a store that already holds some.
    const RestoreOutcome again =
        CTodaysHistory::Restore(store, folder.path().string(), kSerialText, clock);
    // No first sample is reported when nothing was restored.
    EXPECT_FALSE(again.firstSample);
    EXPECT_EQ(store.sampleTicks().size(), 3u);
}

}  // namespace
}  // namespace pelorane::recording
