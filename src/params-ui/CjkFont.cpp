/*
 * Chooses a font for each text. A text with any UTF-16 unit in the listed CJK ranges gets two CJK
 * families placed ahead of the base family; every other property of the base font is kept.
 */
#include "params-ui/CjkFont.h"

#include <QStringList>
#include <algorithm>

namespace pelorane::params_ui {
namespace {

// Tests single UTF-16 units, so characters outside the Basic Multilingual Plane, stored as
// surrogate pairs, never count.
bool IsCjk(char16_t unit) {
    return (unit >= 0x2E80 && unit <= 0x9FFF) ||  // radicals, punctuation, kana, ideographs
           (unit >= 0xF900 && unit <= 0xFAFF) ||  // compatibility ideographs
           (unit >= 0xFF00 && unit <= 0xFFEF);    // full-width forms, "：" among them
}

}  // namespace

bool HasCjk(const QString& text) {
    return std::any_of(text.begin(), text.end(), [](QChar c) { return IsCjk(c.unicode()); });
}

QFont FontForText(const QString& text, const QFont& base) {
    if (!HasCjk(text)) return base;
    QFont font = base;
    // Qt tries the families in order, so the base family is used only when neither CJK font is
    // installed.
    font.setFamilies(
        {QStringLiteral("WenQuanYi Micro Hei"), QStringLiteral("Noto Sans CJK SC"), base.family()});
    return font;
}

}  // namespace pelorane::params_ui
