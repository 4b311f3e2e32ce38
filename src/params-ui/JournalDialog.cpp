/*
 * Shows journal records read-only in an eight-column table, one row per record. Below the table
 * are a label with the reading's error and warnings, and a Close button. The constructor fills the
 * rows through AddRecord and sizes columns and rows to their contents. FitToContents then sums
 * those measured sizes, so it must run after the table is filled and resized. Changes and requests
 * become multi-line cells that rely on word wrap and row resizing to show whole.
 */
#include "params-ui/JournalDialog.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QScreen>
#include <QStringList>
#include <QTableWidget>
#include <QVBoxLayout>
#include <iterator>

namespace pelorane::params_ui {
namespace {

// The order must match the cells array in AddRecord.
const char* const kColumns[] = {"Time",          "Inverter", "Page",    "Changes",
                                "Requests sent", "Not sent", "Outcome", "Note"};
constexpr int kColumnCount = static_cast<int>(std::size(kColumns));
// Room for a scroll bar beside the table, and for the notes and the button below it.
constexpr int kScrollBarRoom = 24;
constexpr int kButtonRoom = 90;
// The floor on the window size, even for an empty journal.
const QSize kSmallest(600, 240);

// An empty list gives an empty string.
QString Lines(const std::vector<std::string>& parts) {
    QStringList lines;
    for (const std::string& part : parts) lines << QString::fromStdString(part);
    return lines.join(QLatin1Char('\n'));
}

QString Changes(const std::vector<service::FieldChange>& changes) {
    QStringList lines;
    for (const service::FieldChange& change : changes) {
        // For example, label "Power", before "50" and after "60" give "Power: 50 -> 60".
        lines << QStringLiteral("%1: %2 -> %3")
                     .arg(QString::fromStdString(change.label),
                          QString::fromStdString(change.before),
                          QString::fromStdString(change.after));
    }
    return lines.join(QLatin1Char('\n'));
}

}  // namespace

CJournalDialog::CJournalDialog(const service::JournalReading& reading, QWidget* parent)
    : QDialog(parent) {
    setWindowTitle(QString::fromUtf8(kCaption));
    auto* layout = new QVBoxLayout(this);
    table_ = new QTableWidget(static_cast<int>(reading.records.size()), kColumnCount, this);
    QStringList headers;
    for (const char* column : kColumns) headers << QString::fromUtf8(column);
    table_->setHorizontalHeaderLabels(headers);
    // Cells cannot be edited, and a click selects the whole record.
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->setWordWrap(true);
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    for (int row = 0; row < table_->rowCount(); ++row)
        AddRecord(row, reading.records[static_cast<size_t>(row)]);
    table_->resizeColumnsToContents();
    table_->resizeRowsToContents();
    // Set after the resizes, so the Note column takes whatever width is left.
    table_->horizontalHeader()->setStretchLastSection(true);
    layout->addWidget(table_);

    // The error comes first, then the warnings. The empty-journal note is added when there are no
    // records and no error, even if warnings exist.
    std::vector<std::string> notes = reading.warnings;
    if (!reading.error.empty()) notes.insert(notes.begin(), reading.error);
    if (reading.records.empty() && reading.error.empty())
        notes.push_back("The journal holds no records yet.");
    notes_ = new QLabel(Lines(notes), this);
    notes_->setWordWrap(true);
    // A hidden label takes no room in the layout.
    notes_->setVisible(!notes.empty());
    layout->addWidget(notes_);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    // The Close button has the reject role, so it emits rejected.
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    FitToContents();
}

// Every column whole where the screen allows; the table scrolls beyond that.
void CJournalDialog::FitToContents() {
    // The vertical header, the frame on both sides and every column width.
    int width = table_->verticalHeader()->sizeHint().width() + 2 * table_->frameWidth();
    for (int column = 0; column < kColumnCount; ++column) width += table_->columnWidth(column);
    int height = table_->horizontalHeader()->sizeHint().height() + 2 * table_->frameWidth();
    for (int row = 0; row < table_->rowCount(); ++row) height += table_->rowHeight(row);
    // boundedTo runs last, so 90% of the screen wins over kSmallest. For example, a 500x200 wish
    // on a large screen becomes 600x240.
    const QSize room = screen()->availableGeometry().size() * 9 / 10;
    const QMargins margins = layout()->contentsMargins();
    const QSize wanted(width + margins.left() + margins.right() + kScrollBarRoom,
                       height + margins.top() + margins.bottom() + kButtonRoom);
    resize(wanted.expandedTo(kSmallest).boundedTo(room));
}

void CJournalDialog::AddRecord(int row, const service::JournalRecord& record) {
    // Serial number, then model. trimmed() drops the leftover space when either is empty, and both
    // empty give an empty cell.
    const QString inverter =
        QStringLiteral("%1 %2").arg(QString::fromStdString(record.inverter.serialNumber),
                                    QString::fromStdString(record.inverter.model));
    const QString cells[kColumnCount] = {
        QString::fromStdString(record.time),
        inverter.trimmed(),
        QString::fromStdString(record.page),
        Changes(record.changes),
        Lines(record.requestsSent),
        Lines(record.requestsNotSent),
        QString::fromStdString(record.OutcomeText()),
        QString::fromStdString(record.note),
    };
    for (int column = 0; column < kColumnCount; ++column) {
        // The table takes ownership of each item.
        table_->setItem(row, column, new QTableWidgetItem(cells[column]));
    }
}

}  // namespace pelorane::params_ui
