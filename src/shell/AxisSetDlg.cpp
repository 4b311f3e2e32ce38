/*
 * Lets the user choose From and To clock times for the chart in four spin boxes, hours 0–23 and
 * minutes 0–59. accept refuses a To time at or before the series start given to SetSeriesStart,
 * showing a red message that any spin box change hides again. SetTimes fills the fields, and the
 * four getters read them back.
 */
#include "shell/AxisSetDlg.h"

#include <QLabel>
#include <QPushButton>
#include <QSpinBox>

#include "qtcommon/DialogUnits.h"

namespace pelorane::shell {

using qtcommon::CDialogUnits;

namespace {

// Every field is 40 by 14 dialog units with a range from 0 to the given maximum.
QSpinBox* Field(QWidget* parent, const CDialogUnits& du, int x, int y, int maximum) {
    auto* field = new QSpinBox(parent);
    field->setRange(0, maximum);
    field->setGeometry(du.Rect(x, y, 40, 14));
    return field;
}

void Label(QWidget* parent, const CDialogUnits& du, const char* text, int x, int y) {
    auto* label = new QLabel(QString::fromUtf8(text), parent);
    label->move(du.Point(x, y));
}

}  // namespace

CAxisSetDlg::CAxisSetDlg(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Time span"));
    setFont(CDialogUnits::FormFont(8));
    const CDialogUnits du(font());
    setFixedSize(du.Size(316, 110));
    Label(this, du, "Absolute Time", 7, 7);
    Label(this, du, "From:", 16, 25);
    Label(this, du, "To:", 17, 51);
    Label(this, du, "Hour", 50, 26);
    Label(this, du, "Hour", 49, 52);
    Label(this, du, "Min", 116, 25);
    Label(this, du, "Min", 116, 52);
    fromHour_ = Field(this, du, 74, 23, 23);
    fromMinute_ = Field(this, du, 138, 22, 59);
    toHour_ = Field(this, du, 72, 49, 23);
    toMinute_ = Field(this, du, 138, 48, 59);
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setGeometry(du.Rect(205, 89, 50, 14));
    ok->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setGeometry(du.Rect(259, 89, 50, 14));
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    message_ = new QLabel(this);
    message_->setObjectName(QStringLiteral("message"));
    message_->setGeometry(du.Rect(7, 68, 302, 18));
    message_->setWordWrap(true);
    message_->setStyleSheet(QStringLiteral("color: rgb(192, 0, 0)"));
    message_->hide();
    // Editing any field hides the message, so a refusal does not stay shown after the times
    // change.
    for (QSpinBox* field : {fromHour_, fromMinute_, toHour_, toMinute_}) {
        connect(field, &QSpinBox::valueChanged, message_, &QLabel::hide);
    }
}

void CAxisSetDlg::SetSeriesStart(int hour, int minute) {
    startHour_ = hour;
    startMinute_ = minute;
}

void CAxisSetDlg::SetSeriesStart(std::time_t start) {
    std::tm local{};
    // The start is converted to local hour and minute; if localtime_r fails, a start of -1 turns
    // the check off.
    if (localtime_r(&start, &local)) {
        SetSeriesStart(local.tm_hour, local.tm_min);
    } else {
        SetSeriesStart(-1, -1);
    }
}

QString CAxisSetDlg::message() const {
    // A hidden message reads as an empty string.
    return message_->isHidden() ? QString() : message_->text();
}

void CAxisSetDlg::accept() {
    // Times are compared as minutes since midnight, for example 7:30 gives 450.
    const int from = fromHour() * 60 + fromMinute();
    const int to = toHour() * 60 + toMinute();
    // Refused only when From is before To, a start is known, and To is at or before the start. For
    // example, a start of 8:15 (495), From 6:00 (360) and To 8:00 (480) is refused with "08:15".
    // When From is not before To, the dialog accepts as is.
    if (from < to && startHour_ >= 0 && to <= startHour_ * 60 + startMinute_) {
        const QString start = QStringLiteral("%1:%2")
                                  .arg(startHour_, 2, 10, QLatin1Char('0'))
                                  .arg(startMinute_, 2, 10, QLatin1Char('0'));
        message_->setText(
            QStringLiteral("The chart starts at %1: choose a To time after %1.").arg(start));
        message_->show();
        // Returning without accepting keeps the dialog open.
        return;
    }
    QDialog::accept();
}

void CAxisSetDlg::SetTimes(int fromHour, int fromMinute, int toHour, int toMinute) {
    // A programmatic setValue that changes a value also emits valueChanged, which hides a shown
    // message.
    fromHour_->setValue(fromHour);
    fromMinute_->setValue(fromMinute);
    toHour_->setValue(toHour);
    toMinute_->setValue(toMinute);
}

int CAxisSetDlg::fromHour() const {
    return fromHour_->value();
}
int CAxisSetDlg::fromMinute() const {
    return fromMinute_->value();
}
int CAxisSetDlg::toHour() const {
    return toHour_->value();
}
int CAxisSetDlg::toMinute() const {
    return toMinute_->value();
}

}  // namespace pelorane::shell
