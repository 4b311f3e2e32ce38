/*
 * Hosts the Power page: a chart, a gauge and text boxes set out on a form in dialog units and
 * stretched with the window, and the front end the monitoring program reports to. frontEnd() hands
 * the program the message queue and this view for three roles; Attach must come before Start,
 * since most methods go through program_. The program's calls (OnLinkPhase, the Set and Show
 * methods) update widgets and emit signals for the main window; the commands call the controller
 * and emit commandStatesChanged so enabled states refresh. Shutdown runs once: it closes the
 * parameter session, shuts the program down and discards the queue.
 */
#include "shell/PowerCurveView.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <ctime>

#include "base/DataFiles.h"
#include "controller/PowerCurveController.h"
#include "params-ui/ParameterSession.h"
#include "qtcommon/DialogUnits.h"
#include "recording/ExportFileName.h"
#include "recording/ExportJob.h"
#include "shell/AutoComDlg.h"
#include "shell/AxisSetDlg.h"
#include "shell/ExportSetDlg.h"
#include "shell/FlowPane.h"
#include "shell/MyPanel.h"
#include "shell/MyTextBox.h"
#include "shell/ProgressDlg.h"
#include "store/SeriesTime.h"

namespace pelorane::shell {

using qtcommon::CDialogUnits;

namespace {

// Shown where the background picture is missing.
const QColor kPlainBackground(214, 226, 238);

struct ClockTime {
    // -1 stands for an hour or minute that could not be worked out.
    int hour = -1;
    int minute = -1;
};

ClockTime LocalClock(std::time_t at) {
    std::tm local{};
    // On failure both fields stay -1.
    if (!localtime_r(&at, &local)) return {};
    return {local.tm_hour, local.tm_min};
}

std::time_t At(std::time_t start, double minutes) {
    // Falls back to the start time itself when no time can be had for those minutes.
    return store::TimeAtMinutes(start, minutes).value_or(start);
}

}  // namespace

CPowerCurveView::CPowerCurveView(QWidget* parent) : QWidget(parent) {
    // Set before CreateWidgets, because the dialog units are measured from font().
    setFont(CDialogUnits::FormFont(9));
    detectDialog_ = new CAutoComDlg(this);
    progressDialog_ = new CProgressDlg(this);
    CreateWidgets();
    // The form still reads at three quarters of its size; smaller, its text would overlap.
    setMinimumSize(sizeHint() * 3 / 4);
    // Runs after CreateWidgets has connected toggled, so this turns chart tracking on through the
    // lambda.
    trackingBox_->setChecked(true);
}

CPowerCurveView::~CPowerCurveView() = default;

controller::CMonitoringProgram::FrontEnd CPowerCurveView::frontEnd() {
    // This view fills three of the front end's roles; the queue fills the first.
    return {queue_, *this, *this, *this};
}

void CPowerCurveView::Attach(controller::CMonitoringProgram& program) {
    program_ = &program;
    // Single-phase models get a 0 to 5500 scale, all others 0 to 20000, in the watts AddSample
    // carries.
    chart_->SetYRange(0, program.family() == base::ModelFamily::SinglePhase ? 5500 : 20000);
    std::tm now = program.clock().LocalTime();
    // The chart's time axis starts at the program clock's local time now, and spans 0 to 1 minute
    // until samples come.
    chart_->startTime = std::mktime(&now);
    chart_->SetXRange(0, 1);
    // Created only here, which is why Shutdown checks it before closing it.
    parameters_ = std::make_unique<params_ui::CParameterSession>(program, queue_, workbook_,
                                                                 dataFolder_, this);
    // Stays empty until Attach, so OnLinkPhase opens no parameter dialog before then.
    openParameterDialog_ = [this] { parameters_->Open(); };
}

// Each widget on the rectangle of its placeholder in the form, in dialog units.
void CPowerCurveView::CreateWidgets() {
    // Converts form coordinates to pixels from the current font.
    const CDialogUnits du(font());
    chart_ = new CFlowPane(backdrop_, this);
    // Place only records the form rectangle; the geometry is set in PlaceWidgets.
    Place(chart_, du.Rect(16, 12, 425, 169));

    auto* icon = new QLabel(this);
    icon->setPixmap(QPixmap(QString::fromStdString(base::FindDataFile("icons/energy.png"))));
    icon->adjustSize();
    // Only the icon's position is in dialog units; its size is the pixmap's own.
    Place(icon, QRect(du.Point(65, 196), icon->size()));

    energyBox_ = new CMyTextBox(backdrop_, this);
    Place(energyBox_, du.Rect(107, 194, 148, 32));
    gauge_ = new CMyPanel(backdrop_, this);
    // The gauge is kept out of placed_ so PlaceWidgets can size it by one factor and keep it
    // round.
    gaugeForm_ = du.Rect(283, 189, 138, 75);
    powerBox_ = new CMyTextBox(backdrop_, this);
    Place(powerBox_, du.Rect(300, 264, 109, 25));
    // Under the energy box, clear of the caption the background picture carries below it.
    phaseBox_ = new CMyTextBox(backdrop_, this);
    Place(phaseBox_, du.Rect(107, 229, 148, 26));
    // The phase and live boxes share one rectangle; each stays hidden until its readings arrive.
    phaseBox_->hide();
    liveBox_ = new CMyTextBox(backdrop_, this);
    Place(liveBox_, du.Rect(107, 229, 148, 26));
    liveBox_->hide();
    staleNote_ = new QLabel(this);
    Place(staleNote_, du.Rect(16, 227, 89, 10));
    staleNote_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    staleNote_->setStyleSheet(QStringLiteral("color: #606060"));
    staleNote_->hide();
    pauseNote_ = new QLabel(this);
    pauseNote_->setObjectName(QStringLiteral("pauseNote"));
    // A strip across the top of the page, hidden until monitoring pauses.
    Place(pauseNote_, du.Rect(16, 1, 425, 10));
    pauseNote_->setAlignment(Qt::AlignCenter);
    pauseNote_->setStyleSheet(
        QStringLiteral("background: #fff0c0; color: #604000; border-radius: 3px"));
    pauseNote_->hide();

    auto* xAxis = new QPushButton(QStringLiteral("X Axis"), this);
    xAxis->setGeometry(du.Rect(58, 7, 44, 13));
    // The X axis button and the tracking box are made hidden; only the box's toggled signal is
    // connected, so the box drives chart tracking from code.
    xAxis->hide();
    trackingBox_ = new QCheckBox(QStringLiteral("Tracking"), this);
    trackingBox_->setGeometry(du.Rect(114, 7, 44, 13));
    trackingBox_->hide();
    connect(trackingBox_, &QCheckBox::toggled, this, [this](bool on) { chart_->tracking = on; });
    // At this point the size may be zero, in which case both factors are 1 and the form size is
    // used.
    PlaceWidgets();
}

void CPowerCurveView::Place(QWidget* widget, const QRect& formRect) {
    placed_.emplace_back(widget, formRect);
}

// The form keeps its proportions on any window size: every widget and the picture
// stretch by the same factors, the text keeps its size.
void CPowerCurveView::PlaceWidgets() {
    const QSize form = sizeHint();
    // Example: a form hint of 700 pixels shown 1050 wide gives fx = 1.5; a zero width gives 1, not
    // 0.
    const double fx = width() > 0 ? static_cast<double>(width()) / form.width() : 1.0;
    const double fy = height() > 0 ? static_cast<double>(height()) / form.height() : 1.0;
    const auto stretched = [fx, fy](const QRect& r) {
        return QRect(qRound(r.x() * fx), qRound(r.y() * fy), qRound(r.width() * fx),
                     qRound(r.height() * fy));
    };
    // Each recorded widget is stretched by both factors; fonts are left as they are.
    for (const auto& [widget, formRect] : placed_) widget->setGeometry(stretched(formRect));
    // The dial stays round: it grows by the smaller factor, centred on its stretched place.
    const double f = std::min(fx, fy);
    QRect gauge(0, 0, qRound(gaugeForm_.width() * f), qRound(gaugeForm_.height() * f));
    gauge.moveCenter(stretched(gaugeForm_).center());
    gauge_->PlaceOn(gauge);
    // The backdrop picture stretches by the same factors, so the widgets painting slices of it
    // stay aligned.
    backdrop_.Stretch(fx, fy);
}

void CPowerCurveView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    PlaceWidgets();
}

