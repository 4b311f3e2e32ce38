#pragma once

#include <vector>

namespace pelorane::shell {

struct Pixel {
    int x;
    int y;
    bool operator==(const Pixel&) const = default;
};

// The curve of a full redraw, reduced per pixel column: within one column a sample adds a
// vertex only when it widens the column's vertical range, so a day of samples in a narrow
// plot costs a few vertices per column instead of thousands of lines over the same pixels.
class CColumnPath {
public:
    explicit CColumnPath(Pixel first);

    // True when the sample became a vertex (a line is drawn to it).
    bool Add(Pixel p);

    const std::vector<Pixel>& vertices() const { return vertices_; }
    // The smallest y of all samples seen, vertices or not.
    int topmost() const { return topmost_; }
    // The area under the curve down to `bottom`, closed along the bottom edge.
    std::vector<Pixel> Outline(int bottom) const;

private:
    std::vector<Pixel> vertices_;
    int columnLow_;
    int columnHigh_;
    int topmost_;
};

}  // namespace pelorane::shell
