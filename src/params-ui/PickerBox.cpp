/*
 * Pairs a date or time editor with a check box that marks whether it holds a value. The one format
 * chosen in the constructor serves both SetText's parsing and Text's formatting. The box's toggled
 * signal enables or disables the editor. SetValid also sets that state directly, because
 * setChecked emits nothing when the check state does not change.
 */
#include "params-ui/PickerBox.h"

#include <QCheckBox>
#include <QDateTimeEdit>
#include <QHBoxLayout>

namespace pelorane::params_ui {

CPickerBox::CPickerBox(Kind kind, QWidget* parent)
    : QWidget(parent),
      kind_(kind),
      format_(kind == Kind::Date ? QStringLiteral("yyyy-MM-dd") : QStringLiteral("HH:mm:ss")),
      valid_(new QCheckBox(this)),
      edit_(new QDateTimeEdit(QDateTime::currentDateTime(), this)) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(2);
    edit_->setDisplayFormat(format_);
    edit_->setCalendarPopup(kind == Kind::Date);
    row->addWidget(valid_);
    row->addWidget(edit_, 1);
    connect(valid_, &QCheckBox::toggled, edit_, &QWidget::setEnabled);
    SetValid(true);
}

void CPickerBox::SetText(const QString& text) {
    const QDateTime value = QDateTime::fromString(text, format_);
    if (!value.isValid()) {
        SetValid(false);
        return;
    }
    // Only the picker's own part of the value changes.
    if (kind_ == Kind::Date) {
        edit_->setDate(value.date());
    } else {
        edit_->setTime(value.time());
    }
    SetValid(true);
}

QString CPickerBox::Text() const {
    // An unticked box gives an empty string, whatever the editor still shows.
    return valid_->isChecked() ? edit_->dateTime().toString(format_) : QString();
}

void CPickerBox::SetValid(bool valid) {
    valid_->setChecked(valid);
    edit_->setEnabled(valid);
}

}  // namespace pelorane::params_ui
