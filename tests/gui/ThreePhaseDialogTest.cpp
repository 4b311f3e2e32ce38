// The three-phase parameter dialog in the window: the live page under "Read Par." and the
// grid and power-control page under "Par. Set", their widgets built from the pages'
// tables, and the two pages against a fake link and the simulated inverter.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDateTimeEdit>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabWidget>
#include <QTimer>
#include <QtTest/QTest>
#include <map>
#include <optional>
#include <set>

#include "ParameterDialogRun.h"
#include "Screenshots.h"
#include "ShellRig.h"
#include "params-ui/GridSettingsLayout.h"
#include "params-ui/MonitorWindow.h"
#include "params-ui/ParPageWidget.h"
#include "params-ui/ParameterSession.h"
#include "params-ui/PickerBox.h"
#include "params-ui/ThreePhaseLiveLayout.h"
#include "params/FakeExchangeLink.h"
#include "params/GridSettingsTable.h"
#include "params/MInvP1.h"
#include "params/MInvP2.h"
#include "params/MonitorDlg.h"
#include "params/ThreePhaseLiveTable.h"
#include "shell/CommandRouting.h"
#include "shell/FlowPane.h"
#include "support/FakeClock.h"

namespace pelorane::shell::testing {
namespace {

using params_ui::CMonitorWindow;
using params_ui::CParPageWidget;
using params_ui::PageLayout;

const std::time_t kNoon = base::CVirtualClock::LocalMoment(2026, 6, 15, 12, 0);
// A 1366 x 768 screen less a panel of 40 pixels.
const QSize kSmallScreen(1366, 728);

// The group box a control sits in, by its title.
QString GroupOf(QWidget* control) {
    for (QWidget* parent = control; parent; parent = parent->parentWidget()) {
        if (auto* group = qobject_cast<QGroupBox*>(parent)) return group->title();
    }
    return {};
}

// Every cell of a layout: the groups', their button lines' and the bottom line's.
std::multiset<int> PlacedCells(const PageLayout& layout) {
    std::multiset<int> placed;
    for (const auto& column : layout.columns) {
        for (const auto& group : column) {
            placed.insert(group.cells.begin(), group.cells.end());
            placed.insert(group.buttons.begin(), group.buttons.end());
        }
    }
    placed.insert(layout.commands.begin(), layout.commands.end());
    return placed;
}

// ------------------------------------------------------------------ the window on its own

TEST(ThreePhaseWindow, HasTheTwoPagesOfTheFamilyBuiltFromTheirTables) {
    CMonitorWindow window(base::ModelFamily::ThreePhase, English(), nullptr);
    EXPECT_EQ(window.windowTitle(), " Parameters set and view");
    ASSERT_EQ(window.tabs().count(), 2);
    EXPECT_EQ(window.tabs().tabText(0), "Read Par.");
    EXPECT_EQ(window.tabs().tabText(1), "Par. Set");

    CParPageWidget& live = window.page(0);
    const std::multiset<int> livePlaced = PlacedCells(params_ui::mp1::Layout());
    for (const params::ParameterRow& row : params::mp1::Rows()) {
        EXPECT_NE(live.control(row.display), nullptr) << row.label;
        if (row.editor >= 0) {
            EXPECT_NE(live.control(row.editor), nullptr) << row.label;
        }
        EXPECT_EQ(livePlaced.count(row.display), 1u) << row.label;
    }
    for (int id : {1011, 1002, 1012, 1009, 1010, 2, 1173}) {
        EXPECT_NE(live.control(id), nullptr) << id;
    }
    EXPECT_NE(qobject_cast<QListWidget*>(live.control(1110)), nullptr);
    EXPECT_NE(qobject_cast<params_ui::CPickerBox*>(live.control(991)), nullptr);
    EXPECT_EQ(GroupOf(live.control(1011)), "Identity");

    // Each row of the settings page sits in the part of the page its table names.
    CParPageWidget& settings = window.page(1);
    const std::multiset<int> settingsPlaced = PlacedCells(params_ui::mp2::Layout());
    for (const params::ParameterRow& row : params::mp2::Rows()) {
        SCOPED_TRACE(row.display);
        ASSERT_NE(settings.control(row.display), nullptr) << row.label;
        if (row.editor >= 0) {
            EXPECT_NE(settings.control(row.editor), nullptr) << row.label;
        }
        EXPECT_EQ(settingsPlaced.count(row.display), 1u) << row.label;
        EXPECT_EQ(GroupOf(settings.control(row.display)), row.group) << row.label;
    }
    for (int id : params::mp2::CommandControls()) EXPECT_NE(settings.control(id), nullptr) << id;
    for (int id : params::mp2::TransferOrder()) EXPECT_NE(settings.control(id), nullptr) << id;
    EXPECT_NE(qobject_cast<params_ui::CPickerBox*>(settings.control(991)), nullptr);
    EXPECT_NE(qobject_cast<params_ui::CPickerBox*>(settings.control(992)), nullptr);
    EXPECT_TRUE(settings.isSelection(1096));
    EXPECT_FALSE(settings.isSelection(1188));

    window.show();
    QApplication::processEvents();
    for (int id : params::mp1::HiddenControls()) EXPECT_TRUE(live.control(id)->isHidden()) << id;
    for (int id : params::mp2::HiddenControls()) {
        EXPECT_TRUE(settings.control(id)->isHidden()) << id;
    }
    EXPECT_FALSE(settings.control(1187)->isHidden());
}

// The fixed notes and the two switch labels, in a font that has every character: the
// switches speak the user's language, the notes are English in both.
TEST(ThreePhaseWindow, NotesAndSwitchLabelsAreReadableInBothLanguages) {
    struct Case {
        int id;
        const char* english;
        const char* chinese;
    };
    const Case cases[] = {
        {params_ui::mp2::kGridTimeNote, "note：Grid time par value must be 10 ms unit",
         "note：Grid time par value must be 10 ms unit"},
        {params_ui::mp2::kTimeFormatNote, "Format for time input: xx:xx",
         "Format for time input: xx:xx"},
        {1187, "ON/OFF function enable", "远程开关机使能"},
        {1186, "ON/OFF register", "远程开关机"},
    };
    for (const base::Language language : {base::Language::English, base::Language::Chinese}) {
        CMonitorWindow window(base::ModelFamily::ThreePhase, base::MessageCatalogue::Of(language),
                              nullptr);
        CParPageWidget& settings = window.page(1);
        for (const Case& c : cases) {
            const char* expected = language == base::Language::English ? c.english : c.chinese;
            SCOPED_TRACE(expected);
            QWidget* widget = settings.control(c.id);
            ASSERT_NE(widget, nullptr);
            const auto* label = qobject_cast<QLabel*>(widget);
            const auto* check = qobject_cast<QCheckBox*>(widget);
            ASSERT_TRUE(label || check);
            const QString text = label ? label->text() : check->text();
            EXPECT_EQ(text, QString::fromUtf8(expected));
            const QFontMetrics metrics(widget->font());
            for (const QChar character : text) {
                EXPECT_TRUE(metrics.inFont(character)) << static_cast<int>(character.unicode());
            }
        }
        if (language == base::Language::Chinese) {
            EXPECT_EQ(QFontInfo(settings.control(1187)->font()).family(), "WenQuanYi Micro Hei");
        }
    }
}

// The pickers speak "yyyy-MM-dd" and "HH:mm:ss"; a text that is no date or time leaves
// them without a valid value, which reads back empty.
TEST(ThreePhaseWindow, PickersTakeAndGiveTheirTexts) {
    CMonitorWindow window(base::ModelFamily::ThreePhase, English(), nullptr);
    CParPageWidget& settings = window.page(1);
    struct Case {
        int picker;
        const char* text;
        const char* expected;
    };
    const Case cases[] = {
        {991, "2013-10-15", "2013-10-15"},
        {991, "", ""},
        {991, "2013-02-30", ""},
        {991, "2024-02-29", "2024-02-29"},
        {992, "12:34:30", "12:34:30"},
        {992, "", ""},
        {992, "24:00:00", ""},
        {992, "00:00:00", "00:00:00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " in " + std::to_string(c.picker));
        settings.SetText(c.picker, "2000-01-01");
        settings.SetText(c.picker, "01:02:03");
        settings.SetText(c.picker, c.text);
        EXPECT_EQ(settings.Text(c.picker), c.expected);
    }
    // Ticking the box gives the picker its value back.
    auto* date = static_cast<params_ui::CPickerBox*>(settings.control(991));
    settings.SetText(991, "2013-10-15");
    settings.SetText(991, "");
    EXPECT_FALSE(date->edit().isEnabled());
    date->valid().click();
    EXPECT_EQ(settings.Text(991), "2013-10-15");
    // The logic's enabling covers the whole picker.
    settings.SetEnabled(992, false);
    EXPECT_FALSE(settings.control(992)->isEnabled());
}

// On a 1366 x 768 screen the window fits and scrolls where it must; on neither page is a
// label, box or button cut short.
TEST(ThreePhaseWindow, FitsASmallScreenWithoutClippingAnything) {
    CMonitorWindow window(base::ModelFamily::ThreePhase, English(), nullptr);
    window.FitTo(kSmallScreen);
    window.show();
    for (int tab = 0; tab < 2; ++tab) {
        SCOPED_TRACE(tab);
        window.tabs().setCurrentIndex(tab);
        QApplication::processEvents();
        EXPECT_LE(window.width(), kSmallScreen.width() - 16);
        EXPECT_LE(window.height(), kSmallScreen.height() - 40);
        CParPageWidget& page = window.page(tab);
        const QSize viewport = window.scrollArea(tab).viewport()->size();
        EXPECT_GE(page.height(), page.minimumSizeHint().height());
        // Nothing needs scrolling sideways.
        EXPECT_LE(window.scrollArea(tab).widget()->width(), viewport.width());
        for (QWidget* child : page.findChildren<QWidget*>()) {
            if (child->isHidden()) continue;
            SCOPED_TRACE(child->objectName().toStdString());
            auto* label = qobject_cast<QLabel*>(child);
            if (label && label->wordWrap()) {
                EXPECT_GE(label->height(), label->heightForWidth(label->width()));
            } else if (label || qobject_cast<QAbstractButton*>(child)) {
                EXPECT_GE(child->width(), child->sizeHint().width());
                EXPECT_GE(child->height(), child->minimumSizeHint().height());
            }
        }
        SaveScreenshot(window, QStringLiteral("three-phase-empty-tab%1").arg(tab));
    }
}

// ------------------------------------------------------------------ a page over a fake link

// The live page over its widgets and a fake link whose inverter answers each read from a
// map of registers (0 where it has none).
class LivePageOverFakeLink : public ::testing::Test {
protected:
    LivePageOverFakeLink() : page_(link_, window_.page(0), true) { page_.Initialise(); }

    void ReadCycle() {
        for (size_t block = 0; block < params::mp1::ReadBlocks().size(); ++block) {
            Answer();
            for (int tick = 0; tick < 10 && link_.exchangeState() == link::kIdle; ++tick) {
                clock_.Advance(params::CInvComSet::kTickMs);
                page_.OnTick();
            }
        }
    }
    void Answer() {
        const auto& request = link_.requests.back();
        std::vector<uint16_t> values;
        for (int i = 0; i < request.count; ++i) values.push_back(registers_[request.reg + i]);
        for (const auto& word : link_.ReplyWith(values)) page_.OnWord(word);
    }
    std::string Text(int control) { return window_.page(0).Text(control); }

    support::FakeClock clock_;
    params::testing::FakeExchangeLink link_{clock_};
    CMonitorWindow window_{base::ModelFamily::ThreePhase, English(), nullptr};
    params::CMInvP1 page_;
    std::map<int, uint16_t> registers_;
};

TEST_F(LivePageOverFakeLink, ShowsTheDecodedValuesInItsWidgets) {
    registers_ = {
        {30001, 6123},                                      // PV1 voltage in tenths
        {30016, 95},                                        // power factor in hundredths
        {30026, 128},                                       // fault
        {30028, 0x8001},                                    // two faults of the second word
        {40005, 0x2013}, {40006, 0x1015},                   // production date
        {40007, 0x1234}, {40008, 0x5678}, {40009, 0x9012},  // serial number
        {40012, 3},                                         // Modbus address
    };
    ReadCycle();
    EXPECT_EQ(Text(1070), "612.3");
    EXPECT_EQ(Text(1081), "0.95 lagging");
    EXPECT_EQ(Text(1156), "Fault");
    EXPECT_EQ(window_.page(0).icon(), params::mp1::kFaultIcon);
    auto* faults = static_cast<QListWidget*>(window_.page(0).control(1110));
    ASSERT_EQ(faults->count(), 2);
    EXPECT_EQ(faults->item(0)->text(), "B module high temperature");
    EXPECT_EQ(faults->item(1)->text(), "A phase over voltage");
    EXPECT_EQ(Text(1126), "20131015");
    EXPECT_EQ(Text(991), "2013-10-15");
    EXPECT_EQ(Text(1124), "123456789012");
    EXPECT_EQ(Text(1125), "123456789012");
    EXPECT_EQ(Text(1183), "3");
    EXPECT_TRUE(window_.page(0).control(1011)->isEnabled());

    window_.FitTo(kSmallScreen);
    window_.show();
    QApplication::processEvents();
    SaveScreenshot(window_, QStringLiteral("three-phase-live-fake-link"));
}

// ------------------------------------------------------------------ the dialog in the program

params::CMonitorDlg& Dialog(ShellRig& rig) {
    return *rig.view().parameters()->dialog();
}

// Drives the dialog with up to 3000 ticks and closes it as the window manager would.
bool RunDialog(ShellRig& rig, const std::function<bool(CMonitorWindow&)>& whileOpen) {
    return DriveParameterDialog(
        rig, 3000, [](CMonitorWindow& window) { window.reject(); }, whileOpen);
}

// "Par..." in the three-phase program opens both pages over the simulated inverter; the
// other tab shows at once and takes the link over only once the live page's read is done,
// then loads its editors from the inverter's settings and takes its clicks. Monitoring goes
// on afterwards.
TEST(ThreePhaseDialog, TabsShowTheirPagesAndHandTheLinkOver) {
    sim::SimConfig config;
    config.family = base::ModelFamily::ThreePhase;
    config.protocolType = 2;
    ShellRig rig(config, {PortKind::Inverter}, kNoon);
    rig.Connect();
    rig.Monitor(5'000);
    enum class Step { Live, Switch, Settings, Island, Done } step = Step::Live;
    bool islandWas = false;
    const bool opened = RunDialog(rig, [&](CMonitorWindow& window) {
        auto& live = static_cast<params::CMInvP1&>(Dialog(rig).page(0));
        auto& settings = static_cast<params::CMInvP2&>(Dialog(rig).page(1));
        switch (step) {
            case Step::Live:
                if (!live.firstCycleDone()) return false;
                EXPECT_EQ(window.tabs().count(), 2);
                EXPECT_EQ(window.page(0).Text(1125).size(), 12u);
                EXPECT_FALSE(window.page(0).Text(1156).empty());
                EXPECT_NE(window.page(0).icon(), 0);
                EXPECT_FALSE(settings.editorsLoaded());
                window.FitTo(kSmallScreen);
                QApplication::processEvents();
                SaveScreenshot(window, QStringLiteral("three-phase-read-par"));
                window.tabs().setCurrentIndex(1);
                // Shown at once; the link stays with the live page until its next idle point.
                EXPECT_TRUE(window.scrollArea(1).isVisible());
                EXPECT_FALSE(window.scrollArea(0).isVisible());
                EXPECT_EQ(Dialog(rig).activeTab(), 0);
                step = Step::Switch;
                return false;
            case Step::Switch:
                if (Dialog(rig).activeTab() != 1) return false;
                step = Step::Settings;
                return false;
            case Step::Settings:
                if (!settings.editorsLoaded()) return false;
                EXPECT_NE(window.page(1).Text(1100), "250");  // the inverter's, not the initial one
                EXPECT_EQ(window.page(1).Text(1100), window.page(1).Text(1086));
                EXPECT_GE(window.page(1).ComboSelection(1096), 0);
                EXPECT_FALSE(window.page(1).Text(991).empty());
                EXPECT_TRUE(window.page(1).control(1000)->isEnabled());
                QApplication::processEvents();
                SaveScreenshot(window, QStringLiteral("three-phase-par-set"));
                // A click on this page goes to this page's logic.
                islandWas = window.page(1).Checked(1175);
                AnswerQuestions({"Write"});
                static_cast<QCheckBox*>(window.page(1).control(1175))->click();
                EXPECT_EQ(settings.result(), params::WriteResult::Running) << settings.refusal();
                step = Step::Island;
                return false;
            case Step::Island:
                if (settings.result() == params::WriteResult::Running) return false;
                EXPECT_EQ(settings.result(), params::WriteResult::Done);
                EXPECT_EQ(rig.ports->inverter().ReadRegister(41109), islandWas ? 0 : 1);
                EXPECT_EQ(settings.switchState(1175), !islandWas);
                step = Step::Done;
                return true;
            case Step::Done:
                break;
        }
        return true;
    });
    ASSERT_TRUE(opened);
    EXPECT_EQ(step, Step::Done);

    EXPECT_FALSE(rig.view().parameters()->isOpen());
    const size_t before = rig.view().chart().sampleCount();
    rig.Monitor(20'000);
    EXPECT_GT(rig.view().chart().sampleCount(), before);
    EXPECT_TRUE(rig.view().linkOpen());
}

// A value out of range typed into the settings page and written: the prompt over the
// editor speaks the program's language, and nothing reaches the inverter.
class RefusedValuePrompt : public ::testing::TestWithParam<base::Language> {};

TEST_P(RefusedValuePrompt, SpeaksTheProgramsLanguage) {
    const bool english = GetParam() == base::Language::English;
    sim::SimConfig config;
    config.family = base::ModelFamily::ThreePhase;
    config.protocolType = 2;
    ShellRig rig(config, {PortKind::Inverter}, kNoon, nullptr, Ticking::ByHand, GetParam());
    rig.Connect();
    rig.Monitor(5'000);
    const std::optional<uint16_t> tripBefore = rig.ports->inverter().ReadRegister(40206);
    bool typed = false;
    QString prompt;
    const bool opened = RunDialog(rig, [&](CMonitorWindow& window) {
        CParPageWidget& page = window.page(1);
        if (!typed) {
            window.tabs().setCurrentIndex(1);
            if (!static_cast<params::CMInvP2&>(Dialog(rig).page(1)).editorsLoaded()) return false;
            auto* editor = static_cast<QLineEdit*>(page.control(1103));
            editor->setFocus();
            editor->selectAll();
            QTest::keyClicks(editor, QStringLiteral("999"));
            QTest::mouseClick(static_cast<QPushButton*>(page.control(1000)), Qt::LeftButton);
            typed = true;
            return false;
        }
        auto* box = window.findChild<QMessageBox*>();
        if (!box || !box->isVisible()) return false;
        prompt = box->text();
        SaveScreenshot(*box, english ? QStringLiteral("prompt-refused-value-english")
                                     : QStringLiteral("prompt-refused-value-chinese"));
        const QFontMetrics metrics(box->font());
        for (const QChar character : prompt)
            EXPECT_TRUE(metrics.inFont(character)) << static_cast<int>(character.unicode());
        box->accept();
        // The typed value was never written: closing asks before it drops it.
        AnswerQuestions({QStringLiteral("Close")});
        return true;
    });
    ASSERT_TRUE(opened);
    // VacLow reads 207.5, below the page's own lower bound of 208.
    EXPECT_EQ(prompt, english ? QStringLiteral("VacHigh(V) must be between 208.0 and 310.0")
                              : QStringLiteral("请输入一个在 208 和 310 之间的整数。"));
    EXPECT_EQ(rig.ports->inverter().ReadRegister(40206), tripBefore);
}

INSTANTIATE_TEST_SUITE_P(Languages, RefusedValuePrompt,
                         ::testing::Values(base::Language::English, base::Language::Chinese),
                         [](const ::testing::TestParamInfo<base::Language>& info) {
                             return info.param == base::Language::English ? "English" : "Chinese";
                         });

}  // namespace
}  // namespace pelorane::shell::testing
