// The taken rows of a session list as delimited text: for the clipboard, for
// drags and for the export windows.
#include "ui/sessionlist/SessionBox_o.h"

#include "core/App.h"
#include "core/diagnostics/Debug.h"
#include "core/utils/UtilsDates.h"
#include "core/utils/UtilsText.h"
#include "model/category/Category.h"
#include "model/employee/cEmployee.h"
#include "model/money/Number.h"
#include "model/project/Project.h"
#include "model/session/LineFigures.h"
#include "model/session/Session.h"
#include "platform/RuntimeException.h"
#include "settings/Preferences_o.h"
#include "ui/sessionlist/ListboxModel.h"
#include "ui/sessionlist/RowKinds.h"
#include "ui/controls/TextMemo.h"
#include "ui/sessionlist/ColumnList.h"
#include "ui/sessionlist/RowData.h"
#include "ui/sessionlist/RowDataEmpty.h"
#include "ui/sessionlist/RowSubtotal.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <functional>
#include <iterator>
#include <new>
#include <optional>
#include <thread>
#include <tuple>
#include <typeinfo>
#include <unordered_set>
#include <utility>
#include <vector>

#include <sys/mman.h>

namespace {


// "MM/DD/YYYY".
QString usDate(const Date& d) {
    return QStringLiteral("%1/%2/%3")
        .arg(d.Month(), 2, 10, QLatin1Char('0'))
        .arg(d.Day(), 2, 10, QLatin1Char('0'))
        .arg(d.Year());
}

// A part of a long text, written by a thread of its own, in pages mapped
// for it alone and given back to the system as soon as the part is copied
// into the whole text. Kept by the allocator instead, the memory a thread
// freed would stay with that thread's arena, and the whole text and all
// its parts would be held at once.
class PagedText {
public:
    PagedText() = default;
    PagedText(const PagedText&) = delete;
    PagedText& operator=(const PagedText&) = delete;
    ~PagedText() { release(); }

    QStringView view() const { return QStringView(mData, mSize); }
    // Room for at least this many characters, the first `written` of them
    // kept; throws std::bad_alloc. (Pages mapped afresh and copied rather
    // than moved by mremap, which thread checkers do not follow.)
    char16_t* resize(qsizetype characters, qsizetype written) {
        const size_t bytes = (size_t(characters) * sizeof(char16_t) + kPage - 1) / kPage * kPage;
        if (bytes <= mBytes)
            return mData;
        void* pages = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (pages == MAP_FAILED)
            throw std::bad_alloc();
        if (mData) {
            std::memcpy(pages, mData, size_t(written) * sizeof(char16_t));
            munmap(mData, mBytes);
        }
        mData = static_cast<char16_t*>(pages);
        mBytes = bytes;
        return mData;
    }
    void setSize(qsizetype characters) { mSize = characters; }
    // The pages holding the first `characters` go back to the system; the
    // view reads zeros there from now on.
    void forget(qsizetype characters) {
        const size_t bytes = size_t(characters) * sizeof(char16_t) / kPage * kPage;
        if (mData && bytes > 0)
            madvise(mData, std::min(bytes, mBytes), MADV_DONTNEED);
    }
    void release() {
        if (mData)
            munmap(mData, mBytes);
        mData = nullptr;
        mBytes = 0;
        mSize = 0;
    }

private:
    static constexpr size_t kPage = 4096;
    char16_t* mData = nullptr;
    size_t mBytes = 0;
    qsizetype mSize = 0;
};

// The characters of one text, written through a pointer into its own
// buffer (a string's, or a part's pages): a line of a long export is a
// dozen short pieces, and each piece costs a copy and a bounds check,
// nothing more. The buffer holds room past the written part until
// finish() cuts it to what was written.
class TextBuffer {
public:
    explicit TextBuffer(QString& text) : mText(&text) { grow(1024); }
    // `expected`: the characters the part will likely hold, mapped at once
    // (pages never written cost nothing), so that it seldom moves to pages
    // twice the size, copying what it wrote.
    TextBuffer(PagedText& part, qsizetype expected) : mPart(&part) { grow(std::max<qsizetype>(expected, 1024)); }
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
    void finish() {
        if (mText)
            mText->resize(size());
        else
            mPart->setSize(size());
    }

private:
    void grow(qsizetype more) {
        const qsizetype used = size();
        const qsizetype capacity = std::max<qsizetype>((mEnd - mBegin) * 2, used + more);
        if (mText) {
            // Grown by resize: a large buffer moves as one block (never the
            // written part character by character), and the part not yet
            // written is never touched.
            mText->resize(capacity);
            mBegin = reinterpret_cast<char16_t*>(mText->data());
        } else {
            mBegin = mPart->resize(capacity, used);
        }
        mAt = mBegin + used;
        mEnd = mBegin + capacity;
    }
    QString* mText = nullptr;
    PagedText* mPart = nullptr;
    char16_t* mBegin = nullptr;
    char16_t* mAt = nullptr;
    char16_t* mEnd = nullptr;
};

// Writes the lines of one text straight into it, field after field. A field
// holding the separator, a double quote or a line break would spread over
// cells: it is quoted, its quotes doubled, as CSV and TSV readers read them
// back. The user's texts (names, job numbers, categories, notes, subtotal
// labels) go through text() and note(): one that a spreadsheet would run as
// a formula is written with a leading apostrophe, so it shows as text.
// Numbers, dates and durations are the program's own and stay numbers.
class LineWriter {
public:
    LineWriter(TextBuffer& text, const QString& separator)
        : mText(text),
          mSeparator(separator),
          mOneCharacter(separator.size() == 1 ? separator.front().unicode() : 0) {}

