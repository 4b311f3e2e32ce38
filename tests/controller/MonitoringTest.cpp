/*
 * Runs the controller through ControllerRig against a simulated inverter. It checks the order of
 * requests in each protocol scheme, that the store's series stay one element per sample, what the
 * displays show, the loss and return of cable or port, and how the Com and Par commands and the
 * parameter dialog share the link. Requests are seen by polling the link after each tick: a new
 * requestTick means a request was sent, and requestRegister names its register.
 */
#include <gtest/gtest.h>

#include <map>

#include "ControllerRig.h"
#include "controller/DisplayNumbers.h"

namespace pelorane::controller::testing {
namespace {

using base::ModelFamily;
using store::FloatSeries;
using store::IntegerSeries;

// The register of every request the controller sends, in order.
std::vector<int> RequestsOver(ControllerRig& rig, size_t count, int maxTicks = 400) {
    std::vector<int> registers;
    // A change of requestTick is the only sign of a send. A repeat of the same register still
    // counts, so repeats show in the list. Fewer than count entries means maxTicks ran out first.
    uint32_t lastRequest = rig.controller->link().requestTick();
    for (int i = 0; i < maxTicks && registers.size() < count; ++i) {
        rig.Tick();
        const auto& link = rig.controller->link();
        if (link.requestTick() != lastRequest) {
            lastRequest = link.requestTick();
            registers.push_back(link.requestRegister());
        }
    }
    return registers;
}

// requests is the expected start of the request order, identification included. sampleSeries is
// one more series, proper to the scheme, that must keep pace with the samples.
struct CycleCase {
    ModelFamily family;
    int type;
    std::vector<int> requests;
    FloatSeries sampleSeries;
};

class Cycle : public ::testing::TestWithParam<CycleCase> {};

TEST_P(Cycle, RunsItsStepsAndKeepsTheSeriesAligned) {
    sim::SimConfig config;
    config.protocolType = GetParam().type;
    ControllerRig rig(GetParam().family, config, {PortKind::Inverter},
                      base::CVirtualClock::LocalMoment(2026, 6, 15, 12, 0));
    rig.Connect();
    EXPECT_EQ(RequestsOver(rig, GetParam().requests.size()), GetParam().requests);

    // At the end of a cycle every series of the cycle has one element per sample.
    const auto& store = rig.controller->store();
    // Waits until a cycle has been reported, no exchange is in flight, and pollStep is at 3 (type
    // 2 or three-phase) or 1 (single-phase index). The test takes that point as the end of a
    // cycle; mid-cycle, the later blocks may still lack the newest sample.
    ASSERT_TRUE(rig.TickUntil(
        [&] {
            return !rig.ui.cycles.empty() &&
                   rig.controller->link().exchangeState() == link::kIdle &&
                   rig.controller->pollStep() ==
                       (GetParam().type == 2 || GetParam().family == ModelFamily::ThreePhase ? 3
                                                                                             : 1);
        },
        100));
    const size_t samples = store.sampleTicks().size();
    ASSERT_GT(samples, 0u);
    for (auto series : {FloatSeries::Pac, FloatSeries::Etoday, FloatSeries::Etotal}) {
        EXPECT_EQ(store.SeriesLength(series), samples);
    }
    EXPECT_EQ(store.SeriesLength(IntegerSeries::SystemState), samples);
    EXPECT_EQ(store.SeriesLength(GetParam().sampleSeries), samples);
}

// Type 0 and 1 three-phase units ask for the serial number by index 1 and then run the same model
// read and three blocks as type 2. Single-phase index units repeat index 11 after one model read
// at 44.
INSTANTIATE_TEST_SUITE_P(
    Schemes, Cycle,
    ::testing::Values(
        // The index scheme reads the model word once, then the measurements again and again.
        CycleCase{ModelFamily::SinglePhase, 1, {44, 11, 11, 11}, FloatSeries::Tambt},
        CycleCase{ModelFamily::SinglePhase, 0, {44, 11, 11}, FloatSeries::Tambt},
        // The register scheme: serial number, model, then three measurement blocks.
        CycleCase{ModelFamily::SinglePhase,
                  2,
                  {40007, 40001, 30001, 30021, 31001, 30001, 30021, 31001},
                  FloatSeries::DCIr},
        CycleCase{ModelFamily::ThreePhase,
                  2,
                  {40007, 40001, 30001, 30021, 31001, 30001, 30021, 31001},
                  FloatSeries::Fr_i},
        // Type 1 asks for the serial number by its index.
        CycleCase{
            ModelFamily::ThreePhase, 1, {1, 40001, 30001, 30021, 31001, 30001}, FloatSeries::Fr_i},
        CycleCase{
            ModelFamily::ThreePhase, 0, {1, 40001, 30001, 30021, 31001, 30001}, FloatSeries::Fr_i}),
    [](const auto& info) {
        return std::string(info.param.family == ModelFamily::SinglePhase ? "SinglePhase"
                                                                         : "ThreePhase") +
               "Type" + std::to_string(info.param.type);
    });

// TickWithoutPumping advances the line without running queued user interface work. The replies of
// five ticks pile up, and RunPending then handles them in one go, as after a busy second.
TEST(Monitoring, ABusyUserInterfaceDoesNotSkipOrRepeatSteps) {
    sim::SimConfig config;
    config.protocolType = 2;
    ControllerRig rig(ModelFamily::ThreePhase, config, {PortKind::Inverter},
                      base::CVirtualClock::LocalMoment(2026, 6, 15, 12, 0));
    rig.Connect();
    std::vector<int> registers;
    uint32_t lastRequest = rig.controller->link().requestTick();
    const auto noteRequest = [&] {
        if (rig.controller->link().requestTick() == lastRequest) return;
        lastRequest = rig.controller->link().requestTick();
        registers.push_back(rig.controller->link().requestRegister());
    };
    // Thirty rounds, each of five unpumped ticks, then the queue run, then one pumped tick.
    for (int round = 0; round < 30; ++round) {
        // The reply arrives, then the user interface thread is busy for a second.
        for (int i = 0; i < 5; ++i) {
            rig.TickWithoutPumping();
            noteRequest();
        }
        rig.queue.RunPending();
        rig.Tick();
        noteRequest();
    }
    // After the model word the three measurement blocks follow in turn, none twice.
    const auto first = std::find(registers.begin(), registers.end(), 30001);
    ASSERT_GE(registers.end() - first, 6);
    // The successor of each block. A skipped or repeated step breaks the chain: 30021 followed by
    // 30021 fails because 31001 was due.
    const std::map<int, int> next = {{30001, 30021}, {30021, 31001}, {31001, 30001}};
    for (auto it = first + 1; it != registers.end(); ++it) EXPECT_EQ(*it, next.at(*(it - 1)));
    // At the end of a cycle every series has one element per sample.
    ASSERT_TRUE(rig.TickUntil(
        [&] {
            return rig.controller->link().exchangeState() == link::kIdle &&
                   rig.controller->pollStep() == 3;
        },
        50));
    const auto& store = rig.controller->store();
    // After the queued replies are handled, both a float and an integer series still have one
    // element per sample.
    EXPECT_EQ(store.SeriesLength(store::FloatSeries::Etotal), store.sampleTicks().size());
    EXPECT_EQ(store.SeriesLength(store::IntegerSeries::DCIt), store.sampleTicks().size());
}

TEST(Monitoring, DisplaysShowTheLatestSample) {
    sim::SimConfig config;
    config.protocolType = 1;
    config.ratedPower = 5000;
    ControllerRig rig(ModelFamily::SinglePhase, config, {PortKind::Inverter},
                      base::CVirtualClock::LocalMoment(2026, 6, 15, 12, 0));
    rig.Connect();
    ASSERT_TRUE(rig.TickUntil([&] { return rig.ui.cycles.size() >= 2; }, 100));
    const auto& store = rig.controller->store();
    // The newest sample after two cycles; the displays must show exactly these stored values.
    const size_t last = store.SeriesLength(FloatSeries::Pac) - 1;
    const float watts = store.At(FloatSeries::Pac, last);
    const float today = store.At(FloatSeries::Etoday, last);
    const float total = store.At(FloatSeries::Etotal, last);
    EXPECT_GT(watts, 0.0f);  // noon
    EXPECT_EQ(rig.ui.samples.back(), std::make_pair(store.sampleTicks()[last], watts));
    EXPECT_EQ(rig.ui.powerText, PowerText(watts));
    EXPECT_EQ(rig.ui.energyText, EnergyText(today, total));
    // The CO2 figure is derived from the total energy alone: total times 0.7.
    EXPECT_FLOAT_EQ(rig.ui.co2, total * 0.7f);
    // The gauge is the integer part of watts times 100, divided by 4900 in integers. For example,
    // 2450 W gives 245000 / 4900 = 50.
    EXPECT_EQ(rig.ui.gauge, static_cast<int>(watts * 100) / 4900);
    // With ratedPower set to 5000, the chart's y range is expected to run from 0 to 6000.
    EXPECT_EQ(rig.ui.yRange, std::make_pair(0, 6000));
    EXPECT_GE(rig.ui.chartStart, base::CVirtualClock::LocalMoment(2026, 6, 15, 12, 0));
}

TEST(Monitoring, FirmwareExceptionScalesRegister23ByOne) {
    sim::SimConfig config;
    config.protocolType = 0;
    config.firmware = 805;
    ControllerRig rig(ModelFamily::SinglePhase, config, {PortKind::Inverter},
                      base::CVirtualClock::LocalMoment(2026, 6, 15, 12, 0));
    rig.Connect();
    // Firmware 805 is shown as "V8.05", and it is this firmware that selects the special case.
    ASSERT_EQ(rig.controller->link().firmwareText(), "V8.05");
    ASSERT_TRUE(rig.TickUntil([&] { return !rig.ui.cycles.empty(); }, 100));
    // The simulated inverter's raw word at register 23, read directly and not through the link.
    const auto raw = rig.ports->inverter().ReadRegister(23);
    ASSERT_TRUE(raw);
    // The low word of the power comes through unscaled (the high word 22 adds 65536s).
    const float watts = rig.controller->store().At(FloatSeries::Pac, 0);
    // Unscaled means the stored power equals the raw word plus 65536 times register 22. For
    // example, words 0 and 1234 must give 1234 W, and the remainder by 65536 exposes any scale
    // applied to the low word.
    EXPECT_EQ(static_cast<long>(watts) % 65536, *raw);
}

TEST(Monitoring, CablePulledShowsDisconnectedAndResumes) {
    sim::SimConfig config;
    config.protocolType = 2;
    ControllerRig rig(ModelFamily::SinglePhase, config, {PortKind::Inverter},
                      base::CVirtualClock::LocalMoment(2026, 6, 15, 12, 0));
    rig.Connect();
    ASSERT_TRUE(rig.TickUntil([&] { return rig.ui.cycles.size() >= 1; }, 100));
    // The cable is out for 60 s from the line's current tick, far longer than the controller takes
    // to declare the link lost.
    rig.ports->faults.PullCable(rig.ports->wireClock().TickMs(), 60000);
    const uint32_t before = rig.controller->link().requestTick();
    // Waits for the first request after the pull, the one that will never be answered.
    ASSERT_TRUE(rig.TickUntil([&] { return rig.controller->link().requestTick() != before; }, 20));
    const int pendingRegister = rig.controller->link().requestRegister();
    const uint32_t pulled = rig.Now();

    std::vector<uint32_t> repeats;
    uint32_t lastRequest = rig.controller->link().requestTick();
    // An unanswered request is sent again, not advanced, so every new send must name the same
    // register. The loop stops at Dis-connected or after 20 s.
    while (rig.ui.statusTexts.back() != "Dis-connected" && rig.Now() - pulled < 20000) {
        rig.Tick();
        if (rig.controller->link().requestTick() != lastRequest) {
            lastRequest = rig.controller->link().requestTick();
            repeats.push_back(lastRequest);
            EXPECT_EQ(rig.controller->link().requestRegister(), pendingRegister);
        }
    }
    ASSERT_EQ(rig.ui.statusTexts.back(), "Dis-connected");
    // The link is declared lost 5.8 to 7 s after the pull, with repeats 2.0 to 2.4 s apart.
    EXPECT_GE(rig.Now() - pulled, 5800u);
    EXPECT_LE(rig.Now() - pulled, 7000u);
    ASSERT_GE(repeats.size(), 2u);
    for (size_t i = 1; i < repeats.size(); ++i) {
        EXPECT_GE(repeats[i] - repeats[i - 1], 2000u);
        EXPECT_LE(repeats[i] - repeats[i - 1], 2400u);
    }

    rig.ports->faults.PlugCable();
    // Once the cable is back, Connected must appear within 30 ticks and a new cycle within 100
    // more.
    ASSERT_TRUE(rig.TickUntil([&] { return rig.ui.statusTexts.back() == "Connected"; }, 30));
    const size_t cycles = rig.ui.cycles.size();
    EXPECT_TRUE(rig.TickUntil([&] { return rig.ui.cycles.size() > cycles; }, 100));
}

TEST(Monitoring, ParserStuckInAFrameReopensThePort) {
    sim::SimConfig config;
    config.protocolType = 1;
    ControllerRig rig(ModelFamily::SinglePhase, config, {PortKind::Inverter},
                      base::CVirtualClock::LocalMoment(2026, 6, 15, 12, 0));
    rig.Connect();
    ASSERT_TRUE(rig.TickUntil([&] { return rig.ui.cycles.size() >= 1; }, 100));
    // configureCount rises each time the simulated line is configured, so a higher count proves
    // the port was reopened.
    const int opened = rig.ports->simLine().configureCount();
    // Each reply loses one byte: the parser waits for it inside the frame body.
    rig.ports->faults.Set(sim::FaultKind::DropByte, 3);
    ASSERT_TRUE(rig.TickUntil([&] { return rig.ports->simLine().configureCount() > opened; }, 60));
    // The reopen passes through Dis-connected, and monitoring then resumes with Connected.
    EXPECT_NE(std::find(rig.ui.statusTexts.begin(), rig.ui.statusTexts.end(), "Dis-connected"),
              rig.ui.statusTexts.end());
    const size_t cycles = rig.ui.cycles.size();
    EXPECT_TRUE(rig.TickUntil([&] { return rig.ui.cycles.size() > cycles; }, 100));
    EXPECT_EQ(rig.ui.statusTexts.back(), "Connected");
}

TEST(Commands, ComClosesAndReopensAndParFollowsTheLink) {
    sim::SimConfig config;
    config.protocolType = 2;
    ControllerRig rig(ModelFamily::SinglePhase, config, {PortKind::Inverter},
                      base::CVirtualClock::LocalMoment(2026, 6, 15, 12, 0));
    // Par is disabled until a link is open, and Save is disabled while an export runs.
    EXPECT_FALSE(rig.controller->ParCommandEnabled());
    rig.Connect();
    EXPECT_TRUE(rig.controller->ParCommandEnabled());
    EXPECT_TRUE(rig.controller->SaveCommandEnabled());
    rig.controller->SetExportRunning(true);
    EXPECT_FALSE(rig.controller->SaveCommandEnabled());
    rig.controller->SetExportRunning(false);

    // OnComCommand closes the port at once, without waiting for a cycle to end, and Par follows
    // the link to disabled.
    rig.controller->OnComCommand();
    EXPECT_FALSE(rig.controller->linkOpen());
    EXPECT_FALSE(rig.controller->ParCommandEnabled());
    EXPECT_FALSE(rig.ports->simLine().EngineOpen());
    EXPECT_EQ(rig.ui.statusTexts.back(), "Dis-connected");  // said as soon as the port is closed

    rig.ui.detectLines.clear();
    // ComCommand stays in the detection dialog until it closes. whileOpen runs up to 100 ticks
    // meanwhile, so detection can finish inside that call.
    rig.ui.whileOpen = [&] {
        for (int i = 0; i < 100 && rig.ui.dialogOpen; ++i) rig.Tick();
    };
    rig.ComCommand();
    EXPECT_EQ(rig.ui.detectLines,
              (std::vector<std::string>{"Detecting COM1 (/dev/pts/3)",
                                        "COM1: found protocol type 2, address 1"}));
    EXPECT_TRUE(rig.controller->linkOpen());
}

TEST(Commands, ParOpensTheDialogAtTheEndOfACycle) {
    sim::SimConfig config;
    config.protocolType = 2;
    ControllerRig rig(ModelFamily::SinglePhase, config, {PortKind::Inverter},
                      base::CVirtualClock::LocalMoment(2026, 6, 15, 12, 0));
    rig.Connect();
    std::vector<int> openedAfter;
    rig.ui.parameterOpener = [&] {
        openedAfter.push_back(rig.controller->link().requestRegister());
    };
    // Par is asked for while the middle block, 30021, is in flight.
    ASSERT_TRUE(
        rig.TickUntil([&] { return rig.controller->link().requestRegister() == 30021; }, 50));
    rig.controller->OnParCommand();
    ASSERT_TRUE(rig.TickUntil([&] { return !openedAfter.empty(); }, 50));
    // The dialog opens only when the request in flight is 31001, the last block, not at the moment
    // Par was asked for.
    EXPECT_EQ(openedAfter, std::vector<int>{31001});  // the last block of the cycle
    // Once the dialog has been opened, the pending request is cleared, so it does not open again
    // next cycle.
    EXPECT_FALSE(rig.controller->parameterDialogRequested());
}

// Sends one read of the grid settings (index 59, 23 words) when ticked, as a parameter page does.
class OneReadDialog final : public ParameterDialog {
public:
    explicit OneReadDialog(link::CInverterCom& link) : link_(link) {}
    // Each tick sends the same read. The test ticks it by hand once, so exactly one request goes
    // out.
    void DialogTick() override { link_.RequestRead(59, 23); }
    // Replies are dropped: the test only needs a reply on the line whose owner is gone.
    void RouteReply(const link::InverterReply&) override {}

private:
    link::CInverterCom& link_;
};

// Closed while its request is under way, the dialog's reply reaches the controller after it:
// it must not be taken for a monitoring step, and the cycle goes on aligned without a miss.
TEST(Commands, AReplyToAClosedDialogIsNobodysAndTheCycleGoesOn) {
    sim::SimConfig config;
    config.protocolType = 1;
    ControllerRig rig(ModelFamily::SinglePhase, config, {PortKind::Inverter},
                      base::CVirtualClock::LocalMoment(2026, 6, 15, 12, 0));
    rig.Connect();
    ASSERT_TRUE(rig.TickUntil([&] { return rig.ui.cycles.size() >= 2; }, 100));
    OneReadDialog dialog(rig.controller->link());
    rig.controller->SetParameterDialog(&dialog);
    dialog.DialogTick();
    // The reply is received but not handled; the dialog is removed before the queue runs, so the
    // controller meets a reply that no one asked for.
    rig.TickWithoutPumping();  // the reply waits in the queue
    rig.controller->SetParameterDialog(nullptr);
    const size_t cycles = rig.ui.cycles.size();
    // Three more cycles must complete; a miss or a misplaced reply would stall or misalign them.
    ASSERT_TRUE(rig.TickUntil([&] { return rig.ui.cycles.size() >= cycles + 3; }, 100));
    const auto& store = rig.controller->store();
    const size_t samples = store.sampleTicks().size();
    // Index 76 is read by the dialog only.
    EXPECT_EQ(store.SeriesLength(IntegerSeries::ACIl), 0u) << "a settings word went into the store";
    EXPECT_EQ(store.SeriesLength(FloatSeries::Pac), samples);
    EXPECT_EQ(rig.ui.statusTexts.back(), "Connected");
}

// The front end learns every move of the link from the phases reported, in order: it shows
// the search, closes it on the answer, opens the parameter dialog when its phase begins.
TEST(Commands, ThePhasesReportedFollowTheLink) {
    sim::SimConfig config;
    config.protocolType = 1;
    ControllerRig rig(ModelFamily::SinglePhase, config, {PortKind::Inverter},
                      base::CVirtualClock::LocalMoment(2026, 6, 15, 12, 0));
    rig.Connect();
    OneReadDialog dialog(rig.controller->link());
    // The dialog is attached only when the controller asks the front end to open it, which moves
    // the phase to Dialog.
    rig.ui.parameterOpener = [&] { rig.controller->SetParameterDialog(&dialog); };
    rig.controller->OnParCommand();
    ASSERT_TRUE(rig.TickUntil([&] { return rig.controller->phase() == LinkPhase::Dialog; }, 50));
    // Detaching the dialog hands the link back to monitoring; the later ComCommand gives the final
    // Closed.
    rig.controller->SetParameterDialog(nullptr);
    rig.ComCommand();
    // Phase reports reach the front end through the queue, so it is run before the list is
    // compared.
    rig.queue.RunPending();
    EXPECT_EQ(
        rig.ui.linkPhases,
        (std::vector<LinkPhase>{LinkPhase::Probing, LinkPhase::Identifying, LinkPhase::Monitoring,
                                LinkPhase::Dialog, LinkPhase::Monitoring, LinkPhase::Closed}));
    EXPECT_EQ(rig.ui.dialogResult, DetectionDialog::kClosedByAnswer);
}

}  // namespace
}  // namespace pelorane::controller::testing
