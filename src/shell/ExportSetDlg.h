#pragma once

#include <QDialog>

class QButtonGroup;
class QLabel;
class QPushButton;
class QSpinBox;

namespace pelorane::shell {

// "Data Options for Export": the time window (From and To in hours and minutes) and the
// spacing of the exported rows. A From later than To is warned of in the dialog, and OK
// stays refused until the window is mended: such a window would export nothing.
class CExportSetDlg final : public QDialog {
    Q_OBJECT
public:
    explicit CExportSetDlg(QWidget* parent);

    void SetTimes(int fromHour, int fromMinute, int toHour, int toMinute);
    void SetChoice(int choice);
    int fromHour() const;
    int fromMinute() const;
    int toHour() const;
    int toMinute() const;
    // 0 "By second", 1 "1Min", 2 "5Min", 3 "10Min".
    int choice() const;
    // Minutes between rows for the choice; 0 takes every sample.
    static int IntervalOf(int choice);
    bool fromAfterTo() const;
    QString warning() const;  // empty while the window is sound

    void accept() override;

private:
    void UpdateWarning();

    QSpinBox* fromHour_;
    QSpinBox* fromMinute_;
    QSpinBox* toHour_;
    QSpinBox* toMinute_;
    QButtonGroup* spacing_;
    QLabel* warning_;
    QPushButton* ok_;
};

}  // namespace pelorane::shell
