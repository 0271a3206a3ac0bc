// Calendar sync where other parts of the program meet it: calendars whose
// titles look like the data file's own marks keep their projects through a
// save and a reopen; an event of a rounded session dragged in the calendar
// moves the session without changing the time worked; and a paired phone's
// edit, deletion or new session of a project that writes to its calendar
// reaches the calendar as one made here does.
#include "tests/app/calendar/CalendarProgramFixture.h"

#include "core/changes/DataToFromSync.h"
#include "core/utils/UtilsDates.h"
#include "model/employee/cEmployee.h"
#include "tests/app/SessionListListing.h"
#include "tests/app/device/PairedPhoneSends.h"
#include "tests/support/LocalTimeText.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/ScopedLocale.h"

namespace {

class CalendarBeside : public CalendarProgramFixture {
protected:
    std::shared_ptr<CalMac> link(const QString& title) const {
        auto* keeper = dynamic_cast<CalendarKeeper*>(app->CalendarKeeper.get());
        return keeper ? keeper->GetiCal(title) : nullptr;
    }
    void readAgain(const QString& title = QStringLiteral("Work")) {
        advance(60);
        const auto cal = link(title);
        ASSERT_TRUE(cal) << title.toStdString();
        cal->ReadCalUpdateProjectsForced(Date());
        settle();
    }
    std::shared_ptr<Session> add(const std::shared_ptr<Project>& p, const QString& notes, int64_t seconds) {
        return p->AddSession(Date::now(), seconds, notes, nullptr, Currency(), Currency(), QString(), true, false,
                             nullptr, false, QString(), true, false);
    }
    // Lets the writes that changes ask for 4 s later happen.
    bool writtenWhen(const std::function<bool()>& done) {
        for (int i = 0; i < 4 && !done(); ++i) {
            advance(5);
            waitUntil(done, 5000);
        }
        return done();
    }
    static QByteArray stamp(qint64 later) {
        return QByteArray::number(qint64(Utils::GetUnixTimeFromDate(Date::now())) + later);
    }
    static QByteArray phoneSession(const QString& uid, const QString& project, const QByteArray& notes,
                                   qint64 start, int seconds) {
        return "<s uid=\"" + uid.toUtf8() + "\"><notes>" + notes + "</notes><projectUID>" + project.toUtf8() +
               "</projectUID><date>" + QByteArray::number(start) + "</date><duration>" + QByteArray::number(seconds) +
               "</duration><rate>60</rate><lastRound>0</lastRound><doNotRound>false</doNotRound><lastModified>" +
               stamp(60) + "</lastModified></s>";
    }
};

}  // namespace

// C26: each calendar's title as the folder gives it, bound to a project that
// takes every event of it; saved, opened again, each project is still bound to
// its own calendar and takes a new event of it.
TEST_F(CalendarBeside, OddCalendarTitlesKeepTheirProjectsThroughAReopen) {
    const QString titles[] = {
        QStringLiteral("### Work"),          QStringLiteral("[EMPTY_LINE]"),
        QStringLiteral("A & <b>"),           QString::fromUtf8("Kalender \xF0\x9F\x93\x85"),
        QStringLiteral("Line^rBreak"),       QStringLiteral("=SUM(1)"),
        QString::fromUtf8("עבודה"), QStringLiteral("#^!##"),
    };
    app->CreateDefaultData();
    int n = 0;
    for (const QString& title : titles) {
        const QString folder = root + QStringLiteral("/odd%1").arg(++n);
        QDir().mkpath(folder);
        writeText(folder + QStringLiteral("/displayname"), title.toUtf8());
        auto p = std::make_shared<Project>(QStringLiteral("Odd %1").arg(n), QString());
        app->ProjectKeeper->AddNewProject(p, true, false);
        p->SetCalendar(title, QString(), true, false, true, Date::now());
    }
    app->AfterDataCreated();
    ASSERT_TRUE(File::SaveFile());
    ASSERT_NO_FATAL_FAILURE(startAgain());

    n = 0;
    for (const QString& title : titles) {
        SCOPED_TRACE(title.toStdString());
        const QString name = QStringLiteral("Odd %1").arg(++n);
        const auto p = app->ProjectKeeper->FindProject(name);
        ASSERT_TRUE(p);
        EXPECT_EQ(p->iCalName(), title);
        const QString uid = QStringLiteral("odd-event-%1").arg(n);
        writeText(root + QStringLiteral("/odd%1/").arg(n) + uid + QStringLiteral(".ics"),
                  "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Elsewhere//EN\r\nBEGIN:VEVENT\r\nUID:" + uid.toUtf8() +
                      "\r\nDTSTAMP:20260310T080000Z\r\nSUMMARY:call\r\nDTSTART:20260310T090000Z\r\n"
                      "DTEND:20260310T100000Z\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n");
        ASSERT_NO_FATAL_FAILURE(readAgain(title));
        const auto s = app->SessionKeeper->GetSessionbyCalUID(uid);
        ASSERT_TRUE(s);
        EXPECT_EQ(s->myProject(), p);
        EXPECT_EQ(s->GetTimeUnrounded(), 3600);
    }
}

