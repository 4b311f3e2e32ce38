#include <gtest/gtest.h>

#include <vector>

#include "recording/CellRecords.h"

namespace pelorane::recording {
namespace {

void Number(CSheet& sheet, int column, double value, int decimals) {
    uint32_t number = 0;
    ASSERT_TRUE(sheet.AddNumber(value, decimals, number).ok());
    ASSERT_TRUE(sheet.SetCellValue(0, column, number).ok());
}

// One row with each kind of record, byte by byte. Record types and layouts are restated
// here: a test that took them from the writer could not catch a change to them.
TEST(CellRecords, ARowOfTextsRunsSinglesAndNumbers) {
    CSheet sheet;
    ASSERT_TRUE(sheet.SetCell(0, 0, "x").ok());
    Number(sheet, 1, 1, 0);          // integer form
    Number(sheet, 2, 2.5, 1);        // float form, in the same run
    Number(sheet, 3, 0.1 + 0.2, 2);  // no RK form: ends the run
    Number(sheet, 4, 7, 0);          // alone: an RK record
    Number(sheet, 6, 3, 0);          // after an empty column, a run of two
    Number(sheet, 7, 4, 0);

    const CCellRecords records(sheet, 15, 16);
    const std::vector<uint8_t> expected = {
        0xFD, 0x00, 0x0A, 0x00, 0x00, 0x00, 0x00, 0x00, 0x0F, 0x00,
        0x00, 0x00, 0x00, 0x00,                                      // LABELSST A1
        0xBD, 0x00, 0x12, 0x00, 0x00, 0x00, 0x01, 0x00,              // MULRK B1...
        0x10, 0x00, 0x06, 0x00, 0x00, 0x00,                          //   1, format "0"
        0x11, 0x00, 0x00, 0x00, 0x04, 0x40,                          //   2.5, "0.0"
        0x02, 0x00,                                                  // ...C1
        0x03, 0x02, 0x0E, 0x00, 0x00, 0x00, 0x03, 0x00, 0x12, 0x00,  // NUMBER D1
        0x34, 0x33, 0x33, 0x33, 0x33, 0x33, 0xD3, 0x3F,              //   0.1 + 0.2
        0x7E, 0x02, 0x0A, 0x00, 0x00, 0x00, 0x04, 0x00, 0x10, 0x00,
        0x1E, 0x00, 0x00, 0x00,                          // RK E1: 7
        0xBD, 0x00, 0x12, 0x00, 0x00, 0x00, 0x06, 0x00,  // MULRK G1...
        0x10, 0x00, 0x0E, 0x00, 0x00, 0x00,              //   3
        0x10, 0x00, 0x12, 0x00, 0x00, 0x00,              //   4
        0x07, 0x00,                                      // ...H1
    };
    std::vector<uint8_t> bytes(CCellRecords::kMaxRowSize);
    const uint8_t* end = records.EncodeRow(0, bytes.data());
    bytes.resize(static_cast<size_t>(end - bytes.data()));
    EXPECT_EQ(bytes, expected);
    EXPECT_EQ(records.Size(), expected.size());
}

}  // namespace
}  // namespace pelorane::recording
