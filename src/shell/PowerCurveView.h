#pragma once

#include <QWidget>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "controller/Displays.h"
#include "controller/LinkObserver.h"
#include "controller/MessageSink.h"
#include "controller/MonitoringProgram.h"
#include "recording/ExportJob.h"
#include "shell/Backdrop.h"
#include "shell/QtUiQueue.h"

class QCheckBox;
class QLabel;

namespace pelorane::params_ui {
class CParameterSession;
}
namespace pelorane::workbook {
class ModelWorkbook;
}

namespace pelorane::shell {

class CAutoComDlg;
class CFlowPane;
class CMyPanel;
class CMyTextBox;
class CProgressDlg;

// Tab page 0: the chart, the gauge and the two text boxes on the background picture. It
// shows the monitoring program and passes the user's commands to it; the program, which
// keeps running while another page shows, is built with the view as its front end and
// then attached.
class CPowerCurveView final : public QWidget,
                              public controller::Displays,
                              public controller::LinkObserver,
                              public controller::MessageSink,
                              public recording::ExportObserver {
    Q_OBJECT
public:
    explicit CPowerCurveView(QWidget* parent);
    ~CPowerCurveView() override;

    // What a monitoring program built for this view reports to.
    controller::CMonitoringProgram::FrontEnd frontEnd();
    // Before Attach: the workbook the parameter pages take grid-standard values from (null:
    // their built-in defaults and standard list).
    void SetModelWorkbook(const workbook::ModelWorkbook* workbook) { workbook_ = workbook; }
    // Before Attach: where the parameter dialog keeps settings backups and the service
    // journal (empty: its writes go without them).
    void SetDataFolder(std::string folder) { dataFolder_ = std::move(folder); }
    // Before the view is shown; the program is shut down through Shutdown and destroyed
    // before the view.
    void Attach(controller::CMonitoringProgram& program);

    // Starts the poll thread and, once the event loop runs, the search for the inverter.
    void Start();
    // What opens when the dialog phase begins after "Par...": the view's parameter dialog
    // unless another is set.
    void SetParameterDialogOpener(std::function<void()> opener) {
        openParameterDialog_ = std::move(opener);
    }
    // Shuts the program down (the history file gets the samples it lacks, the port closes,
    // the poll thread ends); later posted work is dropped.
    void Shutdown();

    QSize sizeHint() const override;

    // Commands of the view.
    void OnComCommand();
    void OnParCommand();
    void OnSaveData();
    void OnPositionCommand();
    void OnTrackingCommand();
    void OnXScopeCommand();

    bool linkOpen() const;
    bool exportRunning() const;
    bool holdsSamples() const;

    CFlowPane& chart() { return *chart_; }
    CMyPanel& gauge() { return *gauge_; }
    CMyTextBox& powerBox() { return *powerBox_; }
    CMyTextBox& energyBox() { return *energyBox_; }
    // Three-phase family only: voltage, current and frequency of each phase.
    CMyTextBox& phaseBox() { return *phaseBox_; }
    // Single-phase family only: DC and AC voltage, frequency, temperature and state.
    CMyTextBox& liveBox() { return *liveBox_; }
    // "monitoring paused: ..." above the chart while the parameter dialog holds the line.
    QLabel& pauseNote() { return *pauseNote_; }
    // "last reading hh:mm:ss" under the energy icon while the readings are old.
    QLabel& staleNote() { return *staleNote_; }
    CAutoComDlg& detectDialog() { return *detectDialog_; }
    CProgressDlg& progressDialog() { return *progressDialog_; }
    // The parameter dialog of the program's model family; nullptr before Attach.
    params_ui::CParameterSession* parameters() { return parameters_.get(); }

    // Displays
    void SetChartStart(std::time_t start) override;
    void SetYRange(int low, int high) override;
    void StartCurveRun(const controller::CurveRun& run) override;
    void AddSample(uint32_t tick, float watts) override;
    void ClearSamples() override;
    void SetGaugePercent(int percent) override;
    void SetPowerText(const std::string& text) override;
    void SetEnergyText(const std::string& text) override;
    void SetCo2(float kilograms) override;
    void SetInverterStatus(const controller::InverterStatus& status) override;
    void SetInverterIdentity(const controller::InverterIdentity& identity) override;
    void SetPhaseReadings(const controller::PhaseReadings& phases) override;
    void SetLiveReadings(const controller::LiveReadings& readings) override;
    void ShowMonitoringPaused(const controller::MonitoringPause& pause) override;
    void ShowMonitoringResumed(uint32_t tick) override;
    void SetStatusText(const std::string& text) override;
    void ShowReadingsStale(const std::tm& lastReading) override;
    void SetHistoryStatus(const std::string& text) override;
    void Repaint() override;
    void CycleDone(const controller::CycleReport&) override {}

    // LinkObserver: the detection dialog runs while a search probes, the parameter dialog
    // while the dialog phase lasts.
    void OnLinkPhase(controller::LinkPhase phase) override;
    void OnDetectLine(const std::string& text) override;

    void ShowMessage(const std::string& title, const std::string& text) override;

    void OnExportProgress(size_t examined, size_t total) override;
    void OnExportSaved(size_t rows, const std::string& path) override;
    void OnExportDone(const std::string& error) override;

signals:
    void statusTextChanged(const QString& text);
    void historyStatusChanged(const QString& text);
    void co2Changed(float kilograms);
    void inverterStatusChanged(const controller::InverterStatus& status);
    void inverterIdentityChanged(const controller::InverterIdentity& identity);
    void readingsStaleChanged(bool stale);
    // The pause text while monitoring is paused, empty once it goes on.
    void monitoringPauseChanged(const QString& text);
    void commandStatesChanged();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void CreateWidgets();
    // `widget` on `formRect` (pixels at the form's own size), stretched with the view.
    void Place(QWidget* widget, const QRect& formRect);
    void PlaceWidgets();
    void ShowLive();
    void SetValuesGreyed(bool greyed);
    // The window of the export and the file name proposed for it.
    bool AskExportWindow(base::WorkbookRequest& request, std::string& proposedName);
    std::string AskExportPath(const std::string& proposedName);

    CBackdrop backdrop_;
    CQtUiQueue queue_;
    controller::CMonitoringProgram* program_ = nullptr;
    CAutoComDlg* detectDialog_;
    CProgressDlg* progressDialog_;
    CFlowPane* chart_ = nullptr;
    CMyPanel* gauge_ = nullptr;
    CMyTextBox* energyBox_ = nullptr;
    CMyTextBox* powerBox_ = nullptr;
    CMyTextBox* phaseBox_ = nullptr;
    CMyTextBox* liveBox_ = nullptr;
    QLabel* staleNote_ = nullptr;
    QLabel* pauseNote_ = nullptr;
    std::vector<std::pair<QWidget*, QRect>> placed_;
    QRect gaugeForm_;
    bool paused_ = false;
    bool greyed_ = false;
    std::string stateText_;  // of the latest sample, for the live values' last line
    QCheckBox* trackingBox_ = nullptr;
    const workbook::ModelWorkbook* workbook_ = nullptr;
    std::string dataFolder_;
    std::unique_ptr<params_ui::CParameterSession> parameters_;
    std::function<void()> openParameterDialog_;
    bool shutDown_ = false;
    std::string exportSaved_;  // what the export running wrote, told when it ends
};

}  // namespace pelorane::shell
