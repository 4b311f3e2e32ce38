// The parameter dialog in the window: "Par..." opens it where the monitoring cycle ends,
// its page reads the simulated inverter, and closing it gives the link back to monitoring.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTimer>
#include <QtTest/QTest>
#include <cmath>
#include <set>

#include "ParameterDialogRun.h"
#include "Screenshots.h"
#include "ShellRig.h"
#include "controller/PowerCurveController.h"
#include "link/RegisterMap.h"
#include "params-ui/MonitorWindow.h"
#include "params-ui/ParPageWidget.h"
#include "params-ui/ParameterSession.h"
#include "params-ui/SinglePhaseLayout.h"
#include "params-ui/StateIcon.h"
#include "params/InvParP1.h"
#include "params/MonitorDlg.h"
#include "params/SinglePhaseTable.h"
#include "shell/CommandRouting.h"
#include "shell/FlowPane.h"
#include "workbook/ModelWorkbook.h"

namespace pelorane::shell::testing {
namespace {

using params_ui::CMonitorWindow;
using params_ui::CParPageWidget;

// A fixed moment on the virtual clock, so that every rig in this file starts from the same
// simulated time of day.
const std::time_t kNoon = base::CVirtualClock::LocalMoment(2026, 6, 15, 12, 0);
// A 1366 x 768 screen less a panel of 40 pixels.
const QSize kSmallScreen(1366, 728);

// Valid only while the session has built its dialog. The static_cast takes page 0 as the
// single-phase page logic, so it is only called with single-phase rigs.
params::CInvParP1& PageLogic(ShellRig& rig) {
    return static_cast<params::CInvParP1&>(rig.view().parameters()->dialog()->page(0));
}

// Drives the dialog with up to 1500 ticks and closes it with "Cancel".
bool RunParameterDialog(ShellRig& rig, const std::function<bool(CMonitorWindow&)>& whileOpen) {
    // Control 2 is the page's own "Cancel". DriveParameterDialog retries this click on each tick
    // until the window is gone, giving a pending write time to finish.
    return DriveParameterDialog(
        rig, 1500,
        [](CMonitorWindow& window) {
            static_cast<QPushButton*>(window.page().control(2))->click();
        },
        whileOpen);
}

// Reads through the page's Text rather than the QLineEdit. It returns the value the page holds
// even while the widget shows nothing, as the empty-editor check in the first test relies on.
std::string EditorText(CMonitorWindow& window, int editor) {
    return window.page().Text(editor);
}

// The editor of a row as the inverter's image has it, in the row's unit.
double ImageValue(ShellRig& rig, int type, const params::ParameterRow& row) {
    // Type 2 addresses a row by its reg register. The other numbering uses its index register.
    const int reg = type == 2 ? row.reg.first : row.index.first;
    // A register the simulated inverter does not hold reads as 0, not as a failure.
    const uint16_t raw = rig.ports->inverter().ReadRegister(reg).value_or(0);
    // Signed rows reinterpret the word. For example, raw 0xFFF6 becomes -10, while an unsigned row
    // keeps 65526.
    const double word = row.type == params::FieldType::SignedReal ? static_cast<int16_t>(raw) : raw;
    // The scale's sign is dropped, so only its size divides. With a scale of 10, for instance, a
    // word of 2300 gives 230.
    return word / std::fabs(link::ScaleOf(base::ModelFamily::SinglePhase, type, reg));
}

// Linear search that returns the first row whose editor id matches.
const params::ParameterRow& RowOfEditor(int editor) {
    for (const params::ParameterRow& row : params::p1::Rows()) {
        if (row.editor == editor) return row;
    }
    // Throwing here fails the calling test, which catches a mistyped editor id in the lists below.
    throw std::logic_error("no such editor");
}

// The parameter is the simulated protocol type. It is instantiated with 0 and 2 at the bottom of
// the file.
class ParameterDialog : public ::testing::TestWithParam<int> {};

TEST_P(ParameterDialog, OpensAtTheCycleEndLoadsTheEditorsAndGivesTheLinkBack) {
    const int type = GetParam();
    sim::SimConfig config;
    config.protocolType = type;
    ShellRig rig(config, {PortKind::Inverter}, kNoon);
    rig.Connect();
    // Monitoring runs for a while first, so that a cycle is under way when "Par..." is triggered.
    rig.Monitor(5'000);

    // Where the controller hands over: record the link as the opener finds it.
    auto& controller = rig.controller();
    int lastBlock = -1;
    bool idle = false;
    // The replaced opener records the link at the moment the controller hands over. It must still
    // call Open itself, otherwise the dialog would never appear.
    rig.view().SetParameterDialogOpener([&] {
        lastBlock = controller.link().requestRegister();
        idle = controller.link().exchangeState() == link::kIdle;
        rig.view().parameters()->Open();
    });

    bool sawEmpty = false;
    bool loaded = false;
    const bool opened = RunParameterDialog(rig, [&](CMonitorWindow& window) {
        params::CInvParP1& page = PageLogic(rig);
        if (!page.editorsLoaded()) {
            // Until the whole cycle is read, the editors show nothing; the defaults wait behind
            // them.
            const auto* editor = static_cast<QLineEdit*>(window.page().control(1101));
            // Both conditions must hold on the same tick. The widget is blank while the page
            // already holds its built-in "60" behind it.
            sawEmpty = sawEmpty || (editor->text().isEmpty() && EditorText(window, 1101) == "60");
            // Returning false keeps ticking until the page reports all editors loaded.
            return false;
        }
        loaded = true;
        EXPECT_EQ(window.windowTitle(), " Parameters set and view");
        EXPECT_EQ(window.tabs().count(), 1);
        EXPECT_EQ(window.tabs().tabText(0), "Read Par.");
        for (const int editor : {1100, 1101, 1102, 1134, 1104, 1146, 1108}) {
            const params::ParameterRow& row = RowOfEditor(editor);
            SCOPED_TRACE(row.label);
            // Editor text and register image are compared numerically within 1e-3, since the text
            // is a formatted decimal of the scaled word.
            EXPECT_NEAR(std::stod(EditorText(window, editor)), ImageValue(rig, type, row), 1e-3);
        }
        // Editor 1111 mirrors control 1099, and the value is expected to be twelve characters
        // long.
        EXPECT_EQ(EditorText(window, 1111), window.page().Text(1099));
        EXPECT_EQ(EditorText(window, 1111).size(), 12u);
        EXPECT_GE(window.page().ComboSelection(1096), 0);
        EXPECT_TRUE(window.page().control(1000)->isEnabled());
        EXPECT_NE(window.page().icon(), 0);
        // The window is fitted and laid out before the screenshot, so the picture shows the
        // small-screen size.
        window.FitTo(kSmallScreen);
        QApplication::processEvents();
        SaveScreenshot(window, QStringLiteral("parameters-type%1").arg(type));
        // Returning true makes DriveParameterDialog close the dialog through "Cancel".
        return true;
    });
    ASSERT_TRUE(opened);
    EXPECT_TRUE(idle);
    // The opener ran right after the cycle's last block. That block is register 31001 in type 2
    // and 11 in type 0.
    EXPECT_EQ(lastBlock, type == 2 ? 31001 : 11);  // the last block of the cycle
    EXPECT_TRUE(sawEmpty);
    EXPECT_TRUE(loaded);

    // Monitoring goes on where it stopped.
    EXPECT_FALSE(rig.view().parameters()->isOpen());
    // The chart must gain samples after closing, which proves monitoring resumed on the same link.
    const size_t before = rig.view().chart().sampleCount();
    rig.Monitor(20'000);
    EXPECT_GT(rig.view().chart().sampleCount(), before);
    EXPECT_EQ(rig.frame->connectionText(), "Connected");
    EXPECT_TRUE(rig.view().linkOpen());
}

TEST_P(ParameterDialog, HidesAndDisablesTheControlsOfTheProtocolType) {
    const int type = GetParam();
    sim::SimConfig config;
    config.protocolType = type;
    ShellRig rig(config, {PortKind::Inverter}, kNoon);
    rig.Connect();
    const bool opened = RunParameterDialog(rig, [&](CMonitorWindow& window) {
        // Until then every editor waits for the inverter's value, disabled.
        if (!PageLogic(rig).editorsLoaded()) return false;
        CParPageWidget& page = window.page();
        // A hidden control may also be absent from the page, so a null pointer passes as well.
        for (const int id : params::p1::HiddenControls(type)) {
            EXPECT_TRUE(page.control(id) == nullptr || page.control(id)->isHidden()) << id;
        }
        // Shown in one numbering, hidden in the other.
        for (const int id : {1079, 1025, 1082, 1083, 1097, 1109}) {
            EXPECT_EQ(page.control(id)->isHidden(), type == 2) << id;
        }
        // Control 1183 is the reverse: it is hidden only in type 0.
        EXPECT_EQ(page.control(1183)->isHidden(), type == 0);
        // Hidden in every protocol type.
        for (const int id : {1212, 1185, 1009, 1010})
            EXPECT_TRUE(page.control(id)->isHidden()) << id;
        for (const int id : params::p1::DisabledEditors(type)) {
            EXPECT_FALSE(page.control(id)->isEnabled()) << id;
        }
        // Control 1150 is enabled except in type 2. Check 1181 is ticked except in type 0.
        EXPECT_EQ(page.control(1150)->isEnabled(), type != 2);
        EXPECT_EQ(page.Checked(1181), type != 0);
        return true;
    });
    EXPECT_TRUE(opened);
}

// What the user types and clicks reaches the page logic: a changed limit goes out with
// "Set all pars" and comes back in the next read; "Clear kWh" clears today's energy. Each
// goes once its question is answered.
TEST_P(ParameterDialog, ButtonsWriteWhatTheEditorsHold) {
    const int type = GetParam();
    sim::SimConfig config;
    config.protocolType = type;
    ShellRig rig(config, {PortKind::Inverter}, kNoon);
    rig.Connect();
    rig.Monitor(5'000);
    // The state machine advances at most one step per tick. Each step returns false until its
    // condition holds, so the run only ends at Cleared or when ReadBack gives up.
    enum class Step { Load, Write, ReadBack, Clear, Cleared } step = Step::Load;
    int writeCycles = 0;
    const bool opened = RunParameterDialog(rig, [&](CMonitorWindow& window) {
        params::CInvParP1& page = PageLogic(rig);
        CParPageWidget& widgets = window.page();
        switch (step) {
            case Step::Load:
                if (!page.editorsLoaded()) return false;
                // The displayed limit must differ from 213 beforehand, otherwise the read-back
                // could not prove the write.
                EXPECT_NE(widgets.Text(1088), "213");
                static_cast<QLineEdit*>(widgets.control(1102))->setText("213");
                // The answer is armed before the click, because the click raises the question as a
                // modal box that would otherwise block this tick.
                AnswerQuestions({"Write"});
                static_cast<QPushButton*>(widgets.control(1000))->click();
                // The refusal text is streamed so that a rejected write shows why.
                EXPECT_EQ(page.result(), params::WriteResult::Running) << page.refusal();
                // The write button stays disabled while a write is running.
                EXPECT_FALSE(widgets.control(1000)->isEnabled());
                step = Step::Write;
                return false;
            case Step::Write:
                if (page.result() == params::WriteResult::Running) return false;
                EXPECT_EQ(page.result(), params::WriteResult::Done);
                step = Step::ReadBack;
                return false;
            case Step::ReadBack:
                // This polls until the display shows 213. After 200 ticks it returns true, which
                // closes the dialog and fails the writeCycles check below.
                if (std::stod(widgets.Text(1088)) != 213.0) return ++writeCycles > 200;
                EXPECT_TRUE(widgets.control(1000)->isEnabled());
                AnswerQuestions({"Clear kWh"});
                // Control 1002 is the "Clear kWh" button. Its question is answered with that
                // button's own text.
                static_cast<QPushButton*>(widgets.control(1002))->click();
                step = Step::Clear;
                return false;
            case Step::Clear:
                if (page.result() == params::WriteResult::Running) return false;
                EXPECT_EQ(page.result(), params::WriteResult::Done);
                step = Step::Cleared;
                return false;
            case Step::Cleared:
                // The next read of today's energy.
                return std::stod(widgets.Text(1074)) < 1.0;
        }
        return true;
    });
    EXPECT_TRUE(opened);
    EXPECT_EQ(step, Step::Cleared);
    EXPECT_LT(writeCycles, 200);
}

// With the model workbook, the standards are the workbook's and choosing one fills the
// grid editors with its values.
TEST(ParameterDialogWorkbook, ChoosingAStandardTakesItsValuesFromTheWorkbook) {
    workbook::ModelWorkbook model(base::ModelFamily::SinglePhase);
    // ASSERT stops the test when the workbook cannot load, and reports its status text.
    ASSERT_TRUE(model.Load({PELORANE_ASSETS_DIR})) << model.statusText();
    sim::SimConfig config;
    config.protocolType = 2;
    // The workbook is handed to the rig, so the dialog takes its standards from it.
    ShellRig rig(config, {PortKind::Inverter}, kNoon, &model);
    rig.Connect();
    bool chosen = false;
    QStringList closing;
    const bool opened = RunParameterDialog(rig, [&](CMonitorWindow& window) {
        if (!PageLogic(rig).editorsLoaded()) return false;
        auto* combo = static_cast<QComboBox*>(window.page().control(1096));
        EXPECT_EQ(combo->count(), static_cast<int>(model.standardNames().size()));
        const int standard = 9;  // a standard other than the one read
        EXPECT_NE(combo->currentIndex(), standard);
        combo->setCurrentIndex(standard);
        // setCurrentIndex alone does not emit activated, so the user's choice is emitted by hand
        // to reach the page logic.
        emit combo->activated(standard);
        double vacLow = 0;
        double tStart = 0;
        // ParameterDefault returns 0 on success and writes the standard's value into its third
        // argument.
        EXPECT_EQ(model.ParameterDefault(2, standard, vacLow), 0);
        EXPECT_EQ(model.ParameterDefault(1, standard, tStart), 0);
        EXPECT_NEAR(std::stod(window.page().Text(1102)), vacLow, 1e-6);
        // The start editor shows the workbook value truncated to a whole number. For example, 60.0
        // is shown as "60".
        EXPECT_EQ(window.page().Text(1101), std::to_string(static_cast<int>(tStart)));
        chosen = true;
        // The standard's values were not written: closing asks first.
        AnswerQuestions({"Close"}, &closing);
        return true;
    });
    EXPECT_TRUE(opened);
    EXPECT_TRUE(chosen);
    ASSERT_EQ(closing.size(), 1);
    // Exactly one question is expected, and its text must mention closing without writing.
    EXPECT_TRUE(closing[0].contains("Close without writing them?")) << closing[0].toStdString();
}

// The name generator gives test suffixes such as "Type0" and "Type2".
INSTANTIATE_TEST_SUITE_P(Types, ParameterDialog, ::testing::Values(0, 2),
                         [](const auto& info) { return "Type" + std::to_string(info.param); });

// ------------------------------------------------------------------ the page on its own

// Every control of the register table and every id the page logic addresses has its
// widget, and each row sits in exactly one place of the layout.
TEST(ParameterPage, BuiltFromTheWholeTable) {
    // The page is built alone, with no dialog or link, straight from the single-phase layout.
    CParPageWidget page(params_ui::p1::Layout(), English());
    for (const params::ParameterRow& row : params::p1::Rows()) {
        EXPECT_NE(page.control(row.display), nullptr) << row.label;
        // Rows with a negative editor id are display-only and need no editor widget.
        if (row.editor >= 0) {
            EXPECT_NE(page.control(row.editor), nullptr) << row.label;
        }
    }
    std::vector<int> addressed = {params::p1::kStateIcon,
                                  params::p1::kSiteCombo,
                                  params::p1::kModbusCheck,
                                  params::p1::kCompletionButton,
                                  params::p1::kIsMinBox,
                                  1009,
                                  2,
                                  1186};
    // All three types 0 to 2 are covered here, although the dialog suite runs only 0 and 2.
    for (int type = 0; type <= 2; ++type) {
        for (int id : params::p1::HiddenControls(type)) addressed.push_back(id);
        for (int id : params::p1::DisabledEditors(type)) addressed.push_back(id);
    }
    for (int id : params::p1::CommandControls()) addressed.push_back(id);
    for (int id : params::p1::SmallModelEditors()) addressed.push_back(id);
    for (int id : addressed) EXPECT_NE(page.control(id), nullptr) << id;

    // A multiset counts each id once per placement, so a cell placed twice shows up as 2.
    std::multiset<int> placed;
    for (const auto& column : params_ui::p1::Columns()) {
        for (const auto& group : column) placed.insert(group.cells.begin(), group.cells.end());
    }
    for (int id : params_ui::p1::CommandCells()) placed.insert(id);
    for (const params::ParameterRow& row : params::p1::Rows()) {
        // Only display ids are checked for exactly one placement. Editor ids are not.
        EXPECT_EQ(placed.count(row.display), 1u) << row.label;
    }
}

TEST(ParameterPage, PageViewCallsReachTheWidgets) {
    CParPageWidget page(params_ui::p1::Layout(), English());
    page.SetText(1101, "75");
    page.SetText(1087, "60");
    EXPECT_EQ(page.Text(1101), "75");
    EXPECT_EQ(static_cast<QLineEdit*>(page.control(1087))->text(), "60");
    // 1087 is a read-only display, while 1101 is an editable editor.
    EXPECT_TRUE(static_cast<QLineEdit*>(page.control(1087))->isReadOnly());
    EXPECT_FALSE(static_cast<QLineEdit*>(page.control(1101))->isReadOnly());

    page.SetComboItems(1096, {"AS4777", "VDE-OLD", "G83"});
    // Setting items leaves no selection, which reads as -1.
    EXPECT_EQ(page.ComboSelection(1096), -1);
    page.SelectComboItem(1096, 2);
    EXPECT_EQ(page.ComboSelection(1096), 2);
    // Text on a combo returns the selected item's text.
    EXPECT_EQ(page.Text(1096), "G83");

    page.AddListItem(1110, "Fault A");
    page.AddListItem(1110, "Fault B");
    EXPECT_EQ(static_cast<QListWidget*>(page.control(1110))->count(), 2);
    // ClearList empties the list, so the count goes from 2 back to 0.
    page.ClearList(1110);
    EXPECT_EQ(static_cast<QListWidget*>(page.control(1110))->count(), 0);

    page.SetChecked(1157, true);
    EXPECT_TRUE(page.Checked(1157));
    page.SetEnabled(1157, false);
    EXPECT_FALSE(page.control(1157)->isEnabled());
    page.SetVisible(1025, false);
    EXPECT_TRUE(page.control(1025)->isHidden());

    page.SetIcon(1173, params::p1::kFaultIcon);
    EXPECT_EQ(page.icon(), params::p1::kFaultIcon);
    EXPECT_FALSE(static_cast<QLabel*>(page.control(1173))->pixmap().isNull());

    // Unknown ids are no controls of this page: nothing happens.
    page.SetText(4242, "x");
    // An unknown id reads back as an empty string after the ignored SetText.
    EXPECT_EQ(page.Text(4242), "");
}

TEST(ParameterPage, UserActionsComeBackAsCommands) {
    // A window with no parent and no session. Only the page's signals are observed.
    CMonitorWindow window(base::ModelFamily::SinglePhase, English(), nullptr);
    CParPageWidget& page = window.page();
    // Enter in any editor goes to default button 1010 and arrives as its command.
    page.SetDefaultButton(1010);
    // The spy records each commandClicked with the control id as its first argument.
    QSignalSpy commands(&page, &CParPageWidget::commandClicked);
    window.show();
    QApplication::processEvents();

    page.control(1100)->setFocus();
    QTest::keyClick(page.control(1100), Qt::Key_Return);
    EXPECT_TRUE(window.isVisible());  // Enter belongs to the default button, not to the dialog

    static_cast<QPushButton*>(page.control(1002))->click();
    static_cast<QCheckBox*>(page.control(1158))->click();
    // Changes made through the page calls must not emit commands. Only the click, the checkbox and
    // the activated combo add to the list.
    page.SetChecked(1157, true);  // the logic's own changes are no commands
    page.SetComboItems(1096, {"AS4777", "G83"});
    auto* combo = static_cast<QComboBox*>(page.control(1096));
    emit combo->activated(1);

    std::vector<int> seen;
    for (const QList<QVariant>& arguments : commands) seen.push_back(arguments.at(0).toInt());
    // Commands arrive in the order of the user actions.
    EXPECT_EQ(seen, (std::vector<int>{1010, 1002, 1158, 1096}));

    static_cast<QPushButton*>(page.control(2))->click();
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(window.result(), QDialog::Rejected);

    // Escape in an editor closes it as "Cancel" does.
    window.show();
    QApplication::processEvents();
    QTest::keyClick(page.control(1100), Qt::Key_Escape);
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(window.result(), QDialog::Rejected);
}

TEST(ParameterPage, ARefusedValueIsPromptedAndItsEditorTakesTheFocus) {
    CMonitorWindow window(base::ModelFamily::SinglePhase, English(), nullptr);
    window.show();
    QApplication::processEvents();
    window.page().SetText(1102, "300");
    // The prompt appears as a message box child of the window once events are processed.
    window.page().PromptInvalid(1102, "请输入一个在 180 和 277 之间的整数。");
    QApplication::processEvents();
    auto* box = window.findChild<QMessageBox*>();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->text(), "请输入一个在 180 和 277 之间的整数。");
    box->accept();
    QApplication::processEvents();
    // After the box is accepted, focus returns to the refused editor with its whole text selected,
    // ready to be retyped.
    EXPECT_EQ(window.focusWidget(), window.page().control(1102));
    EXPECT_EQ(static_cast<QLineEdit*>(window.page().control(1102))->selectedText(), "300");
}

// On a 1366 x 768 screen the window fits and scrolls where it must; no label, box or
// button is cut short.
TEST(ParameterWindow, FitsASmallScreenWithoutClippingAnything) {
    CMonitorWindow window(base::ModelFamily::SinglePhase, English(), nullptr);
    // The window is fitted before it is shown. It must leave 16 pixels of width and 40 of height,
    // as FitAndCheck does.
    window.FitTo(kSmallScreen);
    window.show();
    QApplication::processEvents();
    EXPECT_LE(window.width(), kSmallScreen.width() - 16);
    EXPECT_LE(window.height(), kSmallScreen.height() - 40);
    const QSize viewport = window.scrollArea().viewport()->size();
    const QSize page = window.page().size();
    const QSize groups = window.scrollArea().widget()->size();
    EXPECT_GE(page.width(), window.page().minimumSizeHint().width());
    EXPECT_GE(page.height(), window.page().minimumSizeHint().height());
    // The scroll range is only checked when the groups are taller than the viewport.
    if (groups.height() > viewport.height()) {
        EXPECT_GE(window.scrollArea().verticalScrollBar()->maximum(),
                  groups.height() - viewport.height());
    }
    // Nothing needs scrolling sideways there.
    EXPECT_LE(groups.width(), viewport.width());
    for (QWidget* child : window.page().findChildren<QWidget*>()) {
        if (child->isHidden()) continue;
        SCOPED_TRACE(child->objectName().toStdString());
        auto* label = qobject_cast<QLabel*>(child);
        // Wrapping labels are checked against their height at the width given. Other labels and
        // buttons must get at least their hinted width and minimum height.
        if (label && label->wordWrap()) {
            EXPECT_GE(label->height(), label->heightForWidth(label->width()));
        } else if (label || qobject_cast<QAbstractButton*>(child)) {
            EXPECT_GE(child->width(), child->sizeHint().width());
            EXPECT_GE(child->height(), child->minimumSizeHint().height());
        }
    }
    SaveScreenshot(window, QStringLiteral("parameters-empty"));
}

TEST(StateIcons, EachStateHasItsOwnPicture) {
    struct Case {
        int icon;
        QColor expected;
    };
    const Case cases[] = {{params::p1::kInvertingIcon, QColor(46, 160, 67)},
                          {params::p1::kWaitingIcon, QColor(45, 110, 190)},
                          {params::p1::kFaultIcon, QColor(205, 40, 40)},
                          {params::p1::kOtherIcon, QColor(245, 180, 20)}};
    for (const Case& c : cases) {
        // Each state icon is rendered at 32 pixels.
        const QImage image = params_ui::StateIcon(c.icon, 32).toImage();
        ASSERT_FALSE(image.isNull()) << c.icon;
        // Low in the middle: the fill, clear of the white or dark marks.
        EXPECT_TRUE(IsColour(image.pixel(16, 28), c.expected.red(), c.expected.green(),
                             c.expected.blue(), 8))
            << c.icon;
    }
    // The test expects a null pixmap for id 143, not some other drawing.
    EXPECT_TRUE(params_ui::StateIcon(143, 32).isNull());
}

}  // namespace
}  // namespace pelorane::shell::testing
