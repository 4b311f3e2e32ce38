/*
 * Drives a parameter page's writes from the window. OnCommand or LoadFile gets a plan from the
 * page, Send shows it in a confirmation, and Begin starts the write session, asking when the
 * backup or journal stands in the way. A 100 ms timer then polls the session until Show receives
 * the verdict. While watching_ is set, new commands, loads and Read again are ignored, the editor
 * marks stay frozen, and closing waits for the verdict. Editors that differ from the inverter's
 * values are marked pending or mismatched, recomputed once per event-loop turn.
 */
#include "params-ui/PageService.h"

#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <ctime>
#include <utility>

#include "base/Clock.h"
#include "params-ui/JournalDialog.h"
#include "params-ui/ParPageWidget.h"
#include "service/ReadBackCheck.h"

namespace pelorane::params_ui {
namespace {

// How often a running write is advanced; the watch timer runs only from a successful Begin until
// Show.
constexpr int kWatchMs = 100;
constexpr int kClockMs = 1000;
// More lines make a box taller than a small screen.
constexpr int kShownChanges = 24;

// The two formats used here, a time and a date with time, fit well within the buffer.
std::string TimeText(const std::tm& time, const char* format) {
    char text[32];
    std::strftime(text, sizeof text, format, &time);
    return text;
}

// 0 gives "No changes pending", 1 the singular, 3 gives "3 changes pending".
QString PendingText(int count) {
    if (count == 0) return QStringLiteral("No changes pending");
    return count == 1 ? QStringLiteral("1 change pending")
                      : QStringLiteral("%1 changes pending").arg(count);
}

QStringList Lines(const std::vector<std::string>& texts) {
    QStringList lines;
    for (const std::string& text : texts) lines << QString::fromStdString(text);
    return lines;
}

QString ChangeText(const params::WritePlan& plan) {
    QStringList lines = Lines(params::ChangeLines(plan));
    if (lines.size() > kShownChanges) {
        // Example: 30 lines give more = 30 - 24 + 1 = 7; the first 23 lines stay and "... and 7
        // more" makes the 24th.
        const qsizetype more = lines.size() - kShownChanges + 1;
        lines = lines.mid(0, kShownChanges - 1);
        lines << QStringLiteral("... and %1 more").arg(more);
    }
    return lines.join(QLatin1Char('\n'));
}

}  // namespace

CPageService::CPageService(CParPageWidget& widgets, params::CParameterPage& page, Setup setup,
                           QObject* parent)
    : QObject(parent), widgets_(widgets), page_(page), setup_(std::move(setup)) {
    // The watch timer is only created here; Send starts it once a write has begun, while the clock
    // timer runs from the start.
    AddControls();
    if (setup_.settingsTools) AddTools();
    watch_ = new QTimer(this);
    watch_->setInterval(kWatchMs);
    connect(watch_, &QTimer::timeout, this, &CPageService::Watch);
    clock_ = new QTimer(this);
    connect(clock_, &QTimer::timeout, this, [this] { page_.FollowClock(); });
    clock_->start(kClockMs);
    connect(&widgets_, &CParPageWidget::textSet, this, &CPageService::OnTextSet);
    // Typing changes the marks; a picker's box sits inside it.
    for (const params::FieldEntry& field : page_.Fields()) {
        // A field whose editor has no widget on this page gets no mark updates from typing.
        QWidget* editor = widgets_.control(field.editor);
        if (!editor) continue;
        QList<QLineEdit*> boxes = editor->findChildren<QLineEdit*>();
        if (auto* box = qobject_cast<QLineEdit*>(editor)) boxes << box;
        for (QLineEdit* box : boxes)
            connect(box, &QLineEdit::textChanged, this, &CPageService::ScheduleMarks);
    }
}

CPageService::~CPageService() = default;

void CPageService::AddControls() {
    // Status and pending labels always exist; the pending count shows only on a page with the
    // settings tools.
    pendingLabel_ = new QLabel(PendingText(0), &widgets_);
    pendingLabel_->setObjectName(QStringLiteral("pendingChanges"));
    pendingLabel_->setVisible(setup_.settingsTools);
    statusLabel_ = new QLabel(&widgets_);
    statusLabel_->setObjectName(QStringLiteral("writeStatus"));
    widgets_.InsertBefore(setup_.writeButton, statusLabel_);
    widgets_.InsertBefore(setup_.writeButton, pendingLabel_);
}

void CPageService::AddTools() {
    auto* footer = new QWidget(&widgets_);
    auto* line = new QHBoxLayout(footer);
    line->setContentsMargins(0, 0, 0, 0);
    auto* save = new QPushButton(QStringLiteral("Save settings..."), footer);
    auto* load = new QPushButton(QStringLiteral("Load settings..."), footer);
    auto* journal = new QPushButton(QStringLiteral("View journal..."), footer);
    auto* again = new QPushButton(QStringLiteral("Read again"), footer);
    again->setObjectName(QStringLiteral("readAgain"));
    for (QPushButton* button : {save, load, journal, again}) {
        // Not auto-default, so focus on a tool button does not take Enter from the page's default
        // button.
        button->setAutoDefault(false);
        line->addWidget(button);
    }
    line->addStretch(1);
    widgets_.AddFooter(footer);

    connect(save, &QPushButton::clicked, this, [this] {
        const QString file =
            QFileDialog::getSaveFileName(&widgets_, QStringLiteral("Save settings"), QString(),
                                         QStringLiteral("Settings (*.json)"));
        // An empty name means the file dialog was cancelled.
        if (!file.isEmpty()) SaveFile(file);
    });
    connect(load, &QPushButton::clicked, this, [this] {
        const QString file =
            QFileDialog::getOpenFileName(&widgets_, QStringLiteral("Load settings"), QString(),
                                         QStringLiteral("Settings (*.json)"));
        if (!file.isEmpty()) LoadFile(file);
    });
    connect(journal, &QPushButton::clicked, this, [this] { ShowJournal(); });
    connect(again, &QPushButton::clicked, this, [this] { ReadAgain(); });
}

void CPageService::OnCommand(int control) {
    // Selections go to the page even while a write runs; any other click is dropped until the
    // verdict.
    if (widgets_.isSelection(control)) {
        page_.OnSelectionChanged(control);
        return;
    }
    if (watching_) return;
    // This write, if any, is not a file's, so Show must not discard the editors afterwards.
    wroteFile_ = false;
    params::PlanResult planned = page_.Prepare(control);
    // Neither a plan nor a refusal: an ordinary click the page handles itself.
    if (!planned.plan && planned.refusal.empty()) {
        page_.OnClicked(control);
        return;
    }
    Send(std::move(planned), {});
}

// The page has kept what it would send: the user sees it, and it goes only once confirmed.
void CPageService::Send(params::PlanResult planned, const QStringList& notes) {
    if (!planned.plan) {
        // A refusal is shown in red and nothing is sent.
        SetStatus(QString::fromStdString(planned.refusal), "#a00000");
        return;
    }
    const params::WritePlan& plan = *planned.plan;
    if (!plan.sendsSomething()) {
        // The page kept the plan; dropping it here keeps it from going out later.
        page_.Discard();
        SetStatus(QStringLiteral("Nothing to write: the inverter already holds these settings"),
                  "#404040");
        return;
    }
    // Begin runs only after a confirmation; a refusal of either drops the kept plan.
    if (!Confirmed(plan, notes) || !Begin(plan)) {
        page_.Discard();
        return;
    }
    // Set before the timer starts, so clicks, loads, Read again and closing all see the write as
    // running.
    watching_ = true;
    SetStatus(QString::fromStdString(setup_.session.progress()), "#404040");
    watch_->start();
}

bool CPageService::Confirmed(const params::WritePlan& plan, const QStringList& notes) {
    // A command is asked as "<action>?"; a write lists its changes under "<action> changes:".
    QString text = plan.command ? QString::fromStdString(plan.action) + QStringLiteral("?")
                                : QString::fromStdString(plan.action) +
                                      QStringLiteral(" changes:\n") + ChangeText(plan);
    if (!plan.note.empty()) text += QStringLiteral("\n\n") + QString::fromStdString(plan.note);
    if (plan.irreversible) text += QStringLiteral("\n\nThis cannot be undone.");
    if (!notes.isEmpty()) text += QStringLiteral("\n\n") + notes.join(QLatin1Char('\n'));
    // The accept button names the command's action, or "Write" for a change of settings.
    return Ask(text, plan.command ? QString::fromStdString(plan.action) : QStringLiteral("Write"));
}

// Nothing goes out without the backup and the journal's record of the intent, unless the
// user chooses to go on without them.
bool CPageService::Begin(const params::WritePlan& plan) {
    // Takes the backup first, if none exists yet, so the session can find it.
    SettingsRead();
    service::WriteAllowance allowance;
    // Each obstacle the user accepts sets one allowance and Begin is tried again: a missing backup
    // accepted sets withoutBackup, then a journal failure accepted sets withoutJournal. Cancel on
    // any question, or Busy, ends with false.
    for (;;) {
        const service::WriteStart start =
            setup_.session.Begin(page_, plan, {setup_.pageName, setup_.identity()}, allowance);
        const QString message = QString::fromStdString(start.message);
        switch (start.obstacle) {
            case service::WriteObstacle::None:
                return true;
            case service::WriteObstacle::Backup:
                if (!Ask(message +
                             QStringLiteral(
                                 "\n\nWrite the settings without a backup of the values read?"),
                         QStringLiteral("Write anyway")))
                    return false;
                allowance.withoutBackup = true;
                break;
            case service::WriteObstacle::Journal:
                if (!Ask(message +
                             QStringLiteral("\n\nWrite without a record in the service journal?"),
                         QStringLiteral("Write anyway")))
                    return false;
                allowance.withoutJournal = true;
                break;
            case service::WriteObstacle::Busy:
                Tell(message);
                return false;
        }
    }
}

void CPageService::Watch() {
    const std::optional<service::WriteVerdict> verdict = setup_.session.Advance();
    // No verdict yet: only the progress text is refreshed.
    if (!verdict) {
        SetStatus(QString::fromStdString(setup_.session.progress()), "#404040");
        return;
    }
    Show(*verdict);
}

void CPageService::Show(const service::WriteVerdict& verdict) {
    // The timer stops and watching_ clears before anything else, so UpdateMarks below is not
    // skipped.
    watch_->stop();
    watching_ = false;
    // Verified and Done show the headline in green, every other outcome in red; the local time is
    // appended.
    const bool good = verdict.outcome == service::WriteOutcome::Verified ||
                      verdict.outcome == service::WriteOutcome::Done;
    SetStatus(QString::fromStdString(verdict.headline + " at " +
                                     TimeText(setup_.clock.LocalTime(), "%H:%M:%S")),
              good ? "#006000" : "#a00000");
    // Mismatches are rebuilt from each verdict; the previous write's are dropped.
    mismatches_.clear();
    // A file's words went out past the editors: they show the inverter's values again, not
    // the old ones as changes that would undo the load.
    if (std::exchange(wroteFile_, false)) page_.DiscardEdits();
    if (verdict.outcome == service::WriteOutcome::Mismatch) {
        // For each field that differs after a Mismatch, the text that went out is kept by editor
        // id for UpdateMarks.
        for (const service::FieldDifference& differing :
             service::CReadBackCheck::Differences(page_, widgets_)) {
            if (const auto field = page_.FieldNamed(differing.field))
                mismatches_[field->editor] = differing.editor;
        }
    }
    UpdateMarks();
    QStringList lines;
    // Messages only for a failed outcome or a journal problem; a clean write shows just the status
    // line.
    if (!good) lines << QString::fromStdString(verdict.headline) << Lines(verdict.lines);
    if (!verdict.journalProblem.empty()) lines << QString::fromStdString(verdict.journalProblem);
    if (!lines.isEmpty()) Tell(lines.join(QLatin1Char('\n')));
    // Emitted for every verdict, good or bad.
    emit writeEnded();
    // The user asked to close while the write ran; a failed write stays to be read.
    if (std::exchange(closeAfterVerdict_, false) && lines.isEmpty()) widgets_.window()->close();
}

bool CPageService::SaveFile(const QString& file) {
    // Without values read there is nothing to save; the user is told and false returned.
    if (!page_.editorsLoaded()) {
        Tell(QStringLiteral("The settings have not been read from the inverter yet."));
        return false;
    }
    const std::filesystem::path path = file.toStdString();
    const base::Status saved = Snapshot().Save(path);
    if (!saved.ok()) {
        Tell(QString::fromStdString(saved.message()));
        return false;
    }
    const base::Status journalled =
        setup_.session.Saved(path, {setup_.pageName, setup_.identity()});
    // The file is already written, so a failed journal entry is only told and true is still
    // returned.
    if (!journalled.ok()) Tell(QString::fromStdString(journalled.message()));
    return true;
}

// The file's words against the inverter's: only what differs is planned, and it goes
// only once the user has seen it.
bool CPageService::LoadFile(const QString& file) {
    if (watching_) return false;
    // The order is fixed: the file must load, its identity must not be refused, warnings must be
    // accepted, and the page must take its words before anything is planned.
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
    if (!verdict.warnings.empty() && !Ask(Lines(verdict.warnings).join(QLatin1Char('\n')) +
                                              QStringLiteral("\n\nLoad these settings anyway?"),
                                          QStringLiteral("Load"))) {
        return false;
    }
    const service::LoadedWords words = loaded.snapshot->WordsFor(page_);
    if (!words.refusal.empty()) {
        Tell(QString::fromStdString(words.refusal));
        return false;
    }
    // Set before Send, so Show discards the editors' old text once this write ends.
    wroteFile_ = true;
    Send(page_.PrepareWords(words.words), Lines(words.notes));
    return true;
}

CJournalDialog* CPageService::ShowJournal() {
    // The journal is read once, when the dialog opens; open() does not wait and the dialog deletes
    // itself on close.
    auto* dialog = new CJournalDialog(setup_.session.journal().Read(), &widgets_);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->open();
    return dialog;
}

void CPageService::ReadAgain() {
    if (watching_) return;
    // The editors go back to the inverter's values; mismatches and status clear and the count is
    // recomputed.
    page_.DiscardEdits();
    mismatches_.clear();
    SetStatus({}, "#404040");
    UpdateMarks();
}

bool CPageService::MayClose() {
    if (watching_) {
        // Only the first request while writing shows the message; later ones just keep the flag
        // for Show.
        if (!closeAfterVerdict_)
            Tell(QStringLiteral("A write is running; the dialog closes once its verdict is in."));
        closeAfterVerdict_ = true;
        return false;
    }
    // Recounted now so the question uses the editors' current text.
    UpdateMarks();
    if (pendingCount_ == 0) return true;
    return Ask(
        PendingText(pendingCount_) + QStringLiteral(" on this page. Close without writing them?"),
        QStringLiteral("Close"));
}

// The check compares a clock written with the time that ran on since: it looks at the
// words as they come, once the page's handler is done, not only on the timer.
void CPageService::OnTextSet() {
    ScheduleMarks();
    // At most one zero-delay Watch is queued, and only while a write runs.
    if (!watching_ || watchDue_) return;
    watchDue_ = true;
    QTimer::singleShot(0, this, [this] {
        watchDue_ = false;
        if (watching_) Watch();
    });
}

// Many boxes change in one read: the marks follow once the event loop is back. While a
// write runs they stay as they were until its verdict.
void CPageService::ScheduleMarks() {
    // One queued update covers every box changed in the same turn of the event loop.
    if (marksDue_ || watching_) return;
    marksDue_ = true;
    QTimer::singleShot(0, this, [this] { UpdateMarks(); });
}

void CPageService::UpdateMarks() {
    marksDue_ = false;
    if (!setup_.settingsTools || !page_.editorsLoaded() || watching_) return;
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
        // Example: the inverter reads "49" while the editor holds "50". With no mismatch kept, the
        // editor is Pending with the tip "inverter: 49". If "50" went out in a write that reported
        // a mismatch and the editor still holds "50", it is marked Mismatch instead.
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
    // The first update with values loaded takes the backup; later calls return at once in
    // SettingsRead.
    SettingsRead();
}

// The backup holds the settings as first read, before anything was typed or loaded.
void CPageService::SettingsRead() {
    // One backup per session, and only on a page with the settings tools whose editors are loaded.
    if (setup_.session.settingsRead() || !setup_.settingsTools || !page_.editorsLoaded()) return;
    setup_.session.SettingsRead(Snapshot());
}

void CPageService::Tell(const QString& text) {
    // Not waited for: the page's reads keep arriving while the user reads it.
    auto* box = new QMessageBox(QMessageBox::Warning, QStringLiteral("Pelorane"), text,
                                QMessageBox::Ok, &widgets_);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
}

// Asks and waits: the page's reads go on meanwhile, nothing is sent until the answer.
bool CPageService::Ask(const QString& text, const QString& yes) {
    // Modal, unlike Tell; the page keeps receiving reads while it waits.
    QMessageBox box(QMessageBox::Warning, QStringLiteral("Pelorane"), text, QMessageBox::NoButton,
                    &widgets_);
    box.setObjectName(QStringLiteral("writeQuestion"));
    QPushButton* go = box.addButton(yes, QMessageBox::AcceptRole);
    box.addButton(QMessageBox::Cancel);
    // Cancel is the default so Enter never confirms a write; only a click on the named button
    // returns true.
    box.setDefaultButton(QMessageBox::Cancel);
    box.exec();
    return box.clickedButton() == go;
}

void CPageService::SetStatus(const QString& text, const char* colour) {
    statusLabel_->setText(text);
    // The colour is a hex string set through the label's style sheet.
    statusLabel_->setStyleSheet(QStringLiteral("color: %1").arg(QLatin1String(colour)));
}

std::string CPageService::Now() const {
    // The timestamp stored in a snapshot, from the setup's clock in local time.
    return TimeText(setup_.clock.LocalTime(), "%Y-%m-%d %H:%M:%S");
}

service::CSettingsSnapshot CPageService::Snapshot() {
    // Captured from the page and its widgets, with the identity the dialog shows now.
    return service::CSettingsSnapshot::Capture(page_, widgets_, setup_.identity(), Now());
}

}  // namespace pelorane::params_ui
