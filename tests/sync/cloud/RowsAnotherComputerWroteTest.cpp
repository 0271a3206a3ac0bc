// Rows another computer of the account wrote into the local sync database,
// as a cycle brings them: each kind of record added, changed and deleted
// there, alone and in one cycle; a row changed twice before this copy looks;
// texts and numbers no one typed here; records of one name in another letter
// case; a private value changed alone. What the records hold afterwards is
// what the rows said, worked out by hand.
#include "tests/sync/cloud/RecordsOnCloudFixture.h"

#include "core/text/DiskIO.h"
#include "core/text/ImportStyle.h"
#include "model/client/Client.h"
#include "model/client/ClientKeeper.h"
#include "model/client/Contact.h"
#include "model/stores/cEmployeeKeeper.h"
#include "tests/support/QtPrinters.h"

namespace {

// 2026-03-10 12:00:00 UTC, the fixture's clock, in Unix seconds.
constexpr qint64 kNow = RecordsFixture::kStartMs / 1000;

class RowsAnotherComputerWrote : public RecordsOnCloud {
protected:
    std::shared_ptr<Session> session(const QString& uid) {
        auto s = app->SessionKeeper->GetSession(uid);
        return s && !s->Deleted() ? s : nullptr;
    }
    std::shared_ptr<Project> project(const QString& uid) {
        auto p = app->ProjectKeeper->FindProjectByUID(uid);
        return p && !p->Deleted() ? p : nullptr;
    }
    std::shared_ptr<Category> category(const QString& uid) {
        auto c = app->CatKeeper->FindCategoryByUID(uid);
        return c && !c->Deleted() ? c : nullptr;
    }
    int projectsNamed(const QString& name) {
        int n = 0;
        for (const auto& p : app->ProjectKeeper->GetAllProjects())
            n += !p->Deleted() && p->Name() == name;
        return n;
    }
    static int visible(const std::vector<std::shared_ptr<Session>>& all) {
        int n = 0;
        for (const auto& s : all)
            n += !s->Deleted() && !s->Invisible();
        return n;
    }
    static int64_t seconds(const std::shared_ptr<Project>& p) {
        int64_t sum = 0;
        for (const auto& s : p->GetAllSessions())
            if (!s->Deleted() && !s->Invisible())
                sum += s->DurationNotIncludingRunningTimer();
        return sum;
    }
    // A session row as the other computer writes it: the member 77 (Ann),
    // the clock's moment, no category.
    static QString sessionRow(const QString& uid, const QString& projectUID, const QString& duration,
                              const QString& notes, const QString& rate = QStringLiteral("8000"),
                              const QString& expense = QStringLiteral("NULL")) {
        return QStringLiteral(
                   "INSERT INTO session (guid, project_guid, category_guid, employee_guid, date, duration, expense,"
                   " rate, notes, billed, paused, disable_rounding, expense_includes_tax, last_modified, zuser_id)"
                   " VALUES ('%1', '%2', '', '77', %3, %4, %5, %6, %7, 0, 0, 0, 0, %3, 77);")
            .arg(uid, projectUID, QString::number(kNow), duration, expense, rate, notes);
    }
    // Saves the projects block (the sessions go with their projects) and
    // reads it back into emptied project and session stores, as the next
    // start reads the data file.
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
};

// R04, R05, R06, R07, R08 and the record half of R01 and R03: each kind
// added there, changed there, deleted there, one cycle each.
TEST_F(RowsAnotherComputerWrote, EachKindAddedChangedAndDeletedThere) {
    auto design = newProject(QStringLiteral("Design"));
    written();
    const QString d = design->UID();
    const QString later = QString::number(kNow + 60);

    // Clients.
    arrive("INSERT INTO client (guid, name, zuser_id) VALUES ('L-acme', 'Acme', 77)");
    ASSERT_TRUE(app->ClientKeeper->Get("L-acme"));
    EXPECT_EQ(app->ClientKeeper->Get("L-acme")->Name(), "Acme");
    arrive("UPDATE client SET name = 'Acme Ltd' WHERE guid = 'L-acme'");
    ASSERT_TRUE(app->ClientKeeper->Get("L-acme"));
    EXPECT_EQ(app->ClientKeeper->Get("L-acme")->Name(), "Acme Ltd");
    EXPECT_EQ(app->ClientKeeper->GetAll().size(), 1u) << "the rename made a second client";
    arrive("DELETE FROM client WHERE guid = 'L-acme'");
    EXPECT_FALSE(app->ClientKeeper->Get("L-acme"));

    // Categories: $95.00, then $110.00.
    arrive(QStringLiteral("INSERT INTO category (guid, name, rate, last_modified, archived, zuser_id)"
                          " VALUES ('C-rev', 'Review', 9500, %1, 0, 77)").arg(kNow));
    ASSERT_TRUE(category("C-rev"));
    EXPECT_EQ(category("C-rev")->Name(), "Review");
    EXPECT_EQ(category("C-rev")->Rate(), Currency::fromCents(9500));
    arrive(QStringLiteral("UPDATE category SET rate = 11000, last_modified = %1 WHERE guid = 'C-rev'").arg(later));
    ASSERT_TRUE(category("C-rev"));
    EXPECT_EQ(category("C-rev")->Rate(), Currency::fromCents(11000));
    arrive("DELETE FROM category WHERE guid = 'C-rev'");
    EXPECT_FALSE(category("C-rev"));

    // Projects: Atlas (J-7), renamed Atlas Two, deleted.
    arrive(QStringLiteral("INSERT INTO project (guid, name, job_number, category_guid, client_guid, created,"
                          " last_modified, zuser_id) VALUES ('P-atlas', 'Atlas', 'J-7', '', '', %1, %1, 77)")
               .arg(kNow));
    ASSERT_TRUE(project("P-atlas"));
    EXPECT_EQ(project("P-atlas")->Name(), "Atlas");
    arrive(QStringLiteral("UPDATE project SET name = 'Atlas Two', last_modified = %1 WHERE guid = 'P-atlas'").arg(later));
    ASSERT_TRUE(project("P-atlas"));
    EXPECT_EQ(project("P-atlas")->Name(), "Atlas Two");
    EXPECT_EQ(projectsNamed("Atlas") + projectsNamed("Atlas Two"), 1);
    arrive("DELETE FROM project WHERE guid = 'P-atlas'");
    EXPECT_FALSE(project("P-atlas"));
    EXPECT_EQ(projectsNamed("Atlas Two"), 0);

    // Sessions on Design: 1:30 at $80.00 ($120.00), then 2:15 ($180.00), deleted.
    const QString notes = QString::fromUtf8("Fix & <b>ship</b>") + "\r\nnext";
    arrive(sessionRow("S-one", d, "5400", "'Fix & <b>ship</b>' || char(13, 10) || 'next'"));
    ASSERT_TRUE(session("S-one"));
    EXPECT_EQ(session("S-one")->DurationNotIncludingRunningTimer(), 5400);
    EXPECT_EQ(session("S-one")->Rate(), Currency::fromCents(8000));
    EXPECT_EQ(session("S-one")->Comment(), notes);
    EXPECT_EQ(session("S-one")->myProject(), design);
    arrive(QStringLiteral("UPDATE session SET duration = 8100, last_modified = %1 WHERE guid = 'S-one'").arg(later));
    ASSERT_TRUE(session("S-one"));
    EXPECT_EQ(session("S-one")->DurationNotIncludingRunningTimer(), 8100);
    EXPECT_EQ(session("S-one")->Comment(), notes) << "a change of the hours alone touched the notes";
    EXPECT_EQ(seconds(design), 8100);
    arrive("DELETE FROM session WHERE guid = 'S-one'");
    EXPECT_FALSE(session("S-one"));
    EXPECT_EQ(seconds(design), 0);

    // An expense of $42.50, "Taxi".
    arrive(sessionRow("S-taxi", d, "NULL", "'Taxi'", "0", "4250"));
    ASSERT_TRUE(session("S-taxi"));
    EXPECT_TRUE(session("S-taxi")->IsExpense());
    EXPECT_EQ(session("S-taxi")->ExpenseAmount(), Currency::fromCents(4250));
    EXPECT_EQ(session("S-taxi")->myProject(), design);

    // A team mate, Bo Lund (501), then Bo Lundqvist.
    arrive("INSERT INTO employee (guid, first, last, initials, email, zuser_id, zgroup_id)"
           " VALUES (501, 'Bo', 'Lund', 'BL', 'bo@example.org', 501, 0)");
    auto bo = app->EmployeeKeeper->GetEmployeeByUID("501");
    ASSERT_TRUE(bo);
    EXPECT_EQ(bo->FullName, "Bo Lund");
    arrive("UPDATE employee SET last = 'Lundqvist' WHERE guid = 501");
    bo = app->EmployeeKeeper->GetEmployeeByUID("501");
    ASSERT_TRUE(bo);
    EXPECT_EQ(bo->FullName, "Bo Lundqvist");
    arrive("UPDATE employee SET email = 'bo.lund@example.org', initials = 'BLQ' WHERE guid = 501");
    bo = app->EmployeeKeeper->GetEmployeeByUID("501");
    ASSERT_TRUE(bo);
    EXPECT_EQ(bo->Email, "bo.lund@example.org");
    EXPECT_EQ(bo->Initials(), "BLQ");
    EXPECT_EQ(bo->FullName, "Bo Lundqvist");
    int bos = 0;
    for (const auto& m : app->EmployeeKeeper->GetAllEmployees())
        bos += m->UID == "501";
    EXPECT_EQ(bos, 1) << "the rename made a second member";
}

// R09, R12: one cycle with a client, a category, a project of both and
// three sessions (0:30 + 0:45 + 1:15 = 2:30 on Orbit); then one cycle that
// deletes one session and adds another (1:00): 0:45 + 1:15 + 1:00 = 3:00.
TEST_F(RowsAnotherComputerWrote, ParentsAndChildrenInOneCycle) {
    written();
    arrive(QStringLiteral(
               "INSERT INTO client (guid, name, zuser_id) VALUES ('L-orbit', 'Orbit Co', 77);"
               " INSERT INTO category (guid, name, rate, last_modified, archived, zuser_id)"
               "  VALUES ('C-plan', 'Plan', 6000, %1, 0, 77);"
               " INSERT INTO project (guid, name, category_guid, client_guid, created, last_modified, zuser_id)"
               "  VALUES ('P-orbit', 'Orbit', 'C-plan', 'L-orbit', %1, %1, 77);") .arg(kNow) +
           sessionRow("S-a", "P-orbit", "1800", "'a'", "6000") + sessionRow("S-b", "P-orbit", "2700", "'b'", "6000") +
           sessionRow("S-c", "P-orbit", "4500", "'c'", "6000"));
    auto orbit = project("P-orbit");
    ASSERT_TRUE(orbit);
    ASSERT_TRUE(orbit->Client());
    EXPECT_EQ(orbit->Client()->UID(), "L-orbit");
    ASSERT_TRUE(orbit->DefaultCategoryField());
    EXPECT_EQ(orbit->DefaultCategoryField()->UID(), "C-plan");
    EXPECT_EQ(seconds(orbit), 9000);
    for (const char* uid : {"S-a", "S-b", "S-c"}) {
        ASSERT_TRUE(session(uid)) << uid;
        EXPECT_EQ(session(uid)->myProject(), orbit) << uid;
        EXPECT_EQ(session(uid)->Rate(), Currency::fromCents(6000)) << uid;
    }

    arrive("DELETE FROM session WHERE guid = 'S-a'; " + sessionRow("S-d", "P-orbit", "3600", "'d'", "6000"));
    EXPECT_FALSE(session("S-a"));
    ASSERT_TRUE(session("S-d"));
    EXPECT_EQ(seconds(orbit), 2700 + 4500 + 3600);
}

// R13: a project and its session arrive a cycle before the client and the
// category they name (the other computer's rows reached the server in that
// order). Once those rows arrive, the project is Late Co's with Planning as
// its category, and the session is filed under Planning, as on the other
// computer; nothing waits for the project's row to change again, and an
// edit here afterwards sends both links back up.
TEST_F(RowsAnotherComputerWrote, AClientAndACategoryArrivingAfterTheirProject) {
    written();
    arrive(QStringLiteral("INSERT INTO project (guid, name, category_guid, client_guid, created, last_modified,"
                          " zuser_id) VALUES ('P-early', 'Early', 'C-late', 'L-late', %1, %1, 77);")
               .arg(kNow) +
           QStringLiteral("INSERT INTO session (guid, project_guid, category_guid, employee_guid, date, duration,"
                          " rate, notes, billed, paused, last_modified, zuser_id)"
                          " VALUES ('S-early', 'P-early', 'C-late', '77', %1, 2700, 7000, 'early', 0, 0, %1, 77)")
               .arg(kNow));
    auto early = project("P-early");
    ASSERT_TRUE(early);
    ASSERT_TRUE(session("S-early"));
    EXPECT_EQ(session("S-early")->DurationNotIncludingRunningTimer(), 2700);

    arrive(QStringLiteral("INSERT INTO client (guid, name, zuser_id) VALUES ('L-late', 'Late Co', 77);"
                          " INSERT INTO category (guid, name, rate, last_modified, archived, zuser_id)"
                          "  VALUES ('C-late', 'Planning', 7000, %1, 0, 77)")
               .arg(kNow));
    early = project("P-early");
    ASSERT_TRUE(early);
    EXPECT_EQ(early->Client() ? early->Client()->Name() : QString(), "Late Co") << "the project never took its client";
    EXPECT_EQ(early->DefaultCategoryField() ? early->DefaultCategoryField()->UID() : QString(), "C-late")
        << "the project never took its category";
    auto s = session("S-early");
    ASSERT_TRUE(s);
    ASSERT_TRUE(s->CategoryField());
    EXPECT_EQ(s->CategoryField()->UID(), "C-late");
    EXPECT_EQ(s->CategoryField()->Name(), "Planning");
    EXPECT_EQ(s->Rate(), Currency::fromCents(7000));
    EXPECT_EQ(s->DurationNotIncludingRunningTimer(), 2700);
    int planning = 0;
    for (const auto& c : app->CatKeeper->GetAll(true))
        planning += c->Name() == "Planning";
    EXPECT_EQ(planning, 1) << "a stand-in of the category was kept beside it";

    // A rename here afterwards keeps both links on the other computer too.
    app->ProjectKeeper->RenameProject(early, QStringLiteral("Early Two"));
    written();
    EXPECT_EQ(peek->one("SELECT name || '|' || client_guid || '|' || category_guid FROM project WHERE guid = 'P-early'"),
              "Early Two|L-late|C-late");
}

// Added: the same project renamed here before its client and category
// arrive. The project here holds neither, and its row goes up with both
// links as the other computer wrote them; the records take them when they
// come. A client this copy holds and takes away is taken away there too.
TEST_F(RowsAnotherComputerWrote, AnEditHereBeforeTheClientAndCategoryArrive) {
    written();
    arrive(QStringLiteral("INSERT INTO project (guid, name, category_guid, client_guid, created, last_modified,"
                          " zuser_id) VALUES ('P-early', 'Early', 'C-late', 'L-late', %1, %1, 77);")
               .arg(kNow));
    auto early = project("P-early");
    ASSERT_TRUE(early);
    ASSERT_FALSE(early->Client());
    app->ProjectKeeper->RenameProject(early, QStringLiteral("Early Two"));
    written();
    EXPECT_EQ(peek->one("SELECT name || '|' || client_guid || '|' || category_guid FROM project WHERE guid = 'P-early'"),
              "Early Two|L-late|C-late");

    arrive(QStringLiteral("INSERT INTO client (guid, name, zuser_id) VALUES ('L-late', 'Late Co', 77);"
                          " INSERT INTO category (guid, name, rate, last_modified, archived, zuser_id)"
                          "  VALUES ('C-late', 'Planning', 7000, %1, 0, 77)")
               .arg(kNow));
    early = project("P-early");
    ASSERT_TRUE(early);
    EXPECT_EQ(early->Client() ? early->Client()->Name() : QString(), "Late Co");
    EXPECT_EQ(early->DefaultCategoryField() ? early->DefaultCategoryField()->UID() : QString(), "C-late");

    early->SetClient(nullptr);
    early->JustModified(false);
    written();
    EXPECT_EQ(peek->one("SELECT name || '|' || client_guid || '|' || category_guid FROM project WHERE guid = 'P-early'"),
              "Early Two||C-late")
        << "the client taken away here";
}

// Added: the same after the data file is saved and read again, which keeps
// no link to a record this copy has not got: the edit still leaves the
// database's links as they are.
TEST_F(RowsAnotherComputerWrote, AnEditAfterAReopenBeforeTheClientAndCategoryArrive) {
    written();
    arrive(QStringLiteral("INSERT INTO project (guid, name, category_guid, client_guid, created, last_modified,"
                          " zuser_id) VALUES ('P-early', 'Early', 'C-late', 'L-late', %1, %1, 77);")
               .arg(kNow));
    ASSERT_TRUE(projectsSavedAndReopened());
    auto early = project("P-early");
    ASSERT_TRUE(early);
    ASSERT_FALSE(early->Client());
    app->ProjectKeeper->RenameProject(early, QStringLiteral("Early Two"));
    written();
    EXPECT_EQ(peek->one("SELECT name || '|' || client_guid || '|' || category_guid FROM project WHERE guid = 'P-early'"),
              "Early Two|L-late|C-late");
}

// R13 for team mates: a colleague's session (0:50) comes a cycle before the
// colleague's own row. Once the row arrives, the session is Bo Lund's, and
// there is one Bo.
TEST_F(RowsAnotherComputerWrote, ATeamMateArrivingAfterTheirSession) {
    auto design = newProject(QStringLiteral("Design"));
    written();
    arrive(QStringLiteral("INSERT INTO session (guid, project_guid, category_guid, employee_guid, date, duration,"
                          " rate, notes, billed, paused, last_modified, zuser_id)"
                          " VALUES ('S-bo', '%1', '', '501', %2, 3000, 0, 'by Bo', 0, 0, %2, 501)")
               .arg(design->UID())
               .arg(kNow));
    ASSERT_TRUE(session("S-bo")) << "a colleague's session before the colleague is dropped";
    EXPECT_EQ(session("S-bo")->DurationNotIncludingRunningTimer(), 3000);
    arrive("INSERT INTO employee (guid, first, last, initials, email, zuser_id, zgroup_id)"
           " VALUES (501, 'Bo', 'Lund', 'BL', 'bo@example.org', 501, 0)");
    auto s = session("S-bo");
    ASSERT_TRUE(s);
    ASSERT_TRUE(s->Employee());
    EXPECT_EQ(s->Employee()->UID, "501");
    EXPECT_EQ(s->Employee()->FullName, "Bo Lund");
    int bos = 0;
    for (const auto& m : app->EmployeeKeeper->GetAllEmployees())
        bos += m->UID == "501";
    EXPECT_EQ(bos, 1);
    EXPECT_EQ(seconds(design), 3000);
}

// Added: the same session after the data file is saved and read again,
// which keeps no link to a colleague this copy has not got: the session
// stands under the signed-in member, and an edit of its notes here leaves
// the database naming Bo. A member chosen here goes up as chosen.
TEST_F(RowsAnotherComputerWrote, AColleaguesSessionEditedAfterAReopenBeforeTheColleagueArrives) {
    auto design = newProject(QStringLiteral("Design"));
    written();
    arrive(QStringLiteral("INSERT INTO session (guid, project_guid, category_guid, employee_guid, date, duration,"
                          " rate, notes, billed, paused, last_modified, zuser_id)"
                          " VALUES ('S-bo', '%1', '', '501', %2, 3000, 0, 'by Bo', 0, 0, %2, 501)")
               .arg(design->UID())
               .arg(kNow));
    ASSERT_TRUE(projectsSavedAndReopened());
    auto s = session("S-bo");
    ASSERT_TRUE(s);
    s->SetComment(QStringLiteral("by Bo, checked"));
    written();
    EXPECT_EQ(peek->one("SELECT employee_guid || '|' || notes FROM session WHERE guid = 'S-bo'"), "501|by Bo, checked");

    arrive("INSERT INTO employee (guid, first, last, initials, email, zuser_id, zgroup_id)"
           " VALUES (502, 'Cy', 'Moor', 'CM', 'cy@example.org', 502, 0)");
    const auto cy = app->EmployeeKeeper->GetEmployeeByUID(QStringLiteral("502"));
    ASSERT_TRUE(cy);
    s->SetEmployeeField(cy);
    written();
    EXPECT_EQ(peek->one("SELECT employee_guid FROM session WHERE guid = 'S-bo'"), cy->UID);
}

// R11, R14: a row changed twice before this copy looks, a row added and
// changed, a row added and deleted, a session moved to another project.
TEST_F(RowsAnotherComputerWrote, RowsChangedMoreThanOnceBetweenTwoLooks) {
    auto design = newProject(QStringLiteral("Design"));
    auto atlas = newProject(QStringLiteral("Atlas"));
    auto held = newSession(design, 3600, QStringLiteral("held"));
    auto moving = newSession(design, 1200, QStringLiteral("moving"));
    written();
    const QString uid = held->UID;
    arrive(QStringLiteral("UPDATE session SET duration = 7200, last_modified = %1 WHERE guid = '%2';"
                          " UPDATE session SET duration = 10800, notes = 'held twice', last_modified = %3"
                          "  WHERE guid = '%2';")
               .arg(kNow + 60).arg(uid).arg(kNow + 120) +
           sessionRow("S-new", design->UID(), "600", "'new'") +
           QStringLiteral("UPDATE session SET duration = 900, notes = 'new again' WHERE guid = 'S-new';") +
           sessionRow("S-gone", design->UID(), "600", "'gone'") +
           QStringLiteral("DELETE FROM session WHERE guid = 'S-gone';"
                          " UPDATE session SET project_guid = '%1', last_modified = %2 WHERE guid = '%3'")
               .arg(atlas->UID()).arg(kNow + 60).arg(moving->UID));
    ASSERT_TRUE(session(uid));
    EXPECT_EQ(session(uid)->DurationNotIncludingRunningTimer(), 10800);
    EXPECT_EQ(session(uid)->Comment(), "held twice");
    ASSERT_TRUE(session("S-new"));
    EXPECT_EQ(session("S-new")->DurationNotIncludingRunningTimer(), 900);
    EXPECT_EQ(session("S-new")->Comment(), "new again");
    EXPECT_FALSE(session("S-gone"));
    ASSERT_TRUE(session(moving->UID));
    EXPECT_EQ(session(moving->UID)->myProject(), atlas);
    EXPECT_EQ(seconds(design), 10800 + 900);
    EXPECT_EQ(seconds(atlas), 1200);
    EXPECT_EQ(visible(app->SessionKeeper->GetAllSessions()), 3);
}

// R15: texts no one typed here keep every character, in the records and
// after the data file is saved and read again.
TEST_F(RowsAnotherComputerWrote, TextsOfEveryKindKeepTheirCharacters) {
    auto design = newProject(QStringLiteral("Design"));
    written();
    const QString odd = QStringLiteral("=1+2 & <b>x</b>\r\nline\rtwo") + QChar(0x2028) + QChar(0x00A0) + "\t" +
                        QString::fromUcs4(U"\U0001D11E") + QString::fromUtf8("\u05E9\u05DC\u05D5\u05DD");
    const QString oddSql = QStringLiteral(
        "'=1+2 & <b>x</b>' || char(13, 10) || 'line' || char(13) || 'two' || char(8232) || char(160) || char(9)"
        " || char(119070) || char(1513, 1500, 1493, 1501)");
    const QString longNotes = QString(19999, QLatin1Char('n')) + QString::fromUcs4(U"\U0001D11E");
    arrive(QStringLiteral("UPDATE project SET name = %1, notes = %1, last_modified = %2 WHERE guid = '%3';")
               .arg(oddSql).arg(kNow + 60).arg(design->UID()) +
           sessionRow("S-odd", design->UID(), "600", oddSql) +
           sessionRow("S-long", design->UID(), "600", "replace(hex(zeroblob(19999)), '00', 'n') || char(119070)"));
    EXPECT_EQ(design->Name(), odd);
    ASSERT_TRUE(session("S-odd"));
    EXPECT_EQ(session("S-odd")->Comment(), odd);
    ASSERT_TRUE(session("S-long"));
    EXPECT_EQ(session("S-long")->Comment().size(), longNotes.size());
    EXPECT_EQ(session("S-long")->Comment(), longNotes);

    ASSERT_TRUE(projectsSavedAndReopened());
    ASSERT_EQ(projectsNamed(odd), 1);
    EXPECT_EQ(session("S-odd") ? session("S-odd")->Comment() : QString(), odd);
    EXPECT_EQ(session("S-long") ? session("S-long")->Comment() : QString(), longNotes);
}

// R16, R17: columns holding no value, or values of the wrong type, for
// records this copy holds: the records keep what they held, and the data
// file still saves and reads back with every record (4 x 1:00 and the
// session whose length came in negative, at 0:00).
TEST_F(RowsAnotherComputerWrote, ValuesNoOneTypedLeaveTheRecordsSound) {
    auto design = newProject(QStringLiteral("Design"));
    auto review = newCategory(QStringLiteral("Review"), Currency::fromCents(9500));
    const uint32_t colour = review->theColor();
    struct Row {
        const char* name;
        const char* column;
        const char* value;
    };
    // clang-format off
    const Row sessions[] = {
        {"letters as hours", "duration", "'abc'"},
        {"hours past any year", "duration", "1e300"},
        {"a rate of letters", "rate", "'NaN'"},
        {"a rate past any sum", "rate", "1e300"},
    };
    const Row categories[] = {
        {"no rate", "rate", "NULL"},
        {"no colour", "color", "NULL"},
        {"a rate of letters", "rate", "'NaN'"},
        {"a rate past any sum", "rate", "1e300"},
    };
    // clang-format on
    std::vector<std::shared_ptr<Session>> held;
    for (const Row& r : sessions)
        held.push_back(newSession(design, 3600, QString::fromUtf8(r.name), review));
    written();
    const Currency sessionRate = held.front()->Rate();
    ASSERT_EQ(sessionRate, Currency::fromCents(9500));
    int k = 0;
    for (const Row& r : sessions) {
        SCOPED_TRACE(r.name);
        arrive(QStringLiteral("UPDATE session SET %1 = %2, last_modified = %3 WHERE guid = '%4'")
                   .arg(r.column, r.value).arg(kNow + 60 + k).arg(held[k]->UID));
        auto s = session(held[k]->UID);
        ASSERT_TRUE(s);
        EXPECT_EQ(s->DurationNotIncludingRunningTimer(), 3600);
        EXPECT_EQ(s->Rate(), sessionRate);
        ++k;
    }
    // A negative length is no length: the session is kept at 0:00, as the
    // session record takes any negative length it is given.
    auto negative = newSession(design, 3600, QStringLiteral("negative"), review);
    written();
    arrive(QStringLiteral("UPDATE session SET duration = -1800, last_modified = %1 WHERE guid = '%2'")
               .arg(kNow + 60 + k++).arg(negative->UID));
    ASSERT_TRUE(session(negative->UID));
    EXPECT_EQ(session(negative->UID)->DurationNotIncludingRunningTimer(), 0);
    for (const Row& r : categories) {
        SCOPED_TRACE(r.name);
        arrive(QStringLiteral("UPDATE category SET %1 = %2, last_modified = %3 WHERE guid = '%4'")
                   .arg(r.column, r.value).arg(kNow + 60 + k++).arg(review->UID()));
        auto c = category(review->UID());
        ASSERT_TRUE(c);
        EXPECT_EQ(c->Rate(), Currency::fromCents(9500));
        EXPECT_EQ(c->theColor(), colour);
    }
    ASSERT_TRUE(projectsSavedAndReopened());
    auto reopened = app->ProjectKeeper->FindProjectByUID(design->UID());
    ASSERT_TRUE(reopened);
    EXPECT_EQ(seconds(reopened), 4 * 3600);
    EXPECT_EQ(visible(reopened->GetAllSessions()), 5);
}

// R16, R17 for the other kinds: a project, a client and a team mate whose
// rows came with no name, or numbers of the wrong type, keep their names,
// budgets and tax rates (40 h, $2,000.00, 8.5 %).
TEST_F(RowsAnotherComputerWrote, NamesAndNumbersMissingFromRowsAreKept) {
    auto atlas = newProject(QStringLiteral("Atlas"));
    atlas->SetBudgetedHours(40);
    atlas->SetBudgetedMoney(Currency::fromCents(200000));
    atlas->Contact = std::make_shared<Contact>();
    atlas->Contact->TaxRate = 0.085;
    atlas->JustModified(true);
    auto acme = app->ClientKeeper->CreateClient(QStringLiteral("Acme"));
    written();
    peek->exec("INSERT INTO employee (guid, first, last, initials, email, zuser_id, zgroup_id)"
               " VALUES (501, 'Bo', 'Lund', 'BL', 'bo@example.org', 501, 0)");
    arrive("UPDATE employee SET initials = 'BO' WHERE guid = 501");
    ASSERT_TRUE(app->EmployeeKeeper->GetEmployeeByUID("501"));
    struct Row {
        const char* name;
        QString sql;
    };
    int k = 0;
    const auto projectRow = [&](const char* set) {
        return QStringLiteral("UPDATE project SET %1, last_modified = %2 WHERE guid = '%3'")
            .arg(QString::fromUtf8(set)).arg(kNow + 60 + k).arg(atlas->UID());
    };
    const std::vector<Row> rows = {
        {"a project without a name", projectRow("name = NULL")},
        {"a project named by nothing", projectRow("name = ''")},
        {"budget hours of letters", projectRow("budget_hours = 'abc'")},
        {"a money budget past any sum", projectRow("budget_money = 1e300")},
        {"a tax rate of letters", projectRow("billing_taxrate = 'NaN'")},
        {"a client without a name", QStringLiteral("UPDATE client SET name = NULL WHERE guid = '%1'").arg(acme->UID())},
        {"a team mate without names", QStringLiteral("UPDATE employee SET first = NULL, last = NULL WHERE guid = 501")},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        arrive(r.sql);
        ++k;
        auto p = project(atlas->UID());
        ASSERT_TRUE(p);
        EXPECT_EQ(p->Name(), "Atlas");
        EXPECT_EQ(p->BudgetedHours(), 40.0);
        EXPECT_EQ(p->BudgetedMoney(), Currency::fromCents(200000));
        ASSERT_TRUE(p->Contact);
        EXPECT_DOUBLE_EQ(p->Contact->TaxRate, 0.085);
        ASSERT_TRUE(app->ClientKeeper->Get(acme->UID()));
        EXPECT_EQ(app->ClientKeeper->Get(acme->UID())->Name(), "Acme");
        auto bo = app->EmployeeKeeper->GetEmployeeByUID("501");
        ASSERT_TRUE(bo);
        EXPECT_EQ(bo->FullName, "Bo Lund");
    }
}

// R18: only a private value of a project changed there (it left the
// favourites): the project comes in again with its name, client and
// sessions as they were.
TEST_F(RowsAnotherComputerWrote, APrivateValueAloneLeavesTheRestOfItsRecord) {
    auto design = newProject(QStringLiteral("Design"));
    auto acme = app->ClientKeeper->CreateClient(QStringLiteral("Acme"));
    design->SetClient(acme);
    design->SetMenuFavorite(true);
    newSession(design, 2700, QStringLiteral("kept"));
    written();
    ASSERT_EQ(peek->one(QStringLiteral("SELECT prop_value FROM private_data WHERE guid = '%1' AND prop_name = 'favorite'")
                            .arg(design->UID())),
              "1")
        << "the favourite flag is not where the other computer changes it";
    arrive(QStringLiteral("UPDATE private_data SET prop_value = '0' WHERE guid = '%1' AND prop_name = 'favorite'")
               .arg(design->UID()));
    EXPECT_FALSE(design->MenuFavorite());
    EXPECT_EQ(design->Name(), "Design");
    EXPECT_EQ(design->Client(), acme);
    EXPECT_EQ(seconds(design), 2700);
    EXPECT_EQ(visible(design->GetAllSessions()), 1);
}

// Added after reading: a private value changed there for a record whose
// UID does not begin with its kind's letter (UIDs a phone or an older file
// gave): a project archived there, a category moved in the menu there.
TEST_F(RowsAnotherComputerWrote, PrivateValuesOfRecordsWhoseUIDsStartOtherwise) {
    const char* const projectUIDs[] = {"P-made-here", "E6B2F1C0-phone", "CAFE-older", "7f3a-digit", "s-lower"};
    std::vector<std::shared_ptr<Project>> projects;
    for (const char* uid : projectUIDs) {
        auto p = std::make_shared<Project>(QStringLiteral("Project %1").arg(QString::fromLatin1(uid)),
                                           QString::fromLatin1(uid));
        app->ProjectKeeper->AddNewProject(p, true, false);
        projects.push_back(p);
    }
    const char* const categoryUIDs[] = {"C-made-here", "P0-phone", "L9-older"};
    std::vector<std::shared_ptr<Category>> categories;
    for (const char* uid : categoryUIDs) {
        auto c = Category::make(QStringLiteral("Category %1").arg(QString::fromLatin1(uid)), Currency::fromCents(5000),
                                0x112233, QString::fromLatin1(uid));
        app->CatKeeper->AddNewCategory(c, true);
        categories.push_back(c);
    }
    written();
    for (const auto& p : projects) {
        SCOPED_TRACE(p->UID().toStdString());
        ASSERT_FALSE(p->Archived());
        ASSERT_EQ(peek->one(QStringLiteral("SELECT count(*) FROM private_data WHERE guid = '%1' AND prop_name = 'archived'")
                                .arg(p->UID())),
                  "1");
        arrive(QStringLiteral("UPDATE private_data SET prop_value = '1' WHERE guid = '%1' AND prop_name = 'archived'")
                   .arg(p->UID()));
        EXPECT_TRUE(p->Archived()) << "archived on the other computer, not here";
    }
    int order = 40;
    for (const auto& c : categories) {
        SCOPED_TRACE(c->UID().toStdString());
        ASSERT_EQ(peek->one(QStringLiteral("SELECT count(*) FROM private_data WHERE guid = '%1' AND prop_name = 'view_order'")
                                .arg(c->UID())),
                  "1");
        arrive(QStringLiteral("UPDATE private_data SET prop_value = '%1' WHERE guid = '%2' AND prop_name = 'view_order'")
                   .arg(++order)
                   .arg(c->UID()));
        EXPECT_EQ(c->MenuOrder(), order) << "moved in the menu on the other computer, not here";
    }
}

// R20, R21, R22: records of one name in another letter case, each with its
// own rate and sessions; the rows name them by UID.
TEST_F(RowsAnotherComputerWrote, TwinsInLetterCaseAreFoundByTheirRows) {
    auto upper = newProject(QStringLiteral("Design"));
    auto lower = newProject(QStringLiteral("design"));
    auto dev = newCategory(QStringLiteral("Dev"), Currency::fromCents(6000));
    auto devLower = newCategory(QStringLiteral("dev"), Currency::fromCents(9000));
    newSession(upper, 3600, QStringLiteral("upper"), dev);
    newSession(lower, 1800, QStringLiteral("lower"), devLower);
    written();
    const QString later = QString::number(kNow + 60);
    arrive(QStringLiteral("UPDATE project SET name = 'Design Lab', last_modified = %1 WHERE guid = '%2';"
                          " UPDATE category SET rate = 10000, last_modified = %1 WHERE guid = '%3';")
               .arg(later, lower->UID(), devLower->UID()) +
           sessionRow("S-twin", lower->UID(), "3600", "'on the twin'", "9000"));
    EXPECT_EQ(upper->Name(), "Design");
    EXPECT_EQ(lower->Name(), "Design Lab");
    EXPECT_EQ(dev->Rate(), Currency::fromCents(6000));
    EXPECT_EQ(devLower->Rate(), Currency::fromCents(10000));
    ASSERT_TRUE(session("S-twin"));
    EXPECT_EQ(session("S-twin")->myProject(), lower);
    EXPECT_EQ(seconds(upper), 3600);
    EXPECT_EQ(seconds(lower), 1800 + 3600);
    EXPECT_EQ(projectsNamed("Design"), 1);
}

}  // namespace