// C28: the session's event, written with its rounded length, dragged two
// hours later in the calendar (its length left as it was): the session starts
// two hours later and keeps the time worked, which a later change of the
// rounding would show.
TEST_F(CalendarBeside, ARoundedSessionsEventDraggedThereKeepsTheTimeWorked) {
    const Shed made = makeShed();
    const struct {
        const char* id;
        const char* mode;
        int increment;
        int64_t worked;
        int64_t rounded;
    } rows[] = {
        {"C28 up 15", "up", 15, 3000, 3600},
        {"C28 down 15", "down", 15, 3000, 2700},
        {"C28 nearest 60", "nearest", 60, 3660, 3600},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.id);
        app->Prefs->Rounding = QString::fromLatin1(row.mode);
        app->Prefs->RoundIncr = row.increment;
        app->Prefs->FixBounds();
        auto s = add(made.shed, QString::fromLatin1(row.id), row.worked);
        // As a stopped timer leaves it: rounded by the preferences.
        s->SetDoNotRound(false);
        written(s);
        ASSERT_EQ(s->GetTimeRounded(), row.rounded);
        const double start = s->TheDate().UnixSeconds();
        python(pathOf(s->iCalUID()), QStringLiteral("later"));
        readAgain();
        EXPECT_EQ(s->TheDate().UnixSeconds(), start + 7200);
        EXPECT_EQ(s->GetTimeUnrounded(), row.worked);
        EXPECT_EQ(s->GetTimeRounded(), row.rounded);
        s->Delete(false, nullptr, false, false);
    }
}

