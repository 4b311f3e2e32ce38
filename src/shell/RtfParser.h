#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "shell/RtfText.h"

namespace pelorane::shell {

enum class RtfError { None, NotRtf, TooDeep };

struct RtfParseResult {
    RtfText text;
    RtfError error = RtfError::None;
    std::string message;  // for the user when error is not None
};

// A small reader of the RTF that word processors write for short formatted texts: paragraphs,
// alignment, bold, italic, underline, font size and colour, \uN and \'hh characters. Everything
// else (fonts, style sheets, pictures, fields' instructions, unknown {\*...} destinations) is
// skipped. \'hh and unescaped 8-bit bytes are read as Windows-1252 whatever \ansicpg says.
//
// The reader keeps its group stack in memory rather than recursing, and refuses a document
// whose groups nest deeper than maxDepth, so hostile input costs bounded memory and time.
class CRtfParser {
public:
    static constexpr std::size_t maxDepth = 256;

    static RtfParseResult Parse(std::string_view rtf);

private:
    enum class Destination { Text, ColorTable, Skip };

    struct Group {
        RtfCharFormat format;
        RtfAlignment alignment = RtfAlignment::Left;
        Destination destination = Destination::Text;
        int unicodeSkip = 1;  // \ucN: fallback characters that follow each \uN
    };

    struct ControlWord {
        std::string_view name;
        bool hasParameter = false;
        int32_t parameter = 0;
    };

    explicit CRtfParser(std::string_view rtf);

    RtfParseResult Run();
    bool OpenGroup();
    void CloseGroup();
    void ReadControl();
    ControlWord ReadControlWord();
    void ReadControlSymbol(char symbol);
    void HandleWord(const ControlWord& word);
    bool HandleDestination(std::string_view name);
    bool HandleCharacterFormat(const ControlWord& word);
    bool HandleParagraphWord(std::string_view name);
    bool HandleSpecialCharacter(std::string_view name);
    void HandleUnicode(int32_t value);
    void HandleColorComponent(const ControlWord& word);
    void SelectColor(int32_t index);
    void SkipBinary(int32_t count);
    void Byte(unsigned char byte);
    void Character(char32_t code);
    bool ConsumeFallback();
    void AppendText(char32_t code);
    void EndParagraph();

    Group& Current() { return groups_.back(); }

    std::string_view input_;
    std::size_t pos_ = 0;
    std::vector<Group> groups_;
    bool documentClosed_ = false;
    int pendingFallback_ = 0;
    char16_t pendingHighSurrogate_ = 0;
    std::vector<std::optional<uint32_t>> colorTable_;
    int colorParts_[3] = {0, 0, 0};
    bool colorSet_ = false;
    RtfParagraph paragraph_;
    RtfText text_;
};

}  // namespace pelorane::shell
