/*
 * Builds one parameter page's widgets from a PageLayout: columns of group boxes inside a scroll
 * area, then a hidden read-progress line, then a bar of page commands. Every control, and every
 * label that has a label id, is registered under its id in controls_ and named after it. The
 * PageView methods look widgets up by that id and cast them to the kind they handle, so an id of
 * another kind is passed over. While a read's progress is shown, the editors are emptied and
 * disabled, and the logic's calls on them go into held_ until the read ends and the held values
 * are put back. Clicks, combo choices and Enter come back as commandClicked.
 */
#include "params-ui/ParPageWidget.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>
#include <algorithm>

#include "params-ui/CjkFont.h"
#include "params-ui/ParameterTexts.h"
#include "params-ui/PickerBox.h"
#include "params-ui/StateIcon.h"

namespace pelorane::params_ui {
namespace {

// Each cell of a group takes a label, a display box and an editor column, and a gap
// column before the next cell on its line.
constexpr int kColumnsPerCell = 4;
// Longer labels wrap rather than widen their whole column.
constexpr int kLongLabel = 26;
// Rows the fault list shows at once: its height is the font's line height times this plus 8
// pixels.
constexpr int kFaultLines = 4;
// Width of the boxes of controls that are no table row.
constexpr int kExtraDigits = 8;
// Editors whose value waits to be written, and those the inverter did not take.
const QColor kPendingColour(255, 236, 150);
const QColor kMismatchColour(255, 170, 170);

}  // namespace

// Hidden controls are applied last because SetVisible finds widgets in controls_, which the body
// and command bar fill; an id that no builder registered is ignored.
CParPageWidget::CParPageWidget(const PageLayout& layout, const base::MessageCatalogue& catalogue,
                               QWidget* parent)
    : QWidget(parent), layout_(layout), catalogue_(catalogue) {
    // The scroll area fills the groups with the window's colour: the commands under them too.
    setAutoFillBackground(true);
    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(6, 6, 6, 6);
    scroll_ = new QScrollArea(this);
    scroll_->setWidgetResizable(true);
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setWidget(BuildBody());
    // Stretch 1 gives all spare height to the groups; the progress line and the commands keep
    // their own height.
    page->addWidget(scroll_, 1);
    progress_ = new QLabel(this);
    progress_->setObjectName(QStringLiteral("readProgress"));
    // Shown only by ShowReadProgress while a read runs.
    progress_->hide();
    page->addWidget(progress_);
    page->addWidget(BuildCommands());
    for (int id : layout_.hiddenAtStart) SetVisible(id, false);
}

// Each layout column becomes a vertical stack of its groups; the closing stretch keeps short
// stacks at the top instead of spreading their groups apart.
QWidget* CParPageWidget::BuildBody() {
    auto* body = new QWidget(this);
    auto* columns = new QHBoxLayout(body);
    columns->setContentsMargins(0, 0, 0, 0);
    for (const auto& column : layout_.columns) {
        auto* stack = new QVBoxLayout;
        for (const Group& group : column) stack->addWidget(BuildGroup(group, body));
        stack->addStretch(1);
        columns->addLayout(stack);
    }
    return body;
}

QSize CParPageWidget::sizeHint() const {
    // A scroll area asks for a fraction of its contents' size only.
    QSize hint = QWidget::sizeHint();
    const QSize scrolled = scroll_->sizeHint();
    const QSize whole = scroll_->widget()->sizeHint();
    const QMargins margins = layout()->contentsMargins();
    // The hint grows by the part of the body the scroll area would hide: a body 650 high in a
    // scroll area hinting 200 adds 450.
    hint.rheight() += whole.height() - scrolled.height();
    hint.setWidth(std::max(hint.width(), whole.width() + margins.left() + margins.right()));
    return hint;
}

QWidget* CParPageWidget::BuildGroup(const Group& group, QWidget* body) {
    auto* box = new QGroupBox(QString::fromUtf8(group.title), body);
    auto* grid = new QGridLayout(box);
    grid->setContentsMargins(6, 6, 6, 6);
    grid->setHorizontalSpacing(4);
    grid->setVerticalSpacing(3);
    for (size_t i = 0; i < group.cells.size(); ++i) {
        const int line = static_cast<int>(i) / group.cellsPerLine;
        const int column = static_cast<int>(i) % group.cellsPerLine * kColumnsPerCell;
        AddCell(*grid, line, column, group.cells[i]);
    }
    // Columns 3, 7, … are the gaps between cells; each gets at least two average characters of
    // width.
    for (int cell = 1; cell < group.cellsPerLine; ++cell) {
        grid->setColumnMinimumWidth(cell * kColumnsPerCell - 1,
                                    fontMetrics().averageCharWidth() * 2);
    }
    if (!group.buttons.empty()) {
        const int lines =
            (static_cast<int>(group.cells.size()) + group.cellsPerLine - 1) / group.cellsPerLine;
        grid->addWidget(BuildButtons(group.buttons), lines, 0, 1, -1);
    }
    return box;
}

// Ids without an ExtraControl are skipped; the leading stretch pushes the buttons to the right.
QWidget* CParPageWidget::BuildButtons(std::span<const int> buttons) {
    auto* bar = new QWidget(this);
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 0);
    row->addStretch(1);
    for (int id : buttons) {
        if (const ExtraControl* extra = layout_.FindExtra(id)) {
            row->addWidget(NewButton(id, extra->text));
        }
    }
    return bar;
}

