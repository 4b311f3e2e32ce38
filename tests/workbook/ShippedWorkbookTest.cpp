/*
 * Checks the shipped workbooks of both model families: each standard's default for each parameter
 * must load and lie inside the range the parameter pages accept. Ranges are positional lists with
 * one entry per parameter row, and some limits are computed from other parameters of the same
 * standard. A FamilyCase bundles the expected parameter and standard counts with those lists, so
 * one parameterised test serves both families. Further tests check that every old-style model name
 * and every two-character old code resolves to a model code, and that a single-phase standard past
 * twenty columns spills into the next column slot.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "TestWorkbooks.h"
#include "workbook/ModelWorkbook.h"

namespace pelorane::workbook {
namespace {

using base::ModelFamily;

// What the parameter pages accept, restated from the page tables so that a workbook value
// that a page would refuse is caught here. `whole`: checked with the fraction dropped.
struct Range {
    double low;
    double high;
    // When true, Inside truncates the value before comparing, so 277.9 passes a range whose high
    // is 277; the bounds themselves are not truncated.
    bool whole = false;
};
using Ranges = std::vector<std::optional<Range>>;

// Shared by many time entries of both families: whole numbers from 10 to 600000, both ends
// allowed.
const Range kTime{10, 600000, true};
const Range kFlag{0, 1, true};
const Range kPowerFactor{0.8, 1.2};

// Index p holds the range of parameter row p; the test asserts the size equals the family's 33
// parameters, so an entry added or dropped here without the matching workbook row fails at once.
// std::nullopt means no fixed range is checked for that row.
Ranges SinglePhaseRanges() {
    // Entries that depend on another parameter are checked in SinglePhaseDependencies.
    return {Range{150, 300, true},
            Range{30, 6000, true},
            std::nullopt,
            Range{170, 277, true},
            kTime,
            kTime,
            std::nullopt,
            std::nullopt,
            kTime,
            kTime,
            std::nullopt,
            Range{45, 60},
            kTime,
            kTime,
            std::nullopt,
            std::nullopt /* f-Higher: no range */,
            kTime,
            kTime,
            Range{100, 5000, true},
            Range{1920, 2080, true},
            Range{0, 3, true},
            Range{0, 6, true},
            std::nullopt /* display: not used */,
            kFlag,
            kFlag,
            Range{0, 20, true} /* a standard code */,
            Range{0.01, 10},
            Range{50, 65},
            Range{45, 60},
            Range{10, 630000, true},
            Range{10, 630000, true},
            Range{50, 61.5},
            Range{47.5, 60}};
}

// Built in pieces so the repeated pairs are not spelled out: 35 fixed entries, then 5 + 5 pairs,
// then a 19-entry tail, giving 35 + 10 + 10 + 19 = 74, the count Case expects.
Ranges ThreePhaseRanges() {
    Ranges ranges = {Range{250, 1000, true},
                     Range{250, 1000},
                     Range{0, 5000},
                     Range{0, 5000},
                     Range{0, 6000},
                     kFlag,
                     Range{0, 2},
                     kFlag,
                     Range{0, 7, true} /* a standard code */,
                     std::nullopt,
                     Range{110, 277, true},
                     kTime,
                     kTime,
                     std::nullopt,
                     std::nullopt,
                     kTime,
                     kTime,
                     std::nullopt,
                     Range{45, 60},
                     Range{10, 604000, true},
                     kTime,
                     std::nullopt,
                     std::nullopt,
                     kTime,
                     kTime,
                     Range{0, 4},
                     kFlag,
                     Range{0, 1},
                     Range{0, 110},
                     Range{50, 65},
                     Range{0.01, 10},
                     Range{0.01, 100},
                     kFlag,
                     Range{0, 2},
                     kPowerFactor};
    // Five pairs, each a power-factor entry followed by a 0 to 120 entry, in that order, because
    // the list is positional.
    for (int point = 0; point < 5; ++point) {
        ranges.push_back(kPowerFactor);
        ranges.push_back(Range{0, 120});
    }
    // Five more pairs, power factor then a whole-minute time; 1440 is the last minute a day can
    // hold.
    for (int slot = 0; slot < 5; ++slot) {
        ranges.push_back(kPowerFactor);
        ranges.push_back(Range{0, 1440, true});  // schedule times in minutes of the day
    }
    const std::vector<std::optional<Range>> tail = {kFlag,
                                                    kFlag,
                                                    kFlag,
                                                    Range{50, 61.5},
                                                    Range{47.5, 60},
                                                    Range{0, 100},
                                                    Range{0, 6000},
                                                    Range{0, 100},
                                                    kFlag,
                                                    Range{100, 5000},
                                                    Range{10, 630000},
                                                    Range{0, 100},
                                                    Range{10, 630000},
                                                    kFlag,
                                                    Range{200, 280},
                                                    Range{180, 260},
                                                    kFlag,
                                                    Range{180, 280},
                                                    Range{0, 2}};
    // The tail follows all twenty pair entries, so its first flag lands at index 55.
    ranges.insert(ranges.end(), tail.begin(), tail.end());
    return ranges;
}

