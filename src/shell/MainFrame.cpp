/*
 * Builds the monitor's main window around a tab widget that holds the power curve view and the
 * system page, with menus, a toolbar and a status bar. Each command is one QAction stored by id in
 * actions_ and shared by its menu entry and toolbar button. UpdateCommands recomputes their
 * enabled and checked states through StateOf on view signals, on tab switches and on a 250 ms
 * timer. Signals from the view fill the status bar labels. The frame is built first, then Attach
 * gives it the program and Start starts the view. Closing asks for confirmation while the line is
 * open, then shuts the view down.
 */
#include "shell/MainFrame.h"

#include <QAction>
#include <QCloseEvent>
#include <QKeySequence>
#include <QLabel>
#include <QMenuBar>
#include <QMessageBox>
#include <QPainter>
#include <QStatusBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include "base/DataFiles.h"
#include "params-ui/ParameterSession.h"
#include "qtcommon/AboutDlg.h"
#include "shell/CommandRouting.h"
#include "shell/FlowPane.h"
#include "shell/HelpViewer.h"
#include "shell/StatusBarTexts.h"
#include "shell/SystemPage.h"

namespace pelorane::shell {
namespace {

const QSize kButtonImage(85, 60);

struct ToolbarButton {
    int id;
    const char* image;    // assets/toolbar/<image>.png and <image>-disabled.png
    const char* caption;  // drawn on a stand-in image when the file is missing
    const char* toolTip;
};

// Buttons appear in this order. Every id here needs an action made by CreateMenus first, because
// CreateToolbar uses action(id) without checking it.
constexpr ToolbarButton kToolbar[] = {
    {kIdCom, "com", "Com", "Search the serial ports for the inverter, or close the line"},
    {kIdPar, "par", "Par", "Read and write the inverter's settings (monitoring pauses meanwhile)"},
    {kIdSaveData, "save", "Save", "Save a time window of today's measurements as a workbook"},
    {kIdXScope, "xscope", "XScope", "Choose the time window the chart shows"},
    {kIdPosition, "position", "Position", "Position cursor: click the curve to read a sample"},
    {kIdTracking, "tracking", "Tracking", "Tracking: the chart follows the newest sample"},
};

// Draws a rounded frame with the caption, blue when enabled and grey when disabled, so a missing
// image still leaves a usable button.
QPixmap StandIn(const char* caption, bool enabled) {
    QPixmap pixmap(kButtonImage);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(enabled ? QColor(40, 90, 150) : QColor(160, 160, 160), 2));
    painter.setBrush(enabled ? QColor(225, 236, 248) : QColor(236, 236, 236));
    painter.drawRoundedRect(QRectF(4, 4, 77, 52), 8, 8);
    painter.drawText(pixmap.rect(), Qt::AlignCenter, QString::fromLatin1(caption));
    return pixmap;
}

QPixmap ButtonImage(const ToolbarButton& button, bool enabled) {
    const std::string name =
        std::string("toolbar/") + button.image + (enabled ? ".png" : "-disabled.png");
    QPixmap pixmap(QString::fromStdString(base::FindDataFile(name)));
    return pixmap.isNull() ? StandIn(button.caption, enabled) : pixmap;
}

QString DataFilePath(const char* name) {
    return QString::fromStdString(base::FindDataFile(name));
}

// The monitor's About box: its logo above, in the dialog units of a 9-point form.
void ShowAbout(QWidget* parent) {
    constexpr qtcommon::CAboutDlg::Layout layout = {.pointSize = 9,
                                                    .form = {282, 145},
                                                    .logo = {15, 7, 131, 55},
                                                    .icon = {21, 74},
                                                    .version = {49, 74},
                                                    .notice = {47, 94},
                                                    .ok = {225, 124, 50, 14}};
    const qtcommon::CAboutDlg::Content content = {
        .title = QStringLiteral("About Pelorane"),
        .version = QStringLiteral("Pelorane, Version 2.03.00"),
        .notice = QStringLiteral("Monitoring tool for photovoltaic inverters."),
        .logo = QPixmap(DataFilePath("icons/logo.png")),
        .icon = QIcon(DataFilePath("icons/pelorane.png"))};
    // The dialog is a temporary run modally by exec and destroyed once the call returns.
    qtcommon::CAboutDlg(parent, content, layout).exec();
}

// A modal dialog blocks the main window's viewer: the dialog gets one of its own, gone with it.
void OpenHelpOver(QWidget* dialog, const QString& chapter) {
    // Only direct children are searched, so each dialog reuses its own viewer across calls and
    // never takes one belonging to a nested dialog.
    auto* viewer = dialog->findChild<CHelpViewer*>(QString(), Qt::FindDirectChildrenOnly);
    if (!viewer) viewer = new CHelpViewer(dialog);
    viewer->ShowPage(DataFilePath("help/index.html"), chapter);
}

}  // namespace

