/*
 * Tests the workbook writers end to end against a store filled the way the monitoring cycle fills
 * it. The single-phase and three-phase layouts, the minute-window and interval selection, and text
 * versus number cells are checked through a CSheet or a file read back with FreeXL. HistoryFiles
 * creates folders and keeps the previous file whole if the writer dies. ExportJob writes on its
 * own thread and reports through a pumped queue that the test runs. File-name and window helpers
 * are checked last.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <system_error>
#include <thread>

#include "FreeXlReader.h"
#include "MissingHourDay.h"
#include "TempFolder.h"
#include "base/PumpedQueue.h"
#include "base/VirtualClock.h"
#include "link/RegisterMap.h"
#include "recording/DataWorkbook.h"
#include "recording/ExportFileName.h"
#include "recording/ExportJob.h"
#include "recording/HistoryFiles.h"

namespace pelorane::recording {
namespace {

using base::ModelFamily;
using testing::MissingHourDay;
using testing::ReadWithFreeXl;
using testing::TempFolder;

// Expected times are formatted with localtime_r from this same value, so the checks hold in any
// time zone.
constexpr std::time_t kSeriesStart = 1750000000;  // a fixed moment; tests print local time

// A store filled the way the monitoring cycle fills it, one sample per call.
class StoreBuilder {
public:
    // clock is declared before store, so it is constructed before the store that takes it.
    explicit StoreBuilder(ModelFamily family) : store(family, clock) {}

    // Single-phase, index numbering: indexes 11 to 41 with the given raw words.
    void SinglePhaseSample(uint32_t atMs, std::map<int, uint16_t> words = {}) {
        // The step is taken from the previous tick less 1000, so successive calls put samples atMs
        // apart. atMs must rise from call to call, or the unsigned difference wraps.
        clock.Advance(atMs - (clock.TickMs() - 1000));
        for (int index = 11; index <= 41; ++index) {
            const auto found = words.find(index);
            // Pac's high word 0 keeps the default power one an inverter can report.
            const uint16_t fallback = static_cast<uint16_t>(index == 22 ? 0 : index);
            const uint16_t word = found != words.end() ? found->second : fallback;
            // The scale comes from the register map, as in the monitoring cycle, so the stored
            // values scale the same way.
            store.StoreIndexedWord(index, word, link::ScaleOf(ModelFamily::SinglePhase, 1, index));
        }
    }
    // Three-phase, register numbering: the three measurement blocks of one cycle.
    void ThreePhaseSample(uint32_t atMs) {
        clock.Advance(atMs - (clock.TickMs() - 1000));
        for (int reg : {30001, 30021, 31001}) {
            // The three blocks cover registers 30001–30020, 30021–30037 and 31001–31021.
            const int count = reg == 30001 ? 20 : reg == 30021 ? 17 : 21;
            for (int r = reg; r < reg + count; ++r) {
                // Each word is its register modulo 1000, for example 31021 gives 21. 30032 gets
                // 0xFFF6, which is -10 as a signed word: the three-phase test expects -1.00 from
                // it at scale -10.
                store.StoreNumberedWord(r, static_cast<uint16_t>(r == 30032 ? 0xFFF6 : r % 1000),
                                        link::ScaleOf(ModelFamily::ThreePhase, 2, r));
            }
        }
    }
    // One sample every stepMs for the given minutes, starting at 0.
    void SinglePhaseEvery(uint32_t stepMs, uint32_t minutes) {
        // The end is inclusive: 5000 ms over 25 minutes gives 1500000/5000 + 1 = 301 samples.
        for (uint32_t t = 0; t <= minutes * 60000; t += stepMs) SinglePhaseSample(t);
    }

    base::CVirtualClock clock{kSeriesStart};
    store::CTestResult store;
};

// Defaults select the whole day, one row a minute and index numbering (protocol 1); protocol 2 is
// register numbering. The serial bytes print as 123456789012 in the header.
base::WorkbookRequest Request(const std::string& path, int from = 0, int to = 1440,
                              int interval = 1, int protocolType = 1) {
    base::WorkbookRequest request;
    request.outputPath = path;
    request.fromMinute = from;
    request.toMinute = to;
    request.intervalMinutes = interval;
    request.startTime = kSeriesStart;
    request.serialNumber = {0x12, 0x34, 0x56, 0x78, 0x90, 0x12};
    request.protocolType = protocolType;
    request.ratedPower = 2000;
    return request;
}

// Subtracts the header line and the titles line, clamped so an empty sheet gives 0.
int DataRows(const store::CTestResult& store, const base::WorkbookRequest& request) {
    CSheet sheet;
    EXPECT_TRUE(CDataWorkbook::Fill(store, request, sheet).ok());
    return std::max(sheet.RowCount() - 2, 0);
}

// Dashes in the time part, as the sheet's time column writes it.
std::string TimeText(std::time_t time) {
    std::tm local{};
    localtime_r(&time, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H-%M-%S", &local);
    return text;
}

TEST(DataWorkbook, SinglePhaseLayoutReadsBack) {
    StoreBuilder b(ModelFamily::SinglePhase);
    b.store.StoreIndexedWord(44, 20, 10);  // model word: 2000 W
    // Word 352 at scale 10 gives 35.2 and 5003 at scale 100 gives 50.03. Pac's high word 0 and low
    // word 15000 give 1500.0.
    b.SinglePhaseSample(0, {{31, 352}, {21, 5003}, {41, 5}, {22, 0}, {23, 15000}});
    // 65 s after the first sample, so with one row a minute it gets its own row. Four rows result:
    // two headers and two samples.
    b.SinglePhaseSample(65000, {{31, 353}});
    TempFolder folder;
    const auto request = Request((folder / "day1").string());
    ASSERT_TRUE(CDataWorkbook::Write(b.store, request).ok());

    // Write added the .xls suffix to the path it was given.
    const auto read = ReadWithFreeXl((folder / "day1.xls").string());
    ASSERT_EQ(read.error, "");
    ASSERT_EQ(read.rows, 4u);
    ASSERT_EQ(read.columns, 14u);
    EXPECT_EQ(read.cells[0][0], "SN: 123456789012,Model: 2000");
    const char* titles[] = {"Time",        "Udc(V)",      "Uac(V)",      "f(Hz)",     "Pac(W)",
                            "Etoday(kWh)", "Etotal(kWh)", "Ttoday(min)", "Ttotal(h)", "T(°C)",
                            "Iac-Shift",   "DCI(mA)",     "State 1",     "State 2"};
    for (int c = 0; c < 14; ++c) EXPECT_EQ(read.cells[1][c], titles[c]) << c;
    EXPECT_EQ(read.cells[2][0], TimeText(kSeriesStart));
    EXPECT_EQ(read.cells[3][0], TimeText(kSeriesStart + 65));
    EXPECT_EQ(read.cells[2][9], "35.2");    // temperature, scale 10
    EXPECT_EQ(read.cells[2][3], "50.03");   // frequency, scale 100
    EXPECT_EQ(read.cells[2][13], "  5");    // a state word: width 3
    EXPECT_EQ(read.cells[2][4], "1500.0");  // power
    EXPECT_EQ(read.cells[3][9], "35.3");
}

TEST(DataWorkbook, IacShiftIsMinusOneWithRegisterNumbering) {
    StoreBuilder b(ModelFamily::SinglePhase);
    b.SinglePhaseSample(0);
    // Register numbering counts samples by DCIr, Etoday and Riso1.
    b.store.StoreIndexedWord(78, 500, 1);
    CSheet indexed;
    ASSERT_TRUE(CDataWorkbook::Fill(b.store, Request("x", 0, 1440, 1, 1), indexed).ok());
    // With index numbering the column prints a stored word at width 3; with register numbering it
    // is fixed at -1.
    EXPECT_EQ(indexed.Cell(2, 10), " 32");
    CSheet numbered;
    ASSERT_TRUE(CDataWorkbook::Fill(b.store, Request("x", 0, 1440, 1, 2), numbered).ok());
    EXPECT_EQ(numbered.Cell(2, 10), " -1");
}

TEST(DataWorkbook, ThreePhaseLayoutReadsBack) {
    StoreBuilder b(ModelFamily::ThreePhase);
    b.store.StoreNumberedWord(40001, 0x1000, 1);
    b.store.StoreNumberedWord(40002, 0x0000, 1);
    b.ThreePhaseSample(0);
    b.ThreePhaseSample(5000);
    TempFolder folder;
    // Interval 0 keeps every sample. A name already ending in .XLS is used as given.
    const auto request = Request((folder / "mp.XLS").string(), 0, 1440, 0, 2);
    ASSERT_TRUE(CDataWorkbook::Write(b.store, request).ok());
    const auto read = ReadWithFreeXl((folder / "mp.XLS").string());
    ASSERT_EQ(read.error, "");
    // 52 columns run from A to AZ, which is index 51.
    ASSERT_EQ(read.columns, 52u);
    ASSERT_EQ(read.rows, 4u);
    EXPECT_EQ(read.cells[1][26], "Vbus(V)");   // column AA
    EXPECT_EQ(read.cells[1][51], "DCIt(mA)");  // column AZ
    EXPECT_EQ(read.cells[1][25], "Tambt(℃)");
    EXPECT_EQ(read.cells[2][24], std::nullopt);  // FaultState3 has no series
    EXPECT_EQ(read.cells[2][25], "-1.00");       // signed temperature, scale -10
    EXPECT_EQ(read.cells[2][1], "0.10");         // 30001 = 1, scale 10, printed %3.2f
    EXPECT_EQ(read.cells[2][51], "21");          // DCIt, an integer series
}

struct SelectionCase {
    const char* name;
    uint32_t stepMs;
    uint32_t minutes;
    int from;
    int to;
    int interval;
    int rows;
};

// For example, 25 minutes at 5 s is 301 samples; one a minute plus the first gives 26 rows. 30
// minutes from -30 to 600 takes all 361 samples.
TEST(DataWorkbook, Selection) {
    const SelectionCase cases[] = {
        {"history of 25 minutes at 5 s: first sample, then one a minute", 5000, 25, 0, 1440, 1, 26},
        {"10Min over an hour", 5000, 60, 0, 1440, 10, 7},
        {"every sample of a window", 5000, 60, 10, 20, 0, 120},
        {"5 minutes apart inside a window", 5000, 60, 10, 40, 5, 6},
        {"from after to: headers only", 5000, 60, 40, 20, 0, 0},
        {"from before the start, to beyond the end", 5000, 30, -30, 600, 0, 361},
        {"from at the last sample takes that sample", 5000, 30, 30, 600, 0, 9},
    };
    // A fresh store for each case, so no case sees another's samples.
    for (const SelectionCase& c : cases) {
        SCOPED_TRACE(c.name);
        StoreBuilder b(ModelFamily::SinglePhase);
        b.SinglePhaseEvery(c.stepMs, c.minutes);
        EXPECT_EQ(DataRows(b.store, Request("x", c.from, c.to, c.interval)), c.rows);
    }
}

// The window's minutes count from the clock minute of the series start, which here is 40 s
// before the first sample, and select to the sample: the first minute and the newest
// partial one are no different from the others.
TEST(DataWorkbook, WindowEdgesAreExactToTheSample) {
    struct Case {
        const char* name;
        int from;
        int to;
        int rows;
        int firstSecond;  // of the first written row, after the first sample; -1: no rows
    };
    // A sample every 5 s for 30 minutes 40 s: offsets 0 to 1840 s.
    const Case cases[] = {
        {"from in the newest partial minute", 31, 1440, 5, 1820},
        {"to in the newest partial minute", 0, 31, 364, 0},
        {"from the clock minute after the start", 1, 1440, 365, 20},
        {"to the clock minute after the start", 0, 1, 4, 0},
        {"to the start's own minute", 0, 0, 0, -1},
        {"from after the last sample", 32, 1440, 0, -1},
        {"to after the last sample", 30, 35, 17, 1760},
    };
    StoreBuilder b(ModelFamily::SinglePhase);
    // 1840 / 5 + 1 = 369 samples.
    for (uint32_t t = 0; t <= 1840000; t += 5000) b.SinglePhaseSample(t);
    std::tm start{};
    // Every expected count rests on the start being 40 s into its local minute; the assertion
    // stops the test otherwise.
    ASSERT_TRUE(localtime_r(&kSeriesStart, &start));
    ASSERT_EQ(start.tm_sec, 40);
    // Minute 1 starts 20 s after the first sample. From is inclusive and to exclusive: to 1 takes
    // offsets 0 to 15 (4 rows), and from 1 takes 20 to 1840, (1840 − 20) / 5 + 1 = 365 rows.
    // Minute 31 starts at 1820, leaving 5 samples.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CSheet sheet;
        ASSERT_TRUE(CDataWorkbook::Fill(b.store, Request("x", c.from, c.to, 0), sheet).ok());
        EXPECT_EQ(CDataWorkbook::DataRows(sheet), static_cast<size_t>(c.rows));
        if (c.firstSecond >= 0) {
            EXPECT_EQ(sheet.Cell(2, 0), TimeText(kSeriesStart + c.firstSecond));
        }
    }
}

// An export stores each printed value as a number showing the same digits; the time,
// the header and the titles stay texts, and a history file keeps texts only.
TEST(DataWorkbook, AnExportStoresNumbersAsNumbers) {
    StoreBuilder b(ModelFamily::SinglePhase);
    b.SinglePhaseSample(0, {{31, 352}, {21, 5003}, {41, 5}, {22, 0}, {23, 15000}});
    b.SinglePhaseSample(5000, {{31, 352}, {21, 4999}});
    TempFolder folder;
    // Numbers mode with no progress callback; the second Write keeps the default texts as a
    // history file does.
    ASSERT_TRUE(CDataWorkbook::Write(b.store, Request((folder / "export").string(), 0, 1440, 0),
                                     nullptr, CellValues::Numbers)
                    .ok());
    ASSERT_TRUE(
        CDataWorkbook::Write(b.store, Request((folder / "history").string(), 0, 1440, 0)).ok());

    const auto exported = ReadWithFreeXl((folder / "export.xls").string());
    ASSERT_EQ(exported.error, "");
    ASSERT_EQ(exported.rows, 4u);
    EXPECT_EQ(exported.cells[0][0], "SN: 123456789012,Model: 2000");
    EXPECT_EQ(exported.cells[1][9], "T(°C)");
    EXPECT_EQ(exported.cells[2][0], TimeText(kSeriesStart));
    const struct {
        int row, column;
        double value;
    } numbers[] = {{2, 9, 35.2},  {3, 9, 35.2}, {2, 3, 50.03},
                   {3, 3, 49.99}, {2, 13, 5},   {2, 4, 1500}};
    for (const auto& n : numbers) {
        EXPECT_EQ(exported.numbers[n.row][n.column], n.value) << n.row << "," << n.column;
    }
    // Column 0 holds the time text, so only columns from 1 on must be numbers.
    for (unsigned row = 2; row < exported.rows; ++row) {
        for (unsigned column = 1; column < exported.columns; ++column) {
            EXPECT_TRUE(exported.numbers[row][column].has_value()) << row << "," << column;
        }
    }

    const auto history = ReadWithFreeXl((folder / "history.xls").string());
    ASSERT_EQ(history.error, "");
    EXPECT_EQ(history.cells[2][9], "35.2");
    EXPECT_EQ(history.cells[2][13], "  5");
    // A history file must hold no number cell anywhere, headers included.
    for (const auto& row : history.numbers) {
        for (const auto& number : row) EXPECT_FALSE(number.has_value());
    }
}

// The digits a number cell shows are those of the text it stands for.
TEST(DataWorkbook, ExportedNumbersShowTheDecimalsOfTheirText) {
    // NumberCell gives the value together with the decimals it is shown with, so the check does
    // not depend on a reader.
    StoreBuilder three(ModelFamily::ThreePhase);
    three.ThreePhaseSample(0);
    CSheet sheet;
    ASSERT_TRUE(CDataWorkbook::Fill(three.store, Request("x", 0, 1440, 0, 2), sheet, nullptr,
                                    CellValues::Numbers)
                    .ok());
    const struct {
        int column;
        double value;
        int decimals;
        const char* what;
    } cases[] = {
        {1, 0.1, 2, "Vpv1: %3.2f"},
        {25, -1, 2, "Tambt, signed: %3.2f"},
        {51, 21, 0, "DCIt: %d"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto number = sheet.NumberCell(2, c.column);
        ASSERT_TRUE(number.has_value());
        EXPECT_EQ(number->value, c.value);
        EXPECT_EQ(number->decimals, c.decimals);
    }
    EXPECT_EQ(sheet.Cell(2, 0), TimeText(kSeriesStart));
    EXPECT_EQ(sheet.NumberCell(2, 24), std::nullopt);  // FaultState3 has no series
}

TEST(DataWorkbook, RowsStopAtTheSheetLimit) {
    StoreBuilder b(ModelFamily::SinglePhase);
    // 65540 samples with interval 0 would need more rows than the sheet allows; filling stops at
    // kLastDataRow without failing.
    for (uint32_t i = 0; i < 65540; ++i) b.SinglePhaseSample(i * 1000);
    CSheet sheet;
    ASSERT_TRUE(CDataWorkbook::Fill(b.store, Request("x", 0, 1440, 0), sheet).ok());
    EXPECT_EQ(sheet.RowCount(), CDataWorkbook::kLastDataRow);
}

TEST(DataWorkbook, ProgressOfAnExport) {
    StoreBuilder b(ModelFamily::SinglePhase);
    for (uint32_t i = 0; i < 250; ++i) b.SinglePhaseSample(i * 1000);
    std::vector<size_t> examined;
    CSheet sheet;
    ASSERT_TRUE(CDataWorkbook::Fill(b.store, Request("x", 0, 1440, 0), sheet,
                                    [&](size_t done, size_t total) {
                                        EXPECT_EQ(total, 250u);
                                        examined.push_back(done);
                                    })
                    .ok());
    // Progress comes every 25 examined samples starting at 0, with the fixed total of 250; none
    // reports 250 itself.
    EXPECT_EQ(examined, (std::vector<size_t>{0, 25, 50, 75, 100, 125, 150, 175, 200, 225}));
}

// The three-phase cells are formatted without printf; they must read as "%3.2f" does.
TEST(DataWorkbook, ThreePhaseValuesReadAsPrintfWouldPrintThem) {
    StoreBuilder b(ModelFamily::ThreePhase);
    // Each word at scale 1000 becomes a float that can fall either side of a rounding half, for
    // example 1005.
    const uint16_t words[] = {0, 1, 5, 15, 25, 125, 999, 1005, 32767, 65534, 12345, 2};
    for (uint16_t word : words) {
        // One second per word keeps every word in its own sample, that is, its own row.
        b.clock.Advance(1000);
        b.store.StoreNumberedWord(30001, word, 1000);  // three decimals in, two out
        b.store.StoreNumberedWord(31021, 0, 1);        // the sample count goes by DCIt
    }
    CSheet sheet;
    ASSERT_TRUE(CDataWorkbook::Fill(b.store, Request("x", 0, 1440, 0, 2), sheet).ok());
    for (size_t i = 0; i < std::size(words); ++i) {
        char expected[32];
        // The expected text is printf of the stored float itself, so the cell must reproduce
        // printf's rounding exactly.
        std::snprintf(expected, sizeof expected, "%3.2f",
                      static_cast<double>(b.store.At(store::FloatSeries::Vpv1, i)));
        EXPECT_EQ(sheet.Cell(static_cast<int>(i) + 2, 1), std::string(expected)) << words[i];
    }
}

TEST(DataWorkbook, XlsSuffix) {
    // Only an exact ".xls" or ".XLS" ending is kept; mixed case and ".xlsx" get ".xls" added, and
    // an empty path gives ".xls" alone.
    const std::pair<const char*, const char*> cases[] = {
        {"day1", "day1.xls"},     {"day1.XLS", "day1.XLS"}, {"day1.Xls", "day1.Xls.xls"},
        {"day1.xls", "day1.xls"}, {"a.xlsx", "a.xlsx.xls"}, {"", ".xls"},
    };
    for (const auto& [path, expected] : cases)
        EXPECT_EQ(CDataWorkbook::WithXlsSuffix(path), expected);
}

TEST(HistoryFiles, CreatesItsFolderAndReportsWhatFails) {
    StoreBuilder b(ModelFamily::SinglePhase);
    b.SinglePhaseEvery(5000, 3);
    TempFolder folder;
    CHistoryFiles history;
    // Neither folder exists yet; WriteHistory creates them and returns "" on success.
    const auto path = folder / "hisdata" / "deeper" / "123456789012,2000,2026-06-15 06-12";
    EXPECT_EQ(history.WriteHistory(b.store, Request(path.string())), "");
    EXPECT_TRUE(std::filesystem::exists(path.string() + ".xls"));

    // A plain file where a folder is needed makes creating the path fail; the message must name
    // it.
    std::ofstream(folder / "blocker") << "a file where a folder should be";
    const std::string failure =
        history.WriteHistory(b.store, Request((folder / "blocker" / "x").string()));
    EXPECT_NE(failure.find("blocker"), std::string::npos) << failure;
}

// Values the inverter marked as not available leave their cells empty: no "nan", no
// 4294967295, no -1 from an integer; the signed registers' -1 stays.
TEST(HistoryFiles, AnHourOfMissingValuesReadsBackAsEmptyCells) {
    const MissingHourDay day;
    TempFolder folder;
    const std::string path = (folder / "day").string();
    ASSERT_EQ(CHistoryFiles().WriteHistory(day.store(), day.HistoryRequest(path)), "");
    const auto read = ReadWithFreeXl(path + ".xls");
    ASSERT_EQ(read.error, "");
    ASSERT_EQ(read.columns, 52u);
    ASSERT_GT(read.rows,
              2u + MissingHourDay::kFirstMissingSample + MissingHourDay::kMissingSamples);
    // Every mismatch is counted, but only the first five are reported, so one bad column does not
    // flood the output.
    int wrongCells = 0;
    for (unsigned row = 2; row < read.rows; ++row) {
        EXPECT_TRUE(read.cells[row][0].has_value()) << "time of row " << row;
        for (int column = 1; column < 52; ++column) {
            const auto& cell = read.cells[row][static_cast<size_t>(column)];
            if (cell.has_value() == MissingHourDay::HoldsValue(static_cast<int>(row) - 2, column)) {
                continue;
            }
            if (++wrongCells <= 5) {
                ADD_FAILURE() << "row " << row << " column " << column << ": "
                              << cell.value_or("empty");
            }
        }
    }
    EXPECT_EQ(wrongCells, 0);
    const size_t firstMissingRow = 2 + MissingHourDay::kFirstMissingSample;
    EXPECT_EQ(read.cells[firstMissingRow][25], "-0.10");       // Tambt: -1 with scale -10
    EXPECT_EQ(read.cells[firstMissingRow - 1][16], "118.00");  // Pac: 0, 118
}

// The writer killed in the middle of rewriting a history file: the previous file is whole.
// True when a file of the folder other than the history file itself has some bytes.
bool PartlyWrittenFile(const std::filesystem::path& folder) {
    std::error_code error;
    // The error_code overloads keep a file that appears or vanishes during the scan from throwing.
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        if (entry.path().extension() != ".xls" && entry.file_size(error) > 0) return true;
    }
    return false;
}

TEST(HistoryFiles, KilledWriterLeavesThePreviousFileIntact) {
    TempFolder folder;
    const std::string path = (folder / "history").string();
    {
        StoreBuilder small(ModelFamily::SinglePhase);
        // One sample a minute for ten minutes: a small file for the child to replace.
        small.SinglePhaseEvery(60000, 10);
        ASSERT_EQ(CHistoryFiles().WriteHistory(small.store, Request(path)), "");
    }
    const auto before = ReadWithFreeXl(path + ".xls");
    ASSERT_EQ(before.error, "");

    StoreBuilder large(ModelFamily::ThreePhase);
    // 60000 three-phase samples make a file large enough that the write is still running when it
    // is killed.
    for (uint32_t i = 0; i < 60000; ++i) large.ThreePhaseSample(i * 1000);
    // The writer runs in a forked child so SIGKILL ends it mid-write; _exit skips the destructors
    // and exit handlers copied from the test process.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        CHistoryFiles().WriteHistory(large.store, Request(path, 0, 1440, 0, 2));
        _exit(0);
    }
    // Killed as soon as the new file has its first bytes: tens of megabytes are still to come.
    int status = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    // WNOHANG returns 0 while the child runs; polling stops when it ends by itself or after 60 s.
    while (waitpid(child, &status, WNOHANG) == 0 && std::chrono::steady_clock::now() < deadline) {
        if (PartlyWrittenFile(folder.path())) {
            kill(child, SIGKILL);
            waitpid(child, &status, 0);
            break;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    ASSERT_TRUE(WIFSIGNALED(status)) << "the write finished before it could be stopped";

    const auto after = ReadWithFreeXl(path + ".xls");
    ASSERT_EQ(after.error, "");
    // The history file must read back exactly as before the killed rewrite.
    EXPECT_EQ(after.cells, before.cells);
}

class RecordingObserver final : public ExportObserver {
public:
    void OnExportProgress(size_t examined, size_t total) override {
        progress.push_back({examined, total});
    }
    void OnExportSaved(size_t rows, const std::string& path) override {
        // Nothing may be saved once the job has reported that it is done.
        EXPECT_FALSE(done);
        saved = CExportJob::SavedText(rows, path);
    }
    void OnExportDone(const std::string& failure) override {
        done = true;
        error = failure;
    }
    std::vector<std::pair<size_t, size_t>> progress;
    std::string saved;
    bool done = false;
    std::string error;
};

// The job's callbacks run only when the queue is pumped on this thread, so the wait runs it in 50
// ms slices for up to 60 s.
void WaitForDone(base::CPumpedQueue& queue, RecordingObserver& observer) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!observer.done && std::chrono::steady_clock::now() < deadline) {
        queue.WaitAndRun(std::chrono::milliseconds(50));
    }
}

TEST(ExportJob, WritesFromASnapshotAndReportsOnTheUiThread) {
    StoreBuilder b(ModelFamily::SinglePhase);
    for (uint32_t i = 0; i < 250; ++i) b.SinglePhaseSample(i * 1000);
    base::CPumpedQueue queue;
    CExportJob job(queue);
    RecordingObserver observer;
    TempFolder folder;
    ASSERT_TRUE(job.Start(b.store, Request((folder / "export").string(), 0, 1440, 0), observer));
    // A second Start while the first job runs is refused.
    EXPECT_FALSE(job.Start(b.store, Request((folder / "other").string()), observer));
    // This sample comes after Start; the 250 rows below show the job wrote from what the store
    // held at Start.
    b.SinglePhaseSample(251000);  // monitoring goes on meanwhile
    WaitForDone(queue, observer);
    ASSERT_TRUE(observer.done);
    EXPECT_EQ(observer.error, "");
    EXPECT_FALSE(job.running());
    EXPECT_EQ(observer.progress.size(), 10u);
    EXPECT_EQ(observer.saved, "Saved 250 rows to " + (folder / "export.xls").string());
    const auto read = ReadWithFreeXl((folder / "export.xls").string());
    EXPECT_EQ(read.rows, 2u + 250u);
    // With no words given, index 31 holds 31, which at scale 10 is 3.1.
    EXPECT_EQ(read.numbers[2][9], 3.1);  // the export's cells are numbers
}

TEST(ExportJob, SavedText) {
    EXPECT_EQ(CExportJob::SavedText(1, "/d/a.xls"), "Saved 1 row to /d/a.xls");
    EXPECT_EQ(CExportJob::SavedText(0, "/d/a.xls"), "Saved 0 rows to /d/a.xls");
}

TEST(ExportJob, FailuresEndTheJobWithAMessage) {
    StoreBuilder b(ModelFamily::SinglePhase);
    b.SinglePhaseEvery(5000, 2);
    TempFolder folder;
    // Export does not create a missing folder, and it cannot write over a folder that has the
    // target's name.
    std::filesystem::create_directory(folder / "a folder.xls");
    const std::string targets[] = {(folder / "gone" / "x").string(),
                                   (folder / "a folder.xls").string()};
    for (const std::string& target : targets) {
        base::CPumpedQueue queue;
        CExportJob job(queue);
        RecordingObserver observer;
        ASSERT_TRUE(job.Start(b.store, Request(target), observer));
        WaitForDone(queue, observer);
        EXPECT_TRUE(observer.done);
        EXPECT_NE(observer.error, "") << target;
        EXPECT_EQ(observer.saved, "") << target;
        EXPECT_FALSE(job.running());
    }
}

// The window shows its progress dialog after Start; only OnExportDone closes it, so a job
// whose thread the system refuses must still report, with the reason, and can run again.
TEST(ExportJob, AThreadThatCannotStartStillEndsTheJob) {
    StoreBuilder b(ModelFamily::SinglePhase);
    b.SinglePhaseEvery(5000, 2);
    TempFolder folder;
    base::CPumpedQueue queue;
    bool refuse = true;
    // The factory throws the same system_error std::thread raises when the system has no thread to
    // give.
    CExportJob job(queue, [&refuse](std::function<void()> work) {
        if (refuse)
            throw std::system_error(
                std::make_error_code(std::errc::resource_unavailable_try_again));
        return std::thread(std::move(work));
    });
    RecordingObserver observer;
    job.Start(b.store, Request((folder / "export").string()), observer);
    WaitForDone(queue, observer);
    ASSERT_TRUE(observer.done);
    EXPECT_NE(observer.error.find("could not start"), std::string::npos) << observer.error;
    EXPECT_NE(observer.error.find("Resource temporarily unavailable"), std::string::npos)
        << observer.error;
    EXPECT_FALSE(job.running());
    // A job that never started leaves no file behind.
    EXPECT_TRUE(folder.Entries().empty());

    // After the refusal the same job object accepts a new Start.
    refuse = false;
    RecordingObserver again;
    ASSERT_TRUE(job.Start(b.store, Request((folder / "export").string()), again));
    WaitForDone(queue, again);
    EXPECT_EQ(again.error, "");
    EXPECT_EQ(folder.Entries(), std::vector<std::string>{"export.xls"});
}

TEST(ExportFileName, SerialNumberDayAndWindow) {
    std::tm start{};
    start.tm_year = 2026 - 1900;
    start.tm_mon = 5;
    start.tm_mday = 15;
    start.tm_hour = 6;
    start.tm_min = 12;
    start.tm_isdst = -1;
    const base::SerialBytes serial = {0x12, 0x34, 0x56, 0x78, 0x90, 0x12};
    // The hours and minutes give the window part of the name, and the day comes from the start
    // time.
    EXPECT_EQ(ExportFileName(serial, std::mktime(&start), 8, 0, 12, 0),
              "123456789012_2026-06-15_0800-1200.xls");
    EXPECT_EQ(ExportFileName(serial, std::mktime(&start), 6, 5, 23, 59),
              "123456789012_2026-06-15_0605-2359.xls");
}

TEST(ExportWindow, MinutesAfterTheSeriesStart) {
    std::tm start{};
    start.tm_year = 2026 - 1900;
    start.tm_mon = 5;
    start.tm_mday = 15;
    start.tm_hour = 8;
    start.tm_min = 15;
    start.tm_isdst = -1;
    // Start at 08:15: 9:00 is 45 minutes later and 10:30 is 135.
    const auto window = ExportWindow::FromClock(std::mktime(&start), 9, 0, 10, 30);
    EXPECT_EQ(window.fromMinute, 45);
    EXPECT_EQ(window.toMinute, 135);
}

}  // namespace
}  // namespace pelorane::recording
