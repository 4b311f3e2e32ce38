// An independent Modbus RTU master (mbpoll, on libmodbus) reads the simulator through a
// pseudo-terminal: the in-process server and the pelorane-sim program.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "SimTestSupport.h"
#include "base/SystemClock.h"
#include "sim/FaultInjector.h"
#include "sim/InverterSim.h"
#include "sim/PseudoTerminal.h"
#include "sim/SimServer.h"

// Passed to posix_spawn below so the spawned simulator program inherits this test's environment.
extern char** environ;

namespace pelorane::sim {
namespace {

using Words = std::vector<uint16_t>;

// Asks the shell whether mbpoll is on the PATH; std::system returns 0 only when `command -v` finds
// it, and the tests skip instead of failing otherwise.
bool HaveMbpoll() {
    return std::system("command -v mbpoll >/dev/null 2>&1") == 0;
}

// Runs mbpoll once for `count` registers from the 1-based reference `first`; table 3 is
// input registers, 4 holding registers. Returns the values in the order printed.
Words Mbpoll(const std::string& device, int slave, int table, int first, int count) {
    // Stderr is merged into the pipe so error text is read too; it lacks the "[n]: value" shape
    // and is dropped. An exception reply therefore yields an empty vector.
    const std::string command = "mbpoll -m rtu -b 9600 -P none -o 2 -1 -a " +
                                std::to_string(slave) + " -t " + std::to_string(table) + " -r " +
                                std::to_string(first) + " -c " + std::to_string(count) + " " +
                                device + " 2>&1";
    FILE* out = popen(command.c_str(), "r");
    // A failed popen also gives an empty vector, so a caller cannot tell it apart from a refused
    // request.
    if (out == nullptr) return {};
    Words values;
    char line[256];
    while (std::fgets(line, sizeof line, out) != nullptr) {
        // Lines of values look like "[12]: 	2302", negative ones add " (-2)".
        int reference = 0;
        long value = 0;
        // Lines that do not match the pattern give fewer than two conversions and are skipped. %ld
        // stops at the space before a signed form in parentheses, so only the first number on a
        // line is kept.
        if (std::sscanf(line, "[%d]: %ld", &reference, &value) == 2) {
            // The printed word is narrowed to 16 bits so it compares directly with the simulator's
            // register words.
            values.push_back(static_cast<uint16_t>(value));
        }
    }
    // pclose waits for mbpoll to exit, so the next call does not compete with it for the
    // pseudo-terminal.
    pclose(out);
    return values;
}

class MbpollAgainstSim : public ::testing::Test {
protected:
    void SetUp() override {
        if (!HaveMbpoll()) GTEST_SKIP() << "mbpoll is not installed (scripts/install-deps.sh)";
        ASSERT_TRUE(pty_.Open()) << pty_.error();
    }
    void TearDown() override {
        if (server_) server_->Stop();
    }

    // Assigning sim_ destroys the previous simulator, which the previous server still references,
    // so callers stop any running server first (see the end of each loop pass below).
    void Serve(const SimConfig& config) {
        sim_ = std::make_unique<CInverterSim>(config, frozen_);
        server_ = std::make_unique<CSimServer>(*sim_, faults_, wall_, pty_.masterDescriptor());
        server_->Start();
    }

    // Reads the expected words straight from the simulator, bypassing the serial line; value() is
    // taken on each read, so every register in the range must exist.
    Words Image(int first, int count) {
        Words words;
        for (int reg = first; reg < first + count; ++reg)
            words.push_back(sim_->ReadRegister(reg).value());
        return words;
    }

