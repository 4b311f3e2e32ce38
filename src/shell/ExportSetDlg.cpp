/*
 * Builds the export dialog at fixed dialog-unit positions in an 8-point form font. It keeps OK
 * disabled, with a red warning shown, while From is later than To. Every spin box change reruns
 * that check, and accept repeats it for paths that do not go through the disabled button. The
 * spacing choice is the radio group's id, 0..3, which IntervalOf turns into minutes.
 */
#include "shell/ExportSetDlg.h"

#include <QButtonGroup>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>

#include "qtcommon/DialogUnits.h"

namespace pelorane::shell {

using qtcommon::CDialogUnits;

namespace {

QSpinBox* Field(QWidget* parent, const CDialogUnits& du, int id, int x, int y, int maximum) {
    auto* field = new QSpinBox(parent);
    // The object name carries the numeric control id, so a field can be found by name.
    field->setObjectName(QStringLiteral("edit%1").arg(id));
    // Hours run 0..23 and minutes 0..59; setValue clamps anything outside that range.
    field->setRange(0, maximum);
    field->setGeometry(du.Rect(x, y, 39, 16));
    return field;
}

void Label(QWidget* parent, const CDialogUnits& du, const char* text, int x, int y) {
    auto* label = new QLabel(QString::fromUtf8(text), parent);
    label->move(du.Point(x, y));
}

}  // namespace

CExportSetDlg::CExportSetDlg(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Data Options for Export"));
    setFont(CDialogUnits::FormFont(8));
    // Measured after setFont, so every position below follows the 8-point form font.
    const CDialogUnits du(font());
    setFixedSize(du.Size(285, 140));
    Label(this, du, "From", 9, 15);
    Label(this, du, "Hour", 47, 15);
    Label(this, du, "Min.", 137, 15);
    Label(this, du, "To", 10, 48);
    Label(this, du, "Hour", 46, 49);
    Label(this, du, "Min.", 137, 49);
    fromHour_ = Field(this, du, 1002, 77, 12, 23);
    fromMinute_ = Field(this, du, 1003, 164, 12, 59);
    toHour_ = Field(this, du, 1004, 77, 45, 23);
    toMinute_ = Field(this, du, 1005, 164, 45, 59);

    spacing_ = new QButtonGroup(this);
    const struct {
        const char* text;
        int x, y, w;
    } radios[] = {{"By second", 14, 78, 80},
                  {"1Min", 110, 79, 44},
                  {"5Min", 164, 79, 44},
                  {"10Min", 218, 78, 44}};
    for (int i = 0; i < 4; ++i) {
        auto* radio = new QRadioButton(QString::fromUtf8(radios[i].text), this);
        radio->setGeometry(du.Rect(radios[i].x, radios[i].y, radios[i].w, 15));
        // The loop index becomes the button id, which choice() returns and IntervalOf maps.
        spacing_->addButton(radio, i);
    }
    // Starts at "By second" so a choice is checked before the caller sets one.
    SetChoice(0);

    // Between the spacing choices and the buttons, where the template has room.
    warning_ = new QLabel(this);
    warning_->setObjectName(QStringLiteral("windowWarning"));
    warning_->setGeometry(du.Rect(14, 97, 262, 12));
    warning_->setStyleSheet(QStringLiteral("color: #b00000"));
    warning_->hide();

    ok_ = new QPushButton(QStringLiteral("OK"), this);
    ok_->setGeometry(du.Rect(155, 114, 50, 14));
    ok_->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setGeometry(du.Rect(225, 114, 50, 14));
    connect(ok_, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    for (QSpinBox* field : {fromHour_, fromMinute_, toHour_, toMinute_}) {
        // Any field change reruns the check, so a reversed window given through SetTimes disables
        // OK at once.
        connect(field, &QSpinBox::valueChanged, this, &CExportSetDlg::UpdateWarning);
    }
}

bool CExportSetDlg::fromAfterTo() const {
    // Compares minutes of the day: 10:05 is 605 and 9:59 is 599, so From 10:05 with To 9:59 is
    // refused, while equal times pass.
    return fromHour() * 60 + fromMinute() > toHour() * 60 + toMinute();
}

QString CExportSetDlg::warning() const {
    return warning_->isHidden() ? QString() : warning_->text();
}

void CExportSetDlg::UpdateWarning() {
    warning_->setText(
        fromAfterTo() ? QStringLiteral("From is later than To: there would be nothing to export.")
                      : QString());
    warning_->setVisible(fromAfterTo());
    ok_->setEnabled(!fromAfterTo());
}

void CExportSetDlg::accept() {
    if (fromAfterTo()) return;  // Enter with the window still wrong
    QDialog::accept();
}

void CExportSetDlg::SetTimes(int fromHour, int fromMinute, int toHour, int toMinute) {
    fromHour_->setValue(fromHour);
    fromMinute_->setValue(fromMinute);
    toHour_->setValue(toHour);
    toMinute_->setValue(toMinute);
}

void CExportSetDlg::SetChoice(int choice) {
    spacing_->button(choice)->setChecked(true);
}

int CExportSetDlg::fromHour() const {
    return fromHour_->value();
}
int CExportSetDlg::fromMinute() const {
    return fromMinute_->value();
}
int CExportSetDlg::toHour() const {
    return toHour_->value();
}
int CExportSetDlg::toMinute() const {
    return toMinute_->value();
}
int CExportSetDlg::choice() const {
    return spacing_->checkedId();
}

int CExportSetDlg::IntervalOf(int choice) {
    constexpr int kIntervals[] = {0, 1, 5, 10};
    // Any id outside 0..3, including -1 from a group with nothing checked, falls back to 0, which
    // takes every sample.
    return choice >= 0 && choice < 4 ? kIntervals[choice] : 0;
}

}  // namespace pelorane::shell
