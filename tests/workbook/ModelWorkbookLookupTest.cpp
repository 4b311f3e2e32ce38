/*
 * Tests how ModelWorkbook fills its sheet columns through ReadSheet and answers lookups from them:
 * ParameterDefault for a parameter and standard, ModelCodeOf for a model name or old code, and
 * DecodeProductCode through that model lookup. Helpers build cells and a SheetTable inside a
 * RecordsetCursor, and a ColumnSpec list gives ReadSheet each field's name and kind. What is
 * loaded lands in text columns numbered from slot times slot width, and sheetColumn reads them
 * back. Numbers are stored as text with two decimals, and each test starts from a fresh
 * single-phase workbook.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "workbook/GridStandards.h"
#include "workbook/ModelWorkbook.h"

namespace pelorane::workbook {
namespace {

using base::ModelFamily;

// Num and Int differ only in kind, since Int stores its integer as a double; the braces follow
// Cell's member order of kind, number and text.
Cell Num(double value) {
    return {Cell::Kind::Number, value, {}};
}
Cell Int(int value) {
    return {Cell::Kind::Integer, static_cast<double>(value), {}};
}
Cell Text(std::string text) {
    return {Cell::Kind::Text, 0.0, std::move(text)};
}
// A value-initialized Cell, which the tests treat as empty: it yields no value in any lookup.
Cell Blank() {
    return {};
}

// A single-phase parameter sheet with the real field names and the given rows, each row a
// name followed by cells for min, max and the first standards.
RecordsetCursor ParameterSheet(const std::vector<std::vector<Cell>>& rows,
                               std::vector<std::string> fieldNames = {}) {
    // Field names that are given replace the whole default list and get no standard names
    // appended, so a test can leave a field out of the sheet.
    SheetTable table;
    table.fieldNames =
        fieldNames.empty() ? std::vector<std::string>{"Parameter", "min", "max"} : fieldNames;
    if (fieldNames.empty()) {
        for (const auto& name : workbook::StandardNamesOf(ModelFamily::SinglePhase)) {
            table.fieldNames.push_back(name);
        }
    }
    table.records = rows;
    return RecordsetCursor(table);
}

// Parameter, min and max, then one Number spec per standard name of the workbook, in the order
// ReadSheet fills the slot's columns.
std::vector<ColumnSpec> ParameterSpecs(const ModelWorkbook& workbook) {
    std::vector<ColumnSpec> specs = {
        {"Parameter", ColumnSpec::Text}, {"min", ColumnSpec::Number}, {"max", ColumnSpec::Number}};
    for (const auto& name : workbook.standardNames()) {
        specs.push_back({name, ColumnSpec::Number});
    }
    return specs;
}

// First column of the parameter slot: offset 0 is the name, 1 min, 2 max, and 3 onwards the
// standards in order.
constexpr int kParameterColumn = ModelWorkbook::kParameterSlot * ModelWorkbook::kSlotWidth;

class ParameterSheetTest : public ::testing::Test {
protected:
    void Load(const std::vector<std::vector<Cell>>& rows) {
        RecordsetCursor cursor = ParameterSheet(rows);
        workbook.ReadSheet(ModelWorkbook::kParameterSlot, cursor, ParameterSpecs(workbook));
    }

    ModelWorkbook workbook{ModelFamily::SinglePhase};
};

TEST_F(ParameterSheetTest, FindsTheValueOfAStandardByPosition) {
    // G83 is entry 3; VacHigh(V) is parameter 6.
    Load({{Text("VacHigh(V)"), Int(208), Int(310), Num(265), Num(253), Num(253), Int(264)}});
    double value = -1;
    // A found value returns 0; standard 3 is the fourth cell after min and max, Int(264), at
    // column offset 3 + 3 and stored as "264.00".
    EXPECT_EQ(workbook.ParameterDefault(6, 3, value), 0);
    EXPECT_DOUBLE_EQ(value, 264.0);
    EXPECT_EQ(workbook.sheetColumn(kParameterColumn + 3 + 3).at(0), "264.00");
}

struct LookupCase {
    const char* what;
    std::vector<std::vector<Cell>> rows;
    int parameter;
    int standard;
    // What ParameterDefault returns: 0 when found, -1 otherwise.
    int result;
    double value;  // expected value when found, else the untouched sentinel
};

TEST_F(ParameterSheetTest, LookupTable) {
    // A failing lookup must leave the output as it was, so each case starts from this sentinel.
    const double untouched = -12345;
    // Names match only exactly, so a trailing blank or a change of case misses; loading rounds to
    // two decimals (47.499 gives 47.5, -3.256 gives -3.26), trimmed text counts as a number, and
    // parameter 33 and standard 21 are out of range while standard 20 is in range but empty.
    const std::vector<LookupCase> cases = {
        {"trailing blank in the name",
         {{Text("VacHigh(V) "), Blank(), Blank(), Num(270)}},
         6,
         0,
         -1,
         untouched},
        {"other case", {{Text("vachigh(v)"), Blank(), Blank(), Num(270)}}, 6, 0, -1, untouched},
        {"first of two rows wins",
         {{Text("VacHigh(V)"), Blank(), Blank(), Num(270)},
          {Text("VacHigh(V)"), Blank(), Blank(), Num(280)}},
         6,
         0,
         0,
         270},
        {"blank cell is no value",
         {{Text("VacHigh(V)"), Blank(), Blank(), Blank(), Num(1)}},
         6,
         0,
         -1,
         untouched},
        {"blank cell after a value is no value either",
         {{Text("f-Low(Hz)"), Blank(), Blank(), Num(47.5)},
          {Text("VacHigh(V)"), Blank(), Blank(), Blank()}},
         6,
         0,
         -1,
         untouched},
        {"rounded to two decimals on load",
         {{Text("f-Low(Hz)"), Blank(), Blank(), Num(47.499)}},
         10,
         0,
         0,
         47.5},
        {"negative number", {{Text("DCI-shift"), Blank(), Blank(), Num(-3.256)}}, 19, 0, 0, -3.26},
        {"number stored as text",
         {{Text("DCI-Limit"), Blank(), Blank(), Text(" 500 ")}},
         18,
         0,
         0,
         500},
        {"parameter number out of range",
         {{Text("VacHigh(V)"), Blank(), Blank(), Num(270)}},
         33,
         0,
         -1,
         untouched},
        {"negative parameter number",
         {{Text("VacHigh(V)"), Blank(), Blank(), Num(270)}},
         -1,
         0,
         -1,
         untouched},
        {"standard out of range",
         {{Text("VacHigh(V)"), Blank(), Blank(), Num(270)}},
         6,
         21,
         -1,
         untouched},
        {"standard beyond the filled columns",
         {{Text("VacHigh(V)"), Blank(), Blank(), Num(270)}},
         6,
         20,
         -1,
         untouched},
        {"empty sheet", {}, 6, 0, -1, untouched},
    };
    for (const auto& c : cases) {
        // A fresh workbook for each case, so rows loaded by an earlier case cannot answer a later
        // one.
        workbook = ModelWorkbook(ModelFamily::SinglePhase);
        Load(c.rows);
        double value = untouched;
        EXPECT_EQ(workbook.ParameterDefault(c.parameter, c.standard, value), c.result) << c.what;
        EXPECT_DOUBLE_EQ(value, c.value) << c.what;
    }
}

TEST_F(ParameterSheetTest, NumbersAreStoredWithTwoDecimals) {
    // Every spec column gets exactly one entry, even for a blank or for text in a number column,
    // which both become an empty string; 1e10 is written out in full, not with an exponent, and
    // 0.004 rounds to "0.00".
    Load({{Text("a"), Int(50), Num(0.83), Num(-3.5), Num(1e10), Num(0.004), Blank(), Text("x")}});
    const std::vector<std::string> expected = {"a",    "50.00", "0.83", "-3.50", "10000000000.00",
                                               "0.00", "",      ""};
    for (std::size_t i = 0; i < expected.size(); ++i) {
        ASSERT_EQ(workbook.sheetColumn(kParameterColumn + static_cast<int>(i)).size(), 1u) << i;
        EXPECT_EQ(workbook.sheetColumn(kParameterColumn + static_cast<int>(i))[0], expected[i])
            << i;
    }
}

TEST_F(ParameterSheetTest, TextInANumberColumnKeepsTheRowsAlignedAndIsReported) {
    // The text "abc" sits under standard 0 of VacLow(V), parameter 2; standard 1 and the next row
    // must still line up.
    Load({{Text("VacLow(V)"), Blank(), Blank(), Text("abc"), Num(184)},
          {Text("VacHigh(V)"), Blank(), Blank(), Num(265), Num(253)}});
    double value = 0;
    EXPECT_EQ(workbook.ParameterDefault(2, 0, value), -1);
    EXPECT_EQ(workbook.ParameterDefault(2, 1, value), 0);
    EXPECT_DOUBLE_EQ(value, 184);
    EXPECT_EQ(workbook.ParameterDefault(6, 1, value), 0);
    EXPECT_DOUBLE_EQ(value, 253);
    // The status quotes the text it could not read and names the field it sat in.
    EXPECT_NE(workbook.statusText().find("'abc'"), std::string::npos) << workbook.statusText();
    EXPECT_NE(workbook.statusText().find("**For Field Name:AS4777"), std::string::npos);
}

TEST(ReadSheet, AMissingNumberFieldEndsEachRecordThere) {
    ModelWorkbook workbook(ModelFamily::SinglePhase);
    // The sheet has AS4777 but no max field, although the specs ask for max before AS4777.
    RecordsetCursor cursor = ParameterSheet(
        {{Text("VacHigh(V)"), Num(1), Num(2), Num(3)}, {Text("VacLow(V)"), Num(4), Num(5), Num(6)}},
        {"Parameter", "min", "AS4777"});
    const std::vector<ColumnSpec> specs = {{"Parameter", ColumnSpec::Text},
                                           {"min", ColumnSpec::Number},
                                           {"max", ColumnSpec::Number},
                                           {"AS4777", ColumnSpec::Number}};
    workbook.ReadSheet(ModelWorkbook::kParameterSlot, cursor, specs);
    // Name and min are kept for both records, but a missing number field ends each record at that
    // point, so AS4777 stays empty even though the sheet has it.
    EXPECT_EQ(workbook.sheetColumn(kParameterColumn).size(), 2u);
    EXPECT_EQ(workbook.sheetColumn(kParameterColumn + 1).size(), 2u);
    EXPECT_TRUE(workbook.sheetColumn(kParameterColumn + 2).empty());
    EXPECT_TRUE(workbook.sheetColumn(kParameterColumn + 3).empty());
    double value = 0;
    EXPECT_EQ(workbook.ParameterDefault(6, 0, value), -1);
    EXPECT_NE(workbook.statusText().find("**For Field Name:max"), std::string::npos)
        << workbook.statusText();
}

TEST(ReadSheet, AMissingTextFieldStopsTheReading) {
    ModelWorkbook workbook(ModelFamily::SinglePhase);
    // The spec asks for Parameter while the sheet's field is Param.
    RecordsetCursor cursor = ParameterSheet({{Num(1), Num(2)}}, {"min", "Param"});
    const std::vector<ColumnSpec> specs = {{"min", ColumnSpec::Number},
                                           {"Parameter", ColumnSpec::Text}};
    workbook.ReadSheet(ModelWorkbook::kParameterSlot, cursor, specs);
    // Unlike a missing number field, a missing text field ends the reading itself; min comes
    // before it in the specs and is already stored.
    EXPECT_EQ(workbook.sheetColumn(kParameterColumn).size(), 1u);  // read before the failure
    EXPECT_TRUE(workbook.sheetColumn(kParameterColumn + 1).empty());
    EXPECT_NE(workbook.statusText().find("**For Field Name:Parameter"), std::string::npos);
}

TEST(ReadSheet, OtherKindsAreSkippedAndColumnsPastTheStorageAreDropped) {
    ModelWorkbook workbook(ModelFamily::SinglePhase);
    std::vector<std::string> names;
    std::vector<Cell> record;
    std::vector<ColumnSpec> specs;
    for (int i = 0; i < 30; ++i) {
        names.push_back("f" + std::to_string(i));
        record.push_back(Int(i));
        // Kind 7 is neither Text nor Number, so field f1 is passed over.
        specs.push_back({names.back(), i == 1 ? 7 : ColumnSpec::Number});
    }
    RecordsetCursor cursor = ParameterSheet({record}, names);
    workbook.ReadSheet(ModelWorkbook::kModelSlot, cursor, specs);  // slot 7: columns 140 to 159
    // Columns keep their spec position, with no closing up after the skipped f1; the model slot
    // has 20 columns, so f20 to f29 have nowhere to go.
    EXPECT_EQ(workbook.sheetColumn(140), std::vector<std::string>{"0.00"});
    EXPECT_TRUE(workbook.sheetColumn(141).empty());
    EXPECT_EQ(workbook.sheetColumn(159), std::vector<std::string>{"19.00"});
    EXPECT_TRUE(workbook.sheetColumn(160).empty());
}

TEST(ReadSheet, NoRecordSetLeavesInvalidRecord) {
    ModelWorkbook workbook(ModelFamily::SinglePhase);
    // The status before any sheet has been read.
    EXPECT_EQ(workbook.statusText(), "NULL POINTER");
    workbook.LoadParameterSheet();  // never opened
    // Loading without an opened recordset sets this status and stores nothing.
    EXPECT_EQ(workbook.statusText(), "Invalid Record");
    EXPECT_TRUE(workbook.sheetColumn(kParameterColumn).empty());
}

class ModelSheetTest : public ::testing::Test {
protected:
    void Load(std::vector<std::vector<Cell>> rows,
              std::vector<std::string> fields = {"Model", "Name", "Code", "Power", "Standard",
                                                 "Code-Old"}) {
        SheetTable table{std::move(fields), std::move(rows)};
        RecordsetCursor cursor(table);
        // Code and Power are read as numbers; Standard and Code-Old as text.
        const std::vector<ColumnSpec> specs = {
            {"Model", ColumnSpec::Text},    {"Name", ColumnSpec::Text},
            {"Code", ColumnSpec::Number},   {"Power", ColumnSpec::Number},
            {"Standard", ColumnSpec::Text}, {"Code-Old", ColumnSpec::Text}};
        workbook.ReadSheet(ModelWorkbook::kModelSlot, cursor, specs);
    }

    ModelWorkbook workbook{ModelFamily::SinglePhase};
};

TEST_F(ModelSheetTest, LooksUpByNameOrOldCode) {
    Load({{Text("R-2K"), Text("R2K"), Int(12), Int(2000), Text("AS4777"), Text("R2")},
          {Text("QDR-4K"), Text("QDR 4K"), Num(7.6), Int(4000), Text("AS4777"), Int(42)},
          {Text("dup"), Text("R2K"), Int(13), Int(2000), Text("AS4777"), Text("R9")},
          {Text("no code"), Text("T2330"), Blank(), Int(2330), Text("AS4777"), Text("T2")},
          {Text("padded"), Text("QDR 5K "), Int(20), Int(5000), Text("AS4777"), Text("Q5")}});
    // Year 2010 compares the Name column and 2011 the Code-Old column; any miss, including another
    // year or empty text, gives 999.
    struct Case {
        const char* text;
        int year;
        int code;
    };
    const Case cases[] = {
        {"R2K", 2010, 12},  // the stored 12.00 gives 12; the later duplicate is not reached
        {"R2", 2011, 12},      {"R2K", 2011, 999},   // each scheme compares its own column
        {"R2", 2010, 999},     {"QDR 4K", 2010, 7},  // whole part of 7.60
        {"42", 2011, 7},        // a number in a text column reads as its written form
        {"T2330", 2010, 999},   // a row without a code is no match
        {"QDR 5K", 2010, 999},  // blanks count
        {"R2K", 2012, 999},    {"", 2010, 999},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(workbook.ModelCodeOf(c.text, c.year), c.code) << c.text << " " << c.year;
    }
}

TEST_F(ModelSheetTest, RowsCutShortDoNotMatch) {
    // Without a "Power" field every record ends there, so the old codes are never read.
    Load({{Text("R-2K"), Text("R2K"), Int(12), Text("AS4777"), Text("R2")}},
         {"Model", "Name", "Code", "Standard", "Code-Old"});
    // Name and Code come before the missing Power field, so the 2010 lookup still finds its code.
    EXPECT_EQ(workbook.ModelCodeOf("R2K", 2010), 12);
    EXPECT_EQ(workbook.ModelCodeOf("R2", 2011), 999);
}

TEST_F(ModelSheetTest, DecodeUsesTheSheet) {
    Load({{Text("QDR-2K"), Text("QDR 2K"), Int(5), Int(2000), Text("AS4777"), Text("Q2")}});
    std::string code = "X20C103007";  // old style, series C, size 2: QDR 2K
    // DecodeProductCode rewrites `code` in place; this old-style code has scheme year 2010, so the
    // model lookup compares names and "QDR 2K" finds the row with code 5.
    const ProductCodeResult result = workbook.DecodeProductCode(code);
    ASSERT_TRUE(result.ok()) << result.error;
    EXPECT_EQ(result.schemeYear, 2010);
    // After its first character, the rewritten code carries the sheet's model code 5, padded to
    // three digits.
    EXPECT_EQ(code.substr(0, 4), "1005");
}

}  // namespace
}  // namespace pelorane::workbook
