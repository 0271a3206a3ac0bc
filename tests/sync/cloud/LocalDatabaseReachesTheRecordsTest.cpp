// What another copy leaves in the local sync database reaches the records
// as it stands there: text and numbers as stored, the record of that guid
// and no other, a deletion, many rows at once, a member and their session
// together, and a change made here while the cycle that brings another one
// runs.
#include "tests/sync/cloud/RecordsOnCloudFixture.h"

namespace {

class LocalDatabaseReachesTheRecords : public RecordsOnCloud {
protected:
    // An SQL text literal of exactly these characters.
    static QString literal(const QString& text) {
        return QStringLiteral("CAST(X'%1' AS TEXT)").arg(QString::fromLatin1(text.toUtf8().toHex()));
    }
};

// Notes set elsewhere arrive character for character; NULL (a copy that never
// wrote the notes) leaves the notes kept here and the word "NULL" stays a word; the 15,000 characters the cloud holds come
// whole (cases 29-1, 29-2, 29-3, 29-5).
TEST_F(LocalDatabaseReachesTheRecords, NotesArriveAsStored) {
    const QString odd = QString::fromUtf8("x\r\ny\rz\u2028w\t😀 <b>& \u00a0=1");
    const QString longNotes = QString(14998, QLatin1Char('y')) + QString::fromUtf8("😀");
    const struct {
        QString value;  // SQL
        QString notes;
    } cases[] = {
        {literal(odd), odd},
        {QStringLiteral("NULL"), odd},
        {QStringLiteral("'NULL'"), QStringLiteral("NULL")},
        {literal(longNotes), longNotes},
        {QStringLiteral("'0012'"), QStringLiteral("0012")},
    };
    auto p = newProject("Apollo");
    auto s = newSession(p, 600, "before");
    written();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value.left(40).toStdString());
        arrive(QStringLiteral("UPDATE session SET notes = %1 WHERE guid = '%2'").arg(c.value, s->UID));
        auto back = app->SessionKeeper->GetSession(s->UID);
        ASSERT_TRUE(back);
        EXPECT_EQ(back->Comment(), c.notes);
        EXPECT_EQ(back->DurationNotIncludingRunningTimer(), 600) << "the other values stay";
    }
}

// A category's name that looks like a number stays the text it is, and a
// change of one case twin's rate changes that twin alone (cases 29-4, 29-7).
TEST_F(LocalDatabaseReachesTheRecords, TheRowChangesTheRecordOfItsGuidAlone) {
    auto upper = newCategory("Design", Currency::fromCents(5000));
    auto lower = newCategory("design", Currency::fromCents(7000));
    auto ninety = newCategory("Ninety", Currency::fromCents(9000));
    written();
    arrive(QStringLiteral("UPDATE category SET rate = (SELECT rate FROM category WHERE guid = '%1') WHERE guid = '%2'")
               .arg(ninety->UID(), lower->UID()));
    EXPECT_EQ(app->CatKeeper->FindCategoryByUID(lower->UID())->Rate(), Currency::fromCents(9000));
    EXPECT_EQ(app->CatKeeper->FindCategoryByUID(upper->UID())->Rate(), Currency::fromCents(5000));
    EXPECT_EQ(app->CatKeeper->FindCategoryByUID(lower->UID())->Name(), "design");
    EXPECT_EQ(app->CatKeeper->FindCategoryByUID(upper->UID())->Name(), "Design");

    arrive(QStringLiteral("UPDATE category SET name = '0012' WHERE guid = '%1'").arg(ninety->UID()));
    EXPECT_EQ(app->CatKeeper->FindCategoryByUID(ninety->UID())->Name(), "0012");
}

