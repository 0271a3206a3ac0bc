// Changes made while a cycle runs, kept when the account signs out before
// that cycle ends, are written by the one cycle the sign-out owes the
// account. Each case is a record of its own, changed while the cycle runs
// (and some changed again once signed out); the rows the owed cycle leaves in
// the account's database, and the team mates it names to be told, are
// compared with what was typed and with who shares the projects involved.
#include "tests/support/ScopedTZ.h"
#include "tests/sync/SyncDatabase.h"
#include "tests/sync/cloud/TwoComputers.h"

#include <QMutex>

#include <algorithm>
#include <set>

namespace {

// The team mates still to be told when a cycle ends: the cycle hands them
// over right after its observers hear of the end.
class MatesAtTheEnd : public DravikObserverInterface {
public:
    explicit MatesAtTheEnd(DravikBase* d) : dravik(d) {}
    void SyncEnd(const QString&) override {
        QMutexLocker lock(&guard);
        ++ends;
        last = dravik->EmployeesToNotify();
    }
    int endsSoFar() {
        QMutexLocker lock(&guard);
        return ends;
    }
    std::set<int64_t> lastMates() {
        QMutexLocker lock(&guard);
        return {last.begin(), last.end()};
    }

private:
    DravikBase* dravik;
    QMutex guard;
    int ends = 0;
    std::vector<int64_t> last;
};

class KeptAtASignOut : public TwoComputers {
protected:
    void TearDown() override {
        if (mates)
            dravik->RemoveObserver(mates.get());
        TwoComputers::TearDown();
    }
    // A shared project of its own group, whose one mate sees the others'
    // work: the mate's id is the group's times 100 plus one.
    std::shared_ptr<Project> sharedProject(const QString& name, int64_t group, syncdb::Peek& peek,
                                           bool seesOthers = true) {
        auto p = newProject(name);
        p->SetGroup_id(group);
        const QString mate = QString::number(group * 100 + 1);
        peek.exec(QStringLiteral("INSERT INTO employee (guid, first, last, email, zuser_id) VALUES "
                                 "(%1, 'Mate', '%1', 'mate%1@example.org', %1)")
                      .arg(mate));
        peek.exec(QStringLiteral("INSERT INTO proj2emp (project_guid, email, zgroup_id, allowed_to_see_others) "
                                 "VALUES ('%1', 'mate%2@example.org', %3, '%4')")
                      .arg(p->UID(), mate)
                      .arg(group)
                      .arg(seesOthers ? 1 : 0));
        return p;
    }
    // Starts a cycle whose pull is answered late and waits until it runs.
    void startASlowCycle() {
        server.request("/admin/fault", "{\"delay\": 3}");
        dravik->HaveLocalChangesToUpload = true;
        dravik->SyncNow();
        ASSERT_TRUE(waitUntil([&] { return dravik->SyncInProgress.load(); }, 10000));
    }
    // Signs out while that cycle runs, then waits for it and the one owed.
    void signOutAndAwaitTheOwedCycle(const std::function<void()>& whileSignedOut = {}) {
        const int endsBefore = mates->endsSoFar();
        // As the Sync page signs out: cloud sync goes off with the account.
        dravik->Logout(false, true);
        flush();
        if (whileSignedOut)
            whileSignedOut();
        flush();
        ASSERT_TRUE(waitUntil([&] { return mates->endsSoFar() >= endsBefore + 2 && !dravik->SyncThreadRunning(); },
                              90000))
            << "the owed cycle did not run; cycles ended: " << mates->endsSoFar() - endsBefore;
        flush();
    }
    QString stored(syncdb::Peek& peek, const QString& sql, const QString& guid) {
        return peek.one(QString(sql).replace(QStringLiteral("?"), QLatin1Char('\'') + guid + QLatin1Char('\'')));
    }

    std::shared_ptr<MatesAtTheEnd> mates;
};

}  // namespace

