#pragma once

#include <string>
#include <vector>

namespace pelorane::base {

// Where read-only data files ("2.bmp", "1.bmp", "myfile.rtf", the model workbooks, help)
// are looked for, in order: the working directory, the installed data folder
// (<prefix>/share/pelorane beside <prefix>/bin), then the source tree's assets folder of a
// build that was not installed.
std::vector<std::string> DataFolders();

// The folder of the running program file.
std::string ProgramFolder();

// The first existing file of that name in DataFolders(); empty when there is none.
std::string FindDataFile(const std::string& name);

}  // namespace pelorane::base