void CPowerCurveView::Start() {
    program_->Start();
    // Detection is put off by a zero timer until the event loop runs, after the program has
    // started.
    QTimer::singleShot(0, this, [this] {
        program_->controller().StartDetection();
        emit commandStatesChanged();
    });
}

void CPowerCurveView::Shutdown() {
    // A second call does nothing, so closing and destruction may both call it.
    if (shutDown_) return;
    shutDown_ = true;
    if (parameters_) parameters_->Close();
    // A box here would hold up a logout: the failure goes to the terminal.
    if (const std::string failure = program_->Shutdown(); !failure.empty()) {
        std::fprintf(stderr, "The history was not saved: %s\n", failure.c_str());
    }
    // Discarded only after the program has shut down.
    queue_.Discard();
}

QSize CPowerCurveView::sizeHint() const {
    // The form is 469 by 296 dialog units at the current font.
    return CDialogUnits(font()).Size(469, 296);
}

void CPowerCurveView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // The plain colour fills any area the picture does not cover, or all of it when no picture is
    // loaded.
    painter.fillRect(rect(), kPlainBackground);
    if (backdrop_.loaded()) painter.drawImage(QPoint(0, 0), backdrop_.image());
}

void CPowerCurveView::OnLinkPhase(controller::LinkPhase phase) {
    controller::CPowerCurveController& controller = program_->controller();
    // On the Dialog phase the parameter dialog is opened; any phase but Probing then closes an
    // open detection dialog and returns.
    if (phase == controller::LinkPhase::Dialog && openParameterDialog_) openParameterDialog_();
    if (phase != controller::LinkPhase::Probing) {
        if (detectDialog_->isVisible()) {
            detectDialog_->Close(controller::DetectionDialog::kClosedByAnswer);
        }
        return;
    }
    // The search may have ended before the loop came round to show it.
    if (!controller.detecting()) return;
    detectDialog_->Exec();
    // Once Exec returns, the controller is told the detection dialog closed.
    controller.DetectionClosed();
    emit commandStatesChanged();
}

