#pragma once

#include <QDialog>

#include "controller/DetectionDialog.h"

class QListWidget;
class QPushButton;

namespace pelorane::shell {

// "Communication detecting": one line per port tried while discovery runs. The view
// shows it modally while a search probes and closes it when an inverter answers.
class CAutoComDlg final : public QDialog, public controller::DetectionDialog {
    Q_OBJECT
public:
    explicit CAutoComDlg(QWidget* parent);

    int Exec() override;
    void AddDetectLine(const std::string& text) override;
    void Close(int result) override;

    QStringList lines() const;

protected:
    void reject() override;

private:
    QListWidget* list_;
};

}  // namespace pelorane::shell
