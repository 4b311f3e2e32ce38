#pragma once

#include <QWidget>

class QCheckBox;
class QDateTimeEdit;

namespace pelorane::params_ui {

// A date or a time picker that may hold no valid value, as the inverter's clock words can:
// the check box in front of it says whether it holds one. Its text is "yyyy-MM-dd" for a
// date, "HH:mm:ss" for a time, and empty without a valid value.
class CPickerBox final : public QWidget {
    Q_OBJECT
public:
    enum class Kind { Date, Time };

    CPickerBox(Kind kind, QWidget* parent);

    // A text that is no date (or time) in the picker's format clears it.
    void SetText(const QString& text);
    QString Text() const;

    QDateTimeEdit& edit() { return *edit_; }
    QCheckBox& valid() { return *valid_; }

private:
    void SetValid(bool valid);

    const Kind kind_;
    const QString format_;
    QCheckBox* valid_;
    QDateTimeEdit* edit_;
};

}  // namespace pelorane::params_ui
