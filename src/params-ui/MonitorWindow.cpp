/*
 * Builds the parameter dialog's window: a tab widget with one page per layout of the model family,
 * a Close button box only for the three-phase family, and an F1 shortcut that passes the help
 * chapter to an opener set from outside. Cancel from a page and Close both end in reject, which
 * closes only when no close check is set or the check returns true; Dismiss skips the check. FitTo
 * sizes the window from its size hint to the room left after the frame allowance.
 */
#include "params-ui/MonitorWindow.h"

#include <QDialogButtonBox>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollArea>
#include <QShortcut>
#include <QStyle>
#include <QTabWidget>
#include <QVBoxLayout>

#include "params-ui/GridSettingsLayout.h"
#include "params-ui/ParPageWidget.h"
#include "params-ui/SinglePhaseLayout.h"
#include "params-ui/ThreePhaseLiveLayout.h"
#include "qtcommon/DialogUnits.h"

namespace pelorane::params_ui {
namespace {

// Room for the title bar and borders the window system adds around the window.
const QSize kFrameAllowance(16, 40);
// The page command id that AddTab's handler treats as Cancel, sending it through reject like
// Close.
constexpr int kCancelButton = 2;

}  // namespace

CMonitorWindow::CMonitorWindow(base::ModelFamily family, const base::MessageCatalogue& catalogue,
                               QWidget* parent)
    : QDialog(parent) {
    setWindowTitle(QString::fromUtf8(kCaption));
    setFont(qtcommon::CDialogUnits::FormFont(9));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    tabs_ = new QTabWidget(this);
    layout->addWidget(tabs_);
    if (family == base::ModelFamily::SinglePhase) {
        AddTab("Read Par.", new CParPageWidget(p1::Layout(), catalogue));
    } else {
        AddTab("Read Par.", new CParPageWidget(mp1::Layout(), catalogue));
        AddTab("Par. Set", new CParPageWidget(mp2::Layout(), catalogue));
        // Neither three-phase page shows a button that closes the dialog.
        AddCloseButton();
    }
    connect(new QShortcut(QKeySequence::HelpContents, this), &QShortcut::activated, this,
            &CMonitorWindow::OpenHelp);
}

void CMonitorWindow::AddTab(const char* text, CParPageWidget* page) {
    tabs_->addTab(page, QString::fromUtf8(text));
    pages_.push_back(page);
    // Every page reports its command clicks here; this handler acts on kCancelButton and ignores
    // the rest.
    connect(page, &CParPageWidget::commandClicked, this, [this](int control) {
        if (control == kCancelButton) reject();
    });
}

void CMonitorWindow::AddCloseButton() {
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    close_ = buttons->button(QDialogButtonBox::Close);
    // Enter belongs to the page's default button.
    close_->setAutoDefault(false);
    connect(buttons, &QDialogButtonBox::rejected, this, &CMonitorWindow::reject);
    layout()->addWidget(buttons);
}

QScrollArea& CMonitorWindow::scrollArea(int tab) {
    return page(tab).scrollArea();
}

// Example with a 16-pixel scroll bar: available 800x600 leaves room 784x560. A hint of 700x900 is
// too tall, so its width grows to 716 for the vertical bar, and the result is bounded to 716x560.
void CMonitorWindow::FitTo(const QSize& available) {
    const QSize room = available - kFrameAllowance;
    QSize wanted = sizeHint();
    // A scroll bar in one direction takes room in the other.
    const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    if (wanted.height() > room.height()) wanted.rwidth() += bar;
    if (wanted.width() > room.width()) wanted.rheight() += bar;
    resize(wanted.boundedTo(room));
}

void CMonitorWindow::reject() {
    if (!closeCheck_ || closeCheck_()) QDialog::reject();
}

void CMonitorWindow::OpenHelp() {
    if (helpOpener_) helpOpener_(this, QString::fromUtf8(kHelpChapter));
}

void CMonitorWindow::ShowMessage(const std::string& title, const std::string& text) {
    QMessageBox::warning(this, QString::fromStdString(title), QString::fromStdString(text));
}

}  // namespace pelorane::params_ui
