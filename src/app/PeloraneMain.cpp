// Pelorane-sp1, Pelorane-sp2 and Pelorane-mp1: one source, built once per model family.
#include <csignal>
#include <cstdio>
#include <string>
#include <vector>

#include "app/ConsoleProgram.h"
#include "app/ProgramOptions.h"

#ifndef PELORANE_MODEL_FAMILY
#error "each Pelorane build passes its model family"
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
    const auto family = static_cast<pelorane::link::ModelFamily>(PELORANE_MODEL_FAMILY);
    return pelorane::app::RunConsoleProgram(family, options);
}