TEST_F(KeptAtASignOut, OwedCycleWritesTheRowsAsTheyStoodAndTellsEveryTeamInvolved) {
    ASSERT_NO_FATAL_FAILURE(startServersAndSignIn());
    mates = std::make_shared<MatesAtTheEnd>(dravik);
    dravik->RegisterObserver(mates);
    syncdb::Peek peek(DravikBase::LocalDBPath(user.name));

    const QString typed = QStringLiteral("l1\r\nl2\rl3\u2028x\U0001F600 & <b>");
    const auto notesOnly = sharedProject(QStringLiteral("Kept A"), 21, peek);
    const auto leftFrom = sharedProject(QStringLiteral("Kept B"), 22, peek);
    const auto movedTo = sharedProject(QStringLiteral("Kept C"), 23, peek);
    const auto leftShared = sharedProject(QStringLiteral("Kept D"), 24, peek);
    const auto unshared = newProject(QStringLiteral("Kept E"));
    const auto deleted = sharedProject(QStringLiteral("Kept F"), 25, peek);
    const auto changedAgain = sharedProject(QStringLiteral("Kept G"), 26, peek);
    const auto s1 = newSession(notesOnly, 3600, QStringLiteral("c01"));
    const auto s3 = newSession(leftFrom, 600, QStringLiteral("c03"));
    const auto s4 = newSession(leftShared, 600, QStringLiteral("c04"));
    const auto s2 = newSession(changedAgain, 600, QStringLiteral("c02"));
    const auto timedLeft = sharedProject(QStringLiteral("Kept H"), 27, peek);
    const auto timedTo = sharedProject(QStringLiteral("Kept I"), 28, peek);
    const auto s5 = newSession(timedLeft, 600, QStringLiteral("c03 timing"));
    s5->StartTiming(false);
    flush();
    ASSERT_TRUE(cycle()) << dravik->mLastResult.toStdString();
    ASSERT_EQ(stored(peek, "SELECT zgroup_id FROM session WHERE guid = ?", s4->UID), "24") << "set up";

    ASSERT_NO_FATAL_FAILURE(startASlowCycle());
    s1->SetComment(typed);
    s3->SetProject(movedTo, true);
    s4->SetProject(unshared, true);
    app->ProjectKeeper->Delete(deleted, std::nullopt, true, nullptr);
    s2->SetComment(QStringLiteral("c02 as signed out"));
    s5->SetProject(timedTo, true);
    flush();
    ASSERT_NO_FATAL_FAILURE(signOutAndAwaitTheOwedCycle([&] { s2->SetComment(QStringLiteral("c02 later")); }));

    struct Row {
        const char* id;
        QString sql;
        QString guid;
        QString want;
    };
    const Row rows[] = {
        {"c01 notes as typed, duration kept", "SELECT notes, duration FROM session WHERE guid = ?", s1->UID,
         typed + QStringLiteral("|3600")},
        {"c02 notes as at the sign-out", "SELECT notes FROM session WHERE guid = ?", s2->UID,
         QStringLiteral("c02 as signed out")},
        {"c03 moved between shared projects", "SELECT project_guid, zgroup_id FROM session WHERE guid = ?",
         s3->UID, movedTo->UID() + QStringLiteral("|23")},
        {"c04 moved into an unshared project", "SELECT project_guid, ifnull(zgroup_id, 0) FROM session WHERE guid = ?",
         s4->UID, unshared->UID() + QStringLiteral("|0")},
        {"c05 deleted project's row gone", "SELECT count(*) FROM project WHERE guid = ?", deleted->UID(),
         QStringLiteral("0")},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.id);
        EXPECT_EQ(stored(peek, r.sql, r.guid).toStdString(), r.want.toStdString());
    }

    // Each group's mate: c01's project (21), the project c03 left (22) and
    // the one it reached (23), the project c04 left (24), the deleted
    // project (25), c02's (26) and the project the timing session left (27),
    // whose team sees it go while it times.
    const std::set<int64_t> told = mates->lastMates();
    for (const int64_t mate : {2101, 2201, 2301, 2401, 2501, 2601, 2701}) {
        SCOPED_TRACE(mate);
        EXPECT_TRUE(told.count(mate)) << "not told by the owed cycle";
    }
}

