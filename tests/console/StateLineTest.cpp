// The console says the inverter's state once, and again only when it or its faults change.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "console/ConsoleFrontEnd.h"

namespace pelorane {
namespace {

using controller::InverterStatus;
using controller::StateTone;

TEST(ConsoleStateLine, PrintedWhenTheStateOrTheFaultsChange) {
    char* buffer = nullptr;
    size_t size = 0;
    std::FILE* out = open_memstream(&buffer, &size);
    base::CPumpedQueue queue;
    std::atomic<bool> stop{false};
    {
        console::CConsoleFrontEnd console(queue, out, stderr, stop);
        const InverterStatus inverting{"Inverting", StateTone::Producing, {}};
        const InverterStatus trip{"Fault", StateTone::Fault, {"Grid V Fault", "High Temperature"}};
        // Repeats print nothing; the fault state lists its faults after the state, separated by
        // commas.
        for (const InverterStatus& status : {inverting, inverting, trip, trip, inverting}) {
            console.SetInverterStatus(status);
        }
        // A status with an empty name prints as "unknown".
        console.SetInverterStatus({"", StateTone::Idle, {}});
    }
    std::fclose(out);
    EXPECT_EQ(std::string(buffer, size),
              "State: Inverting\n"
              "State: Fault; faults: Grid V Fault, High Temperature\n"
              "State: Inverting\n"
              "State: unknown\n");
    std::free(buffer);
}

}  // namespace
}  // namespace pelorane
