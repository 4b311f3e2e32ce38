#include "launcher/TavrolinDlg.h"

#include <QAction>
#include <QButtonGroup>
#include <QIcon>
#include <QLabel>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>

#include "launcher/LaunchTarget.h"
#include "qtcommon/AboutDlg.h"
#include "qtcommon/DialogUnits.h"

namespace pelorane::launcher {

using qtcommon::CDialogUnits;

namespace {

struct FamilyButton {
    const char* text;
    int x, y, width, height;
    bool visible;
};

// In radio-group order: the position of a button is its family index.
constexpr FamilyButton kFamilyButtons[] = {
    {"1-5K(Inverter Version 5.04 and earlier)", 25, 14, 273, 23, false},
    {"1-5K", 25, 21, 274, 18, true},
    {"6-20K", 25, 61, 156, 18, true},
    {"Digital 1-5K", 25, 139, 156, 18, false},
};

// Above the family choice, whose button texts name the power classes only.
QString RatedPowerHeading() {
    return QStringLiteral("Rated power: 1-5 kW single-phase / 6-20 kW three-phase");
}

// The launcher's About box: its window's icon, name and version, in the desktop's font.
void ShowAbout(QDialog* launcher) {
    constexpr qtcommon::CAboutDlg::Layout layout = {.pointSize = 0,
                                                    .form = {170, 62},
                                                    .icon = {14, 14},
                                                    .version = {42, 14},
                                                    .notice = {42, 26},
                                                    .ok = {113, 41, 50, 14}};
    const qtcommon::CAboutDlg::Content content = {
        .title = QStringLiteral("About Tavrolin"),
        .version = QStringLiteral("Tavrolin, Version 1.0"),
        .notice = QStringLiteral("Starts the Pelorane monitor."),
        .icon = launcher->windowIcon()};
    qtcommon::CAboutDlg(launcher, content, layout).exec();
}

}  // namespace

CTavrolinDlg::CTavrolinDlg(const QString& launcherFolder, QWidget* parent)
    : QDialog(parent),
      buildFolders_(BuildFolders(launcherFolder.toStdString(), CompiledBuildTree())),
      familyIndex_(kSinglePhase),
      familyGroup_(new QButtonGroup(this)) {
    setWindowTitle(QStringLiteral("Tavrolin"));
    setWindowIcon(QIcon::fromTheme(QStringLiteral("tavrolin"),
                                   style()->standardIcon(QStyle::SP_ComputerIcon)));
    setFixedSize(CDialogUnits(font()).Size(320, 200));
    CreateFamilyGroup();
    CreateButtons();
    CreateAboutItem();
}

void CTavrolinDlg::CreateFamilyGroup() {
    const CDialogUnits units(font());
    auto* heading = new QLabel(RatedPowerHeading(), this);
    heading->setObjectName(QStringLiteral("heading"));
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);
    // Over the first visible choice, where the hidden one above it leaves room.
    heading->setGeometry(units.Rect(25, 5, 273, 12));
    int index = 0;
    for (const FamilyButton& family : kFamilyButtons) {
        auto* button = new QRadioButton(QString::fromUtf8(family.text), this);
        button->setGeometry(units.Rect(family.x, family.y, family.width, family.height));
        button->setVisible(family.visible);
        familyGroup_->addButton(button, index++);
    }
    familyGroup_->button(familyIndex_)->setChecked(true);
}

void CTavrolinDlg::CreateButtons() {
    const CDialogUnits units(font());
    auto* continueButton = new QPushButton(QStringLiteral("Continue"), this);
    continueButton->setGeometry(units.Rect(201, 175, 50, 14));
    continueButton->setDefault(true);
    connect(continueButton, &QPushButton::clicked, this, &CTavrolinDlg::OnContinue);

    auto* exitButton = new QPushButton(QStringLiteral("Exit"), this);
    exitButton->setGeometry(units.Rect(255, 175, 50, 14));
    connect(exitButton, &QPushButton::clicked, this, &QDialog::reject);
}

// Desktops other than Windows give a program no way into the window's system menu, so the
// About item lives in the dialog's context menu instead.
void CTavrolinDlg::CreateAboutItem() {
    auto* about = new QAction(QStringLiteral("&About Tavrolin..."), this);
    connect(about, &QAction::triggered, this, [this] { ShowAbout(this); });
    addAction(about);
    setContextMenuPolicy(Qt::ActionsContextMenu);
}

void CTavrolinDlg::OnContinue() {
    familyIndex_ = familyGroup_->checkedId();
    const std::string name = BuildProgramName(familyIndex_);
    // A choice that no build serves starts nothing; one that fails keeps the choice open.
    if (name.empty() || StartBuild(name)) accept();
}

// The launcher does not wait for the build: it starts it on its own and exits. A start that
// fails is said, since otherwise the launcher would leave nothing running and no reason.
bool CTavrolinDlg::StartBuild(const std::string& name) {
    const std::string found = FindBuild(buildFolders_, familyIndex_);
    QString reason;
    if (found.empty()) {
        QStringList places;
        for (const std::string& folder : buildFolders_) {
            places << QString::fromStdString(LaunchTarget(folder, familyIndex_));
        }
        reason = QStringLiteral("The program is missing. It was looked for as:\n%1")
                     .arg(places.join(QLatin1Char('\n')));
    } else {
        QProcess process;
        process.setProgram(QString::fromStdString(found));
        if (process.startDetached()) return true;
        reason = QStringLiteral("%1: %2").arg(QString::fromStdString(found), process.errorString());
    }
    QMessageBox::warning(
        this, QStringLiteral("Tavrolin"),
        QStringLiteral("Cannot start %1.\n%2").arg(QString::fromStdString(name), reason));
    return false;
}

}  // namespace pelorane::launcher
