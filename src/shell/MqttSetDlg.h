#pragma once

#include <QDialog>

#include "publish/MqttSettingsFile.h"

class QCheckBox;
class QFormLayout;
class QLabel;
class QLineEdit;

namespace pelorane::shell {

// "MQTT": where the window publishes each cycle. OK is refused, with the reason in the
// dialog, while the URL or a file cannot be used; the password is never asked for here,
// only the file it is read from (or PELORANE_MQTT_PASSWORD).
class CMqttSetDlg final : public QDialog {
    Q_OBJECT
public:
    CMqttSetDlg(const publish::SavedMqttSettings& settings, QWidget* parent);

    publish::SavedMqttSettings settings() const;
    // The reason OK was refused; empty while nothing was refused.
    QString message() const;

    void accept() override;

private:
    QLineEdit* AddFileRow(QFormLayout& form, const QString& label, const QString& text);

    QCheckBox* enabled_;
    QLineEdit* url_;
    QLineEdit* caFile_;
    QLineEdit* passwordFile_;
    QLineEdit* topicPrefix_;
    QLabel* message_;
    int queueBound_;
};

}  // namespace pelorane::shell
