#include "ui/controls/TypedText.h"

#include <QPlainTextEdit>
#include <QTextDocument>

QString TypedText(const QPlainTextEdit& editor) {
    // The document holds its paragraphs apart by U+2029 and keeps every
    // character typed within them.
    QString text = editor.document()->toRawText();
    text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    return text;
}
