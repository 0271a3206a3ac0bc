// Values that go out to the calendar and come back in when another program
// changes the event: a refund's sign, notes of every kind of line and script,
// an event moved to tomorrow, and two projects (and categories) whose names
// differ only in letter case. Events are changed and read back by
// python-icalendar, as another calendar program would.
#include "tests/app/calendar/CalendarProgramFixture.h"

#include "model/session/Expense.h"
#include "tests/support/ScopedLocale.h"

#include <QCoreApplication>

namespace {

class ValuesThatComeBackFromTheCalendar : public CalendarProgramFixture {
protected:
    std::shared_ptr<CalMac> work() const {
        auto* keeper = dynamic_cast<CalendarKeeper*>(app->CalendarKeeper.get());
        return keeper ? keeper->GetiCal(QStringLiteral("Work")) : nullptr;
    }
    std::shared_ptr<Session> add(const std::shared_ptr<Project>& p, const QString& notes,
                                 const std::shared_ptr<Category>& category = nullptr) {
        return p->AddSession(fiveHoursAgo(), 3600, notes, category, Currency(), Currency(), QString(), true, false,
                             nullptr, false, QString(), true, false);
    }
    // Early enough that a move of two hours stays before the end of today,
    // where the calendar's reads end, in every zone.
    static Date fiveHoursAgo() { return Date::fromUnixSeconds(Date::now().UnixSeconds() - 5 * 3600.0, 0); }
    void readAgain() {
        advance(60);
        auto l = work();
        ASSERT_NE(l, nullptr);
        l->ReadCalUpdateProjectsForced(Date());
        settle();
    }
    void writesDone() {
        auto l = work();
        ASSERT_NE(l, nullptr);
        EXPECT_TRUE(waitUntil([&] { return l->WritesRunning() == 0; }, 10000));
        settle();
    }
    // The event of that file moved by `hours`, as another calendar program
    // saves a move.
    static void shift(const QString& path, int hours) {
        QProcess p;
        p.start(QStringLiteral("/usr/bin/python3"),
                {QStringLiteral("-c"),
                 QStringLiteral("import sys, datetime, icalendar\n"
                                "path = sys.argv[1]\n"
                                "cal = icalendar.Calendar.from_ical(open(path, 'rb').read())\n"
                                "ev = next(iter(cal.walk('VEVENT')))\n"
                                "utc = datetime.timezone.utc\n"
                                "for key in ('dtstart', 'dtend'):\n"
                                "    t = ev.decoded(key) + datetime.timedelta(hours=int(sys.argv[2]))\n"
                                "    del ev[key]\n"
                                "    ev.add(key, t.astimezone(utc))\n"
                                "if 'last-modified' in ev: del ev['last-modified']\n"
                                "ev.add('last-modified', datetime.datetime(2026, 3, 10, 12, 30, tzinfo=utc))\n"
                                "open(path, 'wb').write(cal.to_ical())\n"),
                 path, QString::number(hours)});
        ASSERT_TRUE(p.waitForFinished(60000));
        ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    }
};

// C20: a refund (an expense below zero) written to the calendar. Asked to
// write again unchanged, its event is left as it is; moved two hours later
// in the calendar, the refund moves and stays a refund of the same amount,
// whatever the locale writes amounts in.
TEST_F(ValuesThatComeBackFromTheCalendar, ARefundMovedInTheCalendarStaysARefund) {
    const Shed made = makeShed();
    const struct {
        const char* locale;
        double amount;
        const char* notes;
    } rows[] = {
        {"en_US", -12.5, "returned bricks"},
        {"de_DE", -12.5, "returned bricks"},
        // No amount yet: the one its notes name is no amount of its own.
        {"en_US", 0, "quote said $5"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.locale) + " " + row.notes);
        ScopedLocale scoped{QString::fromLatin1(row.locale)};
        auto e = made.shed->AddExpense(fiveHoursAgo(), 0, QString::fromUtf8(row.notes), nullptr,
                                       Currency::fromDouble(row.amount), Currency(), QString(), true, false, nullptr,
                                       false, QString(), true);
        ASSERT_TRUE(e);
        const double start = e->TheDate().UnixSeconds();
        written(e);
        ASSERT_FALSE(pathOf(e->iCalUID()).isEmpty());
        const QString path = pathOf(e->iCalUID());
        const QString before = eventOf(e->iCalUID());

        advance(60);
        e->UpdateCalendar(true);
        writesDone();
        EXPECT_EQ(eventOf(e->iCalUID()).toStdString(), before.toStdString()) << "an unchanged refund was written again";

        shift(path, 2);
        readAgain();
        EXPECT_EQ(e->TheDate().UnixSeconds(), start + 7200);
        EXPECT_EQ(e->GetMoney(true, true), Currency::fromDouble(row.amount))
            << python(path).value("summary").toString().toStdString();
        e->Delete(false, nullptr, false, false);
        settle();
    }

