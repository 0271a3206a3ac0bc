// Where a session's event is after the user copies the session, moves it to
// another project or merges its project into another, read back from the
// calendar folders with python-icalendar; and the calendar block of the data
// file over a save and the next start, with a calendar only written to and two
// calendars that share a title.
#include "tests/app/calendar/CalendarProgramFixture.h"

#include "tests/support/QtPrinters.h"

namespace {

class EventsFollowTheirSessions : public CalendarProgramFixture {
protected:
    void SetUp() override {
        CalendarProgramFixture::SetUp();
        addCalendar(QStringLiteral("home"), "Home");
    }
    void addCalendar(const QString& folder, const QByteArray& title) {
        QDir().mkpath(root + QLatin1Char('/') + folder);
        writeText(root + QLatin1Char('/') + folder + QStringLiteral("/displayname"), title);
    }
    // The event files of one calendar folder.
    QStringList filesOf(const QString& folder) const {
        QStringList files;
        QDirIterator it(root + QLatin1Char('/') + folder, {QStringLiteral("*.ics")}, QDir::Files);
        while (it.hasNext())
            files << it.next();
        files.sort();
        return files;
    }
    std::shared_ptr<Project> project(const QString& name) {
        auto p = std::make_shared<Project>(name, QString());
        app->ProjectKeeper->AddNewProject(p, true, false);
        return p;
    }
    std::shared_ptr<Session> add(const std::shared_ptr<Project>& p, const QString& notes,
                                 const std::shared_ptr<Category>& category, const Date& start) {
        return p->AddSession(start, 5400, notes, category, Currency(), Currency(), QString(), true, false, nullptr,
                             false, QString(), true, false);
    }
    // The session written to its event, waited for in that folder (or for
    // as long as a write takes, when it lands elsewhere).
    std::shared_ptr<Session> writtenIn(const QString& folder, const std::shared_ptr<Session>& s) {
        s->UpdateCalendar(true);
        const auto inFolder = [&] {
            if (s->iCalUID().isEmpty())
                return false;
            for (const QString& path : filesOf(folder))
                if (QString::fromUtf8(bytesOf(path)).contains(QStringLiteral("UID:") + s->iCalUID()))
                    return true;
            return false;
        };
        EXPECT_TRUE(waitUntil(inFolder, 20000)) << s->Comment().toStdString() << " in " << folder.toStdString();
        return s;
    }
    // Every link has no write or import under way, and nothing waits.
    void quiet(const std::vector<std::shared_ptr<Session>>& sessions) {
        for (int round = 0; round < 6; ++round) {
            bool waiting = false;
            for (const auto& s : sessions)
                waiting = waiting || s->CalendarChangesQueued;
            if (!waiting)
                break;
            advance(5);
            waitUntil([&] {
                for (const auto& s : sessions)
                    if (s->CalendarChangesQueued)
                        return false;
                return true;
            }, 8000);
        }
        auto* keeper = dynamic_cast<CalendarKeeper*>(app->CalendarKeeper.get());
        ASSERT_TRUE(waitUntil([&] {
            for (const auto& link : keeper->Calendars())
                if (link->WritesRunning() != 0 || link->ImportsRunning() != 0)
                    return false;
            return true;
        }, 20000));
        settle();
    }
    // The words before the title's dash.
    static QString shortTitle(const QString& summary) {
        return summary.section(QChar(0x2014), 0, 0).trimmed();
    }
    // 2026-03-09 09:00 GMT, the day before the fixture's clock.
    static Date monday9() { return Date::fromUnixSeconds(1773046800.0, 0); }
};

// E3: a copy of a session written to the calendar gets an event of its
// own; moving the copy to another day leaves the original's event where it
// was.
TEST_F(EventsFollowTheirSessions, ACopyOfAWrittenSessionGetsAnEventOfItsOwn) {
    const Shed made = makeShed();
    auto original = written(add(made.shed, QStringLiteral("sketches for the roof"), made.design, monday9()));
    const QString uid = original->iCalUID();
    ASSERT_EQ(filesOf(QStringLiteral("work")).size(), 1);

    auto copy = made.shed->CopySession(original->GetUID(), false, false, false);
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy->iCalUID(), uid) << "the copy is not the original's event";
    Date dayBefore = monday9();
    dayBefore.SetTotalSeconds(dayBefore.TotalSeconds() - 86400);
    copy->SetTheDate(dayBefore);
    quiet({original, copy});
    written(copy);
    quiet({original, copy});

