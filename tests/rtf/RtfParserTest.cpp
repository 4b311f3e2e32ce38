/*
 * Tests CRtfParser::Parse. Describe turns each parsed RtfText into one line, and a table of cases
 * compares that line with an expected string. Separate tests cover input that is not RTF, the
 * nesting limit, and many groups side by side. Each case only tells what text, alignment and
 * formatting come out, so a change in how runs are split or merged shows up as a changed string.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <ostream>
#include <string>

#include "shell/RtfParser.h"

namespace pelorane::shell {
namespace {

// One line per document: paragraphs joined by " / ", each "<alignment>:" then its runs
// joined by "|", a run prefixed by its non-default formatting in brackets.
std::string FormatTag(const RtfCharFormat& format) {
    // The parts are added in a fixed order: b, i, u, then the size, then the colour. Bold at size
    // 40 gives "[b,fs40]".
    std::string tag;
    auto add = [&tag](const std::string& part) { tag += (tag.empty() ? "" : ",") + part; };
    if (format.bold) add("b");
    if (format.italic) add("i");
    if (format.underline) add("u");
    // A size of 24 half-points is left out, so only sizes other than 24 appear in the tag.
    if (format.halfPoints != 24) add("fs" + std::to_string(format.halfPoints));
    if (format.hasColor) {
        char color[8];
        // The colour is printed as six hex digits, so 0xff0000 becomes "#ff0000". The eight bytes
        // hold the '#', six digits and the terminator.
        std::snprintf(color, sizeof color, "#%06x", format.color);
        add(color);
    }
    return tag.empty() ? "" : "[" + tag + "]";
}

std::string Describe(const RtfText& text) {
    // The alignment's enum value indexes this array, so the values 0 to 3 read as L, C, R and J.
    static const char alignments[] = {'L', 'C', 'R', 'J'};
    std::string out;
    for (const RtfParagraph& paragraph : text.paragraphs) {
        if (!out.empty()) out += " / ";
        out += alignments[static_cast<int>(paragraph.alignment)];
        out += ':';
        for (std::size_t i = 0; i < paragraph.runs.size(); ++i) {
            if (i > 0) out += '|';
            // Each run gets its tag before its text, such as "[b]B", and runs are joined by '|'.
            out += FormatTag(paragraph.runs[i].format) + paragraph.runs[i].text;
        }
    }
    return out;
}

struct Case {
    const char* name;
    std::string rtf;
    std::string expected;
};

// gtest prints only the case's name for a failed parameter, not the raw bytes of the struct.
void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}

class RtfParserCases : public ::testing::TestWithParam<Case> {};

TEST_P(RtfParserCases, ReadsTheDocument) {
    const RtfParseResult result = CRtfParser::Parse(GetParam().rtf);
    ASSERT_EQ(result.error, RtfError::None) << result.message;
    EXPECT_EQ(Describe(result.text), GetParam().expected);
}

const Case cases[] = {
    {"Paragraphs", R"({\rtf1 Hello\par World\par})", "L:Hello / L:World"},
    {"EmptyParagraphKept", R"({\rtf1 A\par\par B})", "L:A / L: / L:B"},
    {"SourceLineBreaksIgnored", "{\\rtf1 one\r\n two}", "L:one two"},
    {"EscapedLineBreakIsParagraph", "{\\rtf1 one\\\ntwo}", "L:one / L:two"},
    {"BoldItalicUnderline", R"({\rtf1 \b B\b0 \i I\i0 \ul U\ulnone  n})", "L:[b]B|[i]I|[u]U| n"},
    {"GroupRestoresFormat", R"({\rtf1 a{\b\i b}c})", "L:a|[b,i]b|c"},
    {"PlainResets", R"({\rtf1\b\fs40 x\plain y})", "L:[b,fs40]x|y"},
    {"FontSize", R"({\rtf1\fs32 Big\fs20 small})", "L:[fs32]Big|[fs20]small"},
    {"ColourTable",
     R"({\rtf1{\colortbl;\red255\green0\blue0;\red0\green128\blue255;}\cf1 red\cf2 blue\cf0 auto \cf9 out})",
     "L:[#ff0000]red|[#0080ff]blue|auto out"},
    {"ColourBeforeTableIsAuto", R"({\rtf1\cf1 x})", "L:x"},
    {"Alignment", R"({\rtf1\qc Centre\par\qr Right\par\pard Left\par\qj J})",
     "C:Centre / R:Right / L:Left / J:J"},
    {"LineAndTab", R"({\rtf1 a\line b\tab c})", "L:a\u2028b\tc"},
    {"Escapes", R"({\rtf1 \{x\}\\ a\~b\-c\_d})", "L:{x}\\ a\u00A0bc\u2011d"},
    {"NamedPunctuation", R"({\rtf1\ldblquote q\rdblquote\emdash\bullet})",
     "L:\u201Cq\u201D\u2014\u2022"},
    {"UnicodeWithFallback", R"({\rtf1 caf\u233?s})", "L:caf\u00E9s"},
    {"UnicodeNegative", R"({\rtf1 \u-3928?})", "L:\uF0A8"},
    {"UnicodeFallbackAsHexEscape", R"({\rtf1 \u8364\'80 end})", "L:\u20AC end"},
    {"UnicodeSkipTwo", R"({\rtf1\uc2 x\u8364??y})", "L:x\u20ACy"},
    {"UnicodeSkipZero", R"({\rtf1\uc0 \u8364 y})", "L:\u20ACy"},
    {"UnicodeSkipIsGroupScoped", R"({\rtf1{\uc0 \u8364}\u8364?z})", "L:\u20AC\u20ACz"},
    {"FallbackEndsAtBrace", R"({\rtf1\uc3 {\u8364}ab})", "L:\u20ACab"},
    {"SurrogatePair", R"({\rtf1 \u-10179?\u-8704?})", "L:\U0001F600"},
    {"LoneSurrogate", R"({\rtf1 \u-10179?x})", "L:\uFFFDx"},
    {"HexEscapesCp1252", R"({\rtf1\ansi\ansicpg936 \'e9\'80\'93\'81})",
     "L:\u00E9\u20AC\u201C\uFFFD"},
    {"RawHighByteIsCp1252", "{\\rtf1 \x80\xe9}", "L:\u20AC\u00E9"},
    {"MalformedHexEscapeDropped", R"({\rtf1 a\'zzb})", "L:azzb"},
    {"UnknownStarDestination", R"({\rtf1 a{\*\foo secret {\b more}}b})", "L:ab"},
    {"UnknownWordIgnored", R"({\rtf1 a\frobnicate42 b})", "L:ab"},
    {"KnownDestinationsSkipped",
     R"({\rtf1{\fonttbl{\f0\fswiss Arial;}}{\stylesheet{\s0 Normal;}}{\info{\title T}}{\pict\pngblip 89504e47}Text})",
     "L:Text"},
    {"BinarySkipped", R"({\rtf1{\pict\bin4 }}}}}X})", "L:X"},
    {"FieldShowsResultOnly", R"({\rtf1{\field{\*\fldinst HYPERLINK "x"}{\fldrslt link}}})",
     "L:link"},
    {"StrayCloseEndsDocument", R"({\rtf1 a}}b)", "L:a"},
    {"MissingCloseKeepsText", R"({\rtf1 {\b a)", "L:[b]a"},
    {"TruncatedEscape", R"({\rtf1 a\'e)", "L:ae"},
    {"TrailingBackslash", "{\\rtf1 a\\", "L:a"},
    {"HugeParameterClamped", R"({\rtf1\fs99999999999999999999 x\cf-99999999999 y\u99999999999?z})",
     "L:[fs2000]xy\uFFFFz"},
};

// Each case's name becomes the test name, so names must be unique and usable as identifiers.
INSTANTIATE_TEST_SUITE_P(Table, RtfParserCases, ::testing::ValuesIn(cases),
                         [](const ::testing::TestParamInfo<Case>& info) {
                             return info.param.name;
                         });

TEST(RtfParser, RefusesWhatIsNotRtf) {
    // A leading space or a stray closing brace is refused like plain text, so "{\rtf" has to come
    // first.
    for (const char* input : {"", "plain text", "}{\\rtf1 x}", " {\\rtf1 x}"}) {
        const RtfParseResult result = CRtfParser::Parse(input);
        EXPECT_EQ(result.error, RtfError::NotRtf) << input;
        EXPECT_FALSE(result.message.empty());
        // A refused input gives a message and no partial paragraphs.
        EXPECT_TRUE(result.text.paragraphs.empty());
    }
}

// One brace for the document plus depth-1 inner ones makes depth open groups. Nested(3) is
// "{\rtf1{{x}}}".
std::string Nested(std::size_t depth) {
    return "{\\rtf1" + std::string(depth - 1, '{') + "x" + std::string(depth, '}');
}

TEST(RtfParser, NestingUpToTheLimitIsRead) {
    const RtfParseResult result = CRtfParser::Parse(Nested(CRtfParser::maxDepth));
    ASSERT_EQ(result.error, RtfError::None);
    EXPECT_EQ(Describe(result.text), "L:x");
}

TEST(RtfParser, DeeperNestingIsRefused) {
    // Both one group past the limit and a million groups give TooDeep, and the message must
    // contain 256.
    for (std::size_t depth : {CRtfParser::maxDepth + 1, std::size_t{1'000'000}}) {
        const RtfParseResult result = CRtfParser::Parse(Nested(depth));
        EXPECT_EQ(result.error, RtfError::TooDeep) << depth;
        EXPECT_NE(result.message.find("256"), std::string::npos) << result.message;
    }
}

TEST(RtfParser, ManySiblingGroupsAreNotNesting) {
    std::string rtf = "{\\rtf1 ";
    // Ten thousand groups side by side, each only one level deep.
    for (int i = 0; i < 10'000; ++i) rtf += "{\\b x}";
    rtf += "}";
    const RtfParseResult result = CRtfParser::Parse(rtf);
    ASSERT_EQ(result.error, RtfError::None);
    ASSERT_EQ(result.text.paragraphs.size(), 1u);
    // Runs with the same formatting are merged, so all 10000 characters end up in one run.
    ASSERT_EQ(result.text.paragraphs[0].runs.size(), 1u);
    EXPECT_EQ(result.text.paragraphs[0].runs[0].text.size(), 10'000u);
}

}  // namespace
}  // namespace pelorane::shell
