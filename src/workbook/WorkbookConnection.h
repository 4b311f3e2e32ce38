#pragma once

#include <string>
#include <vector>

#include "workbook/RecordsetCursor.h"
#include "workbook/XlsFile.h"

namespace pelorane::workbook {

// The open workbook file and the status text of the last operation on it.
class WorkbookConnection {
public:
    // The query that returns every record of one worksheet.
    static std::string SheetQuery(const std::string& sheetName);

    // Reads the named worksheets, those that queries will ask for. False with the error
    // description in statusText when the file cannot be read.
    bool OpenWorkbook(const std::string& path, const std::vector<std::string>& sheetNames);
    // Runs a sheet query; on failure the cursor has no record set.
    RecordsetCursor RunQuery(const std::string& queryText);
    void Close();
    bool IsOpen() const { return file_.IsOpen(); }

    const std::string& statusText() const { return statusText_; }

private:
    XlsFile file_;
    std::string statusText_ = "NULL POINTER";
};

}  // namespace pelorane::workbook
