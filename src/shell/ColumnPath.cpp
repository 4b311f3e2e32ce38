#include "shell/ColumnPath.h"

#include <algorithm>

namespace pelorane::shell {

CColumnPath::CColumnPath(Pixel first)
    : vertices_{first}, columnLow_(first.y), columnHigh_(first.y), topmost_(first.y) {}

bool CColumnPath::Add(Pixel p) {
    topmost_ = std::min(topmost_, p.y);
    if (p.x == vertices_.back().x) {
        if (p.y >= columnLow_ && p.y <= columnHigh_) return false;
        columnLow_ = std::min(columnLow_, p.y);
        columnHigh_ = std::max(columnHigh_, p.y);
    } else {
        columnLow_ = columnHigh_ = p.y;
    }
    vertices_.push_back(p);
    return true;
}

std::vector<Pixel> CColumnPath::Outline(int bottom) const {
    std::vector<Pixel> outline;
    outline.reserve(vertices_.size() + 3);
    outline.push_back({vertices_.front().x, bottom});
    outline.insert(outline.end(), vertices_.begin(), vertices_.end());
    outline.push_back({vertices_.back().x, bottom});
    return outline;
}

}  // namespace pelorane::shell
