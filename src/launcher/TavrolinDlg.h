#pragma once

#include <QDialog>
#include <QString>
#include <string>
#include <vector>

class QButtonGroup;

namespace pelorane::launcher {

// The launcher's one dialog: the user picks the power class of the attached inverter and
// "Continue" starts the matching Pelorane build, then closes. A build that cannot be
// started is said, and the choice is offered again.
class CTavrolinDlg : public QDialog {
public:
    // launcherFolder: the launcher's own folder, where the Pelorane builds are looked for
    // (and in the build tree, for a launcher run from there).
    explicit CTavrolinDlg(const QString& launcherFolder, QWidget* parent = nullptr);

    int familyIndex() const { return familyIndex_; }

private:
    void CreateFamilyGroup();
    void CreateButtons();
    void CreateAboutItem();
    void OnContinue();
    bool StartBuild(const std::string& program);

    std::vector<std::string> buildFolders_;
    int familyIndex_;
    QButtonGroup* familyGroup_;
};

}  // namespace pelorane::launcher
