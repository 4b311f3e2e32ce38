#include "params-ui/MonitorWindow.h"

#include <QMessageBox>
#include <QScrollArea>
#include <QStyle>
#include <QTabWidget>
#include <QVBoxLayout>

#include "params-ui/ParPageWidget.h"
#include "params-ui/SinglePhaseLayout.h"
#include "qtcommon/DialogUnits.h"

namespace pelorane::params_ui {
namespace {

// Room for the title bar and borders the window system adds around the window.
const QSize kFrameAllowance(16, 40);
constexpr int kCancelButton = 2;

}  // namespace

CMonitorWindow::CMonitorWindow(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QString::fromUtf8(kCaption));
    setFont(qtcommon::CDialogUnits::FormFont(9));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    tabs_ = new QTabWidget(this);
    scroll_ = new QScrollArea(tabs_);
    scroll_->setWidgetResizable(true);
    scroll_->setFrameShape(QFrame::NoFrame);
    page_ = new CParPageWidget(p1::Layout(), scroll_);
    scroll_->setWidget(page_);
    tabs_->addTab(scroll_, QStringLiteral("Read Par."));
    layout->addWidget(tabs_);
    connect(page_, &CParPageWidget::commandClicked, this, [this](int control) {
        if (control == kCancelButton) reject();
    });
}

void CMonitorWindow::FitTo(const QSize& available) {
    // The page's hint plus what the tab control and margins add around the scroll area.
    const QSize chrome = sizeHint() - scroll_->sizeHint();
    const QSize room = available - kFrameAllowance;
    QSize wanted = page_->sizeHint() + chrome;
    // A scroll bar in one direction takes room in the other.
    const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    if (wanted.height() > room.height()) wanted.rwidth() += bar;
    if (wanted.width() > room.width()) wanted.rheight() += bar;
    resize(wanted.boundedTo(room));
}

void CMonitorWindow::ShowMessage(const std::string& title, const std::string& text) {
    QMessageBox::warning(this, QString::fromStdString(title), QString::fromStdString(text));
}

}  // namespace pelorane::params_ui
