/*
 * Places the parts of a half-circle gauge. ForPanel fixes the radius and centre from the panel
 * width, and the needle and tick-gap methods build their points around that centre in panel
 * coordinates.
 */
#include "shell/GaugeGeometry.h"

#include <cmath>

namespace pelorane::shell {
namespace {

constexpr double kRadiansPerDegree = 0.0174532925;

}  // namespace

GaugeGeometry GaugeGeometry::ForPanel(int width, int height) {
    (void)height;
    GaugeGeometry g{};
    g.x0 = 30;
    g.y0 = 30;
    // For a width of 400: w = 340, radius = 170 and the centre is (200, 200); the inner square
    // sits 20 pixels further in on each side.
    g.w = width - 60;
    g.x1 = 50;
    g.y1 = 50;
    g.w1 = width - 100;
    g.radius = g.w / 2;
    g.cx = static_cast<int>(g.x0 + g.w / 2.0);
    g.cy = static_cast<int>(g.y0 + g.w / 2.0);
    return g;
}

float GaugeGeometry::NeedleAngle(int percent) {
    return 90.0f - static_cast<float>(percent) * 1.8f;
}

std::array<PointF, 5> GaugeGeometry::NeedleOutline(float angleDegrees) const {
    const double a = angleDegrees * kRadiansPerDegree;
    // Along the needle toward its tip, and across it.
    const PointF along{-std::sin(a), -std::cos(a)};
    const PointF across{std::cos(a), -std::sin(a)};
    const double r = radius;
    const std::array<PointF, 5> local{{{-4, 0}, {-2, r - 2}, {0, r}, {2, r - 2}, {4, 0}}};
    std::array<PointF, 5> outline{};
    for (size_t i = 0; i < local.size(); ++i) {
        outline[i] = {cx + local[i].x * across.x + local[i].y * along.x,
                      cy + local[i].x * across.y + local[i].y * along.y};
    }
    return outline;
}

PointF GaugeGeometry::NeedleTip(float angleDegrees) const {
    return NeedleOutline(angleDegrees)[2];
}

std::array<PointF, 4> GaugeGeometry::TickGap(int i) const {
    const auto rim = [this](double degrees) {
        const double d = degrees * kRadiansPerDegree;
        return PointF{cx - std::cos(d) * radius, cy - std::sin(d) * radius};
    };
    const double d = 42 + 46 * i;
    const PointF p1 = rim(d);
    const PointF p2 = rim(d + 4);
    // The two inner corners lie on lines through p1 and p2 at right angles to the chord, cut off
    // where they cross x = cx. For the 88–92 degree gap the chord's slope is near zero, and
    // dividing by it would give huge values; this cut-off avoids that.
    const double slope = (p2.y - p1.y) / (p2.x - p1.x);
    if (std::fabs(slope) >= 0.00001) {
        return {{p1,
                 p2,
                 {double(cx), p2.y - (cx - p2.x) / slope},
                 {double(cx), p1.y - (cx - p1.x) / slope}}};
    }
    // The horizontal chord at the top: the band runs straight down.
    return {{p1, p2, {p2.x, double(cy)}, {p1.x, double(cy)}}};
}

PointF GaugeGeometry::TickLabelAt(int i, double labelWidth, double labelHeight) const {
    const PointF p1 = TickGap(i)[0];
    const double shift = i == 0 ? labelWidth : i == 1 ? labelWidth / 2 : 0;
    return {p1.x - shift, p1.y - labelHeight};
}

}  // namespace pelorane::shell
