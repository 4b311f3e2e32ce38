// The window's MQTT publishing: the "MQTT..." dialog, the publisher's status field against a
// broker of the test's own, and the settings kept for the next start.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QSignalSpy>
#include <QStatusBar>
#include <QThread>

#include "Screenshots.h"
#include "ShellRig.h"
#include "controller/PowerCurveController.h"
#include "publish/Broker.h"
#include "publish/PublishingDisplays.h"
#include "publish/Subscriber.h"
#include "shell/MqttSetDlg.h"
#include "shell/PublishingControl.h"

namespace pelorane::shell::testing {
namespace {

const std::time_t kMorning = base::CVirtualClock::LocalMoment(2026, 6, 15, 10, 30);
// The identity handed to SetDevice below, so the publisher has a device to publish for.
const publish::DeviceInfo kInverter{"A1B2C3", "Single-phase inverter, 5000 W",
                                    base::ModelFamily::SinglePhase};

// The publisher talks to a real broker on its own thread: its status arrives when it does.
bool WaitFor(const std::function<bool()>& condition) {
    // Polls for up to 30 seconds. Each round runs the event loop for 50 ms, so status updates from
    // the publisher's thread reach the window, then sleeps 20 ms. On a timeout it returns false,
    // so the caller's ASSERT fails and prints the last status text.
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        if (timer.elapsed() > 30'000) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        QThread::msleep(20);
    }
    return true;
}

const QLabel& PublisherField(CMainFrame& frame) {
    // The field is found by its object name; the tests use it to check visibility and tooltip.
    return *frame.statusBar()->findChild<QLabel*>(QStringLiteral("publisherStatus"));
}

// The "roof/" prefix is why the subscribers below wait on "roof/state" and "roof/availability".
publish::SavedMqttSettings OnAt(int port) {
    publish::SavedMqttSettings settings;
    settings.enabled = true;
    settings.options.url = "mqtt://127.0.0.1:" + std::to_string(port);
    settings.options.topicPrefix = "roof/";
    return settings;
}

TEST(MqttDialog, RefusesABadUrlWithTheParsersMessageAndTakesAGoodOne) {
    // A URL with scheme, user and port that the dialog must show and give back unchanged.
    publish::SavedMqttSettings saved = OnAt(1883);
    saved.options.url = "mqtts://logger@broker.lan:8883";
    CMqttSetDlg dialog(saved, nullptr);
    dialog.show();
    SaveScreenshot(dialog, QStringLiteral("mqtt-dialog"));
    EXPECT_EQ(dialog.settings(), saved);

    // The first line edit is taken to be the URL field; the next assert checks that it holds the
    // saved URL.
    auto* url = dialog.findChildren<QLineEdit*>().front();
    ASSERT_EQ(url->text().toStdString(), saved.options.url);
    struct Case {
        const char* url;
        bool enabled;
    };
    // A URL kept for later is checked too; an empty one only matters when publishing is on.
    for (const Case c :
         {Case{"http://broker.lan", true}, Case{"mqtt://:1883", false}, Case{"", true}}) {
        SCOPED_TRACE(c.url);
        dialog.findChild<QCheckBox*>()->setChecked(c.enabled);
        url->setText(QString::fromUtf8(c.url));
        // An invalid entry makes accept() leave the dialog open with a message instead of closing
        // it.
        dialog.accept();
        EXPECT_TRUE(dialog.isVisible());
        // The parser is called directly so its own error text can be compared with what the dialog
        // shows.
        const std::string error = publish::ParseMqttUrl(c.url).error;
        ASSERT_FALSE(dialog.message().isEmpty());
        // The parser's message without the command-line option it starts with.
        EXPECT_TRUE(QString::fromStdString(error).endsWith(dialog.message(), Qt::CaseInsensitive))
            << error;
        EXPECT_FALSE(dialog.message().startsWith(QStringLiteral("--")));
    }
    // Puts the dialog back into a refused state only so the screenshot shows the error message.
    url->setText(QStringLiteral("http://broker.lan"));
    dialog.findChild<QCheckBox*>()->setChecked(true);
    dialog.accept();
    SaveScreenshot(dialog, QStringLiteral("mqtt-dialog-bad-url"));

    // With a valid URL the same dialog closes as Accepted and returns the new URL.
    url->setText(QStringLiteral("mqtt://broker.lan"));
    dialog.accept();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.settings().options.url, "mqtt://broker.lan");
}

TEST(MqttDialog, OpensFromTheSettingMenu) {
    CMainFrame frame;
    QAction* entry = nullptr;
    // Scans the menu bar for the "Setting" menu and its "MQTT..." entry.
    for (QAction* menu : frame.menuBar()->actions()) {
        if (menu->text() != QStringLiteral("Setting")) continue;
        for (QAction* action : menu->menu()->actions()) {
            if (action->text() == QStringLiteral("MQTT...")) entry = action;
        }
    }
    ASSERT_NE(entry, nullptr);
    // The spy shows that one trigger of the entry emits mqttSettingsRequested exactly once.
    QSignalSpy requested(&frame, &CMainFrame::mqttSettingsRequested);
    entry->trigger();
    EXPECT_EQ(requested.count(), 1);
}

TEST(MqttDialog, RefusesAPasswordFileThatCannotBeRead) {
    publish::SavedMqttSettings saved = OnAt(1883);
    saved.options.url = "mqtt://logger@127.0.0.1:1883";
    // The URL is valid, so the refusal can only come from the unreadable password file, whose path
    // must appear in the message.
    saved.options.passwordFile = "/nonexistent/pelorane-password";
    CMqttSetDlg dialog(saved, nullptr);
    dialog.show();
    dialog.accept();
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_TRUE(dialog.message().contains(QStringLiteral("/nonexistent/pelorane-password")));
}

TEST(MqttStatusField, FollowsTheBrokerAndTheSettingsComeBackOnTheNextStart) {
    publish::test::CBroker broker;
    ASSERT_TRUE(broker.Start());
    ShellRig rig(base::ModelFamily::SinglePhase, {PortKind::Inverter}, kMorning);
    const std::string file =
        rig.TempPath(QStringLiteral("config/pelorane/mqtt.json")).toStdString();
    rig.frame->show();
    {
        // This control is scoped so it is destroyed before the "next start" control is created on
        // the same frame and file.
        CPublishingControl control(*rig.frame, file, {});
        EXPECT_EQ(control.Start(), "");
        // With no saved file, Start reports no error and the field stays hidden.
        EXPECT_TRUE(PublisherField(*rig.frame).isHidden());  // nothing saved, nothing published

        ASSERT_EQ(control.Apply(OnAt(broker.port())), "");
        // The status is waited for only after a device is set, so a connected status comes once
        // the publisher has something to publish.
        control.publisher().SetDevice(kInverter);
        ASSERT_TRUE(WaitFor([&] {
            return rig.frame->publisherStatusText().startsWith("MQTT: connected to");
        })) << rig.frame->publisherStatusText().toStdString();
        EXPECT_TRUE(PublisherField(*rig.frame).isVisible());
        SaveScreenshot(*rig.frame, QStringLiteral("mqtt-status-connected"));

        // Stopping the broker must turn the status to "retrying", and starting it again must bring
        // back "connected to".
        broker.Stop();
        ASSERT_TRUE(WaitFor([&] {
            return rig.frame->publisherStatusText().startsWith("MQTT: retrying");
        })) << rig.frame->publisherStatusText().toStdString();
        SaveScreenshot(*rig.frame, QStringLiteral("mqtt-status-retrying"));
        ASSERT_TRUE(broker.Start());
        EXPECT_TRUE(WaitFor(
            [&] { return rig.frame->publisherStatusText().startsWith("MQTT: connected to"); }));

        // Switched off: the field goes and no late word of the old connection brings it back.
        publish::SavedMqttSettings off = OnAt(broker.port());
        off.enabled = false;
        ASSERT_EQ(control.Apply(off), "");
        // Processes any status that was already queued, so a late message from the old connection
        // would show the field again and fail the check.
        QCoreApplication::processEvents();
        EXPECT_TRUE(PublisherField(*rig.frame).isHidden());
        // Leaves publishing switched on for this broker, which the next start is expected to load
        // from the file.
        ASSERT_EQ(control.Apply(OnAt(broker.port())), "");
    }
    // Clears the old text, so the later wait can only pass on a status from the new control.
    rig.frame->SetPublisherStatus(QString());

    // The next start: the saved settings publish again, and the dialog opens with them.
    CPublishingControl next(*rig.frame, file, {});
    EXPECT_EQ(next.Start(), "");
    EXPECT_EQ(next.Current(), OnAt(broker.port()));
    CMqttSetDlg reopened(next.Current(), rig.frame.get());
    reopened.show();
    EXPECT_EQ(reopened.settings(), OnAt(broker.port()));
    SaveScreenshot(reopened, QStringLiteral("mqtt-dialog-next-start"));
    next.publisher().SetDevice(kInverter);
    EXPECT_TRUE(
        WaitFor([&] { return rig.frame->publisherStatusText().startsWith("MQTT: connected to"); }));
}

TEST(MqttStatusField, ApplyingMovesPublishingToAnotherBrokerWhileMonitoringGoesOn) {
    publish::test::CBroker first;
    publish::test::CBroker second;
    ASSERT_TRUE(first.Start());
    ASSERT_TRUE(second.Start());
    publish::test::CSubscriber atFirst(first.port());
    publish::test::CSubscriber atSecond(second.port());
    ShellRig rig(base::ModelFamily::SinglePhase, {PortKind::Inverter}, kMorning);
    // The rig's program again, its displays publishing as the window program's do.
    CPublishingControl control(*rig.frame, rig.TempPath(QStringLiteral("mqtt.json")).toStdString(),
                               {});
    // Reuses the displays, queue, observer and messages of the rig's view, and wraps the displays
    // so every update is also published.
    const controller::CMonitoringProgram::FrontEnd shown = rig.view().frontEnd();
    publish::CPublishingDisplays displays(shown.displays, shown.queue, control.publisher(),
                                          base::ModelFamily::SinglePhase);
    // The old program is destroyed before its replacement is created.
    rig.program.reset();
    rig.program = std::make_unique<controller::CMonitoringProgram>(
        controller::CMonitoringProgram::Settings{
            base::ModelFamily::SinglePhase, rig.clock,
            [catalog = rig.ports->Catalog()] { return catalog; },
            rig.TempPath(QStringLiteral("hisdata")).toStdString(), English()},
        controller::CMonitoringProgram::FrontEnd{shown.queue, displays, shown.observer,
                                                 shown.messages});
    rig.program->controller().link().DriveIoByHand();  // as the rig's first program
    // Points the publishing displays at the controller's store before the program is attached to
    // the window.
    displays.SetStore(rig.controller().store());
    rig.frame->Attach(*rig.program);

    ASSERT_EQ(control.Apply(OnAt(first.port())), "");
    rig.Connect();
    rig.Monitor(60'000);
    // A non-empty topic means a state message reached the first broker.
    EXPECT_FALSE(atFirst.WaitFor("roof/state").topic.empty());
    // The current sample count; the check below proves monitoring continued while publishing
    // moved.
    const size_t samples = rig.controller().store().sampleTicks().size();

    ASSERT_EQ(control.Apply(OnAt(second.port())), "");
    // Switching brokers must tell the first broker that the device is offline.
    EXPECT_TRUE(atFirst.Saw("roof/availability", "offline"));
    rig.Monitor(60'000);
    EXPECT_TRUE(rig.controller().linkOpen());
    EXPECT_GT(rig.controller().store().sampleTicks().size(), samples);
    // The new connection knows the inverter without a new identification.
    EXPECT_TRUE(atSecond.Saw("roof/availability", "online"));
    EXPECT_FALSE(atSecond.WaitFor("roof/state").topic.empty());
    // The status must name the second broker's port before the test ends.
    EXPECT_TRUE(WaitFor(
        [&] { return rig.frame->publisherStatusText().contains(QString::number(second.port())); }));
}

TEST(MqttStatusField, TheCommandLineWinsOverSavedSettingsForTheRun) {
    ShellRig rig(base::ModelFamily::SinglePhase, {PortKind::Inverter}, kMorning);
    const std::string file = rig.TempPath(QStringLiteral("mqtt.json")).toStdString();
    // The file holds port 1883, and the command line points at a free port, so the two can be told
    // apart.
    ASSERT_EQ(publish::CMqttSettingsFile(file).Save(OnAt(1883)), "");
    publish::MqttOptions commandLine;
    commandLine.url = "mqtt://127.0.0.1:" + std::to_string(publish::test::FreePort());
    CPublishingControl control(*rig.frame, file, commandLine);
    EXPECT_EQ(control.Start(), "");
    EXPECT_EQ(control.Current().options.url, commandLine.url);
    // The tooltip must end with the command-line broker's endpoint as the parser gives it.
    EXPECT_TRUE(PublisherField(*rig.frame)
                    .toolTip()
                    .endsWith(QString::fromStdString(
                        publish::ParseMqttUrl(commandLine.url).url.Endpoint())));
    // The saved settings are untouched by a run that did not apply any.
    EXPECT_EQ(publish::CMqttSettingsFile(file).Load().settings, OnAt(1883));
}

TEST(MqttStatusField, ADamagedSettingsFileIsSaidAndNothingIsPublished) {
    ShellRig rig(base::ModelFamily::SinglePhase, {PortKind::Inverter}, kMorning);
    const QString path = rig.TempPath(QStringLiteral("mqtt.json"));
    QFile damaged(path);
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
    // Truncated JSON, so the settings file cannot be parsed.
    damaged.write("{ \"version\": 1, \"enabled\": tr");
    damaged.close();
    CPublishingControl control(*rig.frame, path.toStdString(), {});
    // Start's error text names the damaged file's path, and the field stays hidden.
    EXPECT_TRUE(QString::fromStdString(control.Start()).contains(path));
    EXPECT_TRUE(PublisherField(*rig.frame).isHidden());
}

}  // namespace
}  // namespace pelorane::shell::testing
