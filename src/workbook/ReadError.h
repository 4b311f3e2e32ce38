#pragma once

#include <string>

namespace pelorane::workbook {

// What went wrong while reading a workbook, in the terms of the status text.
struct ReadError {
    long code = 0;
    std::string meaning;
    std::string source;
    std::string description;
};

// Codes of failures that the workbook reader finds itself, apart from the negative codes
// that FreeXL reports.
enum ReaderErrorCode : long {
    kNoSuchSheet = 1,
    kNoSuchField = 2,
    kNotANumber = 3,
    kUnsupportedQuery = 4,
    kPasswordProtected = 5,
    kNotOpen = 6,
    kNoCurrentRecord = 7,
    kReaderFailed = 8,
    kTooLarge = 9,
    kNotRequested = 10,
    kNotAWorkbookFile = 11,
};

// The multi-line status text of a failure: "Error:\n", code, meaning, source, description.
std::string ErrorDescription(const ReadError& error);

// The status text of a failed field read, naming the field.
std::string FieldErrorDescription(const ReadError& error, const std::string& fieldName);

}  // namespace pelorane::workbook
