#include "params-ui/PageService.h"

#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QStringList>
#include <QTimer>
#include <ctime>

#include "link/Clock.h"
#include "params-ui/JournalDialog.h"
#include "params-ui/ParPageWidget.h"
#include "service/ReadBackCheck.h"

namespace pelorane::params_ui {
namespace {

std::string TimeText(const std::tm& time) {
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &time);
    return text;
}

QString Joined(const std::vector<std::string>& parts) {
    QStringList texts;
    for (const std::string& part : parts) texts << QString::fromStdString(part);
    return texts.isEmpty() ? QStringLiteral("none") : texts.join(QStringLiteral(", "));
}

// How often a read-back is checked for a page that gave up.
constexpr int kReadBackPoll = 250;

QString PendingText(int count) {
    if (count == 0) return QStringLiteral("No changes pending");
    return count == 1 ? QStringLiteral("1 change pending")
                      : QStringLiteral("%1 changes pending").arg(count);
}

// Asks and waits: the page's reads go on meanwhile, nothing is sent until the answer.
bool Confirm(QWidget* parent, const QString& text, const QString& yes) {
    QMessageBox box(QMessageBox::Warning, QStringLiteral("Pelorane"), text, QMessageBox::NoButton,
                    parent);
    QPushButton* go = box.addButton(yes, QMessageBox::AcceptRole);
    box.addButton(QMessageBox::Cancel);
    box.setDefaultButton(QMessageBox::Cancel);
    box.exec();
    return box.clickedButton() == go;
}

}  // namespace

CPageService::CPageService(CParPageWidget& widgets, params::CParameterPage& page, Setup setup,
                           QObject* parent)
    : QObject(parent), widgets_(widgets), page_(page), setup_(std::move(setup)) {
    if (!setup_.dataFolder.empty()) session_.emplace(setup_.dataFolder);
    AddControls();
    // TimedOut comes from the poll thread: everything is handled on this one.
    page_.SetResultSink([this](params::WriteResult result) {
        QMetaObject::invokeMethod(
            this, [this, result] { OnResult(result); }, Qt::QueuedConnection);
    });
    connect(&widgets_, &CParPageWidget::textSet, this, &CPageService::OnTextSet);
    // Typing changes the marks; a picker's box sits inside it.
    for (const params::FieldEntry& field : page_.Fields()) {
        QWidget* editor = widgets_.control(field.editor);
        if (!editor) continue;
        QList<QLineEdit*> boxes = editor->findChildren<QLineEdit*>();
        if (auto* box = qobject_cast<QLineEdit*>(editor)) boxes << box;
        for (QLineEdit* box : boxes)
            connect(box, &QLineEdit::textChanged, this, &CPageService::ScheduleMarks);
    }
}

CPageService::~CPageService() {
    page_.SetResultSink({});
}

void CPageService::AddControls() {
    pendingLabel_ = new QLabel(PendingText(0), &widgets_);
    pendingLabel_->setObjectName(QStringLiteral("pendingChanges"));
    widgets_.InsertBefore(setup_.writeButton, pendingLabel_);

    auto* footer = new QWidget(&widgets_);
    auto* line = new QHBoxLayout(footer);
    line->setContentsMargins(0, 0, 0, 0);
    auto* save = new QPushButton(QStringLiteral("Save settings..."), footer);
    auto* load = new QPushButton(QStringLiteral("Load settings..."), footer);
    journalButton_ = new QPushButton(QStringLiteral("View journal..."), footer);
    journalButton_->setEnabled(session_.has_value());
    for (QPushButton* button : {save, load, journalButton_}) {
        button->setAutoDefault(false);
        line->addWidget(button);
    }
    line->addStretch(1);
    widgets_.AddFooter(footer);

    connect(save, &QPushButton::clicked, this, [this] {
        const QString file =
            QFileDialog::getSaveFileName(&widgets_, QStringLiteral("Save settings"), QString(),
                                         QStringLiteral("Settings (*.json)"));
        if (!file.isEmpty()) SaveFile(file);
    });
    connect(load, &QPushButton::clicked, this, [this] {
        const QString file =
            QFileDialog::getOpenFileName(&widgets_, QStringLiteral("Load settings"), QString(),
                                         QStringLiteral("Settings (*.json)"));
        if (!file.isEmpty()) LoadFile(file);
    });
    connect(journalButton_, &QPushButton::clicked, this, [this] { ShowJournal(); });
}

void CPageService::OnCommand(int control) {
    if (widgets_.isSelection(control)) {
        page_.OnSelectionChanged(control);
    } else if (control == setup_.writeButton) {
        Write();
    } else {
        page_.OnClicked(control);
    }
}

