#pragma once

#include <QColor>
#include <QString>

#include "controller/InverterIdentity.h"
#include "controller/InverterStatus.h"

namespace pelorane::shell {

// The colour a state is written in on the status bar.
QColor ToneColour(controller::StateTone tone);
// The state in its colour, followed by the active faults in red; rich text. A stale
// status, the last one read before the link went, is all grey. A trip that raises many
// faults at once would push the connection off the status bar: the first kFaultsShown are
// named and the rest counted.
constexpr int kFaultsShown = 2;
QString InverterStatusHtml(const controller::InverterStatus& status, bool stale);
// Every active fault, one per line; empty when there is none.
QString FaultListText(const controller::InverterStatus& status);
// "SN 201512345678 | 3000 W | protocol type 2 | COM1 /dev/ttyUSB0"; the rated power is left
// out while it is unknown.
QString IdentityText(const controller::InverterIdentity& identity);
// "Pelorane - SN 201512345678, 3000 W, COM1".
QString WindowTitle(const controller::InverterIdentity& identity);

}  // namespace pelorane::shell