// kGap leaves the cell empty. A table row wins over an extra with the same id, and an id that is
// neither adds nothing.
void CParPageWidget::AddCell(QGridLayout& grid, int line, int column, int id) {
    if (id == kGap) return;
    if (const std::optional<RowCell> row = layout_.row(id)) {
        AddRow(grid, line, column, id, *row);
    } else if (const ExtraControl* extra = layout_.FindExtra(id)) {
        AddExtra(grid, line, column, *extra);
    }
}

// Within a cell the label takes the first column, the display box the second and the editor the
// third. Fault lists span the box and editor columns. State rows put the icon in the label column,
// registered under layout_.stateIcon rather than the display id. Check rows span all three columns
// and act as commands.
void CParPageWidget::AddRow(QGridLayout& grid, int line, int column, int display,
                            const RowCell& row) {
    switch (row.look) {
        case Look::Faults: {
            AddLabel(grid, line, column, display, row.label);
            auto* list = new QListWidget(this);
            list->setFixedHeight(fontMetrics().height() * kFaultLines + 8);
            Register(display, list);
            grid.addWidget(list, line, column + 1, 1, 2);
            return;
        }
        case Look::State: {
            auto* icon = new QLabel(this);
            // SetIcon later draws the pixmap 4 pixels smaller than this side.
            const int side = fontMetrics().height() + 8;
            icon->setFixedSize(side, side);
            Register(layout_.stateIcon, icon);
            grid.addWidget(icon, line, column, Qt::AlignRight);
            grid.addWidget(NewBox(display, true, row.digits), line, column + 1);
            return;
        }
        case Look::Check:
            grid.addWidget(NewCheck(display, row.label, true), line, column, 1,
                           kColumnsPerCell - 1);
            return;
        case Look::Box:
            break;
    }
    QLabel* label = AddLabel(grid, line, column, display, row.label);
    grid.addWidget(NewBox(display, true, row.digits), line, column + 1);
    // A negative editor id makes a display-only row.
    if (row.editor < 0) return;
    QWidget* editor = NewEditor(row.editor, row.editorKind, row.digits);
    // The label names what the user types into.
    label->setBuddy(editor);
    grid.addWidget(editor, line, column + 2);
}

// Standalone controls placed in the same columns as rows. A plain editor sits in the editor column
// and leaves the display column empty; date, time and combo editors span both. Check boxes here
// are states, not commands. Notes span the rest of the line and are shown untranslated. Buttons
// are placed by BuildButtons instead.
void CParPageWidget::AddExtra(QGridLayout& grid, int line, int column, const ExtraControl& extra) {
    switch (extra.kind) {
        case Extra::Display:
            AddLabel(grid, line, column, extra.id, extra.text);
            grid.addWidget(NewBox(extra.id, true, kExtraDigits), line, column + 1);
            break;
        case Extra::Editor:
            if (*extra.text) AddLabel(grid, line, column, extra.id, extra.text);
            grid.addWidget(NewEditor(extra.id, EditorKind::Box, kExtraDigits), line, column + 2);
            break;
        case Extra::Date:
        case Extra::Time:
        case Extra::Combo: {
            if (*extra.text) AddLabel(grid, line, column, extra.id, extra.text);
            const EditorKind kind = extra.kind == Extra::Combo  ? EditorKind::Combo
                                    : extra.kind == Extra::Date ? EditorKind::Date
                                                                : EditorKind::Time;
            grid.addWidget(NewEditor(extra.id, kind, kExtraDigits), line, column + 1, 1, 2);
            break;
        }
        case Extra::CheckBox:
            grid.addWidget(NewCheck(extra.id, extra.text, false), line, column, 1,
                           kColumnsPerCell - 1);
            break;
        case Extra::Note: {
            auto* note = new QLabel(QString::fromUtf8(extra.text), this);
            note->setFont(FontForText(note->text(), font()));
            Register(extra.id, note);
            grid.addWidget(note, line, column, 1, -1);
            break;
        }
        case Extra::Button:
            break;  // in a line of buttons
    }
}