CMainFrame::CMainFrame() {
    setWindowTitle(QStringLiteral("Pelorane"));
    const std::string iconPath = base::FindDataFile("icons/pelorane.png");
    if (!iconPath.empty()) setWindowIcon(QIcon(QString::fromStdString(iconPath)));

    // The power view must stay at tab index 0, because UpdateCommands derives powerViewSelected
    // from that index.
    tabs_ = new QTabWidget(this);
    view_ = new CPowerCurveView(tabs_);
    tabs_->addTab(view_, QStringLiteral("Power view"));
    systemPage_ = CreateSystemPage(tabs_);
    tabs_->addTab(systemPage_, QStringLiteral("System view"));
    setCentralWidget(tabs_);

    // Menus come before the toolbar because the toolbar takes its actions from actions_. The
    // status bar comes before the connections below, which target its labels.
    CreateMenus();
    CreateToolbar();
    CreateStatusBar();

    connect(view_, &CPowerCurveView::statusTextChanged, connection_, &QLabel::setText);
    // The history warning is visible only while its text is non-empty.
    connect(view_, &CPowerCurveView::historyStatusChanged, this, [this](const QString& text) {
        historyStatus_->SetFullText(text);
        historyStatus_->setVisible(!text.isEmpty());
    });
    connect(view_, &CPowerCurveView::monitoringPauseChanged, this, &CMainFrame::ShowPause);
    // The CO2 figure goes straight to the system page; the frame keeps no copy of it.
    connect(view_, &CPowerCurveView::co2Changed, this,
            [this](float kilograms) { ShowCo2OnSystemPage(systemPage_, kilograms); });
    connect(view_, &CPowerCurveView::inverterStatusChanged, this, &CMainFrame::ShowInverterStatus);
    connect(view_, &CPowerCurveView::inverterIdentityChanged, this, &CMainFrame::ShowIdentity);
    connect(view_, &CPowerCurveView::readingsStaleChanged, this, &CMainFrame::ShowStatusStale);
    connect(view_, &CPowerCurveView::commandStatesChanged, this, &CMainFrame::UpdateCommands);
    // Switching tabs changes powerViewSelected, so the commands are recomputed at once.
    connect(tabs_, &QTabWidget::currentChanged, this, &CMainFrame::UpdateCommands);
    // Link state changes reach the frame late (a posted word), as idle updates would.
    auto* idle = new QTimer(this);
    connect(idle, &QTimer::timeout, this, &CMainFrame::UpdateCommands);
    // The command states are recomputed every 250 ms, so a changed link state shows within a
    // quarter second even without a signal.
    idle->start(250);

    resize(1000, 700);
}

void CMainFrame::Attach(controller::CMonitoringProgram& program) {
    view_->Attach(program);
    view_->parameters()->SetHelpOpener(&OpenHelpOver);
    // Runs once the view is attached, so the commands match the attached program's link state at
    // once.
    UpdateCommands();
}

void CMainFrame::Start() {
    view_->Start();
}

