#pragma once

#include <QDir>
#include <QImage>
#include <QPainter>
#include <QWidget>

namespace pelorane::shell::testing {

// Saves what the widget shows as <name>.png in the build's screenshot folder. The
// offscreen platform draws no window frames, so a window gets a plain caption bar with
// its title on top.
inline void SaveScreenshot(QWidget& widget, const QString& name) {
    QDir().mkpath(QStringLiteral(PELORANE_SCREENSHOT_DIR));
    const QPixmap content = widget.grab();
    QPixmap shot = content;
    if (widget.isWindow()) {
        constexpr int kCaption = 26;
        shot = QPixmap(content.width() + 2, content.height() + kCaption + 1);
        shot.fill(QColor(60, 90, 130));
        QPainter painter(&shot);
        painter.drawPixmap(1, kCaption, content);
        painter.setPen(Qt::white);
        QFont font = widget.font();
        font.setBold(true);
        painter.setFont(font);
        painter.drawText(QRect(10, 0, shot.width() - 20, kCaption), Qt::AlignVCenter,
                         widget.windowTitle());
    }
    shot.save(QStringLiteral(PELORANE_SCREENSHOT_DIR "/%1.png").arg(name));
}

inline bool IsColour(QRgb pixel, int r, int g, int b, int tolerance = 0) {
    return std::abs(qRed(pixel) - r) <= tolerance && std::abs(qGreen(pixel) - g) <= tolerance &&
           std::abs(qBlue(pixel) - b) <= tolerance;
}

}  // namespace pelorane::shell::testing
