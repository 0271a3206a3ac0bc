// The taken rows of a session list as delimited text: for the clipboard, for
// drags and for the export windows.
#include "ui/controls/SessionBox_o.h"

#include "core/App.h"
#include "core/diagnostics/Debug.h"
#include "core/utils/UtilsDates.h"
#include "model/category/Category.h"
#include "model/employee/cEmployee.h"
#include "model/project/Project.h"
#include "model/session/Session.h"
#include "platform/RuntimeException.h"
#include "settings/Preferences_o.h"
#include "ui/controls/ListboxModel.h"
#include "ui/controls/Number.h"
#include "ui/main/ColumnList.h"
#include "ui/main/RowData.h"
#include "ui/main/RowDataEmpty.h"
#include "ui/main/RowSubtotal.h"

#include <QHash>

#include <algorithm>
#include <cmath>
#include <typeinfo>
#include <vector>

namespace {

const QString kEol = QStringLiteral("\n");

bool needsQuotes(QStringView text) {
    for (const QChar c : text)
        if (c == u',' || c == u'"' || c == u'\n' || c == u'\r')
            return true;
    return false;
}

// "MM/DD/YYYY".
QString usDate(const Date& d) {
    return QStringLiteral("%1/%2/%3")
        .arg(d.Month(), 2, 10, QLatin1Char('0'))
        .arg(d.Day(), 2, 10, QLatin1Char('0'))
        .arg(d.Year());
}

// Writes the lines of one text straight into it, field after field. With the
// comma as separator a field holding a comma, a double quote or a line break
// would spread over columns: it is quoted, its quotes doubled. Tab-separated
// text is written as it stands.
class LineWriter {
public:
    LineWriter(QString& text, const QString& separator)
        : mText(text), mSeparator(separator), mComma(separator == QLatin1String(",")) {}

    void field(QStringView value) {
        next();
        if (!mComma || !needsQuotes(value)) {
            mText += value;
            return;
        }
        mText += u'"';
        for (const QChar c : value) {
            if (c == u'"')
                mText += u'"';
            mText += c;
        }
        mText += u'"';
    }
    // Two parts joined by one space, as one field.
    void field(QStringView first, QStringView second) {
        if (mComma && (needsQuotes(first) || needsQuotes(second))) {
            QString joined = first.toString();
            joined += u' ';
            joined += second;
            field(joined);
            return;
        }
        next();
        mText += first;
        mText += u' ';
        mText += second;
    }
    // Fields left empty.
    void empty(int count) {
        for (int i = 0; i < count; ++i)
            next();
    }
    // A note stands in double quotes whatever the separator; its own double
    // quotes become single ones.
    void note(QStringView comment) {
        next();
        mText += u'"';
        const qsizetype from = mText.size();
        mText += comment;
        QChar* out = mText.data() + from;
        for (qsizetype i = 0; i < comment.size(); ++i)
            if (out[i] == u'"')
                out[i] = u'\'';
        mText += u'"';
    }
    void end() {
        mText += kEol;
        mFirst = true;
    }

private:
    void next() {
        if (!mFirst)
            mText += mSeparator;
        mFirst = false;
    }
    QString& mText;
    const QString& mSeparator;
    const bool mComma;
    bool mFirst = true;
};

// The texts of one call's dates, times, durations and amounts. A long list
// holds few distinct days, times of day and amounts; each is formatted once
// (the locale and the preferences cannot change while the text is built).
class Texts {
public:
    Texts(const Number& format, int64_t durationCode, bool moneySymbol)
        : mFormat(format), mDurationCode(durationCode), mMoneySymbol(moneySymbol) {}