    void field(QStringView value) {
        next();
        if (!needsQuotes(value)) {
            mText.append(value);
            return;
        }
        quoted(value);
    }
    // Two parts joined by one space, as one field.
    void field(QStringView first, QStringView second) {
        if (needsQuotes(first) || needsQuotes(second)) {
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
    // A text the user or a peer wrote.
    void text(QStringView value) {
        if (!Utils::StartsFormula(value)) {
            field(value);
            return;
        }
        field(guarded(value));
    }
    // Fields left empty.
    void empty(int count) {
        for (int i = 0; i < count; ++i)
            next();
    }
    // A note stands in double quotes whatever the separator, its own double
    // quotes doubled, so the user's text reads back as typed.
    void note(QStringView comment) {
        next();
        if (Utils::StartsFormula(comment))
            quoted(guarded(comment));
        else
            quoted(comment);
    }
    void end() {
        mText.append(u'\n');
        mFirst = true;
    }
    // A line with nothing on it.
    void blank() { mText.append(u'\n'); }

private:
    static QString guarded(QStringView value) {
        QString out;
        out.reserve(value.size() + 1);
        out += u'\'';
        out += value;
        return out;
    }
    bool needsQuotes(QStringView value) const {
        for (const QChar c : value)
            if (c == u'"' || c == u'\n' || c == u'\r' || (mOneCharacter && c == mOneCharacter))
                return true;
        return !mOneCharacter && value.contains(mSeparator);
    }
    // The value in double quotes, its own double quotes doubled.
    void quoted(QStringView value) {
        const qsizetype n = value.size();
        mText.reserve(2 * n + 2);
        char16_t* const begin = mText.at();
        char16_t* out = begin;
        *out++ = u'"';
        const char16_t* in = value.utf16();
        for (qsizetype i = 0; i < n; ++i) {
            if (in[i] == u'"')
                *out++ = u'"';
            *out++ = in[i];
        }
        *out++ = u'"';
        mText.advance(out - begin);
    }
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
    bool mFirst = true;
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

// Each session's money as its line shows it, read once in one call: a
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
            slot.amount = LineFigures::Money(s);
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

// A row only the calling thread may read, met by a thread writing a part of
// the rows: a line without its row object or with a row object of another
// kind (asked for its session), a session without its category (reading it
// records the store's "No Category") or without its identifier (reading it
// makes one). The calling thread then writes all rows itself.
struct CallingThreadOnly {};

// A taken row: its number, its line and the row object the line holds.
struct Taken {
    int row;
    ListboxModel::LineView line;
    RowParent* tag;
};

// What every row's line reads and nothing changes while the text is built.
struct RowsSetup {
    const QString& separator;
    const Number& format;
    int64_t durationCode;
    int64_t dateCode;
    bool moneySymbol;
    bool combine;
    bool identifier;
    int filler;          // empty fields between a subtotal's name and its duration
    int projectColumn;   // where a subtotal's name stands; -1 when the list has none
    int durationColumn;  // the list's duration column; -1: a subtotal's duration asked of the list
};

// A duration and an amount as lines show them.
struct Figures {
    int64_t seconds = 0;
    Currency money;
    Figures& operator+=(const Figures& other) {
        seconds += other.seconds;
        money += other.money;
        return *this;
    }
};

// What the lines written add up to, for the grand-total line: the session
// lines' durations and amounts as written, whether a subtotal line stands
// among them, and the top-level subtotal lines' figures with the number of
// sessions behind them.
struct Sums {
    Figures sessions;
    bool subtotalLines = false;
    Figures topLevel;
    qsizetype topLevelSessions = 0;
    Sums& operator+=(const Sums& other) {
        sessions += other.sessions;
        subtotalLines = subtotalLines || other.subtotalLines;
        topLevel += other.topLevel;
        topLevelSessions += other.topLevelSessions;
        return *this;
    }
};

// Writes taken rows as lines. One for each thread writing: it keeps the
// texts it formatted, the money it read and the kinds of rows it met, from
// one part of the rows to the next.
class RowsWriter {
public:
    // Off the calling thread a row only that thread may read throws
    // CallingThreadOnly; on it, such a row is read as it stands.
    RowsWriter(const RowsSetup& setup, SessionBox_o* list, bool offThread)
        : mSetup(setup),
          mList(list),
          mOffThread(offThread),
          mTexts(setup.format, setup.durationCode, setup.moneySymbol) {}

    void write(const Taken* rows, size_t count, TextBuffer& buffer, Sums& sums) {
        LineWriter out(buffer, mSetup.separator);
        int sessionLines = 0;
        // The rows, their lines, objects and sessions lie scattered in
        // memory; the processor is asked for each a few rows ahead.
        constexpr size_t kLinesAhead = 20, kTagsAhead = 16, kSubtotalsAhead = 12, kSessionsAhead = 8,
                         kNotesAhead = 4;
        for (size_t i = 0; i < count; ++i) {
            if (i + kLinesAhead < count)
                rows[i + kLinesAhead].line.prefetch();
            if (i + kTagsAhead < count && rows[i + kTagsAhead].tag) {
                const char* object = reinterpret_cast<const char*>(rows[i + kTagsAhead].tag);
                __builtin_prefetch(object);
                __builtin_prefetch(object + 64);
                __builtin_prefetch(object + sizeof(RowData) - 1);
            }
            if (i + kSubtotalsAhead < count) {
                const Taken& ahead = rows[i + kSubtotalsAhead];
                if (ahead.tag && mKinds.of(ahead.tag) == RowKinds::Subtotal) {
                    const char* object = reinterpret_cast<const char*>(ahead.tag);
                    for (size_t at = 0; at < sizeof(RowSubtotal); at += 64)
                        __builtin_prefetch(object + at);
                    ahead.line.prefetchTexts();
                }
            }
            if (i + kSessionsAhead < count)
                Session::Prefetch(sessionAhead(rows[i + kSessionsAhead].tag));
            if (i + kNotesAhead < count)
                if (const Session* ahead = sessionAhead(rows[i + kNotesAhead].tag))
                    __builtin_prefetch(ahead->Comment().constData());
            const Taken& taken = rows[i];
            RowParent* tag = taken.tag;
            if (!tag) {
                if (mOffThread)
                    throw CallingThreadOnly();
                Debug::Warning(QString::number(taken.row) + QStringLiteral(" row had no RowData"), 3);
                out.blank();
                continue;
            }
            // A subtotal row and a blank line have no session of their own.
            // A session row's session is read where the row holds it,
            // without a count taken on it for every row.
            std::shared_ptr<Session> held;
            Session* s = nullptr;
            RowSubtotal* subtotal = nullptr;
            switch (mKinds.of(tag)) {
            case RowKinds::SessionRow:
                s = static_cast<RowData*>(tag)->Session.get();
                break;
            case RowKinds::Subtotal:
                subtotal = static_cast<RowSubtotal*>(tag);
                break;
            case RowKinds::Blank:
                break;
            case RowKinds::Other:
                if (mOffThread)
                    throw CallingThreadOnly();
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
                // The row's duration and amount from its own sessions as
                // their lines show them now, not from its cells: those keep
                // the row's last refresh, and a rounding changed in the
                // preferences window reaches the lists only when that window
                // closes. One walk for both: with every flag set the row's
                // money reads each of its sessions, as its total time does.
                int64_t seconds = 0;
                const Currency amount =
                    subtotal->GetTotalMoney(true, true, false, true, [&](Session& session) {
                        seconds += LineFigures::Seconds(session);
                        return mAmounts.of(session);
                    });
                sums.subtotalLines = true;
                if (subtotal->Level() == 1) {
                    sums.topLevel += Figures{seconds, amount};
                    sums.topLevelSessions += subtotal->Sessions.size();
                }
                if (mSetup.identifier)
                    out.empty(1);
                out.text(mSetup.projectColumn >= 0 ? taken.line.text(mSetup.projectColumn) : QStringView());
                out.empty(mSetup.filler);
                out.field(subtotalHours(taken, seconds));
                out.field(mTexts.money(amount));
                out.empty(2);
                out.end();
                continue;
            }
            if (mOffThread && (!s->CategoryHeld() || (mSetup.identifier && s->UID.isEmpty())))
                throw CallingThreadOnly();
            // The grand total adds the figures as the line shows them.
            const int64_t seconds = LineFigures::Seconds(*s);
            const Currency amount = mAmounts.of(*s);
            sums.sessions += Figures{seconds, amount};
            const Project* project = s->ProjectHeld().get();
            const cEmployee* member = s->EmployeeHeld().get();
            // A session without a category of its own reads the store's
            // "No Category" (and keeps it) as its category.
            const Category* category = s->CategoryHeld() ? s->CategoryHeld().get() : s->TheCategory().get();
            if (!project || !member || !category)
                throw NilObjectException(QStringLiteral("session without project, team member or category"));
            // A list names a few team members; each name is read once.
            if (member != mLastMember) {
                mLastMember = member;
                mMemberName = member->GetName();
            }
            if (mSetup.identifier)
                out.field(s->GetUID());
            out.text(project->JobNumber());
            out.text(project->Name());
            out.text(mMemberName);
            const Date start = s->TheDate();
            const Date end = s->EndTime();
            const int64_t dateCode = mSetup.dateCode;
            if (dateCode == 0 && mSetup.combine) {
                out.field(start.SQLDateTime());
                out.field(end.SQLDateTime());
            } else if (dateCode >= 0 && dateCode <= 2) {
                if (mSetup.combine) {
                    out.field(mTexts.date(start, dateCode), mTexts.time(start));
                    out.field(mTexts.date(end, dateCode), mTexts.time(end));
                } else {
                    out.field(mTexts.date(start, dateCode));
                    out.field(mTexts.time(start));
                    out.field(mTexts.time(end));
                }
            }
            out.field(mTexts.duration(seconds));
            out.field(mTexts.money(amount));
            out.text(category->Name());
            out.note(s->Comment());
            out.end();
            // Room for the rows still to come at the length of the lines so
            // far, so that a long text is not copied again and again as it
            // grows.
            if (++sessionLines == 256 && count > i + 1)
                buffer.reserve((buffer.size() / qsizetype(i + 1) + 1) * qsizetype(count - i - 1) * 9 / 8);
        }
    }

private:
    // The session a row object holds, for the walk ahead of the rows: a
    // session row's, without a call or a count taken on it.
    const Session* sessionAhead(RowParent* tag) {
        return tag && mKinds.of(tag) == RowKinds::SessionRow ? static_cast<RowData*>(tag)->Session.get() : nullptr;
    }
    // A subtotal row's duration in the chosen code, each distinct one
    // formatted once; the list's own text when the code is the list's.
    QString subtotalHours(const Taken& taken, int64_t seconds) {
        if (mSetup.durationColumn < 0)
            return mList->GetSubTotal(taken.row, QStringLiteral("HOURS"), mSetup.separator, mSetup.durationCode)
                .trimmed();
        return mTexts.subtotalDuration(seconds);
    }

    const RowsSetup& mSetup;
    SessionBox_o* const mList;
    const bool mOffThread;
    Texts mTexts;
    RowKinds mKinds;
    MoneyMemo mAmounts;
    const cEmployee* mLastMember = nullptr;
    QString mMemberName;
};

// Hands visit each session the rows first..last stand for: a session row's
// own, those behind a subtotal row (read in place: a row of a whole list
// holds every session) and, when askOthers is set, an other row's, until
// visit answers false. Whether it met a row of another kind it left unasked
// (only the calling thread may ask one).
template <class Visit>
bool forSessionsIn(RowKinds& kinds, const Taken* first, const Taken* last, bool askOthers, Visit visit) {
    bool unasked = false;
    for (const Taken* t = first; t != last; ++t) {
        if (!t->tag)
            continue;
        switch (kinds.of(t->tag)) {
        case RowKinds::SessionRow:
            if (!visit(static_cast<RowData*>(t->tag)->Session.get()))
                return unasked;
            break;
        case RowKinds::Subtotal:
            for (const auto& s : static_cast<RowSubtotal*>(t->tag)->Sessions.entries())
                if (!visit(s.get()))
                    return unasked;
            break;
        case RowKinds::Blank:
            break;
        case RowKinds::Other:
            if (!askOthers)
                unasked = true;
            else if (!visit(t->tag->GetSession().get()))
                return unasked;
            break;
        }
    }
    return unasked;
}

// The same over every taken row, each asked, on the calling thread.
template <class Visit>
void forSessionsOfRows(const std::vector<Taken>& taken, Visit visit) {
    RowKinds kinds;
    forSessionsIn(kinds, taken.data(), taken.data() + taken.size(), true, visit);
}

// The project of the sessions the taken rows show, those behind their
// subtotal rows included (not the invisible one a row of a project without
// sessions holds); several: "Multiple Projects"; none: nothing.
std::optional<QString> projectOfRows(const std::vector<Taken>& taken) {
    const Project* one = nullptr;
    bool several = false;
    forSessionsOfRows(taken, [&](const Session* s) {
        const Project* p = s && !s->Invisible() ? s->ProjectHeld().get() : nullptr;
        if (p && p != one) {
            several = one != nullptr;
            one = p;
        }
        return !several;
    });
    if (several)
        return QStringLiteral("Multiple Projects");
    if (one)
        return one->Name();
    return std::nullopt;
}

// The number of threads a long list's text is written on: the given number
// (0: one for each processor), eight at most.
unsigned textThreads(unsigned atMost) {
    return std::min(atMost ? atMost : std::max(std::thread::hardware_concurrency(), 1u), 8u);
}

// Lists shorter than this are read and written by the calling thread alone.
constexpr size_t kRowsForThreads = 4096;

// Runs f on this thread and on up to threads - 1 others, until all are done.
template <class F>
void onThreads(unsigned threads, const F& f) {
    std::vector<std::thread> helpers;
    helpers.reserve(threads - 1);
    try {
        for (unsigned i = 1; i < threads; ++i)
            helpers.emplace_back(f);
    } catch (...) {
        // The threads started do their share, this one the rest; none is
        // left running past this function.
    }
    f();
    for (std::thread& helper : helpers)
        helper.join();
}

// The row object of each taken row's line. The lines lie scattered in
// memory, each read a wait for the processor: a long list's are read by
// several threads at once, each a run of rows.
void readTags(std::vector<Taken>& taken, unsigned threadsAtMost) {
    const unsigned threads = textThreads(threadsAtMost);
    constexpr size_t kRun = 4096;
    const auto readRun = [&](size_t from) {
        const size_t to = std::min(from + kRun, taken.size());
        for (size_t i = from; i < to; ++i)
            taken[i].tag = taken[i].line.tag();
    };
    if (taken.size() < kRowsForThreads || threads < 2) {
        for (size_t from = 0; from < taken.size(); from += kRun)
            readRun(from);
        return;
    }
    std::atomic<size_t> next{0};
    onThreads(threads, [&] {
        for (size_t from = next.fetch_add(kRun); from < taken.size(); from = next.fetch_add(kRun))
            readRun(from);
    });
}

// A first and a last date.
using DateRange = std::optional<std::pair<Date, Date>>;

// Widens the range by the date; of equal dates the one met first stands.
void widenRange(DateRange& range, const Date& date) {
    if (!range)
        range.emplace(date, date);
    else if (date < range->first)
        range->first = date;
    else if (date > range->second)
        range->second = date;
}

// The first and last dates of the sessions the taken rows show, those
// behind their subtotal rows included; sessions marked done count unless the
// list hides them. None when the rows show no session.
DateRange dateRangeOfRows(const std::vector<Taken>& taken, bool countTicked, unsigned threadsAtMost) {
    // A visit that widens the range by each session that counts.
    const auto widening = [countTicked](DateRange& range) {
        return [&range, countTicked](const Session* s) {
            if (s && !s->Invisible() && (countTicked || !s->GetTicked()))
                widenRange(range, s->TheDate());
            return true;
        };
    };
    const unsigned threads = textThreads(threadsAtMost);
    if (taken.size() < kRowsForThreads || threads < 2) {
        DateRange range;
        forSessionsOfRows(taken, widening(range));
        return range;
    }
    // A whole list's rows reach every session once for each subtotal level
    // above it, scattered in memory: read by several threads side by side,
    // a slice of the rows at a time. A row of another kind is asked for its
    // session by this thread alone: a thread only notes that its slice
    // holds one, and this thread reads that slice again.
    const size_t slices = size_t(threads) * 4;
    const size_t sliceRows = (taken.size() + slices - 1) / slices;
    std::vector<DateRange> ranges(slices);
    std::vector<char> othersIn(slices, 0);
    const auto readSlice = [&](RowKinds& kinds, size_t slice, bool others) {
        const size_t from = std::min(taken.size(), slice * sliceRows);
        const size_t end = std::min(taken.size(), from + sliceRows);
        DateRange range;
        const bool unasked = forSessionsIn(kinds, taken.data() + from, taken.data() + end, others, widening(range));
        ranges[slice] = range;
        return unasked;
    };
    std::atomic<size_t> next{0};
    std::atomic<bool> failed{false};
    onThreads(threads, [&] {
        try {
            RowKinds kinds;
            for (size_t slice = next++; slice < slices && !failed; slice = next++)
                othersIn[slice] = readSlice(kinds, slice, false);
        } catch (...) {
            failed = true;
        }
    });
    RowKinds kinds;
    DateRange whole;
    for (size_t slice = 0; slice < slices; ++slice) {
        // A slice a thread could not finish is read here.
        if (othersIn[slice] || failed)
            readSlice(kinds, slice, true);
        // In order, so that of equal dates the one met first stands.
        if (const DateRange& range = ranges[slice]) {
            widenRange(whole, range->first);
            widenRange(whole, range->second);
        }
    }
    return whole;
}

// What the Grand Total adds: every session the written lines stand for,
// each once, as its line shows it. Session lines alone: their own sums.
// Every line of the list: its top-level rows when they hold all its
// sessions, else the list's own total. Otherwise the sessions of the
// session lines and those behind the subtotal lines, taken once each, so a
// summary's total is that of its outermost rows and a subtotal line beside
// some of its own sessions counts them once.
Figures grandTotal(const std::vector<Taken>& taken, const Sums& sums, SessionBox_o& list) {
    if (!sums.subtotalLines)
        return sums.sessions;
    if (qsizetype(taken.size()) == qsizetype(list.ListCount()) && list.MasterSubTotal) {
        if (sums.topLevelSessions == list.MasterSubTotal->Sessions.size())
            return sums.topLevel;
        return {list.MasterSubTotal->GetTotalTime(true), list.MasterSubTotal->GetTotalMoney(true, true, false, true)};
    }
    std::unordered_set<Session*> seen;
    Figures grand;
    forSessionsOfRows(taken, [&](Session* s) {
        if (s && seen.insert(s).second)
            grand += Figures{LineFigures::Seconds(*s), LineFigures::Money(*s)};
        return true;
    });
    return grand;
}

// The characters a part's pages are mapped for at first, for each of its
// rows: more than a session line takes, unless its notes are long.
constexpr qsizetype kCharactersPerRow = 256;

// A long list's rows are written by several threads at once: each takes the
// next part of the rows, writes it into a text of its own, and the parts
// are joined in order. Reading a list's rows, sessions and stores changes
// nothing in them, except the rows that throw CallingThreadOnly; the
// calling thread waits for the others, so nothing else changes them
// meanwhile.
//
// The number of parts written; 0 when no part was written because of a row
// only the calling thread may read, or a failure: the caller then writes
// every row itself (and logs what it meets, as ever). Given `utf8`, the
// parts go there as UTF-8, in order, each made by the thread that wrote it,
// and nothing is added to the buffer.
size_t writeOnThreads(const std::vector<Taken>& taken, const RowsSetup& setup, unsigned threadsAtMost,
                      TextBuffer& buffer, Sums& sums, std::vector<QByteArray>* utf8) {
    const size_t count = taken.size();
    const unsigned threads = textThreads(threadsAtMost);
    if (count < kRowsForThreads || threads < 2)
        return 0;
    // Several parts for each thread, so that a thread slowed by other work
    // on the machine leaves its share to the others.
    const size_t parts = size_t(threads) * 4;
    const size_t partRows = (count + parts - 1) / parts;
    std::vector<PagedText> texts(parts);
    std::vector<Sums> partSums(parts);
    std::vector<QByteArray> bytes(utf8 ? parts : 0);
    std::atomic<size_t> next{0};
    std::atomic<bool> failed{false};
    const auto work = [&] {
        try {
            RowsWriter writer(setup, nullptr, true);
            for (size_t part = next++; part < parts && !failed; part = next++) {
                const size_t from = part * partRows;
                if (from >= count)
                    break;
                const size_t rows = std::min(partRows, count - from);
                TextBuffer out(texts[part], qsizetype(rows) * kCharactersPerRow);
                writer.write(taken.data() + from, rows, out, partSums[part]);
                out.finish();
                if (utf8) {
                    bytes[part] = texts[part].view().toUtf8();
                    texts[part].release();
                }
            }
        } catch (...) {
            failed = true;
        }
    };
    onThreads(threads, work);
    if (failed)
        return 0;
    std::vector<qsizetype> offsets(parts);
    qsizetype length = 0;
    for (size_t part = 0; part < parts; ++part) {
        offsets[part] = length;
        length += texts[part].view().size();
        sums += partSums[part];
    }
    if (utf8) {
        for (QByteArray& part : bytes)
            if (!part.isEmpty())
                utf8->push_back(std::move(part));
        return parts;
    }
    // With room for the grand-total line, which would otherwise move the
    // whole text to a buffer twice its size. The parts are copied into
    // place by as many threads as wrote them: copied by one, the many
    // megabytes of a long list's text, every page of them new, took a good
    // share of the whole time. Each part is given back once copied.
    buffer.reserve(length + 1024);
    char16_t* const into = buffer.at();
    std::atomic<size_t> nextCopy{0};
    onThreads(threads, [&] {
        // A piece at a time, each piece's pages given back once copied: the
        // threads copy side by side, and whole parts still held meanwhile
        // would add up to megabytes.
        constexpr qsizetype kPiece = 32 * 1024;
        for (size_t part = nextCopy++; part < parts; part = nextCopy++) {
            const QStringView text = texts[part].view();
            for (qsizetype at = 0; at < text.size(); at += kPiece) {
                const qsizetype n = std::min(kPiece, text.size() - at);
                std::memcpy(into + offsets[part] + at, text.utf16() + at, size_t(n) * sizeof(char16_t));
                texts[part].forget(at + n);
            }
            texts[part].release();
        }
    });
    buffer.advance(length);
    return parts;
}

}  // namespace

unsigned SessionBox_o::TextThreads = 0;
unsigned SessionBox_o::LastTextParts = 0;

QString SessionBox_o::GetSelectedAsText(bool header, bool total, bool moneySymbol, int64_t durationCode,
                                        const QString& separatorGiven, int64_t dateCode, bool combine,
                                        bool identifier, std::vector<QByteArray>* utf8) {
    if (utf8)
        utf8->clear();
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
        const int rows = ListCount();

        // The selection read once rather than asked row by row.
        std::vector<char> selected(size_t(rows), 0);
        qsizetype selectedCount = 0;
        for (const auto& [first, last] : SelectedRanges())
            for (int row = std::max(first, 0); row <= last && row < rows; ++row) {
                selected[size_t(row)] = 1;
                ++selectedCount;
            }

        // The rows taken, in order, each with its line and the row object
        // the line holds: no look-up of a line by its number for every row.
        std::vector<Taken> taken;
        taken.reserve(size_t(selectedCount));
        Model()->forEachLine(0, rows - 1, [&](int row, ListboxModel::LineView line) {
            if (selected[size_t(row)] || Cell(row, int(c.Selected)) == hSelected)
                taken.push_back({row, line, nullptr});
            return true;
        });
        if (taken.empty())
            return QString();
        readTags(taken, TextThreads);

        QString text;
        TextBuffer buffer(text);
        // Once there is a first line, the header above it.
        if (header) {
            // The dates of what is exported, not the range the list could
            // show ("Recent" spans months); rows that show no session name
            // the list's range.
            std::optional<Date> low, high;
            if (const auto exported = dateRangeOfRows(taken, !HideTicked, TextThreads)) {
                low = exported->first;
                high = exported->second;
            } else {
                std::tie(low, high) = GetDateRange(!HideTicked);
            }
            const QString range = (low ? Utils::ShortDateWorking(*low) : QString()) + QStringLiteral(" to ") +
                                  (high ? Utils::ShortDateWorking(*high) : QString());
            // The projects of what is exported, not those the list could show.
            // Rows that show no session name the list's projects.
            std::optional<QString> name = projectOfRows(taken);
            if (!name && GetTotalProjects() > 1) {
                name = QStringLiteral("Multiple Projects");
            } else if (!name) {
                const auto project = myProjects.at(1);
                if (!project)
                    throw NilObjectException(QStringLiteral("no project"));
                name = project->Name();
            }
            LineWriter out(buffer, separator);
            out.text(QString(*name + QStringLiteral(": ") + range));
            out.end();
        }

        const auto inList = [this](int column) { return column >= 0 && column < ColumnCount() ? column : -1; };
        // A subtotal row's duration from its sessions' seconds, unless the
        // list has no duration cell or the mode is the list's own: then as
        // the list gives it.
        const RowsSetup setup{separator,
                              format,
                              durationCode,
                              dateCode,
                              moneySymbol,
                              combine,
                              identifier,
                              combine ? 4 : 5,
                              inList(int(c.Project)),
                              durationCode == -1 ? -1 : inList(int(c.Duration))};
        Sums sums;
        // Off this thread the rows read the preferences the program has
        // (never the defaults made at a first reading) and never ask the
        // list for a subtotal's duration.
        const bool threadsMay = app && app->Prefs && setup.durationColumn >= 0;
        std::vector<QByteArray> rowParts;
        LastTextParts =
            threadsMay ? unsigned(writeOnThreads(taken, setup, TextThreads, buffer, sums, utf8 ? &rowParts : nullptr))
                       : 0;
        if (LastTextParts == 0) {
            RowsWriter writer(setup, this, false);
            writer.write(taken.data(), taken.size(), buffer, sums);
            LastTextParts = 1;
        }
        // In parts, the rows' parts stand between what came before them
        // and the grand total, which goes into a text of its own.
        QString after;
        std::optional<TextBuffer> afterRows;
        TextBuffer* end = &buffer;
        if (utf8 && !rowParts.empty()) {
            buffer.finish();
            if (!text.isEmpty())
                utf8->push_back(text.toUtf8());
            std::move(rowParts.begin(), rowParts.end(), std::back_inserter(*utf8));
            end = &afterRows.emplace(after);
        }
        // The rows' text never holds a grand-total line of its own, so the
        // user's own words at its end cannot stand in for one.
        if (total) {
            LineWriter out(*end, separator);
            if (identifier)
                out.empty(1);
            out.field(QStringLiteral("Grand Total"));
            out.empty(setup.filler);
            const Figures grand = grandTotal(taken, sums, *this);
            out.field(format.FormatTime(grand.seconds, durationCode));
            out.field(format.FormatMoney(grand.money, moneySymbol, true));
            out.empty(2);
            out.end();
        }
        end->finish();
        if (!utf8)
            return text;
        const QString& last = afterRows ? after : text;
        if (!last.isEmpty())
            utf8->push_back(last.toUtf8());
        return QString();
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::Warning(context(QStringLiteral("GetSelectedasText")), 4);
        if (utf8)
            utf8->clear();
        return QString();
    }
}
