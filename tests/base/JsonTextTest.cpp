/*
 * Checks ParseJson, which reports a problem text instead of throwing on deep, cut-off or non-JSON
 * input, and the helpers WholeNumber, Member and JsonErrorText built around nlohmann::json. Each
 * case is independent.
 */
#include <gtest/gtest.h>

#include "base/JsonText.h"

namespace pelorane::base {
namespace {

std::string Nested(std::size_t depth) {
    // Nested(2) gives "[[]]": depth opening brackets followed by as many closing ones.
    return std::string(depth, '[') + std::string(depth, ']');
}

TEST(JsonText, RefusesWhatIsTooDeepIncompleteOrNoJsonWithoutThrowing) {
    const struct {
        std::string text;
        std::string problem;
    } cases[] = {
        {R"({"a": [1, {"b": "x"}]})", ""},
        {Nested(kMaxJsonDepth), ""},
        {Nested(kMaxJsonDepth + 1), "it nests deeper than 32 levels"},
        // Never closed: measured before the parser's stacks could grow.
        {std::string(1 << 20, '['), "it nests deeper than 32 levels"},
        // Brackets inside texts are no nesting, an escaped quote ends no text.
        {"[\"" + std::string(100, '[') + "\\\"" + std::string(100, '{') + "\"]", ""},
        {R"({"a": [1, 2)", "it ends before its JSON is complete"},
        {"", "it ends before its JSON is complete"},
        {"\x7f"
         "ELF\x02\x01",
         "it is not JSON (at byte 1)"},
        {R"({"a": 1} trailing)", "it is not JSON (at byte 12)"},
        {"\"\xff\xfe\"", "it is not JSON (at byte 2)"},
    };
    for (const auto& c : cases) {
        // kMaxJsonDepth levels pass and one more fails, with the message giving the limit as 32
        // levels; the unclosed megabyte of brackets gets the depth refusal, not the incomplete
        // one.
        const JsonParse parsed = ParseJson(c.text);
        EXPECT_EQ(parsed.problem, c.problem) << c.text.substr(0, 60);
    }
}

TEST(JsonText, AWholeNumberIsOneOfTheRangeAndNothingElse) {
    const struct {
        nlohmann::json value;
        bool whole;
    } cases[] = {
        {2, true},    {0, true},        {3, false},
        {-1, false},  {1.0, false},     {1e300, false},
        {"2", false}, {nullptr, false}, {18446744073709551615ull, false},
    };
    for (const auto& c : cases) {
        if (c.whole) {
            // Only values whose JSON type is an integer from 0 to 2 inclusive pass; 1.0 is refused
            // although it is whole, as are strings, null and a value beyond any int.
            EXPECT_EQ(WholeNumber(c.value, 0, 2, "the type"), c.value.get<int>());
        } else {
            EXPECT_THROW(WholeNumber(c.value, 0, 2, "the type"), JsonShapeError) << c.value.dump();
        }
    }
}

TEST(JsonText, AMemberIsNullWhereThereIsNone) {
    const nlohmann::json object = {{"a", 1}};
    EXPECT_EQ(Member(object, "a"), 1);
    // An absent key and a receiver that is not an object both give null, so callers need no
    // separate check.
    EXPECT_TRUE(Member(object, "b").is_null());
    EXPECT_TRUE(Member(nlohmann::json::array({1}), "a").is_null());
}

TEST(JsonText, ALibraryErrorIsToldWithoutItsTag) {
    try {
        (void)nlohmann::json(5).get<std::string>();
        FAIL();
    } catch (const std::exception& error) {
        EXPECT_EQ(JsonErrorText(error), "type must be string, but is number");
    }
    EXPECT_EQ(JsonErrorText(std::runtime_error("plain")), "plain");
}

}  // namespace
}  // namespace pelorane::base
