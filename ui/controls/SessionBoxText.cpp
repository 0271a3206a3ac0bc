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

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <typeinfo>
#include <vector>

namespace {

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

// The characters of one text, written through a pointer into the string's
// own buffer: a line of a long export is a dozen short pieces, and each
// piece costs a copy and a bounds check, nothing more. The string holds
// room past the written part until finish() cuts it to what was written.
class TextBuffer {
public:
    explicit TextBuffer(QString& text) : mText(text) { grow(1024); }
    TextBuffer(const TextBuffer&) = delete;
    TextBuffer& operator=(const TextBuffer&) = delete;

    qsizetype size() const { return mAt - mBegin; }
    // Room for at least this many more characters.
    void reserve(qsizetype more) {
        if (mEnd - mAt < more)
            grow(more);
    }
    void append(QStringView value) {
        const qsizetype n = value.size();
        if (n == 0)
            return;
        reserve(n);
        std::memcpy(mAt, value.utf16(), size_t(n) * sizeof(char16_t));
        mAt += n;
    }
    void append(char16_t c) {
        reserve(1);
        *mAt++ = c;
    }
    // A piece already made room for.
    char16_t* at() { return mAt; }
    void advance(qsizetype n) { mAt += n; }
    void finish() { mText.resize(size()); }

private:
    void grow(qsizetype more) {
        const qsizetype used = size();
        const qsizetype capacity = std::max<qsizetype>((mEnd - mBegin) * 2, used + more);
        // Grown by resize: a large buffer moves as one block (never the
        // written part character by character), and the part not yet
        // written is never touched.
        mText.resize(capacity);
        mBegin = reinterpret_cast<char16_t*>(mText.data());
        mAt = mBegin + used;
        mEnd = mBegin + capacity;
    }
    QString& mText;
    char16_t* mBegin = nullptr;
    char16_t* mAt = nullptr;
    char16_t* mEnd = nullptr;
};

// Writes the lines of one text straight into it, field after field. With the
// comma as separator a field holding a comma, a double quote or a line break
// would spread over columns: it is quoted, its quotes doubled. Tab-separated
// text is written as it stands.
class LineWriter {
public:
    LineWriter(TextBuffer& text, const QString& separator)
        : mText(text),
          mSeparator(separator),
          mOneCharacter(separator.size() == 1 ? separator.front().unicode() : 0),
          mComma(separator == QLatin1String(",")) {}

    void field(QStringView value) {
        next();
        if (!mComma || !needsQuotes(value)) {
            mText.append(value);
            return;
        }
        mText.append(u'"');
        for (const QChar c : value) {
            if (c == u'"')
                mText.append(u'"');
            mText.append(c.unicode());
        }
        mText.append(u'"');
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
        mText.reserve(first.size() + 1 + second.size());
        mText.append(first);
        mText.append(u' ');
        mText.append(second);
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
        const qsizetype n = comment.size();
        mText.reserve(n + 2);
        char16_t* out = mText.at();
        *out++ = u'"';
        const char16_t* in = comment.utf16();
        for (qsizetype i = 0; i < n; ++i)
            out[i] = in[i] == u'"' ? u'\'' : in[i];
        out[n] = u'"';
        mText.advance(n + 2);
    }
    void end() {
        mText.append(u'\n');
        mFirst = true;
    }
    // A line with nothing on it.
    void blank() { mText.append(u'\n'); }

private:
    void next() {
        if (!mFirst) {
            if (mOneCharacter)
                mText.append(mOneCharacter);
            else
                mText.append(mSeparator);
        }
        mFirst = false;
    }
    TextBuffer& mText;
    const QString& mSeparator;
    const char16_t mOneCharacter;  // the separator when it is one character
    const bool mComma;
    bool mFirst = true;
};

// The texts made for one call, each kept under its key in one of two
// places chosen by the key: a key finding both taken by others makes its
// text again. A long list holds few distinct days, times of day and
// amounts, and rows of one day or project follow each other, so that nearly
// every look-up finds its text at once.
template <class Key>
class TextMemo {
public:
    template <class Make>
    const QString& get(Key key, Make&& make) {
        if (mSlots.empty())
            mSlots.resize(kSlots);
        const size_t at = size_t((quint64(key) * 0x9E3779B97F4A7C15ull) >> (64 - kBits));
        Slot& first = mSlots[at];
        if (first.used && first.key == key)
            return first.text;
        Slot& second = mSlots[at ^ 1];
        if (second.used && second.key == key)
            return second.text;
        // The newest text goes first; the one it displaces moves second.
        if (first.used)
            std::swap(first, second);
        first.text = make();
        first.key = key;
        first.used = true;
        return first.text;
    }

private:
    static constexpr int kBits = 11;
    static constexpr size_t kSlots = size_t(1) << kBits;
    struct Slot {
        Key key{};
        bool used = false;
        QString text;
    };
    std::vector<Slot> mSlots;
};

// The texts of one call's dates, times, durations and amounts, each
// formatted once (the locale and the preferences cannot change while the
// text is built).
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
        return mDates[dateCode == 0 ? 0 : dateCode == 1 ? 1 : 2].get(day, [&] { return formatDate(d, dateCode); });
    }
    // The short time of day, keyed by its whole seconds' time of day.
    const QString& time(const Date& d) {
        qint64 secs = 0;
        if (!wholeSeconds(d, secs))
            return mScratch = Utils::ShortTimeWorking(d);
        const int ofDay = int(((secs % 86400) + 86400) % 86400);
        return mTimes.get(ofDay, [&] { return Utils::ShortTimeWorking(d); });
    }
    const QString& duration(qint64 seconds) {
        return mDurations.get(seconds, [&] { return mFormat.FormatTime(seconds, mDurationCode); });
    }
    // A subtotal row's duration as its cell would show it, trimmed.
    const QString& subtotalDuration(qint64 seconds) {
        return mSubtotalDurations.get(seconds, [&] { return mFormat.FormatTime(seconds, mDurationCode).trimmed(); });
    }
    const QString& money(Currency amount) {
        return mAmounts.get(amount.raw(), [&] { return mFormat.FormatMoney(amount, mMoneySymbol, true); });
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
    TextMemo<qint64> mDates[3];
    TextMemo<int> mTimes;
    TextMemo<qint64> mDurations;
    TextMemo<qint64> mSubtotalDurations;
    TextMemo<qint64> mAmounts;
    QString mScratch;
};

