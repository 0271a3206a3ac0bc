#include "ui/sessionlist/RowData.h"

#include "core/App.h"
#include "core/diagnostics/Debug.h"
#include "core/utils/UtilsPrefs.h"
#include "model/category/Category.h"
#include "model/employee/cEmployee.h"
#include "model/money/Number.h"
#include "model/project/Project.h"
#include "model/session/LineFigures.h"
#include "model/session/Session.h"
#include "platform/Clock.h"
#include "platform/RuntimeException.h"
#include "settings/Preferences_o.h"
#include "ui/sessionlist/SessionBox_o.h"
#include "ui/controls/TextMemo.h"
#include "ui/sessionlist/ColumnList.h"

#include <QHash>
#include <QLocale>
#include <QSet>

#include <cmath>

namespace {

// The FormatTime mode of each ShowDurationAs value; -1: keep the text.
int durationMode(int64_t showDurationAs) {
    switch (showDurationAs) {
    case 0:
        return 4;
    case 1:
        return 10;
    case 2:
        return 11;
    default:
        return -1;
    }
}

// Today's day number on the local clock, as the date cells count days. The
// clock's zone is asked again once the moment moves a second on (the system
// clock looks its zone up once a second itself), goes back, or reaches the
// next midnight, or when another clock is in use: a list rewriting many rows
// asked the zone's offset for each.
qint64 localToday() {
    struct Memo {
        std::weak_ptr<const Clock> clock;  // told apart by its owner: a later clock never shares it
        qint64 askedAt = 0;  // ms since 1970
        qint64 until = 0;    // ms: the end of the second or the day, the earlier
        qint64 today = 0;
    };
    thread_local Memo memo;
    const auto clock = Clock::current();
    const qint64 nowMs = clock->nowMSecsSinceEpoch();
    const bool sameClock = !memo.clock.owner_before(clock) && !clock.owner_before(memo.clock);
    if (sameClock && nowMs >= memo.askedAt && nowMs < memo.until)
        return memo.today;
    const double local = Date::now().TotalSeconds();
    const qint64 today = qint64(std::floor(local / 86400.0));
    // The moment's whole seconds are local; its milliseconds count too.
    const qint64 intoSecond = ((nowMs % 1000) + 1000) % 1000;
    const double toMidnight = (double(today + 1) * 86400.0 - local) * 1000.0 - double(intoSecond);
    memo.clock = clock;
    memo.askedAt = nowMs;
    memo.until = nowMs + qint64(std::min(1000.0, std::max(0.0, std::floor(toMidnight))));
    memo.today = today;
    return today;
}

// The text of a session row's date cell. A list shows a few hundred days
// over many thousand rows, and rows that join a list one by one (a move of
// many sessions) seldom follow one of the same day: each day's text is kept,
// together with all the texts depend on besides the day: today, the locale
// and the relative-dates setting.
const QString& dateCell(Session& session, const QLocale& locale) {
    struct Memo {
        bool valid = false;
        qint64 today = 0;
        bool relative = false;
        QLocale locale;
        QHash<qint64, QString> texts;  // by day
    };
    thread_local Memo memo;
    const qint64 day = qint64(std::floor(session.TheDate().TotalSeconds() / 86400.0));
    const qint64 today = localToday();
    const bool relative = Utils::PrefShowRelativeDates();
    // Locales compare without making their names.
    if (!memo.valid || memo.today != today || memo.relative != relative || memo.locale != locale ||
        memo.texts.size() > 20000) {
        memo.texts.clear();
        memo.valid = true;
        memo.today = today;
        memo.relative = relative;
        memo.locale = locale;
    }
    if (const auto it = memo.texts.constFind(day); it != memo.texts.constEnd())
        return *it;
    return *memo.texts.insert(day, session.GetDateString(true, true));
}

// The project cell: the indent of the level and the project's name. The
// rows of one subtotal follow one another and mostly show one project at one
// level, so the last text is kept and the rows share it.
const QString& projectCell(int64_t level, const QString& name) {
    struct Last {
        bool valid = false;
        int64_t level = 0;
        QString name;
        QString text;
    };
    thread_local Last last;
    if (last.valid && last.level == level && last.name == name)
        return last.text;
    last = Last{true, level, name, RowData::Indent(level) + name};
    return last.text;
}

// One copy of each start and end text: a list of many sessions shows the
// same few hundred times of day again and again, and each row keeping its
// own copy cost more than the rest of its cells.
QString sharedTimeText(const QString& text) {
    thread_local QSet<QString> texts;
    if (const auto it = texts.constFind(text); it != texts.constEnd())
        return *it;
    if (texts.size() > 50000)
        texts.clear();
    texts.insert(text);
    return text;
}

// The start and end cell. Its text depends on the times of day of the start
// and the end alone (and the locale): each pair's text is kept, so a change
// of a session that leaves its times (a tick, a note) builds no time texts.
const QString& startEndCell(Session& session, bool expense, const QLocale& locale) {
    struct Memo {
        QLocale locale;
        QHash<qint64, QString> texts;  // by the start's and the end's second of the day
        QString unkept;
    };
    thread_local Memo memo;
    if (memo.locale != locale || memo.texts.size() > 50000) {
        memo.texts.clear();
        memo.locale = locale;
    }
    const auto secondOfDay = [](const Date& d) -> qint64 {
        const double total = d.TotalSeconds();
        if (!(std::abs(total) < Date::kMaxAbsTotalSeconds))
            return -1;
        const qint64 secs = qint64(std::floor(total));
        return ((secs % 86400) + 86400) % 86400;
    };
    qint64 key = -1;
    try {
        const qint64 start = secondOfDay(session.TheDate());
        const qint64 end = expense ? 86400 : secondOfDay(session.EndTime());
        if (start >= 0 && end >= 0)
            key = start * 86401 + end;
    } catch (const RuntimeException&) {
        key = -1;  // the session's own text says what failed
    }
    if (key < 0)
        return memo.unkept = sharedTimeText(session.GetDateString(false, !expense));
    if (const auto it = memo.texts.constFind(key); it != memo.texts.constEnd())
        return *it;
    return *memo.texts.insert(key, sharedTimeText(session.GetDateString(false, !expense)));
}

// The kept texts of durations and amounts: good until the next call for the
// same kind of text, which may displace it. Each of these texts depends on
// the locale, which a row reads once for all its cells.
const QString& keptDurationText(int64_t seconds, int mode, const QLocale& locale) {
    App* app = App::instance();
    if (!app || !app->TimeFormatter)
        throw NilObjectException(QStringLiteral("RowData.DurationText: no duration formatter"));
    const Number& formatter = *app->TimeFormatter;
    struct Memo {
        QLocale locale;
        TextMemo<qint64> texts;
        QString unkept;
    };
    thread_local Memo memo;
    if (mode < 1 || mode > 12)
        return memo.unkept = formatter.FormatTime(seconds, mode);  // which logs the wrong mode
    if (memo.locale != locale) {
        memo.texts.clear();
        memo.locale = locale;
    }
    return memo.texts.get(qint64(seconds) * 16 + mode, [&] { return formatter.FormatTime(seconds, mode); });
}

const QString& keptMoneyText(Currency amount, const QLocale& locale) {
    App* app = App::instance();
    if (!app || !app->TimeFormatter)
        throw NilObjectException(QStringLiteral("RowData.MoneyText: no money formatter"));
    static const QString none;
    if (amount == Currency())
        return none;
    // Besides the amount the text depends on the locale and the money
    // symbol alone.
    struct Memo {
        QLocale locale;
        QString symbol;
        TextMemo<qint64> texts;
    };
    thread_local Memo memo;
    const QString symbol = app->Prefs ? app->Prefs->MoneySymbol : QString();
    if (memo.locale != locale || memo.symbol != symbol) {
        memo.texts.clear();
        memo.locale = locale;
        memo.symbol = symbol;
    }
    return memo.texts.get(amount.raw(), [&] { return app->TimeFormatter->FormatMoney(amount, true, true); });
}

}  // namespace

