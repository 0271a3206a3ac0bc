// What the program's own records leave in the local sync database: their
// text and numbers as the records hold them, moments as the instants they
// are, changes made while a cycle runs, records that go away meanwhile, and
// records of the same name told apart.
#include "tests/sync/cloud/RecordsOnCloudFixture.h"

#include "tests/support/ScopedLocale.h"
#include "tests/support/ScopedTZ.h"

namespace {

class RecordsReachTheLocalDatabase : public RecordsOnCloud {
protected:
    // The session row of that guid, its columns joined by "|".
    QString sessionRow(const QString& cols, const QString& guid) {
        return peek->one(QStringLiteral("SELECT %1 FROM session WHERE guid = '%2'").arg(cols, guid));
    }
};

// Notes reach the database character for character (cases 28-1, 28-2, 28-3).
TEST_F(RecordsReachTheLocalDatabase, NotesAreStoredAsTyped) {
    const QString longest = QString(14998, QLatin1Char('x')) + QString::fromUtf8("😀");
    const QStringList notes = {
        QString::fromUtf8("a\r\nb\rc\u2028d\te\u00a0f 😀 <b>&amp; end"),  // 28-1
        QStringLiteral("=SUM(A1)"), QStringLiteral("+1"), QStringLiteral("-2"), QStringLiteral("@x"),  // 28-2
        longest,  // 28-3: the 15,000 characters the cloud holds, whole
    };
    auto p = newProject("Apollo");
    for (const QString& text : notes) {
        SCOPED_TRACE(text.left(20).toStdString());
        auto s = newSession(p, 600, text);
        written();
        sqlite3_stmt* st = nullptr;
        ASSERT_EQ(sqlite3_prepare_v2(peek->db, "SELECT notes FROM session WHERE guid = ?", -1, &st, nullptr), SQLITE_OK);
        const QByteArray uid = s->UID.toUtf8();
        sqlite3_bind_text(st, 1, uid.constData(), -1, SQLITE_TRANSIENT);
        ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
        const QString stored = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)),
                                                 sqlite3_column_bytes(st, 0));
        sqlite3_finalize(st);
        EXPECT_EQ(stored, text);
    }
}

// A project name made to break a statement is only a name (case 28-4).
TEST_F(RecordsReachTheLocalDatabase, QuotesInANameAreOnlyText) {
    newProject(QStringLiteral("O'Brien \"Q\"; DROP TABLE project"));
    written();
    EXPECT_EQ(peek->rows("SELECT name FROM project"), QStringList({"O'Brien \"Q\"; DROP TABLE project"}));
}

// A rate written under any locale reads back as the same amount (cases
// 28-5, 28-6).
TEST_F(RecordsReachTheLocalDatabase, RatesReadBackTheSameInEveryLocale) {
    const struct {
        const char* locale;
        int64_t cents;
    } cases[] = {{"de_DE", 9550}, {"fr_FR", 123456}, {"ja_JP", 123456}, {"en_IN", 1234567}, {"de_DE", 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.locale);
        ScopedLocale locale(QString::fromLatin1(c.locale));
        auto cat = newCategory(QStringLiteral("Rate %1 %2").arg(c.locale).arg(c.cents), Currency::fromCents(c.cents));
        written();
        // Someone else renames it: the row comes back to the records.
        arrive(QStringLiteral("UPDATE category SET name = name || ' x' WHERE guid = '%1'").arg(cat->UID()));
        auto back = app->CatKeeper->FindCategoryByUID(cat->UID());
        ASSERT_TRUE(back);
        EXPECT_TRUE(back->Name().endsWith(" x"));
        EXPECT_EQ(back->Rate(), Currency::fromCents(c.cents));
    }
}

// A project's budget of hours and money and a session's rate, written
// under another locale, read back as they were (cases 28-18, 28-19).
TEST_F(RecordsReachTheLocalDatabase, BudgetsAndSessionRatesReadBackTheSame) {
    const struct {
        const char* locale;
        double hours;
        int64_t cents;
    } cases[] = {{"de_DE", 12.75, 123456}, {"fr_FR", 0.5, 1}, {"ja_JP", 1000.25, 99999999}, {"ar_EG", 7.5, 4250}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.locale);
        ScopedLocale locale(QString::fromLatin1(c.locale));
        auto p = newProject(QStringLiteral("Budget %1").arg(c.locale));
        p->SetBudgetedHours(c.hours);
        p->SetBudgetedMoney(Currency::fromCents(c.cents));
        p->Update(true);
        auto s = newSession(p, 600, QStringLiteral("rated %1").arg(c.locale));
        s->SetRate(Currency::fromCents(c.cents));
        written();
        arrive(QStringLiteral("UPDATE project SET name = name || ' x' WHERE guid = '%1';"
                              " UPDATE session SET notes = notes || ' x' WHERE guid = '%2'")
                   .arg(p->UID(), s->UID));
        auto back = app->ProjectKeeper->FindProjectByUID(p->UID());
        ASSERT_TRUE(back);
        EXPECT_TRUE(back->Name().endsWith(" x"));
        EXPECT_EQ(back->BudgetedHours(), c.hours);
        EXPECT_EQ(back->BudgetedMoney(), Currency::fromCents(c.cents));
        auto session = app->SessionKeeper->GetSession(s->UID);
        ASSERT_TRUE(session);
        EXPECT_TRUE(session->Comment().endsWith(" x"));
        EXPECT_EQ(session->StoredRate(), Currency::fromCents(c.cents));
    }
}

