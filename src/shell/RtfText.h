#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace pelorane::shell {

// Character formatting of one run, already resolved against the colour table.
struct RtfCharFormat {
    bool bold = false;
    bool italic = false;
    bool underline = false;
    int halfPoints = 24;    // \fsN; 24 half-points is the 12-point default
    bool hasColor = false;  // false: the automatic (default) text colour
    uint32_t color = 0;     // 0xRRGGBB when hasColor

    bool operator==(const RtfCharFormat&) const = default;
};

struct RtfRun {
    RtfCharFormat format;
    std::string text;  // UTF-8
};

enum class RtfAlignment { Left, Center, Right, Justify };

struct RtfParagraph {
    RtfAlignment alignment = RtfAlignment::Left;
    std::vector<RtfRun> runs;
};

// What the reader keeps of a document: paragraphs of formatted runs.
struct RtfText {
    std::vector<RtfParagraph> paragraphs;
};

}  // namespace pelorane::shell