// A session deleted elsewhere goes; one changed elsewhere is not sent back
// as a change of this copy; 22 rows at once all arrive (cases 29-8, 29-13,
// 29-16).
TEST_F(LocalDatabaseReachesTheRecords, DeletionsAndManyRowsArriveWithoutAnEcho) {
    auto p = newProject("Apollo");
    std::vector<std::shared_ptr<Session>> sessions;
    for (int k = 0; k < 23; ++k)
        sessions.push_back(newSession(p, 600, QStringLiteral("s%1").arg(k)));
    written();
    dravik->HaveLocalChangesToUpload = false;
    const size_t before = p->GetAllSessions().size();
    const QString gone = sessions.back()->UID;
    arrive(QStringLiteral("UPDATE session SET notes = notes || ' there' WHERE guid <> '%1';"
                          " DELETE FROM session WHERE guid = '%1'")
               .arg(gone));
    written();
    EXPECT_EQ(app->SessionKeeper->GetSession(gone), nullptr);
    EXPECT_EQ(p->GetAllSessions().size(), before - 1);
    for (int k = 0; k < 22; ++k)
        EXPECT_EQ(app->SessionKeeper->GetSession(sessions[k]->UID)->Comment(), QStringLiteral("s%1 there").arg(k));
    EXPECT_FALSE(dravik->HaveLocalChangesToUpload) << "what came in is not uploaded again";
    EXPECT_EQ(peek->one("SELECT count(*) FROM session"), "22");
}

// Values no copy of the program writes, from a damaged or foreign row:
// the session keeps the value it had rather than take a date of 1970 or a
// rate that is no number, and a time below zero reads as none (cases 29-17
// to 29-21).
TEST_F(LocalDatabaseReachesTheRecords, ValuesOutOfRangeLeaveTheSessionAsItWas) {
    const struct {
        const char* column;
        const char* value;
        int64_t duration;
    } cases[] = {
        {"duration", "-600", 0}, {"date", "NULL", 600},      {"rate", "'NaN'", 600},
        {"rate", "'abc'", 600},  {"date", "'yesterday'", 600}, {"date", "-86400", 600},
    };
    auto p = newProject("Apollo");
    auto s = newSession(p, 600, "kept");
    s->SetTheDate(Date::fromUnixSeconds(1767225600, 0));  // 2026-01-01 00:00 UTC
    s->SetRate(Currency::fromCents(5000));
    written();
    const QStringList good =
        peek->one(QStringLiteral("SELECT duration, date, rate FROM session WHERE guid = '%1'").arg(s->UID)).split('|');
    ASSERT_EQ(good.size(), 3);
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.column) + " = " + c.value);
        arrive(QStringLiteral("UPDATE session SET %1 = %2, notes = notes || '.' WHERE guid = '%3'")
                   .arg(QString::fromLatin1(c.column), QString::fromLatin1(c.value), s->UID));
        auto back = app->SessionKeeper->GetSession(s->UID);
        ASSERT_TRUE(back);
        EXPECT_EQ(back->DurationNotIncludingRunningTimer(), c.duration);
        EXPECT_EQ(back->TheDate().UnixSeconds(), 1767225600.0);
        EXPECT_EQ(back->StoredRate(), Currency::fromCents(5000));
        // Put right again for the next row.
        back->SetDurationNotIncludingRunningTimer(600);
        peek->exec(QStringLiteral("UPDATE session SET duration = %1, date = %2, rate = %3 WHERE guid = '%4'")
                       .arg(good[0], good[1], good[2], s->UID));
    }
}

// A session moved to another project elsewhere leaves the first project's
// list and joins the other's (case 29-22).
TEST_F(LocalDatabaseReachesTheRecords, ASessionMovedElsewhereChangesProject) {
    auto from = newProject("Design");
    auto to = newProject("design");
    auto s = newSession(from, 600, "moving");
    written();
    arrive(QStringLiteral("UPDATE session SET project_guid = '%1' WHERE guid = '%2'").arg(to->UID(), s->UID));
    auto back = app->SessionKeeper->GetSession(s->UID);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->myProject(), to);
    const auto has = [&](const std::shared_ptr<Project>& p) {
        for (const auto& x : p->GetAllSessions())
            if (x->UID == s->UID)
                return true;
        return false;
    };
    EXPECT_FALSE(has(from));
    EXPECT_TRUE(has(to));
}

