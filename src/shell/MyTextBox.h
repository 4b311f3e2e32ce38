#pragma once

#include <QString>
#include <QWidget>

namespace pelorane::shell {

class CBackdrop;

// A translucent white box with one or more lines of text; a tab in a line splits it into
// a label on the left and a value on the right.
class CMyTextBox final : public QWidget {
    Q_OBJECT
public:
    CMyTextBox(const CBackdrop& backdrop, QWidget* view);

    // Until the first call nothing but the veil is drawn.
    void SetText(const QString& text, int lines);
    // Greyed while the text is an old reading.
    void SetStale(bool stale);
    bool stale() const { return stale_; }
    const QString& text() const { return text_; }
    int lineCount() const { return lines_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    const CBackdrop& backdrop_;
    QWidget& view_;
    QString text_ = QStringLiteral("Text");
    int lines_ = 0;
    bool stale_ = false;
};

}  // namespace pelorane::shell
