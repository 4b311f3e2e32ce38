#pragma once

#include <QWidget>
#include <memory>
#include <string>

#include "controller/Displays.h"
#include "controller/MessageSink.h"
#include "controller/PortCatalog.h"
#include "link/Clock.h"
#include "link/ModelFamily.h"
#include "recording/ExportJob.h"
#include "recording/HistoryFiles.h"
#include "shell/Backdrop.h"
#include "shell/QtUiQueue.h"

class QCheckBox;
class QLabel;

namespace pelorane::controller {
class CPowerCurveController;
}

namespace pelorane::shell {

class CAutoComDlg;
class CFlowPane;
class CMyPanel;
class CMyTextBox;
class CProgressDlg;

// What the Power view needs from the program: the build's model family, the clock, where
// ports come from and where history files go.
struct ViewContext {
    link::ModelFamily family;
    const link::Clock& clock;
    controller::PortScanner scanner;
    std::string historyFolder;
};

// Tab page 0: the chart, the gauge and the two text boxes on the background picture, and
// the monitoring controller behind them, which keeps running while another page shows.
class CPowerCurveView final : public QWidget,
                              public controller::Displays,
                              public controller::MessageSink,
                              public recording::ExportObserver {
    Q_OBJECT
public:
    CPowerCurveView(const ViewContext& context, QWidget* parent);
    ~CPowerCurveView() override;

    // Starts the poll thread and, once the event loop runs, the search for the inverter.
    void Start();
    // Writes the samples the history file lacks, closes the port and ends the poll thread;
    // later posted work is dropped.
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

    controller::CPowerCurveController& controller() { return *controller_; }
    CFlowPane& chart() { return *chart_; }
    CMyPanel& gauge() { return *gauge_; }
    CMyTextBox& powerBox() { return *powerBox_; }
    CMyTextBox& energyBox() { return *energyBox_; }
    CAutoComDlg& detectDialog() { return *detectDialog_; }
    CProgressDlg& progressDialog() { return *progressDialog_; }

    // Displays
    void SetChartStart(std::time_t start) override;
    void SetYRange(int low, int high) override;
    void AddSample(uint32_t tick, float watts) override;
    void ClearSamples() override;
    void SetGaugePercent(int percent) override;
    void SetPowerText(const std::string& text) override;
    void SetEnergyText(const std::string& text) override;
    void SetCo2(float kilograms) override;
    void SetStatusText(const std::string& text) override;
    void SetHistoryStatus(const std::string& text) override;
    void Repaint() override;
    void CycleDone(const controller::CycleReport&) override {}

    void ShowMessage(const std::string& title, const std::string& text) override;

    void OnExportProgress(size_t examined, size_t total) override;
    void OnExportDone(const std::string& error) override;

signals:
    void statusTextChanged(const QString& text);
    void historyStatusChanged(const QString& text);
    void co2Changed(float kilograms);
    void commandStatesChanged();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void CreateWidgets();
    bool AskExportWindow(base::WorkbookRequest& request);
    std::string AskExportPath();

    const link::ModelFamily family_;
    CBackdrop backdrop_;
    CQtUiQueue queue_;
    recording::CHistoryFiles history_;
    CAutoComDlg* detectDialog_;
    CProgressDlg* progressDialog_;
    CFlowPane* chart_ = nullptr;
    CMyPanel* gauge_ = nullptr;
    CMyTextBox* energyBox_ = nullptr;
    CMyTextBox* powerBox_ = nullptr;
    QCheckBox* trackingBox_ = nullptr;
    std::unique_ptr<controller::CPowerCurveController> controller_;
    std::unique_ptr<recording::CExportJob> exportJob_;
    bool shutDown_ = false;
};

}  // namespace pelorane::shell
