#pragma once

#include "shell/RtfText.h"

class QTextDocument;

namespace pelorane::shell {

// Replaces the document's content with the paragraphs and runs read from an RTF file.
// Sizes are in points; runs without a colour keep the document's default text colour.
void FillTextDocument(const RtfText& text, QTextDocument& document);

}  // namespace pelorane::shell