    // The simulator runs on a fixed clock, so measurements do not move between mbpoll's read and
    // the Image comparison; the server keeps real time for the line.
    testing::FakeClock frozen_ = testing::SimClock();
    base::SystemClock wall_;
    CPseudoTerminal pty_;
    CFaultInjector faults_;
    std::unique_ptr<CInverterSim> sim_;
    std::unique_ptr<CSimServer> server_;
};

TEST_F(MbpollAgainstSim, ReadsTheTypeTwoImage) {
    for (base::ModelFamily family :
         {base::ModelFamily::SinglePhase, base::ModelFamily::ThreePhase}) {
        SCOPED_TRACE(static_cast<int>(family));
        SimConfig config;
        config.family = family;
        Serve(config);
        const std::string& device = pty_.slavePath();
        // mbpoll references are 1-based offsets into a table: table 3 reference 1 is register
        // 30001 and reference 1001 is 31001; table 4 reference 201 is 40201.
        EXPECT_EQ(Mbpoll(device, 1, 3, 1, 37), Image(30001, 37));
        EXPECT_EQ(Mbpoll(device, 1, 3, 1001, 28), Image(31001, 28));
        EXPECT_EQ(Mbpoll(device, 1, 4, 1, 12), Image(40001, 12));
        EXPECT_EQ(Mbpoll(device, 1, 4, 201, 22), Image(40201, 22));
        EXPECT_EQ(Mbpoll(device, 1, 4, 1101, 27), Image(41101, 27));
        // Stopped here because the next pass's Serve replaces the simulator this server
        // references.
        server_->Stop();
    }
}

TEST_F(MbpollAgainstSim, WritesAreReadBack) {
    Serve(SimConfig{});
    const std::string device = pty_.slavePath();
    // Values after the device path make mbpoll write them instead of reading, from reference 202
    // on, that is, to 40202 and 40203.
    ASSERT_EQ(std::system(("mbpoll -m rtu -b 9600 -P none -o 2 -1 -a 1 -t 4 -r 202 " + device +
                           " 2100 1750 >/dev/null 2>&1")
                              .c_str()),
              0);
    EXPECT_EQ(Mbpoll(device, 1, 4, 202, 2), (Words{2100, 1750}));
    // The second word landing at 40203 confirms that reference 202 maps to register 40202.
    EXPECT_EQ(sim_->ReadRegister(40203), 1750);
}

TEST_F(MbpollAgainstSim, UnknownRegisterIsRefused) {
    Serve(SimConfig{});
    // Reference 13 is register 40013, which the simulator does not hold, so the reply is an
    // exception and no value line is printed.
    EXPECT_TRUE(Mbpoll(pty_.slavePath(), 1, 4, 13, 1).empty());
}

// The program as a user starts it: it prints the device, makes the link, and serves.
TEST(PeloraneSimProgram, ServesOnItsPseudoTerminalAndLink) {
    if (!HaveMbpoll()) GTEST_SKIP() << "mbpoll is not installed";
    // The process id in the directory name keeps concurrent test runs from sharing a link path.
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("pelorane-sim-test-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    const std::string link = (dir / "inverter").string();

    int out[2];
    ASSERT_EQ(pipe(out), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The child's standard input is /dev/null, so it reads end of input instead of the test's
    // terminal.
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    // The child drops its copy of the read end, leaving the parent as the only reader.
    posix_spawn_file_actions_addclose(&actions, out[0]);
    std::vector<std::string> args = {
        PELORANE_SIM_PROGRAM, "--type", "2",       "--family", "1",      "--serial", "555566667777",
        "--address",          "3",      "--speed", "60",       "--link", link};
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    ASSERT_EQ(posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    // Closing the parent's write end lets read() return end of file if the child exits before
    // printing a newline.
    close(out[1]);

    std::string device;
    char c = 0;
    while (read(out[0], &c, 1) == 1 && c != '\n') device += c;
    close(out[0]);
    // rfind with position 0 returns 0 only when the string starts with the prefix.
    EXPECT_EQ(device.rfind("/dev/pts/", 0), 0u) << device;
    EXPECT_EQ(std::filesystem::read_symlink(link).string(), device);
    // The device is reached through the --link path with slave address 3; the serial 555566667777
    // appears as three words, 0x5555, 0x6666 and 0x7777, at references 7 to 9.
    EXPECT_EQ(Mbpoll(link, 3, 4, 7, 3), (Words{0x5555, 0x6666, 0x7777}));
    EXPECT_EQ(Mbpoll(device, 3, 4, 1, 2), (Words{0, 0x0000}));

    // On SIGTERM the program must exit with status 0 and remove its link, which the next checks
    // verify.
    kill(pid, SIGTERM);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(link)));
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace pelorane::sim
