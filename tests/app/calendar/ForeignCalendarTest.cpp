// A calendar other programs share stays whole: through the real program and
// the calendar folder store, the files of other programs change only where
// the user changed their events in Bellwick, occurrences of a series change
// alone, and a deletion the user made stays made.
#include "tests/app/calendar/ForeignCalendarFixture.h"

#include "core/diagnostics/SyncLogger.h"
#include "integrations/calendar/ALCalendar.h"
#include "integrations/calendar/ALCalendarEvent.h"
#include "model/session/Expense.h"

#include <QElapsedTimer>
#include <QRegularExpression>
#include <QThread>
#include <QTimeZone>

#include <map>

namespace {

const QString kRoofSurvey = QStringLiteral("UFKJ72G6952537NZQQGRYLCCLQ8MILTTXL8F");  // khal, Europe/Berlin
const QString kOutlook = QStringLiteral(
    "040000008200E00074C5B7101A82E00800000000A0F5D7C3E2A6DA01000000000000000010000000C1D2A1B5B0E6F84A9A0C34E7C5A3F0B1");
const QString kSeries = QStringLiteral("weekly-design-meeting@example.org");
// Its occurrence of Monday 2 March 10:00 Berlin, moved to Tuesday 15:00.
const QString kMoved = kSeries + QStringLiteral(";RECURRENCE-ID=20260302T090000Z");

class ForeignCalendar : public ForeignCalendarFixture {};

// The names of the lines of `before` that `after` lacks, and the other way
// round (folded lines read as one).
QStringList changedLines(const QByteArray& before, const QByteArray& after) {
    const auto lines = [](const QByteArray& text) {
        return QString::fromUtf8(text).replace(QStringLiteral("\r\n "), QString()).split(QStringLiteral("\r\n"));
    };
    const QStringList a = lines(before);
    const QStringList b = lines(after);
    QStringList changed;
    for (const QString& line : a)
        if (!b.contains(line))
            changed << QStringLiteral("-") + line.section(QLatin1Char(':'), 0, 0);
    for (const QString& line : b)
        if (!a.contains(line))
            changed << QStringLiteral("+") + line.section(QLatin1Char(':'), 0, 0);
    return changed;
}

// The binding modes, each over a fresh copy of the files.
struct Mode {
    const char* name;
    bool read, write, readAll;
};
class ForeignCalendarModes : public ForeignCalendarFixture, public ::testing::WithParamInterface<Mode> {};

TEST_P(ForeignCalendarModes, EveryFileTheUserDidNotChangeStaysByteIdentical) {
    const Mode mode = GetParam();
    const auto expectWhole = [&](const char* step) {
        quiet();
        EXPECT_EQ(oneLine(changedFiles()), "") << "changed at the step: " << step;
    };
    const auto shed = bindShed(mode.read, mode.write, mode.readAll);
    expectWhole("bind");

    quiet();
    const qsizetype imported = sessionCount();
    EXPECT_EQ(imported > 0, mode.read) << imported;
    if (mode.read) {
        ASSERT_NE(sessionOf(kRoofSurvey), nullptr);
        EXPECT_EQ(sessionOf(kRoofSurvey)->DurationNotIncludingRunningTimer(), 5400);
        ASSERT_NE(sessionOf(kMoved), nullptr) << "the moved occurrence is a session of its own";
        EXPECT_EQ(sessionOf(kSeries), nullptr) << "the series is not";
    }
    expectWhole("read");

    auto own = shed->AddSession(Date::now(), 1800, QStringLiteral("laying the roof"), nullptr, Currency(), Currency(),
                                QString(), true, false, nullptr, false, QString(), true, false);
    own->SetComment(QStringLiteral("laying the roof on the north side"));
    advance(4);
    ASSERT_TRUE(waitUntil([&] { return !own->iCalUID().isEmpty(); }, 20000));
    EXPECT_TRUE(eventOf(own->iCalUID()).contains(QStringLiteral("laying the roof on the north side")));
    expectWhole("the user's own session written");

    // The project dialog saved again (it writes every session), and
    // Resync With Calendar.
    shed->WriteAlltoICal();
    expectWhole("the project dialog saved");
    shed->ResynchWithICal();
    expectWhole("resync");

    ASSERT_TRUE(File::SaveFile());
    expectWhole("the data file saved");

    readAgain();
    expectWhole("read again");
    EXPECT_EQ(sessionCount(), imported + 1) << "nothing imported twice";
    EXPECT_FALSE(app->Event_CancelClose());
}

INSTANTIATE_TEST_SUITE_P(Bindings, ForeignCalendarModes,
                         ::testing::Values(Mode{"ReadWrite", true, true, false}, Mode{"ReadAllWrite", true, true, true},
                                           Mode{"WriteOnly", false, true, false}),
                         [](const ::testing::TestParamInfo<Mode>& info) { return std::string(info.param.name); });

TEST_F(ForeignCalendar, ADeletedImportedSessionStaysDeleted) {
    // A binding that reads and does not write, cloud sync off: the event
    // must stay, and the session must not come back.
    ASSERT_FALSE(app->Prefs->WinPrefSyncCloud);
    bindShed(true, false, false);
    quiet();
    const auto survey = sessionOf(kRoofSurvey);
    ASSERT_NE(survey, nullptr);
    const qsizetype count = sessionCount();
    survey->Delete(true, nullptr, false, false);
    for (int round = 0; round < 2; ++round) {
        readAgain();
        EXPECT_EQ(sessionOf(kRoofSurvey), nullptr) << "came back at read " << round;
    }
    // The ten-minute read too.
    work()->ReadCalUpdateProjectsForRecentChanges();
    quiet();
    EXPECT_EQ(sessionOf(kRoofSurvey), nullptr);
    EXPECT_EQ(sessionCount(), count - 1);

    ASSERT_TRUE(File::SaveFile());
    EXPECT_FALSE(app->Event_CancelClose());
    startAgain();
    quiet();
    readAgain();
    EXPECT_EQ(sessionOf(kRoofSurvey), nullptr) << "came back after the restart";
    EXPECT_EQ(sessionCount(), count - 1);
    EXPECT_EQ(oneLine(changedFiles()), "") << "a binding that only reads writes nothing";
    EXPECT_FALSE(app->Event_CancelClose());
}

TEST_F(ForeignCalendar, ASessionDeletedWhileTheFolderIsAwayLosesItsEventOnceItIsBack) {
    const auto shed = bindShed(true, true, false);
    quiet();
    auto own = shed->AddSession(Date::now(), 1800, QStringLiteral("sanding"), nullptr, Currency(), Currency(),
                                QString(), true, false, nullptr, false, QString(), true, false);
    own->SetComment(QStringLiteral("sanding the door"));
    advance(4);
    ASSERT_TRUE(waitUntil([&] { return !own->iCalUID().isEmpty(); }, 20000));
    const QString key = own->iCalUID();
    ASSERT_FALSE(eventOf(key).isEmpty());
    const qsizetype count = sessionCount();

    // The calendar folder is unmounted; the session is deleted and saved.
    ASSERT_TRUE(QDir().rename(root + QStringLiteral("/work"), root + QStringLiteral("/../work-away")));
    own->Delete(true, nullptr, false, false);
    quiet();
    ASSERT_TRUE(File::SaveFile());
    EXPECT_TRUE(bytesOf(dataPath()).contains(("\n" + key + "\nTrue\n").toUtf8()))
        << "kept with the binding as a removal to do";
    EXPECT_FALSE(app->Event_CancelClose());

    // Back, and the program starts again.
    ASSERT_TRUE(QDir().rename(root + QStringLiteral("/../work-away"), root + QStringLiteral("/work")));
    startAgain();
    quiet();
    EXPECT_TRUE(eventOf(key).isEmpty()) << "the event of the deleted session is gone";
    EXPECT_EQ(sessionOf(key), nullptr);
    EXPECT_EQ(sessionCount(), count - 1);
    EXPECT_EQ(oneLine(changedFiles()), "");
    ASSERT_TRUE(File::SaveFile());
    EXPECT_FALSE(bytesOf(dataPath()).contains(key.toUtf8())) << "nothing left to remember";
    EXPECT_FALSE(app->Event_CancelClose());
}

TEST_F(ForeignCalendar, AnImportedSessionMovedToAnotherProjectLeavesItsEventWhereItIs) {
    QDir().mkpath(root + QStringLiteral("/home"));
    writeText(root + QStringLiteral("/home/displayname"), "Home");
    const auto homeEvents = [&] {
        return QDir(root + QStringLiteral("/home")).entryList({QStringLiteral("*.ics")}, QDir::Files);
    };
    const auto shed = bindShed(true, true, false);
    auto house = std::make_shared<Project>(QStringLiteral("Town House"), QString());
    app->ProjectKeeper->AddNewProject(house, true, false);
    house->SetCalendar(QStringLiteral("Home"), QString(), true, true, false, Date::now());
    auto odd = std::make_shared<Project>(QStringLiteral("Odd Jobs"), QString());
    app->ProjectKeeper->AddNewProject(odd, true, false);
    quiet();
    const qsizetype count = sessionCount();

    // An event khal made, and a meeting Outlook made.
    for (const QString& key : {kRoofSurvey, kOutlook}) {
        SCOPED_TRACE(key.toStdString());
        const auto s = sessionOf(key);
        ASSERT_NE(s, nullptr);
        const QString notes = s->Comment();
        // To a project bound to another calendar: an event of its own there.
        s->SetProject(house, false);
        EXPECT_TRUE(s->iCalUID().isEmpty()) << "unlinked from the other program's event";
        advance(4);
        ASSERT_TRUE(waitUntil([&] { return !s->iCalUID().isEmpty(); }, 20000));
        quiet();
        ASSERT_EQ(homeEvents().size(), 1) << oneLine(homeEvents());
        // To a project bound to none: the event this program made goes.
        s->SetProject(odd, false);
        quiet();
        EXPECT_EQ(oneLine(homeEvents()), "");
        EXPECT_TRUE(s->iCalUID().isEmpty());
        // And back: the other program's event stays theirs; the session
        // writes one of its own.
        s->SetProject(shed, false);
        advance(4);
        ASSERT_TRUE(waitUntil([&] { return !s->iCalUID().isEmpty(); }, 20000));
        quiet();
        EXPECT_NE(s->iCalUID(), key);
        EXPECT_EQ(s->Comment(), notes);
        readAgain();
        EXPECT_EQ(sessionOf(key), nullptr) << "imported a second time";
        EXPECT_EQ(sessionCount(), count);
        EXPECT_EQ(oneLine(changedFiles()), "");
    }

    // A restart reads them all again: still nothing taken twice.
    ASSERT_TRUE(File::SaveFile());
    EXPECT_FALSE(app->Event_CancelClose());
    startAgain();
    quiet();
    readAgain();
    EXPECT_EQ(sessionOf(kRoofSurvey), nullptr);
    EXPECT_EQ(sessionOf(kOutlook), nullptr);
    EXPECT_EQ(sessionCount(), count);
    EXPECT_EQ(oneLine(changedFiles()), "");
    EXPECT_FALSE(app->Event_CancelClose());
}

// The UID of the first whole event file in the folder that is not one of
// `known`, waited for without handling a single event of the main thread
// (so nothing a write thread handed over is applied meanwhile); empty when
// none came.
QString newEventBlocking(const QString& folder, const QStringList& known) {
    static const QRegularExpression uidLine(QStringLiteral("\r\nUID:([^\r]+)\r\n"));
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < 20000) {
        for (const QString& name : QDir(folder).entryList({QStringLiteral("*.ics")}, QDir::Files)) {
            const QString text = QString::fromUtf8(TestFiles::readFile(folder + QLatin1Char('/') + name));
            if (!known.contains(name) && text.contains(QStringLiteral("END:VCALENDAR")))
                return uidLine.match(text).captured(1);
        }
        QThread::msleep(5);
    }
    return QString();
}

