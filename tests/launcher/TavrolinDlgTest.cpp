#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <functional>
#include <map>
#include <ostream>
#include <string>

#include "launcher/TavrolinDlg.h"

namespace pelorane::launcher {
namespace {

const QStringList kBuilds = {"Pelorane-sp1", "Pelorane-sp2", "Pelorane-mp1"};

// Stand-ins for the three builds in a folder of their own, which plays the launcher's folder.
// Each records that it ran, and with how many arguments, in "<name>.started".
class TavrolinDlgTest : public ::testing::Test {
protected:
    // Runs before each test. The dialog is shown and exposed before any test body runs, so QTest
    // mouse clicks reach mapped widgets.
    void SetUp() override {
        // If the temporary folder could not be made, the test stops here; nothing else would have
        // a place to write.
        ASSERT_TRUE(folder_.isValid());
        for (const QString& build : kBuilds) WriteStandIn(build);
        dialog_.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog_));
    }

    // An ASSERT failing in this void helper returns from the helper only, so the caller continues
    // with the file missing or incomplete.
    void WriteStandIn(const QString& build) {
        QFile script(folder_.filePath(build));
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        // Written under another name and renamed, so a reader never sees half a record.
        script.write("#!/bin/sh\necho \"$#\" > \"$0.tmp\" && mv \"$0.tmp\" \"$0.started\"\n");
        script.close();
        // The owner gets read, write and execute. The "not executable" case later drops the
        // execute bit by setting ReadOwner alone.
        script.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                              QFileDevice::ExeOwner);
    }

    // The builds that ran, each with its argument count, after waiting for `expected` to show
    // up (or, with none expected, long enough for a wrongly started one to show up).
    std::map<std::string, std::string> Started(const QString& expected = {}) {
        // With nothing expected there is no file to wait for, so the loop simply spends the
        // shorter 500 ms. That is time for a build started in error to leave its record.
        const QDeadlineTimer deadline(expected.isEmpty() ? 500 : 5000);
        while (!deadline.hasExpired() &&
               (expected.isEmpty() || !QFile::exists(folder_.filePath(expected + ".started")))) {
            QThread::msleep(20);
        }
        // Every build's record is read, not only the expected one. For example, a choice of family
        // 2 with no arguments yields {"Pelorane-mp1": "0"}, and any other record would show up as
        // an extra key. trimmed() drops the newline that echo writes.
        std::map<std::string, std::string> started;
        for (const QString& build : kBuilds) {
            QFile record(folder_.filePath(build + ".started"));
            if (record.open(QIODevice::ReadOnly))
                started[build.toStdString()] = record.readAll().trimmed().toStdString();
        }
        return started;
    }

    // Takes the dialog's first QButtonGroup child and looks the button up by its id in that group.
    // The tests use ids 0 to 3.
    QAbstractButton* Family(int index) { return dialog_.findChild<QButtonGroup*>()->button(index); }

    // Matches the whole button text exactly. When nothing matches, the test is marked failed but
    // keeps running, and the null result is passed on to the caller.
    QPushButton* Button(const QString& text) {
        for (QPushButton* button : dialog_.findChildren<QPushButton*>()) {
            if (button->text() == text) return button;
        }
        ADD_FAILURE() << "no button " << text.toStdString();
        return nullptr;
    }

    void ChooseFamily(int index) {
        // Clicked on the indicator: the middle of a wide radio button is outside its label.
        QAbstractButton* button = Family(index);
        QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(8, button->height() / 2));
    }

    void PressContinue() { QTest::mouseClick(Button("Continue"), Qt::LeftButton); }

    // folder_ is declared before dialog_, so the folder exists when the dialog is built with its
    // path. Because members are destroyed in reverse order, the dialog also goes before the folder
    // is deleted.
    QTemporaryDir folder_;
    CTavrolinDlg dialog_{folder_.path()};
};

// Runs `open`, which may show a modal box, and hands the box to `inspect` before closing it.
// Returns whether a box was shown.
bool WithModalBox(const std::function<void()>& open, const std::function<void(QDialog&)>& inspect,
                  QWidget* owner) {
    // The timer is created here but only fires once open() spins an event loop. That happens when
    // a modal box runs exec(), so the lambda runs while open() is still blocked.
    bool shown = false;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        // The launcher dialog itself may be the active modal widget, so it is passed as owner and
        // skipped. Only a different dialog counts as the box.
        auto* box = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (box == nullptr || box == owner) return;
        shown = true;
        // Stopped before inspect runs. A tick during inspection, for example one arriving while
        // grab() processes events, then cannot handle the same box twice.
        poll.stop();
        inspect(*box);
        // Rejecting ends the box's exec(), which lets open() return.
        box->reject();
    });
    poll.start(20);
    open();
    // If open() never showed a box, the timer may still be running and is stopped here. shown
    // stays false.
    poll.stop();
    return shown;
}