std::shared_ptr<RowData> RowData::Create(SessionBox_o* list, int64_t level,
                                         const std::shared_ptr<::ColumnList>& columns,
                                         const std::shared_ptr<::Session>& session) {
    // One allocation for the row and its count: a list holds a row per
    // session.
    struct Made : RowData {};
    std::shared_ptr<RowData> row = std::make_shared<Made>();
    try {
        row->SessionBox = list;
        row->mLevel = level;
        row->ColumnList = columns;
        row->Session = session;
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QStringLiteral("RowData.Constructor"), 3, std::current_exception());
    }
    return row;
}

QString RowData::DurationText(int64_t seconds, int mode) {
    return keptDurationText(seconds, mode, QLocale());
}

QString RowData::MoneyText(Currency amount) {
    return keptMoneyText(amount, QLocale());
}

QString RowData::Indent(int64_t level) {
    QString indent;
    for (int64_t i = 0; i < level; ++i)
        indent += QStringLiteral("   ");
    return indent;
}

std::shared_ptr<Session> RowData::GetSession() {
    return Session;
}

void RowData::Kill() {
    mKilled = true;
    mTaggedLine = nullptr;
    if (Session)
        Session->Unsubscribe(this);
    Session.reset();
    ParentRow.reset();
    SessionBox = nullptr;
    ColumnList.reset();
}