// A member and a session of theirs that arrive in one cycle: the session is
// theirs (case 29-14).
TEST_F(LocalDatabaseReachesTheRecords, AMemberAndTheirSessionArriveTogether) {
    auto p = newProject("Apollo");
    auto mine = newSession(p, 600, "mine");
    written();
    arrive(QStringLiteral("INSERT INTO employee (guid, first, last, email, zuser_id) VALUES (601, 'Bo', 'Lind',"
                          " 'bo@example.org', 601);"
                          " INSERT INTO session (guid, project_guid, category_guid, employee_guid, date, duration,"
                          " expense, rate, notes, billed, paused, disable_rounding, expense_includes_tax, timer_start,"
                          " last_modified, last_round, zgroup_id, zuser_id) SELECT 'S-bo', project_guid, category_guid,"
                          " '601', date, duration, expense, rate, 'by Bo', billed, paused, disable_rounding,"
                          " expense_includes_tax, timer_start, last_modified, last_round, zgroup_id, 601 FROM session"
                          " WHERE guid = '%1'")
               .arg(mine->UID));
    auto bo = app->SessionKeeper->GetSession("S-bo");
    ASSERT_TRUE(bo) << newWarnings().toStdString();
    EXPECT_EQ(bo->Comment(), "by Bo");
    ASSERT_TRUE(bo->Employee());
    EXPECT_EQ(bo->Employee()->UID, "601");
    EXPECT_EQ(mine->Employee()->UID, "77");
}

// The user edits a session's notes two minutes after it was written, while
// the cycle that brings another copy's change runs: a change of another
// field stands beside the edit; where both changed the notes, the later
// change stands. Both here and in the local sync database (cases 29-12,
// 29-23).
TEST_F(LocalDatabaseReachesTheRecords, AnEditDuringTheCycleAndTheCycleChangeBothStand) {
    const struct {
        const char* remote;  // SQL assignments of the other copy's row
        int changedAfter;    // seconds after the row was written, there
        const char* stored;  // notes|duration afterwards
    } cases[] = {
        {"duration = 3600", 60, "mine|3600"},
        {"notes = 'theirs'", 60, "mine|600"},
        {"notes = 'theirs'", 180, "theirs|600"},
        {"notes = 'theirs', duration = 1200", 60, "mine|1200"},
    };
    auto p = newProject("Apollo");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.remote);
        auto s = newSession(p, 600, "old");
        written();
        // A helper that commits the other copy's row, then waits to be let go.
        QFile f(helperDir.filePath("helper.sh"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(QStringLiteral("#!/bin/sh\n"
                               "d=$(dirname \"$0\")\n"
                               "cat > /dev/null\n"
                               "sqlite3 '%1' \"UPDATE session SET %2, last_modified = last_modified + %4 WHERE guid = '%3'\"\n"
                               "touch \"$d/ran\"\n"
                               "while [ -f \"$d/hold\" ]; do sleep 0.05; done\n"
                               "echo BWSYNCOK\n")
                    .arg(path, QString::fromLatin1(c.remote), s->UID)
                    .arg(c.changedAfter)
                    .toUtf8());
        f.close();
        f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QFile::remove(helperDir.filePath("ran"));
        put("hold", "1");
        dravik->HaveLocalChangesToUpload = true;
        dravik->SyncNow();
        ASSERT_TRUE(waitUntil([&] { return QFile::exists(helperDir.filePath("ran")); }, 20000))
            << newWarnings().toStdString();
        ASSERT_TRUE(dravik->SyncInProgress);
        advance(120);
        s->SetComment("mine");
        flush();
        QFile::remove(helperDir.filePath("hold"));
        ASSERT_TRUE(waitUntil([&] { return !dravik->SyncThreadRunning(); }, 20000));
        flush();
        written();
        flush();
        auto back = app->SessionKeeper->GetSession(s->UID);
        ASSERT_TRUE(back);
        EXPECT_EQ(back->Comment() + "|" + QString::number(back->DurationNotIncludingRunningTimer()),
                  QString::fromLatin1(c.stored));
        EXPECT_EQ(peek->one(QStringLiteral("SELECT notes, duration FROM session WHERE guid = '%1'").arg(s->UID)),
                  QString::fromLatin1(c.stored));
    }
}

}  // namespace
