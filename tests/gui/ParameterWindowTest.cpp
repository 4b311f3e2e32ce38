// The parameter dialog as a technician meets it on a laptop and on a desktop screen: what to
// write with stays in view while the groups scroll, Close and Esc close it as the close box
// does, the editors stay empty while a line counts the first read, and F1 opens the help.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabWidget>
#include <QTextBrowser>
#include <QtTest/QTest>
#include <utility>
#include <vector>

#include "ParameterDialogRun.h"
#include "Screenshots.h"
#include "ShellRig.h"
#include "params-ui/MonitorWindow.h"
#include "params-ui/PageService.h"
#include "params-ui/ParPageWidget.h"
#include "params-ui/ParameterSession.h"
#include "params-ui/PickerBox.h"
#include "params/MInvP1.h"
#include "params/MInvP2.h"
#include "params/MonitorDlg.h"
#include "shell/HelpViewer.h"

namespace pelorane::shell::testing {
namespace {

using params_ui::CMonitorWindow;
using params_ui::CParPageWidget;

const std::time_t kNoon = base::CVirtualClock::LocalMoment(2026, 6, 15, 12, 0);

// Control ids of the pages, restated so that a changed table shows.
constexpr int kCancelButton = 2;
constexpr int kSetAllButton = 1000;  // "Set all pars" and "Set All Pars"
constexpr int kSerialEditor = 1125;
constexpr int kVacStartEditor = 1100;
constexpr int kVacStartDisplay = 1086;
constexpr int kStandardCombo = 1096;
constexpr int kDatePicker = 991;

// The screens less a panel of 40 pixels.
struct Screen {
    const char* name;
    QSize available;
};
const Screen kLaptop{"1366x768", {1366, 728}};
const Screen kDesktop{"1920x1080", {1920, 1040}};

params::CParameterPage& Page(ShellRig& rig, int tab) {
    return static_cast<params::CParameterPage&>(rig.view().parameters()->dialog()->page(tab));
}

sim::SimConfig Family(base::ModelFamily family) {
    sim::SimConfig config;
    config.family = family;
    config.protocolType = 2;
    return config;
}

QPushButton* ButtonNamed(QWidget& parent, const QString& text) {
    for (QPushButton* button : parent.findChildren<QPushButton*>()) {
        if (button->text() == text) return button;
    }
    return nullptr;
}

// Shown, wholly inside the window, and not in the part of the page that scrolls.
void ExpectInView(CMonitorWindow& window, int tab, QWidget* control, const QString& what) {
    SCOPED_TRACE(what.toStdString());
    ASSERT_NE(control, nullptr);
    EXPECT_TRUE(control->isVisible());
    const QRect area(control->mapTo(&window, QPoint(0, 0)), control->size());
    EXPECT_TRUE(window.rect().contains(area.topLeft()) &&
                window.rect().contains(area.bottomRight()))
        << area.x() << "," << area.y() << " " << area.width() << "x" << area.height() << " in "
        << window.width() << "x" << window.height();
    EXPECT_FALSE(window.scrollArea(tab).isAncestorOf(control)) << "it scrolls with the groups";
}

// What a page writes with, the write's progress and verdict, the pending count and the
// service buttons, and what closes the window.
void ExpectCommandsInView(ShellRig& rig, CMonitorWindow& window, int tab) {
    CParPageWidget& page = window.page(tab);
    params_ui::CPageService* service = rig.view().parameters()->service(tab);
    ASSERT_NE(service, nullptr);
    ExpectInView(window, tab, page.control(kSetAllButton), "the write button");
    ExpectInView(window, tab, &service->pendingLabel(), "the pending count");
    ExpectInView(window, tab, &service->statusLabel(), "the write's verdict");
    for (const char* text :
         {"Save settings...", "Load settings...", "View journal...", "Read again"}) {
        ExpectInView(window, tab, ButtonNamed(page, QString::fromUtf8(text)),
                     QString::fromUtf8(text));
    }
    QWidget* close = window.closeButton() ? window.closeButton() : page.control(kCancelButton);
    ExpectInView(window, tab, close, QStringLiteral("what closes the window"));
}

// The size the pages ask for where the screen has room, within the screen where it has not.
void FitAndCheck(ShellRig& rig, CMonitorWindow& window, int tab, const Screen& screen) {
    SCOPED_TRACE(screen.name);
    // Words that arrive meanwhile may end the read and take its line away.
    const QSize wanted = window.sizeHint();
    window.FitTo(screen.available);
    QApplication::processEvents();
    const QSize room = screen.available - QSize(16, 40);
    EXPECT_LE(window.width(), room.width());
    EXPECT_LE(window.height(), room.height());
    ExpectCommandsInView(rig, window, tab);
    if (wanted.boundedTo(room) == wanted) {
        EXPECT_EQ(window.size(), wanted);
        EXPECT_EQ(window.scrollArea(tab).verticalScrollBar()->maximum(), 0);
    }
    EXPECT_EQ(window.scrollArea(tab).horizontalScrollBar()->maximum(), 0)
        << "nothing scrolls sideways";
}

// Both families' settings pages on both screens, while the first read runs and after it:
// on the laptop the three-phase groups scroll, the rest stays; on the desktop nothing scrolls.
TEST(ParameterWindow, WhatToWriteWithStaysInViewOnALaptopAndNothingScrollsOnADesktop) {
    for (const base::ModelFamily family :
         {base::ModelFamily::SinglePhase, base::ModelFamily::ThreePhase}) {
        SCOPED_TRACE(static_cast<int>(family));
        const int tab = family == base::ModelFamily::SinglePhase ? 0 : 1;
        ShellRig rig(Family(family), {PortKind::Inverter}, kNoon);
        rig.Connect();
        bool checkedWhileReading = false;
        bool checkedLoaded = false;
        const bool opened = DriveParameterDialog(
            rig, 3000, [](CMonitorWindow& window) { window.Dismiss(); },
            [&](CMonitorWindow& window) {
                window.tabs().setCurrentIndex(tab);
                const bool loaded = Page(rig, tab).editorsLoaded();
                if (checkedWhileReading == !loaded) return loaded;
                for (const Screen& screen : {kLaptop, kDesktop})
                    FitAndCheck(rig, window, tab, screen);
                checkedWhileReading = true;
                checkedLoaded = loaded;
                return loaded;
            });
        ASSERT_TRUE(opened);
        EXPECT_TRUE(checkedWhileReading);
        EXPECT_TRUE(checkedLoaded);
    }
}

// Until a page's first read has ended its editors show nothing and take nothing, and a line
// counts the read's requests; then the line goes and the editors hold the inverter's values.
// The settings page reads once its tab is shown.
TEST(ParameterWindow, EditorsStayEmptyWhileALineCountsTheFirstRead) {
    ShellRig rig(Family(base::ModelFamily::ThreePhase), {PortKind::Inverter}, kNoon);
    rig.Connect();
    rig.Monitor(5'000);
    std::vector<QStringList> lines(2);
    int tab = 0;
    bool shot = false;
    const bool opened = DriveParameterDialog(
        rig, 3000, [](CMonitorWindow& window) { window.Dismiss(); },
        [&](CMonitorWindow& window) {
            CParPageWidget& page = window.page(tab);
            const QLabel& line = page.progressLine();
            if (!Page(rig, tab).editorsLoaded()) {
                if (lines[tab].isEmpty() || lines[tab].back() != line.text())
                    lines[tab] << line.text();
                EXPECT_TRUE(line.isVisible());
                const int editor = tab == 0 ? kSerialEditor : kVacStartEditor;
                EXPECT_TRUE(static_cast<QLineEdit*>(page.control(editor))->text().isEmpty());
                EXPECT_FALSE(page.control(editor)->isEnabled());
                if (tab == 1) {
                    EXPECT_EQ(static_cast<QComboBox*>(page.control(kStandardCombo))->currentIndex(),
                              -1);
                    EXPECT_TRUE(static_cast<params_ui::CPickerBox*>(page.control(kDatePicker))
                                    ->Text()
                                    .isEmpty());
                    // Behind the empty editor the page keeps its built-in value until the
                    // inverter's arrives.
                    if (line.text() == "Reading 0 of 8") {
                        EXPECT_EQ(page.Text(kVacStartEditor), "250");
                    }
                }
                if (tab == 1 && line.text() == "Reading 3 of 8" && !shot) {
                    shot = true;
                    for (const Screen& screen : {kLaptop, kDesktop}) {
                        window.FitTo(screen.available);
                        QApplication::processEvents();
                        SaveScreenshot(window,
                                       QStringLiteral("three-phase-reading-%1").arg(screen.name));
                    }
                }
                return false;
            }
            EXPECT_FALSE(line.isVisible());
            if (tab == 0) {
                EXPECT_EQ(static_cast<QLineEdit*>(page.control(kSerialEditor))->text().size(), 12);
                EXPECT_TRUE(page.control(kSerialEditor)->isEnabled());
                window.tabs().setCurrentIndex(tab = 1);
                return false;
            }
            EXPECT_EQ(static_cast<QLineEdit*>(page.control(kVacStartEditor))->text().toStdString(),
                      page.Text(kVacStartDisplay));
            EXPECT_NE(page.Text(kVacStartEditor), "250");
            EXPECT_TRUE(page.control(kVacStartEditor)->isEnabled());
            EXPECT_GE(static_cast<QComboBox*>(page.control(kStandardCombo))->currentIndex(), 0);
            window.FitTo(kLaptop.available);
            QApplication::processEvents();
            SaveScreenshot(window, QStringLiteral("three-phase-read-1366x768"));
            return true;
        });
    ASSERT_TRUE(opened);
    EXPECT_TRUE(shot);
    ASSERT_FALSE(lines[0].isEmpty());
    for (const QString& text : lines[0]) EXPECT_TRUE(text.endsWith(" of 3")) << text.toStdString();
    EXPECT_EQ(lines[1], (QStringList{"Reading 0 of 8", "Reading 1 of 8", "Reading 2 of 8",
                                     "Reading 3 of 8", "Reading 4 of 8", "Reading 5 of 8",
                                     "Reading 6 of 8", "Reading 7 of 8"}));
}

// The cable is pulled in the middle of the first read: the line says the read failed, the
// editors stay empty, and once the inverter answers again the read goes on to its end.
TEST(ParameterWindow, AFirstReadThatGetsNoAnswerSaysSoAndEndsOnceTheInverterAnswers) {
    ShellRig rig(Family(base::ModelFamily::SinglePhase), {PortKind::Inverter}, kNoon);
    rig.Connect();
    constexpr uint32_t kPulledMs = 20'000;
    QString failed;
    QStringList timeOutBoxes;
    bool pulled = false;
    const bool opened = DriveParameterDialog(
        rig, 3000, [](CMonitorWindow& window) { window.Dismiss(); },
        [&](CMonitorWindow& window) {
            CParPageWidget& page = window.page();
            const QString line = page.progressLine().text();
            if (!pulled && line == "Reading 4 of 14") {
                pulled = true;
                rig.ports->faults.PullCable(rig.ports->wireClock().TickMs(), kPulledMs);
                OnNextModal([&](QWidget* modal) {
                    auto* box = qobject_cast<QMessageBox*>(modal);
                    if (!box || !box->text().startsWith("Time out.")) return false;
                    timeOutBoxes << box->text();
                    box->accept();
                    return true;
                });
            }
            if (line.startsWith("Read failed") && failed.isEmpty()) {
                failed = line;
                EXPECT_TRUE(page.progressLine().styleSheet().contains("#a00000"));
                EXPECT_TRUE(
                    static_cast<QLineEdit*>(page.control(kVacStartEditor))->text().isEmpty());
                window.FitTo(kLaptop.available);
                QApplication::processEvents();
                SaveScreenshot(window, QStringLiteral("parameters-read-failed"));
            }
            return Page(rig, 0).editorsLoaded();
        });
    ASSERT_TRUE(opened);
    EXPECT_EQ(failed, "Read failed after 4 of 14: the inverter did not answer");
    EXPECT_EQ(timeOutBoxes.size(), 1);
}

// Esc (in an editor), "Close" and the close box close the three-phase dialog alike: with a
// change pending each asks first, and the answer decides. The single-phase page's own
// "Cancel" and Esc do the same there.
TEST(ParameterWindow, EscCloseAndTheCloseBoxCloseTheDialogAlike) {
    struct Way {
        const char* name;
        base::ModelFamily family;
        std::function<void(CMonitorWindow&)> close;
    };
    auto esc = [](CMonitorWindow& window) {
        CParPageWidget& page = window.page(window.tabs().currentIndex());
        QTest::keyClick(page.control(kVacStartEditor), Qt::Key_Escape);
    };
    const Way ways[] = {
        {"Esc", base::ModelFamily::ThreePhase, esc},
        {"Close", base::ModelFamily::ThreePhase,
         [](CMonitorWindow& window) { window.closeButton()->click(); }},
        {"close box", base::ModelFamily::ThreePhase,
         [](CMonitorWindow& window) { window.close(); }},
        {"Esc", base::ModelFamily::SinglePhase, esc},
        {"Cancel", base::ModelFamily::SinglePhase,
         [](CMonitorWindow& window) {
             static_cast<QPushButton*>(window.page().control(kCancelButton))->click();
         }},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(::testing::Message()
                     << way.name << " in family " << static_cast<int>(way.family));
        const int tab = way.family == base::ModelFamily::SinglePhase ? 0 : 1;
        ShellRig rig(Family(way.family), {PortKind::Inverter}, kNoon);
        rig.Connect();
        QStringList asked;
        bool closing = false;
        const bool opened = RunDialogSteps(
            rig, 3000, [&] { return closing || Page(rig, 0).editorsLoaded(); },
            [&](CMonitorWindow& window) {
                if (!closing) AnswerQuestions({"Close"}, &asked);
                closing = true;
                way.close(window);
            },
            {
                [&](CMonitorWindow& window) {
                    window.tabs().setCurrentIndex(tab);
                    EXPECT_EQ(window.closeButton() != nullptr,
                              way.family == base::ModelFamily::ThreePhase);
                    return true;
                },
                [&](CMonitorWindow& window) {
                    if (!Page(rig, tab).editorsLoaded()) return false;
                    static_cast<QLineEdit*>(window.page(tab).control(kVacStartEditor))
                        ->setText("271");
                    return true;
                },
                [&](CMonitorWindow& window) {
                    EXPECT_EQ(rig.view().parameters()->service(tab)->pendingCount(), 1);
                    AnswerQuestions({"Cancel"}, &asked);
                    way.close(window);
                    EXPECT_TRUE(window.isVisible()) << "closed though the user chose to stay";
                    return true;
                },
            });
        ASSERT_TRUE(opened);
        EXPECT_FALSE(rig.view().parameters()->isOpen());
        EXPECT_EQ(asked,
                  (QStringList{"1 change pending on this page. Close without writing them?",
                               "1 change pending on this page. Close without writing them?"}));
    }
}

// F1 shows the help at its service-tools chapter in a viewer of the dialog's own: one of the
// main window would be blocked while the modal dialog is up.
TEST(ParameterWindow, F1OpensTheHelpAtTheServiceTools) {
    ShellRig rig(Family(base::ModelFamily::SinglePhase), {PortKind::Inverter}, kNoon);
    rig.Connect();
    const bool opened = DriveParameterDialog(
        rig, 10, [](CMonitorWindow& window) { window.Dismiss(); },
        [&](CMonitorWindow& window) {
            EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
            for (int press = 0; press < 2; ++press) {
                QTest::keyClick(window.page().control(kVacStartEditor), Qt::Key_F1);
            }
            const QList<CHelpViewer*> viewers = window.findChildren<CHelpViewer*>();
            EXPECT_EQ(viewers.size(), 1);
            if (viewers.size() != 1) return true;
            CHelpViewer& viewer = *viewers.front();
            EXPECT_TRUE(viewer.isVisible());
            EXPECT_EQ(viewer.parentWidget(), &window);
            EXPECT_EQ(viewer.browser().source().fragment(), "service-tools");
            const QString text = viewer.browser().toPlainText();
            for (const char* topic :
                 {"Save settings...", "Load settings...", "View journal...", "Pending changes",
                  "Backups", "pelorane-sp2-logger@", "PELORANE_MQTT_PASSWORD"}) {
                EXPECT_TRUE(text.contains(QString::fromUtf8(topic))) << topic;
            }
            // The chapter is in view, not the top of the page.
            EXPECT_GT(viewer.browser().verticalScrollBar()->value(), 0);
            SaveScreenshot(viewer, QStringLiteral("help-service-tools"));
            viewer.close();
            return true;
        });
    EXPECT_TRUE(opened);
}

}  // namespace
}  // namespace pelorane::shell::testing