// The folder is read (as its watcher reads it) after the write thread saved
// a session's new event and before the main thread recorded the session's
// link to it. The main thread does nothing else meanwhile, so the read
// always falls in that gap: the event is this program's, never a session
// of its own; one whose session moved away meanwhile goes.
TEST_F(ForeignCalendar, AReadBeforeANewEventIsLinkedTakesNoSessionFromIt) {
    const auto shed = bindShed(true, true, false);
    auto odd = std::make_shared<Project>(QStringLiteral("Odd Jobs"), QString());
    app->ProjectKeeper->AddNewProject(odd, true, false);
    quiet();
    const QString folder = root + QStringLiteral("/work");
    struct Row {
        const char* what;
        bool movedAway;
    };
    for (const Row row : {Row{"stays", false}, Row{"moved to a project bound to no calendar", true}}) {
        SCOPED_TRACE(row.what);
        const QStringList known = QDir(folder).entryList({QStringLiteral("*.ics")}, QDir::Files);
        const qsizetype count = sessionCount();
        auto own = shed->AddSession(Date::now(), 1800, QStringLiteral("glazing"), nullptr, Currency(), Currency(),
                                    QString(), true, false, nullptr, false, QString(), true, false);
        own->SetComment(QStringLiteral("glazing the window ") + QLatin1String(row.what));
        shed->WriteAlltoICal();
        const QString uid = newEventBlocking(folder, known);
        ASSERT_FALSE(uid.isEmpty()) << "no event written";
        ASSERT_TRUE(own->iCalUID().isEmpty()) << "the link came before the read";
        if (row.movedAway)
            own->SetProject(odd, false);
        work()->EventAdded(work()->Store()->EventWithUID(uid, std::nullopt));
        EXPECT_EQ(sessionCount(), count + 1) << "a session made of the event being written";

        quiet();
        EXPECT_EQ(sessionCount(), count + 1);
        if (row.movedAway) {
            EXPECT_EQ(own->myProject(), odd);
            EXPECT_TRUE(own->iCalUID().isEmpty());
            EXPECT_TRUE(eventOf(uid).isEmpty()) << "the event of the session moved away stays";
            EXPECT_EQ(sessionOf(uid), nullptr);
        } else {
            EXPECT_EQ(own->iCalUID(), uid);
            EXPECT_EQ(sessionOf(uid), own);
        }
        readAgain();
        EXPECT_EQ(sessionCount(), count + 1) << "taken at the next read";
        EXPECT_EQ(oneLine(changedFiles()), "");
    }
    EXPECT_FALSE(app->Event_CancelClose());
}

