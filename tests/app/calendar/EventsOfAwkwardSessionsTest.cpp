// Sessions whose own words look like the marks of an event's title: a
// project named with a dash, notes that name a category in brackets or
// after a "#". Their events keep the project's whole name, and what the
// other calendar program changes (a move of two hours) changes the
// session's time and nothing else of it. And a read that moves many written
// sessions at once (the display held while it runs) reaches the open list's
// subtotal. Read back by python-icalendar.
#include "tests/app/calendar/CalendarProgramFixture.h"
#include "tests/app/SessionListListing.h"

#include "tests/support/QtPrinters.h"

#include <QApplication>

namespace {

class EventsOfAwkwardSessions : public CalendarProgramFixture {
protected:
    void TearDown() override {
        QList<QPointer<QWidget>> ours;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<MainWindow*>(w))
                ours << w;
        for (const QPointer<QWidget>& w : ours)
            delete w.data();
        CalendarProgramFixture::TearDown();
    }
    std::shared_ptr<CalMac> work() const {
        auto* keeper = dynamic_cast<CalendarKeeper*>(app->CalendarKeeper.get());
        return keeper ? keeper->GetiCal(QStringLiteral("Work")) : nullptr;
    }
    // A project reading from and writing to Work.
    std::shared_ptr<Project> bound(const QString& name) {
        auto p = std::make_shared<Project>(name, QString());
        app->ProjectKeeper->AddNewProject(p, true, false);
        p->SetCalendar(QStringLiteral("Work"), QString(), true, true, false, Date::now());
        settle();
        return p;
    }
    std::shared_ptr<Session> add(const std::shared_ptr<Project>& p, const QString& notes,
                                 const std::shared_ptr<Category>& category = nullptr, int64_t seconds = 3600,
                                 const Date& start = Date::now()) {
        return p->AddSession(start, seconds, notes, category, Currency(), Currency(), QString(), true, false, nullptr,
                             false, QString(), true, false);
    }
    // Early enough that the moves below stay before the end of today, which
    // is where the calendar's reads end, in every zone.
    static Date fiveHoursAgo() { return Date::fromUnixSeconds(Date::now().UnixSeconds() - 5 * 3600.0, 0); }
    // Waits for the write of a change the session announced.
    void changed(const std::shared_ptr<Session>& s) {
        for (int i = 0; i < 3 && s->CalendarChangesQueued; ++i) {
            advance(5);
            waitUntil([&] { return !s->CalendarChangesQueued; }, 5000);
        }
        settle();
    }
    void readAgain() {
        advance(60);
        auto l = work();
        ASSERT_NE(l, nullptr);
        l->ReadCalUpdateProjectsForced(Date());
        settle();
    }
    // The event of that file lengthened by `minutes` at its end, as another
    // calendar program saves it (python-icalendar).
    static void lengthen(const QString& path, int minutes) {
        QProcess p;
        p.start(QStringLiteral("/usr/bin/python3"),
                {QStringLiteral("-c"),
                 QStringLiteral("import sys, datetime, icalendar\n"
                                "path = sys.argv[1]\n"
                                "cal = icalendar.Calendar.from_ical(open(path, 'rb').read())\n"
                                "ev = next(iter(cal.walk('VEVENT')))\n"
                                "utc = datetime.timezone.utc\n"
                                "end = ev.decoded('dtend') + datetime.timedelta(minutes=int(sys.argv[2]))\n"
                                "del ev['dtend']\n"
                                "ev.add('dtend', end.astimezone(utc))\n"
                                "if 'last-modified' in ev: del ev['last-modified']\n"
                                "ev.add('last-modified', datetime.datetime(2026, 3, 10, 12, 30, tzinfo=utc))\n"
                                "open(path, 'wb').write(cal.to_ical())\n"),
                 path, QString::number(minutes)});
        ASSERT_TRUE(p.waitForFinished(60000));
        ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    }
};

