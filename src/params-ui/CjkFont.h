#pragma once

#include <QFont>
#include <QString>

namespace pelorane::params_ui {

// True when the text holds Chinese characters or full-width punctuation.
bool HasCjk(const QString& text);

// The font a text is drawn in: `base`, or for a text with Chinese characters the CJK font
// the install scripts add (another common one when it is missing) at the size of `base`,
// so those labels never depend on what the desktop's font happens to cover.
QFont FontForText(const QString& text, const QFont& base);

}  // namespace pelorane::params_ui