QAction* CMainFrame::AddCommand(int id, const QString& text, bool checkable) {
    // The action is parented to the frame. A second call with the same id replaces the map entry,
    // and the earlier action then drops out of UpdateCommands.
    auto* action = new QAction(text, this);
    action->setData(id);
    action->setCheckable(checkable);
    actions_[id] = action;
    return action;
}

QAction* CMainFrame::action(int command) const {
    const auto found = actions_.find(command);
    // Returns nullptr for an id that AddCommand never stored.
    return found == actions_.end() ? nullptr : found->second;
}

void CMainFrame::CreateMenus() {
    QMenu* file = menuBar()->addMenu(QStringLiteral("File(&F)"));
    file->addAction(AddCommand(kIdExit, QStringLiteral("Exit(&X)"), false));
    QMenu* view = menuBar()->addMenu(QStringLiteral("View(&V)"));
    view->addAction(AddCommand(kIdViewToolbar, QStringLiteral("Toolbar(&T)"), true));
    view->addAction(AddCommand(kIdViewStatusBar, QStringLiteral("Statusbar(&S)"), true));
    QMenu* setting = menuBar()->addMenu(QStringLiteral("Setting"));
    setting->addAction(AddCommand(kIdCom, QStringLiteral("Com..."), false));
    setting->addAction(AddCommand(kIdPar, QStringLiteral("Par..."), false));
    // This action is kept out of actions_, so UpdateCommands never disables it.
    setting->addAction(QStringLiteral("MQTT..."), this, &CMainFrame::mqttSettingsRequested);
    QMenu* function = menuBar()->addMenu(QStringLiteral("Function"));
    function->addAction(AddCommand(kIdSaveData, QStringLiteral("Save data"), false));
    function->addAction(AddCommand(kIdPosition, QStringLiteral("Postion"), true));
    function->addAction(AddCommand(kIdTracking, QStringLiteral("Tracking"), true));
    function->addAction(AddCommand(kIdXScope, QStringLiteral("XScope"), false));
    QMenu* help = menuBar()->addMenu(QStringLiteral("Help(&H)"));
    help->addAction(AddCommand(kIdAbout, QStringLiteral("About Pelorane(&A)..."), false));
    help->addAction(AddCommand(kIdHelpContents, QStringLiteral("Contents..."), false));

    connect(action(kIdExit), &QAction::triggered, this, &QWidget::close);
    connect(action(kIdViewToolbar), &QAction::triggered, this,
            [this](bool on) { toolbar_->setVisible(on); });
    connect(action(kIdViewStatusBar), &QAction::triggered, this,
            [this](bool on) { statusBar()->setVisible(on); });
    connect(action(kIdCom), &QAction::triggered, view_, &CPowerCurveView::OnComCommand);
    connect(action(kIdPar), &QAction::triggered, view_, &CPowerCurveView::OnParCommand);
    connect(action(kIdSaveData), &QAction::triggered, view_, &CPowerCurveView::OnSaveData);
    connect(action(kIdPosition), &QAction::triggered, view_, &CPowerCurveView::OnPositionCommand);
    connect(action(kIdTracking), &QAction::triggered, view_, &CPowerCurveView::OnTrackingCommand);
    connect(action(kIdXScope), &QAction::triggered, view_, &CPowerCurveView::OnXScopeCommand);
    connect(action(kIdAbout), &QAction::triggered, this, [this] { ShowAbout(this); });
    connect(action(kIdHelpContents), &QAction::triggered, this, &CMainFrame::OpenHelp);
    // Gives Contents the platform's standard help key.
    action(kIdHelpContents)->setShortcut(QKeySequence::HelpContents);
}

