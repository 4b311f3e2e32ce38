/*
 * Reads the requested worksheets of a workbook once, in a child process, and keeps them for later
 * lookups. Open checks the file, then ReadInChild runs ReadAndSend in the child. The child reads
 * with FreeXL and sends the encoded result over a file descriptor. The parent turns each way the
 * child can end into an error, or else decodes the bytes. Only after a successful read are
 * requested_, sheets_ and open_ set, and ReadSheet then answers from those copies without touching
 * the file again.
 */
#include "workbook/XlsFile.h"

#include <algorithm>

#include "base/BoundedFile.h"
#include "workbook/ReadLimits.h"
#include "workbook/ReaderChild.h"
#include "workbook/SheetCodec.h"

namespace pelorane::workbook {

namespace {

constexpr const char* kSource = "FreeXL";

ReadError ReaderFailure(const std::string& path, const std::string& why) {
    return {kReaderFailed, "The workbook reader stopped on a damaged file.", kSource,
            "Reading " + path + " " + why + "."};
}

ReadError TooLarge(const std::string& path, const std::string& why) {
    return {kTooLarge, "The workbook is too large for a model workbook.", kSource,
            "Reading " + path + " " + why + "."};
}

// The child's part: read, encode, send. A result beyond what the parent takes is replaced
// by an error result that says so.
void ReadAndSend(const std::string& path, const std::vector<std::string>& sheetNames,
                 const WorkbookLimits& limits, int fd) {
    std::vector<NamedSheet> sheets;
    ReadError error;
    const bool ok = ReadWithFreeXl(path, sheetNames, sheets, error, limits.maxCellsPerSheet);
    std::string message = EncodeReadResult(ok, sheets, error);
    // Replacing an oversized result here lets the parent receive a readable error rather than a
    // cut-off message.
    if (message.size() > limits.maxResultBytes) {
        message = EncodeReadResult(
            false, {},
            TooLarge(path, "gave more than " + std::to_string(limits.maxResultBytes) +
                               " bytes of cells"));
    }
    WriteAll(fd, message);
}

bool ReadInChild(const std::string& path, const std::vector<std::string>& sheetNames,
                 const WorkbookLimits& limits, std::vector<NamedSheet>& sheets, ReadError& error) {
    const ChildOutcome outcome =
        RunInChild([&](int fd) { ReadAndSend(path, sheetNames, limits, fd); },
                   {limits.deadline, limits.maxResultBytes, limits.childAddressSpace});
    switch (outcome.end) {
        case ChildOutcome::End::Complete:
            break;
        case ChildOutcome::End::TooMuch:
        case ChildOutcome::End::OutOfMemory:
            // The shift turns bytes into whole MiB, so a limit of 268435456 bytes shows as 256.
            error = TooLarge(
                path, outcome.detail + " (at most " +
                          std::to_string(limits.childAddressSpace >> 20) + " MiB of memory and " +
                          std::to_string(limits.maxResultBytes >> 20) + " MiB of cells)");
            return false;
        case ChildOutcome::End::NotStarted:
        case ChildOutcome::End::TooSlow:
        case ChildOutcome::End::Failed:
            error = ReaderFailure(path, outcome.detail);
            return false;
    }
    bool ok = false;
    // The child's own verdict comes inside the bytes: a decoded result with ok false returns false
    // together with the child's error.
    if (!DecodeReadResult(outcome.bytes, ok, sheets, error, limits.maxCellsPerSheet)) {
        // A partial decode may have filled some sheets, so they are dropped before the failure is
        // reported.
        sheets.clear();
        error = ReaderFailure(path, "sent an incomplete result");
        return false;
    }
    return ok;
}

}  // namespace

bool XlsFile::Open(const std::string& path, const std::vector<std::string>& sheetNames,
                   ReadError& error, const WorkbookLimits& limits) {
    // Closing first means a failed Open leaves nothing open, even when a workbook was open before.
    Close();
    // A missing file keeps FreeXL's own status code, as the status text has always shown it.
    const base::FileBytes check = base::CheckFile(path, {limits.maxFileBytes});
    // Any problem the check finds other than a missing file ends here, before a child is started
    // for the file.
    if (!check.ok() && !check.missing) {
        error = {kNotAWorkbookFile, "The file cannot be a model workbook.", "XlsFile",
                 "Reading " + path + ": " + check.problem + "."};
        return false;
    }
    std::vector<NamedSheet> sheets;
    if (!ReadInChild(path, sheetNames, limits, sheets, error)) {
        return false;
    }
    // The requested names are kept so that ReadSheet can tell a sheet that was never asked for
    // from one the workbook lacks.
    requested_ = sheetNames;
    sheets_ = std::move(sheets);
    open_ = true;
    return true;
}

void XlsFile::Close() {
    requested_.clear();
    sheets_.clear();
    open_ = false;
}

std::vector<std::string> XlsFile::SheetNames() const {
    std::vector<std::string> names;
    for (const auto& sheet : sheets_) {
        names.push_back(sheet.name);
    }
    return names;
}

bool XlsFile::ReadSheet(const std::string& sheetName, SheetTable& table, ReadError& error) const {
    // The table is cleared first, so every failure leaves it empty.
    table = {};
    if (!open_) {
        error = {kNotOpen, "No workbook is open.", kSource,
                 "Cannot read the worksheet " + sheetName + "."};
        return false;
    }
    for (const auto& sheet : sheets_) {
        if (sheet.name == sheetName) {
            // The table is copied, so the stored sheet stays whole for later queries.
            table = sheet.table;
            return true;
        }
    }
    if (std::find(requested_.begin(), requested_.end(), sheetName) == requested_.end()) {
        error = {
            kNotRequested, "The worksheet was not read.", kSource,
            "The worksheet '" + sheetName + "' was not asked for when the workbook was opened."};
        return false;
    }
    error = {kNoSuchSheet, "The worksheet is not in the workbook.", kSource,
             "The workbook has no worksheet named '" + sheetName + "'."};
    return false;
}

}  // namespace pelorane::workbook