// Four family buttons exist. Only ids 1 and 2 are visible, and id 1 starts out checked, which
// matches familyIndex() of 1.
TEST_F(TavrolinDlgTest, ShowsTwoChoicesWithTheSinglePhaseBuildSelected) {
    EXPECT_EQ(dialog_.windowTitle(), "Tavrolin");
    const struct {
        const char* text;
        bool visible;
    } expected[] = {
        {"1-5K(Inverter Version 5.04 and earlier)", false},
        {"1-5K", true},
        {"6-20K", true},
        {"Digital 1-5K", false},
    };
    for (int index = 0; index < 4; ++index) {
        SCOPED_TRACE(index);
        EXPECT_EQ(Family(index)->text(), expected[index].text);
        EXPECT_EQ(Family(index)->isVisible(), expected[index].visible);
        EXPECT_EQ(Family(index)->isChecked(), index == 1);
    }
    // Continue as the default button means Enter in the dialog presses it.
    EXPECT_TRUE(Button("Continue")->isDefault());
    EXPECT_FALSE(Button("Exit")->isDefault());
    EXPECT_EQ(dialog_.familyIndex(), 1);

    QDir().mkpath(PELORANE_SCREENSHOT_DIR);
    // The macro is joined to the literal at compile time, so it must expand to a string literal.
    dialog_.grab().save(PELORANE_SCREENSHOT_DIR "/tavrolin.png");
}

// The buttons name the classes only; the heading says what they are classes of.
TEST_F(TavrolinDlgTest, TheChoiceHasAHeadingThatIsWholeAndClearOfIt) {
    // Found by object name, not by text. A changed wording then fails the text check below rather
    // than the lookup.
    auto* heading = dialog_.findChild<QLabel*>(QStringLiteral("heading"));
    ASSERT_NE(heading, nullptr);
    EXPECT_EQ(heading->text(), "Rated power: 1-5 kW single-phase / 6-20 kW three-phase");
    EXPECT_TRUE(heading->isVisible());
    // A width below the size hint would cut the text off.
    EXPECT_GE(heading->width(), heading->sizeHint().width());
    EXPECT_TRUE(dialog_.rect().contains(heading->geometry()));
    // Only the visible buttons 1 and 2 are checked for overlap; the hidden ones have no place on
    // screen.
    for (int index : {1, 2})
        EXPECT_FALSE(heading->geometry().intersects(Family(index)->geometry())) << index;
}

// One parameter set: the family ids clicked, in order, and the build expected to start. PrintTo
// makes gtest print the case name instead of the raw bytes.
struct ChoiceCase {
    const char* name;
    std::vector<int> clicks;
    const char* build;

    friend void PrintTo(const ChoiceCase& c, std::ostream* out) { *out << c.name; }
};

class ContinueTest : public TavrolinDlgTest, public ::testing::WithParamInterface<ChoiceCase> {};

TEST_P(ContinueTest, StartsTheChosenBuildWithoutArgumentsAndCloses) {
    for (int index : GetParam().clicks) ChooseFamily(index);
    PressContinue();
    EXPECT_FALSE(dialog_.isVisible());
    EXPECT_EQ(dialog_.result(), QDialog::Accepted);
    const std::map<std::string, std::string> started = Started(GetParam().build);
    EXPECT_EQ(started, (std::map<std::string, std::string>{{GetParam().build, "0"}}));
}