// The limits that hang on another limit: lower stages below upper ones.
struct Dependency {
    // Index into the values of one standard, the same index as in the Ranges list.
    int parameter;
    // Receives every value of the standard, so it may read any other parameter when building the
    // range.
    std::function<Range(const std::vector<double>&)> range;
};

// Each entry pairs with a std::nullopt in SinglePhaseRanges at the same index, so the dependent
// limit is the only range check that index gets.
std::vector<Dependency> SinglePhaseDependencies() {
    return {{2,
             [](const auto& v) {
                 // Index 2 may not fall below index 3 taken as a whole number: with v[3] = 230.7
                 // the low is 230, so 230.2 passes after truncation.
                 return Range{std::trunc(v[3]), 277, true};
             }},
            {6,
             [](const auto& v) {
                 // The low never drops under 208: v[2] = 200 gives 208, v[2] = 253.5 gives 253.
                 return Range{std::trunc(std::max(v[2], 208.0)), 310, true};
             }},
            {7,
             [](const auto& v) {
                 return Range{std::trunc(v[6]), 310, true};
             }},
            {10,
             [](const auto& v) {
                 // Not whole, so the low is exact: with v[11] = 47.5, index 10 must lie in [47.5,
                 // 60].
                 return Range{v[11], 60};
             }},
            {14, [](const auto& v) {
                 // Index 14 starts at index 10 but never under 50: v[10] = 59.3 gives [59.3, 65],
                 // v[10] = 47.5 gives [50, 65].
                 return Range{std::max(v[10], 50.0), 65};
             }}};
}

// The single-phase rules at the three-phase indices, plus index 22 kept at or above index 21.
std::vector<Dependency> ThreePhaseDependencies() {
    return {{9,
             [](const auto& v) {
                 return Range{std::trunc(v[10]), 277, true};
             }},
            {13,
             [](const auto& v) {
                 return Range{std::trunc(std::max(v[9], 208.0)), 310, true};
             }},
            {14,
             [](const auto& v) {
                 return Range{std::trunc(v[13]), 310, true};
             }},
            {17,
             [](const auto& v) {
                 return Range{v[18], 60};
             }},
            {21,
             [](const auto& v) {
                 return Range{std::max(v[17], 50.0), 65};
             }},
            {22, [](const auto& v) {
                 return Range{std::trunc(v[21]), 65, true};
             }}};
}

// Both bounds are inclusive; truncation goes toward zero, so -0.5 checks as 0 and passes a range
// that starts at 0. A NaN value fails every comparison and is reported as outside.
bool Inside(double value, const Range& range) {
    const double checked = range.whole ? std::trunc(value) : value;
    return checked >= range.low && checked <= range.high;
}

struct FamilyCase {
    ModelFamily family;
    std::size_t parameters;
    std::size_t standards;
    Ranges ranges;
    std::vector<Dependency> dependencies;
};

class ShippedWorkbook : public ::testing::TestWithParam<ModelFamily> {
protected:
    // ThreePhase has 74 parameters and 8 standards; any other family is treated as single-phase
    // with 33 and 21.
    FamilyCase Case() const {
        if (GetParam() == ModelFamily::ThreePhase) {
            return {GetParam(), 74, 8, ThreePhaseRanges(), ThreePhaseDependencies()};
        }
        return {GetParam(), 33, 21, SinglePhaseRanges(), SinglePhaseDependencies()};
    }
};

