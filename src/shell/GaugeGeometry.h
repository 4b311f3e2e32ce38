#pragma once

#include <array>

namespace pelorane::shell {

struct PointF {
    double x;
    double y;
};

// Where the parts of the half-circle gauge lie in a panel of the given size. The dial is
// as wide as the panel less 30 pixels each side; its height does not matter.
struct GaugeGeometry {
    int x0, y0, w;   // outer square of the dial
    int x1, y1, w1;  // inner square: the ring is the band between the two circles
    int radius;
    int cx, cy;

    static GaugeGeometry ForPanel(int width, int height);

    // 90 points at 0 %, 0 straight up at 50 %, -90 at 100 %; not limited.
    static float NeedleAngle(int percent);
    // The needle's five corners: 8 pixels wide at the hub, a point at the radius.
    std::array<PointF, 5> NeedleOutline(float angleDegrees) const;
    PointF NeedleTip(float angleDegrees) const;

    // The gap i (0..2) in the ring at 42 + 46 i degrees from the left: a 4-degree chord
    // band from the rim toward the centre, where the 25, 50 and 75 % ticks sit.
    std::array<PointF, 4> TickGap(int i) const;
    // Where the label of gap i starts, for a reference label size (the extent of "66%").
    PointF TickLabelAt(int i, double labelWidth, double labelHeight) const;
};

}  // namespace pelorane::shell
