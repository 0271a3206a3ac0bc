// The other computer's work as whole cycles bring it: a tree of new records
// in one cycle and its later changes, the rows of a cycle whose notice to a
// window failed, and the windows that open or close while a cycle tells
// them. What the records hold afterwards is worked out by hand.
#include "tests/sync/cloud/RecordsOnCloudFixture.h"

#include "core/text/DiskIO.h"
#include "core/text/ImportStyle.h"
#include "core/utils/UtilsDates.h"
#include "model/client/Client.h"
#include "model/client/ClientKeeper.h"
#include "platform/RuntimeException.h"
#include "tests/support/ClockEdges.h"
#include "tests/support/ScopedLocale.h"

#include <QFile>
#include <QThread>

#include <atomic>
#include <thread>

namespace {

// 2026-03-10 12:00:00 UTC, the fixture's clock, in Unix seconds.
constexpr qint64 kNow = RecordsFixture::kStartMs / 1000;

class OtherComputersWork : public RecordsOnCloud {
protected:
    void SetUp() override {
        RecordsOnCloud::SetUp();
        // The helper applies the SQL it is given, as a pull writes rows, and
        // says it ran.
        QFile f(helperDir.filePath("helper.sh"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(QStringLiteral("#!/bin/sh\n"
                               "d=$(dirname \"$0\")\n"
                               "cat > /dev/null\n"
                               "if [ -f \"$d/sql\" ]; then sqlite3 '%1' < \"$d/sql\" || exit 3; rm \"$d/sql\"; fi\n"
                               "echo BWSYNCOK\n")
                    .arg(path)
                    .toUtf8());
        f.close();
        f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    std::shared_ptr<Session> session(const QString& uid) {
        auto s = app->SessionKeeper->GetSession(uid);
        return s && !s->Deleted() ? s : nullptr;
    }
    std::shared_ptr<Project> project(const QString& uid) {
        auto p = app->ProjectKeeper->FindProjectByUID(uid);
        return p && !p->Deleted() ? p : nullptr;
    }
    // The project's visible sessions: how many, and their seconds.
    static std::pair<int, int64_t> work(const std::shared_ptr<Project>& p) {
        int n = 0;
        int64_t seconds = 0;
        if (p)
            for (const auto& s : p->GetAllSessions())
                if (!s->Deleted() && !s->Invisible()) {
                    ++n;
                    seconds += s->DurationNotIncludingRunningTimer();
                }
        return {n, seconds};
    }
    static QString sessionRow(const QString& uid, const QString& projectUID, const QString& categoryUID,
                              int64_t seconds, const QString& notes, qint64 start = kNow) {
        return QStringLiteral(
                   "INSERT INTO session (guid, project_guid, category_guid, employee_guid, date, duration, expense,"
                   " rate, notes, billed, paused, disable_rounding, expense_includes_tax, last_modified, zuser_id)"
                   " VALUES ('%1', '%2', '%3', '77', %4, %5, NULL, 8000, '%6', 0, 0, 0, 0, %7, 77);")
            .arg(uid, projectUID, categoryUID, QString::number(start), QString::number(seconds), notes,
                 QString::number(kNow));
    }
    // Saves the projects block and reads it back into emptied project and
    // session stores, as the next start reads the data file.
    bool projectsSavedAndReopened() {
        flush();
        DiskIO io;
        if (!app->ProjectKeeper->Write(io, false))
            return false;
        const QStringList lines = io.Lines();
        app->SessionKeeper->EraseAll();
        app->ProjectKeeper->EraseAll();
        DiskIO in;
        for (const QString& line : lines)
            in.Append(line, false);
        const bool ok = app->ProjectKeeper->Read(in, 24, ImportStyle{});
        flush();
        return ok;
    }
    // One cycle through SyncNow with the helper applying `sql`; the rows it
    // posted delivered.
    bool cycleApplying(const QString& sql) {
        if (!sql.isEmpty())
            put("sql", sql.toUtf8());
        const bool ended = cycle();
        flush();
        return ended && !dravik->LastSyncFailed;
    }
};

// C1, C2, C10, C11, C14: a client, a category, a project of both and 22
// sessions of 0:30 arrive in one cycle, the sessions' UIDs sorting before
// their parents'; then one session goes, one grows to 1:30; then the
// project is renamed while its favourite flag changes in the same cycle.
TEST_F(OtherComputersWork, AWholeTreeInOneCycleAndItsChanges) {
    QString tree = QStringLiteral(
                       "INSERT INTO client (guid, name, zuser_id) VALUES ('L-zz', 'Acme', 77);"
                       "INSERT INTO category (guid, name, rate, last_modified, archived, zuser_id)"
                       " VALUES ('C-zz', 'Design', 8000, %1, 0, 77);"
                       "INSERT INTO project (guid, name, category_guid, client_guid, created, last_modified, zuser_id)"
                       " VALUES ('P-zz', 'Site', 'C-zz', 'L-zz', %1, %1, 77);"
                       "INSERT INTO private_data VALUES ('P-zz', 'favorite', '0', 77);")
                       .arg(kNow);
    for (int k = 0; k < 22; ++k)
        tree += sessionRow(QStringLiteral("A-%1").arg(k, 2, 10, QLatin1Char('0')), "P-zz", "C-zz", 1800,
                           QStringLiteral("part %1").arg(k));
    const struct {
        const char* label;
        QString sql;
        const char* name;
        bool favourite;
        int sessions;
        int64_t seconds;
    } steps[] = {
        {"the tree", tree, "Site", false, 22, 22 * 1800},
        {"one gone, one longer",
         QStringLiteral("DELETE FROM session WHERE guid = 'A-05';"
                        "UPDATE session SET duration = 5400, last_modified = %1 WHERE guid = 'A-06';")
             .arg(kNow + 60),
         "Site", false, 21, 20 * 1800 + 5400},
        {"renamed and made a favourite",
         QStringLiteral("UPDATE project SET name = 'Site Two', last_modified = %1 WHERE guid = 'P-zz';"
                        "UPDATE private_data SET prop_value = '1' WHERE guid = 'P-zz' AND prop_name = 'favorite';")
             .arg(kNow + 120),
         "Site Two", true, 21, 20 * 1800 + 5400},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.label);
        ASSERT_NO_FATAL_FAILURE(arrive(step.sql));
        const auto site = project("P-zz");
        ASSERT_TRUE(site);
        EXPECT_EQ(site->Name(), step.name);
        EXPECT_EQ(site->MenuFavorite(), step.favourite);
        ASSERT_TRUE(site->Client());
        EXPECT_EQ(site->Client()->Name(), "Acme");
        EXPECT_EQ(work(site), std::make_pair(step.sessions, step.seconds));
        int onDesign = 0;
        for (const auto& s : site->GetAllSessions())
            if (!s->Deleted() && !s->Invisible()) {
                onDesign += s->CategoryField() && s->CategoryField()->GetName() == "Design";
                EXPECT_EQ(s->Rate(), Currency::fromCents(8000)) << s->Comment().toStdString();
            }
        EXPECT_EQ(onDesign, step.sessions);
        int named = 0;
        for (const auto& p : app->ProjectKeeper->GetAllProjects())
            named += !p->Deleted() && p->UID() == QLatin1String("P-zz");
        EXPECT_EQ(named, 1);
    }
    EXPECT_FALSE(session("A-05"));
    ASSERT_TRUE(projectsSavedAndReopened());
    EXPECT_EQ(work(project("P-zz")), std::make_pair(21, int64_t(20 * 1800 + 5400))) << "after a save and reopen";
    EXPECT_FALSE(session("A-05")) << "deleted there, back after a reopen";
}

// C29: a window's notice fails in one cycle (at its beginning, with its
// updates, at its end). The rows that cycle pulled reach the records then
// or with the next cycle, whose helper pulls nothing: a category made
// there, a session deleted there, one lengthened there.
TEST_F(OtherComputersWork, RowsBehindAFailedNoticeArriveWithTheNextCycle) {
    enum class Fails { Begin, Updates, End };
    struct Throws : DravikObserverInterface {
        Fails where;
        bool armed = true;
        explicit Throws(Fails w) : where(w) {}
        void fire(Fails at) {
            if (armed && at == where) {
                armed = false;
                throw RuntimeException("the window failed");
            }
        }
        void SyncBegin() override { fire(Fails::Begin); }
        void UpdatesAvailable(const ChangeSet&) override { fire(Fails::Updates); }
        void SyncEnd(const QString&) override { fire(Fails::End); }
    };
    const struct {
        const char* label;
        Fails where;
        bool afterTheFirst;  // the rows are in the records after the failing cycle
    } cases[] = {
        {"begin", Fails::Begin, true},
        {"updates", Fails::Updates, false},
        {"end", Fails::End, true},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const QString tag = QString::number(++n);
        auto apollo = newProject("Apollo " + tag);
        auto gone = newSession(apollo, 1800, "deleted there " + tag);
        auto longer = newSession(apollo, 600, "lengthened there " + tag);
        ASSERT_NO_FATAL_FAILURE(written());
        ASSERT_TRUE(cycleApplying(QString())) << "a cycle that brings nothing";
        const QString goneUID = gone->UID, longerUID = longer->UID;
        gone.reset();
        longer.reset();
        const QString categoryUID = "C-late-" + tag;

        auto window = std::make_shared<Throws>(c.where);
        dravik->RegisterObserver(window);
        ASSERT_TRUE(cycleApplying(
            QStringLiteral("DELETE FROM session WHERE guid = '%1'; UPDATE session SET duration = 2700, last_modified = "
                           "last_modified + 60 WHERE guid = '%2'; INSERT INTO category (guid, name, rate, "
                           "last_modified, archived, zuser_id) VALUES ('%3', 'Late %4', 9500, %5, 0, 77);")
                .arg(goneUID, longerUID, categoryUID, tag, QString::number(kNow))));
        EXPECT_FALSE(window->armed) << "the window was told";
        EXPECT_TRUE(newWarnings().contains("DravikBase.NotifyObservers"));
        const auto arrived = [&] {
            const auto cat = app->CatKeeper->FindCategoryByUID(categoryUID);
            return cat && !cat->Deleted() && !session(goneUID) && session(longerUID) &&
                   session(longerUID)->DurationNotIncludingRunningTimer() == 2700;
        };
        EXPECT_EQ(arrived(), c.afterTheFirst) << "after the failing cycle";
        ASSERT_TRUE(cycleApplying(QString()));
        EXPECT_TRUE(arrived()) << "after the next cycle";
        EXPECT_EQ(work(apollo), std::make_pair(1, int64_t(2700))) << "Apollo: 45 minutes, as on the other computer";
        const auto cat = app->CatKeeper->FindCategoryByUID(categoryUID);
        ASSERT_TRUE(cat);
        EXPECT_EQ(cat->Rate(), Currency::fromCents(9500));
        dravik->RemoveObserver(window.get());
    }
}

// C28: windows that open and close while a cycle's thread tells them. A
// window registered twice hears each notice twice; a window closing as the
// cycle ends hears that end and nothing after; a window that opens as a
// cycle begins hears from that cycle's updates on. The updates reach the
// records after the thread's call, on the main thread.
TEST_F(OtherComputersWork, WindowsOpeningAndClosingWhileACycleTellsThem) {
    struct Window : DravikObserverInterface {
        std::function<void(Window&, const char*)> onNotice;
        QStringList heard;
        std::atomic<int> offMain{0};
        void note(const char* what) {
            heard << QString::fromLatin1(what);
            if (QThread::currentThread() != QCoreApplication::instance()->thread())
                ++offMain;
            if (onNotice)
                onNotice(*this, what);
        }
        void SyncBegin() override { note("begin"); }
        void UpdatesAvailable(const ChangeSet&) override { note("updates"); }
        void SyncEnd(const QString&) override { note("end"); }
    };
    auto twice = std::make_shared<Window>();
    auto closing = std::make_shared<Window>();
    auto opening = std::make_shared<Window>();
    bool opened = false;
    twice->onNotice = [&](Window&, const char* what) {
        if (!opened && qstrcmp(what, "begin") == 0) {
            opened = true;
            dravik->RegisterObserver(opening);
        }
    };
    closing->onNotice = [&](Window& w, const char* what) {
        if (qstrcmp(what, "end") == 0)
            dravik->RemoveObserver(&w);
    };
    dravik->RegisterObserver(twice);
    dravik->RegisterObserver(closing);
    dravik->RegisterObserver(twice);

    ASSERT_TRUE(dravik->CreateDBSnapShot());
    peek->exec(QStringLiteral("INSERT INTO category (guid, name, rate, last_modified, archived, zuser_id) VALUES "
                              "('C-told', 'Told', 7000, %1, 0, 77)")
                   .arg(kNow));
    const std::optional<ChangeSet> set = dravik->GatherChanges();
    ASSERT_TRUE(set.has_value());
    // As the cycle's thread does: begin, updates, end, twice.
    std::atomic<bool> done{false};
    std::atomic<int> failures{0};
    std::thread cycleThread([&] {
        for (int round = 0; round < 2; ++round) {
            failures += !dravik->NotifyObservers(0, QString(), std::nullopt);
            failures += !dravik->NotifyObservers(1, QString(), round == 0 ? set : std::optional<ChangeSet>(ChangeSet()));
            failures += !dravik->NotifyObservers(2, QStringLiteral("BWSYNCOK"), std::nullopt);
        }
        done = true;
    });
    const bool finished = waitUntil([&] { return done.load(); }, 20000);
    cycleThread.join();
    ASSERT_TRUE(finished);
    flush();
    EXPECT_EQ(failures.load(), 0);
    EXPECT_EQ(twice->heard, QStringList({"begin", "begin", "updates", "updates", "end", "end", "begin", "begin",
                                         "updates", "updates", "end", "end"}));
    EXPECT_EQ(closing->heard, QStringList({"begin", "updates", "end"}));
    EXPECT_EQ(opening->heard, QStringList({"updates", "end", "begin", "updates", "end"}));
    const auto told = app->CatKeeper->FindCategoryByUID("C-told");
    ASSERT_TRUE(told);
    EXPECT_EQ(told->Rate(), Currency::fromCents(7000));
    ASSERT_TRUE(waitUntil([&] { return !app->Freeze; }, 5000)) << "the windows' freeze ends";
    dravik->RemoveObserver(twice.get());
    dravik->RemoveObserver(twice.get());
    dravik->RemoveObserver(opening.get());
}

// C22: a pre-release build notes each cycle's length in the sync log in
// seconds, with thousands separators and one decimal, whatever the
// locale the program runs in (the log is read by support, not the user).
TEST_F(OtherComputersWork, ACyclesLengthInTheSyncLogInEveryLocale) {
    app->SetStageCode(1);
    const struct {
        double ms;
        const char* line;
    } cases[] = {
        {1500, "Sync Ending, total Sync time = 1.5s"},
        {1234567, "Sync Ending, total Sync time = 1,234.6s"},
        {98765432100.0, "Sync Ending, total Sync time = 98,765,432.1s"},
        {0, "Sync Ending, total Sync time = 0.0s"},
    };
    for (const char* locale : {"de_DE", "fr_FR", "en_IN", "ja_JP", "ar_EG"}) {
        ScopedLocale in{QString::fromLatin1(locale)};
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(locale) + " " + c.line);
            dravik->LastSyncDuration = c.ms;
            const qsizetype before = syncLogText().size();
            ASSERT_TRUE(dravik->NotifyObservers(2, QStringLiteral("BWSYNCOK"), std::nullopt));
            // The lines this end of a cycle wrote.
            QStringList written;
            for (const QString& l : syncLogText().mid(before).split('\n'))
                if (l.contains(QLatin1String("Sync Ending")))
                    written << l.mid(l.indexOf(QLatin1String("Sync Ending")));
            EXPECT_EQ(written, QStringList{QString::fromLatin1(c.line)});
        }
    }
}

// C2: a client deleted on the other computer, its project moved to another
// client, to none, or left naming it: the client goes here, the project
// and its 0:30 stay, naming the client the row names, and so after a save
// and reopen.
TEST_F(OtherComputersWork, AClientGoneThereWithItsProjectMoved) {
    const struct {
        const char* label;
        const char* projectRow;  // the project row's change in the same cycle, if any
        const char* client;      // the project's client afterwards
    } cases[] = {
        {"moved to Beta", "UPDATE project SET client_guid = '%2', last_modified = last_modified + 60 WHERE guid = '%1';",
         "Beta"},
        {"moved to none",
         "UPDATE project SET client_guid = '', last_modified = last_modified + 60 WHERE guid = '%1' AND '%2' <> '';",
         ""},
        {"left naming it", "SELECT '%1', '%2';", ""},
    };
    auto beta = app->ClientKeeper->CreateClient(QStringLiteral("Beta"));
    ASSERT_TRUE(beta);
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const QString tag = QString::number(++n);
        auto acme = app->ClientKeeper->CreateClient("Acme " + tag);
        ASSERT_TRUE(acme);
        auto site = newProject("Site " + tag);
        site->SetClient(acme);
        newSession(site, 1800, "work " + tag);
        ASSERT_NO_FATAL_FAILURE(written());
        const QString siteUID = site->UID(), acmeUID = acme->UID();
        ASSERT_NO_FATAL_FAILURE(arrive(QStringLiteral("DELETE FROM client WHERE guid = '%1';").arg(acmeUID) +
                                       QString::fromLatin1(c.projectRow).arg(siteUID, beta->UID())));
        const auto gone = app->ClientKeeper->Get(acmeUID);
        EXPECT_TRUE(!gone || gone->Deleted) << "deleted there";
        ASSERT_TRUE(project(siteUID));
        const auto client = project(siteUID)->Client();
        EXPECT_EQ(client && !client->Deleted ? client->Name() : QString(), QString::fromLatin1(c.client));
        EXPECT_EQ(work(project(siteUID)), std::make_pair(1, int64_t(1800)));
        ASSERT_TRUE(projectsSavedAndReopened());
        ASSERT_TRUE(project(siteUID)) << "after a save and reopen";
        const auto reopened = project(siteUID)->Client();
        EXPECT_EQ(reopened && !reopened->Deleted ? reopened->Name() : QString(), QString::fromLatin1(c.client))
            << "after a save and reopen";
        EXPECT_EQ(work(project(siteUID)), std::make_pair(1, int64_t(1800))) << "after a save and reopen";
    }
}