// The caption comes from the catalogue and wraps only above kLongLabel characters. It is
// registered only when LabelIdOf returns an id of zero or more, which lets SetVisible and
// SetEnabled reach the label as well.
QLabel* CParPageWidget::AddLabel(QGridLayout& grid, int line, int column, int control,
                                 const char* text) {
    const QString caption = Shown(text);
    auto* label = new QLabel(caption, this);
    label->setFont(FontForText(caption, font()));
    label->setWordWrap(caption.size() > kLongLabel);
    if (const int id = layout_.LabelIdOf(control); id >= 0) Register(id, label);
    grid.addWidget(label, line, column);
    return label;
}

// Check rows of the table become command check boxes on the left. A stretch goes in before the
// first button only, so all buttons sit together on the right. Ids that are neither a check row
// nor an extra are skipped.
QWidget* CParPageWidget::BuildCommands() {
    auto* bar = new QWidget(this);
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 0);
    bool firstButton = true;
    for (int id : layout_.commands) {
        const std::optional<RowCell> cell = layout_.row(id);
        if (cell && cell->look == Look::Check) {
            row->addWidget(NewCheck(id, cell->label, true));
        } else if (const ExtraControl* extra = layout_.FindExtra(id)) {
            if (firstButton) row->addStretch(1);
            firstButton = false;
            row->addWidget(NewButton(id, extra->text));
        }
    }
    return bar;
}

QWidget* CParPageWidget::NewEditor(int id, EditorKind kind, int digits) {
    // This set is the only record of which ids are editors; HoldEditors and Holds rely on it.
    editors_.insert(id);
    switch (kind) {
        case EditorKind::Combo:
            return NewCombo(id);
        case EditorKind::Date:
        case EditorKind::Time: {
            auto* picker = new CPickerBox(
                kind == EditorKind::Date ? CPickerBox::Kind::Date : CPickerBox::Kind::Time, this);
            Register(id, picker);
            return picker;
        }
        case EditorKind::Box:
            break;
    }
    return NewBox(id, false, digits);
}

QWidget* CParPageWidget::NewCombo(int id) {
    auto* combo = new QComboBox(this);
    Register(id, combo);
    // activated fires only on the user's choice, not on setCurrentIndex, so the logic's own
    // selections raise no command.
    connect(combo, &QComboBox::activated, this, [this, id] { emit commandClicked(id); });
    return combo;
}

// `command`: a click on it is a command of the page, not just a state the page reads.
QWidget* CParPageWidget::NewCheck(int id, const char* text, bool command) {
    const QString caption = Shown(text);
    auto* check = new QCheckBox(caption, this);
    check->setFont(FontForText(caption, font()));
    Register(id, check);
    // clicked is not emitted by setChecked, so SetChecked from the logic raises no command.
    if (command) connect(check, &QCheckBox::clicked, this, [this, id] { emit commandClicked(id); });
    return check;
}

QWidget* CParPageWidget::NewButton(int id, const char* text) {
    auto* button = new QPushButton(QString::fromUtf8(text), this);
    // Enter belongs to the page's default button, never to the focused one.
    button->setAutoDefault(false);
    Register(id, button);
    connect(button, &QPushButton::clicked, this, [this, id] { emit commandClicked(id); });
    return button;
}

// The width fits `digits` zeros plus the text margins and 12 pixels; with 8 digits that is the
// advance of "00000000" plus margins plus 12.
QLineEdit* CParPageWidget::NewBox(int id, bool display, int digits) {
    auto* box = new QLineEdit(this);
    const QMargins margins = box->textMargins();
    box->setFixedWidth(fontMetrics().horizontalAdvance(QString(digits, QLatin1Char('0'))) +
                       margins.left() + margins.right() + 12);
    if (display) {
        // Boxes that only show what the inverter reports look like the window, not like
        // something to type in.
        box->setReadOnly(true);
        box->setFocusPolicy(Qt::NoFocus);
        QPalette palette = box->palette();
        palette.setColor(QPalette::Base, palette.color(QPalette::Window));
        box->setPalette(palette);
    }
    Register(id, box);
    return box;
}

// A later registration under the same id replaces the earlier widget in controls_. The object name
// is the id in decimal.
void CParPageWidget::Register(int id, QWidget* widget) {
    widget->setObjectName(QString::number(id));
    controls_[id] = widget;
}