// Start moments kept at a sign-out go up as the same instants: midnight, both
// hours of the autumn night and the hour after the spring gap in Berlin,
// whatever zone the program runs in.
TEST_F(KeptAtASignOut, StartMomentsGoUpAsTheSameInstants) {
    ASSERT_NO_FATAL_FAILURE(startServersAndSignIn());
    mates = std::make_shared<MatesAtTheEnd>(dravik);
    dravik->RegisterObserver(mates);
    syncdb::Peek peek(DravikBase::LocalDBPath(user.name));
    struct Case {
        const char* id;
        qint64 unix;
    };
    const Case cases[] = {
        {"c10 2026-10-25 00:00 CEST", 1792879200},
        {"c10 2026-10-25 02:30 CEST", 1792888200},
        {"c10 2026-10-25 02:30 CET", 1792891800},
        {"c10 2026-03-29 03:00 CEST", 1774746000},
    };
    const auto p = newProject(QStringLiteral("Moments"));
    std::vector<std::shared_ptr<Session>> sessions;
    for (const Case& c : cases)
        sessions.push_back(newSession(p, 1800, QString::fromLatin1(c.id)));
    flush();
    ASSERT_TRUE(cycle()) << dravik->mLastResult.toStdString();

    ASSERT_NO_FATAL_FAILURE(startASlowCycle());
    for (size_t k = 0; k < sessions.size(); ++k)
        sessions[k]->SetDate(Date::fromQDateTime(QDateTime::fromSecsSinceEpoch(cases[k].unix, Qt::UTC)));
    flush();
    ASSERT_NO_FATAL_FAILURE(signOutAndAwaitTheOwedCycle());
    for (size_t k = 0; k < sessions.size(); ++k) {
        SCOPED_TRACE(cases[k].id);
        EXPECT_EQ(stored(peek, "SELECT date, duration FROM session WHERE guid = ?", sessions[k]->UID).toStdString(),
                  (QString::number(cases[k].unix) + QStringLiteral("|1800")).toStdString());
    }
}

// Expense amounts kept at a sign-out go up in hundredths as this computer
// shows and bills them: huge, negative, nothing at all, and half a cent.
TEST_F(KeptAtASignOut, ExpenseAmountsGoUpInTheHundredthsShownHere) {
    ASSERT_NO_FATAL_FAILURE(startServersAndSignIn());
    mates = std::make_shared<MatesAtTheEnd>(dravik);
    dravik->RegisterObserver(mates);
    syncdb::Peek peek(DravikBase::LocalDBPath(user.name));
    struct Case {
        const char* id;
        Currency amount;
        const char* stored;
    };
    const Case cases[] = {
        {"c09 huge", Currency::fromCents(1234567890), "1234567890"},
        {"c09 negative", Currency::fromCents(-1234), "-1234"},
        {"c09 nothing", Currency::fromCents(0), "0"},
        {"c09 half a cent", Currency::fromDouble(12.345), "1235"},
    };
    const auto p = newProject(QStringLiteral("Amounts"));
    std::vector<std::shared_ptr<Session>> expenses;
    for (const Case& c : cases)
        expenses.push_back(p->AddExpense(Date::now(), 0, QString::fromLatin1(c.id), nullptr, Currency::fromCents(100),
                                         Currency(), QString(), true, false, nullptr, false, QString(), true));
    flush();
    ASSERT_TRUE(cycle()) << dravik->mLastResult.toStdString();

    ASSERT_NO_FATAL_FAILURE(startASlowCycle());
    for (size_t k = 0; k < expenses.size(); ++k)
        expenses[k]->SetExpenseAmount(cases[k].amount);
    flush();
    ASSERT_NO_FATAL_FAILURE(signOutAndAwaitTheOwedCycle());
    for (size_t k = 0; k < expenses.size(); ++k) {
        SCOPED_TRACE(cases[k].id);
        EXPECT_EQ(stored(peek, "SELECT ifnull(expense, 'NULL') FROM session WHERE guid = ?", expenses[k]->UID)
                      .toStdString(),
                  cases[k].stored);
    }
}

namespace {

class RefusedWrites : public TwoComputers {
protected:
    // The database can grow no more: every write that needs a new page fails
    // as on a full disk. Only the program's own connection is limited.
    void fill() {
        const DBResult pages = dravik->DB.exec(QStringLiteral("PRAGMA page_count"));
        ASSERT_TRUE(pages.ok());
        ASSERT_TRUE(dravik->DB.exec(QStringLiteral("PRAGMA max_page_count = %1").arg(pages.firstInteger())).ok());
    }
    void unfill() { ASSERT_TRUE(dravik->DB.exec(QStringLiteral("PRAGMA max_page_count = 1073741823")).ok()); }
    QString notesOf(const QString& guid) {
        syncdb::Peek peek(DravikBase::LocalDBPath(user.name));
        return peek.one(QStringLiteral("SELECT notes FROM session WHERE guid = '%1'").arg(guid));
    }
};

}  // namespace