    // The date part of a session line for the date code: 0 "YYYY-MM-DD",
    // 1 the short date, 2 "MM/DD/YYYY". A day's text depends on its whole
    // seconds' day alone.
    const QString& date(const Date& d, int64_t dateCode) {
        qint64 day = 0;
        if (!wholeSeconds(d, day))
            return mScratch = formatDate(d, dateCode);
        day = day >= 0 ? day / 86400 : -((-day + 86399) / 86400);
        auto& memo = mDates[dateCode == 0 ? 0 : dateCode == 1 ? 1 : 2];
        auto it = memo.find(day);
        if (it == memo.end())
            it = memo.insert(day, formatDate(d, dateCode));
        return *it;
    }
    // The short time of day, keyed by its whole seconds' time of day.
    const QString& time(const Date& d) {
        qint64 secs = 0;
        if (!wholeSeconds(d, secs))
            return mScratch = Utils::ShortTimeWorking(d);
        const int ofDay = int(((secs % 86400) + 86400) % 86400);
        auto it = mTimes.find(ofDay);
        if (it == mTimes.end())
            it = mTimes.insert(ofDay, Utils::ShortTimeWorking(d));
        return *it;
    }
    const QString& duration(qint64 seconds) {
        auto it = mDurations.find(seconds);
        if (it == mDurations.end())
            it = mDurations.insert(seconds, mFormat.FormatTime(seconds, mDurationCode));
        return *it;
    }
    // A subtotal row's duration as its cell would show it, trimmed.
    const QString& subtotalDuration(qint64 seconds) {
        auto it = mSubtotalDurations.find(seconds);
        if (it == mSubtotalDurations.end())
            it = mSubtotalDurations.insert(seconds, mFormat.FormatTime(seconds, mDurationCode).trimmed());
        return *it;
    }
    const QString& money(Currency amount) {
        auto it = mAmounts.find(amount.raw());
        if (it == mAmounts.end())
            it = mAmounts.insert(amount.raw(), mFormat.FormatMoney(amount, mMoneySymbol, true));
        return *it;
    }

private:
    // The whole seconds the date formatter reads, when the value is an
    // ordinary one (anything else goes to the formatter unmemoised).
    static bool wholeSeconds(const Date& d, qint64& secs) {
        const double total = d.TotalSeconds();
        if (!(std::abs(total) < Date::kMaxAbsTotalSeconds))
            return false;
        secs = qint64(std::floor(total));
        return true;
    }
    static QString formatDate(const Date& d, int64_t dateCode) {
        switch (dateCode) {
        case 0:
            return d.SQLDate();
        case 1:
            return Utils::ShortDateWorking(d);
        default:
            return usDate(d);
        }
    }

    const Number& mFormat;
    const int64_t mDurationCode;
    const bool mMoneySymbol;
    QHash<qint64, QString> mDates[3];
    QHash<int, QString> mTimes;
    QHash<qint64, QString> mDurations;
    QHash<qint64, QString> mSubtotalDurations;
    QHash<qint64, QString> mAmounts;
    QString mScratch;
};

}  // namespace

