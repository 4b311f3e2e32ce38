#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestWorkbooks.h"
#include "workbook/SheetCodec.h"

namespace pelorane::workbook {
namespace {

std::vector<NamedSheet> SampleSheets() {
    SheetTable table{
        {"Parameter", "G83"},
        {{Cell{Cell::Kind::Text, 0, "VacHigh(V)"}, Cell{Cell::Kind::Number, 264.5, {}}},
         {Cell{}, Cell{Cell::Kind::Integer, -3, {}}}}};
    return {{"tester-parset", table}, {"", {}}};
}

TEST(SheetCodec, RoundTrip) {
    const ReadError error{-8, "meaning", "FreeXL", "description"};
    bool ok = false;
    std::vector<NamedSheet> sheets;
    ReadError decodedError;
    ASSERT_TRUE(
        DecodeReadResult(EncodeReadResult(true, SampleSheets(), error), ok, sheets, decodedError));
    EXPECT_TRUE(ok);
    ASSERT_EQ(sheets.size(), 2u);
    EXPECT_EQ(sheets[0].name, "tester-parset");
    EXPECT_EQ(sheets[0].table.fieldNames, SampleSheets()[0].table.fieldNames);
    ASSERT_EQ(sheets[0].table.records.size(), 2u);
    EXPECT_EQ(sheets[0].table.records[0][0].text, "VacHigh(V)");
    EXPECT_EQ(sheets[0].table.records[0][1].number, 264.5);
    EXPECT_EQ(sheets[0].table.records[1][1].kind, Cell::Kind::Integer);
    EXPECT_EQ(decodedError.code, -8);
    EXPECT_EQ(decodedError.description, "description");
}

// A child that dies while writing leaves a cut message; no prefix may pass as a result.
TEST(SheetCodec, CutOrExtendedMessagesAreRefused) {
    const std::string bytes = EncodeReadResult(true, SampleSheets(), {});
    for (std::size_t length = 0; length < bytes.size(); ++length) {
        bool ok = false;
        std::vector<NamedSheet> sheets;
        ReadError error;
        EXPECT_FALSE(DecodeReadResult(std::string_view(bytes).substr(0, length), ok, sheets, error))
            << length;
    }
    bool ok = false;
    std::vector<NamedSheet> sheets;
    ReadError error;
    EXPECT_FALSE(DecodeReadResult(bytes + "x", ok, sheets, error));
    std::string hugeCount = bytes;
    hugeCount[hugeCount.size() - 1] ^= 0x7F;  // damages the last cell's text length or content
    DecodeReadResult(hugeCount, ok, sheets, error);  // must not crash or allocate wildly
}

// A file on which the spreadsheet library reads past a buffer (found by fuzzing). Whatever
// the library does with it, loading ends with the program still running and, if anything
// failed, an error text.
TEST(DamagedFile, LibraryFaultEndsInAResult) {
    ModelWorkbook workbook(base::ModelFamily::SinglePhase);
    testing::LoadFile(workbook,
                      std::filesystem::path(PELORANE_WORKBOOK_DATA) / "freexl-overread.xls");
    if (workbook.statusText() != "Success") {
        EXPECT_EQ(workbook.statusText().rfind("Error:\n", 0), 0u) << workbook.statusText();
    }
}

}  // namespace
}  // namespace pelorane::workbook
