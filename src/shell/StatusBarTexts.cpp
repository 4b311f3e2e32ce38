/*
 * Builds the status bar's texts from the inverter's status and identity: a rich-text state line
 * coloured by its tone with a capped fault list, a plain fault list, an identity line and the
 * window title. Joined drops empty parts, so no separator ever stands alone.
 */
#include "shell/StatusBarTexts.h"

#include <QStringList>

namespace pelorane::shell {
namespace {

const QColor kFaultText(192, 0, 0);
const QColor kStaleText(140, 140, 140);

// A rated power of zero or less counts as unknown and gives an empty part, which Joined then
// leaves out.
QString Rated(const controller::InverterIdentity& identity) {
    return identity.ratedPowerWatts > 0 ? QStringLiteral("%1 W").arg(identity.ratedPowerWatts)
                                        : QString();
}

// Example: {"COM1", "", "/dev/ttyUSB0"} joined with " " gives "COM1 /dev/ttyUSB0", with no doubled
// separator.
QString Joined(const QStringList& parts, const QString& separator) {
    QStringList present;
    for (const QString& part : parts) {
        if (!part.isEmpty()) present << part;
    }
    return present.join(separator);
}

}  // namespace

QColor ToneColour(controller::StateTone tone) {
    switch (tone) {
        case controller::StateTone::Producing:
            return {0, 128, 0};
        case controller::StateTone::Warning:
            return {190, 110, 0};
        case controller::StateTone::Fault:
            return kFaultText;
        case controller::StateTone::Idle:
            break;
    }
    // Idle and any value outside the cases share this colour.
    return {70, 90, 120};
}

QString InverterStatusHtml(const controller::InverterStatus& status, bool stale) {
    // Texts are HTML-escaped because the result is rich text; a "<" in a state name would
    // otherwise be read as markup.
    const QString state = status.stateText.empty()
                              ? QStringLiteral("State unknown")
                              : QString::fromStdString(status.stateText).toHtmlEscaped();
    QString html = QStringLiteral("<b style=\"color:%1\">%2</b>")
                       .arg((stale ? kStaleText : ToneColour(status.tone)).name(), state);
    if (status.faultTexts.empty()) return html;
    QStringList faults;
    for (const std::string& fault : status.faultTexts) {
        if (faults.size() == kFaultsShown) break;
        faults << QString::fromStdString(fault).toHtmlEscaped();
    }
    QString named = faults.join(QStringLiteral(", "));
    // Example: five faults name the first two and add " (+3 more)".
    const auto more = static_cast<int>(status.faultTexts.size()) - kFaultsShown;
    if (more > 0) named += QStringLiteral(" (+%1 more)").arg(more);
    return html + QStringLiteral(" <span style=\"color:%1\">%2</span>")
                      .arg((stale ? kStaleText : kFaultText).name(), named);
}

QString FaultListText(const controller::InverterStatus& status) {
    QStringList faults;
    // Plain text, so the faults are not escaped here.
    for (const std::string& fault : status.faultTexts) faults << QString::fromStdString(fault);
    return faults.join(QLatin1Char('\n'));
}

QString IdentityText(const controller::InverterIdentity& identity) {
    const QString line =
        Joined({QString::fromStdString(identity.portName), QString::fromStdString(identity.device)},
               QStringLiteral(" "));
    return Joined(
        {QStringLiteral("SN ") + QString::fromStdString(identity.serialNumber), Rated(identity),
         QStringLiteral("protocol type %1").arg(identity.protocolType), line},
        QStringLiteral(" | "));
}

QString WindowTitle(const controller::InverterIdentity& identity) {
    return QStringLiteral("Pelorane - ") +
           Joined({QStringLiteral("SN ") + QString::fromStdString(identity.serialNumber),
                   Rated(identity), QString::fromStdString(identity.portName)},
                  QStringLiteral(", "));
}

}  // namespace pelorane::shell