// C29 C30 C31: what the paired phone sends about the sessions of a project
// that writes to its calendar reaches the calendar as a change made here.
TEST_F(CalendarBeside, APhonesChangesReachTheCalendar) {
    const Shed made = makeShed();
    const auto edited = written(add(made.shed, QStringLiteral("edit me"), 3600));
    const auto deleted = written(add(made.shed, QStringLiteral("delete me"), 3600));
    const QString editedEvent = edited->iCalUID();
    const QString deletedEvent = deleted->iCalUID();
    const qint64 start = qint64(Utils::GetUnixTimeFromDate(edited->TheDate()));

    ASSERT_TRUE(PairedPhoneSends(
        *app, stamp(120), {}, {},
        phoneSession(edited->UID, made.shed->UID(), "from the phone", start, 5400) +
            phoneSession(QStringLiteral("S-phone-new"), made.shed->UID(), "phone work", start - 7200, 2700),
        "<o uid=\"" + deleted->UID.toUtf8() + "\" date=\"" + stamp(60) + "\"/>"));
    deliverPosts(*app);

    const auto fresh = app->SessionKeeper->GetSession(QStringLiteral("S-phone-new"));
    ASSERT_TRUE(fresh);
    EXPECT_TRUE(writtenWhen([&] {
        return pathOf(deletedEvent).isEmpty() && !fresh->iCalUID().isEmpty() && !pathOf(fresh->iCalUID()).isEmpty() &&
               python(pathOf(editedEvent)).value("description").toString() == QStringLiteral("from the phone");
    }));

    // C29
    const QJsonObject one = python(pathOf(editedEvent));
    EXPECT_EQ(one.value("description").toString(), QStringLiteral("from the phone"));
    EXPECT_EQ(one.value("summary").toString(), QStringLiteral("Garden Shed — from the phone"));
    EXPECT_EQ(localTextMs(one.value("end").toString() + QStringLiteral(" +00:00")) -
                  localTextMs(one.value("start").toString() + QStringLiteral(" +00:00")),
              5400 * 1000);
    // C30
    EXPECT_TRUE(pathOf(deletedEvent).isEmpty());
    // C31
    ASSERT_FALSE(fresh->iCalUID().isEmpty());
    const QJsonObject three = python(pathOf(fresh->iCalUID()));
    EXPECT_EQ(three.value("summary").toString(), QStringLiteral("Garden Shed — phone work"));
    EXPECT_EQ(localTextMs(three.value("end").toString() + QStringLiteral(" +00:00")) -
                  localTextMs(three.value("start").toString() + QStringLiteral(" +00:00")),
              2700 * 1000);
    EXPECT_EQ(eventFiles().size(), 2);

    // C30: read again, the deleted session does not come back.
    readAgain();
    int phoneDeleted = 0;
    for (const auto& s : made.shed->GetAllSessions())
        if (s->Comment() == QStringLiteral("delete me"))
            ++phoneDeleted;
    EXPECT_EQ(phoneDeleted, 0);
}

// C32: an amount another program's title gives with one decimal, as people
// write it ("12,5 €"), is the amount written, not its last digits.
TEST_F(CalendarBeside, AnAmountWithOneDecimalIsReadWhole) {
    makeShed();
    const struct {
        const char* id;
        const char* locale;
        const char* symbol;
        const char* title;
        double amount;
    } rows[] = {
        {"C32 two decimals", "de_DE", "€", "Garden Shed Taxi 12,50 €", 12.50},
        {"C32 sign after", "de_DE", "€", "Garden Shed Taxi 12,5 €", 12.50},
        {"C32 sign before", "de_DE", "€", "Garden Shed Taxi € 7,5", 7.50},
        {"C32 dollars after", "en_US", "$", "Garden Shed cab 9.5$", 9.50},
        {"C32 dollars before", "en_US", "$", "Garden Shed cab $0.5", 0.50},
        {"C32 grouped", "en_US", "$", "Garden Shed hotel $1,250.5", 1250.50},
    };
    int n = 0;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.id);
        ScopedLocale scoped{QString::fromLatin1(row.locale)};
        app->Prefs->MoneySymbol = QString::fromUtf8(row.symbol);
        const QString uid = QStringLiteral("amount-%1").arg(++n);
        writeEvent(uid,
                   "SUMMARY:" + QByteArray(row.title) + "\r\nDTSTART:20260310T090000Z\r\nDTEND:20260310T100000Z\r\n");
        readAgain();
        const auto s = importedAs(uid);
        ASSERT_NE(s, nullptr);
        EXPECT_TRUE(s->IsExpense());
        EXPECT_EQ(s->GetMoney(true, true), Currency::fromDouble(row.amount)) << s->GetMoney(true, true).toDouble();
    }
}

