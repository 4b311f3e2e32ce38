/*
 * Builds the dialog's progress text and failure text for a page's first read from two counts.
 */
#include "params-ui/ParameterTexts.h"

namespace pelorane::params_ui {

QString ReadingText(int done, int planned) {
    return QStringLiteral("Reading %1 of %2").arg(done).arg(planned);
}

QString ReadFailedText(int done, int planned) {
    return QStringLiteral("Read failed after %1 of %2: the inverter did not answer")
        .arg(done)
        .arg(planned);
}

}  // namespace pelorane::params_ui