// How a row object is read, told by its type: a session row (a RowData
// with its session), a blank line (a RowDataEmpty), a subtotal row, or any
// other row, asked for its session. A list holds rows of a few types, each
// told apart once by casting; then a row's type is found by the identity of
// its type alone, without a cast (which compares type names) for each row.
class RowKinds {
public:
    enum Kind { SessionRow, Blank, Subtotal, Other };
    Kind of(RowParent* tag) {
        const std::type_info* type = &typeid(*tag);
        for (const auto& [seen, kind] : mSeen)
            if (seen == type)
                return kind;
        Kind kind = Other;
        if (dynamic_cast<RowDataEmpty*>(tag))
            kind = Blank;
        else if (dynamic_cast<RowData*>(tag))
            kind = SessionRow;
        else if (dynamic_cast<RowSubtotal*>(tag))
            kind = Subtotal;
        mSeen.emplace_back(type, kind);
        return kind;
    }

private:
    std::vector<std::pair<const std::type_info*, Kind>> mSeen;
};

// Each session's money as GetMoney gives it, read once in one call: a
// session's amount is summed by every subtotal row above it and written on
// its own line. Kept like the texts above; a session read again only after
// its place was taken is asked again.
class MoneyMemo {
public:
    Currency of(Session& s) {
        if (mSlots.empty())
            mSlots.resize(kSlots);
        Slot& slot = mSlots[size_t((quint64(reinterpret_cast<quintptr>(&s)) * 0x9E3779B97F4A7C15ull) >> (64 - kBits))];
        if (slot.session != &s) {
            slot.amount = s.GetMoney(true, true);
            slot.session = &s;
        }
        return slot.amount;
    }

private:
    static constexpr int kBits = 12;
    static constexpr size_t kSlots = size_t(1) << kBits;
    struct Slot {
        const Session* session = nullptr;
        Currency amount;
    };
    std::vector<Slot> mSlots;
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

        // The rows taken, in order, each with the row object its line holds:
        // no look-up of a line by its number for every row. A tight walk,
        // so that the processor reaches many scattered lines at once.
        struct Taken {
            int row;
            RowParent* tag;
        };
        std::vector<Taken> taken;
        taken.reserve(size_t(selectedCount));
        Model()->forEachTag(0, rows - 1, [&](int row, RowParent* tag) {
            if (selected[size_t(row)] || Cell(row, int(c.Selected)) == hSelected)
                taken.push_back({row, tag});
            return true;
        });
        if (taken.empty())
            return QString();

