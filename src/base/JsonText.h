#pragma once

#include <cstddef>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <string_view>

#include "base/BoundedFile.h"

namespace pelorane::base {

// No file of the program's own nests deeper than four levels; a document nested deeper
// than this is not one of them.
inline constexpr std::size_t kMaxJsonDepth = 32;

// A parsed JSON document, or why there is none: a reason without the file's name.
struct JsonParse {
    nlohmann::json value;
    std::string problem;
    bool missing = false;  // from a file: there is no such file
    bool ok() const { return problem.empty(); }
};

// One JSON value; never throws. The nesting is measured before parsing, because the
// parser's stacks grow with it: 40 MB of "[[[[" would take more than a gigabyte.
JsonParse ParseJson(std::string_view text, std::size_t maxDepth = kMaxJsonDepth);

// A file read with ReadBoundedFile and parsed with ParseJson.
JsonParse ReadJsonFile(const std::filesystem::path& path, const FileLimit& limit,
                       std::size_t maxDepth = kMaxJsonDepth);

// A shape check's failure, caught by the reader of one file and said with its name.
class JsonShapeError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The member of an object, or null when it has none (or `object` is no object).
const nlohmann::json& Member(const nlohmann::json& object, const char* key);

// The member as an int from low to high; a fraction or a number out of range is a shape
// error rather than a conversion (a double too large for an int has no defined conversion).
int WholeNumber(const nlohmann::json& value, int low, int high, const std::string& what);

// The reason in a library error without the library's "[json.exception....] " prefix.
std::string JsonErrorText(const std::exception& error);

}  // namespace pelorane::base