    EXPECT_EQ(original->iCalUID(), uid);
    EXPECT_NE(copy->iCalUID(), uid);
    ASSERT_EQ(filesOf(QStringLiteral("work")).size(), 2);
    const QJsonObject first = python(pathOf(uid));
    EXPECT_EQ(first.value("start").toString(), QStringLiteral("2026-03-09 09:00"));
    EXPECT_EQ(first.value("end").toString(), QStringLiteral("2026-03-09 10:30"));
    const QJsonObject second = python(pathOf(copy->iCalUID()));
    EXPECT_EQ(second.value("start").toString(), QStringLiteral("2026-03-08 09:00"));
    EXPECT_EQ(second.value("description").toString(), QStringLiteral("sketches for the roof"));
}

// E4, E5: a session moved out of its project: to one writing to another
// calendar its event goes there under the new project's name; to one with
// no calendar it leaves the old calendar.
TEST_F(EventsFollowTheirSessions, ASessionMovedToAnotherProjectTakesItsEventAlong) {
    const Shed made = makeShed();
    auto barn = project(QStringLiteral("Barn"));
    barn->SetCalendar(QStringLiteral("Home"), QStringLiteral("home"), false, true, false, Date::now());
    auto plain = project(QStringLiteral("Shed"));

    auto toBarn = written(add(made.shed, QStringLiteral("sketches for the roof"), made.design, monday9()));
    auto toPlain = written(add(made.shed, QStringLiteral("paint"), nullptr, monday9()));
    ASSERT_EQ(filesOf(QStringLiteral("work")).size(), 2);

    toBarn->SetProject(barn, false);
    toPlain->SetProject(plain, false);
    quiet({toBarn, toPlain});

    EXPECT_EQ(filesOf(QStringLiteral("work")), QStringList()) << "no event left for a session gone from Garden Shed";
    const QStringList home = filesOf(QStringLiteral("home"));
    ASSERT_EQ(home.size(), 1);
    const QJsonObject event = python(home.first());
    EXPECT_EQ(shortTitle(event.value("summary").toString()), QStringLiteral("Barn"));
    EXPECT_EQ(event.value("description").toString(), QStringLiteral("sketches for the roof"));
    EXPECT_EQ(event.value("start").toString(), QStringLiteral("2026-03-09 09:00"));
    EXPECT_EQ(event.value("end").toString(), QStringLiteral("2026-03-09 10:30"));
}

// E6: a project merged into another that writes to the same calendar: one
// event per session, each naming the project its session is now in.
TEST_F(EventsFollowTheirSessions, AMergedProjectsEventsNameTheProjectKept) {
    const Shed made = makeShed();
    auto barn = project(QStringLiteral("Barn"));
    barn->SetCalendar(QStringLiteral("Work"), QStringLiteral("work"), false, true, false, Date::now());
    auto a = written(add(made.shed, QStringLiteral("roof"), made.design, monday9()));
    auto b = written(add(made.shed, QStringLiteral("walls"), nullptr, monday9()));
    ASSERT_EQ(filesOf(QStringLiteral("work")).size(), 2);

    app->ProjectKeeper->MergeProjects(barn, made.shed);
    quiet({a, b});
    ASSERT_EQ(a->myProject(), barn);

    const QStringList files = filesOf(QStringLiteral("work"));
    ASSERT_EQ(files.size(), 2) << "one event per session";
    QStringList titles;
    for (const QString& path : files)
        titles << python(path).value("summary").toString();
    titles.sort();
    // Each a new event of the kept project's, titled as a new one is.
    EXPECT_EQ(titles, (QStringList{QStringLiteral("Barn — [Design]  roof"), QStringLiteral("Barn — walls")}));
    EXPECT_FALSE(pathOf(a->iCalUID()).isEmpty()) << "the session is linked to its event";
    EXPECT_FALSE(pathOf(b->iCalUID()).isEmpty()) << "the session is linked to its event";
}

