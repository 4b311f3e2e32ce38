#pragma once

#include <QMainWindow>
#include <map>

#include "shell/ElidedLabel.h"
#include "shell/PowerCurveView.h"

class QAction;
class QLabel;
class QTabWidget;
class QToolBar;

namespace pelorane::shell {

class CHelpViewer;

// The main window "Pelorane": menu, toolbar of six image buttons, status bar with the
// connection pane, and the two tab pages. It opens at the form's size and may be resized;
// the status bar's fields give way with "..." and keep their whole text in a tooltip.
// Closing asks first while a link is open.
class CMainFrame final : public QMainWindow {
    Q_OBJECT
public:
    CMainFrame();

    // Hands the Power view the program built with powerView().frontEnd(), before the
    // window is shown. The program must outlive the window's use of it: it is shut down
    // when the window closes and destroyed before the window.
    void Attach(controller::CMonitoringProgram& program);
    // Starts monitoring: the poll thread and the first search for the inverter.
    void Start();

    CPowerCurveView& powerView() { return *view_; }
    QWidget& systemPage() { return *systemPage_; }
    QTabWidget& tabs() { return *tabs_; }
    QToolBar& toolbar() { return *toolbar_; }
    QAction* action(int command) const;
    QString connectionText() const;
    // The inverter's state and faults as the status bar shows them (rich text).
    QString inverterStatusText() const;
    QString identityText() const;
    // The first field: "Ready", or why monitoring is paused.
    QString messageText() const;
    // The MQTT publisher's status field; empty hides it (nothing is published).
    // The field shows `text`, cut with "..." where it is too long; the tooltip `detail`.
    void SetPublisherStatus(const QString& text, const QString& detail = {});
    QString publisherStatusText() const;
    // Brings enabled states and check marks up to date, as an idle update would.
    void UpdateCommands();

signals:
    // "MQTT..." in the Setting menu: whoever runs the publisher opens its dialog.
    void mqttSettingsRequested();

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    QAction* AddCommand(int id, const QString& text, bool checkable);
    void CreateMenus();
    void CreateToolbar();
    void CreateStatusBar();
    void ShowInverterStatus(const controller::InverterStatus& status);
    void ShowStatusStale(bool stale);
    void ShowIdentity(const controller::InverterIdentity& identity);
    void ShowPause(const QString& text);
    void UpdateComState(bool linkOpen);
    void FitToForm();
    void OpenHelp();
    bool ConfirmExit();

    CPowerCurveView* view_;
    QWidget* systemPage_;
    QTabWidget* tabs_;
    QToolBar* toolbar_ = nullptr;
    QLabel* connection_ = nullptr;
    QLabel* inverterStatus_ = nullptr;
    CElidedLabel* message_ = nullptr;
    CElidedLabel* identity_ = nullptr;
    controller::InverterStatus lastStatus_;
    bool statusStale_ = false;
    QString portName_;  // the line the inverter answered on
    CElidedLabel* historyStatus_ = nullptr;
    CElidedLabel* publisherStatus_ = nullptr;
    CHelpViewer* help_ = nullptr;  // made at the first request, kept for the next
    std::map<int, QAction*> actions_;
    bool fitted_ = false;
};

}  // namespace pelorane::shell
