#pragma once

#include <QDialog>

class QButtonGroup;
class QSpinBox;

namespace pelorane::shell {

// "Data Options for Export": the time window (From and To in hours and minutes) and the
// spacing of the exported rows.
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

private:
    QSpinBox* fromHour_;
    QSpinBox* fromMinute_;
    QSpinBox* toHour_;
    QSpinBox* toMinute_;
    QButtonGroup* spacing_;
};

}  // namespace pelorane::shell
