#pragma once

#include <string>

namespace pelorane::app {

// Where history files go, and why they cannot be written when no place can be.
struct HistoryFolderChoice {
    std::string folder;
    // Empty when the folder can be written (or created); otherwise a sentence for the user.
    // The folder is then still the one the files would go to, so that every failed write
    // names it; it is never a shared temporary folder.
    std::string problem;
};

// What the choice depends on, apart from the file system.
struct HistoryFolderPlaces {
    std::string programFolder;
    std::string xdgDataHome;  // $XDG_DATA_HOME; ignored unless an absolute path
    std::string home;         // $HOME, or else the home folder of the user's account
};

// "hisdata" beside the program when that folder can be written, otherwise
// $XDG_DATA_HOME/pelorane/hisdata (default ~/.local/share/pelorane/hisdata).
HistoryFolderChoice ChooseHistoryFolder(const HistoryFolderPlaces& places);

// $XDG_DATA_HOME/pelorane (default ~/.local/share/pelorane): where settings backups and the
// service journal go. Empty when neither is known.
std::string ProgramDataFolder(const HistoryFolderPlaces& places);

// The places of the running program: its folder, and its environment, with the home folder
// of the user's account when HOME is not set.
HistoryFolderPlaces PlacesOfThisProgram();

// The choice for the running program.
HistoryFolderChoice HistoryFolder();

}  // namespace pelorane::app
