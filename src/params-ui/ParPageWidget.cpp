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
#include <QVBoxLayout>

#include "params-ui/StateIcon.h"
#include "params/SinglePhaseTable.h"

namespace pelorane::params_ui {
namespace {

using params::ParameterRow;
using params::Show;

// Each cell of a group takes a label, a display box and an editor column, and a gap
// column before the next cell on its line.
constexpr int kColumnsPerCell = 4;
constexpr int kDisplayDigits = 8;
// Longer labels wrap rather than widen their whole column.
constexpr int kLongLabel = 26;
constexpr int kSerialDigits = 13;
constexpr int kFaultLines = 4;

const ParameterRow* RowOf(int display) {
    for (const ParameterRow& row : params::p1::Rows()) {
        if (row.display == display) return &row;
    }
    return nullptr;
}

bool IsCheck(const ParameterRow& row) {
    return row.show == Show::Check || row.show == Show::IslandCheck;
}

}  // namespace

CParPageWidget::CParPageWidget(QWidget* parent) : QWidget(parent) {
    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(6, 6, 6, 6);
    auto* columns = new QHBoxLayout;
    for (const auto& column : p1::Columns()) {
        auto* stack = new QVBoxLayout;
        for (const p1::Group& group : column) stack->addWidget(BuildGroup(group));
        stack->addStretch(1);
        columns->addLayout(stack);
    }
    page->addLayout(columns);
    page->addWidget(BuildCommands());
    for (int id : p1::HiddenAtStart()) SetVisible(id, false);
}

QWidget* CParPageWidget::BuildGroup(const p1::Group& group) {
    auto* box = new QGroupBox(QString::fromUtf8(group.title), this);
    auto* grid = new QGridLayout(box);
    grid->setContentsMargins(6, 6, 6, 6);
    grid->setHorizontalSpacing(4);
    grid->setVerticalSpacing(3);
    for (size_t i = 0; i < group.cells.size(); ++i) {
        const int line = static_cast<int>(i) / group.cellsPerLine;
        const int column = static_cast<int>(i) % group.cellsPerLine * kColumnsPerCell;
        AddCell(*grid, line, column, group.cells[i]);
    }
    for (int cell = 1; cell < group.cellsPerLine; ++cell) {
        grid->setColumnMinimumWidth(cell * kColumnsPerCell - 1, fontMetrics().averageCharWidth() * 2);
    }
    return box;
}

void CParPageWidget::AddCell(QGridLayout& grid, int line, int column, int id) {
    if (const ParameterRow* row = RowOf(id)) {
        AddRow(grid, line, column, *row);
    } else if (const p1::ExtraControl* extra = p1::FindExtra(id)) {
        AddExtra(grid, line, column, *extra);
    }
}

void CParPageWidget::AddRow(QGridLayout& grid, int line, int column, const ParameterRow& row) {
    switch (row.show) {
        case Show::Faults: {
            AddLabel(grid, line, column, row.display, row.label);
            auto* list = new QListWidget(this);
            list->setFixedHeight(fontMetrics().height() * kFaultLines + 8);
            Register(row.display, list);
            grid.addWidget(list, line, column + 1, 1, 2);
            return;
        }
        case Show::State: {
            auto* icon = new QLabel(this);
            const int side = fontMetrics().height() + 8;
            icon->setFixedSize(side, side);
            Register(params::p1::kStateIcon, icon);
            grid.addWidget(icon, line, column, Qt::AlignRight);
            grid.addWidget(NewBox(row.display, true, kDisplayDigits), line, column + 1);
            return;
        }
        default: break;
    }
    QLabel* label = AddLabel(grid, line, column, row.display, row.label);
    const int digits = row.show == Show::Serial ? kSerialDigits : kDisplayDigits;
    grid.addWidget(NewBox(row.display, true, digits), line, column + 1);
    QWidget* editor = nullptr;
    if (row.show == Show::StandardName) {
        auto* combo = new QComboBox(this);
        Register(row.editor, combo);
        connect(combo, &QComboBox::activated, this, [this, id = row.editor] { emit commandClicked(id); });
        editor = combo;
    } else if (row.editor >= 0) {
        editor = NewBox(row.editor, false, digits);
    }
    if (editor) {
        // The label names what the user types into.
        label->setBuddy(editor);
        grid.addWidget(editor, line, column + 2);
    }
}

void CParPageWidget::AddExtra(QGridLayout& grid, int line, int column, const p1::ExtraControl& extra) {
    switch (extra.kind) {
        case p1::Extra::Display:
            AddLabel(grid, line, column, extra.id, extra.text);
            grid.addWidget(NewBox(extra.id, true, kDisplayDigits), line, column + 1);
            break;
        case p1::Extra::Editor:
            grid.addWidget(NewBox(extra.id, false, kDisplayDigits), line, column + 2);
            break;
        case p1::Extra::Combo: {
            AddLabel(grid, line, column, extra.id, extra.text);
            auto* combo = new QComboBox(this);
            Register(extra.id, combo);
            connect(combo, &QComboBox::activated, this, [this, id = extra.id] { emit commandClicked(id); });
            grid.addWidget(combo, line, column + 1, 1, 2);
            break;
        }
        case p1::Extra::CheckBox: {
            auto* check = new QCheckBox(QString::fromUtf8(extra.text), this);
            Register(extra.id, check);
            grid.addWidget(check, line, column, 1, kColumnsPerCell - 1);
            break;
        }
        case p1::Extra::Button: break;  // along the bottom
    }
}

QLabel* CParPageWidget::AddLabel(QGridLayout& grid, int line, int column, int control,
                                 const char* text) {
    const QString caption = QString::fromUtf8(text);
    auto* label = new QLabel(caption, this);
    label->setWordWrap(caption.size() > kLongLabel);
    if (const int id = p1::LabelIdOf(control); id >= 0) Register(id, label);
    grid.addWidget(label, line, column);
    return label;
}

QWidget* CParPageWidget::BuildCommands() {
    auto* bar = new QWidget(this);
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 0);
    bool firstButton = true;
    for (int id : p1::CommandCells()) {
        if (const ParameterRow* table = RowOf(id); table && IsCheck(*table)) {
            auto* check = new QCheckBox(QString::fromUtf8(table->label), bar);
            Register(id, check);
            connect(check, &QCheckBox::clicked, this, [this, id] { emit commandClicked(id); });
            row->addWidget(check);
        } else if (const p1::ExtraControl* extra = p1::FindExtra(id)) {
            if (firstButton) row->addStretch(1);
            firstButton = false;
            auto* button = new QPushButton(QString::fromUtf8(extra->text), bar);
            // Enter belongs to the page's default button, never to the focused one.
            button->setAutoDefault(false);
            Register(id, button);
            connect(button, &QPushButton::clicked, this, [this, id] { emit commandClicked(id); });
            row->addWidget(button);
        }
    }
    return bar;
}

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
    return qobject_cast<Widget*>(control(id));
}

