#pragma once

// What a menu entry shows of its text: Qt takes a single "&" for the mark of
// an access key and shows "&&" as one "&".

#include <QAction>
#include <QString>

inline QString shownText(const QString& text) {
    QString out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i) == QLatin1Char('&')) {
            if (i + 1 < text.size() && text.at(i + 1) == QLatin1Char('&'))
                out += text.at(++i);
            continue;
        }
        out += text.at(i);
    }
    return out;
}

inline QString shownText(const QAction* action) {
    return shownText(action->text());
}
