#pragma once

#include <QLabel>

namespace pelorane::shell {

// A status bar field that gives way on a narrow window: its text is cut with "..." to the
// width it gets, and the whole text is in its tooltip.
class CElidedLabel final : public QLabel {
    Q_OBJECT
public:
    explicit CElidedLabel(const QString& text = QString(), QWidget* parent = nullptr);

    // `toolTip` empty: the text itself.
    void SetFullText(const QString& text, const QString& toolTip = QString());
    const QString& fullText() const { return full_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void Elide();

    QString full_;
};

}  // namespace pelorane::shell