// C33: the notes and length of a written session changed on the user's other
// computer reach this computer's event of it, as an edit made here does.
TEST_F(CalendarBeside, AnotherComputersEditReachesTheEvent) {
    const Shed made = makeShed();
    const auto s = written(add(made.shed, QStringLiteral("before"), 3600));
    const QString event = s->iCalUID();
    auto row = std::make_shared<DataToFromSync>(QStringLiteral("Session"), false);
    row->AddDataPublic(QStringLiteral("guid"), s->UID);
    row->AddDataPublic(QStringLiteral("project_guid"), made.shed->UID());
    row->AddDataPublic(QStringLiteral("employee_guid"), s->Employee()->UID);
    row->AddDataPublic(QStringLiteral("date"), QString::number(qint64(Utils::GetUnixTimeFromDate(s->TheDate()))));
    row->AddDataPublic(QStringLiteral("duration"), QStringLiteral("5400"));
    row->AddDataPublic(QStringLiteral("last_modified"), QString::fromLatin1(stamp(60)));
    row->AddDataPublic(QStringLiteral("notes"), QStringLiteral("from the other computer"));
    row->AddDataPublic(QStringLiteral("expense"), QVariant());
    ASSERT_TRUE(app->SessionKeeper->ReceiveBC(QVariant::fromValue(row)));
    deliverPosts(*app);
    ASSERT_EQ(s->Comment(), QStringLiteral("from the other computer"));

    EXPECT_TRUE(writtenWhen([&] {
        return python(pathOf(event)).value("description").toString() == QStringLiteral("from the other computer");
    }));
    const QJsonObject written = python(pathOf(event));
    EXPECT_EQ(written.value("summary").toString(), QStringLiteral("Garden Shed — from the other computer"));
    EXPECT_EQ(localTextMs(written.value("end").toString() + QStringLiteral(" +00:00")) -
                  localTextMs(written.value("start").toString() + QStringLiteral(" +00:00")),
              5400 * 1000);
    EXPECT_EQ(eventFiles().size(), 1);
}

// C36: the user moves Garden Shed's sessions from Work to Home in the project
// dialog and quits while the move still waits its turn (another calendar task
// holds the calendar). After the next start the sessions' events are in Home,
// none is left behind in Work, and an edit reaches its event there.
TEST_F(CalendarBeside, AMoveToAnotherCalendarCutShortByAQuitIsFinishedAfterTheNextStart) {
    const Shed made = makeShed();
    QDir().mkpath(root + QStringLiteral("/home"));
    writeText(root + QStringLiteral("/home/displayname"), "Home");
    QStringList uids;
    QStringList events;
    for (const char* notes : {"one", "two", "three"}) {
        const auto s = written(add(made.shed, QString::fromLatin1(notes), 3600));
        uids << s->UID;
        events << s->iCalUID();
    }
    ASSERT_EQ(eventFiles().size(), 3);
    {
        ThreadKeeper::CalendarIntegrationScope busy;
        ASSERT_TRUE(busy.held());
        // As the project dialog's OK does after the move was confirmed.
        made.shed->MoveToNewCalendar(QStringLiteral("home"));
        made.shed->SetCalendar(QStringLiteral("Home"), QStringLiteral("home"), true, true, false, std::nullopt);
        made.shed->WriteAlltoICal();
        ASSERT_TRUE(waitUntil([] { return ThreadKeeper::CalendarLockWaiters() > 0; }, 10000));
        EXPECT_FALSE(app->Event_CancelClose());
    }
    ASSERT_NO_FATAL_FAILURE(startAgain());
    const auto shed = app->ProjectKeeper->FindProject(QStringLiteral("Garden Shed"));
    ASSERT_TRUE(shed);
    ASSERT_EQ(shed->iCalName(), QStringLiteral("Home"));
    settle();
    const auto inFolder = [this](const QString& folder, const QString& uid) {
        QDirIterator it(root + QLatin1Char('/') + folder, {QStringLiteral("*.ics")}, QDir::Files);
        while (it.hasNext())
            if (QString::fromUtf8(bytesOf(it.next())).contains(QStringLiteral("UID:") + uid))
                return true;
        return false;
    };
    EXPECT_TRUE(writtenWhen([&] {
        for (const QString& e : events)
            if (!inFolder(QStringLiteral("home"), e) || inFolder(QStringLiteral("work"), e))
                return false;
        return true;
    }));
    for (int i = 0; i < events.size(); ++i) {
        SCOPED_TRACE(events[i].toStdString());
        EXPECT_TRUE(inFolder(QStringLiteral("home"), events[i]));
        EXPECT_FALSE(inFolder(QStringLiteral("work"), events[i]));
    }
    const auto one = app->SessionKeeper->GetSession(uids[0]);
    ASSERT_TRUE(one);
    one->SetComment(QStringLiteral("one, edited"));
    one->Update(true, false, std::nullopt, false);
    const QString homeEvents = root + QStringLiteral("/home");
    EXPECT_TRUE(writtenWhen([&] {
        QDirIterator it(homeEvents, {QStringLiteral("*.ics")}, QDir::Files);
        while (it.hasNext())
            if (QString::fromUtf8(bytesOf(it.next())).contains(QStringLiteral("DESCRIPTION:one\\, edited")))
                return true;
        return false;
    })) << "the edit reached no event in Home";
}