// A quit right after a write made a session's event, before the main
// thread took the outcome: the data file is saved with the session's link,
// and the next start finds the event as that session's.
TEST_F(ForeignCalendar, AQuitBeforeANewEventIsLinkedSavesTheLink) {
    const auto shed = bindShed(true, true, false);
    quiet();
    const QString folder = root + QStringLiteral("/work");
    const QStringList known = QDir(folder).entryList({QStringLiteral("*.ics")}, QDir::Files);
    const qsizetype count = sessionCount();
    auto own = shed->AddSession(Date::now(), 1800, QStringLiteral("glazing"), nullptr, Currency(), Currency(),
                                QString(), true, false, nullptr, false, QString(), true, false);
    own->SetComment(QStringLiteral("glazing the skylight"));
    const QString sessionUid = own->GetUID();
    shed->WriteAlltoICal();
    const QString uid = newEventBlocking(folder, known);
    ASSERT_FALSE(uid.isEmpty()) << "no event written";
    ASSERT_TRUE(own->iCalUID().isEmpty()) << "the link came before the quit";
    own.reset();
    EXPECT_FALSE(app->Event_CancelClose());
    EXPECT_TRUE(bytesOf(dataPath()).contains(uid.toUtf8())) << "saved without the link";

    startAgain();
    quiet();
    readAgain();
    EXPECT_EQ(sessionCount(), count + 1) << "the event taken as a new session";
    const auto found = sessionOf(uid);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->GetUID().toStdString(), sessionUid.toStdString());
    QStringList made;
    for (const QString& name : QDir(folder).entryList({QStringLiteral("*.ics")}, QDir::Files))
        if (!known.contains(name))
            made << name;
    EXPECT_EQ(made.size(), 1) << "the session's event made again: " << oneLine(made);
    EXPECT_EQ(oneLine(changedFiles()), "");
    EXPECT_FALSE(app->Event_CancelClose());
}

