#pragma once

#include <QDialog>

namespace pelorane::shell {

// "About Pelorane": logo, application icon, version and a notice line.
class CAboutDlg final : public QDialog {
    Q_OBJECT
public:
    explicit CAboutDlg(QWidget* parent);
};

}  // namespace pelorane::shell