// The changes are what the editors hold against the displays once the page has put each
// value into its editor as it goes out.
void CPageService::Write() {
    if (phase_ != Phase::Idle || !BackedUp()) return;
    if (page_.OnClicked(setup_.writeButton) != params::WriteResult::Running) return;
    mismatches_.clear();
    awaiting_.clear();
    writtenFields_.clear();
    for (const service::FieldDifference& change :
         service::CReadBackCheck::Differences(page_, widgets_)) {
        writtenFields_.push_back(change.field);
        if (const auto field = page_.FieldNamed(change.field); field && field->display >= 0) {
            awaiting_.insert(field->display);
        }
    }
    if (session_)
        session_->WriteStarted(page_, widgets_, setup_.pageName, setup_.identity(), Now());
    phase_ = Phase::Writing;
}

// The first write of the dialog keeps the settings as read; without that backup the user
// decides whether to write at all.
bool CPageService::BackedUp() {
    if (!session_) return true;
    SettingsRead();
    const recording::Status backup = session_->BeforeWrite(setup_.clock.LocalTime());
    if (backup.ok()) return true;
    const QString text =
        QString::fromStdString(backup.message()) +
        QStringLiteral("\n\nWrite the settings without a backup of the values read?");
    if (!Confirm(&widgets_, text, QStringLiteral("Write anyway"))) return false;
    session_->WriteWithoutBackup(backup.message());
    return true;
}

void CPageService::OnResult(params::WriteResult result) {
    if (phase_ != Phase::Writing) return;
    if (result == params::WriteResult::TimedOut) {
        Stopped();
    } else if (result == params::WriteResult::Done) {
        phase_ = Phase::ReadingBack;
        if (awaiting_.empty()) {
            CheckReadBack();
        } else {
            WatchReadBack();
        }
    }
}

void CPageService::OnTextSet(int control) {
    if (phase_ == Phase::ReadingBack && awaiting_.erase(control) > 0 && awaiting_.empty())
        CheckReadBack();
    ScheduleMarks();
}

// Every changed register has been read since the write's last answer: the displays show
// what the inverter holds, the editors what went out.
void CPageService::CheckReadBack() {
    phase_ = Phase::Idle;
    const std::vector<service::FieldDifference> mismatches =
        writtenFields_.empty()
            ? std::vector<service::FieldDifference>{}
            : service::CReadBackCheck::Differences(page_, widgets_, writtenFields_);
    QStringList lines;
    for (const service::FieldDifference& mismatch : mismatches) {
        if (const auto field = page_.FieldNamed(mismatch.field))
            mismatches_[field->editor] = mismatch.editor;
        lines << QStringLiteral("%1: sent %2, the inverter reports %3")
                     .arg(QString::fromStdString(params::BareLabel(mismatch.label)),
                          QString::fromStdString(mismatch.editor),
                          QString::fromStdString(mismatch.inverter));
    }
    UpdateMarks();
    if (!lines.isEmpty()) {
        Tell(QStringLiteral("The inverter did not take every value written:\n") +
             lines.join(QLatin1Char('\n')));
    }
    if (session_) Journalled(session_->WriteChecked(mismatches));
    emit writeEnded();
}

// A page that stops tells no result once its write has ended: the reads that should bring
// the written values back are watched until they come or the page gives up.
void CPageService::WatchReadBack() {
    QTimer::singleShot(kReadBackPoll, this, [this] {
        if (phase_ != Phase::ReadingBack) return;
        if (page_.stopped()) {
            Stopped();
        } else {
            WatchReadBack();
        }
    });
}

// The page's own message tells of the time-out; this one which requests went out.
void CPageService::Stopped() {
    const bool written = phase_ == Phase::ReadingBack;
    phase_ = Phase::Idle;
    const service::WriteProgress progress = service::CReadBackCheck::Progress(page_);
    QString sent = Joined(progress.answered);
    if (!progress.unanswered.empty()) {
        sent += QStringLiteral("; no answer to ") + QString::fromStdString(progress.unanswered);
    }
    const QString what = written ? QStringLiteral(
                                       "The inverter stopped answering before the values "
                                       "written were read back.")
                                 : QStringLiteral("The write stopped after a time-out.");
    Tell(what + QStringLiteral("\nSent: %1\nNot sent: %2").arg(sent, Joined(progress.notSent)));
    if (session_) Journalled(session_->WriteStopped(progress));
    emit writeEnded();
}

void CPageService::Journalled(const recording::Status& status) {
    if (!status.ok()) Tell(QString::fromStdString(status.message()));
}

