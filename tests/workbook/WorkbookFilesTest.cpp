/*
 * Loads fixture workbooks that differ from the shipped files only in form and checks that they
 * yield the same defaults and model codes. It then loads damaged or incomplete fixtures and checks
 * the error status and how much data survives. Shipped loads a reference ModelWorkbook per family,
 * and AllColumns flattens a workbook into all its sheet columns for whole-content comparison. Each
 * parameterised suite takes its test names from the fixture file names.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "TestWorkbooks.h"
#include "workbook/ModelWorkbook.h"

namespace pelorane::workbook {
namespace {

using base::ModelFamily;

// Flat index of the first column of each slot; the tests add 1 for the model Name column and 5 for
// the old-code column.
constexpr int kParameterColumn = ModelWorkbook::kParameterSlot * ModelWorkbook::kSlotWidth;
constexpr int kModelColumn = ModelWorkbook::kModelSlot * ModelWorkbook::kSlotWidth;

// Load's result is ignored: a failed reference load shows up as mismatches in the comparisons
// instead.
ModelWorkbook Shipped(ModelFamily family) {
    ModelWorkbook workbook(family);
    workbook.Load({testing::AssetsDir()});
    return workbook;
}

std::vector<std::vector<std::string>> AllColumns(const ModelWorkbook& workbook) {
    std::vector<std::vector<std::string>> columns;
    for (int i = 0; i < ModelWorkbook::kColumnCount; ++i) {
        columns.push_back(workbook.sheetColumn(i));
    }
    return columns;
}

struct Variant {
    const char* file;
    // False for a fixture whose rows are in another order, where only the lookups are compared,
    // not whole columns.
    bool sameRowOrder;
};

void PrintTo(const Variant& variant, std::ostream* out) {
    *out << variant.file;
}

class SameContentTest : public ::testing::TestWithParam<Variant> {};

// The same tables written with other cell records, as text, with other styles, or in
// another layout load the same defaults and model codes as the shipped files.
TEST_P(SameContentTest, ReadsLikeTheShippedWorkbook) {
    for (const ModelFamily family : {ModelFamily::SinglePhase, ModelFamily::ThreePhase}) {
        const std::string prefix = family == ModelFamily::SinglePhase ? "sp-" : "mp-";
        const ModelWorkbook expected = Shipped(family);
        ModelWorkbook workbook(family);
        testing::LoadFile(workbook, testing::Fixture(prefix + GetParam().file));
        ASSERT_EQ(workbook.statusText(), "Success") << prefix << GetParam().file;
        if (GetParam().sameRowOrder) {
            EXPECT_EQ(AllColumns(workbook), AllColumns(expected)) << prefix << GetParam().file;
        }
        for (int p = 0; p < static_cast<int>(workbook.parameterNames().size()); ++p) {
            for (int k = 0; k < static_cast<int>(workbook.standardNames().size()); ++k) {
                // got and want start at different values, so a call that returns 0 without writing
                // its output cannot pass.
                double got = -1;
                double want = -2;
                ASSERT_EQ(workbook.ParameterDefault(p, k, got), 0)
                    << prefix << GetParam().file << " " << p << " " << k;
                ASSERT_EQ(expected.ParameterDefault(p, k, want), 0);
                EXPECT_EQ(got, want) << prefix << GetParam().file << " " << p << " " << k;
            }
        }
        // Lookups are compared even when both give kNotFound, so a name must fail in the fixture
        // exactly when it fails in the shipped file.
        for (const auto& name : expected.sheetColumn(kModelColumn + 1)) {
            EXPECT_EQ(workbook.ModelCodeOf(name, 2010), expected.ModelCodeOf(name, 2010)) << name;
        }
        for (const auto& oldCode : expected.sheetColumn(kModelColumn + 5)) {
            EXPECT_EQ(workbook.ModelCodeOf(oldCode, 2011), expected.ModelCodeOf(oldCode, 2011))
                << oldCode;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Variants, SameContentTest,
    ::testing::Values(Variant{"regenerated.xls", true}, Variant{"floats.xls", true},
                      Variant{"number-records.xls", true}, Variant{"text-numbers.xls", true},
                      Variant{"booleans.xls", true}, Variant{"styles.xls", true},
                      Variant{"reordered.xls", false}),
    [](const auto& info) {
        // Test names may hold only letters, digits and underscores, so "number-records.xls"
        // becomes "numberrecords".
        std::string name = info.param.file;
        name = name.substr(0, name.find('.'));
        std::erase(name, '-');
        return name;
    });

struct BadInput {
    const char* file;
    const char* status;         // a part of the status text
    // Row counts show how far a failing load got; for instance a missing number field still keeps
    // all 33 parameter rows.
    std::size_t parameterRows;  // rows of the "Parameter" column
    std::size_t modelRows;      // rows of the "Name" column
};

void PrintTo(const BadInput& input, std::ostream* out) {
    *out << input.file;
}

class BadInputTest : public ::testing::TestWithParam<BadInput> {};

TEST_P(BadInputTest, FailsCleanlyWithAStatusText) {
    const BadInput& c = GetParam();
    ModelWorkbook workbook(ModelFamily::SinglePhase);
    testing::LoadFile(workbook, testing::Fixture(c.file));
    // The expected fragment may sit anywhere, but the text must begin with "Error:\n".
    EXPECT_NE(workbook.statusText().find(c.status), std::string::npos) << workbook.statusText();
    EXPECT_EQ(workbook.statusText().rfind("Error:\n", 0), 0u) << workbook.statusText();
    EXPECT_EQ(workbook.sheetColumn(kParameterColumn).size(), c.parameterRows);
    EXPECT_EQ(workbook.sheetColumn(kModelColumn + 1).size(), c.modelRows);
}

INSTANTIATE_TEST_SUITE_P(
    Files, BadInputTest,
    ::testing::Values(BadInput{"no-such-file.xls", "Code = ffffffff", 0, 0},
                      BadInput{"empty.xls", "Source = FreeXL", 0, 0},
                      BadInput{"not-a-workbook.xls", "Code = fffffff8", 0, 0},
                      BadInput{"truncated.xls", "Code = fffffff8", 0, 0},
                      BadInput{"corrupt-header.xls",
                               "Code meaning = The file is truncated or corrupt.", 0, 0},
                      BadInput{"corrupt-stream.xls", "no worksheet named 'tester-parset'", 0, 0},
                      BadInput{"protected.xls", "password protected", 0, 0},
                      BadInput{"no-sheets.xls", "no worksheet named 'tester-parset'", 0, 0},
                      BadInput{"missing-text-field.xls", "**For Field Name:Parameter", 0, 30},
                      BadInput{"missing-number-field.xls", "**For Field Name:G83", 33, 30},
                      BadInput{"text-in-number.xls", "holds 'abc'", 33, 30}),
    [](const auto& info) {
        std::string name = info.param.file;
        name = name.substr(0, name.find('.'));
        std::erase(name, '-');
        return name;
    });

// The search folder does not exist, so Load fails and its status names the family's file.
TEST(BadInput, AMissingFileIsLookedForAndReported) {
    ModelWorkbook workbook(ModelFamily::ThreePhase);
    EXPECT_FALSE(workbook.Load({testing::Fixture("no-such-folder")}));
    EXPECT_NE(workbook.statusText().find("datacfg-mp.xls"), std::string::npos)
        << workbook.statusText();
    double value = 0;
    // With nothing loaded, the default lookup returns -1 and the model lookup returns kNotFound.
    EXPECT_EQ(workbook.ParameterDefault(9, 0, value), -1);
    EXPECT_EQ(workbook.ModelCodeOf("R2K", 2010), ModelWorkbook::kNotFound);
}

// G83 is standard 3: standard 2 still loads, and every standard from 3 on returns -1.
TEST(BadInput, AMissingStandardColumnLosesOnlyTheStandardsFromThereOn) {
    ModelWorkbook workbook(ModelFamily::SinglePhase);
    testing::LoadFile(workbook, testing::Fixture("missing-number-field.xls"));
    double value = 0;
    EXPECT_EQ(workbook.ParameterDefault(6, 2, value), 0);  // VDE-NEW, before G83
    EXPECT_EQ(workbook.ParameterDefault(6, 3, value), -1);
    EXPECT_EQ(workbook.ParameterDefault(6, 4, value), -1);
}

// Only the cell holding "abc" is lost; the next standard in the same row and the next row of the
// same standard still load.
TEST(BadInput, TextInANumberCellLosesThatCellOnly) {
    ModelWorkbook workbook(ModelFamily::SinglePhase);
    testing::LoadFile(workbook, testing::Fixture("text-in-number.xls"));
    double value = 0;
    EXPECT_EQ(workbook.ParameterDefault(6, 3, value), -1);  // VacHigh(V) of G83 held "abc"
    ASSERT_EQ(workbook.ParameterDefault(6, 4, value), 0);
    EXPECT_DOUBLE_EQ(value, 262.2);
    ASSERT_EQ(workbook.ParameterDefault(7, 3, value), 0);
    EXPECT_DOUBLE_EQ(value, 273.7);
}

// A sheet with headers but no rows counts as success, yet every lookup returns -1 because no row
// exists.
TEST(BadInput, AHeaderOnlySheetIsNoError) {
    ModelWorkbook workbook(ModelFamily::SinglePhase);
    testing::LoadFile(workbook, testing::Fixture("header-only.xls"));
    EXPECT_EQ(workbook.statusText(), "Success");
    EXPECT_TRUE(workbook.sheetColumn(kParameterColumn).empty());
    double value = 0;
    EXPECT_EQ(workbook.ParameterDefault(0, 0, value), -1);
}

}  // namespace
}  // namespace pelorane::workbook
