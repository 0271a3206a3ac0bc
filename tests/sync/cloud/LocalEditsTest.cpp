// A session edited on this desktop meets the other copy's row of it: the
// newer of the two wins on both copies, whenever the edit was made.
#include "tests/sync/cloud/CloudFixture.h"

#include "core/changes/DataToFromSync.h"
#include "core/utils/UtilsDates.h"
#include "model/category/CatKeeper_o.h"
#include "model/client/Client.h"
#include "model/client/ClientKeeper.h"
#include "tests/support/QtPrinters.h"

namespace {

// Wires the two directions a change travels in these tests: an edit to a record goes from
// ChangeKeeper to the controller, and a gathered ChangeSet goes from the controller's broadcaster
// to SessionKeeper. With either link gone, an edit here would not reach the database, or the other
// copy's row would not reach the record.
class LocalEdits : public CloudFixture {
protected:
    void SetUp() override {
        CloudFixture::SetUp();
        dravik->MyBroadcaster->Register(app->SessionKeeper);
        // As a sign-in does: record changes reach the controller.
        app->ChangeKeeper->BroadcastToMe(std::static_pointer_cast<BroadcastListener>(app->Dravik));
    }
    // Undoes both registrations before the base class tears down, while the controller and the
    // keepers they join are still there.
    void TearDown() override {
        app->ChangeKeeper->DeregisterBroadcasting(dravik);
        dravik->MyBroadcaster->DeRegister(app->SessionKeeper.get());
        CloudFixture::TearDown();
    }
    // Whole seconds: the fraction is cut off, and the result is written into last_modified as it
    // is. Times that have to differ therefore need the clock advanced between them.
    static qint64 unixNow() { return qint64(Utils::GetUnixTimeFromDate(Date::now())); }
    // Reads the stored row through peek rather than the model, so a test can tell what the
    // database holds from what the record in memory holds. Column and UID are pasted into the SQL
    // text, so pass plain column names.
    QString row(const std::shared_ptr<Session>& s, const char* column) {
        return peek->one(QStringLiteral("SELECT %1 FROM session WHERE guid = '%2'")
                             .arg(QString::fromLatin1(column), s->GetUID()));
    }
};

// Runs 3 fields x 4 moments x 2 orders = 24 rounds. Each round makes its own session, so no row
// carries over from the round before; the three projects are shared.
TEST_F(LocalEdits, TheNewerChangeOfASessionWinsOnBothCopies) {
    enum class Field { Notes, Length, Project };
    enum class When { BeforeTheCycle, WhileItRuns, WhilePaused, WhileSignedOut };
    const std::pair<Field, const char*> fields[] = {
        {Field::Notes, "notes"}, {Field::Length, "length"}, {Field::Project, "project"}};
    const std::pair<When, const char*> whens[] = {{When::BeforeTheCycle, "before the cycle"},
                                                  {When::WhileItRuns, "while it runs"},
                                                  {When::WhilePaused, "while paused"},
                                                  {When::WhileSignedOut, "while signed out"}};
    auto home = newProject(QStringLiteral("Home"));
    auto mine = newProject(QStringLiteral("Mine"));
    auto theirs = newProject(QStringLiteral("Theirs"));
    // The projects go into the database first, because sessions and the UPDATE below refer to them
    // by project_guid.
    for (const auto& p : {home, mine, theirs})
        ASSERT_TRUE(dravik->WriteToLocalDB(p));
    for (const auto& [field, fieldName] : fields)
        for (const auto& [when, whenName] : whens)
            for (const bool otherIsNewer : {false, true}) {
                SCOPED_TRACE(std::string(fieldName) + ", " + whenName + (otherIsNewer ? ", other newer" : ", other older"));
                if (!dravik->isLoggedIn())
                    ASSERT_TRUE(dravik->OpenDBForUser(user, password, 77));
                auto s = newSession(home, 600, QStringLiteral("base"));
                flush();
                // Checks the starting point: flush() alone has to have stored the new session,
                // through the listener registered in SetUp. Without that row the later UPDATE
                // would match nothing and the round would prove nothing.
                ASSERT_EQ(row(s, "notes"), "base");
                advance(10);
                // Only the time is taken here; the other copy's row is written further down. It
                // lies after the base row and before the edit, which is what makes that row the
                // older one.
                const qint64 otherOlder = unixNow();  // the other copy edited first
                advance(10);

                // The edit on this desktop.
                if (when == When::WhileItRuns)
                    dravik->SyncInProgress = true;
                else if (when == When::WhilePaused)
                    dravik->PauseOutboundSyncing = true;
                else if (when == When::WhileSignedOut)
                    dravik->Logout(false, false);
                // Comes before both the edit and the UPDATE, so that both are differences from the
                // snapshot and not part of it.
                ASSERT_TRUE(dravik->CreateDBSnapShot());
                if (field == Field::Notes)
                    s->SetComment(QStringLiteral("mine"));
                else if (field == Field::Length)
                    s->SetDurationNotIncludingRunningTimer(1200);
                else
                    s->SetProject(mine, false);
                // Delivers the edit while the state chosen above still holds, and here the cases
                // part: before the cycle the edit goes into the row at once, while a running cycle
                // or a pause makes it wait.
                flush();
                advance(10);
                // If the base row is made at 1000, otherOlder is 1010, the edit here falls at 1020
                // and the newer time is 1030. The clock has to move on both sides of the edit, or
                // the times would tie.
                const qint64 other = otherIsNewer ? unixNow() : otherOlder;

                // The helper brings the other copy's row of the session.
                const QString set = field == Field::Notes    ? QStringLiteral("notes = 'theirs'")
                                    : field == Field::Length ? QStringLiteral("duration = 1800")
                                                             : QStringLiteral("project_guid = '%1'").arg(theirs->UID());
                // Goes around the model, so the session in memory still has its own value. Where
                // the edit was already stored, this overwrites both its value and its time; if the
                // other copy is older, the merge then has to put the edit back into the row.
                peek->exec(QStringLiteral("UPDATE session SET %1, last_modified = %2 WHERE guid = '%3'")
                               .arg(set, QString::number(other), s->GetUID()));
                // Signing in comes after the UPDATE, so the other copy's row is already in place
                // when the database is opened again.
                if (when == When::WhileSignedOut)
                    ASSERT_TRUE(dravik->OpenDBForUser(user, password, 77));
                const std::optional<ChangeSet> changes = dravik->GatherChanges();
                ASSERT_TRUE(changes.has_value());
                // Hands the gathered rows to the registered keepers; the flush that follows lets
                // the resulting changes settle before anything waiting is written.
                ASSERT_TRUE(dravik->NotifyObservers(1, QString(), changes));
                flush();
                // The next cycle writes what waits (a sign-in sends everything).
                dravik->SyncInProgress = false;
                dravik->PauseOutboundSyncing = false;
                // Written after the merge, so the row receives whichever value won in memory, not
                // necessarily the edit made here.
                if (when == When::WhileSignedOut)
                    ASSERT_TRUE(dravik->WriteToLocalDB(s));
                // Both holding flags have to be cleared by now, since this call is what writes the
                // changes they kept waiting.
                EXPECT_TRUE(dravik->FlushOutboundQueue());

                if (field == Field::Notes) {
                    const char* want = otherIsNewer ? "theirs" : "mine";
                    EXPECT_EQ(s->Comment(), want);
                    EXPECT_EQ(row(s, "notes"), want);
                } else if (field == Field::Length) {
                    // The base length is 600, so 1200, 1800 and 600 tell apart the edit here, the
                    // other copy's change and the loss of both.
                    const int64_t want = otherIsNewer ? 1800 : 1200;
                    EXPECT_EQ(s->DurationNotIncludingRunningTimer(), want);
                    EXPECT_EQ(row(s, "duration"), QString::number(want));
                } else {
                    const auto want = otherIsNewer ? theirs : mine;
                    // Compares the objects themselves: the session has to point at the very
                    // project made above, not at another one with the same UID.
                    EXPECT_EQ(s->myProject(), want);
                    EXPECT_EQ(row(s, "project_guid"), want->UID());
                }
            }
}

// Every kind of record meets the other copy's row while a change of its own
// waits behind the running cycle: a column each side changed stands on both;
// a column both changed takes the later change (the other copy's for kinds
// whose rows carry no change time), and the dropped one is in the sync log.
TEST_F(LocalEdits, EveryKindKeepsBothChangesAndTheLaterOfOneField) {
    // The fixture registers SessionKeeper alone; the team member's row also needs its own keeper
    // to hear of the gathered changes.
    dravik->MyBroadcaster->Register(app->EmployeeKeeper);
    auto home = newProject(QStringLiteral("Home"));
    ASSERT_TRUE(dravik->WriteToLocalDB(home));
    struct Row {
        const char* name;
        const char* table;
        std::function<SyncableDataPtr()> make;
        std::function<void(SyncableData&)> changeHere;
        const char* theirs;  // SET clause of the other copy's row
        std::function<QString(SyncableData&)> state;
        // Kept apart from wantRow because the two can differ: a team member's record gives the
        // full name "Cy Leeds", while the column holds "Leeds".
        const char* wantRecord;
        const char* wantRow;  // SELECT of the row's columns, joined by "|"
        // Separate the columns with a comma and exactly one space; the check below replaces that
        // pair to build the SELECT.
        const char* rowColumns;
        const char* logged;   // a piece of the sync-log line, "" for none
    };
    const Row rows[] = {
        {"an expense: its notes here, its amount there", "session",
         [&] {
             return home->AddExpense(Date::now(), 0, QStringLiteral("taxi"), nullptr, Currency::fromUnits(12),
                                     Currency(), QString(), true, false, nullptr, false, QString(), true);
         },
         [](SyncableData& r) { static_cast<Session&>(r).SetComment(QStringLiteral("taxi to the client")); },
         "expense = 3400", [](SyncableData& r) {
             // The expense starts at 12 units, or 1200 cents, so 3400 in the result can only have
             // come from the other copy, and the new notes only from here.
             auto& e = static_cast<Session&>(r);
             return e.Comment() + '|' + QString::number(e.ExpenseAmount().toCentsRounded());
         },
         "taxi to the client|3400", "taxi to the client|3400", "notes, expense", ""},
        {"a category: its name here, its rate there", "category",
         [&] { return newCategory(QStringLiteral("Design"), Currency::fromUnits(50)); },
         [](SyncableData& r) { static_cast<Category&>(r).SetName(QStringLiteral("Design work")); },
         "rate = 9000", [](SyncableData& r) {
             auto& c = static_cast<Category&>(r);
             return c.Name() + '|' + QString::number(c.Rate().toCentsRounded());
         },
         "Design work|9000", "Design work|9000", "name, rate", ""},
        {"a category: its name on both, later here", "category",
         [&] { return newCategory(QStringLiteral("Review"), Currency::fromUnits(50)); },
         [](SyncableData& r) { static_cast<Category&>(r).SetName(QStringLiteral("Review here")); },
         "name = 'Review there'", [](SyncableData& r) { return static_cast<Category&>(r).Name(); },
         "Review here", "Review here", "name",
         ": name was changed on both copies; the later change, made here, stands; the other copy's change to "
         "\"Review there\" was dropped."},
        {"a client: its name on both (its rows carry no change time)", "client",
         [&] {
             return app->ClientKeeper->CreateClient(QStringLiteral("Acme"));
         },
         [](SyncableData& r) { static_cast<Client&>(r).SetName(QStringLiteral("Acme here")); }, "name = 'Acme there'",
         [](SyncableData& r) { return static_cast<Client&>(r).Name(); }, "Acme there", "Acme there", "name",
         ": name was changed on both copies; the later change, made on the other copy, stands; the change made "
         "here to \"Acme here\" was dropped."},
        {"a team member: the initials here, the last name there", "employee",
         [&] {
             auto m = std::make_shared<cEmployee>();
             m->UID = QStringLiteral("90");
             m->Rename(QStringLiteral("Cy Lee"), QStringLiteral("CL"), true);
             app->EmployeeKeeper->AddEmployee(m);
             return m;
         },
         [](SyncableData& r) {
             auto& m = static_cast<cEmployee&>(r);
             // Passes the present full name back in, so the initials are the one thing that
             // changes here and the last name is left to the other copy.
             m.Rename(m.FullName, QStringLiteral("CYL"), false);
         },
         "last = 'Leeds'", [](SyncableData& r) {
             auto& m = static_cast<cEmployee&>(r);
             return m.FullName + '|' + m.Initials();
         },
         "Cy Leeds|CYL", "Leeds|CYL", "last, initials", ""},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        auto record = r.make();
        flush();
        ASSERT_TRUE(dravik->WriteToLocalDB(record));
        const QString uid = record->GetUID();
        advance(10);
        // Taken before the change here, so in rows that carry a time the other copy is the earlier
        // one. That is why "Review here" beats "Review there".
        const qint64 theirTime = unixNow();
        advance(10);
        ASSERT_TRUE(dravik->CreateDBSnapShot());
        // Set before the change is made, so that the change is queued instead of stored at once.
        dravik->SyncInProgress = true;
        r.changeHere(*record);
        flush();
        // Guards the premise of the test: with an empty queue the change would already be in the
        // row, and the merge with a waiting change would go untested.
        ASSERT_FALSE(dravik->QueueSnapshot().empty()) << "the change waits behind the cycle";
        // Clients and team members get an UPDATE without last_modified; for the client, whose name
        // changes on both sides, the other copy's change then wins.
        const bool timed = QLatin1String(r.table) != QLatin1String("client") &&
                           QLatin1String(r.table) != QLatin1String("employee");
        peek->exec(QStringLiteral("UPDATE %1 SET %2%3 WHERE guid = '%4'")
                       .arg(QString::fromLatin1(r.table), QString::fromLatin1(r.theirs),
                            timed ? QStringLiteral(", last_modified = %1").arg(theirTime) : QString(), uid));
        const std::optional<ChangeSet> changes = dravik->GatherChanges();
        ASSERT_TRUE(changes.has_value());
        ASSERT_TRUE(dravik->NotifyObservers(1, QString(), changes));
        flush();
        dravik->SyncInProgress = false;
        // Writes the waiting change after the merge. It must not put back old values of columns
        // the other copy changed, which the check of the row below would show.
        EXPECT_TRUE(dravik->FlushOutboundQueue());
        EXPECT_EQ(r.state(*record).toStdString(), r.wantRecord);
        // Turns "notes, expense" into "notes || '|' || expense", so one query returns a single
        // text such as "taxi to the client|3400".
        EXPECT_EQ(peek->one(QStringLiteral("SELECT %1 FROM %2 WHERE guid = '%3'")
                                .arg(QString::fromLatin1(r.rowColumns).replace(QStringLiteral(", "), QStringLiteral(" || '|' || ")),
                                     QString::fromLatin1(r.table), uid))
                      .toStdString(),
                  r.wantRow);
        // The line names the record after its kind and a space: a UID as short
        // as the team member's "90" may end another record's UID.
        const QString named = QLatin1Char(' ') + uid;
        // A row with an empty logged text expects no line at all for its record: when each side
        // changed a different column, nothing was dropped.
        if (*r.logged)
            EXPECT_TRUE(syncLogText().contains(named + QString::fromLatin1(r.logged))) << syncLogText().toStdString();
        else
            EXPECT_FALSE(syncLogText().contains(named + QStringLiteral(": "))) << syncLogText().toStdString();
    }
    dravik->MyBroadcaster->DeRegister(app->EmployeeKeeper.get());
}

}  // namespace
