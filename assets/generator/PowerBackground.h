#pragma once

#include <QImage>

namespace pelorane::assets {

// "2.bmp": the Power view's background at the size of the view's form, with calm panels
// where the chart, the energy box, the gauge and the power box are placed.
QImage PowerBackground();

}  // namespace pelorane::assets
