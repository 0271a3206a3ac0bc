// What a session becomes in the calendar, read back by python-icalendar: the
// title keeps whole characters and one line, the event's notes are the
// session's notes as typed (iCalendar's own marks, a leading project name,
// "∂" included); and what the calendar's side does to a written session: an
// expense moved there keeps its amount in every locale, a deleted session
// brought back by undo is written again, a session deleted here stays
// deleted when its event is read again, and a move made there while a notes
// edit waits to be written keeps both.
#include "tests/app/calendar/CalendarProgramFixture.h"

#include "model/session/Expense.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/ScopedLocale.h"


namespace {

class CalendarEventText : public CalendarProgramFixture {
protected:
    std::shared_ptr<CalMac> work() const {
        auto* keeper = dynamic_cast<CalendarKeeper*>(app->CalendarKeeper.get());
        return keeper ? keeper->GetiCal(QStringLiteral("Work")) : nullptr;
    }
    std::shared_ptr<Project> writer(const QString& name) {
        auto p = app->ProjectKeeper->FindProject(name);
        if (!p) {
            p = std::make_shared<Project>(name, QString());
            app->ProjectKeeper->AddNewProject(p, true, false);
            p->SetCalendar(QStringLiteral("Work"), QString(), false, true, false, Date::now());
        }
        return p;
    }
    std::shared_ptr<Session> add(const std::shared_ptr<Project>& p, const QString& notes, int64_t seconds = 3600) {
        return p->AddSession(Date::now(), seconds, notes, nullptr, Currency(), Currency(), QString(), true, false,
                             nullptr, false, QString(), true, false);
    }
    void readAgain() {
        advance(60);
        work()->ReadCalUpdateProjectsForced(Date());
        settle();
    }
    static QString oneStyle(QString text) { return text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")); }
};

// C40-09 .. C40-13
TEST_F(CalendarEventText, TitlesAndNotesReachTheCalendarAsTyped) {
    makeShed();
    const QString smile = QString::fromUtf8("\xF0\x9F\x98\x80");
    const QString a29 = QString(29, QLatin1Char('a'));
    const struct {
        const char* id;
        QString project;
        QString notes;
        QString summary;
        QString description;
    } rows[] = {
        {"C40-09", "Garden Shed", a29 + smile + "tail", "Garden Shed — " + a29 + smile + "...", a29 + smile + "tail"},
        {"C40-10", "Garden Shed", "roof\r\nwalls", "Garden Shed — roof", "roof\nwalls"},
        {"C40-11", "Garden Shed", "a;b,c\\d END:VEVENT <b>&amp; =SUM(1)",
         "Garden Shed — a;b,c\\d END:VEVENT <b>&amp; =S...", "a;b,c\\d END:VEVENT <b>&amp; =SUM(1)"},
        {"C40-11", "Garden Shed", "ok\r\nEND:VEVENT\r\nEND:VCALENDAR", "Garden Shed — ok",
         "ok\nEND:VEVENT\nEND:VCALENDAR"},
        {"C40-12", "Garden Shed", "Garden Shed roof repairs", "Garden Shed — Garden Shed roof repairs",
         "Garden Shed roof repairs"},
        {"C40-13", QString::fromUtf8("∂ Physics"), QString::fromUtf8("∂x/∂t"), QString::fromUtf8("∂ Physics — ∂x/∂t"),
         QString::fromUtf8("∂x/∂t")},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.id);
        auto s = written(add(writer(row.project), row.notes));
        const QJsonObject event = python(pathOf(s->iCalUID()));
        EXPECT_EQ(event.value("summary").toString(), row.summary);
        EXPECT_EQ(oneStyle(event.value("description").toString()), row.description);
        EXPECT_EQ(s->Comment(), row.notes) << "the session's own notes";
    }
}

// C40-14: an expense written to the calendar and moved there two hours
// later keeps its amount, whatever the locale writes amounts in.
TEST_F(CalendarEventText, AnExpenseMovedInTheCalendarKeepsItsAmount) {
    const Shed made = makeShed();
    for (const char* locale : {"en_US", "fr_FR", "de_DE", "en_IN"}) {
        SCOPED_TRACE(locale);
        ScopedLocale scoped{QString::fromLatin1(locale)};
        auto e = made.shed->AddExpense(Date::now(), 0, QStringLiteral("bricks"), nullptr, Currency::fromDouble(1250),
                                       Currency(), QString(), true, false, nullptr, false, QString(), true);
        ASSERT_TRUE(e);
        const double start = e->TheDate().UnixSeconds();
        written(e);
        const QJsonObject before = python(pathOf(e->iCalUID()));
        const QJsonObject moved = python(pathOf(e->iCalUID()), QStringLiteral("later"));
        ASSERT_EQ(moved.value("summary"), before.value("summary"));
        readAgain();
        EXPECT_EQ(e->TheDate().UnixSeconds(), start + 7200) << before.value("summary").toString().toStdString();
        EXPECT_EQ(e->GetMoney(true, true), Currency::fromDouble(1250))
            << before.value("summary").toString().toStdString();
        e->Delete(false, nullptr, false, false);
    }
}

// C40-17: the delete of a written session removes its event; undoing the
// delete writes it again.
TEST_F(CalendarEventText, UndoingADeleteWritesTheEventAgain) {
    const Shed made = makeShed();
    auto s = written(add(made.shed, QStringLiteral("undo me")));
    s->Delete(true, nullptr, true, false);
    ASSERT_TRUE(waitUntil([&] { return eventFiles().isEmpty(); }, 10000));

    // As the session list's undo does: back, and announced as changed.
    s->UnDelete();
    s->Update(true, false, std::nullopt, true);
    for (int i = 0; i < 3 && eventFiles().isEmpty(); ++i) {
        advance(5);
        waitUntil([&] { return !eventFiles().isEmpty(); }, 5000);
    }

    ASSERT_EQ(eventFiles().size(), 1);
    const QJsonObject event = python(eventFiles().firstKey());
    EXPECT_EQ(event.value("summary").toString(), QStringLiteral("Garden Shed — undo me"));
    EXPECT_EQ(event.value("description").toString(), QStringLiteral("undo me"));
}

// C40-18: a session the user deleted here does not come back when the
// project reads its unchanged event again.
TEST_F(CalendarEventText, ASessionDeletedHereStaysDeletedWhenItsEventIsReadAgain) {
    const Shed made = makeShed();
    made.shed->SetCalendar(QStringLiteral("Work"), QString(), true, false, false, Date::now());
    writeEvent(QStringLiteral("call-1"), "SUMMARY:Garden Shed call\r\nDTSTART:20260310T090000Z\r\nDTEND:20260310T100000Z\r\n");
    readAgain();
    auto imported = app->SessionKeeper->GetSessionbyCalUID(QStringLiteral("call-1"));
    ASSERT_TRUE(imported && !imported->Deleted());

    imported->Delete(true, nullptr, true, false);
    readAgain();
    readAgain();

    const auto again = app->SessionKeeper->GetSessionbyCalUID(QStringLiteral("call-1"));
    EXPECT_TRUE(!again || again->Deleted());
    int calls = 0;
    for (const auto& s : made.shed->GetAllSessions())
        calls += s->iCalUID() == QStringLiteral("call-1") && !s->Deleted() ? 1 : 0;
    EXPECT_EQ(calls, 0);
}

// C40-19: the event moved in the calendar while the session's notes edit
// waits for its write: the session takes the new times, the event the new
// notes.
TEST_F(CalendarEventText, AMoveThereAndANotesEditHereBothStand) {
    const Shed made = makeShed();
    auto s = written(add(made.shed, QStringLiteral("first notes")));
    const double start = s->TheDate().UnixSeconds();
    advance(60);
    s->SetComment(QStringLiteral("second notes"));
    ASSERT_TRUE(s->CalendarChangesQueued);
    python(pathOf(s->iCalUID()), QStringLiteral("later"));
    work()->ReadCalUpdateProjectsForced(Date());
    settle();
    for (int i = 0; i < 3 && s->CalendarChangesQueued; ++i) {
        advance(5);
        waitUntil([&] { return !s->CalendarChangesQueued; }, 5000);
    }
    settle();
    readAgain();

    EXPECT_EQ(s->TheDate().UnixSeconds(), start + 7200);
    EXPECT_EQ(s->Comment(), QStringLiteral("second notes"));
    const QJsonObject event = python(pathOf(s->iCalUID()));
    EXPECT_EQ(event.value("description").toString(), QStringLiteral("second notes"));
    EXPECT_EQ(event.value("start").toString(), QStringLiteral("2026-03-10 14:00"));
}

}  // namespace
