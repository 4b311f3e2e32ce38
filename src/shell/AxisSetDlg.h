#pragma once

#include <QDialog>

class QSpinBox;

namespace pelorane::shell {

// "Time span": the chart's visible window by clock time, From and To in hours and minutes.
class CAxisSetDlg final : public QDialog {
    Q_OBJECT
public:
    explicit CAxisSetDlg(QWidget* parent);

    void SetTimes(int fromHour, int fromMinute, int toHour, int toMinute);
    int fromHour() const;
    int fromMinute() const;
    int toHour() const;
    int toMinute() const;

private:
    QSpinBox* fromHour_;
    QSpinBox* fromMinute_;
    QSpinBox* toHour_;
    QSpinBox* toMinute_;
};

}  // namespace pelorane::shell
