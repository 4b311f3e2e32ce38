/*
 * Parses JSON with nlohmann::json behind a nesting check and turns its exceptions into short
 * reasons. ReadJsonFile reads through ReadBoundedFile, then calls ParseJson. Member and
 * WholeNumber serve shape checks, and WholeNumber throws JsonShapeError for the file's reader to
 * report.
 */
#include "base/JsonText.h"

namespace pelorane::base {
namespace {

// The deepest nesting of arrays and objects, counted up to one past `limit`.
std::size_t NestingDepth(std::string_view text, std::size_t limit) {
    // Brackets inside strings, including after an escaped quote, are not counted. A closer at
    // depth zero is ignored.
    std::size_t depth = 0;
    bool inString = false;
    bool escaped = false;
    for (const char c : text) {
        if (inString) {
            if (escaped) {
                escaped = false;
            } else if (c == '\\') {
                escaped = true;
            } else if (c == '"') {
                inString = false;
            }
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            // Scanning stops at the first opener past the limit: with limit 32, the 33rd nested
            // opener returns 33.
            if (++depth > limit) return depth;
        } else if ((c == ']' || c == '}') && depth > 0) {
            --depth;
        }
    }
    // Zero means the limit was never passed; it is not the true depth.
    return 0;
}

}  // namespace

JsonParse ParseJson(std::string_view text, std::size_t maxDepth) {
    if (NestingDepth(text, maxDepth) > maxDepth) {
        return {{}, "it nests deeper than " + std::to_string(maxDepth) + " levels"};
    }
    try {
        return {nlohmann::json::parse(text), {}};
    } catch (const nlohmann::json::parse_error& error) {
        // An error at or past the end means the text stopped short, as "{\"a\":" does. Any other
        // error reports its byte position.
        if (error.byte >= text.size()) return {{}, "it ends before its JSON is complete"};
        return {{}, "it is not JSON (at byte " + std::to_string(error.byte) + ")"};
    } catch (const std::exception& error) {
        return {{}, "it cannot be parsed: " + JsonErrorText(error)};
    }
}

JsonParse ReadJsonFile(const std::filesystem::path& path, const FileLimit& limit,
                       std::size_t maxDepth) {
    const FileBytes file = ReadBoundedFile(path, limit);
    // The missing flag is carried over, so a caller can treat an absent file apart from a bad one.
    if (!file.ok()) return {{}, file.problem, file.missing};
    return ParseJson(file.bytes, maxDepth);
}

const nlohmann::json& Member(const nlohmann::json& object, const char* key) {
    // A static null is returned by reference, so the caller's reference never dangles.
    static const nlohmann::json none;
    if (!object.is_object()) return none;
    const auto found = object.find(key);
    return found == object.end() ? none : *found;
}

int WholeNumber(const nlohmann::json& value, int low, int high, const std::string& what) {
    const bool whole = value.is_number_integer();
    // An unsigned value above high is caught before get<long long>, which could not hold the
    // largest unsigned values.
    const bool huge =
        value.is_number_unsigned() && value.get<unsigned long long>() > static_cast<unsigned>(high);
    // A value that is not whole, such as 2.5, is never read as a number and becomes 0 before the
    // refusal below.
    const auto number = whole && !huge ? value.get<long long>() : 0LL;
    if (!whole || huge || number < low || number > high) {
        throw JsonShapeError(what + " is not a whole number from " + std::to_string(low) + " to " +
                             std::to_string(high));
    }
    return static_cast<int>(number);
}

std::string JsonErrorText(const std::exception& error) {
    const std::string_view text = error.what();
    const bool tagged = text.starts_with("[json.exception.");
    // Only text that starts with the tag and contains "] " is cut.
    // "[json.exception.type_error.302] type must be number" becomes "type must be number", and
    // other messages come back whole.
    const std::size_t end = tagged ? text.find("] ") : std::string_view::npos;
    return std::string(end == std::string_view::npos ? text : text.substr(end + 2));
}

}  // namespace pelorane::base