TEST_F(ForeignCalendar, ASessionMovedOutOfAProjectThatOnlyReadsIsNotImportedAgain) {
    const auto shed = bindShed(true, false, false);
    auto odd = std::make_shared<Project>(QStringLiteral("Odd Jobs"), QString());
    app->ProjectKeeper->AddNewProject(odd, true, false);
    quiet();
    const qsizetype count = sessionCount();
    const auto s = sessionOf(kRoofSurvey);
    ASSERT_NE(s, nullptr);
    const Date start = s->TheDate();
    s->SetProject(odd, false);
    readAgain();
    EXPECT_EQ(sessionOf(kRoofSurvey), nullptr);
    EXPECT_EQ(sessionCount(), count);
    EXPECT_EQ(s->myProject(), odd);
    EXPECT_EQ(s->TheDate().UnixSeconds(), start.UnixSeconds());
    EXPECT_EQ(oneLine(changedFiles()), "");
    EXPECT_FALSE(app->Event_CancelClose());
}

TEST_F(ForeignCalendar, AnEditOfCaseAloneReachesTheEvent) {
    const auto shed = bindShed(true, true, false);
    quiet();
    auto own = shed->AddSession(Date::now(), 2700, QString(), nullptr, Currency(), Currency(), QString(), true, false,
                                nullptr, false, QString(), true, false);
    own->SetComment(QStringLiteral("framing"));
    advance(4);
    ASSERT_TRUE(waitUntil([&] { return !own->iCalUID().isEmpty(); }, 20000));
    quiet();
    const auto survey = sessionOf(kRoofSurvey);
    ASSERT_NE(survey, nullptr);
    ASSERT_EQ(survey->Comment(), QStringLiteral("GS-12 roof survey: checked the beams"));
    const QString surveyFile = path(QStringLiteral("khal-roof-survey.ics"));

    struct Row {
        const char* what;
        std::shared_ptr<Session> session;
        QString notes;
        QByteArray written;  // a line the event's file then holds
    } rows[] = {
        {"this program's notes, and so its title", own, QStringLiteral("Framing"),
         "SUMMARY:Garden Shed \u2014 Framing"},
        {"this program's notes as written", own, QStringLiteral("Framing"), "DESCRIPTION:Framing\r\n"},
        {"another program's notes", survey, QStringLiteral("GS-12 roof survey: Checked the beams"),
         "DESCRIPTION:Checked the beams\r\n"},
        {"the title part of an imported session's notes", survey,
         QStringLiteral("GS-12 Roof Survey: Checked the beams"),
         "DESCRIPTION:GS-12 Roof Survey: Checked the beams\r\n"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        row.session->SetComment(row.notes);
        advance(4);
        const QString key = CalALEvent::SplitLinkKey(row.session->iCalUID()).uid;
        ASSERT_TRUE(waitUntil([&] { return eventOf(key).toUtf8().contains(row.written); }, 20000))
            << eventOf(key).toStdString();
        quiet();
        EXPECT_EQ(row.session->Comment(), row.notes) << "the next read keeps it";
    }
    readAgain();
    EXPECT_EQ(survey->Comment(), QStringLiteral("GS-12 Roof Survey: Checked the beams"));
    EXPECT_TRUE(bytesOf(surveyFile).contains("SUMMARY:GS-12 roof survey\r\n")) << "its title is the other program's";
    EXPECT_EQ(oneLine(changedFiles()), "khal-roof-survey.ics");
    EXPECT_FALSE(app->Event_CancelClose());
}

// A change made in another program crosses one made in Bellwick: the
// Bellwick change waits for its delayed write when the other lands.
TEST_F(ForeignCalendar, CrossingChangesKeepBothSides) {
    const QStringList outside{"time", "length", "notes", "title", "deleted"};
    const QStringList inside{"notes", "length", "project", "category", "deleted"};
    const Date t0 = Date::fromUnixSeconds(Date::now().UnixSeconds() - 2 * 86400.0, 0);
    const auto ics = [](const Date& d) {
        return QDateTime::fromSecsSinceEpoch(qint64(d.UnixSeconds()), QTimeZone::utc())
            .toString(QStringLiteral("yyyyMMdd'T'HHmmss'Z'"))
            .toUtf8();
    };
    const auto lines = [&](const QString& title, const Date& start, int seconds, const QByteArray& notes,
                           const QByteArray& modified) {
        return "SUMMARY:" + title.toUtf8() + "\r\nDTSTART:" + ics(start) + "\r\nDTEND:" +
               ics(Date::fromUnixSeconds(start.UnixSeconds() + seconds, 0)) + "\r\nDESCRIPTION:" + notes +
               "\r\nLAST-MODIFIED:" + modified + "\r\n";
    };
    const auto uidOf = [](const QString& o, const QString& b) { return QStringLiteral("cross-%1-%2").arg(o, b); };
    const auto titleOf = [](const QString& o, const QString& b) { return QStringLiteral("GS-12 %1 %2").arg(o, b); };
    for (const QString& o : outside)
        for (const QString& b : inside)
            writeEvent(uidOf(o, b), lines(titleOf(o, b), t0, 3600, "first notes", "20260301T080000Z"));
    const auto khalBefore = khal();
    const auto pythonBefore = pythonRefuses();
    app->SyncLogger = std::make_shared<SyncLogger>(dir->path() + QStringLiteral("/sync-log.txt"));
    const auto shed = bindShed(true, true, false);
    auto odd = std::make_shared<Project>(QStringLiteral("Odd Jobs"), QString());
    app->ProjectKeeper->AddNewProject(odd, true, false);
    const auto design = Category::make(QStringLiteral("Design"), Currency(), 0x112233, QString());
    app->CatKeeper->AddNewCategory(design, true);
    quiet();
    std::map<QString, std::shared_ptr<Session>> sessions;
    for (const QString& o : outside)
        for (const QString& b : inside) {
            const auto s = sessionOf(uidOf(o, b));
            ASSERT_NE(s, nullptr) << uidOf(o, b).toStdString();
            ASSERT_EQ(s->Comment(), titleOf(o, b) + QStringLiteral(": first notes"));
            sessions[uidOf(o, b)] = s;
        }

    // Bellwick first; its writes wait their four seconds.
    advance(1);
    for (const QString& o : outside) {
        for (const QString& b : inside) {
            const auto& s = sessions[uidOf(o, b)];
            if (b == "notes")
                s->SetComment(titleOf(o, b) + QStringLiteral(": my notes"));
            else if (b == "length")
                s->AdjustTime(1800);
            else if (b == "project")
                s->SetProject(odd, false);
            else if (b == "category")
                s->SetTheCategory(design);
        }
    }
    // The other program, a second later.
    advance(1);
    const QByteArray later = ics(Date::now());
    for (const QString& o : outside) {
        for (const QString& b : inside) {
            const QString uid = uidOf(o, b);
            if (o == "deleted") {
                ASSERT_TRUE(QFile::remove(path(uid + QStringLiteral(".ics"))));
                continue;
            }
            const Date start = o == "time" ? Date::fromUnixSeconds(t0.UnixSeconds() + 7200, 0) : t0;
            writeEvent(uid, lines(titleOf(o, b) + (o == "title" ? QStringLiteral(" (hall)") : QString()), start,
                                  o == "length" ? 4500 : 3600, o == "notes" ? "their notes" : "first notes", later));
        }
    }
    // A deletion in Bellwick is written at once: after the other change.
    advance(1);
    for (const QString& o : outside)
        sessions[uidOf(o, "deleted")]->Delete(true, nullptr, false, false);
    // Time goes on until every write has run.
    std::vector<std::shared_ptr<Session>> all;
    for (const auto& [uid, s] : sessions)
        all.push_back(s);
    everyWriteDone(all);
    readAgain();

    const QString log = QString::fromUtf8(bytesOf(app->SyncLogger->FileLocation()));
    const auto store = ALCalendarKit::GetStore();
    for (const QString& o : outside) {
        for (const QString& b : inside) {
            const QString uid = uidOf(o, b);
            SCOPED_TRACE((o + QStringLiteral(" changed outside, ") + b + QStringLiteral(" in Bellwick")).toStdString());
            const auto& s = sessions[uid];
            const auto event = store->EventWithUID(uid, std::nullopt);
            if (o == "deleted" || b == "deleted") {
                EXPECT_EQ(event, nullptr) << "the later deletion stays";
                if (b == "deleted" && o != "deleted")
                    EXPECT_TRUE(log.contains(QStringLiteral("the event of session ") + s->GetUID() +
                                             QStringLiteral(" was changed in the calendar")))
                        << "the change the deletion drops is in the sync log";
                if (b != "deleted") {
                    EXPECT_FALSE(s->Deleted()) << "a deletion in the calendar never deletes a session";
                    EXPECT_EQ(s->Comment(), titleOf(o, b) + (b == "notes" ? QStringLiteral(": my notes")
                                                                           : QStringLiteral(": first notes")));
                    EXPECT_EQ(s->DurationNotIncludingRunningTimer(), b == "length" ? 5400 : 3600);
                }
                continue;
            }
            ASSERT_NE(event, nullptr);
            // The file: the other program's change, and Bellwick's unless
            // the session let go of the event.
            const bool linked = b != "project";
            const int64_t start = int64_t(t0.UnixSeconds()) + (o == "time" ? 7200 : 0);
            const int64_t length = o == "length" ? 4500 : (b == "length" && linked) ? 5400 : 3600;
            const QString notes = o == "notes" ? "their notes" : (b == "notes" && linked) ? "my notes" : "first notes";
            // (A category is written into a title only where it names one:
            // another program's title that names none says nothing about it.)
            const QString title = titleOf(o, b) + (o == "title" ? QStringLiteral(" (hall)") : QString());
            EXPECT_EQ(int64_t(event->startDate()->UnixSeconds()), start);
            EXPECT_EQ(int64_t(event->endDate()->UnixSeconds() - event->startDate()->UnixSeconds()), length);
            EXPECT_EQ(event->notes(), notes);
            EXPECT_EQ(event->title(), title);
            // Bellwick: the same, but for a session that let go.
            EXPECT_FALSE(s->Deleted());
            if (!linked) {
                EXPECT_EQ(s->myProject(), odd);
                EXPECT_TRUE(s->iCalUID().isEmpty());
                EXPECT_EQ(int64_t(s->TheDate().UnixSeconds()), int64_t(t0.UnixSeconds()));
                EXPECT_EQ(sessionOf(uid), nullptr) << "not imported again";
                continue;
            }
            EXPECT_EQ(s->iCalUID(), uid);
            EXPECT_EQ(int64_t(s->TheDate().UnixSeconds()), start);
            EXPECT_EQ(s->DurationNotIncludingRunningTimer(), length);
            const QString shortTitle = titleOf(o, b) + (o == "title" ? QStringLiteral(" (hall)") : QString());
            EXPECT_EQ(s->Comment(), shortTitle + QStringLiteral(": ") + notes);
            EXPECT_EQ(s->TheCategory() == design, b == "category");
            // Both sides changed the same field: the later change (the other
            // program's) stands, Bellwick's is in the sync log.
            if (o == b)
                EXPECT_TRUE(log.contains(QStringLiteral("of session ") + s->GetUID())) << log.toStdString();
        }
    }
    readAgain();
    EXPECT_EQ(oneLine(changedFiles()), "") << "the other programs' own files";

    // The other programs still read every file.
    otherProgramsReadEverything(khalBefore, pythonBefore, {QStringLiteral("GS-12 time length")});
    EXPECT_FALSE(app->Event_CancelClose());
}

TEST_F(ForeignCalendar, ChangesReachOnlyWhatTheUserChanged) {
    const auto khalBefore = khal();
    const auto pythonBefore = pythonRefuses();
    bindShed(true, true, false);
    quiet();

    // The Outlook meeting's notes edited: its DESCRIPTION changes, and the
    // stamps say so; its quoted TZIDs, attendees, X-MS- lines and alarm stay.
    const QString outlookFile = QStringLiteral("hand-outlook-meeting.ics");
    const QByteArray outlookBefore = bytesOf(path(outlookFile));
    const auto meeting = sessionOf(kOutlook);
    ASSERT_NE(meeting, nullptr);
    meeting->SetComment(meeting->Comment() + QStringLiteral(" Plans approved."));
    advance(4);
    ASSERT_TRUE(waitUntil([&] { return bytesOf(path(outlookFile)).contains("Plans approved."); }, 20000));
    quiet();
    EXPECT_EQ(oneLine(changedLines(outlookBefore, bytesOf(path(outlookFile)))),
              "-DESCRIPTION, -DTSTAMP, -LAST-MODIFIED, +DESCRIPTION, +DTSTAMP, +LAST-MODIFIED")
        << bytesOf(path(outlookFile)).toStdString();
    EXPECT_TRUE(bytesOf(path(outlookFile)).contains("DTSTART;TZID=\"W. Europe Standard Time\":20260309T140000\r\n"));

    // The moved occurrence moved again, an hour later: that occurrence alone
    // changes, in its own zone; the series keeps its start, its notes and
    // its other occurrences at their own hours.
    const QString seriesFile = QStringLiteral("hand-weekly-moved-occurrence.ics");
    const QByteArray seriesBefore = bytesOf(path(seriesFile));
    const auto moved = sessionOf(kMoved);
    ASSERT_NE(moved, nullptr);
    EXPECT_EQ(moved->TheDate().UnixSeconds(), Date::fromFields(2026, 3, 3, 14, 0, 0, 0).UnixSeconds());
    moved->SetTheDate(Date::fromFields(2026, 3, 3, 15, 0, 0, 0));
    advance(4);
    ASSERT_TRUE(waitUntil([&] { return bytesOf(path(seriesFile)).contains("20260303T160000"); }, 20000));
    quiet();
    const QByteArray seriesAfter = bytesOf(path(seriesFile));
    const QByteArray master = seriesBefore.left(seriesBefore.indexOf("END:VEVENT"));
    EXPECT_TRUE(seriesAfter.startsWith(master)) << "the series' own lines stay\n" << seriesAfter.toStdString();
    EXPECT_TRUE(seriesAfter.contains("DTSTART;TZID=Europe/Berlin:20260303T160000\r\n"));
    EXPECT_TRUE(seriesAfter.contains("SEQUENCE:2\r\n")) << "a new time is a revision";
    const auto store = ALCalendarKit::GetStore();
    const auto calendar = store->CalendarWithUID(QStringLiteral("work"));
    const auto occurrences = [&] {
        QStringList starts;
        const auto events = calendar->Events(Date::fromFields(2026, 2, 1, 0, 0, 0, 0),
                                             Date::fromFields(2026, 4, 30, 0, 0, 0, 0));
        for (const auto& e : *events) {
            if (e->uid() == kSeries) {
                Date start = *e->startDate();
                start.SetGMTOffset(0);
                starts << start.SQLDateTime();
            }
        }
        return starts;
    };
    const QStringList expanded = occurrences();
    EXPECT_EQ(expanded.size(), 11) << oneLine(expanded);
    for (const char* start : {"2026-02-09 09:00:00", "2026-03-03 15:00:00", "2026-03-09 09:00:00",
                              "2026-03-30 08:00:00" /* summer time in Berlin */})
        EXPECT_TRUE(expanded.contains(QString::fromLatin1(start))) << start << ": " << oneLine(expanded);
    EXPECT_EQ(sessionOf(kSeries), nullptr);

    // Its session deleted: the series has one occurrence fewer, the rest
    // of the file (alarm, attendees) as it was.
    moved->Delete(true, nullptr, false, false);
    quiet();
    const QStringList fewer = occurrences();
    EXPECT_EQ(fewer.size(), 10) << oneLine(fewer);
    EXPECT_FALSE(fewer.contains(QStringLiteral("2026-03-03 15:00:00")));
    EXPECT_TRUE(bytesOf(path(seriesFile)).contains("ATTENDEE;CN=Bob Jones;PARTSTAT=ACCEPTED:mailto:bob@example.org\r\n"));
    EXPECT_TRUE(bytesOf(path(seriesFile)).contains("TRIGGER:-PT10M\r\n"));
    readAgain();
    EXPECT_EQ(sessionOf(kMoved), nullptr);

    // The first of two events sharing a file: only its own lines go.
    const auto first = sessionOf(QStringLiteral("two-a@example.org"));
    ASSERT_NE(first, nullptr);
    first->Delete(true, nullptr, false, false);
    quiet();
    const QByteArray two = bytesOf(path(QStringLiteral("hand-two-events.ics")));
    EXPECT_FALSE(two.contains("two-a@example.org"));
    EXPECT_TRUE(two.contains("UID:two-b@example.org\r\n") && two.contains("X-OTHER-APP-COLOUR:teal\r\n"))
        << two.toStdString();

    EXPECT_EQ(oneLine(changedFiles()),
              "hand-outlook-meeting.ics, hand-two-events.ics, hand-weekly-moved-occurrence.ics");

    // The other programs still read every file they read before.
    if (khalBefore) {
        const auto khalAfter = khal();
        ASSERT_TRUE(khalAfter);
        // (The file of two events now holds one: khal reads it too.)
        for (const QString& name : khalAfter->skipped)
            EXPECT_TRUE(khalBefore->skipped.contains(name)) << "khal no longer reads " << name.toStdString();
        EXPECT_TRUE(khalBefore->skipped.contains(QStringLiteral("hand-two-events.ics")));
        EXPECT_FALSE(khalAfter->skipped.contains(QStringLiteral("hand-two-events.ics")));
        EXPECT_TRUE(khalAfter->listing.contains(QStringLiteral("Plans approved.")));
        EXPECT_TRUE(khalAfter->listing.contains(QStringLiteral("GS-12 design meeting")));
        EXPECT_FALSE(khalAfter->listing.contains(QStringLiteral("design meeting (moved)")));
    } else {
        ADD_FAILURE() << "khal is not installed (scripts/install-deps.sh installs it)";
    }
    if (pythonBefore) {
        const auto pythonAfter = pythonRefuses();
        ASSERT_TRUE(pythonAfter);
        EXPECT_EQ(oneLine(*pythonAfter), oneLine(*pythonBefore)) << "the files python-icalendar refuses";
    } else {
        ADD_FAILURE() << "python3-icalendar is not installed (scripts/install-deps.sh installs it)";
    }
}

TEST_F(ForeignCalendar, AnExpenseAndASessionGetTheirEvents) {
    const auto shed = bindShed(true, true, false);
    quiet();
    // The main window's entry becomes an expense that takes over its UID.
    auto entry = shed->AddSession(Date::now(), 0, QStringLiteral("timber"), nullptr, Currency(), Currency(), QString(),
                                  true, false, nullptr, false, QString(), true, false);
    auto expense = shed->CopySession(entry->GetUID(), true, false, true);
    ASSERT_NE(expense, nullptr);
    ASSERT_TRUE(expense->IsExpense());
    expense->SetMoney(Currency::fromDouble(42.5));
    auto timed = shed->AddSession(Date::now(), 2700, QStringLiteral("framing"), nullptr, Currency(), Currency(),
                                  QString(), true, false, nullptr, false, QString(), true, false);
    timed->SetComment(QStringLiteral("framing the door"));
    advance(4);
    ASSERT_TRUE(waitUntil([&] { return !expense->iCalUID().isEmpty() && !timed->iCalUID().isEmpty(); }, 20000))
        << "expense: " << expense->iCalUID().toStdString();
    quiet();
    EXPECT_TRUE(eventOf(expense->iCalUID()).contains(QStringLiteral("42.50")));
    EXPECT_FALSE(expense->iCalNeedUpdate);

    // Two more, saved before their writes were due; then a restart.
    auto later = shed->AddSession(Date::now(), 600, QStringLiteral("sweeping"), nullptr, Currency(), Currency(),
                                  QString(), true, false, nullptr, false, QString(), true, false);
    auto laterExpense = shed->AddExpense(Date::now(), 0, QStringLiteral("nails"), nullptr, Currency::fromDouble(3),
                                         Currency(), QString(), true, false, nullptr, false, QString(), true);
    ASSERT_NE(laterExpense, nullptr);
    const QString laterUid = later->GetUID(), laterExpenseUid = laterExpense->GetUID();
    ASSERT_TRUE(File::SaveFile());
    EXPECT_FALSE(app->Event_CancelClose());
    startAgain();
    quiet();
    const auto files = eventFiles().size();

    // Every one of them edited after the restart: each event follows.
    for (const QString& uid : {expense->GetUID(), timed->GetUID(), laterUid, laterExpenseUid}) {
        SCOPED_TRACE(uid.toStdString());
        const auto s = app->SessionKeeper->GetSession(uid);
        ASSERT_NE(s, nullptr);
        s->SetComment(s->Comment() + QStringLiteral(" (checked)"));
        advance(4);
        ASSERT_TRUE(waitUntil([&] { return !s->CalEventHash.isEmpty() &&
                                           eventOf(CalALEvent::SplitLinkKey(s->iCalUID()).uid).contains("(checked)"); },
                              20000))
            << s->iCalUID().toStdString();
    }
    quiet();
    EXPECT_LE(eventFiles().size(), files + 2) << "one event each, none twice";
    EXPECT_EQ(oneLine(changedFiles()), "");
    EXPECT_FALSE(app->Event_CancelClose());
}

}  // namespace
