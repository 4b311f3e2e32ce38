#include "app/WindowProgram.h"

#include <cstdio>
#include <cstdlib>

#include "app/HistoryFolder.h"
#include "app/MonitorAssembly.h"
#include "publish/MqttSettingsFile.h"
#include "shell/QtFrontEnd.h"

namespace pelorane::app {

int RunWindowProgram(CProgramSetup& setup, const std::string& program, int& argc, char** argv) {
    const bool started = setup.Start();
    // Said once in the window (a box that does not hold monitoring up) and on the terminal,
    // for a window started from one.
    const std::string workbookProblem = setup.workbookProblem();
    if (!workbookProblem.empty()) {
        std::fprintf(stderr, "%s: %s\n", program.c_str(), workbookProblem.c_str());
    }
    std::string warning = setup.historyFolder().problem;
    if (!warning.empty() && !workbookProblem.empty()) warning += "\n\n";
    warning += workbookProblem;
    const shell::QtProgramStart start{warning,
                                      started ? std::string() : setup.error(),
                                      workbookProblem.empty() ? &setup.modelWorkbook() : nullptr,
                                      ProgramDataFolder(PlacesOfThisProgram()),
                                      setup.options().mqtt,
                                      publish::CMqttSettingsFile::DefaultPath(
                                          std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME"))};
    // The windows outlive the program built over them.
    shell::CQtFrontEnd windows(start, argc, argv);
    if (!windows.ready()) return windows.ShowFailure();
    CMonitorAssembly assembly(setup.monitoring(), windows.views(), &windows.publisher());
    return windows.Run(assembly.program());
}

}  // namespace pelorane::app
