/*
 * Maps a command id and the current context to whether the command is enabled and checked. The
 * Power view's commands need that page selected, and ids not listed come back enabled and
 * unchecked.
 */
#include "shell/CommandRouting.h"

namespace pelorane::shell {

CommandState StateOf(int command, const CommandContext& c) {
    const bool view = c.powerViewSelected;
    switch (command) {
        case kIdCom:
            return {view, false};
        case kIdPar:
            return {view && c.linkOpen, false};
        // A day already collected can be saved after the link has gone.
        case kIdSaveData:
            return {view && (c.linkOpen || c.samplesHeld) && !c.exportRunning, false};
        case kIdPosition:
            // The check mark follows the mode only while the view is selected, so a hidden page
            // shows no mark.
            return {view, view && c.positionMode};
        case kIdTracking:
            return {view, view && c.tracking};
        case kIdXScope:
            return {view, false};
        case kIdViewToolbar:
            return {true, c.toolbarVisible};
        case kIdViewStatusBar:
            return {true, c.statusBarVisible};
        default:
            return {true, false};
    }
}

}  // namespace pelorane::shell
