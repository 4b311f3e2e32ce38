#pragma once

#include <QImage>

namespace pelorane::assets {

QImage ApplicationIcon(int size);   // the monitor: sun over a PV module with a power curve
QImage LauncherIcon(int size);      // the launcher: the same module with a choice of power classes
QImage Logo();                      // 192 x 43, for the About box
QImage EnergyIcon();                // 69 x 50, beside the energy box
QImage Co2Icon();                   // 46 x 50, beside the CO2 box
QImage StateIcon(bool connected);   // 24 x 24, link state

}  // namespace pelorane::assets
