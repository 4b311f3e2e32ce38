/*
 * Paints a text box over the shared backdrop: the backdrop slice first, then a translucent white
 * veil, then the text placed by LayOutTextBox using this widget's font metrics. SetText stores the
 * text and line count and always repaints; SetStale repaints only on a change and switches the pen
 * to grey.
 */
#include "shell/MyTextBox.h"

#include <QPainter>

#include "shell/Backdrop.h"
#include "shell/TextBoxLayout.h"

namespace pelorane::shell {
namespace {

const QColor kStaleText(140, 140, 140);

}  // namespace

CMyTextBox::CMyTextBox(const CBackdrop& backdrop, QWidget* view)
    : QWidget(view), backdrop_(backdrop), view_(*view) {}

void CMyTextBox::SetText(const QString& text, int lines) {
    text_ = text;
    lines_ = lines;
    update();
}

void CMyTextBox::SetStale(bool stale) {
    if (stale == stale_) return;
    stale_ = stale;
    update();
}

void CMyTextBox::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    backdrop_.PaintUnder(painter, *this, view_);
    // White at alpha 120 of 255, so the backdrop still shows through.
    painter.fillRect(rect(), QColor(255, 255, 255, 120));
    painter.setPen(stale_ ? kStaleText : QColor(Qt::black));
    const QFontMetrics metrics = fontMetrics();
    // Lets the layout measure pieces in pixels of this widget's font without knowing Qt.
    const auto widthOf = [&metrics](const std::string& piece) {
        return metrics.horizontalAdvance(QString::fromStdString(piece));
    };
    for (const PlacedText& piece : LayOutTextBox(text_.toStdString(), lines_, 0, 0, width(),
                                                 height(), metrics.height(), widthOf)) {
        // The layout gives each piece's top; adding the ascent gives the baseline drawText needs.
        painter.drawText(QPoint(piece.x, piece.y + metrics.ascent()),
                         QString::fromStdString(piece.text));
    }
}

}  // namespace pelorane::shell
