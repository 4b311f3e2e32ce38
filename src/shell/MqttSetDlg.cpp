/*
 * Builds the MQTT settings dialog from saved settings, reads its fields back, and vets them before
 * it lets OK through. The constructor lays out a check box, the broker URL, two file rows with
 * browse buttons and the topic prefix; settings() rebuilds a SavedMqttSettings from those widgets
 * with the queue bound carried over unchanged. accept() runs the same URL parse and publisher
 * choice the command line uses, and on an error shows it in a red label and keeps the dialog open.
 * message() reads that label, and only while it is shown.
 */
#include "shell/MqttSetDlg.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace pelorane::shell {
namespace {

// The checks are the command line's, whose messages start with the option they are about
// ("--mqtt: the URL ..."); here the sentence starts with what it is about.
QString WithoutOptionName(const std::string& message) {
    // Example: "--mqtt: the URL has no host" starts with "--", its first ": " is at 6 and its
    // first space at 7, so the part after ": " is kept and capitalised: "The URL has no host".
    // "bad value: x" has no "--" and is kept whole.
    const size_t colon = message.find(": ");
    const bool named =
        message.rfind("--", 0) == 0 && colon != std::string::npos && message.find(' ') == colon + 1;
    QString text = QString::fromStdString(named ? message.substr(colon + 2) : message);
    // The empty check guards the index; an empty message stays empty.
    if (!text.isEmpty()) text[0] = text[0].toUpper();
    return text;
}

}  // namespace

CMqttSetDlg::CMqttSetDlg(const publish::SavedMqttSettings& settings, QWidget* parent)
    : QDialog(parent), queueBound_(settings.options.queueBound) {
    setWindowTitle(QStringLiteral("MQTT"));
    auto* layout = new QVBoxLayout(this);
    enabled_ = new QCheckBox(QStringLiteral("Publish each cycle over MQTT"));
    enabled_->setChecked(settings.enabled);
    layout->addWidget(enabled_);
    auto* form = new QFormLayout;
    const publish::MqttOptions& options = settings.options;
    url_ = new QLineEdit(QString::fromStdString(options.url));
    url_->setPlaceholderText(QStringLiteral("mqtt://user@host:1883 or mqtts://host:8883"));
    // Wide enough for about 44 average characters of URL.
    url_->setMinimumWidth(url_->fontMetrics().averageCharWidth() * 44);
    form->addRow(QStringLiteral("Broker URL:"), url_);
    caFile_ = AddFileRow(*form, QStringLiteral("CA file (mqtts):"),
                         QString::fromStdString(options.caFile));
    passwordFile_ = AddFileRow(*form, QStringLiteral("Password file:"),
                               QString::fromStdString(options.passwordFile));
    topicPrefix_ = new QLineEdit(QString::fromStdString(options.topicPrefix));
    topicPrefix_->setPlaceholderText(QStringLiteral("pelorane/<serial number>/"));
    form->addRow(QStringLiteral("Topic prefix:"), topicPrefix_);
    layout->addLayout(form);
    auto* note = new QLabel(QStringLiteral(
        "The password is read from the file, or from PELORANE_MQTT_PASSWORD; it is never saved."));
    note->setWordWrap(true);
    layout->addWidget(note);
    message_ = new QLabel;
    message_->setObjectName(QStringLiteral("message"));
    message_->setStyleSheet(QStringLiteral("color: #c00000"));
    message_->setWordWrap(true);
    // Hidden until accept() refuses; message() depends on this to return an empty string.
    message_->hide();
    layout->addWidget(message_);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

QLineEdit* CMqttSetDlg::AddFileRow(QFormLayout& form, const QString& label, const QString& text) {
    auto* edit = new QLineEdit(text);
    auto* browse = new QPushButton(QStringLiteral("..."));
    // Sized to about five average characters, just enough for the "..." text.
    browse->setFixedWidth(browse->fontMetrics().averageCharWidth() * 5);
    // The file dialog opens at the path already typed; a cancelled dialog returns an empty name,
    // which leaves the field as it was.
    connect(browse, &QPushButton::clicked, this, [this, edit] {
        const QString file = QFileDialog::getOpenFileName(this, QString(), edit->text());
        if (!file.isEmpty()) edit->setText(file);
    });
    auto* row = new QHBoxLayout;
    row->addWidget(edit);
    row->addWidget(browse);
    form.addRow(label, row);
    return edit;
}

publish::SavedMqttSettings CMqttSetDlg::settings() const {
    publish::SavedMqttSettings settings;
    settings.enabled = enabled_->isChecked();
    // Every field is trimmed, so a URL of blanks only counts as empty in accept() and is not
    // checked while publishing is off.
    settings.options.url = url_->text().trimmed().toStdString();
    settings.options.caFile = caFile_->text().trimmed().toStdString();
    settings.options.passwordFile = passwordFile_->text().trimmed().toStdString();
    settings.options.topicPrefix = topicPrefix_->text().trimmed().toStdString();
    settings.options.queueBound = queueBound_;
    return settings;
}

QString CMqttSetDlg::message() const {
    // The label's text is reported only while it is visible.
    return message_->isHidden() ? QString() : message_->text();
}

void CMqttSetDlg::accept() {
    const publish::SavedMqttSettings chosen = settings();
    std::string error;
    // A URL is checked even while publishing is off: it is kept for the day it is switched on.
    if (chosen.enabled || !chosen.options.url.empty()) {
        // Only the error part of the parse result is used here.
        error = publish::ParseMqttUrl(chosen.options.url).error;
    }
    // The files are read now, so that a wrong path is told here and not by the status bar.
    if (error.empty() && chosen.enabled)
        error = publish::ChoosePublisher(chosen.options, nullptr).error;
    if (!error.empty()) {
        message_->setText(WithoutOptionName(error));
        message_->show();
        // The focus goes to the URL field whatever the error was about.
        url_->setFocus();
        // Returning without QDialog::accept keeps the dialog open so the user can correct the
        // fields.
        return;
    }
    // Reached only when both checks passed or were skipped.
    QDialog::accept();
}

}  // namespace pelorane::shell