void RowData::AddtoSessionBox(int64_t row) {
    SessionBox_o* list = SessionBox;
    if (!list)
        throw NilObjectException(QStringLiteral("RowData.AddtoSessionBox has no list"));
    TheRow = row;
    // A new line may take the place a line of this row had in memory.
    mTaggedLine = nullptr;
    list->InsertRow(int(row), QString(), 0);
    list->SetRowTag(list->LastIndex(), shared_from_this());
    if (Session)
        Session->Subscribe(shared_from_this());
    Update(false);
}

void RowData::Update(bool wantRowNumber) {
    try {
        SessionBox_o* list = SessionBox;
        if (!list)
            return;
        // A row the list no longer holds has no line to write.
        if (wantRowNumber && !UpdateOurRowNumber())
            return;
        const int row = int(TheRow);
        const ::ColumnList& c = *ColumnList;
        App* app = App::instance();
        const std::shared_ptr<Project> project = Session->myProject();
        if (!project)
            throw NilObjectException(QStringLiteral("session without a project"));
        const std::shared_ptr<cEmployee> member = Session->Employee();
        if (!member)
            throw NilObjectException(QStringLiteral("session without a team member"));
        if (!app->TimeFormatter)
            throw NilObjectException(QStringLiteral("no money formatter"));
        // Every text first, then the line's room for all of them at once,
        // then the cells in their order: a line that grew its cells one by
        // one took several allocations for each session row.
        const bool expense = Session->IsExpense();
        // -1: a duration mode that keeps the cell's text.
        const int mode = expense ? -1 : durationMode(app->Prefs->ShowDurationAs.load());
        const Currency money = LineFigures::Money(*Session);
        // The kept texts are read in place: each copy took and gave back a
        // count on a text shared by thousands of rows. Each stands until
        // the next text of its kind is asked for, after this row's cells.
        const QLocale locale;
        const QString& date = dateCell(*Session, locale);
        const QString& projectText = projectCell(mLevel, project->Name());
        const QString& startEnd = startEndCell(*Session, expense, locale);
        static const QString noDuration;
        const QString& duration =
            mode >= 0 ? keptDurationText(LineFigures::Seconds(*Session), mode, locale) : noDuration;
        const QString& moneyText = keptMoneyText(money, locale);
        const QString category = Session->TheCategory()->Name();
        const QString comment = Session->Comment();
        const QString initials = member->Initials();
        int texts = 0;
        for (const QString* t : {&date, &projectText, &startEnd, &duration, &moneyText, &category, &comment, &initials})
            texts += t->isEmpty() ? 0 : 1;
        const ListboxModel::LineWrites writes(*list->Model(), row);  // the view hears of the line once
        list->ReserveCells(row, texts, 3);  // tags: the session, the start, the member
        ListboxModel& lines = *list->Model();
        // Only this row writes tags on its line, so those it wrote stand
        // while the line stays its own.
        const void* line = lines.lineKey(row);
        const bool tagsStand = line == mTaggedLine && lines.rowTagPointer(row) == this;
        list->SetRowTag(row, shared_from_this());
        if (!tagsStand)
            list->SetCellTagOf(row, int(c.SessionNo), Session);
        list->SetCell(row, int(c.Date), date);
        list->SetCell(row, int(c.Project), projectText);
        list->SetCellCheck(row, int(c.Ticked), Session->GetTicked());
        list->SetCell(row, int(c.StartEndTime), startEnd);
        list->SetCellTagOf(row, int(c.StartEndTime), Session->TheDate().TotalSeconds());
        if (expense || mode >= 0)
            list->SetCell(row, int(c.Duration), duration);
        list->SetCell(row, int(c.Money), moneyText);
        list->SetCell(row, int(c.Category), category);
        list->SetCell(row, int(c.Comment), comment);
        list->SetCell(row, int(c.Who), initials);
        if (!tagsStand || mTaggedMember != member.get())
            list->SetCellTagOf(row, int(c.Who), member);
        mTaggedLine = line;
        mTaggedMember = member.get();
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QStringLiteral("RowData.Update"), 3, std::current_exception());
    }
}

bool RowData::ReceiveBC(const QVariant& value) {
    try {
        App* app = App::instance();
        if (app && app->Freeze.load()) {
            if (SessionBox)
                SessionBox->UpdateSessionCalledWhileFrozen = true;
            return true;
        }
        if (mKilled)
            return false;
        const auto session = value.value<std::shared_ptr<::Session>>();
        if (!session) {
            Debug::Warning(QStringLiteral("RowData.ReceiveBC received a non session"), 3);
            return false;
        }
        if (session != Session) {
            Debug::Warning(QStringLiteral("RowData.ReceiveBC got the wrong session"), 3);
            return false;
        }
        if (SessionBox) {
            Update(true);
            if (SessionBox && ColumnList)
                SessionBox->InvalidateCell(int(TheRow), int(ColumnList->Resume));
        }
        return true;
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QStringLiteral("RowData.ReceiveBC"), 3, std::current_exception());
        return false;
    }
}