    // A refund another program wrote: no charge of the same amount.
    made.shed->SetCalendar(QStringLiteral("Work"), QString(), true, true, false, Date::now());
    writeEvent(QStringLiteral("refund-1"), "SUMMARY:Garden Shed refund -$12.50\r\nDTSTART:20260310T080000Z\r\n"
                                           "DTEND:20260310T083000Z\r\n");
    readAgain();
    const auto refund = importedAs(QStringLiteral("refund-1"));
    ASSERT_NE(refund, nullptr);
    EXPECT_FALSE(refund->IsExpense()) << "a refund imported as a charge of " << refund->GetMoney(false, true).toString().toStdString();
}

// C18: sessions whose category names hold the title's marks ("Phase [2]",
// "#1 Priority") are written once: asked again unchanged, their events stay
// as they are, and a move in the calendar leaves each its category.
TEST_F(ValuesThatComeBackFromTheCalendar, CategoriesNamedWithMarksAreWrittenOnce) {
    const Shed made = makeShed();
    for (const char* name : {"Phase [2]", "#1 Priority", "Design"}) {
        SCOPED_TRACE(name);
        const auto category = Category::make(QString::fromUtf8(name), Currency(), 0x223344, QString());
        if (QString::fromUtf8(name) != QLatin1String("Design"))
            app->CatKeeper->AddNewCategory(category, true);
        const auto used = QString::fromUtf8(name) == QLatin1String("Design") ? made.design : category;
        auto s = written(add(made.shed, QStringLiteral("notes of %1").arg(QString::fromUtf8(name)), used));
        ASSERT_FALSE(pathOf(s->iCalUID()).isEmpty());
        const QString before = eventOf(s->iCalUID());
        advance(60);
        s->UpdateCalendar(true);
        writesDone();
        EXPECT_EQ(eventOf(s->iCalUID()).toStdString(), before.toStdString()) << "an unchanged session written again";

        const double start = s->TheDate().UnixSeconds();
        shift(pathOf(s->iCalUID()), 2);
        readAgain();
        EXPECT_EQ(s->TheDate().UnixSeconds(), start + 7200);
        EXPECT_EQ(s->TheCategory(), used);
    }
}

// C15, C16, C14: notes of every kind written to their events and the events
// moved in the calendar: each session moves and keeps its notes exactly as
// the user wrote them, also after the next start; each title is one line,
// and a character beyond the first 65,536 standing at the cut of the title
// stays whole.
TEST_F(ValuesThatComeBackFromTheCalendar, NotesSurviveAMoveInTheCalendar) {
    const Shed made = makeShed();
    const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80");
    const struct {
        const char* id;
        QString notes;
        QString summary;  // empty: not checked beyond being one line
    } rows[] = {
        {"C15 CR LF", QStringLiteral("line one\r\nline two"), QStringLiteral("Garden Shed — line one")},
        {"C15 lone CR", QStringLiteral("lone\rreturn"), QStringLiteral("Garden Shed — lone")},
        {"C15 U+2028", QStringLiteral("first\u2028second"), QStringLiteral("Garden Shed — first")},
        {"C15 tab and no-break spaces", QStringLiteral("tab\there\u00A0\u00A0and\u202Fthere"), QString()},
        {"C15 markup and marks", QStringLiteral("=SUM(1) & <b>bold</b> +1 -2 @me; a,b\\c"), QString()},
        {"C15 right to left", QStringLiteral("\u05E9\u05DC\u05D5\u05DD \u05E2\u05D5\u05DC\u05DD"), QString()},
        {"C14 non-BMP at the cut", QString(29, QLatin1Char('a')) + emoji + QStringLiteral("bcd"),
         QStringLiteral("Garden Shed — ") + QString(29, QLatin1Char('a')) + emoji + QStringLiteral("...")},
        {"C15 20,000 characters", QString(19999, QLatin1Char('x')) + emoji, QString()},
    };
    std::vector<std::pair<QString, QString>> uidsAndNotes;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.id);
        auto s = written(add(made.shed, row.notes));
        ASSERT_FALSE(HasFailure());
        const QString path = pathOf(s->iCalUID());
        const QJsonObject event = python(path);
        const QString summary = event.value("summary").toString();
        if (!row.summary.isEmpty())
            EXPECT_EQ(summary, row.summary);
        EXPECT_FALSE(summary.contains(QLatin1Char('\n')) || summary.contains(QLatin1Char('\r')) ||
                     summary.contains(QChar(0x2028)));
        EXPECT_FALSE(summary.contains(QChar(0xFFFD))) << "a character cut in half";

        const double start = s->TheDate().UnixSeconds();
        shift(path, 2);
        readAgain();
        EXPECT_EQ(s->TheDate().UnixSeconds(), start + 7200);
        EXPECT_EQ(s->Comment(), row.notes) << "the notes were changed by the move";
        uidsAndNotes.emplace_back(s->iCalUID(), row.notes);
    }

    ASSERT_TRUE(File::SaveFile());
    EXPECT_FALSE(app->Event_CancelClose());
    ASSERT_NO_FATAL_FAILURE(startAgain());
    readAgain();
    for (const auto& [uid, notes] : uidsAndNotes) {
        const auto s = app->SessionKeeper->GetSessionbyCalUID(uid);
        ASSERT_NE(s, nullptr) << notes.left(40).toStdString();
        EXPECT_EQ(s->Comment(), notes) << "after the next start";
    }
}