// A session's moment is stored as its instant, whatever the offset it is
// shown at and past 2038 (cases 28-7, 28-8).
TEST_F(RecordsReachTheLocalDatabase, MomentsAreStoredAsTheirInstant) {
    ScopedTZ zone("Europe/Berlin");
    const struct {
        double seconds;
        double offsetHours;
        const char* stored;
    } cases[] = {
        {1792888200, 2.0, "1792888200"},  // 2026-10-25 02:30 CEST, the first of the two
        {1792891800, 1.0, "1792891800"},  // 02:30 CET, the second
        {2208988800, 1.0, "2208988800"},  // 2040-01-01 01:00 CET
        {1774742400, 1.0, "1774742400"},  // 2026-03-29 01:00 CET, before the missing hour
        {1774746000, 2.0, "1774746000"},  // 03:00 CEST, right after it
    };
    auto p = newProject("Apollo");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        auto s = newSession(p, 600, QString::fromLatin1(c.stored));
        s->SetTheDate(Date::fromUnixSeconds(c.seconds, c.offsetHours));
        written();
        EXPECT_EQ(sessionRow("date", s->UID), QString::fromLatin1(c.stored));
    }
}

// Changes made while a cycle runs wait and then reach the database as the
// record stands at the flush; a record deleted meanwhile leaves nothing
// behind (cases 28-9, 28-10, 28-11).
TEST_F(RecordsReachTheLocalDatabase, ChangesDuringACycleArriveAsTheRecordStands) {
    auto p = newProject("Apollo");
    auto kept = newSession(p, 600, "before");
    auto gone = newSession(p, 600, "to go");
    written();
    ASSERT_EQ(peek->one("SELECT count(*) FROM session"), "2");

    dravik->SyncInProgress = true;
    for (const char* notes : {"a", "b", "c"}) {
        kept->SetComment(QString::fromLatin1(notes));
        flush();
    }
    gone->SetComment("changed first");
    flush();
    gone->Delete(false, nullptr, true, false);
    flush();
    EXPECT_EQ(sessionRow("notes", kept->UID), "before") << "nothing is written while the cycle runs";
    dravik->SyncInProgress = false;
    ASSERT_TRUE(dravik->FlushOutboundQueue()) << newWarnings().toStdString();
    EXPECT_EQ(peek->rows("SELECT notes FROM session"), QStringList({"c"}));
    EXPECT_EQ(peek->one(QStringLiteral("SELECT count(*) FROM private_data WHERE guid = '%1'").arg(gone->UID)), "0");
}

// A session cut and pasted back, during a cycle or not, is
// in the database with its values after the flush (cases 28-20, 28-21).
TEST_F(RecordsReachTheLocalDatabase, ASessionPastedBackKeepsItsRow) {
    for (const bool duringCycle : {false, true}) {
        SCOPED_TRACE(duringCycle ? "during a cycle" : "between cycles");
        auto p = newProject(duringCycle ? QStringLiteral("During") : QStringLiteral("Between"));
        auto s = newSession(p, 600, "undone");
        written();
        dravik->SyncInProgress = duringCycle;
        s->Delete(false, nullptr, true, false);
        flush();
        // As a paste of the cut session brings it back.
        s->UnDelete();
        s->Update(false, false, std::nullopt, true);
        flush();
        dravik->SyncInProgress = false;
        written();
        EXPECT_EQ(sessionRow("notes, duration, project_guid", s->UID), "undone|600|" + p->UID());
    }
}

// What waits when the program quits reaches the database (case 28-12).
TEST_F(RecordsReachTheLocalDatabase, WaitingChangesAreWrittenAtQuit) {
    auto p = newProject("Apollo");
    auto s = newSession(p, 600, "before");
    written();
    dravik->SyncInProgress = true;
    s->SetComment("at quit");
    flush();
    dravik->SyncInProgress = false;
    dravik->FlushAllQueuesAndClose();
    EXPECT_EQ(sessionRow("notes", s->UID), "at quit");
}

