/*
 * Checks the link layer's register-map and status-text helpers against tables of expected results:
 * how raw register words are scaled, shown and written back, how model words, serial numbers, BCD
 * and firmware values become text, and how status and state codes map to names. Most tests run a
 * table of cases through one helper and stream the inputs with each expectation, so a failing row
 * names itself. Lookups depend on the model family, the protocol type and, for one register, the
 * firmware text.
 */
#include <gtest/gtest.h>

#include "link/RegisterMap.h"
#include "link/StatusTexts.h"

namespace pelorane::link {
namespace {

constexpr auto kSingle = base::ModelFamily::SinglePhase;
constexpr auto kThree = base::ModelFamily::ThreePhase;

TEST(ScaleOf, Table) {
    struct Case {
        base::ModelFamily family;
        int type;
        int reg;
        float scale;
    };
    // A positive scale divides the raw word (10 gives one decimal), a fraction below 1 multiplies
    // it, a negative scale reads the word as signed, and 0 marks a register not shown as a number.
    // Registers outside the tables come back as -1: signed, magnitude 1.
    const Case cases[] = {
        {kSingle, 0, 0, 0},
        {kSingle, 0, 1, 1},
        {kSingle, 1, 21, 100},
        {kSingle, 0, 50, 0.1f},
        {kSingle, 1, 81, 10},
        {kSingle, 0, 85, 0},
        {kSingle, 1, 142, 1},
        {kSingle, 0, 143, -1},
        {kSingle, 0, -1, -1},
        {kThree, 1, 45, 100},  // index numbering is the same for both families
        {kSingle, 2, 30001, 10},
        {kSingle, 2, 30032, 10},
        {kThree, 2, 30032, -10},
        {kSingle, 2, 30008, 0},
        {kThree, 2, 30008, 10},
        {kSingle, 2, 30201, 1},
        {kSingle, 2, 30202, 10},
        {kSingle, 2, 30215, 100},
        {kSingle, 2, 30282, 10},
        {kSingle, 2, 30300, 1},
        {kSingle, 2, 30301, -1},
        {kSingle, 2, 31019, -1},
        {kThree, 2, 31019, 1},
        {kThree, 2, 31021, 1},
        {kSingle, 2, 31028, 0},
        {kSingle, 2, 40202, 10},
        {kSingle, 2, 40204, 0.1f},
        {kSingle, 2, 40411, 1},
        {kSingle, 2, 40412, 100},
        {kSingle, 2, 40429, 1},
        {kSingle, 2, 40440, 100},
        {kSingle, 2, 40516, 100},
        {kThree, 2, 40516, 10},
        {kThree, 2, 40519, 10},
        {kSingle, 2, 41002, -1},
        {kSingle, 2, 41010, -100},
        {kSingle, 2, 41065, 1},
        {kThree, 2, 41065, 0},
        {kThree, 2, 41028, -100},
        {kThree, 2, 41008, -10},
        {kThree, 2, 41063, 10},
        {kThree, 2, 41064, -1},
        {kSingle, 2, 41115, 0},
        {kThree, 2, 41116, 100},
        {kSingle, 2, 41201, -1},
        {kSingle, 2, 43001, -1},
        {kSingle, 2, 40013, -1},
        {kSingle, 2, 45, -1},
        // The three-phase family reads register numbers with every type.
        {kThree, 0, 30019, 10},
        {kThree, 1, 30013, 100},
        {kThree, 1, 30032, -10},
        {kThree, 1, 200, -1},
    };
    for (const Case& c : cases) {
        EXPECT_FLOAT_EQ(ScaleOf(c.family, c.type, c.reg), c.scale)
            << "family " << static_cast<int>(c.family) << " type " << c.type << " register "
            << c.reg;
    }
}

// Register 23 of the single-phase family at type 0 drops from 10 to 1 only for these exact
// firmware texts; a shorter, longer or lower-case text, or an empty one, keeps the table's 10, and
// register 22 is never affected.
TEST(ScaleOf, FirmwareExceptionOnlyForRegister23) {
    for (const char* firmware : {"V5.00", "V8.05", "V8.11"}) {
        EXPECT_FLOAT_EQ(ScaleWithFirmware(kSingle, 0, 23, firmware), 1) << firmware;
        EXPECT_FLOAT_EQ(ScaleWithFirmware(kSingle, 0, 22, firmware), 10) << firmware;
    }
    for (const char* firmware : {"", "V5.0", "V5.001", "v5.00", "V8.12"}) {
        EXPECT_FLOAT_EQ(ScaleWithFirmware(kSingle, 0, 23, firmware), 10) << firmware;
    }
}

TEST(FormatScaled, Table) {
    struct Case {
        int word;
        float scale;
        const char* text;
    };
    // Worked rows: 2301 with 10 is 230.1; 65526 with -100 is read as -10 and shown as -0.10; 5
    // with -0.1 is 5 times 10, so 50. A scale with no decimal form, such as 2, or a scale of 0
    // gives an empty text.
    const Case cases[] = {
        {65535, -10, "-0.1"}, {65535, 10, "6553.5"}, {123, 0.1f, "1230"},    {123, 0, ""},
        {2301, 10, "230.1"},  {5000, 100, "50.00"},  {1234, 1000, "1.234"},  {7, 1, "7"},
        {65535, -1, "-1"},    {65535, 1, "65535"},   {65526, -100, "-0.10"}, {5, -0.1f, "50"},
        {3, 2, ""},           {0, 10, "0.0"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FormatScaled(c.word, c.scale), c.text) << c.word << " / " << c.scale;
        // The digits a prompt writes after the point are those the value is shown with.
        const std::string text = c.text;
        const size_t point = text.find('.');
        // -1 for an empty text, 0 when there is no point, else the digits after it: "50.00" has
        // size 5 and its point at 2, so 2.
        const int shown = text.empty()                 ? -1
                          : point == std::string::npos ? 0
                                                       : static_cast<int>(text.size() - point - 1);
        EXPECT_EQ(DecimalsOfScale(c.scale), shown) << c.scale;
    }
}

// The value is multiplied by the scale's magnitude, rounded half away from zero and cut to 16
// bits.
TEST(ScaledToRaw, RoundsHalfAwayFromZeroAndKeepsLow16Bits) {
    struct Case {
        base::ModelFamily family;
        int type;
        int reg;
        float value;
        uint16_t raw;
    };
    // 7000 times 10 is 70000, and 70000 minus 65536 leaves 4464; -0.5 times 100 is -50, kept as
    // 0xFFCE; 1230 with scale 0.1 is divided by 10, giving 123.
    const Case cases[] = {
        {kSingle, 2, 40202, 230.04f, 2300}, {kSingle, 2, 40202, 230.05f, 2301},
        {kSingle, 2, 40202, 1.05f, 11},      // 10.5 as typed, not 10.4999995
        {kSingle, 2, 41010, -0.5f, 0xFFCE},  // -50 as two's complement
        {kSingle, 2, 40204, 1230, 123},     {kSingle, 0, 21, 50.0f, 5000},
        {kSingle, 0, 143, 7.4f, 7},          // outside the tables: magnitude 1
        {kSingle, 2, 40202, 7000.0f, 4464},  // 70000 wraps to its low 16 bits
        {kSingle, 2, 40202, 1e30f, 0},       // no overflow of an int on the way
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ScaledToRaw(c.family, c.type, c.reg, c.value), c.raw) << c.reg << " " << c.value;
    }
}

// The same model word gives a different rated power in each family. Words with no model text,
// 0x9000 for single phase and 0x5000 for three phase, still yield a power value, here a single
// digit.
TEST(ModelWord, RatedPowerAndText) {
    EXPECT_EQ(RatedPowerOf(kSingle, 0x4123), 3000);
    EXPECT_EQ(RatedPowerOf(kThree, 0x4123), 20000);
    EXPECT_EQ(RatedPowerOf(kSingle, 0x8000), 5000);
    EXPECT_EQ(RatedPowerOf(kSingle, 0x9000), 9);
    EXPECT_EQ(RatedPowerOf(kThree, 0x5000), 5);
    EXPECT_EQ(ModelText(kSingle, 0x0000), "1.5K");
    EXPECT_EQ(ModelText(kSingle, 0x7FFF), "4.6K");
    EXPECT_EQ(ModelText(kSingle, 0x9000), "");
    EXPECT_EQ(ModelText(kThree, 0x3000), "17K");
    EXPECT_EQ(ModelText(kThree, 0x5000), "");
}

// Each serial byte becomes two characters, one per nibble, counted up from '0', so nibbles above 9
// come out as ':' for 0xA, ';' for 0xB and '?' for 0xF. ToBcdWord keeps the last four decimal
// digits and drops the sign, so 12345 gives 0x2345 and -42 gives 0x0042. FirmwareText puts the
// hundreds before the point and always two digits after it.
TEST(Decoders, SerialBcdAsciiAndFirmware) {
    EXPECT_EQ(SerialText({0x12, 0x34, 0x56, 0x78, 0x90, 0x12}), "123456789012");
    EXPECT_EQ(SerialText({0xAB, 0, 0, 0, 0, 0x0F}), ":;000000000?");
    EXPECT_EQ(BcdWordText(0x1234), "1234");
    EXPECT_EQ(BcdWordText(0x00FA), "00?:");
    EXPECT_EQ(AsciiPairText({0x4142, 0x4344, 0x3132, 0x3334, 0x3536, 0x3738}), "ABCD12345678");
    EXPECT_EQ(ToBcdWord(1234), 0x1234);
    EXPECT_EQ(ToBcdWord(12345), 0x2345);
    EXPECT_EQ(ToBcdWord(7), 0x0007);
    EXPECT_EQ(ToBcdWord(-42), 0x0042);
    EXPECT_EQ(FirmwareText(512), "V5.12");
    EXPECT_EQ(FirmwareText(500), "V5.00");
    EXPECT_EQ(FirmwareText(5), "V0.05");
}

// Types 0 and 1 share one table and type 2 has its own, which is longer. Gaps and indices outside
// a table, negative ones included, give an empty text.
TEST(StatusTexts, BothTables) {
    struct Case {
        int index;
        int type;
        const char* text;
    };
    const Case cases[] = {
        {0, 0, "2.5V Ref Fault"},
        {3, 1, ""},
        {12, 0, ""},
        {13, 0, "Auto test failed"},
        {22, 1, "Low  Isolation"},
        {29, 0, "High Temperature"},
        {31, 0, ""},
        {32, 0, "Waiting"},
        {36, 1, "Programming"},
        {37, 0, ""},
        {0, 2, ""},
        {1, 2, "Inner com fault 2"},
        {15, 2, "High leak current"},
        {16, 2, ""},
        {31, 2, "Initial par fault"},
        {32, 2, "Standby"},
        {37, 2, "Waiting"},
        {38, 2, "Fan fault"},
        {45, 2, "Disconnect Grid"},
        {46, 2, "C module high temperature"},
        {53, 2, "C phase over voltage"},
        {54, 2, "B module high temperature"},
        {61, 2, "B phase over voltage"},
        {62, 2, "A module high temperature"},
        {69, 2, "A phase over voltage"},
        {70, 2, "autotest failure"},
        {85, 2, "AD error"},
        {86, 2, "Standby"},
        {91, 2, "Waiting"},
        {92, 2, ""},
        {-1, 2, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(StatusText(c.index, c.type), c.text) << c.index << " type " << c.type;
    }
}

// StateTextIndex turns a state code into an index for StatusText under the same type, or -1 when
// the code has no text. For type 2 only the Modbus codes listed here are known, so 3 gives -1.
TEST(StatusTexts, StateCodes) {
    EXPECT_EQ(StatusText(StateTextIndex(1, 0), 0), "Inverting");
    EXPECT_EQ(StateTextIndex(4, 1), -1);
    const std::pair<int, const char*> modbus[] = {{0, "Standby"},    {1, "Inverting"},
                                                  {2, "Connecting"}, {4, "Power off"},
                                                  {8, "Waiting"},    {128, "Fault"}};
    for (const auto& [code, text] : modbus) EXPECT_EQ(StatusText(StateTextIndex(code, 2), 2), text);
    EXPECT_EQ(StateTextIndex(3, 2), -1);
}

// For the three-phase family, types 1 and 2 give the same texts for the same code, and an unknown
// code such as 6 gives an empty text.
TEST(StatusTexts, StateTextPerFamily) {
    const auto three = base::ModelFamily::ThreePhase;
    const auto single = base::ModelFamily::SinglePhase;
    EXPECT_EQ(StateText(three, 2, 0), "Standby");
    EXPECT_EQ(StateText(three, 1, 2), "Connecting");
    EXPECT_EQ(StateText(three, 2, 8), "Waiting");
    EXPECT_EQ(StateText(three, 2, 128), "Fault");
    EXPECT_EQ(StateText(three, 2, 4), "Power off");
    EXPECT_EQ(StateText(three, 2, 6), "");
    EXPECT_EQ(StateText(single, 1, 1), "Inverting");
    EXPECT_EQ(StateText(single, 2, 2), "Connecting");
}

}  // namespace
}  // namespace pelorane::link
