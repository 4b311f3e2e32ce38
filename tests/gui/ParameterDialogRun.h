#pragma once

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QMessageBox>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <functional>
#include <memory>
#include <vector>

#include "ShellRig.h"
#include "params-ui/MonitorWindow.h"
#include "params-ui/ParameterSession.h"
#include "shell/CommandRouting.h"

namespace pelorane::shell::testing {

// Triggers "Par..." and ticks until the parameter dialog has opened and closed again. While
// it is up, `whileOpen` runs after every tick; once it returns true, or after `maxTicks`,
// `close` closes the dialog, tried again each tick while the window stays (a write still
// being checked needs the ticks). False when the dialog never opened.
inline constexpr int kMaxClosingTicks = 500;

inline bool DriveParameterDialog(ShellRig& rig, int maxTicks,
                                 const std::function<void(params_ui::CMonitorWindow&)>& close,
                                 const std::function<bool(params_ui::CMonitorWindow&)>& whileOpen) {
    bool opened = false;
    bool closing = false;
    int ticks = 0;
    QTimer ticker;
    ticker.setInterval(0);
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        params_ui::CMonitorWindow* window = rig.view().parameters()->window();
        if (!window || !window->isVisible()) return;
        opened = true;
        if (closing || ++ticks > maxTicks || whileOpen(*window)) {
            closing = true;
            if (++ticks > maxTicks + kMaxClosingTicks) {
                ADD_FAILURE() << "the dialog did not close";
                window->Dismiss();
                return;
            }
            close(*window);
            if (!window->isVisible()) return;
        }
        rig.Tick();
    });
    ticker.start();
    rig.frame->action(kIdPar)->trigger();
    // The modal loop runs inside one of these ticks.
    rig.TickUntil([&] { return opened && !rig.view().parameters()->isOpen(); }, 300);
    return opened;
}

// A dialog driven with up to `maxTicks` ticks once `ready` holds, closed by `close`; one
// step a tick, each until it returns true. A question the page asks runs its own event
// loop, in which the steps wait. False when the dialog never opened.
using DialogStep = std::function<bool(params_ui::CMonitorWindow&)>;
inline bool RunDialogSteps(ShellRig& rig, int maxTicks, const std::function<bool()>& ready,
                           const std::function<void(params_ui::CMonitorWindow&)>& close,
                           std::vector<DialogStep> steps) {
    size_t step = 0;
    bool inStep = false;
    const bool opened =
        DriveParameterDialog(rig, maxTicks, close, [&](params_ui::CMonitorWindow& window) {
            if (inStep || !ready()) return false;
            inStep = true;
            if (steps[step](window)) ++step;
            inStep = false;
            return step == steps.size();
        });
    EXPECT_EQ(step, steps.size()) << "stuck at step " << step;
    return opened;
}

// Answers the dialog's next questions before a write or a close (message boxes named
// "writeQuestion"), one box after the other, each with the button of the text given
// ("Write", "Cancel", "Clear kWh", ...). Each box's text goes to `asked`, and `look` sees
// the box before it is answered.
inline void AnswerQuestions(QStringList buttons, QStringList* asked = nullptr,
                            std::function<void(QMessageBox&)> look = {}) {
    struct Answers {
        QStringList buttons;
        QPointer<QMessageBox> answered;  // a box closing is not asked again
    };
    auto answers = std::make_shared<Answers>(Answers{std::move(buttons), {}});
    OnNextModal([answers, asked, look](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        if (!box || box->objectName() != QLatin1String("writeQuestion") || box == answers->answered)
            return false;
        if (asked) *asked << box->text();
        if (look) look(*box);
        answers->answered = box;
        const QString wanted = answers->buttons.takeFirst();
        QAbstractButton* choice = nullptr;
        for (QAbstractButton* button : box->buttons()) {
            if (button->text() == wanted) choice = button;
        }
        if (choice) {
            choice->click();
        } else {
            ADD_FAILURE() << "no button " << wanted.toStdString()
                          << " in: " << box->text().toStdString();
            box->reject();
        }
        return answers->buttons.isEmpty();
    });
}

}  // namespace pelorane::shell::testing
