#include "shell/RtfParser.h"

#include <algorithm>
#include <array>
#include <utility>

namespace pelorane::shell {

namespace {

constexpr char32_t replacementCharacter = 0xFFFD;
constexpr char32_t lineSeparator = 0x2028;  // a line break inside the paragraph

// Windows-1252 differs from Latin-1 only in 0x80..0x9F; its five unassigned bytes map to
// the replacement character rather than to C1 controls nobody can see.
constexpr std::array<char16_t, 32> cp1252High = {
    0x20AC, 0xFFFD, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0xFFFD, 0x017D, 0xFFFD, 0xFFFD, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0xFFFD, 0x017E, 0x0178,
};

// Bytes outside 0x80..0x9F are the same code point as in Latin-1, so they pass through unchanged.
char32_t FromCp1252(unsigned char byte) {
    if (byte >= 0x80 && byte < 0xA0) return cp1252High[byte - 0x80];
    return byte;
}

bool IsLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

int HexValue(char c) {
    if (IsDigit(c)) return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// UTF-8 by ranges of 7, 11, 16 and 21 bits; for example 0xE9 becomes the two bytes C3 A9.
void AppendUtf8(std::string& out, char32_t code) {
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

// Destinations whose content is never text to show.
constexpr std::array<std::string_view, 26> skippedDestinations = {
    "fonttbl",      "stylesheet",
    "info",         "pict",
    "shppict",      "nonshppict",
    "object",       "header",
    "headerl",      "headerr",
    "headerf",      "footer",
    "footerl",      "footerr",
    "footerf",      "footnote",
    "listtable",    "listoverridetable",
    "rsidtbl",      "generator",
    "themedata",    "colorschememapping",
    "latentstyles", "datastore",
    "xmlnstbl",     "fldinst",
};

}  // namespace

RtfParseResult CRtfParser::Parse(std::string_view rtf) {
    return CRtfParser(rtf).Run();
}

// The base group below the document's own group keeps Current() valid even before the first brace
// or after a stray closing one.
CRtfParser::CRtfParser(std::string_view rtf) : input_(rtf) {
    groups_.emplace_back();
}

RtfParseResult CRtfParser::Run() {
    RtfParseResult result;
    // Only the prefix is checked; the loop then reads the opening brace like any other, so it
    // opens the document group.
    if (!input_.starts_with("{\\rtf")) {
        result.error = RtfError::NotRtf;
        result.message = "The file is not an RTF document.";
        return result;
    }
    while (pos_ < input_.size() && !documentClosed_) {
        const char c = input_[pos_++];
        if (c == '{') {
            if (!OpenGroup()) {
                result.error = RtfError::TooDeep;
                result.message = "The RTF document nests its groups deeper than " +
                                 std::to_string(maxDepth) + " levels.";
                return result;
            }
        } else if (c == '}') {
            CloseGroup();
        } else if (c == '\\') {
            ReadControl();
        } else if (c != '\r' && c != '\n') {
            Byte(static_cast<unsigned char>(c));
        }
    }
    // A last paragraph without \par is kept only if it has text, while one ended by \par is kept
    // even when empty, so blank lines survive.
    if (!paragraph_.runs.empty()) text_.paragraphs.push_back(std::move(paragraph_));
    result.text = std::move(text_);
    return result;
}

bool CRtfParser::OpenGroup() {
    // groups_ includes the base group, so maxDepth nested groups fit and the next opening brace
    // fails.
    if (groups_.size() > maxDepth) return false;
    pendingFallback_ = 0;
    // The new group starts as a copy of the enclosing one, so formatting and skipping are
    // inherited and undone when it closes.
    groups_.push_back(groups_.back());
    return true;
}

// A stray closing brace is ignored; the one that closes the document group ends reading.
void CRtfParser::CloseGroup() {
    pendingFallback_ = 0;
    if (groups_.size() <= 1) return;
    groups_.pop_back();
    // Back to the base group means the document group has closed; anything after it is not read.
    if (groups_.size() == 1) documentClosed_ = true;
}

void CRtfParser::ReadControl() {
    if (pos_ >= input_.size()) return;
    const char c = input_[pos_];
    if (IsLetter(c)) {
        const ControlWord word = ReadControlWord();
        // \binN is followed by N raw bytes that must not be read as RTF, so they are stepped over
        // before anything else.
        if (word.name == "bin") {
            SkipBinary(word.parameter);
        } else if (!ConsumeFallback()) {
            HandleWord(word);
        }
        return;
    }
    ++pos_;
    ReadControlSymbol(c);
}

CRtfParser::ControlWord CRtfParser::ReadControlWord() {
    ControlWord word;
    const std::size_t start = pos_;
    while (pos_ < input_.size() && IsLetter(input_[pos_])) ++pos_;
    word.name = input_.substr(start, pos_ - start);
    // A minus counts only when a digit follows it; otherwise the word has no parameter.
    const bool negative =
        pos_ + 1 < input_.size() && input_[pos_] == '-' && IsDigit(input_[pos_ + 1]);
    if (negative) ++pos_;
    int64_t value = 0;
    while (pos_ < input_.size() && IsDigit(input_[pos_])) {
        word.hasParameter = true;
        // The value stops growing at 2^32, so a long digit string cannot overflow; the clamp below
        // then turns, for example, \fs99999999999 into INT32_MAX.
        value = std::min<int64_t>(value * 10 + (input_[pos_] - '0'), int64_t{1} << 32);
        ++pos_;
    }
    if (negative) value = -value;
    word.parameter = static_cast<int32_t>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
    // One space after a control word is its delimiter and belongs to it, not to the text.
    if (pos_ < input_.size() && input_[pos_] == ' ') ++pos_;
    return word;
}

void CRtfParser::ReadControlSymbol(char symbol) {
    if (symbol == '\'') {
        int value = -1;
        if (pos_ + 1 < input_.size()) {
            const int high = HexValue(input_[pos_]);
            const int low = HexValue(input_[pos_ + 1]);
            if (high >= 0 && low >= 0) value = high * 16 + low;
        }
        if (value < 0) return;  // a malformed escape is dropped, its text read as usual
        pos_ += 2;
        Byte(static_cast<unsigned char>(value));
        return;
    }
    if (ConsumeFallback()) return;
    switch (symbol) {
        case '\\':
        case '{':
        case '}':
            Character(static_cast<unsigned char>(symbol));
            break;
        case '~':
            Character(0x00A0);
            break;
        case '_':
            Character(0x2011);
            break;
        case '*':
            // Everything in a {\*...} group is skipped, destinations this reader would otherwise
            // handle included.
            Current().destination = Destination::Skip;
            break;
        case '\r':
        case '\n':
            // A backslash before a raw line break is the same as \par.
            HandleWord({"par", false, 0});
            break;
        default:
            break;  // \- (optional hyphen) and unknown symbols show nothing
    }
}

void CRtfParser::HandleWord(const ControlWord& word) {
    // Inside the colour table only \red, \green and \blue count; other words, destinations
    // included, are ignored there.
    if (Current().destination == Destination::ColorTable) {
        HandleColorComponent(word);
        return;
    }
    if (Current().destination == Destination::Skip) return;
    if (HandleDestination(word.name)) return;
    if (HandleCharacterFormat(word)) return;
    if (HandleParagraphWord(word.name)) return;
    if (HandleSpecialCharacter(word.name)) return;
    if (word.name == "u") {
        HandleUnicode(word.parameter);
    } else if (word.name == "uc") {
        Current().unicodeSkip = std::clamp(word.parameter, 0, 16);
    }
}

bool CRtfParser::HandleDestination(std::string_view name) {
    if (name == "colortbl") {
        Current().destination = Destination::ColorTable;
        // A second colour table replaces the first; later \cf indices refer to it.
        colorTable_.clear();
        colorSet_ = false;
        return true;
    }
    if (std::find(skippedDestinations.begin(), skippedDestinations.end(), name) !=
        skippedDestinations.end()) {
        Current().destination = Destination::Skip;
        return true;
    }
    return false;
}

bool CRtfParser::HandleCharacterFormat(const ControlWord& word) {
    RtfCharFormat& format = Current().format;
    // A bare word or any non-zero parameter turns the property on; \b0 turns bold off.
    const bool on = !word.hasParameter || word.parameter != 0;
    if (word.name == "b") {
        format.bold = on;
    } else if (word.name == "i") {
        format.italic = on;
    } else if (word.name == "ul") {
        format.underline = on;
    } else if (word.name == "ulnone") {
        format.underline = false;
    } else if (word.name == "fs") {
        // \fs0 and negative sizes are ignored; sizes above 2000 half-points become 2000.
        if (word.parameter > 0) format.halfPoints = std::min(word.parameter, 2000);
    } else if (word.name == "cf") {
        SelectColor(word.parameter);
    } else if (word.name == "plain") {
        // Back to the defaults: 12 points, automatic colour, no bold, italic or underline.
        format = RtfCharFormat{};
    } else {
        return false;
    }
    return true;
}

bool CRtfParser::HandleParagraphWord(std::string_view name) {
    RtfAlignment& alignment = Current().alignment;
    if (name == "par") {
        EndParagraph();
    } else if (name == "pard" || name == "ql") {
        alignment = RtfAlignment::Left;
    } else if (name == "qc") {
        alignment = RtfAlignment::Center;
    } else if (name == "qr") {
        alignment = RtfAlignment::Right;
    } else if (name == "qj") {
        alignment = RtfAlignment::Justify;
    } else {
        return false;
    }
    return true;
}

bool CRtfParser::HandleSpecialCharacter(std::string_view name) {
    static constexpr std::array<std::pair<std::string_view, char32_t>, 12> table = {{
        {"line", lineSeparator},
        {"tab", U'\t'},
        {"emdash", 0x2014},
        {"endash", 0x2013},
        {"emspace", 0x2003},
        {"enspace", 0x2002},
        {"bullet", 0x2022},
        {"lquote", 0x2018},
        {"rquote", 0x2019},
        {"ldblquote", 0x201C},
        {"rdblquote", 0x201D},
        {"qmspace", 0x2005},
    }};
    for (const auto& [word, code] : table) {
        if (word == name) {
            Character(code);
            return true;
        }
    }
    return false;
}

// \uN carries a signed 16-bit UTF-16 unit; characters beyond the BMP come as two of them.
void CRtfParser::HandleUnicode(int32_t value) {
    const auto unit = static_cast<char16_t>(value < 0 ? value + 65536 : value);
    if (unit >= 0xD800 && unit < 0xDC00) {
        // A high surrogate not followed by its low half is shown as U+FFFD.
        if (pendingHighSurrogate_ != 0) Character(replacementCharacter);
        pendingHighSurrogate_ = unit;
    } else if (unit >= 0xDC00 && unit < 0xE000) {
        if (pendingHighSurrogate_ != 0) {
            const char32_t high = pendingHighSurrogate_ - 0xD800;
            pendingHighSurrogate_ = 0;
            // Worked case: high 0xD83D and low 0xDE00 give 0x10000 + (0x3D << 10) + 0x200 =
            // 0x1F600.
            Character(0x10000 + (high << 10) + (unit - 0xDC00));
        } else {
            Character(replacementCharacter);
        }
    } else {
        Character(unit);
    }
    pendingFallback_ = Current().unicodeSkip;
}

void CRtfParser::HandleColorComponent(const ControlWord& word) {
    const int value = std::clamp(word.parameter, 0, 255);
    if (word.name == "red") {
        colorParts_[0] = value;
    } else if (word.name == "green") {
        colorParts_[1] = value;
    } else if (word.name == "blue") {
        colorParts_[2] = value;
    } else {
        return;
    }
    colorSet_ = true;
}

void CRtfParser::SelectColor(int32_t index) {
    RtfCharFormat& format = Current().format;
    // The colour is reset first, so an index outside the table or on an empty entry gives the
    // automatic colour.
    format.hasColor = false;
    format.color = 0;
    if (index < 0 || static_cast<std::size_t>(index) >= colorTable_.size()) return;
    if (const auto& color = colorTable_[static_cast<std::size_t>(index)]) {
        format.hasColor = true;
        format.color = *color;
    }
}

void CRtfParser::SkipBinary(int32_t count) {
    if (count <= 0) return;
    pos_ += std::min<std::size_t>(static_cast<std::size_t>(count), input_.size() - pos_);
}

void CRtfParser::Byte(unsigned char byte) {
    if (byte < 0x20 && byte != '\t') {
        ConsumeFallback();  // invisible, but still one of a \uN's fallback characters
        return;
    }
    Character(FromCp1252(byte));
}

// A \uN is followed by \ucN characters for readers without Unicode; those are dropped.
bool CRtfParser::ConsumeFallback() {
    if (pendingFallback_ <= 0) return false;
    --pendingFallback_;
    return true;
}

void CRtfParser::Character(char32_t code) {
    if (ConsumeFallback()) return;
    Group& group = Current();
    if (group.destination == Destination::ColorTable) {
        // Each ';' closes an entry: "{\colortbl;\red255\green0\blue0;}" gives entry 0 empty
        // (automatic) and entry 1 0xFF0000, which \cf1 then selects.
        if (code == U';') {
            colorTable_.push_back(
                colorSet_ ? std::optional<uint32_t>(static_cast<uint32_t>(
                                colorParts_[0] << 16 | colorParts_[1] << 8 | colorParts_[2]))
                          : std::nullopt);
            colorParts_[0] = colorParts_[1] = colorParts_[2] = 0;
            colorSet_ = false;
        }
        return;
    }
    if (group.destination == Destination::Skip) return;
    // A high surrogate followed by anything but its low half is written as U+FFFD before that
    // character.
    if (pendingHighSurrogate_ != 0) {
        pendingHighSurrogate_ = 0;
        AppendText(replacementCharacter);
    }
    AppendText(code);
}

void CRtfParser::AppendText(char32_t code) {
    const RtfCharFormat& format = Current().format;
    // A new run starts only when the format differs from the last run's, so consecutive characters
    // with equal formatting share one run.
    if (paragraph_.runs.empty() || !(paragraph_.runs.back().format == format)) {
        paragraph_.runs.push_back(RtfRun{format, {}});
    }
    // A last paragraph without \par ends with the document group, after its own group
    // and its alignment are gone.
    paragraph_.alignment = Current().alignment;
    AppendUtf8(paragraph_.runs.back().text, code);
}

void CRtfParser::EndParagraph() {
    paragraph_.alignment = Current().alignment;
    text_.paragraphs.push_back(std::move(paragraph_));
    paragraph_ = RtfParagraph{};
}

}  // namespace pelorane::shell
