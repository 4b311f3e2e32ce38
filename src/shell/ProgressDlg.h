#pragma once

#include <QDialog>

class QLabel;

namespace pelorane::shell {

// "Save Progress": shown while an export writes its file. It has no close box; Enter or
// Escape hide it while the export goes on.
class CProgressDlg final : public QDialog {
    Q_OBJECT
public:
    explicit CProgressDlg(QWidget* parent);

    int Run();
    void ShowPercent(int percent);
    QString text() const;

private:
    QLabel* text_;
};

}  // namespace pelorane::shell