void CPowerCurveView::OnDetectLine(const std::string& text) {
    detectDialog_->AddDetectLine(text);
}

bool CPowerCurveView::linkOpen() const {
    return program_->controller().linkOpen();
}
bool CPowerCurveView::exportRunning() const {
    return program_->controller().exportRunning();
}
bool CPowerCurveView::holdsSamples() const {
    // True when the store holds any sample tick.
    return !program_->controller().store().sampleTicks().empty();
}

// ------------------------------------------------------------------ commands

void CPowerCurveView::OnComCommand() {
    program_->controller().OnComCommand();
    emit commandStatesChanged();
}

void CPowerCurveView::OnParCommand() {
    controller::CPowerCurveController& controller = program_->controller();
    // Does nothing while the controller reports the command disabled.
    if (!controller.ParCommandEnabled()) return;
    controller.OnParCommand();
}

void CPowerCurveView::OnPositionCommand() {
    chart_->SetPositionMode(!chart_->positionMode());
    emit commandStatesChanged();
}

void CPowerCurveView::OnTrackingCommand() {
    chart_->tracking = !chart_->tracking;
    emit commandStatesChanged();
}

void CPowerCurveView::OnXScopeCommand() {
    CAxisSetDlg dialog(this);
    dialog.SetSeriesStart(chart_->startTime);
    // The dialog is filled with the chart's current range as local clock times; a failed
    // conversion gives -1.
    const ClockTime from = LocalClock(At(chart_->startTime, chart_->xStart()));
    const ClockTime to = LocalClock(At(chart_->startTime, chart_->xEnd()));
    dialog.SetTimes(from.hour, from.minute, to.hour, to.minute);
    if (dialog.exec() != QDialog::Accepted) return;
    // An empty or reversed range is dropped: from 10:30 to 10:30 gives 630 >= 630.
    if (dialog.fromHour() * 60 + dialog.fromMinute() >= dialog.toHour() * 60 + dialog.toMinute()) {
        return;
    }
    // Turns the chosen clock times into minutes from the chart's start time.
    const auto window =
        recording::ExportWindow::FromClock(chart_->startTime, dialog.fromHour(),
                                           dialog.fromMinute(), dialog.toHour(), dialog.toMinute());
    chart_->SetXRange(window.fromMinute, window.toMinute);
    update();
}