QString SessionBox_o::GetSelectedAsText(bool header, bool total, bool moneySymbol, int64_t durationCode,
                                        const QString& separatorGiven, int64_t dateCode, bool combine,
                                        bool identifier) {
    try {
        const QString separator = separatorGiven.isEmpty() ? QStringLiteral("\t") : separatorGiven;
        if (ListCount() == 0)
            return QString();
        App* app = App::instance();
        if (durationCode == -1 && app && app->Prefs) {
            switch (app->Prefs->ShowDurationAs.load()) {
            case 0:
                durationCode = 4;
                break;
            case 1:
                durationCode = 10;
                break;
            case 2:
                durationCode = 11;
                break;
            default:
                break;
            }
        }
        if (!ColumnList)
            throw NilObjectException(QStringLiteral("no column list"));
        const ::ColumnList& c = *ColumnList;
        const Number& format = Number::Shared();
        const int filler = combine ? 4 : 5;
        const int rows = ListCount();
        Texts texts(format, durationCode, moneySymbol);

        // The selection read once rather than asked row by row.
        std::vector<char> selected(size_t(rows), 0);
        qsizetype selectedCount = 0;
        for (const auto& [first, last] : SelectedRanges())
            for (int row = std::max(first, 0); row <= last && row < rows; ++row) {
                selected[size_t(row)] = 1;
                ++selectedCount;
            }

        QString text;
        LineWriter out(text, separator);
        bool wrote = false;
        int64_t seconds = 0;
        Currency money;
        int sessionLines = 0;
        qsizetype taken = 0;
        // A list names a few team members; each name is read once.
        const cEmployee* lastMember = nullptr;
        QString memberName;
        // A subtotal row's duration as GetSubTotal gives it, each distinct
        // one formatted once.
        const auto subtotalHours = [&](int row) -> QString {
            if (durationCode == -1 || int(c.Duration) < 0 || int(c.Duration) >= ColumnCount())
                return GetSubTotal(row, QStringLiteral("HOURS"), separator, durationCode).trimmed();
            try {
                return texts.subtotalDuration(CellTag(row, int(c.Duration)).toLongLong());
            } catch (...) {
                rethrowIfEnding(std::current_exception());
                Debug::WarningFor(QStringLiteral("SessionBox_o.GetSubTotal"), 3, std::current_exception());
                return QString();
            }
        };
        // The rows in order, each row object as the line holds it: no
        // look-up of the line by its number for every row.
        Model()->forEachTag(0, rows - 1, [&](int row, RowParent* tag) {
            if (!selected[size_t(row)] && Cell(row, int(c.Selected)) != hSelected)
                return true;
            ++taken;
            if (!wrote) {
                wrote = true;
                // Once there is a first line, the header above it; a text
                // of a hundred thousand lines is never moved to make room.
                if (header) {
                    const std::optional<Date> low = GetLowDate(!HideTicked);
                    const std::optional<Date> high = GetHighDate(!HideTicked);
                    const QString range = (low ? Utils::ShortDateWorking(*low) : QString()) +
                                          QStringLiteral(" to ") +
                                          (high ? Utils::ShortDateWorking(*high) : QString());
                    QString name;
                    if (GetTotalProjects() > 1) {
                        name = QStringLiteral("Multiple Projects");
                    } else {
                        const auto project = myProjects.at(1);
                        if (!project)
                            throw NilObjectException(QStringLiteral("no project"));
                        name = project->Name();
                    }
                    out.field(QString(name + QStringLiteral(": ") + range));
                    out.end();
                }
            }
            if (!tag) {
                Debug::Warning(QString::number(row) + QStringLiteral(" row had no RowData"), 3);
                text += kEol;
                return true;
            }
            // A subtotal row and a blank line have no session of their own.
            // A session row's session is read where the row holds it,
            // without a count taken on it for every row.
            std::shared_ptr<Session> held;
            Session* s = nullptr;
            if (auto* rowData = dynamic_cast<RowData*>(tag); rowData && typeid(*tag) != typeid(RowDataEmpty)) {
                s = rowData->Session.get();
            } else {
                held = tag->GetSession();
                s = held.get();
            }
            if (!s) {
                auto* subtotal = dynamic_cast<RowSubtotal*>(tag);
                if (!subtotal) {
                    text += kEol;
                    return true;
                }
                if (subtotal->Level() == 1)
                    text += kEol;
                // The amount the row's money cell shows, from the row's own
                // total rather than read back from the shown text.
                const Currency amount = subtotal->GetTotalMoney(true, true, false, true);
                if (identifier)
                    out.empty(1);
                out.field(Cell(row, int(c.Project)));
                out.empty(filler);
                out.field(subtotalHours(row));
                out.field(texts.money(amount));
                out.empty(2);
                out.end();
                return true;
            }
            seconds += s->GetTimeRounded();
            const Currency amount = s->GetMoney(true, true);
            money += amount;
            const auto project = s->myProject();
            const auto member = s->Employee();
            const auto category = s->TheCategory();
            if (!project || !member || !category)
                throw NilObjectException(QStringLiteral("session without project, team member or category"));
            if (member.get() != lastMember) {
                lastMember = member.get();
                memberName = member->GetName();
            }
            if (identifier)
                out.field(s->GetUID());
            out.field(project->JobNumber());
            out.field(project->Name());
            out.field(memberName);
            const Date start = s->TheDate();
            const Date end = s->EndTime();
            if (dateCode == 0 && combine) {
                out.field(start.SQLDateTime());
                out.field(end.SQLDateTime());
            } else if (dateCode >= 0 && dateCode <= 2) {
                if (combine) {
                    out.field(texts.date(start, dateCode), texts.time(start));
                    out.field(texts.date(end, dateCode), texts.time(end));
                } else {
                    out.field(texts.date(start, dateCode));
                    out.field(texts.time(start));
                    out.field(texts.time(end));
                }
            }
            out.field(texts.duration(s->GetTimeDisplay()));
            out.field(texts.money(amount));
            out.field(category->Name());
            out.note(s->Comment());
            out.end();
            // Room for the selected rows still to come at the length of the
            // lines so far, so that a long text is not copied again and
            // again as it grows.
            if (++sessionLines == 256 && selectedCount > taken)
                text.reserve(text.size() + (text.size() / taken + 1) * (selectedCount - taken) * 9 / 8);
            return true;
        });
        if (!wrote)
            return QString();
        // The text is built here and never holds a grand-total line yet, so
        // the user's own words at its end cannot stand in for one.
        if (total) {
            if (identifier)
                out.empty(1);
            out.field(QStringLiteral("Grand Total"));
            out.empty(filler);
            out.field(format.FormatTime(seconds, durationCode));
            out.field(format.FormatMoney(money, moneySymbol, true));
            out.empty(2);
            out.end();
        }
        return text;
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::Warning(context(QStringLiteral("GetSelectedasText")), 4);
        return QString();
    }
}
