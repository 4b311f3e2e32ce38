#pragma once

namespace pelorane::shell {

// Command identifiers of the main menu and toolbar.
enum CommandId : int {
    kIdAbout = 57664,
    kIdExit = 57665,
    kIdViewToolbar = 59392,
    kIdViewStatusBar = 59393,
    kIdCom = 32777,
    kIdPar = 32778,
    kIdSaveData = 32780,
    kIdPosition = 32782,
    kIdTracking = 32783,
    kIdXScope = 32785,
    kIdHelpContents = 32789,
};

// What decides whether a command can be chosen and whether it carries a check mark.
struct CommandContext {
    bool powerViewSelected = true;
    bool linkOpen = false;
    bool exportRunning = false;
    bool samplesHeld = false;
    bool positionMode = false;
    bool tracking = true;
    bool toolbarVisible = true;
    bool statusBarVisible = true;
};

struct CommandState {
    bool enabled;
    bool checked;
    bool operator==(const CommandState&) const = default;
};

// The Power view's commands reach it only while it is the selected page; the others
// belong to the frame and the application and stay available on both pages.
CommandState StateOf(int command, const CommandContext& context);

}  // namespace pelorane::shell
