#pragma once

#include <array>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/ModelFamily.h"
#include "workbook/ColumnSpec.h"
#include "workbook/ProductCodeDecoder.h"
#include "workbook/RecordsetCursor.h"
#include "workbook/WorkbookConnection.h"

namespace pelorane::workbook {

// The model family's configuration workbook: parameter defaults per grid standard and model
// codes, read once at start-up into text columns. A missing or unreadable workbook leaves the
// columns empty; the lookups then find nothing and statusText says why.
class ModelWorkbook {
public:
    static constexpr int kColumnCount = 160;
    static constexpr int kSlotWidth = 20;
    static constexpr int kParameterSlot = 5;
    static constexpr int kModelSlot = 7;
    static constexpr int kNotFound = 999;

    explicit ModelWorkbook(base::ModelFamily family);

    // Opens the family's workbook from the working directory or else from the first data
    // folder that holds it.
    bool Open(const std::vector<std::filesystem::path>& dataFolders);
    bool OpenFile(const std::filesystem::path& path);
    void LoadParameterSheet();
    void LoadModelSheet();
    void Close();
    // Open, both loads and close; true when everything read cleanly.
    bool Load(const std::vector<std::filesystem::path>& dataFolders);

    // Fills the columns of slot `slot` from the cursor's records, one column per ColumnSpec.
    void ReadSheet(int slot, RecordsetCursor& cursor, std::span<const ColumnSpec> specs);

    // 0 and `value` set when the parameter has a value for the standard, -1 otherwise.
    int ParameterDefault(int parameter, int standard, double& value) const;
    // Model code of a model name (scheme 2010) or old model code (2011); 999 when unknown.
    int ModelCodeOf(std::string_view text, int schemeYear) const;
    ProductCodeResult DecodeProductCode(std::string& code) const;

    base::ModelFamily family() const { return family_; }
    const std::vector<std::string>& standardNames() const { return standardNames_; }
    const std::vector<std::string>& parameterNames() const;
    const std::array<std::string, 2>& sheetNames() const { return sheetNames_; }
    const std::vector<std::string>& sheetColumn(int index) const;
    // "Success" when all went well so far, otherwise the description of the first failure.
    const std::string& statusText() const { return statusText_; }

private:
    void NoteStatus(const std::string& status);
    bool ReadRecord(int slot, RecordsetCursor& cursor, std::span<const ColumnSpec> specs);
    void AppendToColumn(int index, std::string text);
    RecordsetCursor QuerySheet(const std::string& sheetName);

    base::ModelFamily family_;
    WorkbookConnection connection_;
    std::array<std::vector<std::string>, kColumnCount> sheetColumns_;
    std::array<std::string, 2> sheetNames_ = {"tester-parset", "tester-modelcode"};
    std::vector<std::string> standardNames_;
    std::string statusText_ = "NULL POINTER";
    bool failed_ = false;
};

}  // namespace pelorane::workbook
