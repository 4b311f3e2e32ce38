#pragma once

#include <QDialog>

namespace pelorane::launcher {

// The About box of the launcher: its icon, name and version.
class CAboutDlg : public QDialog {
public:
    explicit CAboutDlg(QWidget* parent = nullptr);
};

}  // namespace pelorane::launcher
