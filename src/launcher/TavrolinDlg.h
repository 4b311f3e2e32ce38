#pragma once

#include <QDialog>
#include <QString>

class QButtonGroup;

namespace pelorane::launcher {

// The launcher's one dialog: the user picks the power class of the attached inverter and
// "Continue" starts the matching Pelorane build from the launcher's folder, then closes.
class CTavrolinDlg : public QDialog {
public:
    // launcherFolder: where the Pelorane builds are looked for (the launcher's own folder).
    explicit CTavrolinDlg(const QString& launcherFolder, QWidget* parent = nullptr);

    int familyIndex() const { return familyIndex_; }

private:
    void CreateFamilyGroup();
    void CreateButtons();
    void CreateAboutItem();
    void OnContinue();
    void StartBuild(const QString& program);

    QString launcherFolder_;
    int familyIndex_;
    QButtonGroup* familyGroup_;
};

}  // namespace pelorane::launcher