QWidget* CParPageWidget::control(int id) const {
    const auto found = controls_.find(id);
    return found == controls_.end() ? nullptr : found->second;
}

template <typename Widget>
Widget* CParPageWidget::Find(int id) const {
    // nullptr both for an unknown id and for a widget of another class.
    return qobject_cast<Widget*>(control(id));
}

bool CParPageWidget::isSelection(int control) const {
    return Find<QComboBox>(control) != nullptr;
}

// ------------------------------------------------------------------ PageView

void CParPageWidget::SetText(int control, const std::string& text) {
    // While held, the widget stays blank and the text is stored for release. textSet is emitted
    // either way, and also for controls that take no text.
    if (Holds(control)) {
        held_[control].text = text;
        emit textSet(control);
        return;
    }
    if (auto* box = Find<QLineEdit>(control)) box->setText(QString::fromStdString(text));
    if (auto* picker = Find<CPickerBox>(control)) picker->SetText(QString::fromStdString(text));
    emit textSet(control);
}

std::string CParPageWidget::Text(int control) const {
    // An editor with nothing stored reads as empty. A held combo returns the item at the stored
    // index among the combo's current items.
    if (Holds(control)) {
        const auto found = held_.find(control);
        if (found == held_.end()) return {};
        const auto* combo = Find<QComboBox>(control);
        return combo ? combo->itemText(found->second.selection).toStdString() : found->second.text;
    }
    if (auto* box = Find<QLineEdit>(control)) return box->text().toStdString();
    if (auto* combo = Find<QComboBox>(control)) return combo->currentText().toStdString();
    if (auto* picker = Find<CPickerBox>(control)) return picker->Text().toStdString();
    return {};
}

void CParPageWidget::SetChecked(int control, bool checked) {
    if (auto* check = Find<QCheckBox>(control)) check->setChecked(checked);
}

bool CParPageWidget::Checked(int control) const {
    const auto* check = Find<QCheckBox>(control);
    return check && check->isChecked();
}

void CParPageWidget::SetEnabled(int control, bool enabled) {
    // A held editor stays disabled; the wanted state is applied on release.
    if (Holds(control)) {
        held_[control].enabled = enabled;
        return;
    }
    if (QWidget* widget = this->control(control)) widget->setEnabled(enabled);
}

void CParPageWidget::SetVisible(int control, bool visible) {
    if (QWidget* widget = this->control(control)) widget->setVisible(visible);
}

// Items are replaced even while held so the entries are there on release. Index -1 leaves nothing
// selected, and any held selection is reset to match.
void CParPageWidget::SetComboItems(int control, const std::vector<std::string>& items) {
    auto* combo = Find<QComboBox>(control);
    if (!combo) return;
    combo->clear();
    for (const std::string& item : items) combo->addItem(QString::fromStdString(item));
    combo->setCurrentIndex(-1);
    if (Holds(control)) held_[control].selection = -1;
}

// While held, only the stored index changes; the combo keeps showing nothing.
void CParPageWidget::SelectComboItem(int control, int index) {
    if (Holds(control)) {
        held_[control].selection = index;
        return;
    }
    if (auto* combo = Find<QComboBox>(control)) combo->setCurrentIndex(index);
}

int CParPageWidget::ComboSelection(int control) const {
    if (Holds(control)) {
        const auto found = held_.find(control);
        return found == held_.end() ? -1 : found->second.selection;
    }
    const auto* combo = Find<QComboBox>(control);
    return combo ? combo->currentIndex() : -1;
}

void CParPageWidget::ClearList(int control) {
    if (auto* list = Find<QListWidget>(control)) list->clear();
}

void CParPageWidget::AddListItem(int control, const std::string& text) {
    if (auto* list = Find<QListWidget>(control)) list->addItem(QString::fromStdString(text));
}

// icon_ changes only when the id is a label, so icon() always reports what is drawn.
void CParPageWidget::SetIcon(int control, int icon) {
    auto* label = Find<QLabel>(control);
    if (!label) return;
    icon_ = icon;
    label->setPixmap(StateIcon(icon, label->height() - 4));
}

void CParPageWidget::SetDefaultButton(int control) {
    // Stored even if the id is no push button: Enter emits this id whatever it is.
    defaultButton_ = control;
    if (auto* button = Find<QPushButton>(control)) button->setDefault(true);
}