bool CPageService::SaveFile(const QString& file) {
    if (!page_.editorsLoaded()) {
        Tell(QStringLiteral("The settings have not been read from the inverter yet."));
        return false;
    }
    const std::filesystem::path path = file.toStdString();
    const recording::Status saved = Snapshot().Save(path);
    if (!saved.ok()) {
        Tell(QString::fromStdString(saved.message()));
        return false;
    }
    if (session_) Journalled(session_->Saved(path, setup_.identity(), setup_.pageName, Now()));
    return true;
}

// Into the editors as typing would: nothing goes out until the write button.
bool CPageService::LoadFile(const QString& file) {
    const service::SnapshotLoad loaded = service::CSettingsSnapshot::Load(file.toStdString());
    if (!loaded.snapshot) {
        Tell(QString::fromStdString(loaded.error));
        return false;
    }
    const service::IdentityVerdict verdict = loaded.snapshot->Check(setup_.identity());
    if (!verdict.refusal.empty()) {
        Tell(QString::fromStdString(verdict.refusal));
        return false;
    }
    if (!verdict.warnings.empty()) {
        QStringList lines;
        for (const std::string& warning : verdict.warnings)
            lines << QString::fromStdString(warning);
        lines << QString()
              << QStringLiteral(
                     "Load these settings anyway? Nothing is written before the write button.");
        if (!Confirm(&widgets_, lines.join(QLatin1Char('\n')), QStringLiteral("Load")))
            return false;
    }
    const service::ApplyReport report = loaded.snapshot->ApplyTo(page_, widgets_);
    UpdateMarks();
    if (!report.warnings.empty()) {
        QStringList lines{QStringLiteral("Loaded, with these differences:")};
        for (const std::string& warning : report.warnings) lines << QString::fromStdString(warning);
        Tell(lines.join(QLatin1Char('\n')));
    }
    return true;
}

CJournalDialog* CPageService::ShowJournal() {
    if (!session_) return nullptr;
    auto* dialog = new CJournalDialog(session_->journal().Read(), &widgets_);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->open();
    return dialog;
}

// Many boxes change in one read: the marks follow once the event loop is back.
void CPageService::ScheduleMarks() {
    if (marksDue_) return;
    marksDue_ = true;
    QTimer::singleShot(0, this, [this] { UpdateMarks(); });
}

void CPageService::UpdateMarks() {
    marksDue_ = false;
    if (!page_.editorsLoaded()) return;
    std::map<int, std::string> pending;
    for (const service::FieldDifference& difference :
         service::CReadBackCheck::Differences(page_, widgets_)) {
        if (const auto field = page_.FieldNamed(difference.field))
            pending[field->editor] = difference.inverter;
    }
    for (const params::FieldEntry& field : page_.Fields()) {
        const auto differs = pending.find(field.editor);
        const auto kept = mismatches_.find(field.editor);
        // A mismatch stays marked until the editor holds something else than what went out.
        const bool mismatch =
            differs != pending.end() && kept != mismatches_.end() &&
            service::CReadBackCheck::SameValue(widgets_.Text(field.editor), kept->second);
        const CParPageWidget::Mark mark = mismatch ? CParPageWidget::Mark::Mismatch
                                          : differs != pending.end() ? CParPageWidget::Mark::Pending
                                                                     : CParPageWidget::Mark::None;
        const QString tip = differs == pending.end() ? QString()
                                                     : QStringLiteral("inverter: ") +
                                                           QString::fromStdString(differs->second);
        widgets_.MarkEditor(field.editor, mark, tip);
    }
    pendingCount_ = static_cast<int>(pending.size());
    pendingLabel_->setText(PendingText(pendingCount_));
    if (!settingsRead_) SettingsRead();
}

// The backup holds the settings as first read, before anything was typed or loaded.
void CPageService::SettingsRead() {
    if (settingsRead_ || !session_ || !page_.editorsLoaded()) return;
    settingsRead_ = true;
    session_->SettingsRead(Snapshot());
}

void CPageService::Tell(const QString& text) {
    // Not waited for: the page's reads keep arriving while the user reads it.
    auto* box = new QMessageBox(QMessageBox::Warning, QStringLiteral("Pelorane"), text,
                                QMessageBox::Ok, &widgets_);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
}

std::string CPageService::Now() const {
    return TimeText(setup_.clock.LocalTime());
}

service::CSettingsSnapshot CPageService::Snapshot() const {
    return service::CSettingsSnapshot::Capture(page_, widgets_, setup_.identity(), Now());
}

}  // namespace pelorane::params_ui