// C37: a project with sessions is bound to Work in the project dialog, to
// write them there, and the user quits while that write still waits its
// turn. After the next start each session has its one event in Work.
TEST_F(CalendarBeside, AProjectsFirstWriteCutShortByAQuitIsDoneAfterTheNextStart) {
    app->CreateDefaultData();
    auto shed = std::make_shared<Project>(QStringLiteral("Garden Shed"), QString());
    app->ProjectKeeper->AddNewProject(shed, true, false);
    QStringList uids;
    for (const char* notes : {"one", "two", "three"})
        uids << add(shed, QString::fromLatin1(notes), 3600)->UID;
    app->AfterDataCreated();
    ASSERT_TRUE(File::SaveFile());
    {
        ThreadKeeper::CalendarIntegrationScope busy;
        ASSERT_TRUE(busy.held());
        // As the project dialog's OK does with "Sync with Calendar App" on.
        shed->SetCalendar(QStringLiteral("Work"), QStringLiteral("work"), false, true, false, std::nullopt);
        shed->WriteAlltoICal();
        ASSERT_TRUE(waitUntil([] { return ThreadKeeper::CalendarLockWaiters() > 0; }, 10000));
        EXPECT_FALSE(app->Event_CancelClose());
    }
    ASSERT_NO_FATAL_FAILURE(startAgain());
    settle();
    const auto linked = [&] {
        for (const QString& uid : uids) {
            const auto s = app->SessionKeeper->GetSession(uid);
            if (!s || s->iCalUID().isEmpty() || pathOf(s->iCalUID()).isEmpty())
                return false;
        }
        return true;
    };
    EXPECT_TRUE(writtenWhen(linked));
    EXPECT_EQ(eventFiles().size(), 3);
    for (const QString& uid : uids) {
        const auto s = app->SessionKeeper->GetSession(uid);
        ASSERT_TRUE(s);
        EXPECT_FALSE(s->iCalUID().isEmpty()) << s->Comment().toStdString();
    }
}

// C38: a category named with "#" in another program's title, as people tag
// events: after another tag, or followed by a full stop or comma, it is
// still the category of the session (and so its rate).
TEST_F(CalendarBeside, ACategoryTaggedAmongOtherWordsIsTheSessionsCategory) {
    const Shed made = makeShed();
    const struct {
        const char* id;
        const char* title;
        bool design;
    } rows[] = {
        {"C38 alone", "Garden Shed call #Design", true},
        {"C38 after another tag", "Garden Shed call #urgent #Design", true},
        {"C38 full stop", "Garden Shed call #Design.", true},
        {"C38 comma", "Garden Shed call #Design, then lunch", true},
        {"C38 no name after the mark", "Garden Shed call # Design", false},
        {"C38 another word", "Garden Shed call #Designer", false},
    };
    int n = 0;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.id);
        const QString uid = QStringLiteral("tagged-%1").arg(++n);
        writeEvent(uid,
                   "SUMMARY:" + QByteArray(row.title) + "\r\nDTSTART:20260310T090000Z\r\nDTEND:20260310T100000Z\r\n");
        readAgain();
        const auto s = importedAs(uid);
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->TheCategory() == made.design, row.design)
            << (s->TheCategory() ? s->TheCategory()->Name().toStdString() : "none");
    }
}

