#pragma once

#include <QImage>
#include <QString>
#include <vector>

namespace pelorane::assets {

struct ToolbarImage {
    QString name;  // file stem under toolbar/: <name>.png and <name>-disabled.png
    QImage normal;
    QImage disabled;
};

// The six 85 x 60 toolbar buttons, left to right: link, parameters, save data, time span,
// position read-out, tracking.
std::vector<ToolbarImage> ToolbarImages();

}  // namespace pelorane::assets
