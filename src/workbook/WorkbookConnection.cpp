/*
 * Turns a whole-sheet query into a lookup in the worksheets that XlsFile read at open time, and
 * wraps the table it finds in a RecordsetCursor. OpenWorkbook must succeed before RunQuery can
 * find any sheet. Each of the two leaves its outcome in statusText, while Close leaves statusText
 * as it was.
 */
#include "workbook/WorkbookConnection.h"

#include <algorithm>
#include <cctype>
#include <optional>

namespace pelorane::workbook {

namespace {

constexpr const char* kQueryHead = "select * from [";
constexpr const char* kQueryTail = "$]";

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

// Only whole-sheet queries are ever run; anything else is refused.
std::optional<std::string> SheetOfQuery(std::string_view query) {
    const std::string_view head = kQueryHead;
    const std::string_view tail = kQueryTail;
    // The head matches in any letter case, but the tail must be exactly "$]". So "SELECT * FROM
    // [grid$]" gives "grid", and a query made of the head and tail alone gives an empty sheet
    // name.
    if (query.size() < head.size() + tail.size() ||
        !EqualsIgnoringCase(query.substr(0, head.size()), head) ||
        query.substr(query.size() - tail.size()) != tail) {
        return std::nullopt;
    }
    return std::string(query.substr(head.size(), query.size() - head.size() - tail.size()));
}

}  // namespace

std::string WorkbookConnection::SheetQuery(const std::string& sheetName) {
    // This builds exactly the form SheetOfQuery accepts, so a query made here always passes that
    // check.
    return kQueryHead + sheetName + kQueryTail;
}

bool WorkbookConnection::OpenWorkbook(const std::string& path,
                                      const std::vector<std::string>& sheetNames) {
    ReadError error;
    if (!file_.Open(path, sheetNames, error)) {
        statusText_ = ErrorDescription(error);
        return false;
    }
    statusText_ = "Success";
    return true;
}

RecordsetCursor WorkbookConnection::RunQuery(const std::string& queryText) {
    const auto sheet = SheetOfQuery(queryText);
    if (!sheet) {
        statusText_ = ErrorDescription({kUnsupportedQuery, "The query is not a whole-sheet query.",
                                        "WorkbookConnection", "Cannot run '" + queryText + "'."});
        // A default cursor has no record set, so its calls report "Invalid Record".
        return {};
    }
    SheetTable table;
    ReadError error;
    if (!file_.ReadSheet(*sheet, table, error)) {
        statusText_ = ErrorDescription(error);
        return {};
    }
    statusText_ = "Success";
    return RecordsetCursor(std::move(table));
}

void WorkbookConnection::Close() {
    file_.Close();
}

}  // namespace pelorane::workbook