// Long notes (a non-BMP character across the column's cut) typed while the
// database is full: the change is kept, not lost, and reaches the database
// once it has room again; the stored text is the typed one up to the cut,
// never half a character.
TEST_F(RefusedWrites, AChangeMetByAFullDatabaseIsKeptUntilItFits) {
    ASSERT_NO_FATAL_FAILURE(startServersAndSignIn());
    QString typed = QString(14999, QLatin1Char('a')) + QStringLiteral("\U0001F600") + QString(5000, QLatin1Char('b'));
    const auto p = newProject(QStringLiteral("Full"));
    struct Case {
        const char* id;
        bool quitWhileFull;
    };
    for (const Case c : {Case{"c13 room again while running", false}, Case{"c14 quit while full", true}}) {
        SCOPED_TRACE(c.id);
        const auto s = newSession(p, 600, QString::fromLatin1(c.id));
        flush();
        ASSERT_TRUE(cycle()) << dravik->mLastResult.toStdString();
        const QString guid = s->UID;
        ASSERT_NO_FATAL_FAILURE(fill());
        s->SetComment(typed);
        flush();
        ASSERT_EQ(notesOf(guid).toStdString(), c.id) << "the full database took it";
        if (c.quitWhileFull) {
            quit();
            startAgain();
        } else {
            ASSERT_NO_FATAL_FAILURE(unfill());
            ASSERT_TRUE(cycle()) << dravik->mLastResult.toStdString();
        }
        const QString now = notesOf(guid);
        EXPECT_TRUE(now == typed.left(15001) || now == typed.left(14999))
            << now.size() << " characters, ending " << now.right(3).toStdString();
    }
}