// ------------------------------------------------------------------ PageView

void CParPageWidget::SetText(int control, const std::string& text) {
    if (auto* box = Find<QLineEdit>(control)) box->setText(QString::fromStdString(text));
}

std::string CParPageWidget::Text(int control) const {
    if (auto* box = Find<QLineEdit>(control)) return box->text().toStdString();
    if (auto* combo = Find<QComboBox>(control)) return combo->currentText().toStdString();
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
    if (QWidget* widget = this->control(control)) widget->setEnabled(enabled);
}

void CParPageWidget::SetVisible(int control, bool visible) {
    if (QWidget* widget = this->control(control)) widget->setVisible(visible);
}

void CParPageWidget::SetComboItems(int control, const std::vector<std::string>& items) {
    auto* combo = Find<QComboBox>(control);
    if (!combo) return;
    combo->clear();
    for (const std::string& item : items) combo->addItem(QString::fromStdString(item));
    combo->setCurrentIndex(-1);
}

void CParPageWidget::SelectComboItem(int control, int index) {
    if (auto* combo = Find<QComboBox>(control)) combo->setCurrentIndex(index);
}

int CParPageWidget::ComboSelection(int control) const {
    const auto* combo = Find<QComboBox>(control);
    return combo ? combo->currentIndex() : -1;
}

void CParPageWidget::ClearList(int control) {
    if (auto* list = Find<QListWidget>(control)) list->clear();
}

void CParPageWidget::AddListItem(int control, const std::string& text) {
    if (auto* list = Find<QListWidget>(control)) list->addItem(QString::fromStdString(text));
}

void CParPageWidget::SetIcon(int control, int icon) {
    auto* label = Find<QLabel>(control);
    if (!label) return;
    icon_ = icon;
    label->setPixmap(StateIcon(icon, label->height() - 4));
}

void CParPageWidget::SetDefaultButton(int control) {
    defaultButton_ = control;
    if (auto* button = Find<QPushButton>(control)) button->setDefault(true);
}

void CParPageWidget::PromptInvalid(int editor, const std::string& prompt) {
    // Not waited for: words keep arriving while the user reads it.
    auto* message = new QMessageBox(QMessageBox::Warning, QStringLiteral("Pelorane"),
                                    QString::fromStdString(prompt), QMessageBox::Ok, this);
    message->setAttribute(Qt::WA_DeleteOnClose);
    if (auto* box = Find<QLineEdit>(editor)) {
        connect(message, &QMessageBox::finished, box, [box] {
            box->setFocus();
            box->selectAll();
        });
    }
    message->open();
}

void CParPageWidget::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            if (defaultButton_ >= 0) emit commandClicked(defaultButton_);
            event->accept();
            return;
        case Qt::Key_Escape: event->accept(); return;  // Cancel or the close box close the dialog
        default: QWidget::keyPressEvent(event);
    }
}

}  // namespace pelorane::params_ui