// Test names come from the name field, for example
// Choices/ContinueTest.StartsTheChosenBuildWithoutArgumentsAndCloses/ThreePhase, so those names
// must stay valid gtest identifiers. The last case clicks 2 and then 1 and expects "Pelorane-sp2",
// so the last click decides.
INSTANTIATE_TEST_SUITE_P(
    Choices, ContinueTest,
    ::testing::Values(ChoiceCase{"Untouched", {}, "Pelorane-sp2"},
                      ChoiceCase{"ThreePhase", {2}, "Pelorane-mp1"},
                      ChoiceCase{"ThreePhaseThenSinglePhase", {2, 1}, "Pelorane-sp2"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TavrolinDlgTest, ExitAndClosingStartNothing) {
    const std::pair<const char*, std::function<void()>> ways[] = {
        {"Exit", [this] { QTest::mouseClick(Button("Exit"), Qt::LeftButton); }},
        {"close", [this] { dialog_.close(); }},
        {"Escape", [this] { QTest::keyClick(&dialog_, Qt::Key_Escape); }},
    };
    // Each way starts from a non-default choice of family 2. A build that started on leaving would
    // then differ from the one started by default.
    for (const auto& [name, leave] : ways) {
        SCOPED_TRACE(name);
        ChooseFamily(2);
        leave();
        EXPECT_FALSE(dialog_.isVisible());
        EXPECT_EQ(dialog_.result(), QDialog::Rejected);
        // Shown again so the next way acts on a visible dialog.
        dialog_.show();
    }
    // A single wait of 500 ms after all three ways covers a build started by any of them.
    EXPECT_TRUE(Started().empty());
}

// The launcher used to close after the message, leaving the user with nothing running.
TEST_F(TavrolinDlgTest, ABuildThatCannotStartIsSaidAndTheChoiceIsOfferedAgain) {
    const std::pair<const char*, std::function<void(QFile&)>> faults[] = {
        {"missing", [](QFile& build) { build.remove(); }},
        {"not executable", [](QFile& build) { build.setPermissions(QFileDevice::ReadOwner); }},
    };
    // Both faults act on "Pelorane-sp2", the build of the checked-by-default family 1, so pressing
    // Continue without a click tries that build.
    for (const auto& [name, breakBuild] : faults) {
        SCOPED_TRACE(name);
        QFile build(folder_.filePath("Pelorane-sp2"));
        breakBuild(build);
        QString message;
        const bool shown = WithModalBox(
            [this] { PressContinue(); },
            [&](QDialog& box) {
                message = static_cast<QMessageBox&>(box).text();
                QDir().mkpath(PELORANE_SCREENSHOT_DIR);
                // The fault name becomes part of the file name with spaces turned into hyphens.
                // For example, "not executable" gives tavrolin-not-executable.png.
                box.grab().save(QStringLiteral(PELORANE_SCREENSHOT_DIR "/tavrolin-%1.png")
                                    .arg(QString::fromLatin1(name).replace(' ', '-')));
            },
            &dialog_);
        EXPECT_TRUE(shown);
        // The message must carry the full path of the build, not just its name.
        EXPECT_TRUE(message.contains(folder_.filePath("Pelorane-sp2"))) << message.toStdString();
        EXPECT_TRUE(dialog_.isVisible());
        EXPECT_TRUE(Started().empty());

        // Mended, the same choice starts it.
        build.remove();
        WriteStandIn("Pelorane-sp2");
        PressContinue();
        EXPECT_FALSE(dialog_.isVisible());
        EXPECT_EQ(Started("Pelorane-sp2").count("Pelorane-sp2"), 1u);
        // Removed so that the next fault's Started().empty() check does not see this run's record.
        QFile::remove(folder_.filePath("Pelorane-sp2.started"));
        // Continue closed the dialog, so it is shown again for the next fault.
        dialog_.show();
    }
}

TEST_F(TavrolinDlgTest, TheContextMenuOpensTheAboutBox) {
    // With ActionsContextMenu, a right click lists the dialog's own QActions. Exactly one is
    // expected.
    EXPECT_EQ(dialog_.contextMenuPolicy(), Qt::ActionsContextMenu);
    ASSERT_EQ(dialog_.actions().size(), 1);
    QAction* about = dialog_.actions().front();
    // The "&" marks the action's keyboard mnemonic and is part of the stored text.
    EXPECT_EQ(about->text(), "&About Tavrolin...");

    QString caption;
    QStringList texts;
    const bool shown = WithModalBox([about] { about->trigger(); },
                                    [&](QDialog& box) {
                                        caption = box.windowTitle();
                                        for (QLabel* label : box.findChildren<QLabel*>())
                                            texts << label->text();
                                    },
                                    &dialog_);
    EXPECT_TRUE(shown);
    EXPECT_EQ(caption, "About Tavrolin");
    // The version line may sit in any of the box's labels. On failure, all label texts are
    // printed, joined by "|".
    EXPECT_TRUE(texts.contains("Tavrolin, Version 1.0")) << texts.join("|").toStdString();
    EXPECT_TRUE(dialog_.isVisible());
    EXPECT_TRUE(Started().empty());
}

}  // namespace
}  // namespace pelorane::launcher
