#pragma once

#include <QDialog>

#include "service/ServiceJournal.h"

class QLabel;
class QTableWidget;

namespace pelorane::params_ui {

// The service journal as a table, one line per write or saved file in the order they
// happened, with the lines that could not be read named under it.
class CJournalDialog final : public QDialog {
    Q_OBJECT
public:
    static constexpr const char* kCaption = "Service journal";

    CJournalDialog(const service::JournalReading& reading, QWidget* parent);

    QTableWidget& table() { return *table_; }
    QLabel& notes() { return *notes_; }

private:
    void AddRecord(int row, const service::JournalRecord& record);
    void FitToContents();

    QTableWidget* table_;
    QLabel* notes_;
};

}  // namespace pelorane::params_ui
