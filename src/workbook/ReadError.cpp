#include "workbook/ReadError.h"

#include <cstdint>
#include <cstdio>

namespace pelorane::workbook {

namespace {

const char* OrNull(const std::string& text) {
    return text.empty() ? "(null)" : text.c_str();
}

}  // namespace

std::string ErrorDescription(const ReadError& error) {
    // The code is shown as the 32-bit word a status register would hold, so -1 is ffffffff.
    char code[16];
    std::snprintf(code, sizeof code, "%08lx",
                  static_cast<unsigned long>(static_cast<std::uint32_t>(error.code)));
    std::string text = "Error:\n";
    text += "Code = " + std::string(code) + "\n";
    text += "Code meaning = " + std::string(OrNull(error.meaning)) + "\n";
    text += "Source = " + std::string(OrNull(error.source)) + "\n";
    text += "Description = " + std::string(OrNull(error.description));
    return text;
}

std::string FieldErrorDescription(const ReadError& error, const std::string& fieldName) {
    return ErrorDescription(error) + "\n**For Field Name:" + fieldName;
}

}  // namespace pelorane::workbook
