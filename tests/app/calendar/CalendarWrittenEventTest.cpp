// What another calendar program reads from the events this one writes
// (python-icalendar): a session's category and notes in the title, the
// notes whole, the session's own moments whatever part of the year it is
// now, and the one event of a session kept through edits, renames there,
// deletions and a rewrite of the whole project.
#include "tests/app/calendar/CalendarProgramFixture.h"

#include "model/session/Expense.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/ScopedLocale.h"
#include "tests/support/ScopedTZ.h"

#include <QTimeZone>

namespace {

class CalendarWrittenEvent : public CalendarProgramFixture {
protected:
    static Date utc(int y, int mo, int d, int h, int mi) {
        return Date::fromUnixSeconds(
            double(QDateTime(QDate(y, mo, d), QTime(h, mi), QTimeZone::utc()).toSecsSinceEpoch()), 0);
    }
    std::shared_ptr<Session> add(const Shed& made, const QString& notes, const std::shared_ptr<Category>& category,
                                 const Date& start = Date::now(), int64_t seconds = 3600) {
        return made.shed->AddSession(start, seconds, notes, category, Currency(), Currency(), QString(), true, false,
                                     nullptr, false, QString(), true, false);
    }
    // Waits for the write of a change the session announced.
    void changed(const std::shared_ptr<Session>& s) {
        for (int i = 0; i < 3 && s->CalendarChangesQueued; ++i) {
            advance(5);
            waitUntil([&] { return !s->CalendarChangesQueued; }, 5000);
        }
        settle();
    }
    static QString oneStyle(QString text) { return text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")); }
};

// T1 .. T6, T10
TEST_F(CalendarWrittenEvent, TitleCarriesTheCategoryAndTheStartOfTheNotes) {
    const Shed made = makeShed();
    const QString long20k = QString(20000, QLatin1Char('w'));
    const struct {
        const char* id;
        bool category;
        QString notes;
        QString summary;
    } rows[] = {
        {"T1", true, "sketches for the roof", "Garden Shed — [Design]  sketches for the roof"},
        {"T2", true, "sketches for the roof and the north wall",
         "Garden Shed — [Design]  sketches for the roof and the ..."},
        {"T3", false, "", "Garden Shed"},
        {"T4", true, "abcdefghijklmnopqrstuvwxyz1234", "Garden Shed — [Design]  abcdefghijklmnopqrstuvwxyz1234"},
        {"T5", true, "abcdefghijklmnopqrstuvwxyz12345", "Garden Shed — [Design]  abcdefghijklmnopqrstuvwxyz1234..."},
        {"T6", true, "x", "Garden Shed — [Design] "},
        {"T10", true, long20k, "Garden Shed — [Design]  wwwwwwwwwwwwwwwwwwwwwwwwwwwwww..."},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.id);
        auto s = written(add(made, row.notes, row.category ? made.design : nullptr));
        const QJsonObject event = python(pathOf(s->iCalUID()));
        EXPECT_EQ(event.value("summary").toString(), row.summary);
        EXPECT_EQ(oneStyle(event.value("description").toString()), row.notes);
    }
}

// T11
TEST_F(CalendarWrittenEvent, AnExpenseTitleShowsItsAmount) {
    const Shed made = makeShed();
    ScopedLocale scoped{QStringLiteral("en_US")};
    auto e = made.shed->AddExpense(Date::now(), 0, QString(), nullptr, Currency::fromDouble(12.5), Currency(),
                                   QString(), true, false, nullptr, false, QString(), true);
    ASSERT_TRUE(e);
    written(e);
    EXPECT_EQ(python(pathOf(e->iCalUID())).value("summary").toString(), QStringLiteral("Garden Shed — ($12.50)"));
}

// D1 .. D3: the event holds the session's moments, whether daylight-saving
// time is in force now or not.
TEST_F(CalendarWrittenEvent, TheEventHoldsTheSessionsOwnMoments) {
    ScopedTZ berlin("Europe/Berlin");
    const Shed made = makeShed();
    const struct {
        const char* id;
        Date now;
        Date start;
        int64_t seconds;
        const char* utcStart;
        const char* utcEnd;
    } rows[] = {
        {"D1 summer session, winter now", utc(2026, 12, 1, 9, 0), utc(2026, 7, 15, 8, 0), 5400, "2026-07-15 08:00",
         "2026-07-15 09:30"},
        {"D1 winter session, summer now", utc(2026, 7, 1, 9, 0), utc(2026, 1, 20, 8, 0), 3600, "2026-01-20 08:00",
         "2026-01-20 09:00"},
        {"D2 second pass of the autumn hour", utc(2026, 10, 25, 3, 0), utc(2026, 10, 25, 1, 30), 2700,
         "2026-10-25 01:30", "2026-10-25 02:15"},
        {"D3 across midnight and the year", utc(2027, 1, 1, 0, 0), utc(2026, 12, 31, 22, 30), 4500,
         "2026-12-31 22:30", "2026-12-31 23:45"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.id);
        clock->setNow(qint64(row.now.UnixSeconds()) * 1000);
        auto s = written(add(made, QStringLiteral("visit"), nullptr, row.start, row.seconds));
        const QJsonObject event = python(pathOf(s->iCalUID()));
        EXPECT_EQ(event.value("start").toString(), QString::fromLatin1(row.utcStart));
        EXPECT_EQ(event.value("end").toString(), QString::fromLatin1(row.utcEnd));
    }
}

// U1: a notes edit updates the session's one event.
TEST_F(CalendarWrittenEvent, ANotesEditUpdatesTheOneEvent) {
    const Shed made = makeShed();
    auto s = written(add(made, QStringLiteral("sketches for the roof"), made.design));
    const QString uid = s->iCalUID();
    advance(60);
    s->SetComment(QStringLiteral("roof done"));
    changed(s);

    ASSERT_EQ(eventFiles().size(), 1);
    EXPECT_EQ(s->iCalUID(), uid);
    const QJsonObject event = python(pathOf(uid));
    EXPECT_EQ(event.value("summary").toString(), QStringLiteral("Garden Shed — [Design] roof done"));
    EXPECT_EQ(event.value("description").toString(), QStringLiteral("roof done"));
}

// U2: a title the user gave the event in the calendar keeps its words
// before the dash when the session changes here.
TEST_F(CalendarWrittenEvent, ATitleRenamedThereKeepsItsWords) {
    const Shed made = makeShed();
    auto s = written(add(made, QStringLiteral("first"), made.design));
    const QString path = pathOf(s->iCalUID());
    QString text = QString::fromUtf8(bytesOf(path));
    const qsizetype at = text.indexOf(QStringLiteral("SUMMARY:"));
    ASSERT_GE(at, 0);
    const qsizetype end = text.indexOf(QStringLiteral("\r\n"), at);
    text.replace(at, end - at, QStringLiteral("SUMMARY:Team call"));
    writeText(path, text.toUtf8());
    advance(60);
    s->SetComment(QStringLiteral("agenda"));
    changed(s);

    ASSERT_EQ(eventFiles().size(), 1);
    const QJsonObject event = python(pathOf(s->iCalUID()));
    EXPECT_EQ(event.value("summary").toString(), QStringLiteral("Team call — [Design] agenda"));
    EXPECT_EQ(event.value("description").toString(), QStringLiteral("agenda"));
}

// U3, U4: writing the whole project again makes no second event; a
// session deleted here takes its event, and only its own.
TEST_F(CalendarWrittenEvent, RewritingTheProjectKeepsOneEventPerSession) {
    const Shed made = makeShed();
    auto a = written(add(made, QStringLiteral("one"), made.design));
    auto b = written(add(made, QStringLiteral("two"), nullptr, utc(2026, 3, 9, 8, 0)));
    made.shed->WriteAlltoICal();
    settle();
    waitUntil([] { return false; }, 1000);
    EXPECT_EQ(eventFiles().size(), 2);

    a->Delete(true, nullptr, true, false);
    ASSERT_TRUE(waitUntil([&] { return eventFiles().size() == 1; }, 10000));
    EXPECT_EQ(python(eventFiles().firstKey()).value("description").toString(), QStringLiteral("two"));
    EXPECT_FALSE(pathOf(b->iCalUID()).isEmpty());
}

// I1: an event another program made, taken as a session and edited here,
// goes back with its own title words and without them in its notes.
TEST_F(CalendarWrittenEvent, AnImportedEventEditedHereKeepsItsTitleOutOfItsNotes) {
    makeShed();
    writeEvent("site-visit", "DTSTART:20260310T100000Z\r\nDTEND:20260310T113000Z\r\n"
                             "SUMMARY:GS-12 site visit \xe2\x80\x94 [Design]\r\nDESCRIPTION:poured the slab\r\n");
    const auto visit = importedAs(QStringLiteral("site-visit"));
    ASSERT_NE(visit, nullptr);
    advance(60);
    visit->SetComment(QStringLiteral("GS-12 site visit: poured the slab and set the posts"));
    changed(visit);

    ASSERT_EQ(eventFiles().size(), 1);
    const QJsonObject event = python(pathOf(QStringLiteral("site-visit")));
    EXPECT_EQ(event.value("summary").toString(), QStringLiteral("GS-12 site visit — [Design]"));
    EXPECT_EQ(event.value("description").toString(), QStringLiteral("poured the slab and set the posts"));
}

// N1: two projects whose names differ only in letter case write to one
// calendar; each event names its own project, also after an edit.
TEST_F(CalendarWrittenEvent, ProjectsOfOneNameInTwoCasesEachNameTheirEvents) {
    const Shed made = makeShed();
    auto twin = std::make_shared<Project>(QStringLiteral("garden shed"), QString());
    app->ProjectKeeper->AddNewProject(twin, true, false);
    twin->SetCalendar(QStringLiteral("Work"), QString(), false, true, false, Date::now());
    auto a = written(add(made, QStringLiteral("upper"), nullptr));
    auto b = written(twin->AddSession(Date::now(), 3600, QStringLiteral("lower"), nullptr, Currency(), Currency(),
                                      QString(), true, false, nullptr, false, QString(), true, false));
    advance(60);
    b->SetComment(QStringLiteral("lower again"));
    changed(b);

    EXPECT_EQ(eventFiles().size(), 2);
    EXPECT_EQ(python(pathOf(a->iCalUID())).value("summary").toString(), QStringLiteral("Garden Shed — upper"));
    EXPECT_EQ(python(pathOf(b->iCalUID())).value("summary").toString(), QStringLiteral("garden shed — lower again"));
    EXPECT_EQ(b->myProject(), twin);
}

}  // namespace