// C9: sessions the other computer started at the clock's edges of this
// computer's zone (both passes of the hour the clocks go back, after the
// skipped hour, around midnight, the year's turn, 29 February) start here
// at that moment and at that wall clock and offset, and so after a save
// and reopen; the two passes of the repeated hour stay an hour apart.
TEST_F(OtherComputersWork, SessionsStartedAtTheClocksEdges) {
    const QList<ClockEdge> edges = ClockEdges();
    ASSERT_FALSE(edges.isEmpty());
    auto site = newProject(QStringLiteral("Site"));
    ASSERT_NO_FATAL_FAILURE(written());
    QString rows;
    for (int k = 0; k < edges.size(); ++k)
        rows += sessionRow(QStringLiteral("S-edge-%1").arg(k), site->UID(), QString(), 1800,
                           QString::fromLatin1(edges[k].name), localTextMs(QString::fromLatin1(edges[k].at)) / 1000);
    ASSERT_NO_FATAL_FAILURE(arrive(rows));
    const auto check = [&](const char* when) {
        for (int k = 0; k < edges.size(); ++k) {
            SCOPED_TRACE(std::string(edges[k].name) + ", " + when);
            const auto s = session(QStringLiteral("S-edge-%1").arg(k));
            ASSERT_TRUE(s);
            EXPECT_EQ(qint64(Utils::GetUnixTimeFromDate(s->TheDate())),
                      localTextMs(QString::fromLatin1(edges[k].at)) / 1000);
            EXPECT_EQ(localText(s->TheDate()), QString::fromLatin1(edges[k].at));
            EXPECT_EQ(s->DurationNotIncludingRunningTimer(), 1800);
        }
    };
    check("as the rows came");
    ASSERT_TRUE(projectsSavedAndReopened());
    check("after a save and reopen");
    EXPECT_EQ(work(project(site->UID())), std::make_pair(int(edges.size()), int64_t(edges.size()) * 1800));
}