// The project link rows a change implies (a session's project and category,
// a project's default category and client) are written with the change
// whether it went up with the next cycle, was kept at a sign-out during a
// cycle or at a quit the database refused, and the project's whole team
// hears of a category or client newly offered.
TEST_F(KeptAtASignOut, LinkRowsOfAKeptChangeAreWrittenAndTheWholeTeamTold) {
    ASSERT_NO_FATAL_FAILURE(startServersAndSignIn());
    mates = std::make_shared<MatesAtTheEnd>(dravik);
    dravik->RegisterObserver(mates);
    enum class Kept { NotKept, AtASignOut, AtAQuit };
    struct Case {
        const char* id;
        Kept kept;
        int64_t group;
    };
    const Case cases[] = {{"queued, next cycle", Kept::NotKept, 41},
                          {"c03 kept at a sign-out", Kept::AtASignOut, 51},
                          {"c14 kept at a quit", Kept::AtAQuit, 61}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        std::optional<syncdb::Peek> peek(std::in_place, DravikBase::LocalDBPath(user.name));
        const QString tag = QString::fromLatin1(c.id).left(6);
        // Each mate sees only their own work: only a notice to everyone
        // reaches them.
        const auto ofSession = sharedProject(tag + QStringLiteral(" P"), c.group, *peek, false);
        const auto ofDefault = sharedProject(tag + QStringLiteral(" R"), c.group + 1, *peek, false);
        const auto ofClient = sharedProject(tag + QStringLiteral(" Q"), c.group + 2, *peek, false);
        const auto k1 = newCategory(tag + QStringLiteral(" K1"), Currency::fromCents(5000));
        const auto k2 = newCategory(tag + QStringLiteral(" K2"), Currency::fromCents(6000));
        const auto client = app->ClientKeeper->CreateClient(tag + QStringLiteral(" L"));
        ASSERT_TRUE(client);
        const auto s = newSession(ofSession, 600, tag + QStringLiteral(" s"));
        flush();
        ASSERT_TRUE(cycle()) << dravik->mLastResult.toStdString();
        const QStringList uids{ofSession->UID(), k1->UID(), ofDefault->UID(), k2->UID(), ofClient->UID(),
                               client->UID()};

        if (c.kept == Kept::AtAQuit) {
            // The database can grow no more: the changes wait for the quit,
            // which keeps them for the next start.
            const DBResult pages = dravik->DB.exec(QStringLiteral("PRAGMA page_count"));
            ASSERT_TRUE(dravik->DB.exec(QStringLiteral("PRAGMA max_page_count = %1").arg(pages.firstInteger())).ok());
        } else {
            ASSERT_NO_FATAL_FAILURE(startASlowCycle());
        }
        s->SetTheCategory(k1);
        ofDefault->SetDefaultCategory(k2);
        ofClient->SetClient(client);
        flush();
        if (c.kept == Kept::AtASignOut) {
            ASSERT_NO_FATAL_FAILURE(signOutAndAwaitTheOwedCycle());
        } else if (c.kept == Kept::AtAQuit) {
            peek.reset();
            quit();
            startAgain();
            peek.emplace(DravikBase::LocalDBPath(user.name));
            ASSERT_TRUE(cycle()) << dravik->mLastResult.toStdString();
        } else {
            ASSERT_TRUE(waitUntil([&] { return !dravik->SyncThreadRunning(); }, 60000));
            flush();
            ASSERT_TRUE(cycle()) << dravik->mLastResult.toStdString();
        }
        const auto pair = [&](const char* table, const char* column, const QString& project, const QString& other) {
            return peek->one(QStringLiteral("SELECT count(*) FROM %1 WHERE project_guid = '%2' AND %3 = '%4'")
                                 .arg(QString::fromLatin1(table), project, QString::fromLatin1(column), other));
        };
        EXPECT_EQ(pair("PROJECT_AVAILABLE_CATEGORIES", "category_guid", uids[0], uids[1]), "1")
            << "the session's project and category";
        EXPECT_EQ(pair("PROJECT_AVAILABLE_CATEGORIES", "category_guid", uids[2], uids[3]), "1")
            << "the project's default category";
        EXPECT_EQ(pair("PROJECT_AVAILABLE_CLIENTS", "client_guid", uids[4], uids[5]), "1")
            << "the project's client";
        const std::set<int64_t> told = mates->lastMates();
        for (const int64_t mate : {c.group * 100 + 1, (c.group + 1) * 100 + 1, (c.group + 2) * 100 + 1}) {
            SCOPED_TRACE(mate);
            EXPECT_TRUE(told.count(mate)) << "not told";
        }
        if (c.kept == Kept::AtASignOut) {
            // Signed in again for the next case.
            app->Prefs->WinPrefSyncCloud = true;
            ASSERT_NO_FATAL_FAILURE(signIn(server.base, accounts.base));
        }
    }
}

namespace {

// Commands of the other computer beside carryOut's, records by UID:
//   duration|<uid>|<seconds>   notes-set|<uid>|<notes>
//   share|<project uid>|<group>
//   show|<uid>                 "<notes as UTF-8 hex>|<duration>|<expense cents>"
class KeptOnTwoComputers : public KeptAtASignOut {
protected:
    QStringList carry(const QString& line) {
        const QStringList f = line.split('|');
        if (f[0] == "share") {
            // As the team window shares a project: its group, and its
            // sessions sent again to carry it.
            const auto p = app->ProjectKeeper->FindProjectByUID(f.value(1));
            if (!p)
                return {"no project " + f.value(1)};
            p->SetGroup_id(f.value(2).toLongLong());
            p->SyncExportJustShared({});
            flush();
            return {};
        }
        if (f[0] != "duration" && f[0] != "notes-set" && f[0] != "show")
            return carryOut(line);
        const auto s = app->SessionKeeper->GetSession(f.value(1));
        if (!s)
            return {"no session " + f.value(1)};
        if (f[0] == "show")
            return {shown(s)};
        if (f[0] == "duration")
            s->SetDurationNotIncludingRunningTimer(f.value(2).toLongLong());
        else
            s->SetComment(f.value(2));
        flush();
        return {};
    }
    static QString shown(const std::shared_ptr<Session>& s) {
        return QString::fromLatin1(s->Comment().toUtf8().toHex()) + "|" +
               QString::number(s->DurationNotIncludingRunningTimer()) + "|" +
               (s->IsExpense() ? QString::number(s->ExpenseAmount().toCentsRounded()) : QStringLiteral("-"));
    }
    static std::string want(const QString& notes, qint64 duration, const QString& cents) {
        return (QString::fromLatin1(notes.toUtf8().toHex()) + "|" + QString::number(duration) + "|" + cents)
            .toStdString();
    }
};

}  // namespace