void CPowerCurveView::OnSaveData() {
    if (!program_->controller().SaveCommandEnabled()) return;
    // Cleared so OnExportDone can tell whether this run reported a saved file.
    exportSaved_.clear();
    base::WorkbookRequest request;
    std::string proposed;
    // A cancel in the window dialog or in the file dialog ends the command with nothing started.
    if (!AskExportWindow(request, proposed)) return;
    request.outputPath = AskExportPath(proposed);
    if (request.outputPath.empty()) return;
    request.startTime = chart_->startTime;
    program_->StartExport(std::move(request), *this);
    emit commandStatesChanged();
    // The progress dialog is shown after the export is started and command states are refreshed.
    progressDialog_->Run();
}

bool CPowerCurveView::AskExportWindow(base::WorkbookRequest& request, std::string& proposedName) {
    CExportSetDlg dialog(this);
    // The window offered runs from the chart's start to its current right edge.
    const ClockTime from = LocalClock(chart_->startTime);
    const ClockTime to = LocalClock(At(chart_->startTime, chart_->xEnd()));
    dialog.SetTimes(from.hour, from.minute, to.hour, to.minute);
    if (dialog.exec() != QDialog::Accepted) return false;
    const auto window =
        recording::ExportWindow::FromClock(chart_->startTime, dialog.fromHour(),
                                           dialog.fromMinute(), dialog.toHour(), dialog.toMinute());
    request.fromMinute = window.fromMinute;
    request.toMinute = window.toMinute;
    request.intervalMinutes = CExportSetDlg::IntervalOf(dialog.choice());
    // The proposed file name is built from the serial number, the chart start and the chosen clock
    // times.
    proposedName = recording::ExportFileName(
        program_->controller().Identity().serialNumber, chart_->startTime, dialog.fromHour(),
        dialog.fromMinute(), dialog.toHour(), dialog.toMinute());
    return true;
}

// Empty when the user cancels. A name without extension is saved with ".xls" added.
std::string CPowerCurveView::AskExportPath(const std::string& proposedName) {
    QFileDialog dialog(this);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilter(QStringLiteral("Excel workbook (*.xls)"));
    // Qt's own file dialog is used rather than the platform's.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.selectFile(QString::fromStdString(proposedName));
    // A cancel or an empty selection gives an empty path, which OnSaveData treats as a cancel.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    return dialog.selectedFiles().first().toStdString();
}

void CPowerCurveView::OnExportProgress(size_t examined, size_t total) {
    // A zero total is skipped to avoid dividing by it.
    if (total == 0 || !progressDialog_->isVisible()) return;
    // Integer percent: 37 of 150 rows examined shows 24.
    progressDialog_->ShowPercent(static_cast<int>(examined * 100 / total));
}

void CPowerCurveView::OnExportSaved(size_t rows, const std::string& path) {
    // Kept until OnExportDone, which shows it.
    exportSaved_ = recording::CExportJob::SavedText(rows, path);
}

void CPowerCurveView::OnExportDone(const std::string& error) {
    // The progress dialog is closed with result 0.
    if (progressDialog_->isVisible()) progressDialog_->done(0);
    emit commandStatesChanged();
    if (!error.empty()) {
        ShowMessage("Save data", error);
        return;
    }
    // Without a saved text from this run, no message is shown.
    if (exportSaved_.empty()) return;
    // Not modal: the user reads it while monitoring goes on.
    auto* box = new QMessageBox(QMessageBox::Information, QStringLiteral("Save data"),
                                QString::fromStdString(exportSaved_), QMessageBox::Ok, this);
    // The box deletes itself when closed, since nothing else keeps it.
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setObjectName(QStringLiteral("exportSaved"));
    box->open();
}

// ------------------------------------------------------------------ displays

void CPowerCurveView::SetChartStart(std::time_t start) {
    chart_->startTime = start;
}
void CPowerCurveView::SetYRange(int low, int high) {
    chart_->SetYRange(low, high);
}
// These display methods pass the program's calls straight on to the chart or gauge.
void CPowerCurveView::StartCurveRun(const controller::CurveRun& run) {
    chart_->StartRun(run);
}
void CPowerCurveView::AddSample(uint32_t tick, float watts) {
    chart_->AddSample(tick, watts);
}
void CPowerCurveView::ClearSamples() {
    chart_->ClearSamples();
}
void CPowerCurveView::SetGaugePercent(int percent) {
    gauge_->SetPercent(percent);
}