// C39: a session imported from another program's event, deleted on the
// paired phone, does not come back when the calendar is read again, in a
// project that only reads the calendar and in one that writes to it too.
TEST_F(CalendarBeside, AnImportedSessionDeletedOnThePhoneStaysDeleted) {
    const Shed made = makeShed();
    for (const bool writes : {false, true}) {
        SCOPED_TRACE(writes ? "reads and writes" : "reads only");
        made.shed->SetCalendar(QStringLiteral("Work"), QString(), true, writes, false, Date::now());
        const QString uid = writes ? QStringLiteral("phone-gone-w") : QStringLiteral("phone-gone-r");
        writeEvent(uid, "SUMMARY:Garden Shed site visit\r\nDTSTART:20260310T090000Z\r\nDTEND:20260310T100000Z\r\n");
        readAgain();
        const auto s = importedAs(uid);
        ASSERT_NE(s, nullptr);
        const QString sessionUid = s->UID;
        ASSERT_TRUE(PairedPhoneSends(*app, stamp(120), {}, {}, {},
                                     "<o uid=\"" + sessionUid.toUtf8() + "\" date=\"" + stamp(60) + "\"/>"));
        deliverPosts(*app);
        ASSERT_TRUE(s->Deleted());
        readAgain();
        readAgain();
        const auto again = app->SessionKeeper->GetSessionbyCalUID(uid);
        EXPECT_TRUE(!again || again->Deleted());
        int visible = 0;
        for (const auto& one : made.shed->GetAllSessions())
            if (!one->Invisible() && !one->Deleted() && one->iCalUID() == uid)
                ++visible;
        EXPECT_EQ(visible, 0);
    }
}

// C40: the paired phone moves two written sessions of Garden Shed, one to
// Barn (which writes to Home), one to Plain (no calendar): as a move made
// here, no event is left in Work, and Home holds Barn's one event.
TEST_F(CalendarBeside, SessionsMovedOnThePhoneTakeTheirEventsAlong) {
    const Shed made = makeShed();
    QDir().mkpath(root + QStringLiteral("/home"));
    writeText(root + QStringLiteral("/home/displayname"), "Home");
    auto barn = std::make_shared<Project>(QStringLiteral("Barn"), QString());
    app->ProjectKeeper->AddNewProject(barn, true, false);
    barn->SetCalendar(QStringLiteral("Home"), QStringLiteral("home"), false, true, false, Date::now());
    auto plain = std::make_shared<Project>(QStringLiteral("Plain"), QString());
    app->ProjectKeeper->AddNewProject(plain, true, false);
    const auto toBarn = written(add(made.shed, QStringLiteral("to the barn"), 3600));
    const auto toPlain = written(add(made.shed, QStringLiteral("to plain"), 3600));
    const qint64 start = qint64(Utils::GetUnixTimeFromDate(toBarn->TheDate()));

    ASSERT_TRUE(PairedPhoneSends(*app, stamp(120), {}, {},
                                 phoneSession(toBarn->UID, barn->UID(), "to the barn", start, 3600) +
                                     phoneSession(toPlain->UID, plain->UID(), "to plain", start, 3600)));
    deliverPosts(*app);
    ASSERT_EQ(toBarn->myProject(), barn);
    ASSERT_EQ(toPlain->myProject(), plain);

    const auto filesIn = [this](const QString& folder) {
        QStringList files;
        QDirIterator it(root + QLatin1Char('/') + folder, {QStringLiteral("*.ics")}, QDir::Files);
        while (it.hasNext())
            files << it.next();
        return files;
    };
    EXPECT_TRUE(writtenWhen([&] {
        return filesIn(QStringLiteral("work")).isEmpty() && filesIn(QStringLiteral("home")).size() == 1;
    }));
    EXPECT_EQ(filesIn(QStringLiteral("work")), QStringList());
    const QStringList home = filesIn(QStringLiteral("home"));
    ASSERT_EQ(home.size(), 1);
    EXPECT_EQ(python(home.first()).value("summary").toString(), QStringLiteral("Barn — to the barn"));
}
