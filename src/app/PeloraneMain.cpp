// Pelorane-sp1, Pelorane-sp2 and Pelorane-mp1: one source, built once per model family.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/ConsoleProgram.h"
#include "app/ProgramOptions.h"
#ifdef PELORANE_WITH_QT
#include "app/WindowProgram.h"
#endif

#ifndef PELORANE_MODEL_FAMILY
#error "each Pelorane build passes its model family"
#endif

#ifdef PELORANE_WITH_QT
namespace {

// Without a display server (and without a platform chosen by hand) the windows cannot
// open; the console front end runs the same monitor instead.
bool DisplayAvailable() {
    return std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY") ||
           std::getenv("QT_QPA_PLATFORM");
}

}  // namespace
#endif

int main(int argc, char** argv) {
    const std::string program = PELORANE_PROGRAM_NAME;
    const auto options = pelorane::app::ProgramOptions::Parse({argv + 1, argv + argc});
    if (!options.error.empty()) {
        std::fprintf(stderr, "%s: %s\n%s", program.c_str(), options.error.c_str(),
                     pelorane::app::ProgramOptions::Usage(program).c_str());
        return 2;
    }
    if (options.help) {
        std::printf("%s", pelorane::app::ProgramOptions::Usage(program).c_str());
        return 0;
    }
    const auto family = static_cast<pelorane::base::ModelFamily>(PELORANE_MODEL_FAMILY);
    pelorane::app::CProgramSetup setup(family, options);
#ifdef PELORANE_WITH_QT
    if (!options.headless) {
        if (DisplayAvailable()) return pelorane::app::RunWindowProgram(setup, program, argc, argv);
        std::fprintf(stderr, "%s: no display found; running the console front end (--headless)\n",
                     program.c_str());
    }
#endif
    return pelorane::app::RunConsoleProgram(setup);
}
