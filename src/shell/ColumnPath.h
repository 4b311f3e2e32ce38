#pragma once

#include <algorithm>
#include <cstddef>
#include <vector>

namespace pelorane::shell {

struct Pixel {
    int x;
    int y;
    bool operator==(const Pixel&) const = default;
};

// Rows `top` up to the plot's bottom (exclusive) of pixel column x lie under the curve.
struct ColumnFill {
    int x;
    int top;
    bool operator==(const ColumnFill&) const = default;
};

// The curve of a full redraw, reduced per pixel column. Within one column only samples that
// widen the column's vertical range would draw anything new, and their lines are vertical:
// together they cover the column from its lowest to its highest sample and leave it at the
// last sample that widened it. So a finished column keeps at most three vertices (where it
// was entered, the far end of its range, and where it is left) and draws and fills exactly
// the pixels of the line through every widening sample, at a few vertices per column
// instead of one per sample. The newest column keeps every widening sample: the line's very
// end is a pixel the painter leaves out, and the retraced path may still cover it.
class CColumnPath {
public:
    explicit CColumnPath(Pixel first);

    void Add(Pixel p) {
        low_ = std::min(low_, p.y);
        if (p.x == columnX_ && p.y >= columnLow_ && p.y <= columnHigh_) return;
        AddVertex(p);
    }

    const std::vector<Pixel>& vertices() const { return vertices_; }
    // The smallest y of all samples seen, vertices or not.
    int topmost() const { return low_; }
    // The area under the curve, column by column: the pixels whose centres lie below the
    // curve, as a polygon fill closed along the bottom samples them. Vertical runs inside a
    // column hold no pixel centre and add nothing. Vertices must not go right to left.
    std::vector<ColumnFill> AreaUnder() const;

private:
    void StartColumn(Pixel p);
    void AddVertex(Pixel p);
    void CloseColumn();

    std::vector<Pixel> vertices_;
    size_t columnStart_ = 0;  // index of the vertex where the current column was entered
    int columnX_;
    int columnLow_;
    int columnHigh_;
    int low_;
};

}  // namespace pelorane::shell
