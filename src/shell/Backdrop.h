#pragma once

#include <QImage>

class QPainter;
class QWidget;

namespace pelorane::shell {

// The Power view's background picture "2.bmp". The view paints it whole; each widget on
// the view paints the slice that lies under its own position, so the widgets look
// transparent. Without the file nothing is painted and the view's plain colour shows.
class CBackdrop {
public:
    CBackdrop();
    explicit CBackdrop(QImage image) : image_(std::move(image)) {}

    bool loaded() const { return !image_.isNull(); }
    // The picture as painted: stretched with the view when the view is drawn larger or
    // smaller than its form.
    const QImage& image() const { return shown_.isNull() ? image_ : shown_; }
    // Stretches the picture by `factorX` and `factorY`; 1 and 1 paint it as it is.
    void Stretch(double factorX, double factorY);
    // Paints the part of the picture under `widget` (positioned in `view`) at its (0, 0).
    void PaintUnder(QPainter& painter, const QWidget& widget, const QWidget& view) const;

private:
    QImage image_;
    QImage shown_;  // null while the picture is painted as it is
};

}  // namespace pelorane::shell
