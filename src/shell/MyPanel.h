#pragma once

#include <QWidget>

#include "shell/GaugeGeometry.h"

namespace pelorane::shell {

class CBackdrop;

// The half-circle gauge: output power as a percentage of the rated power, on a ring of
// four green-to-cyan bands with ticks at 25, 50 and 75 %.
class CMyPanel final : public QWidget {
    Q_OBJECT
public:
    CMyPanel(const CBackdrop& backdrop, QWidget* view);

    // Places the dial on the placeholder rectangle, with room either side for the end
    // labels "0%" and "100%", which stand beside the dial.
    void PlaceOn(const QRect& placeholder);
    // Not limited: past 100 % the needle turns below the right end of the dial.
    void SetPercent(int percent);
    // Drawn in grey while the needle shows an old reading.
    void SetStale(bool stale);
    bool stale() const { return stale_; }
    float needleAngle() const { return needleAngle_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    GaugeGeometry Geometry() const;
    void DrawDial(QPainter& painter) const;
    void DrawNeedle(QPainter& painter) const;
    QColor BandColourOf(int k) const;

    const CBackdrop& backdrop_;
    QWidget& view_;
    float needleAngle_ = 90;
    int labelRoom_ = 0;
    bool stale_ = false;
};

}  // namespace pelorane::shell