// C7: a written session whose event the user moves to tomorrow in the
// calendar follows it there (the store's change notice brings the move; the
// reads, which end today, never see it).
TEST_F(ValuesThatComeBackFromTheCalendar, AnEventMovedToTomorrowMovesItsSession) {
    const Shed made = makeShed();
    auto s = written(add(made.shed, QStringLiteral("moved to tomorrow")));
    ASSERT_FALSE(HasFailure());
    const double start = s->TheDate().UnixSeconds();
    advance(60);
    shift(pathOf(s->iCalUID()), 30);
    EXPECT_TRUE(waitUntil([&] { return s->TheDate().UnixSeconds() == start + 30 * 3600; }, 20000))
        << "the session stayed at " << s->TheDate().SQLDateTime().toStdString();
    EXPECT_EQ(s->DurationNotIncludingRunningTimer(), 3600);
    EXPECT_EQ(s->Comment().toStdString(), "moved to tomorrow");
}

// C10, C18: two projects named "Design" and "design" and two categories
// "Review" and "review" on one calendar. A new event naming both ways gives
// one session, in the project that joined the calendar first, with the
// category the brackets name exactly; reading again, and again after the
// next start, adds no second session and moves none.
TEST_F(ValuesThatComeBackFromTheCalendar, CaseTwinsTakeAnEventOnce) {
    makeShed();
    const auto reviewUpper = Category::make(QStringLiteral("Review"), Currency(), 0x445566, QString());
    const auto reviewLower = Category::make(QStringLiteral("review"), Currency(), 0x778899, QString());
    app->CatKeeper->AddNewCategory(reviewUpper, true);
    app->CatKeeper->AddNewCategory(reviewLower, true);
    std::shared_ptr<Project> twins[2];
    const QString names[2] = {QStringLiteral("Design"), QStringLiteral("design")};
    for (int i = 0; i < 2; ++i) {
        twins[i] = std::make_shared<Project>(names[i], QString());
        app->ProjectKeeper->AddNewProject(twins[i], true, false);
        twins[i]->SetCalendar(QStringLiteral("Work"), QString(), true, false, false, Date::now());
        settle();
    }
    writeEvent(QStringLiteral("twin-1"), "SUMMARY:DESIGN call [review]\r\nDTSTART:20260310T080000Z\r\n"
                                         "DTEND:20260310T090000Z\r\nDESCRIPTION:mockups\r\n");
    readAgain();
    const auto count = [&](const QString& uid) {
        int n = 0;
        for (const auto& s : app->SessionKeeper->GetAllSessions())
            n += !s->Invisible() && !s->Deleted() && s->iCalUID() == uid;
        return n;
    };
    const auto s = importedAs(QStringLiteral("twin-1"));
    ASSERT_NE(s, nullptr);
    ASSERT_NE(s->myProject(), nullptr);
    EXPECT_EQ(s->myProject()->Name().toStdString(), "Design");
    ASSERT_NE(s->TheCategory(), nullptr);
    EXPECT_EQ(s->TheCategory()->Name().toStdString(), "review");
    EXPECT_EQ(s->DurationNotIncludingRunningTimer(), 3600);
    readAgain();
    EXPECT_EQ(count(QStringLiteral("twin-1")), 1);

    ASSERT_TRUE(File::SaveFile());
    EXPECT_FALSE(app->Event_CancelClose());
    ASSERT_NO_FATAL_FAILURE(startAgain());
    readAgain();
    EXPECT_EQ(count(QStringLiteral("twin-1")), 1);
    const auto again = app->SessionKeeper->GetSessionbyCalUID(QStringLiteral("twin-1"));
    ASSERT_NE(again, nullptr);
    ASSERT_NE(again->myProject(), nullptr);
    EXPECT_EQ(again->myProject()->Name().toStdString(), "Design");
    ASSERT_NE(again->TheCategory(), nullptr);
    EXPECT_EQ(again->TheCategory()->Name().toStdString(), "review");
}

}  // namespace
