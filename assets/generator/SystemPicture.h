#pragma once

#include <QImage>

namespace pelorane::assets {

// "1.bmp": the principle of the system: PV array, inverter, public grid and the monitoring PC
// on the inverter's serial line.
QImage SystemPicture();

}  // namespace pelorane::assets
