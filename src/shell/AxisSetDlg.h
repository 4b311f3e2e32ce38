#pragma once

#include <QDialog>
#include <ctime>

class QLabel;
class QSpinBox;

namespace pelorane::shell {

// "Time span": the chart's visible window by clock time, From and To in hours and minutes.
// OK is refused, with a message in the dialog, while From is before To but To is not after
// the clock time the chart starts at: such a window would end before the series starts.
// (From at or after To closes the dialog as before; the caller then changes nothing.)
class CAxisSetDlg final : public QDialog {
    Q_OBJECT
public:
    // The chart's start is taken from the chart among the parent's children, if any.
    explicit CAxisSetDlg(QWidget* parent);

    void SetTimes(int fromHour, int fromMinute, int toHour, int toMinute);
    // The local clock time of the chart's first sample; a negative hour means not known
    // (nothing is refused then).
    void SetSeriesStart(int hour, int minute);
    void SetSeriesStart(std::time_t start);
    int fromHour() const;
    int fromMinute() const;
    int toHour() const;
    int toMinute() const;
    // The reason OK was refused; empty while nothing was refused.
    QString message() const;

    void accept() override;

private:
    QSpinBox* fromHour_;
    QSpinBox* fromMinute_;
    QSpinBox* toHour_;
    QSpinBox* toMinute_;
    QLabel* message_;
    int startHour_ = -1;
    int startMinute_ = -1;
};

}  // namespace pelorane::shell