void CPowerCurveView::SetPowerText(const std::string& text) {
    powerBox_->SetText(QString::fromStdString(text), 1);
    // Each new value takes the displays out of their greyed state, unless monitoring is paused.
    ShowLive();
}

void CPowerCurveView::SetEnergyText(const std::string& text) {
    energyBox_->SetText(QString::fromStdString(text), 2);
    ShowLive();
}

void CPowerCurveView::ShowReadingsStale(const std::tm& lastReading) {
    SetValuesGreyed(true);
    char time[16];
    // "HH:MM:SS" needs 9 of the 16 bytes.
    std::strftime(time, sizeof time, "%H:%M:%S", &lastReading);
    staleNote_->setText(QStringLiteral("last reading %1").arg(QString::fromLatin1(time)));
    staleNote_->show();
}

// A reading taken while the dialog holds the line stays greyed with the rest: the values
// on display are not those of a running monitor until it goes on.
void CPowerCurveView::ShowLive() {
    if (paused_) return;
    SetValuesGreyed(false);
    staleNote_->hide();
}

void CPowerCurveView::SetValuesGreyed(bool greyed) {
    gauge_->SetStale(greyed);
    powerBox_->SetStale(greyed);
    energyBox_->SetStale(greyed);
    phaseBox_->SetStale(greyed);
    liveBox_->SetStale(greyed);
    // The widgets are always told; the signal fires only when the greyed state changes.
    if (greyed == greyed_) return;
    greyed_ = greyed;
    emit readingsStaleChanged(greyed);
}

void CPowerCurveView::ShowMonitoringPaused(const controller::MonitoringPause& pause) {
    paused_ = true;
    const QString text = QString::fromStdString(controller::PauseText(pause));
    // The chart marks the pause from the tick it began, labelled with the same text as the note.
    chart_->BeginPause(pause.sinceTick, text);
    SetValuesGreyed(true);
    pauseNote_->setText(text);
    pauseNote_->show();
    // The main window gets the pause text; an empty string on resume clears it.
    emit monitoringPauseChanged(text);
}

// The values stay greyed until the next reading: they are still those of before the pause.
void CPowerCurveView::ShowMonitoringResumed(uint32_t tick) {
    paused_ = false;
    chart_->EndPause(tick);
    pauseNote_->hide();
    emit monitoringPauseChanged(QString());
}

void CPowerCurveView::SetCo2(float kilograms) {
    emit co2Changed(kilograms);
}

void CPowerCurveView::SetInverterStatus(const controller::InverterStatus& status) {
    // Kept so SetLiveReadings can show the inverter's state beside the live values.
    stateText_ = status.stateText;
    emit inverterStatusChanged(status);
}

void CPowerCurveView::SetLiveReadings(const controller::LiveReadings& readings) {
    // The live box shows three lines.
    liveBox_->SetText(QString::fromStdString(controller::LiveText(readings, stateText_)), 3);
    liveBox_->show();
}

void CPowerCurveView::SetPhaseReadings(const controller::PhaseReadings& phases) {
    phaseBox_->SetText(QString::fromStdString(controller::PhaseText(phases)), 3);
    phaseBox_->show();
}

void CPowerCurveView::SetInverterIdentity(const controller::InverterIdentity& identity) {
    emit inverterIdentityChanged(identity);
}

void CPowerCurveView::SetStatusText(const std::string& text) {
    emit statusTextChanged(QString::fromStdString(text));
    emit commandStatesChanged();
}

void CPowerCurveView::SetHistoryStatus(const std::string& text) {
    // An empty text sends an empty string, which clears the field; any other gets the "History not
    // saved: " prefix.
    emit historyStatusChanged(text.empty() ? QString()
                                           : QStringLiteral("History not saved: ") +
                                                 QString::fromStdString(text));
}

void CPowerCurveView::Repaint() {
    update();
}

void CPowerCurveView::ShowMessage(const std::string& title, const std::string& text) {
    // A modal warning box with the given title and text.
    QMessageBox::warning(this, QString::fromStdString(title), QString::fromStdString(text));
}

}  // namespace pelorane::shell
