/*
 * Splits text into line-feed lines and tab-separated fields, then turns each line into positioned
 * pieces. A line with no label-value pair is centred; otherwise each pair gets a column, with the
 * label at its left and the value right-aligned. Widths come from the caller's widthOf, so the
 * layout needs no font of its own.
 */
#include "shell/TextBoxLayout.h"

namespace pelorane::shell {
namespace {

// Walks index line feeds from the start, so a text with fewer lines gives an empty line: index 2
// of "a\nb" is empty.
std::string LineAt(const std::string& text, int index) {
    size_t begin = 0;
    for (int i = 0; i < index; ++i) {
        const size_t feed = text.find('\n', begin);
        if (feed == std::string::npos) return {};
        begin = feed + 1;
    }
    const size_t end = text.find('\n', begin);
    return text.substr(begin, end == std::string::npos ? std::string::npos : end - begin);
}

// A line without tabs gives one field, and "a\t" gives "a" plus an empty field, so a trailing tab
// still counts.
std::vector<std::string> TabFields(const std::string& line) {
    std::vector<std::string> fields;
    size_t begin = 0;
    for (size_t tab = line.find('\t'); tab != std::string::npos; tab = line.find('\t', begin)) {
        fields.push_back(line.substr(begin, tab - begin));
        begin = tab + 1;
    }
    fields.push_back(line.substr(begin));
    return fields;
}

}  // namespace

std::vector<PlacedText> LayOutTextBox(const std::string& text, int lineCount, int left, int top,
                                      int right, int bottom, int lineHeight,
                                      const std::function<int(const std::string&)>& widthOf) {
    std::vector<PlacedText> placed;
    // Half the free height: bottom 100, top 0 and three lines of 20 give y = 20, 40, 60.
    const int offset = (bottom - lineCount * lineHeight - top) / 2;
    for (int i = 0; i < lineCount; ++i) {
        const std::string line = LineAt(text, i);
        const int y = offset + i * lineHeight;
        const std::vector<std::string> fields = TabFields(line);
        // A single field, or a label followed only by a trailing tab, is one centred piece; an
        // empty line places nothing.
        if (fields.size() < 2 || (fields.size() == 2 && fields[1].empty())) {
            if (!line.empty()) placed.push_back({line, (left + right) / 2 - widthOf(line) / 2, y});
            continue;
        }
        // Label and value pairs, each pair in a column of its own.
        const int columns = static_cast<int>((fields.size() + 1) / 2);
        for (int c = 0; c < columns; ++c) {
            const int columnLeft = left + c * (right - left) / columns;
            const int columnRight = left + (c + 1) * (right - left) / columns;
            // The margin shrinks as columns are added: a width of 400 in two columns gives a
            // margin of 200 / 8 / 2 = 12.
            const int margin = (columnRight - columnLeft) / 8 / columns;
            const auto first = static_cast<size_t>(2 * c);
            const std::string& label = fields[first];
            // An odd field count leaves the last column without a value: three fields make two
            // columns.
            const std::string value = first + 1 < fields.size() ? fields[first + 1] : std::string();
            if (!label.empty()) placed.push_back({label, columnLeft + margin, y});
            if (!value.empty()) placed.push_back({value, columnRight - margin - widthOf(value), y});
        }
    }
    return placed;
}

}  // namespace pelorane::shell