// C31: a project named with a dash, "Shed — North". Its events begin with
// its whole name, also after the session is edited here; a move of the event
// in the calendar moves the session and leaves its notes as the user wrote
// them, before and after the next start. Notes that begin with the name's
// first word and a colon are written whole, and the event another copy of
// the program wrote for the project gives a session the notes it carries.
TEST_F(EventsOfAwkwardSessions, AProjectNamedWithADashKeepsItsNameAndItsNotes) {
    makeShed();
    const QString name = QStringLiteral("Shed — North");
    const auto north = bound(name);
    auto s = written(add(north, QStringLiteral("gutter"), nullptr, 3600, fiveHoursAgo()));
    ASSERT_FALSE(HasFailure());
    const QString uid = s->iCalUID();
    EXPECT_EQ(python(pathOf(uid)).value("summary").toString().toStdString(), "Shed — North — gutter");

    advance(60);
    s->SetComment(QStringLiteral("gutter and roof"));
    changed(s);
    const QJsonObject edited = python(pathOf(uid));
    EXPECT_EQ(edited.value("summary").toString().toStdString(), "Shed — North — gutter and roof")
        << "the event no longer names its project";
    EXPECT_EQ(edited.value("description").toString().toStdString(), "gutter and roof");

    const double start = s->TheDate().UnixSeconds();
    python(pathOf(uid), QStringLiteral("later"));
    readAgain();
    EXPECT_EQ(s->TheDate().UnixSeconds(), start + 7200);
    EXPECT_EQ(s->Comment().toStdString(), "gutter and roof");
    EXPECT_EQ(s->DurationNotIncludingRunningTimer(), 3600);

    ASSERT_TRUE(File::SaveFile());
    EXPECT_FALSE(app->Event_CancelClose());
    ASSERT_NO_FATAL_FAILURE(startAgain());
    python(pathOf(uid), QStringLiteral("later"));
    readAgain();
    const auto again = app->SessionKeeper->GetSessionbyCalUID(uid);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->TheDate().UnixSeconds(), start + 4 * 3600);
    EXPECT_EQ(again->Comment().toStdString(), "gutter and roof");
    EXPECT_EQ(sessionCount(), 1);

    const auto reopened = again->myProject();
    ASSERT_NE(reopened, nullptr);
    auto door = written(add(reopened, QStringLiteral("Shed: fix door")));
    ASSERT_FALSE(pathOf(door->iCalUID()).isEmpty());
    const QJsonObject doorEvent = python(pathOf(door->iCalUID()));
    EXPECT_EQ(doorEvent.value("summary").toString().toStdString(), "Shed — North — Shed: fix door");
    EXPECT_EQ(doorEvent.value("description").toString().toStdString(), "Shed: fix door");

    writeEvent(QStringLiteral("north-copy"), "DTSTART:20260310T070000Z\r\nDTEND:20260310T080000Z\r\n"
                                             "SUMMARY:Shed \xE2\x80\x94 North \xE2\x80\x94 gutter\r\n"
                                             "DESCRIPTION:gutter\r\n");
    readAgain();
    const auto copy = importedAs(QStringLiteral("north-copy"));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->myProject(), reopened);
    EXPECT_EQ(copy->Comment().toStdString(), "gutter");
    EXPECT_FALSE(app->Event_CancelClose());
}

// C32: a session without a category whose notes name one ("[Design]",
// "#Design"). The event's title carries the notes, so it names Design; a
// move of the event in the calendar moves the session and gives it no
// category it was never given (nor the rate that comes with one).
TEST_F(EventsOfAwkwardSessions, NotesNamingACategoryGiveTheSessionNone) {
    const Shed made = makeShed();
    const auto none = app->CatKeeper->GetNoCategory();
    const struct {
        const char* id;
        QString notes;
    } rows[] = {
        {"C32 brackets", QStringLiteral("review [Design] mockups")},
        {"C32 hash", QStringLiteral("ask the #Design team")},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.id);
        auto s = written(add(made.shed, row.notes, nullptr, 3600, fiveHoursAgo()));
        ASSERT_FALSE(HasFailure());
        const QString uid = s->iCalUID();
        ASSERT_EQ(s->TheCategory(), none);
        const double start = s->TheDate().UnixSeconds();
        python(pathOf(uid), QStringLiteral("later"));
        readAgain();
        EXPECT_EQ(s->TheDate().UnixSeconds(), start + 7200);
        EXPECT_EQ(s->TheCategory(), none) << (s->TheCategory() ? s->TheCategory()->Name().toStdString() : "");
        EXPECT_EQ(s->Comment(), row.notes);
        s->Delete(false, nullptr, true, false);
        settle();
    }
}

// C33: seven sessions of half an hour written to Work, each lengthened by
// half an hour in the calendar; one read takes all seven (the display is
// held meanwhile) and the open list's subtotal goes from 3h 30m to 7h 0m.
TEST_F(EventsOfAwkwardSessions, ARereadOfManyWrittenSessionsReachesTheOpenList) {
    QLocale::setDefault(QLocale(QStringLiteral("en_US")));
    makeShed();
    File::CloseWithoutSaving(false);
    app->Event_OpenDocument(FolderItem(dataPath()));
    ASSERT_TRUE(File::FileLoaded);
    MainWindow* main = nullptr;
    SessionBox_o* list = mainListOfAllSessions(*app, main, {1}, true);
    ASSERT_NE(list, nullptr);
    const auto shed = app->ProjectKeeper->FindProject(QStringLiteral("Garden Shed"));
    ASSERT_NE(shed, nullptr);
    std::vector<std::shared_ptr<Session>> sessions;
    for (int i = 0; i < 7; ++i) {
        const Date start = Date::fromUnixSeconds(Date::now().UnixSeconds() - (8 - i) * 3600.0, 0);
        sessions.push_back(written(add(shed, QStringLiteral("visit %1").arg(i), nullptr, 1800, start)));
    }
    ASSERT_FALSE(HasFailure());
    list->UpdateSessions();
    deliverPosts(*app);
    const auto subtotal = [](const QString& listing) {
        for (const QString& line : listing.split(QLatin1Char('\n')))
            if (line.startsWith(QLatin1Char('S')) && line.contains(QStringLiteral("Garden Shed")))
                return line.section(QStringLiteral(" | "), 1, 1).trimmed();
        return QString();
    };
    ASSERT_EQ(subtotal(listing(*list)), QStringLiteral("3h 30m")) << listing(*list).toStdString();

    for (const auto& s : sessions)
        ASSERT_NO_FATAL_FAILURE(lengthen(pathOf(s->iCalUID()), 30));
    readAgain();
    for (const auto& s : sessions)
        EXPECT_EQ(s->DurationNotIncludingRunningTimer(), 3600) << s->Comment().toStdString();
    waitUntil([&] { return subtotal(listing(*list)) == QStringLiteral("7h 0m"); }, 5000);
    deliverPosts(*app);
    const QString shown = listing(*list);
    EXPECT_EQ(subtotal(shown), QStringLiteral("7h 0m")) << shown.toStdString();
}

}  // namespace
