// Dialog units against their rule, in fonts of several sizes.
#include <gtest/gtest.h>

#include <QFontMetrics>
#include <cmath>

#include "qtcommon/DialogUnits.h"

namespace pelorane::qtcommon {
namespace {

// Size(4, 8) is one average character: four horizontal units give its width and eight vertical
// units its height. For a character 7 pixels wide, 5 units come to lround(5 * 7 / 4.0) =
// lround(8.75) = 9 pixels.
TEST(DialogUnits, QuartersOfTheAverageWidthAndEighthsOfTheHeightRoundedToTheNearestPixel) {
    for (const int points : {7, 8, 9, 12, 20}) {
        SCOPED_TRACE(points);
        const QFont font = CDialogUnits::FormFont(points);
        const CDialogUnits units(font);
        const QSize character = units.Size(4, 8);
        EXPECT_EQ(character.height(), QFontMetrics(font).height());
        EXPECT_GT(character.width(), 0);
        for (int n = 1; n <= 40; ++n) {
            SCOPED_TRACE(n);
            EXPECT_EQ(units.Size(n, 0).width(), std::lround(n * character.width() / 4.0));
            EXPECT_EQ(units.Size(0, n).height(), std::lround(n * character.height() / 8.0));
            // Negative units must mirror positive ones exactly, so rounding is symmetric about
            // zero rather than biased toward one side.
            EXPECT_EQ(units.Point(-n, -n), -units.Point(n, n));
        }
        // Rect must agree with Point and Size taken separately, so no extra rounding step creeps
        // in.
        EXPECT_EQ(units.Rect(15, 7, 131, 55), QRect(units.Point(15, 7), units.Size(131, 55)));
    }
}

}  // namespace
}  // namespace pelorane::qtcommon
