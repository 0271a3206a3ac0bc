#include "settings/PrefsTextLines.h"

#include "core/text/mLineEndings.h"
#include "settings/PreferencesSupport.h"

#include <QFile>
#include <QFileInfo>

bool PrefsTextLines::ReadAll(const QString& path) {
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return false;
    QFile file(path);
    // Opened as bytes: text mode would drop every CR, so a file whose lines
    // end in a lone CR (as classic Mac OS wrote them) would read as one line.
    if (!file.open(QIODevice::ReadOnly))
        return false;
    QString text = PreferencesSupport::DecodeFileText(file.readAll());
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    mLines = text.split(QLatin1Char('\n'));
    // A final line end does not start one more (empty) value.
    if (!mLines.isEmpty() && mLines.constLast().isEmpty())
        mLines.removeLast();
    mPosition = 0;
    mPastEnd = false;
    return true;
}

QString PrefsTextLines::Get() {
    mPastEnd = false;
    while (mPosition < mLines.size()) {
        const QString line = mLines.at(mPosition++);
        if (line.startsWith(QLatin1String("###")))
            continue;
        if (line == QLatin1String("[EMPTY_LINE]"))
            return QString();
        // The old file knows no break marks.
        return mLineEndings::Decode(line, false);
    }
    mPastEnd = true;
    return QStringLiteral("NIL");
}
