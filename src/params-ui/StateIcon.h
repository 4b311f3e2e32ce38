#pragma once

#include <QPixmap>

namespace pelorane::params_ui {

// The state icons of the parameter page, drawn here rather than loaded: 139 inverting (a
// green disc with a sine wave), 140 waiting (a blue disc with a clock), 141 fault (a red
// disc with a cross), 142 any other state (an amber warning triangle). A null pixmap for
// any other id.
QPixmap StateIcon(int icon, int size);

}  // namespace pelorane::params_ui
