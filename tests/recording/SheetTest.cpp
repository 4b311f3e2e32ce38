/*
 * Exercises CSheet through its public calls only. SetCell places a text, and SetCellValue places
 * an entry that AddText or AddNumber registered and numbered. Cell, NumberCell, the counts and the
 * Texts and Numbers tables read the state back. Each test checks that a refused call leaves the
 * cells and the tables as they were, so every check has to run before anything changes.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>

#include "recording/Sheet.h"

namespace pelorane::recording {
namespace {

using ::testing::HasSubstr;

TEST(Sheet, CellsOutsideTheSheetAreRefused) {
    const std::pair<int, int> outside[] = {{-1, 0}, {0, -1}, {65536, 0}, {0, 256}, {70000, 300}};
    for (const auto& [row, column] : outside) {
        // A fresh sheet for each pair, so a cell wrongly added by one pair cannot hide behind
        // another.
        CSheet sheet;
        const base::Status status = sheet.SetCell(row, column, "x");
        EXPECT_FALSE(status.ok()) << row << "," << column;
        EXPECT_THAT(status.message(), HasSubstr("outside the sheet"));
        EXPECT_EQ(sheet.CellCount(), 0u);
        EXPECT_EQ(sheet.RowCount(), 0);
    }
    CSheet sheet;
    EXPECT_TRUE(sheet.SetCell(65535, 255, "corner").ok());
    EXPECT_EQ(sheet.Cell(65535, 255), "corner");
}

TEST(Sheet, TextsAreCheckedBeforeAnyChange) {
    CSheet sheet;
    ASSERT_TRUE(sheet.SetCell(0, 0, "kept").ok());
    const base::Status badUtf8 = sheet.SetCell(0, 0, "\xC3\x28");
    EXPECT_FALSE(badUtf8.ok());
    EXPECT_THAT(badUtf8.message(), HasSubstr("A1"));
    EXPECT_THAT(badUtf8.message(), HasSubstr("UTF-8"));

    // Zero-based row 2, column 27 is the 28th column of the third row, so the message must name
    // AB3.
    const base::Status tooLong = sheet.SetCell(2, 27, std::string(CSheet::kMaxTextLength + 1, 'x'));
    EXPECT_FALSE(tooLong.ok());
    EXPECT_THAT(tooLong.message(), HasSubstr("AB3"));
    // The limit counts UTF-16 units: 32767 characters beyond Latin-1 still fit.
    std::string longest;
    // ℃ takes three UTF-8 bytes but one UTF-16 unit. This string is three times kMaxTextLength
    // bytes long, yet it sits exactly at the limit.
    for (size_t i = 0; i < CSheet::kMaxTextLength; ++i) longest += "℃";
    EXPECT_TRUE(sheet.SetCell(1, 0, longest).ok());

    EXPECT_EQ(sheet.Cell(0, 0), "kept");
    // Only A1 and A2 hold texts: the two refused calls added nothing.
    EXPECT_EQ(sheet.CellCount(), 2u);
}

TEST(Sheet, TextsByNumberShareOneEntryAndRefuseWhatSetCellRefuses) {
    CSheet sheet;
    uint32_t number = 99;
    ASSERT_TRUE(sheet.AddText("230.5", number).ok());
    uint32_t again = 99;
    ASSERT_TRUE(sheet.AddText("230.5", again).ok());
    // Adding the same text twice gives back the same number.
    EXPECT_EQ(again, number);
    ASSERT_TRUE(sheet.SetCellValue(2, 3, number).ok());
    // SetCell with an equal text reuses that entry, so the table keeps one text for both cells.
    ASSERT_TRUE(sheet.SetCell(4, 1, "230.5").ok());
    EXPECT_EQ(sheet.Cell(2, 3), "230.5");
    EXPECT_EQ(sheet.Texts().size(), 1u);
    EXPECT_EQ(sheet.CellCount(), 2u);

    uint32_t unused = 0;
    EXPECT_THAT(sheet.AddText("\xC3\x28", unused).message(), HasSubstr("UTF-8"));
    // AddText refuses an empty text, though SetCell accepts one as a way to empty a cell.
    EXPECT_FALSE(sheet.AddText("", unused).ok());
    // A number that AddText never returned is refused by name, and so is a valid number at a row
    // outside the sheet.
    EXPECT_THAT(sheet.SetCellValue(0, 0, number + 1).message(), HasSubstr("never added"));
    EXPECT_THAT(sheet.SetCellValue(65536, 0, number).message(), HasSubstr("outside the sheet"));
    // None of the refused calls added a text or a cell.
    EXPECT_EQ(sheet.Texts().size(), 1u);
    EXPECT_EQ(sheet.CellCount(), 2u);
}

TEST(Sheet, SameTextIsKeptOnceOverwriteKeepsTheCountEmptyTextEmptiesTheCell) {
    CSheet sheet;
    ASSERT_TRUE(sheet.SetCell(0, 0, "50.00").ok());
    ASSERT_TRUE(sheet.SetCell(3, 5, "50.00").ok());
    // Overwriting keeps the cell count. "50.00" is still used at 3,5, so the table now holds two
    // texts.
    ASSERT_TRUE(sheet.SetCell(0, 0, "49.99").ok());
    EXPECT_EQ(sheet.CellCount(), 2u);
    EXPECT_EQ(sheet.Texts().size(), 2u);
    EXPECT_EQ(sheet.Cell(0, 0), "49.99");
    EXPECT_EQ(sheet.Cell(3, 5), "50.00");
    EXPECT_EQ(sheet.Cell(3, 4), std::nullopt);
    EXPECT_EQ(sheet.Cell(9, 0), std::nullopt);
    // The highest row used is 3, so RowCount is 4. Row 9 only reads as empty.
    EXPECT_EQ(sheet.RowCount(), 4);

    // An empty text removes the cell at 3,5. At the empty 7,7 it adds nothing, so one cell is
    // left.
    ASSERT_TRUE(sheet.SetCell(3, 5, "").ok());
    ASSERT_TRUE(sheet.SetCell(7, 7, "").ok());
    EXPECT_EQ(sheet.Cell(3, 5), std::nullopt);
    EXPECT_EQ(sheet.Cell(7, 7), std::nullopt);
    EXPECT_EQ(sheet.CellCount(), 1u);
}

TEST(Sheet, NumberCellsAreCountedApartFromTextsAndReplaceThem) {
    CSheet sheet;
    uint32_t volts = 0;
    // Registers 230.5 shown with 1 decimal and returns its number in volts.
    ASSERT_TRUE(sheet.AddNumber(230.5, 1, volts).ok());
    ASSERT_TRUE(sheet.SetCell(2, 3, "230.5").ok());
    ASSERT_TRUE(sheet.SetCellValue(2, 3, volts).ok());  // a text cell becomes a number
    ASSERT_TRUE(sheet.SetCellValue(4, 0, volts).ok());
    // Cell reports only text cells, so a number cell reads as nullopt here and is found through
    // NumberCell.
    EXPECT_EQ(sheet.Cell(2, 3), std::nullopt);
    ASSERT_TRUE(sheet.NumberCell(2, 3).has_value());
    EXPECT_EQ(sheet.NumberCell(2, 3)->value, 230.5);
    EXPECT_EQ(sheet.NumberCell(2, 3)->decimals, 1);
    EXPECT_EQ(sheet.TextCellCount(), 0u);
    EXPECT_EQ(sheet.NumberCellCount(), 2u);

    // A text replaces a number cell, and an empty text clears one. This leaves one text cell and
    // no number cell.
    ASSERT_TRUE(sheet.SetCell(4, 0, "text again").ok());
    EXPECT_EQ(sheet.NumberCell(4, 0), std::nullopt);
    ASSERT_TRUE(sheet.SetCell(2, 3, "").ok());
    EXPECT_EQ(sheet.TextCellCount(), 1u);
    EXPECT_EQ(sheet.NumberCellCount(), 0u);

    uint32_t refused = 0;
    // NaN, infinity, a negative count of decimals and more than kMaxDecimals are all refused.
    EXPECT_FALSE(sheet.AddNumber(std::nan(""), 0, refused).ok());
    EXPECT_FALSE(sheet.AddNumber(HUGE_VAL, 0, refused).ok());
    EXPECT_FALSE(sheet.AddNumber(1, -1, refused).ok());
    EXPECT_FALSE(sheet.AddNumber(1, CSheet::kMaxDecimals + 1, refused).ok());
    EXPECT_THAT(sheet.SetCellValue(0, 0, volts + 1).message(), HasSubstr("never added"));
    // kNoCell is refused like any number that was never added.
    EXPECT_THAT(sheet.SetCellValue(0, 0, CSheet::kNoCell).message(), HasSubstr("never added"));
    // The volts entry stays in the table even though no cell uses it any more.
    EXPECT_EQ(sheet.Numbers().size(), 1u);
}

TEST(Sheet, Names) {
    struct Case {
        std::string name;
        bool valid;
    };
    const Case cases[] = {
        {"Sheet1", true},
        {"Données ℃", true},
        {std::string(31, 'n'), true},
        {std::string(32, 'n'), false},
        {"", false},
        {"a:b", false},
        {"a/b", false},
        {"a[1]", false},
        {"what?", false},
        {"'quoted'", false},
        {"it's", true},
        {"\xFF", false},
    };
    // A name is refused when it is empty, longer than 31 bytes, holds any of : / [ ] ?, starts and
    // ends with a quote, or is invalid UTF-8. An apostrophe inside the name is accepted.
    for (const Case& c : cases) {
        CSheet sheet;
        const base::Status status = sheet.SetName(c.name);
        EXPECT_EQ(status.ok(), c.valid) << c.name << ": " << status.message();
        // A refused name leaves the default "Sheet1".
        EXPECT_EQ(sheet.Name(), c.valid ? c.name : "Sheet1");
    }
}

}  // namespace
}  // namespace pelorane::recording
