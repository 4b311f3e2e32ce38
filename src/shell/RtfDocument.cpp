/*
 * Turns parsed RTF text into a QTextDocument: each paragraph becomes one block with its alignment,
 * and each run is inserted with a character format built from its bold, italic, underline, size
 * and optional colour.
 */
#include "shell/RtfDocument.h"

#include <QColor>
#include <QFont>
#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>

namespace pelorane::shell {

namespace {

Qt::Alignment ToQtAlignment(RtfAlignment alignment) {
    switch (alignment) {
        case RtfAlignment::Center:
            return Qt::AlignHCenter;
        case RtfAlignment::Right:
            return Qt::AlignRight;
        case RtfAlignment::Justify:
            return Qt::AlignJustify;
        case RtfAlignment::Left:
            break;
    }
    return Qt::AlignLeft;
}

QTextCharFormat ToQtFormat(const RtfCharFormat& format) {
    QTextCharFormat qt;
    qt.setFontWeight(format.bold ? QFont::Bold : QFont::Normal);
    qt.setFontItalic(format.italic);
    qt.setFontUnderline(format.underline);
    // Half-points to points: 24 gives 12 and 21 gives 10.5.
    qt.setFontPointSize(format.halfPoints / 2.0);
    if (format.hasColor) qt.setForeground(QColor::fromRgb(format.color));
    return qt;
}

}  // namespace

// An empty text leaves the document empty.
void FillTextDocument(const RtfText& text, QTextDocument& document) {
    document.clear();
    QTextCursor cursor(&document);
    bool first = true;
    for (const RtfParagraph& paragraph : text.paragraphs) {
        QTextBlockFormat block;
        block.setAlignment(ToQtAlignment(paragraph.alignment));
        // The cleared document already holds one empty block; the first paragraph takes it over,
        // so the document does not begin with a blank line.
        if (first) {
            cursor.setBlockFormat(block);
            first = false;
        } else {
            cursor.insertBlock(block);
        }
        for (const RtfRun& run : paragraph.runs) {
            cursor.insertText(
                QString::fromUtf8(run.text.data(), static_cast<qsizetype>(run.text.size())),
                ToQtFormat(run.format));
        }
    }
}

}  // namespace pelorane::shell