// open() shows the box without blocking, and WA_DeleteOnClose frees it when closed. When it is
// finished, a line-edit editor gets focus back with its text selected; other editor kinds are left
// alone.
void CParPageWidget::PromptInvalid(int editor, const std::string& prompt) {
    // Not waited for: words keep arriving while the user reads it.
    const QString text = QString::fromStdString(prompt);
    auto* message = new QMessageBox(QMessageBox::Warning, QStringLiteral("Pelorane"), text,
                                    QMessageBox::Ok, this);
    message->setFont(FontForText(text, message->font()));
    message->setAttribute(Qt::WA_DeleteOnClose);
    if (auto* box = Find<QLineEdit>(editor)) {
        connect(message, &QMessageBox::finished, box, [box] {
            box->setFocus();
            box->selectAll();
        });
    }
    message->open();
}

void CParPageWidget::ShowReadProgress(const params::ReadProgress& progress) {
    using State = params::ReadProgress::State;
    if (progress.state == State::Ended) {
        ReleaseEditors();
        progress_->clear();
        progress_->hide();
        return;
    }
    // Later progress reports do not hold again; that would store the blanked widgets over the held
    // values.
    if (!holding_) HoldEditors();
    const bool failed = progress.state == State::Failed;
    progress_->setText(failed ? ReadFailedText(progress.done, progress.planned)
                              : ReadingText(progress.done, progress.planned));
    progress_->setStyleSheet(failed ? QStringLiteral("color: #a00000") : QString());
    progress_->show();
}

// Whatever the editors show now is kept for later, as the logic's own.
void CParPageWidget::HoldEditors() {
    for (int editor : editors_) {
        QWidget* widget = control(editor);
        held_[editor] = {Text(editor), ComboSelection(editor), widget->isEnabled()};
        ShowEditor(editor, {}, -1);
        widget->setEnabled(false);
    }
    holding_ = true;
}

// Writes every held text, selection and enabled state back to the widgets, then empties held_ so
// the next hold starts fresh.
void CParPageWidget::ReleaseEditors() {
    if (!holding_) return;
    holding_ = false;
    for (const auto& [editor, held] : held_) {
        ShowEditor(editor, held.text, held.selection);
        control(editor)->setEnabled(held.enabled);
    }
    held_.clear();
}

// Writes the widgets directly, bypassing Holds; selection -1 clears a combo.
void CParPageWidget::ShowEditor(int editor, const std::string& text, int selection) {
    if (auto* box = Find<QLineEdit>(editor)) box->setText(QString::fromStdString(text));
    if (auto* picker = Find<CPickerBox>(editor)) picker->SetText(QString::fromStdString(text));
    if (auto* combo = Find<QComboBox>(editor)) combo->setCurrentIndex(selection);
}

// The catalogue returns a string_view, so the size is passed rather than relying on a terminating
// null.
QString CParPageWidget::Shown(const char* label) const {
    const std::string_view text = catalogue_.Label(label);
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// The tooltip is updated on every call, but the palette changes only when the mark differs. None
// drops the colour set for the earlier mark. Ids without a widget are ignored and get no mark.
void CParPageWidget::MarkEditor(int editor, Mark mark, const QString& tooltip) {
    QWidget* widget = control(editor);
    if (!widget || this->mark(editor) == mark) {
        if (widget) widget->setToolTip(tooltip);
        return;
    }
    marks_[editor] = mark;
    widget->setToolTip(tooltip);
    if (mark == Mark::None) {
        widget->setPalette(QPalette());
        return;
    }
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Base, mark == Mark::Pending ? kPendingColour : kMismatchColour);
    widget->setPalette(palette);
}

// Editors never marked, and unknown ids, read as None.
CParPageWidget::Mark CParPageWidget::mark(int editor) const {
    const auto found = marks_.find(editor);
    return found == marks_.end() ? Mark::None : found->second;
}

// Works only when the control's parent lays it out in a box layout, as in the button bars.
// Controls inside the grid of a group get nothing inserted.
void CParPageWidget::InsertBefore(int control, QWidget* widget) {
    QWidget* target = this->control(control);
    auto* line = target ? qobject_cast<QBoxLayout*>(target->parentWidget()->layout()) : nullptr;
    if (!line) return;
    line->insertWidget(line->indexOf(target), widget);
}

// Appended after the command bar, outside the scroll area, so footers stay in view.
void CParPageWidget::AddFooter(QWidget* footer) {
    if (auto* page = qobject_cast<QBoxLayout*>(layout())) page->addWidget(footer);
}

// Enter reaches here only when no child took it. The default id is emitted as a command rather
// than clicking a button, and the key is accepted even when there is none so it goes no further
// up.
void CParPageWidget::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            if (defaultButton_ >= 0) emit commandClicked(defaultButton_);
            event->accept();
            return;
        default:
            QWidget::keyPressEvent(event);
    }
}

}  // namespace pelorane::params_ui
