#pragma once

#include <QDir>
#include <QImage>
#include <QWidget>

namespace pelorane::shell::testing {

// Saves what the widget shows as <name>.png in the build's screenshot folder.
inline void SaveScreenshot(QWidget& widget, const QString& name) {
    QDir().mkpath(QStringLiteral(PELORANE_SCREENSHOT_DIR));
    widget.grab().save(QStringLiteral(PELORANE_SCREENSHOT_DIR "/%1.png").arg(name));
}

inline bool IsColour(QRgb pixel, int r, int g, int b, int tolerance = 0) {
    return std::abs(qRed(pixel) - r) <= tolerance && std::abs(qGreen(pixel) - g) <= tolerance &&
           std::abs(qBlue(pixel) - b) <= tolerance;
}

}  // namespace pelorane::shell::testing