TEST_P(ShippedWorkbook, EveryParameterOfEveryStandardIsThereAndInRange) {
    const FamilyCase c = Case();
    // Checked before anything is loaded, because c.ranges[p] below is indexed up to c.parameters
    // and a short list would read past its end.
    ASSERT_EQ(c.ranges.size(), c.parameters);
    ModelWorkbook workbook(c.family);
    ASSERT_TRUE(workbook.Load({testing::AssetsDir()})) << workbook.statusText();
    EXPECT_EQ(workbook.statusText(), "Success");
    ASSERT_EQ(workbook.parameterNames().size(), c.parameters);
    ASSERT_EQ(workbook.standardNames().size(), c.standards);
    for (std::size_t k = 0; k < c.standards; ++k) {
        const std::string& standard = workbook.standardNames()[k];
        // All values of one standard are gathered first, since the dependency checks after the
        // loop read other indices of the same standard.
        std::vector<double> values(c.parameters);
        for (std::size_t p = 0; p < c.parameters; ++p) {
            // ASSERT ends the test on the first missing default, so no dependency is ever checked
            // against a value left at zero.
            ASSERT_EQ(
                workbook.ParameterDefault(static_cast<int>(p), static_cast<int>(k), values[p]), 0)
                << standard << " " << workbook.parameterNames()[p];
            if (c.ranges[p]) {
                EXPECT_TRUE(Inside(values[p], *c.ranges[p]))
                    << standard << " " << workbook.parameterNames()[p] << " = " << values[p];
            }
        }
        // Run only after the whole standard is read, otherwise a rule could see values not yet
        // loaded.
        for (const auto& dependency : c.dependencies) {
            const double value = values[static_cast<std::size_t>(dependency.parameter)];
            EXPECT_TRUE(Inside(value, dependency.range(values)))
                << standard << " "
                << workbook.parameterNames()[static_cast<std::size_t>(dependency.parameter)]
                << " = " << value;
        }
    }
}

TEST_P(ShippedWorkbook, EveryModelTheDecoderCanNameHasACode) {
    ModelWorkbook workbook(GetParam());
    ASSERT_TRUE(workbook.Load({testing::AssetsDir()})) << workbook.statusText();
    // 3 × 5 × 4 = 60 names, each built by OldStyleModelName and looked up with 2010 as the second
    // argument.
    for (const char variant : {'A', 'V', 'X'}) {
        for (const char size : {'1', '2', '3', '4', '5'}) {
            for (const char series : {'S', 'C', 'A', 'I'}) {
                const std::string name = OldStyleModelName(variant, size, series);
                EXPECT_NE(workbook.ModelCodeOf(name, 2010), ModelWorkbook::kNotFound) << name;
            }
        }
    }
    // sheetColumn takes a flat index in which each slot spans kSlotWidth columns; +5 picks the
    // old-code column of the model slot.
    const auto& oldCodes =
        workbook.sheetColumn(ModelWorkbook::kModelSlot * ModelWorkbook::kSlotWidth + 5);
    ASSERT_FALSE(oldCodes.empty());
    for (const auto& oldCode : oldCodes) {
        EXPECT_EQ(oldCode.size(), 2u) << oldCode;
        // The same codes are looked up with 2011 as the second argument, the other lookup form.
        EXPECT_NE(workbook.ModelCodeOf(oldCode, 2011), ModelWorkbook::kNotFound) << oldCode;
    }
}

INSTANTIATE_TEST_SUITE_P(Families, ShippedWorkbook,
                         ::testing::Values(ModelFamily::SinglePhase, ModelFamily::ThreePhase),
                         [](const auto& info) {
                             // The names give test ids ending in /sp and /mp instead of /0 and /1.
                             return info.param == ModelFamily::SinglePhase ? "sp" : "mp";
                         });

TEST(ShippedWorkbook, SinglePhaseStandardsPastTwentyColumnsUseTheNextSlot) {
    ModelWorkbook workbook(ModelFamily::SinglePhase);
    ASSERT_TRUE(workbook.Load({testing::AssetsDir()})) << workbook.statusText();
    // 3 + 21 fields: "ETL-220" (entry 20) is column 23 of slot 5, i.e. column 3 of slot 6.
    const int etl220 = (ModelWorkbook::kParameterSlot + 1) * ModelWorkbook::kSlotWidth + 3;
    // One row per single-phase parameter, and the column after it is empty because ETL-220 is the
    // last of the 21 standards.
    EXPECT_EQ(workbook.sheetColumn(etl220).size(), 33u);
    EXPECT_TRUE(workbook.sheetColumn(etl220 + 1).empty());
    double value = 0;
    ASSERT_EQ(workbook.ParameterDefault(10, 20, value), 0);  // f-Low(Hz) of a 60 Hz grid
    EXPECT_DOUBLE_EQ(value, 59.3);
}

}  // namespace
}  // namespace pelorane::workbook