void CMainFrame::CreateToolbar() {
    toolbar_ = addToolBar(QStringLiteral("Toolbar"));
    toolbar_->setObjectName(QStringLiteral("toolbar"));
    toolbar_->setIconSize(kButtonImage);
    toolbar_->setToolButtonStyle(Qt::ToolButtonIconOnly);
    for (const ToolbarButton& button : kToolbar) {
        QAction* command = action(button.id);
        QIcon icon;
        // Both normal and disabled pixmaps are stored, so the disabled image shows whenever
        // UpdateCommands disables the command.
        icon.addPixmap(ButtonImage(button, true), QIcon::Normal);
        icon.addPixmap(ButtonImage(button, false), QIcon::Disabled);
        command->setIcon(icon);
        command->setToolTip(QString::fromLatin1(button.toolTip));
        toolbar_->addAction(command);
    }
}

void CMainFrame::CreateStatusBar() {
    // Stretch factor 1 lets the message take the free width on the left.
    message_ = new CElidedLabel(QStringLiteral("Ready"));
    message_->setObjectName(QStringLiteral("message"));
    statusBar()->addWidget(message_, 1);
    identity_ = new CElidedLabel;
    identity_->setObjectName(QStringLiteral("identity"));
    statusBar()->addPermanentWidget(identity_);
    // Empty until the first cycle: the state of an inverter not yet read is no state.
    inverterStatus_ = new QLabel;
    inverterStatus_->setTextFormat(Qt::RichText);
    inverterStatus_->setObjectName(QStringLiteral("inverterStatus"));
    statusBar()->addPermanentWidget(inverterStatus_);
    publisherStatus_ = new CElidedLabel;
    publisherStatus_->setObjectName(QStringLiteral("publisherStatus"));
    // The whole line, queue figures and all, is in the tooltip.
    publisherStatus_->setMaximumWidth(440);
    publisherStatus_->hide();
    statusBar()->addPermanentWidget(publisherStatus_);
    // "Dis-connected" remains the text until the view's first statusTextChanged.
    connection_ = new QLabel(QStringLiteral("Dis-connected"));
    // Reserves the width of the starting text plus a 16-pixel margin, so the label never shrinks
    // below it when its text changes.
    connection_->setMinimumWidth(connection_->sizeHint().width() + 16);
    statusBar()->addPermanentWidget(connection_);
    // Shown while the history file cannot be written (full disk, read-only folder).
    historyStatus_ = new CElidedLabel;
    historyStatus_->setStyleSheet(QStringLiteral("color: #c00000"));
    historyStatus_->setMaximumWidth(360);
    historyStatus_->hide();
    // As a normal widget it shares the left side with the message, and temporary status messages
    // can cover it.
    statusBar()->addWidget(historyStatus_);
}

void CMainFrame::SetPublisherStatus(const QString& text, const QString& detail) {
    publisherStatus_->SetFullText(text, detail);
    // The label is hidden whenever the text is empty.
    publisherStatus_->setVisible(!text.isEmpty());
}

QString CMainFrame::publisherStatusText() const {
    return publisherStatus_->fullText();
}

QString CMainFrame::connectionText() const {
    return connection_->text();
}
QString CMainFrame::inverterStatusText() const {
    return inverterStatus_->text();
}
QString CMainFrame::identityText() const {
    return identity_->fullText();
}
QString CMainFrame::messageText() const {
    return message_->fullText();
}

// Two windows on two inverters differ in their titles, on the task bar too.
void CMainFrame::ShowIdentity(const controller::InverterIdentity& identity) {
    identity_->SetFullText(IdentityText(identity));
    // Kept for the Com tooltip, which names the port while the line is open.
    portName_ = QString::fromStdString(identity.portName);
    setWindowTitle(WindowTitle(identity));
}

void CMainFrame::ShowPause(const QString& text) {
    message_->SetFullText(text.isEmpty() ? QStringLiteral("Ready") : text);
}

void CMainFrame::ShowInverterStatus(const controller::InverterStatus& status) {
    // Kept so that ShowStatusStale can redraw the same status, greyed or plain.
    lastStatus_ = status;
    inverterStatus_->setText(InverterStatusHtml(lastStatus_, statusStale_));
    inverterStatus_->setToolTip(FaultListText(lastStatus_));
}

