#pragma once

#include <QAction>
#include <QObject>
#include <QTimer>

#include <functional>

#include "ShellRig.h"
#include "params-ui/MonitorWindow.h"
#include "params-ui/ParameterSession.h"
#include "shell/CommandRouting.h"

namespace pelorane::shell::testing {

// Triggers "Par..." and ticks until the parameter dialog has opened and closed again. While
// it is up, `whileOpen` runs after every tick; once it returns true, or after `maxTicks`,
// `close` closes the dialog. False when the dialog never opened.
inline bool DriveParameterDialog(ShellRig& rig, int maxTicks,
                                 const std::function<void(params_ui::CMonitorWindow&)>& close,
                                 const std::function<bool(params_ui::CMonitorWindow&)>& whileOpen) {
    bool opened = false;
    int ticks = 0;
    QTimer ticker;
    ticker.setInterval(0);
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        params_ui::CMonitorWindow* window = rig.view().parameters()->window();
        if (!window || !window->isVisible()) return;
        opened = true;
        if (++ticks > maxTicks || whileOpen(*window)) {
            close(*window);
            return;
        }
        rig.Tick();
    });
    ticker.start();
    rig.frame->action(kIdPar)->trigger();
    // The modal loop runs inside one of these ticks.
    rig.TickUntil([&] { return opened && !rig.view().parameters()->isOpen(); }, 300);
    return opened;
}

}  // namespace pelorane::shell::testing
