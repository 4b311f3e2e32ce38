#include "shell/TextBoxLayout.h"

namespace pelorane::shell {
namespace {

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

}  // namespace

std::vector<PlacedText> LayOutTextBox(const std::string& text, int lineCount, int left, int top,
                                      int right, int bottom, int lineHeight,
                                      const std::function<int(const std::string&)>& widthOf) {
    std::vector<PlacedText> placed;
    const int width = right - left;
    const int offset = (bottom - lineCount * lineHeight - top) / 2;
    for (int i = 0; i < lineCount; ++i) {
        const std::string line = LineAt(text, i);
        const int y = offset + i * lineHeight;
        const size_t tab = line.find('\t');
        const std::string label = line.substr(0, tab);
        const std::string value = tab == std::string::npos ? std::string() : line.substr(tab + 1);
        if (!value.empty()) {
            placed.push_back({label, left + width / 8, y});
            placed.push_back({value, right - width / 8 - widthOf(value), y});
        } else if (!line.empty()) {
            placed.push_back({line, (left + right) / 2 - widthOf(line) / 2, y});
        }
    }
    return placed;
}

}  // namespace pelorane::shell