// The state shown is as old as the readings: greyed with them, until the next cycle.
void CMainFrame::ShowStatusStale(bool stale) {
    statusStale_ = stale;
    // Before the first status arrives the label stays empty; a staleness change alone never fills
    // it.
    if (!inverterStatus_->text().isEmpty()) {
        inverterStatus_->setText(InverterStatusHtml(lastStatus_, statusStale_));
    }
}

void CMainFrame::UpdateCommands() {
    CommandContext context;
    context.powerViewSelected = tabs_->currentIndex() == 0;
    context.linkOpen = view_->linkOpen();
    context.exportRunning = view_->exportRunning();
    context.samplesHeld = view_->holdsSamples();
    context.positionMode = view_->chart().positionMode();
    context.tracking = view_->chart().tracking;
    // Unlike isVisible, isHidden reports the bar's own setting even while the window itself is not
    // shown.
    context.toolbarVisible = !toolbar_->isHidden();
    context.statusBarVisible = !statusBar()->isHidden();
    for (const auto& [id, command] : actions_) {
        const CommandState state = StateOf(id, context);
        command->setEnabled(state.enabled);
        // Only checkable commands take the checked state; the rest ignore it.
        if (command->isCheckable()) command->setChecked(state.checked);
    }
    UpdateComState(context.linkOpen);
}

// "Com" opens the search or closes the line: its look and tooltip say which it will do.
void CMainFrame::UpdateComState(bool linkOpen) {
    QAction* com = action(kIdCom);
    const QString tip =
        linkOpen ? QStringLiteral("Connected on %1: click to close the line").arg(portName_)
                 : QStringLiteral(
                       "Not connected: click to search the serial ports "
                       "for the inverter");
    // This runs every 250 ms, so the tooltip and style sheet are set only when they differ, which
    // spares a restyle on each tick.
    if (com->toolTip() != tip) com->setToolTip(tip);
    // widgetForAction returns null while the action has no button on the toolbar.
    if (auto* button = toolbar_->widgetForAction(com)) {
        const QString style =
            linkOpen ? QStringLiteral("QToolButton { border-bottom: 3px solid #1a9a1a; }")
                     : QString();
        if (button->styleSheet() != style) button->setStyleSheet(style);
    }
}

// The window opens at the form's size where the form needs less than the first
// 1000 x 700; the form stretches with the window from there.
void CMainFrame::FitToForm() {
    // For a view of 980 x 600 with a size hint of 800 x 500, the window shrinks by 180 x 100. A
    // negative excess leaves that side as it is, so the window never grows here.
    const QSize excess = view_->size() - view_->sizeHint();
    QSize fitted = size();
    if (excess.width() > 0) fitted.rwidth() -= excess.width();
    if (excess.height() > 0) fitted.rheight() -= excess.height();
    resize(fitted);
}

void CMainFrame::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    // Only the first show fits the window, so a later hide and show keeps the user's size.
    if (fitted_) return;
    fitted_ = true;
    FitToForm();
}

void CMainFrame::OpenHelp() {
    // One viewer is made on first use and then reused; it is parented to the frame.
    if (!help_) help_ = new CHelpViewer(this);
    help_->ShowPage(DataFilePath("help/index.html"));
}

bool CMainFrame::ConfirmExit() {
    // With the line closed, the window closes without asking.
    if (!view_->linkOpen()) return true;
    QMessageBox box(QMessageBox::Question, QStringLiteral("Pelorane"),
                    QStringLiteral("Do you confirm to exit the monitor?"),
                    QMessageBox::Ok | QMessageBox::Cancel, this);
    box.setObjectName(QStringLiteral("exitConfirmation"));
    // Only OK confirms; Cancel or closing the box keeps the window open.
    return box.exec() == QMessageBox::Ok;
}

void CMainFrame::closeEvent(QCloseEvent* event) {
    if (!ConfirmExit()) {
        event->ignore();
        return;
    }
    // Shutdown runs before the close is accepted, and only once the user has confirmed.
    view_->Shutdown();
    event->accept();
}

}  // namespace pelorane::shell