// The other computer: started by KeptOnTwoComputers.BothSeeWhatWasTypedOnEither only.
TEST_F(KeptOnTwoComputers, OtherComputer) {
    if (!isOther())
        GTEST_SKIP() << "started by KeptOnTwoComputers.BothSeeWhatWasTypedOnEither";
    serveAsOther([this](const QString& line) { return carry(line); });
}

// Changes kept at a sign-out during a cycle that brought the other
// computer's changes of the same sessions: a field only one side changed
// takes that side's value, one both changed the later change (this
// computer's, made during the cycle), and what was typed arrives unchanged.
TEST_F(KeptOnTwoComputers, BothSeeWhatWasTypedOnEither) {
    if (isOther())
        GTEST_SKIP();
    ASSERT_NO_FATAL_FAILURE(startServersAndSignIn());
    mates = std::make_shared<MatesAtTheEnd>(dravik);
    dravik->RegisterObserver(mates);
    const QString typed = QStringLiteral("l1\r\nl2\rl3\u2028x\U0001F600\u00a0\t=1");
    at(0);
    const auto p = newProject(QStringLiteral("Both"));
    const auto otherField = newSession(p, 3600, QStringLiteral("c15 other field"));
    const auto sameField = newSession(p, 3600, QStringLiteral("c15 same field"));
    const auto asTyped = newSession(p, 3600, QStringLiteral("c01 as typed"));
    const auto amount = p->AddExpense(Date::now(), 0, QStringLiteral("c09 amount"), nullptr, Currency::fromCents(100),
                                      Currency(), QString(), true, false, nullptr, false, QString(), true);
    flush();
    ASSERT_TRUE(cycle()) << dravik->mLastResult.toStdString();
    startOther(QStringLiteral("KeptOnTwoComputers.OtherComputer"));
    ASSERT_EQ(onOther({"at|100", "duration|" + otherField->UID + "|7200", "notes-set|" + sameField->UID + "|B's notes",
                       "sync"}),
              QStringList{"synced"});

    at(300);
    ASSERT_NO_FATAL_FAILURE(startASlowCycle());
    otherField->SetComment(QStringLiteral("A's notes"));
    sameField->SetComment(QStringLiteral("A's later notes"));
    asTyped->SetComment(typed);
    amount->SetExpenseAmount(Currency::fromCents(-1234));
    flush();
    ASSERT_NO_FATAL_FAILURE(signOutAndAwaitTheOwedCycle());

    struct Row {
        const char* id;
        std::shared_ptr<Session> session;
        std::string want;
    };
    const Row rows[] = {
        {"c15 notes here, duration there", otherField, want(QStringLiteral("A's notes"), 7200, "-")},
        {"c15 notes on both: the later", sameField, want(QStringLiteral("A's later notes"), 3600, "-")},
        {"c01 notes as typed", asTyped, want(typed, 3600, "-")},
        {"c09 negative amount", amount, want(QStringLiteral("c09 amount"), 0, "-1234")},
    };
    QStringList lines{"at|400", "sync"};
    for (const Row& r : rows)
        lines << "show|" + r.session->UID;
    const QStringList there = onOther(lines);
    ASSERT_EQ(there.value(0), "synced") << there.join('\n').toStdString();
    for (size_t k = 0; k < std::size(rows); ++k) {
        SCOPED_TRACE(rows[k].id);
        EXPECT_EQ(there.value(int(k) + 1).toStdString(), rows[k].want) << "on the other computer";
        EXPECT_EQ(shown(rows[k].session).toStdString(), rows[k].want) << "in the file left open here";
    }
    stopOther();
}

// The other computer: started by KeptOnTwoComputers.ASessionKeepsTheGroupItsProjectGotThere only.
TEST_F(KeptOnTwoComputers, OtherComputerSharing) {
    if (!isOther())
        GTEST_SKIP() << "started by KeptOnTwoComputers.ASessionKeepsTheGroupItsProjectGotThere";
    serveAsOther([this](const QString& line) { return carry(line); });
}

