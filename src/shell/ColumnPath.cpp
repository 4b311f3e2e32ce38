#include "shell/ColumnPath.h"

#include <algorithm>
#include <cstdint>

namespace pelorane::shell {
namespace {

int64_t FloorDiv(int64_t n, int64_t d) {
    return n / d - (n % d != 0 && (n < 0) != (d < 0));
}

}  // namespace

CColumnPath::CColumnPath(Pixel first) : low_(first.y) {
    StartColumn(first);
}

void CColumnPath::StartColumn(Pixel p) {
    columnStart_ = vertices_.size();
    vertices_.push_back(p);
    columnX_ = p.x;
    columnLow_ = columnHigh_ = p.y;
}

void CColumnPath::AddVertex(Pixel p) {
    if (p.x != columnX_) {
        CloseColumn();
        StartColumn(p);
        return;
    }
    columnLow_ = std::min(columnLow_, p.y);
    columnHigh_ = std::max(columnHigh_, p.y);
    vertices_.push_back(p);
}

// The last vertex of a column widened it last, so it lies at one end of the column's range
// and the line passes the other end on its way there.
void CColumnPath::CloseColumn() {
    if (vertices_.size() - columnStart_ <= 3) return;
    const Pixel entry = vertices_[columnStart_];
    const Pixel last = vertices_.back();
    const int farEnd = last.y == columnLow_ ? columnHigh_ : columnLow_;
    vertices_.resize(columnStart_ + 1);
    if (farEnd != entry.y) vertices_.push_back({last.x, farEnd});
    vertices_.push_back(last);
}

std::vector<ColumnFill> CColumnPath::AreaUnder() const {
    std::vector<ColumnFill> fills;
    fills.reserve(static_cast<size_t>(std::max(vertices_.back().x - vertices_.front().x, 0)));
    for (size_t i = 1; i < vertices_.size(); ++i) {
        const Pixel a = vertices_[i - 1];
        const Pixel b = vertices_[i];
        const int64_t dx = b.x - a.x;
        for (int x = a.x; x < b.x; ++x) {
            // The first row y whose centre lies below the edge from a to b:
            // (2y + 1) dx > 2 a.y dx + (b.y - a.y)(2 (x - a.x) + 1), kept in integers.
            const int64_t edge = 2 * a.y * dx + int64_t{b.y - a.y} * (2 * (x - a.x) + 1);
            fills.push_back({x, static_cast<int>(FloorDiv(edge - dx, 2 * dx) + 1)});
        }
    }
    return fills;
}

}  // namespace pelorane::shell
