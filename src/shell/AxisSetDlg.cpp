#include "shell/AxisSetDlg.h"

#include <QLabel>
#include <QPushButton>
#include <QSpinBox>

#include "shell/DialogUnits.h"

namespace pelorane::shell {
namespace {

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
}

void CAxisSetDlg::SetTimes(int fromHour, int fromMinute, int toHour, int toMinute) {
    fromHour_->setValue(fromHour);
    fromMinute_->setValue(fromMinute);
    toHour_->setValue(toHour);
    toMinute_->setValue(toMinute);
}

int CAxisSetDlg::fromHour() const { return fromHour_->value(); }
int CAxisSetDlg::fromMinute() const { return fromMinute_->value(); }
int CAxisSetDlg::toHour() const { return toHour_->value(); }
int CAxisSetDlg::toMinute() const { return toMinute_->value(); }

}  // namespace pelorane::shell