// The other computer shares a project while this one renames it and changes
// a session of it during a cycle that brings the sharing: the session's row
// keeps the project's new group, so the team sees it, and the new team is
// told of the new name, whether the changes went up with the next cycle or
// were kept at a sign-out.
TEST_F(KeptOnTwoComputers, ASessionKeepsTheGroupItsProjectGotThere) {
    if (isOther())
        GTEST_SKIP();
    ASSERT_NO_FATAL_FAILURE(startServersAndSignIn());
    mates = std::make_shared<MatesAtTheEnd>(dravik);
    dravik->RegisterObserver(mates);
    struct Case {
        const char* id;
        bool signOut;
        int64_t group;
    };
    const Case cases[] = {{"queued, next cycle", false, 77}, {"c03 kept at a sign-out", true, 78}};
    bool otherStarted = false;
    qint64 t = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        at(t);
        const auto p = newProject(QString::fromLatin1(c.id));
        const auto s = newSession(p, 3600, QString::fromLatin1(c.id));
        flush();
        ASSERT_TRUE(cycle()) << dravik->mLastResult.toStdString();
        if (!otherStarted) {
            startOther(QStringLiteral("KeptOnTwoComputers.OtherComputerSharing"));
            otherStarted = true;
        }
        ASSERT_EQ(onOther({"at|" + QString::number(t + 100), "sync",
                           "share|" + p->UID() + "|" + QString::number(c.group), "sync"}),
                  QStringList{"synced"} << "synced");

        // The team the sharing made, as this computer's database holds it:
        // one mate, who sees only their own work.
        const QString mate = QString::number(c.group * 100 + 1);
        {
            syncdb::Peek peek(DravikBase::LocalDBPath(user.name));
            peek.exec(QStringLiteral("INSERT INTO employee (guid, first, last, email, zuser_id) VALUES "
                                     "(%1, 'Mate', '%1', 'mate%1@example.org', %1)")
                          .arg(mate));
            peek.exec(QStringLiteral("INSERT INTO proj2emp (project_guid, email, zgroup_id, allowed_to_see_others) "
                                     "VALUES ('%1', 'mate%2@example.org', %3, '0')")
                          .arg(p->UID(), mate)
                          .arg(c.group));
        }

        at(t + 300);
        ASSERT_NO_FATAL_FAILURE(startASlowCycle());
        s->SetComment(QStringLiteral("A's notes ") + QString::fromLatin1(c.id));
        app->ProjectKeeper->RenameProject(p, QString::fromLatin1(c.id) + QStringLiteral(" renamed"));
        flush();
        if (c.signOut) {
            ASSERT_NO_FATAL_FAILURE(signOutAndAwaitTheOwedCycle());
        } else {
            ASSERT_TRUE(waitUntil([&] { return !dravik->SyncThreadRunning(); }, 60000));
            flush();
            ASSERT_TRUE(cycle()) << dravik->mLastResult.toStdString();
        }
        syncdb::Peek peek(DravikBase::LocalDBPath(user.name));
        EXPECT_EQ(peek.one(QStringLiteral("SELECT notes, zgroup_id FROM session WHERE guid = '%1'").arg(s->UID))
                      .toStdString(),
                  (QStringLiteral("A's notes ") + QString::fromLatin1(c.id) + "|" + QString::number(c.group))
                      .toStdString());
        EXPECT_EQ(p->Group_id(), c.group) << "the project here";
        EXPECT_EQ(peek.one(QStringLiteral("SELECT name, zgroup_id FROM project WHERE guid = '%1'").arg(p->UID()))
                      .toStdString(),
                  (QString::fromLatin1(c.id) + " renamed|" + QString::number(c.group)).toStdString());
        EXPECT_TRUE(mates->lastMates().count(mate.toLongLong())) << "the project's new team is told of its new name";
        if (c.signOut) {
            app->Prefs->WinPrefSyncCloud = true;
            ASSERT_NO_FATAL_FAILURE(signIn(server.base, accounts.base));
        }
        t += 1000;
    }
    stopOther();
}
