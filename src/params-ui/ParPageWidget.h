#pragma once

#include <QWidget>
#include <string>
#include <unordered_map>
#include <vector>

#include "params/PageView.h"
#include "params/ParameterRow.h"
#include "params-ui/SinglePhaseLayout.h"

class QGridLayout;
class QLabel;
class QLineEdit;

namespace pelorane::params_ui {

// The single-phase parameter page as widgets, built from the page's register table and its
// layout: each row a label, a read-only display box that keeps following the inverter and,
// where the row has one, an editor. The page logic drives it through PageView by control id;
// what the user does comes back as commandClicked. User interface thread only.
class CParPageWidget final : public QWidget, public params::PageView {
    Q_OBJECT
public:
    explicit CParPageWidget(QWidget* parent = nullptr);

    void SetText(int control, const std::string& text) override;
    std::string Text(int control) const override;
    void SetChecked(int control, bool checked) override;
    bool Checked(int control) const override;
    void SetEnabled(int control, bool enabled) override;
    void SetVisible(int control, bool visible) override;
    void SetComboItems(int control, const std::vector<std::string>& items) override;
    void SelectComboItem(int control, int index) override;
    int ComboSelection(int control) const override;
    void ClearList(int control) override;
    void AddListItem(int control, const std::string& text) override;
    void SetIcon(int control, int icon) override;
    void SetDefaultButton(int control) override;
    void PromptInvalid(int editor, const std::string& prompt) override;

    // The widget of a control or label id; nullptr when the page has none.
    QWidget* control(int id) const;
    // The state icon shown now (0: none).
    int icon() const { return icon_; }
    int defaultButton() const { return defaultButton_; }

signals:
    // The user clicked a button or check box or chose a combo entry; Enter in the page
    // counts as a click of the default button.
    void commandClicked(int control);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    QWidget* BuildGroup(const p1::Group& group);
    QWidget* BuildCommands();
    void AddCell(QGridLayout& grid, int line, int column, int id);
    void AddRow(QGridLayout& grid, int line, int column, const params::ParameterRow& row);
    void AddExtra(QGridLayout& grid, int line, int column, const p1::ExtraControl& extra);
    QLabel* AddLabel(QGridLayout& grid, int line, int column, int control, const char* text);
    QLineEdit* NewBox(int id, bool display, int digits);
    void Register(int id, QWidget* widget);
    template <typename Widget>
    Widget* Find(int id) const;

    std::unordered_map<int, QWidget*> controls_;
    int icon_ = 0;
    int defaultButton_ = -1;
};

}  // namespace pelorane::params_ui
