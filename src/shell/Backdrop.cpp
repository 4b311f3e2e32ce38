/*
 * Loads the backdrop picture once and keeps a stretched copy only while the view is drawn at
 * another size. A widget paints its slice by mapping its own origin into the view's coordinates
 * and copying that rectangle of image().
 */
#include "shell/Backdrop.h"

#include <QPainter>
#include <QWidget>

#include "base/DataFiles.h"
#include "shell/DataImage.h"

namespace pelorane::shell {

CBackdrop::CBackdrop() {
    const std::string path = base::FindDataFile("2.bmp");
    if (!path.empty()) image_ = LoadDataImage(path).image;
}

void CBackdrop::Stretch(double factorX, double factorY) {
    if (image_.isNull()) return;
    const QSize size(qRound(image_.width() * factorX), qRound(image_.height() * factorY));
    // At natural size the copy is dropped, so image() returns the original again. A size already
    // cached is not rescaled.
    if (size == image_.size()) {
        shown_ = QImage();
    } else if (size != shown_.size()) {
        shown_ = image_.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
}

void CBackdrop::PaintUnder(QPainter& painter, const QWidget& widget, const QWidget& view) const {
    if (image_.isNull()) return;
    const QPoint origin = widget.mapTo(&view, QPoint(0, 0));
    painter.drawImage(QPoint(0, 0), image(), QRect(origin, widget.size()));
}

}  // namespace pelorane::shell
