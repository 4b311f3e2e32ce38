#pragma once

#include <chrono>
#include <cstddef>

namespace pelorane::workbook {

// Bounds of a model workbook read, so that a damaged or hostile file ends in an error result
// and never in a huge allocation. The shipped workbooks are 18 KB; their largest worksheet
// has 34 rows of 24 columns (816 cells) and the whole read result is a few kilobytes.

// Bytes of the workbook file: nearly a thousand times the shipped ones. A device, a pipe or
// a folder is refused before the reader starts, so it never waits on one until its deadline.
inline constexpr std::size_t kMaxFileBytes = 16 * 1024 * 1024;

// Cells (rows x columns, as the worksheet declares them) of one worksheet that is read: 80
// times the largest shipped sheet, and still only a few megabytes however it is filled.
inline constexpr std::size_t kMaxCellsPerSheet = 65536;

// Bytes the reading child may send back: room for two full-size sheets of numbers
// (16 bytes a cell) with some text in every cell.
inline constexpr std::size_t kMaxResultBytes = 8 * 1024 * 1024;

// Memory the reading child may take beyond what it has when it starts. FreeXL allocates 16
// bytes for every cell that each worksheet declares, all worksheets at once, when it opens
// the file, before a size can be checked: a file that claims cells up to IV65536 asks for
// 256 MiB there. This leaves room for eight million declared cells.
inline constexpr std::size_t kChildAddressSpace = 128 * 1024 * 1024;

// The whole read, from starting the child to its end. A sample workbook reads in
// milliseconds; this only bounds a reader that never ends.
inline constexpr std::chrono::milliseconds kReadDeadline{10000};

// All the bounds of one kind of workbook read, so that another kind of file (a day's history)
// can have bounds of its own.
struct WorkbookLimits {
    std::size_t maxFileBytes;
    std::size_t maxCellsPerSheet;
    std::size_t maxResultBytes;
    std::size_t childAddressSpace;
    std::chrono::milliseconds deadline;
};

inline constexpr WorkbookLimits kModelWorkbookLimits{
    kMaxFileBytes, kMaxCellsPerSheet, kMaxResultBytes, kChildAddressSpace, kReadDeadline};

}  // namespace pelorane::workbook