// C29, C21: the notes of a session changed there come in a cycle whose
// notice to a window fails; before the next cycle this computer changes
// the session's length, its record still holding the old notes. Both
// changes stand, here and in the database the other computer syncs from.
TEST_F(OtherComputersWork, AnEditHereBetweenAFailedNoticeAndTheNextCycle) {
    struct Throws : DravikObserverInterface {
        bool armed = true;
        void UpdatesAvailable(const ChangeSet&) override {
            if (armed) {
                armed = false;
                throw RuntimeException("the window failed");
            }
        }
    };
    const struct {
        const char* label;
        const char* fieldHere;  // "duration" or "notes"
    } cases[] = {
        {"length here, notes there", "duration"},
        {"notes here and there", "notes"},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const QString tag = QString::number(++n);
        auto apollo = newProject("Apollo " + tag);
        auto s = newSession(apollo, 600, "before " + tag);
        ASSERT_NO_FATAL_FAILURE(written());
        ASSERT_TRUE(cycleApplying(QString()));
        const QString uid = s->UID;
        auto window = std::make_shared<Throws>();
        dravik->RegisterObserver(window);
        ASSERT_TRUE(cycleApplying(QStringLiteral("UPDATE session SET notes = 'there %1', last_modified = "
                                                 "last_modified + 60 WHERE guid = '%2';")
                                      .arg(tag, uid)));
        ASSERT_FALSE(window->armed);
        ASSERT_EQ(s->Comment(), "before " + tag) << "the failed notice delivered nothing";
        advance(120);
        const bool notesHere = qstrcmp(c.fieldHere, "notes") == 0;
        if (notesHere)
            s->SetComment("here " + tag);
        else
            s->SetDurationNotIncludingRunningTimer(2700);
        flush();
        ASSERT_TRUE(cycleApplying(QString()));
        // Where both changed the notes, the later change (made here) stands.
        const QString notes = notesHere ? "here " + tag : "there " + tag;
        const int64_t seconds = notesHere ? 600 : 2700;
        EXPECT_EQ(s->Comment(), notes);
        EXPECT_EQ(s->DurationNotIncludingRunningTimer(), seconds);
        EXPECT_EQ(peek->one(QStringLiteral("SELECT notes || '|' || duration FROM session WHERE guid = '%1'").arg(uid)),
                  notes + "|" + QString::number(seconds))
            << "the row the other computer syncs from";
        dravik->RemoveObserver(window.get());
    }
}

}  // namespace
