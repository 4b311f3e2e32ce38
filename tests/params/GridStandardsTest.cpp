/*
 * Checks the fixed standard-name lists of both inverter families and the codec that turns a combo
 * text into a twelve-character blank-padded name and six 16-bit words. It also checks the rules
 * that pick a combo entry from a name read back from the inverter. The single-phase rule matches
 * an entry by prefix and uses the last standard code to tell the VDE variants apart. The
 * three-phase rule matches by position in the list it is handed, and a hand choice needs an exact
 * name.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "params/StandardNameCodec.h"
#include "params/StandardSelection.h"
#include "workbook/GridStandards.h"

namespace pelorane::params {
namespace {

using base::ModelFamily;

// Restated here on purpose: the order is the column order of the workbooks in the field.
TEST(GridStandards, ListsKeepTheirFixedOrder) {
    const std::vector<std::string> singlePhase = {
        "AS4777",    "VDE-OLD", "VDE-NEW", "G83",         "G59",      "DK5940",  "ETL-208",
        "ETL-240",   "ETL-277", "IEC",     "Island mode", "Belgium",  "French",  "Germany",
        "Amberline", "Brazil",  "EN50438", "Greece",      "CEI 0-21", "Ireland", "ETL-220"};
    const std::vector<std::string> threePhase = {"AS4777", "VDE-0126", "G59",    "ENEL",
                                                 "CGC",    "VDE-4105", "Greece", "CEI0-21"};
    EXPECT_EQ(workbook::StandardNamesOf(ModelFamily::SinglePhase), singlePhase);
    EXPECT_EQ(workbook::StandardNamesOf(ModelFamily::ThreePhase), threePhase);
    for (const auto& name : singlePhase) {
        // Every single-phase name fits the register's length; the codec cuts longer texts, as a
        // case in the next test shows.
        EXPECT_LE(name.size(), kStandardNameLength) << name;
    }
}

struct NameCase {
    const char* comboText;
    const char* registerForm;
};

TEST(StandardNameCodec, NamesBecomeTwelveBlankPaddedCharacters) {
    // VDE-NEW and VDE-OLD both become plain "VDE", so the name alone cannot tell them apart; the
    // standard code does that in SinglePhaseSelectsByBuiltInIndex.
    const NameCase cases[] = {
        {"VDE-NEW", "VDE         "},
        {"VDE-OLD", "VDE         "},
        {"G83", "G83         "},
        {"CEI 0-21", "CEI 0-21    "},
        {"Island mode", "Island mode "},
        {"", "            "},
        {"ABCDEFGHIJKLMN", "ABCDEFGHIJKL"},  // longer texts are cut
        {"VDE-NEWER", "VDE-NEWER   "},       // only the two exact names collapse
    };
    for (const auto& c : cases) {
        EXPECT_EQ(RegisterFormOfName(c.comboText), c.registerForm) << c.comboText;
    }
}

TEST(StandardNameCodec, FirstCharacterOfEachPairGoesInTheHighByte) {
    const StandardNameWords words = NameToWords("VDE-NEW");
    // 'V' is 0x56 and 'D' is 0x44, so the pair "VD" is 0x5644; the same rule turns "AS" into
    // 0x4153 below.
    const StandardNameWords expected = {0x5644, 0x4520, 0x2020,
                                        0x2020, 0x2020, 0x2020};  // "VD" "E " ...
    EXPECT_EQ(words, expected);
    EXPECT_EQ(NameToWords("AS4777")[0], 0x4153);
}

TEST(StandardNameCodec, WordsReadBackKeepTrailingBlanks) {
    for (const char* name : {"CEI 0-21", "Island mode", "G83", "ABCDEFGHIJKL"}) {
        EXPECT_EQ(WordsToName(NameToWords(name)), RegisterFormOfName(name)) << name;
    }
    // Words are turned back byte for byte, high byte first, with no trimming and no stop at a zero
    // byte, so NUL and 0xFF bytes come back unchanged.
    const StandardNameWords raw = {0x4700, 0xFFFF, 0x0000, 0x0000, 0x0000, 0x0000};
    EXPECT_EQ(WordsToName(raw), std::string("G\0\xFF\xFF", 4) + std::string(8, '\0'));
}

struct SinglePhaseCase {
    std::string nameRead;
    int lastStandardCode;
    std::optional<int> entry;
};

TEST(StandardSelection, SinglePhaseSelectsByBuiltInIndex) {
    // "VDE" maps to entry 2, VDE-NEW, with code 2 and to entry 1, VDE-OLD, with code 1, while any
    // other code keeps the current selection. Matching is case-sensitive, and a name shorter than
    // the entry fails.
    const SinglePhaseCase cases[] = {
        {"VDE         ", 2, 2},  // VDE-NEW written and read back with its code
        {"VDE         ", 1, 1},
        {"VDE         ", 0,
         std::nullopt},  // no code to tell the variants apart: keep the selection
        {"VDE         ", 3, std::nullopt},
        {"VDE-NEW     ", 0, 2},  // a full name still matches by prefix
        {"CEI 0-21    ", 0, 18},
        {"G83         ", 7, 3},
        {"ETL-208XYZ  ", 0, 6},  // only the entry's own length is compared
        {"ETL-2", 0, std::nullopt},
        {"g83         ", 0, std::nullopt},
        {"            ", 0, std::nullopt},
        {"AS4777", 0, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SelectSinglePhaseStandard(c.nameRead, c.lastStandardCode), c.entry)
            << "'" << c.nameRead << "' code " << c.lastStandardCode;
    }
}

TEST(StandardSelection, ThreePhaseSelectsByPositionAndClearsWithoutMatch) {
    const auto names = workbook::StandardNamesOf(ModelFamily::ThreePhase);
    // VDE-4105 sits at position 5 of the three-phase list; the bare "VDE" and the spaced "CEI
    // 0-21" match no entry exactly and clear the selection with -1.
    EXPECT_EQ(SelectThreePhaseStandard("VDE-4105    ", names), 5);
    EXPECT_EQ(SelectThreePhaseStandard("CEI0-21     ", names), 7);
    EXPECT_EQ(SelectThreePhaseStandard("VDE         ", names), -1);
    EXPECT_EQ(SelectThreePhaseStandard("CEI 0-21    ", names), -1);
    // The position in the list handed in counts, not the built-in order.
    EXPECT_EQ(SelectThreePhaseStandard("G59         ", {"CGC", "G59"}), 1);
}

TEST(StandardSelection, HandChoiceNeedsAnExactName) {
    const auto names = workbook::StandardNamesOf(ModelFamily::SinglePhase);
    // IndexOfStandard compares whole names, so a trailing blank or a bare prefix gives -1.
    EXPECT_EQ(IndexOfStandard("G83", names), 3);
    EXPECT_EQ(IndexOfStandard("ETL-220", names), 20);
    EXPECT_EQ(IndexOfStandard("G83 ", names), -1);
    EXPECT_EQ(IndexOfStandard("VDE", names), -1);
}

}  // namespace
}  // namespace pelorane::params
