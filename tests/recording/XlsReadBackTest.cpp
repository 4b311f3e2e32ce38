// Files written by CXlsWriter, read back by FreeXL.
#include <freexl.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>

#include "ExportDay.h"
#include "FreeXlReader.h"
#include "RkEdgeCases.h"
#include "TempFolder.h"
#include "recording/DataWorkbook.h"
#include "recording/XlsWriter.h"

namespace pelorane::recording {
namespace {

using testing::ReadBack;
using testing::ReadWithFreeXl;
using testing::TempFolder;

class XlsReadBack : public ::testing::Test {
protected:
    // Writes the sheet and checks that FreeXL sees exactly its cells: the same texts, and
    // numbers equal to the bit.
    void ExpectReadsBack(const CSheet& sheet) {
        const std::string path = (folder_ / "book.xls").string();
        const base::Status written = CXlsWriter().WriteFile(path, sheet);
        ASSERT_TRUE(written.ok()) << written.message();
        const ReadBack read = ReadWithFreeXl(path);
        ASSERT_EQ(read.error, "");
        EXPECT_EQ(read.sheetCount, 1u);
        EXPECT_EQ(read.sheetName, sheet.Name());
        ASSERT_EQ(read.rows, static_cast<unsigned>(LastRowWithCell(sheet) + 1));
        int mismatches = 0;
        for (int row = 0; row < sheet.RowCount(); ++row) {
            for (int column = 0; column < CSheet::kMaxColumns; ++column) {
                const std::string expected = Written(sheet, row, column);
                const std::string actual = static_cast<unsigned>(column) < read.columns
                                               ? Read(read, row, column)
                                               : "no cell";
                if (expected != actual && ++mismatches <= 5) {
                    ADD_FAILURE() << "row " << row << " column " << column << ": wrote "
                                  << Cut(expected) << ", read " << Cut(actual);
                }
            }
        }
        EXPECT_EQ(mismatches, 0);
    }

    static std::string Number(double value) {
        char text[48];
        std::snprintf(text, sizeof text, "number %a", value);
        return text;
    }

    static std::string Written(const CSheet& sheet, int row, int column) {
        if (const auto text = sheet.Cell(row, column)) return "\"" + std::string(*text) + "\"";
        if (const auto number = sheet.NumberCell(row, column)) return Number(number->value);
        return "no cell";
    }

    static std::string Read(const ReadBack& read, int row, int column) {
        const auto r = static_cast<size_t>(row);
        const auto c = static_cast<size_t>(column);
        if (read.numbers[r][c]) return Number(*read.numbers[r][c]);
        if (read.cells[r][c]) return "\"" + *read.cells[r][c] + "\"";
        return "no cell";
    }

    // Long texts are cut so that a failure stays readable.
    static std::string Cut(const std::string& whole) {
        return whole.size() > 42
                   ? whole.substr(0, 40) + "...\" (" + std::to_string(whole.size()) + " bytes)"
                   : whole;
    }

    static int LastRowWithCell(const CSheet& sheet) {
        for (int row = sheet.RowCount() - 1; row >= 0; --row) {
            for (const uint32_t text : sheet.RowCells(row)) {
                if (text != CSheet::kNoCell) return row;
            }
        }
        return -1;
    }

