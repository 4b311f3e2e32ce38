#pragma once

#include <QWidget>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "params-ui/PageLayout.h"
#include "params/PageView.h"

class QGridLayout;
class QLabel;
class QLineEdit;
class QScrollArea;

namespace pelorane::params_ui {

// A parameter page as widgets, built from its layout and the rows of its register table:
// each row a label, a read-only display box that keeps following the inverter and, where
// the row has one, an editor (a box, a combo box or a date or time picker). The groups
// scroll when the window is smaller than the page; the line of the first read's progress,
// the commands and the footers below them stay in view. Until the first read has ended
// the editors show nothing and take nothing: what the logic puts there before is its
// built-in values, not the inverter's, and the read would overwrite anything typed. The page
// logic drives it through PageView by control id; what the user does comes back as
// commandClicked. User interface thread only.
class CParPageWidget final : public QWidget, public params::PageView {
    Q_OBJECT
public:
    // Labels and prompts in the language of `catalogue`.
    CParPageWidget(const PageLayout& layout, const base::MessageCatalogue& catalogue,
                   QWidget* parent = nullptr);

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
    void ShowReadProgress(const params::ReadProgress& progress) override;

    // As large as the page is with none of it scrolled.
    QSize sizeHint() const override;
    QScrollArea& scrollArea() const { return *scroll_; }
    QLabel& progressLine() const { return *progress_; }
    const base::MessageCatalogue& catalogue() const override { return catalogue_; }

    // The widget of a control or label id; nullptr when the page has none.
    QWidget* control(int id) const;
    // A combo box: what the user does there is choosing an entry, not a click.
    bool isSelection(int control) const;
    // The state icon shown now (0: none).
    int icon() const { return icon_; }
    int defaultButton() const { return defaultButton_; }

    // How an editor is marked: its value waits to be written, or the inverter kept
    // another value than the one written.
    enum class Mark { None, Pending, Mismatch };
    void MarkEditor(int editor, Mark mark, const QString& tooltip);
    Mark mark(int editor) const;
    // Places a widget of the front end just before a control, on the control's line.
    void InsertBefore(int control, QWidget* widget);
    // Adds a line of widgets under the page's commands.
    void AddFooter(QWidget* footer);

signals:
    // The user clicked a button or check box or chose a combo entry; Enter in the page
    // counts as a click of the default button.
    void commandClicked(int control);
    // The page logic gave a control its text (a display is set on every read of its
    // register, changed or not).
    void textSet(int control);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    // What the logic gave an editor while the first read ran.
    struct Held {
        std::string text;
        int selection = -1;
        bool enabled = true;
    };

    QWidget* BuildBody();
    QWidget* BuildGroup(const Group& group, QWidget* body);
    QWidget* BuildButtons(std::span<const int> buttons);
    QWidget* BuildCommands();
    void AddCell(QGridLayout& grid, int line, int column, int id);
    void AddRow(QGridLayout& grid, int line, int column, int display, const RowCell& row);
    void AddExtra(QGridLayout& grid, int line, int column, const ExtraControl& extra);
    QLabel* AddLabel(QGridLayout& grid, int line, int column, int control, const char* text);
    QWidget* NewEditor(int id, EditorKind kind, int digits);
    QLineEdit* NewBox(int id, bool display, int digits);
    QWidget* NewCombo(int id);
    QWidget* NewCheck(int id, const char* text, bool command);
    QWidget* NewButton(int id, const char* text);
    void Register(int id, QWidget* widget);
    // A label of the layout in the user's language.
    QString Shown(const char* label) const;
    template <typename Widget>
    Widget* Find(int id) const;
    bool Holds(int control) const { return holding_ && editors_.contains(control); }
    void HoldEditors();
    void ReleaseEditors();
    void ShowEditor(int editor, const std::string& text, int selection);

    const PageLayout& layout_;
    QScrollArea* scroll_;
    QLabel* progress_;
    const base::MessageCatalogue& catalogue_;
    std::unordered_map<int, QWidget*> controls_;
    std::unordered_set<int> editors_;
    bool holding_ = false;
    std::unordered_map<int, Held> held_;
    int icon_ = 0;
    int defaultButton_ = -1;
    std::unordered_map<int, Mark> marks_;
};

}  // namespace pelorane::params_ui
