// Start and end time editing in the session list: which of the six parts of
// a start-end cell (hour, minute, AM/PM of the start or of the end) a click
// or a step of the keyboard walk picks, the highlight on it, and the change
// arrows bound to what that part changes.
#include "ui/sessionlist/SessionBox_o.h"

#include "core/diagnostics/Debug.h"
#include "core/utils/UtilsDurations.h"
#include "model/session/Expense.h"
#include "model/session/Session.h"
#include "platform/RuntimeException.h"
#include "ui/controls/Highlight_o.h"
#include "ui/sessionlist/RowHighlightList.h"
#include "ui/sessionlist/RowSubtotal.h"

#include <QFontMetrics>
#include <QLocale>

namespace {

const QString kDash = QStringLiteral(" - ");

// Where the day-half word stands in a shown time: "AM" or "PM" after the
// time (the form every English time is written in), or the locale's own
// words, which Korean and Chinese put before it ("오후 1:00", "下午1:00").
// Length 0 for a 24-hour time.
struct Span {
    qsizetype at = 0;
    qsizetype length = 0;
};

Span dayHalfOf(const QString& t) {
    const QLocale locale;
    for (const QString& word : {locale.amText(), locale.pmText(), QStringLiteral("AM"), QStringLiteral("PM")}) {
        if (word.isEmpty())
            continue;
        if (const qsizetype at = t.indexOf(word, 0, Qt::CaseInsensitive); at >= 0)
            return {at, word.size()};
    }
    return {};
}

// The hour's digits: those just before the first separator, whatever stands
// before them (a day-half word first).
Span hourOf(const QString& t, const QString& separator) {
    qsizetype end = t.indexOf(separator);
    if (end < 0)
        end = t.size();
    qsizetype at = end;
    while (at > 0 && t.at(at - 1).isDigit())
        --at;
    return {at, end - at};
}

struct Placed {
    int x = 0;
    int width = 0;
};

Placed place(const QString& t, Span span, const QFontMetrics& m) {
    return {m.horizontalAdvance(t.left(span.at)), m.horizontalAdvance(t.mid(span.at, span.length))};
}

}  // namespace

bool SessionBox_o::ShowsDayHalf(const QString& time) {
    return dayHalfOf(time).length > 0;
}

bool SessionBox_o::StartEndClickOnStart(const QString& start, const QFontMetrics& metrics, int x, bool expense) {
    return expense || x < metrics.horizontalAdvance(start) + 10;
}

int SessionBox_o::StartEndArea(const QString& time, const QString& separator, const QFontMetrics& metrics, int x,
                               int kind) {
    if (kind > 0)
        x = 1000;
    const Span mark = dayHalfOf(time);
    const Placed half = place(time, mark, metrics);
    const Placed hour = place(time, hourOf(time, separator), metrics);
    if (kind == 4 || (mark.length > 0 && half.x < x && x < half.x + half.width))
        return 4;
    if (kind == 2 || (kind != 3 && x < hour.x + hour.width + 4))
        return 2;
    return 3;
}

void SessionBox_o::ClickStartEndTime(int x, int row, int column, int part) {
    try {
        if (row < 0 || row >= ListCount()) {
            Debug::Warning(QStringLiteral("SessionBox.Clickdate Row out of range. Row was ") + QString::number(row), 3);
            return;
        }
        if (part > 0)
            x = 1000;
        if (IsRowASubtotal(row))
            return;
        const QString text = Cell(row, column);
        const QString start = text.section(kDash, 0, 0);
        const QString end = text.section(kDash, 1, 1);
        const QFontMetrics metrics(rowFont());
        const int endOffset = metrics.horizontalAdvance(start + kDash);
        if (part >= 2 && part <= 4) {
            ClickStartEndTimeHighlightArea(x, start, 0, row, column, part, true);
        } else if (part >= 5 && part <= 7) {
            ClickStartEndTimeHighlightArea(x - endOffset, end, endOffset, row, column, part - 3, false);
        } else {
            const bool expense = std::dynamic_pointer_cast<Expense>(GetSession(row)) != nullptr;
            if (StartEndClickOnStart(start, metrics, x, expense))
                ClickStartEndTimeHighlightArea(x, start, 0, row, column, 0, true);
            else
                ClickStartEndTimeHighlightArea(x - endOffset, end, endOffset, row, column, 0, false);
        }
        InvalidateCellSafe(row, column);
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QStringLiteral("SessionBox_o.ClickStartEndTime"), 3, std::current_exception());
    }
}

void SessionBox_o::ClickStartEndTimeHighlightArea(int x, const QString& time, int offset, int row, int column,
                                                  int kind, bool start) {
    try {
        if (row < 0 || row >= ListCount()) {
            Debug::Warning(QStringLiteral("SessionBox.Clickdate Row out of range. Row was ") + QString::number(row), 3);
            return;
        }
        if (time.isEmpty())
            throw NilObjectException(QStringLiteral("no time text"));
        // The list draws the times 2 pixels into the cell: the box starts a
        // pixel before the part it holds.
        offset += 1;
        const auto session = GetSession(row);
        if (!session)
            throw NilObjectException(QStringLiteral("no session"));
        const QString range = session->GetDateString(false, true);
        const QFontMetrics metrics(rowFont());
        const QString separator = Utils::GetTimeSeparator();
        const int area = StartEndArea(time, separator, metrics, x, kind);
        RowHighlightList& parts = rowParts();
        int hx = offset;
        int width = 0;
        int what = start ? 1 : 4;
        int step = 60;
        if (area == 4) {
            parts.CurrentHighlight = start ? parts.StartTimeAMPM : parts.EndTimeAMPM;
            const Placed half = place(time, dayHalfOf(time), metrics);
            hx = offset + half.x;
            width = half.width + 2;
            what = start ? 3 : 5;
            step = 0;
            Debug::Msg(QStringLiteral("AM/PM !"));
        } else if (area == 2) {
            parts.CurrentHighlight = start ? parts.StartTimeHour : parts.EndTimeHour;
            const Placed hour = place(time, hourOf(time, separator), metrics);
            hx = offset + hour.x;
            width = hour.width + 1;
            step = 3600;
        } else {
            parts.CurrentHighlight = start ? parts.StartTimeMinute : parts.EndTimeMinute;
            hx = offset + metrics.horizontalAdvance(time.section(separator, 0, 0) + separator);
            width = 2 * metrics.horizontalAdvance(QStringLiteral("0")) + 1;
        }
        Highlight->FocusRow = row;
        Highlight->FocusColumn = column;
        Highlight->x = hx;
        Highlight->y = 0;
        Highlight->Width = width;
        Highlight->Height = RowHeight();
        Highlight->Show();
        bindArrows(session, what, step, row, column, metrics.horizontalAdvance(range) + 10);
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QStringLiteral("SessionBox_o.ClickStartEndTimeHighlightArea"), 3, std::current_exception());
    }
}