    TempFolder folder_;
};

void Set(CSheet& sheet, int row, int column, const std::string& text) {
    const base::Status status = sheet.SetCell(row, column, text);
    ASSERT_TRUE(status.ok()) << status.message();
}

std::string Repeat(std::string_view piece, size_t times) {
    std::string text;
    for (size_t i = 0; i < times; ++i) text += piece;
    return text;
}

TEST_F(XlsReadBack, SheetWithGapsRepeatsAndAnEmptyText) {
    CSheet sheet;
    Set(sheet, 0, 0, "SN: 123456789012,Model: 2000");
    Set(sheet, 1, 0, "Time");
    Set(sheet, 1, 1, "Udc(V)");
    Set(sheet, 2, 0, "2024-05-01 06-12-00");
    Set(sheet, 2, 1, "350.5");
    Set(sheet, 3, 1, "350.5");  // the same text in another cell
    Set(sheet, 5, 13, "  5");
    Set(sheet, 6, 2, "");  // an empty text is no cell
    Set(sheet, 4, 4, "gone");
    Set(sheet, 4, 4, "");
    Set(sheet, 2, 1, "351.0");  // overwritten
    ExpectReadsBack(sheet);
}

TEST_F(XlsReadBack, EmptySheet) {
    CSheet sheet;
    ExpectReadsBack(sheet);
}

TEST_F(XlsReadBack, LastCellOfTheSheet) {
    CSheet sheet;
    Set(sheet, CSheet::kMaxRows - 1, CSheet::kMaxColumns - 1, "IV65536");
    ExpectReadsBack(sheet);
}

TEST_F(XlsReadBack, NonAsciiTextsAndSheetName) {
    CSheet sheet;
    ASSERT_TRUE(sheet.SetName("Données ℃").ok());
    const std::string texts[] = {
        "T(°C)",     // Latin-1 only: stored in 8-bit form
        "Tambt(℃)",  // beyond Latin-1: stored as UTF-16
        "Größe ÿ",     "确认退出监控吗?",
        "sun ☀ and 🔆",  // outside the first plane: a surrogate pair
        "ĀāĂ",
    };
    int row = 0;
    for (const std::string& text : texts) {
        Set(sheet, row++, 0, text);
    }
    ExpectReadsBack(sheet);
}

// Each case places a string so that the 8224-byte limit of the SST record falls at a
// chosen point; the strings after it check that the rest of the table stays in step.
// FreeXL 1.0.6 cannot read a string that spans more than two records (xlrd and
// LibreOffice can): the interoperability test covers those with xlrd.
TEST_F(XlsReadBack, StringsAcrossContinueBoundaries) {
    // The SST data starts with 8 bytes of counts; each string has a 3-byte header.
    constexpr size_t kFirstRecordRoom = 8224 - 8 - 3;
    struct Case {
        const char* what;
        std::vector<std::string> texts;
    };
    const Case cases[] = {
        {"8-bit string cut in two", {Repeat("a", 9000), "after"}},
        {"UTF-16 string cut in two, one byte left over", {Repeat("℃", 5000), "after", "℃"}},
        {"header fits but not the first character",
         {Repeat("b", kFirstRecordRoom - 3), "abc", "def"}},
        {"first string fills the record exactly", {Repeat("c", kFirstRecordRoom), "next"}},
        {"UTF-16 header and first character need 5 bytes, 4 are left",
         {Repeat("d", kFirstRecordRoom - 4), "℃x", "tail"}},
        {"the cut would fall inside a surrogate pair", {"x" + Repeat("🔆", 2100), "after"}},
        {"8-bit string followed by a cut UTF-16 string",
         {Repeat("e", 8000), Repeat("°℃", 300), "z"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CSheet sheet;
        for (size_t i = 0; i < c.texts.size(); ++i) {
            Set(sheet, static_cast<int>(i), 0, c.texts[i]);
        }
        ExpectReadsBack(sheet);
    }
}

// Strings of every length from 1 to 300, alternating 8-bit and UTF-16 forms, so that
// the record limit falls on every kind of position over many CONTINUE records.
TEST_F(XlsReadBack, SweepOfLengthsOverManyContinueRecords) {
    CSheet sheet;
    for (int i = 0; i < 4000; ++i) {
        const size_t length = static_cast<size_t>(i % 300) + 1;
        const bool wide = (i / 301) % 2 == 1;
        const std::string text = Repeat(wide ? "ж" : "q", length) + std::to_string(i);
        Set(sheet, i / 10, i % 10, text);
    }
    ExpectReadsBack(sheet);
}

// The largest layout: 65530 rows of 52 texts, about 50 MB. The SST needs thousands of
// CONTINUE records, and the file needs more than the 109 FAT sectors the header can
// list, so its FAT is found through DIFAT sectors. FreeXL refuses a table of more than
// 2^20 strings as a crafted file, so rows repeat after 20000 (1.04 million distinct
// texts); the interoperability test reads a file of 3.4 million distinct texts with xlrd.
TEST_F(XlsReadBack, FullSizeWorkbookNeedsDifat) {
    CSheet sheet;
    for (int row = 0; row < 65530; ++row) {
        for (int column = 0; column < 52; ++column) {
            Set(sheet, row, column,
                "r" + std::to_string(row % 20000) + "c" + std::to_string(column));
        }
    }
    ExpectReadsBack(sheet);

    std::ifstream file(folder_ / "book.xls", std::ios::binary);
    std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(file)), {});
    ASSERT_GT(bytes.size(), 7u * 1024 * 1024);
    const auto u32 = [&](size_t at) {
        return bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 | uint32_t{bytes[at + 3]} << 24;
    };
    EXPECT_GT(u32(44), 109u) << "FAT sectors";
    EXPECT_GT(u32(72), 0u) << "DIFAT sectors";
}

// Numbers whose RK forms are at their limits, in MULRK runs, alone in RK records and
// in NUMBER records, in rows that fill every column.
TEST_F(XlsReadBack, NumbersAtTheEdgesOfTheRkForms) {
    CSheet sheet;
    testing::FillRkEdgeSheet(sheet);
    ExpectReadsBack(sheet);
}

// The largest export, as the program writes it: numbers as numbers.
TEST_F(XlsReadBack, FullSizeExport) {
    base::CVirtualClock clock(1750000000);
    store::CTestResult store(base::ModelFamily::ThreePhase, clock);
    bench::FillStore(store, clock, 65530, 1000);
    const base::WorkbookRequest request = bench::WholeStoreRequest("");
    CSheet sheet;
    ASSERT_TRUE(CDataWorkbook::Fill(store, request, sheet, nullptr, CellValues::Numbers).ok());
    ASSERT_EQ(sheet.RowCount(), 65532);
    ExpectReadsBack(sheet);
}

TEST_F(XlsReadBack, FileDeclaresBiff8AndUtf16) {
    CSheet sheet;
    Set(sheet, 0, 0, "x");
    const std::string path = (folder_ / "book.xls").string();
    ASSERT_TRUE(CXlsWriter().WriteFile(path, sheet).ok());
    const void* handle = nullptr;
    ASSERT_EQ(freexl_open(path.c_str(), &handle), FREEXL_OK);
    unsigned value = 0;
    freexl_get_info(handle, FREEXL_BIFF_VERSION, &value);
    EXPECT_EQ(value, 8u);
    freexl_get_info(handle, FREEXL_BIFF_CODEPAGE, &value);
    EXPECT_EQ(value, unsigned{FREEXL_BIFF_UTF16LE});
    freexl_get_info(handle, FREEXL_CFBF_SECTOR_SIZE, &value);
    EXPECT_EQ(value, 512u);
    freexl_close(handle);
}

}  // namespace
}  // namespace pelorane::recording