        QString text;
        TextBuffer buffer(text);
        LineWriter out(buffer, separator);
        // Once there is a first line, the header above it.
        if (header) {
            const std::optional<Date> low = GetLowDate(!HideTicked);
            const std::optional<Date> high = GetHighDate(!HideTicked);
            const QString range = (low ? Utils::ShortDateWorking(*low) : QString()) + QStringLiteral(" to ") +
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

        int64_t seconds = 0;
        Currency money;
        int sessionLines = 0;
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
        // A subtotal row's name as its cell shows it (none from a column the
        // list lacks), read where the line holds it.
        const bool projectColumn = int(c.Project) >= 0 && int(c.Project) < ColumnCount();
        RowKinds kinds;
        // The session a row object holds, for the walk ahead of the rows:
        // a session row's, without a call or a count taken on it.
        const auto sessionAhead = [&kinds](RowParent* tag) -> const Session* {
            return tag && kinds.of(tag) == RowKinds::SessionRow ? static_cast<RowData*>(tag)->Session.get()
                                                                 : nullptr;
        };
        MoneyMemo amounts;
        const std::function<Currency(Session&)> moneyOf = [&amounts](Session& s) { return amounts.of(s); };
        // The rows, their objects and their sessions lie scattered in
        // memory; the processor is asked for each a few rows ahead.
        constexpr size_t kTagsAhead = 16, kSubtotalsAhead = 12, kSessionsAhead = 8, kNotesAhead = 4;
        const size_t count = taken.size();
        for (size_t i = 0; i < count; ++i) {
            if (i + kTagsAhead < count && taken[i + kTagsAhead].tag) {
                const char* object = reinterpret_cast<const char*>(taken[i + kTagsAhead].tag);
                __builtin_prefetch(object);
                __builtin_prefetch(object + 64);
                __builtin_prefetch(object + sizeof(RowData) - 1);
            }
            if (i + kSubtotalsAhead < count) {
                RowParent* ahead = taken[i + kSubtotalsAhead].tag;
                if (ahead && kinds.of(ahead) == RowKinds::Subtotal) {
                    const char* object = reinterpret_cast<const char*>(ahead);
                    for (size_t at = 0; at < sizeof(RowSubtotal); at += 64)
                        __builtin_prefetch(object + at);
                }
            }
            if (i + kSessionsAhead < count)
                Session::Prefetch(sessionAhead(taken[i + kSessionsAhead].tag));
            if (i + kNotesAhead < count)
                if (const Session* ahead = sessionAhead(taken[i + kNotesAhead].tag))
                    __builtin_prefetch(ahead->Comment().utf16());
            const int row = taken[i].row;
            RowParent* tag = taken[i].tag;
            if (!tag) {
                Debug::Warning(QString::number(row) + QStringLiteral(" row had no RowData"), 3);
                out.blank();
                continue;
            }
            // A subtotal row and a blank line have no session of their own.
            // A session row's session is read where the row holds it,
            // without a count taken on it for every row.
            std::shared_ptr<Session> held;
            Session* s = nullptr;
            RowSubtotal* subtotal = nullptr;
            switch (kinds.of(tag)) {
            case RowKinds::SessionRow:
                s = static_cast<RowData*>(tag)->Session.get();
                break;
            case RowKinds::Subtotal:
                subtotal = static_cast<RowSubtotal*>(tag);
                break;
            case RowKinds::Blank:
                break;
            case RowKinds::Other:
                held = tag->GetSession();
                s = held.get();
                break;
            }
            if (!s) {
                if (!subtotal) {
                    out.blank();
                    continue;
                }
                if (subtotal->Level() == 1)
                    out.blank();
                // The amount the row's money cell shows, from the row's own
                // total rather than read back from the shown text.
                const Currency amount = subtotal->GetTotalMoney(true, true, false, true, moneyOf);
                if (identifier)
                    out.empty(1);
                out.field(projectColumn ? Model()->textView(row, int(c.Project)) : QStringView());
                out.empty(filler);
                out.field(subtotalHours(row));
                out.field(texts.money(amount));
                out.empty(2);
                out.end();
                continue;
            }
            seconds += s->GetTimeRounded();
            const Currency amount = amounts.of(*s);
            money += amount;
            const Project* project = s->ProjectHeld().get();
            const cEmployee* member = s->EmployeeHeld().get();
            // A session without a category of its own reads the store's
            // "No Category" (and keeps it) as its category.
            const Category* category = s->CategoryHeld() ? s->CategoryHeld().get() : s->TheCategory().get();
            if (!project || !member || !category)
                throw NilObjectException(QStringLiteral("session without project, team member or category"));
            if (member != lastMember) {
                lastMember = member;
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
            // Room for the rows still to come at the length of the lines so
            // far, so that a long text is not copied again and again as it
            // grows.
            if (++sessionLines == 256 && count > i + 1)
                buffer.reserve((buffer.size() / qsizetype(i + 1) + 1) * qsizetype(count - i - 1) * 9 / 8);
        }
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
        buffer.finish();
        return text;
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::Warning(context(QStringLiteral("GetSelectedasText")), 4);
        return QString();
    }
}