// B1: the block holds the calendar read from, with its key; the calendar
// only written to is found again by its name after the next start.
TEST_F(EventsFollowTheirSessions, TheBlockKeepsTheReadCalendarAndTheWrittenOneIsFoundAgain) {
    const Shed made = makeShed();
    auto barn = project(QStringLiteral("Barn"));
    barn->SetCalendar(QStringLiteral("Home"), QStringLiteral("home"), false, true, false, Date::now());
    ASSERT_TRUE(File::SaveFile());
    EXPECT_EQ(calendarBlock(bytesOf(dataPath())),
              (QStringList{QStringLiteral("###Number of calendars used:"), QStringLiteral("1"), QStringLiteral("Work"),
                           QStringLiteral("work")}));

    EXPECT_FALSE(app->Event_CancelClose());
    startAgain();
    auto shed = app->ProjectKeeper->FindProject(QStringLiteral("Garden Shed"));
    auto barnAgain = app->ProjectKeeper->FindProject(QStringLiteral("Barn"));
    ASSERT_NE(shed, nullptr);
    ASSERT_NE(barnAgain, nullptr);
    writtenIn(QStringLiteral("home"), add(barnAgain, QStringLiteral("hay"), nullptr, monday9()));
    writtenIn(QStringLiteral("work"), add(shed, QStringLiteral("roof"), nullptr, monday9()));
    ASSERT_EQ(filesOf(QStringLiteral("home")).size(), 1);
    ASSERT_EQ(filesOf(QStringLiteral("work")).size(), 1);
    EXPECT_EQ(python(filesOf(QStringLiteral("work")).first()).value("summary").toString(),
              QStringLiteral("Garden Shed — roof"));
    EXPECT_EQ(python(filesOf(QStringLiteral("home")).first()).value("summary").toString(), QStringLiteral("Barn — hay"));
}

// B2: two projects bound to two calendars titled alike: each writes to its
// own, also after a save and the next start; with projects that read (the
// block keeps both links) and with projects that only write (it keeps none).
class TwoCalendarsOfOneTitle : public EventsFollowTheirSessions, public ::testing::WithParamInterface<bool> {};

TEST_P(TwoCalendarsOfOneTitle, KeepTheirProjectsApart) {
    const bool read = GetParam();
    addCalendar(QStringLiteral("work2"), "Work");
    const Shed made = makeShed();
    auto barn = project(QStringLiteral("Barn"));
    barn->SetCalendar(QStringLiteral("Work"), QStringLiteral("work2"), read, true, false, Date::now());
    made.shed->SetCalendar(QStringLiteral("Work"), QStringLiteral("work"), read, true, false, Date::now());

    const auto check = [&](const std::shared_ptr<Project>& shed, const std::shared_ptr<Project>& other,
                           const QString& notes, int expected) {
        auto a = writtenIn(QStringLiteral("work"), add(shed, notes, nullptr, monday9()));
        auto b = writtenIn(QStringLiteral("work2"), add(other, notes, nullptr, monday9()));
        quiet({a, b});
        const QStringList work = filesOf(QStringLiteral("work"));
        const QStringList work2 = filesOf(QStringLiteral("work2"));
        ASSERT_EQ(work.size(), expected);
        ASSERT_EQ(work2.size(), expected);
        for (const QString& path : work2)
            EXPECT_EQ(shortTitle(python(path).value("summary").toString()), QStringLiteral("Barn"));
        for (const QString& path : work)
            EXPECT_EQ(shortTitle(python(path).value("summary").toString()), QStringLiteral("Garden Shed"));
    };
    {
        SCOPED_TRACE("before the save");
        check(made.shed, barn, QStringLiteral("first"), 1);
    }
    ASSERT_TRUE(File::SaveFile());
    EXPECT_FALSE(app->Event_CancelClose());
    startAgain();
    {
        SCOPED_TRACE("after the next start");
        auto shed = app->ProjectKeeper->FindProject(QStringLiteral("Garden Shed"));
        auto barnAgain = app->ProjectKeeper->FindProject(QStringLiteral("Barn"));
        ASSERT_NE(shed, nullptr);
        ASSERT_NE(barnAgain, nullptr);
        check(shed, barnAgain, QStringLiteral("second"), 2);
    }
}

INSTANTIATE_TEST_SUITE_P(ReadingOrOnlyWriting, TwoCalendarsOfOneTitle, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Reading" : "OnlyWriting"; });

} // namespace
