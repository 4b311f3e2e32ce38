// The reduced curve of a full redraw against a painter drawing every sample the long way:
// the same pixels for the line and for the area under it.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QPolygon>
#include <algorithm>
#include <cmath>
#include <functional>
#include <random>
#include <string>

#include "shell/ColumnPath.h"

namespace pelorane::shell {
namespace {

constexpr int kWidth = 120;
constexpr int kBottom = 80;

// Every sample that widens its column's range becomes a vertex, each one a line.
std::vector<Pixel> EveryWideningSample(const std::vector<Pixel>& samples) {
    std::vector<Pixel> vertices{samples.front()};
    int low = samples.front().y;
    int high = low;
    for (size_t i = 1; i < samples.size(); ++i) {
        const Pixel p = samples[i];
        if (p.x != vertices.back().x) {
            low = high = p.y;
        } else if (p.y >= low && p.y <= high) {
            continue;
        }
        low = std::min(low, p.y);
        high = std::max(high, p.y);
        vertices.push_back(p);
    }
    return vertices;
}

QPolygon ToPolygon(const std::vector<Pixel>& pixels) {
    QPolygon polygon;
    for (const Pixel& p : pixels) polygon << QPoint(p.x, p.y);
    return polygon;
}

QImage Blank() {
    QImage image(kWidth, kBottom, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

QImage PolylineOf(const std::vector<Pixel>& vertices) {
    QImage image = Blank();
    QPainter painter(&image);
    painter.setPen(Qt::red);
    painter.drawPolyline(ToPolygon(vertices));
    return image;
}

// The area under the curve as a painter fills the outline closed along the bottom.
QImage PolygonFillUnder(const std::vector<Pixel>& vertices) {
    QPolygon outline = ToPolygon(vertices);
    outline.prepend(QPoint(vertices.front().x, kBottom));
    outline << QPoint(vertices.back().x, kBottom);
    QImage image = Blank();
    QPainter painter(&image);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::red);
    painter.drawPolygon(outline, Qt::OddEvenFill);
    return image;
}

QImage ColumnsUnder(const CColumnPath& path) {
    QImage image = Blank();
    for (const ColumnFill& column : path.AreaUnder()) {
        for (int y = std::max(column.top, 0); y < kBottom; ++y)
            image.setPixel(column.x, y, qRgb(255, 0, 0));
    }
    return image;
}

// Where the images differ: "" when they are equal, else the first differing pixel. Pixels
// whose centre lies exactly on an edge of the curve are left out when `ties` are given:
// which side claims them is a rounding choice of the painter's rasterizer.
std::string Differences(const QImage& a, const QImage& b, const std::vector<Pixel>& ties = {}) {
    const auto onAnEdge = [&](int x, int y) {
        for (size_t i = 1; i < ties.size(); ++i) {
            const Pixel p = ties[i - 1];
            const Pixel q = ties[i];
            if (x < p.x || x >= q.x) continue;
            const int64_t dx = q.x - p.x;
            return (2 * y + 1) * dx == 2 * p.y * dx + int64_t{q.y - p.y} * (2 * (x - p.x) + 1);
        }
        return false;
    };
    int count = 0;
    QPoint first;
    for (int y = 0; y < kBottom; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            if (a.pixel(x, y) == b.pixel(x, y) || onAnEdge(x, y)) continue;
            if (count++ == 0) first = QPoint(x, y);
        }
    }
    if (count == 0) return {};
    return std::to_string(count) + " pixels differ, the first at " + std::to_string(first.x()) +
           "," + std::to_string(first.y());
}

// Samples at one per second mapped to pixel columns of `secondsPerColumn` seconds, or to
// every `-secondsPerColumn`th column when negative (sparse samples with gaps between them).
std::vector<Pixel> Curve(int samples, int secondsPerColumn, const std::function<int(int)>& yOf) {
    std::vector<Pixel> curve;
    for (int i = 0; i < samples; ++i) {
        const int x = secondsPerColumn > 0 ? i / secondsPerColumn : i * -secondsPerColumn;
        curve.push_back({x, std::clamp(yOf(i), 0, kBottom)});
    }
    return curve;
}

struct CurveCase {
    const char* name;
    std::vector<Pixel> samples;
};

std::vector<CurveCase> Cases() {
    std::mt19937 random(7);
    std::uniform_int_distribution<int> step(-3, 3);
    int walk = 40;
    std::uniform_int_distribution<int> anywhere(0, kBottom);
    return {
        {"random walk",
         Curve(6000, 60, [&](int) { return walk = std::clamp(walk + step(random), 0, kBottom); })},
        {"noise over the full height", Curve(3000, 30, [&](int) { return anywhere(random); })},
        {"oscillating day", Curve(11000, 100,
                                  [](int i) {
                                      return 75 - static_cast<int>(60 * std::sin(i / 3500.0) +
                                                                   8 * std::sin(i / 37.0));
                                  })},
        {"steep steps", Curve(1100, 10, [](int i) { return (i / 25) % 2 ? 5 : 78; })},
        {"one sample a column", Curve(110, 1, [](int i) { return (i * 37) % kBottom; })},
        {"flat at the bottom and the top",
         Curve(600, 10, [](int i) { return i < 300 ? kBottom : 0; })},
        {"gaps of several columns", Curve(16, -7, [](int i) { return 20 + (i % 4) * 15; })},
        {"one column", Curve(50, 100, [](int i) { return 30 + (i * 13) % 40; })},
    };
}

TEST(ColumnPathPixels, SameLineAndAreaAsEveryWideningSample) {
    for (const CurveCase& c : Cases()) {
        const std::vector<Pixel>& samples = c.samples;
        CColumnPath path(samples.front());
        for (size_t i = 1; i < samples.size(); ++i) path.Add(samples[i]);
        const std::vector<Pixel> reference = EveryWideningSample(samples);

        EXPECT_EQ(Differences(PolylineOf(path.vertices()), PolylineOf(reference)), "")
            << c.name << ": line";
        EXPECT_EQ(Differences(ColumnsUnder(path), PolygonFillUnder(reference), reference), "")
            << c.name << ": area";
        // Three vertices a finished column, the newest column whole.
        const auto newest =
            static_cast<size_t>(std::count_if(reference.begin(), reference.end(),
                                              [&](Pixel p) { return p.x == reference.back().x; }));
        const auto finished = static_cast<size_t>(samples.back().x - samples.front().x);
        EXPECT_LE(path.vertices().size(), 3 * finished + newest) << c.name;
    }
}

}  // namespace
}  // namespace pelorane::shell