// Records that share a name in another letter case stay apart: each
// session names its own project, and the category offered is offered in
// the project used (cases 28-14, 28-15, 28-16).
TEST_F(RecordsReachTheLocalDatabase, CaseTwinsKeepTheirOwnRows) {
    auto upper = newProject("Design");
    auto lower = newProject("design");
    ASSERT_NE(upper->UID(), lower->UID());
    auto cat = newCategory("Drawing", Currency::fromCents(5000));
    auto other = newCategory("Talking", Currency::fromCents(6000));
    auto su = newSession(upper, 600, "upper", other);
    auto sl = newSession(lower, 600, "lower", cat);
    written();
    EXPECT_EQ(sessionRow("project_guid, category_guid", su->UID), upper->UID() + "|" + other->UID());
    EXPECT_EQ(sessionRow("project_guid, category_guid", sl->UID), lower->UID() + "|" + cat->UID());
    EXPECT_EQ(peek->one(QStringLiteral("SELECT count(*) FROM PROJECT_AVAILABLE_CATEGORIES WHERE project_guid = '%1'"
                                       " AND category_guid = '%2'")
                            .arg(lower->UID(), cat->UID())),
              "1");
    EXPECT_EQ(peek->one(QStringLiteral("SELECT count(*) FROM PROJECT_AVAILABLE_CATEGORIES WHERE project_guid = '%1'"
                                       " AND category_guid = '%2'")
                            .arg(upper->UID(), cat->UID())),
              "0");

    // The lower-case twin deleted: its rows go, the other's stay.
    auto su2 = newSession(upper, 600, "upper too", cat);
    written();
    app->ProjectKeeper->Delete(lower, std::nullopt, true, nullptr);
    written();
    EXPECT_EQ(peek->rows("SELECT name FROM project"), QStringList({"Design"}));
    EXPECT_EQ(peek->one(QStringLiteral("SELECT count(*) FROM PROJECT_AVAILABLE_CATEGORIES WHERE project_guid = '%1'")
                            .arg(lower->UID())),
              "0");
    EXPECT_EQ(peek->one(QStringLiteral("SELECT count(*) FROM PROJECT_AVAILABLE_CATEGORIES WHERE project_guid = '%1'"
                                       " AND category_guid = '%2'")
                            .arg(upper->UID(), cat->UID())),
              "1");
    EXPECT_EQ(sessionRow("notes", su2->UID), "upper too");
}

// A team member whose address is written in other letters in the team
// rows is still told of a change to the shared project (case 28-17).
TEST_F(RecordsReachTheLocalDatabase, TeamMembersAreFoundWhateverTheCaseOfTheirAddress) {
    peek->exec("INSERT INTO employee (guid, email, zuser_id) VALUES (501, 'bo@example.org', 501)");
    peek->exec("INSERT INTO proj2emp (project_guid, email, zgroup_id, allowed_to_see_others) VALUES"
               " ('P-shared', 'Bo@Example.ORG', 9, '1')");
    auto p = newProject("Shared");
    written();
    (void)dravik->TakeEmployeesToNotify();
    p->SetGroup_id(9);
    written();
    const std::vector<int64_t> told = dravik->EmployeesToNotify();
    EXPECT_NE(std::find(told.begin(), told.end(), 501), told.end());
}

}  // namespace

// The placeholders every copy makes for itself ("No Project", "No Category",
// in any letter case) stay out of the database however they change, while a
// project and a category changed beside them are written.
TEST_F(RecordsReachTheLocalDatabase, PlaceholdersOfEachCopyStayOut) {
    auto none = app->ProjectKeeper->GetNoProject();
    ASSERT_TRUE(none);
    auto lower = newProject(QStringLiteral("no project"));
    auto noCat = app->CatKeeper->GetNoCategory();
    ASSERT_TRUE(noCat);
    written();
    none->SetNotes(QStringLiteral("changed here"));
    none->SetIconColor(0x336699);
    lower->SetBudgetedHours(3);
    noCat->SetRate(Currency::fromUnits(55));
    auto kept = newProject(QStringLiteral("Kept"));
    kept->SetNotes(QStringLiteral("written"));
    auto design = newCategory(QStringLiteral("Design"), Currency::fromUnits(40));
    written();
    EXPECT_EQ(peek->rows("SELECT name FROM project ORDER BY name"), QStringList{"Kept"});
    EXPECT_EQ(peek->rows("SELECT name FROM category ORDER BY name"), QStringList{"Design"});
}
