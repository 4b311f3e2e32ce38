/*
 * Keeps the whole text aside and shows it cut to the label's current content width, recomputed on
 * every new text and every resize. The size hints report the full width so layouts offer room for
 * it.
 */
#include "shell/ElidedLabel.h"

#include <QResizeEvent>

namespace pelorane::shell {

CElidedLabel::CElidedLabel(const QString& text, QWidget* parent) : QLabel(parent) {
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    SetFullText(text);
}

void CElidedLabel::SetFullText(const QString& text, const QString& toolTip) {
    full_ = text;
    setToolTip(toolTip.isEmpty() ? text : toolTip);
    // The preferred width depends on the text, so the layout is told to ask again before elision
    // uses the current width.
    updateGeometry();
    Elide();
}

QSize CElidedLabel::sizeHint() const {
    const QMargins m = contentsMargins();
    return {fontMetrics().horizontalAdvance(full_) + m.left() + m.right() + 2 * margin(),
            QLabel::sizeHint().height()};
}

// Room for a few characters and the dots, so that the field never vanishes.
QSize CElidedLabel::minimumSizeHint() const {
    return {
        std::min(sizeHint().width(), fontMetrics().horizontalAdvance(QStringLiteral("MMMM..."))),
        QLabel::minimumSizeHint().height()};
}

void CElidedLabel::resizeEvent(QResizeEvent* event) {
    QLabel::resizeEvent(event);
    Elide();
}

void CElidedLabel::Elide() {
    setText(fontMetrics().elidedText(full_, Qt::ElideRight, contentsRect().width()));
}

}  // namespace pelorane::shell
