// A session's cloud row: the row it exports, key by key, and how incoming
// rows change it (timers, age rule, refused rows).
#include "tests/sync/session/SessionRowFixture.h"

// The check runs both ways: each listed key must be in the row with its exact type and value, and
// the size comparison rejects a key that is exported but not listed. A column added to the export
// therefore has to be added to the table too.
TEST_F(SessionCloudRow, GoldenRowKeyByKey) {
    acme->SetGroup_id(9000000000LL);
    auto s = newSession(acme, 5400, QStringLiteral("Layout \"v2\""), design);
    s->SetRate(Currency::fromRaw(755050));  // 75.505
    // Ticked has no column of its own name: it leaves as "billed", which the table expects to be
    // true.
    s->SetTicked(true);
    s->SetExpenseIncludesTax(true);
    // Fixed moments at two offsets: each goes out as its own UTC second.
    s->SetTheDate(Date::fromUnixSeconds(1767261600, 1.0));        // 2026-01-01 10:00 UTC
    // Set after the other setters, so that one which stamps the session as changed cannot replace
    // the fixed moment the row is compared with.
    s->SetLastModified(Date::fromUnixSeconds(1767300000, -5.0));  // 2026-01-01 20:40 UTC
    const auto row = s->SyncExport();
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->Kind, "Session");
    EXPECT_FALSE(row->Deleted);
    EXPECT_TRUE(row->ForCloud);
    EXPECT_EQ(row->OriginalObject, s);

    struct Key {
        const char* key;
        QMetaType::Type type;  // UnknownType: null
        QVariant value;
    };
    const Key keys[] = {
        {"guid", QMetaType::QString, s->UID},
        {"category_guid", QMetaType::QString, design->UID()},
        {"zgroup_id", QMetaType::LongLong, qint64(9000000000LL)},
        {"date", QMetaType::QDateTime, QDateTime::fromSecsSinceEpoch(1767261600, Qt::UTC)},
        {"disable_rounding", QMetaType::Bool, s->DoNotRound()},
        {"duration", QMetaType::LongLong, qint64(5400)},
        {"expense", QMetaType::UnknownType, QVariant()},
        {"last_modified", QMetaType::QDateTime, QDateTime::fromSecsSinceEpoch(1767300000, Qt::UTC)},
        {"notes", QMetaType::QString, QStringLiteral("Layout \"v2\"")},
        {"project_guid", QMetaType::QString, acme->UID()},
        {"rate", QMetaType::Double, 7551.0},  // half a cent rounds up, as in every row
        {"expense_includes_tax", QMetaType::Bool, true},
        {"timer_start", QMetaType::UnknownType, QVariant()},
        {"paused", QMetaType::Bool, false},
        {"billed", QMetaType::Bool, true},
        {"employee_guid", QMetaType::QString, QStringLiteral("42")},
    };
    // Without this count an extra exported key would go unnoticed, since the loop looks only at
    // the keys of the table.
    EXPECT_EQ(row->GetPublicData()->size(), qsizetype(std::size(keys)));
    for (const auto& k : keys) {
        SCOPED_TRACE(k.key);
        // Presence is asserted before the value is read, so that a missing "expense" or
        // "timer_start" cannot pass for one that is there and null.
        ASSERT_TRUE(row->GetPublicData()->contains(k.key));
        const QVariant v = pub(row, k.key);
        if (k.type == QMetaType::UnknownType) {
            EXPECT_TRUE(v.isNull());
        } else {
            // The type needs its own check because QVariant compares numbers of different types by
            // value: a duration of 5400 sent as a double would still equal the qint64 in the
            // table.
            EXPECT_EQ(v.metaType().id(), int(k.type));
            EXPECT_EQ(v, k.value);
        }
    }
    // No calendar, no away window: no private values.
    EXPECT_TRUE(row->GetPrivateData()->isEmpty());
}

// A key can be left out or sent as null, and the two are kept apart: a project without a group
// gives no zgroup_id at all, while a duration of 0 keeps its key and carries null.
TEST_F(SessionCloudRow, ConditionalKeysAndLimits) {
    auto plain = newSession(acme, 0);
    auto row = plain->SyncExport();
    EXPECT_FALSE(row->GetPublicData()->contains("zgroup_id"));
    EXPECT_TRUE(pub(row, "duration").isNull());
    EXPECT_EQ(pub(row, "category_guid"), QString());  // "No Category"
    // An empty text, not null, stands for "No Category". An import that reads an empty
    // category_guid puts the session on that placeholder, as
    // ProjectAndCategoryFallBackToPlaceholders shows.
    EXPECT_FALSE(pub(row, "category_guid").isNull());

    // A session on the "No Project" placeholder sends an empty project_guid; the placeholder's own
    // UID does not go out.
    auto none = newSession(app->ProjectKeeper->GetNoProject(), 60);
    EXPECT_EQ(pub(none->SyncExport(), "project_guid"), QString());

    // Calendar keys only for a project that reads or writes a calendar.
    acme->SetiCalWrite(true);
    plain->SetiCalUID(QStringLiteral("EV-1"));
    plain->CalEventHash = QStringLiteral("h");
    // The same session is exported a second time, now that its project writes a calendar. The
    // calendar values go into the private data, apart from the public columns checked above.
    row = plain->SyncExport();
    EXPECT_EQ(row->GetPrivateDataElement("cal_event_uid"), "EV-1");
    EXPECT_EQ(row->GetPrivateDataElement("cal_event_created_by_bellwick"), true);
    EXPECT_EQ(row->GetPrivateDataElement("cal_event_hash"), "h");

    // Notes cut at 15000 characters; the cut form coming back keeps the
    // whole notes, a change of the first 15000 replaces them.
    const QString longNotes = QString(15000, QLatin1Char('n')) + QStringLiteral("tail");
    // This is 15,004 characters, so "tail" is the part the row cannot carry and only this copy
    // holds. The import has to compare the incoming text with the cut form of the local notes:
    // compared with the whole notes, the row's own echo would look like an edit and drop the last
    // four characters.
    plain->SetComment(longNotes);
    EXPECT_EQ(pub(plain->SyncExport(), "notes").toString().size(), 15000);
    plain->SyncImport(textRow(plain->UID, {{"notes", longNotes.left(15000)}}));
    EXPECT_EQ(plain->Comment(), longNotes);
    plain->SyncImport(textRow(plain->UID, {{"notes", QStringLiteral("edited elsewhere")}}));
    EXPECT_EQ(plain->Comment(), QStringLiteral("edited elsewhere"));

    // An expense travels in cents; a plain session carries null.
    auto e = acme->AddExpense(Date::now(), 0, QString(), nullptr, Currency::fromRaw(123400),
                              Currency(), QString(), true, false, nullptr, false, QString(), true);
    ASSERT_TRUE(e->IsExpense());
    // Raw amounts count ten-thousandths, so 123400 is 12.34 and leaves as 123400 / 100 = 1234
    // cents.
    EXPECT_EQ(pub(e->SyncExport(), "expense"), QVariant(qint64(1234)));
}

// The bound only warns. At 101 characters the row is still made and carries the UID at full
// length, because a shortened UID would name another session. 100 is the last length that stays
// quiet.
TEST_F(SessionCloudRow, UIDLengthBoundWarnsAbove100) {
    for (int length : {100, 101}) {
        SCOPED_TRACE(length);
        auto s = Session::Create(acme, QStringLiteral("S") + QString(length - 1, 'x'), false);
        // The capture starts after the session is made, so a warning found in it comes from the
        // export.
        LogCapture log;
        auto row = s->SyncExport();
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->GetUID().size(), length);
        EXPECT_EQ(log.debugLog().join('\n').contains("UID too long! "), length > 100);
    }
}

// A session that must not leave this copy gives a null row rather than an exception, so callers of
// SyncExport have to test the result before using it.
TEST_F(SessionCloudRow, SessionsThatExportNothing) {
    auto local = app->EmployeeKeeper->CreateNewEmployeeLocal(QStringLiteral("Cy Local"), {});
    auto s = newSession(acme, 60);
    s->SetEmployeeField(local);
    {
        LogCapture log;
        EXPECT_EQ(s->SyncExport(), nullptr);
        EXPECT_TRUE(log.debugLog().join('\n').contains("trying to sync local employee Cy Local"));
    }
    auto hidden = Session::Create(acme, QString(), true);
    {
        LogCapture log;
        EXPECT_EQ(hidden->SyncExport(), nullptr);
        EXPECT_TRUE(log.debugLog().join('\n').contains("We don't sync or save invisible sessions"));
    }
    auto killed = newSession(acme, 60);
    // The flag is set directly instead of calling Kill(), so the null row comes from the export's
    // own look at the flag and not from anything else Kill() does.
    killed->Killed = true;
    EXPECT_EQ(killed->SyncExport(), nullptr);
}

// Export followed by CreateFromRow must lose nothing, for a plain session and for an expense. A
// field added to the row needs a setter with a telling value here and a comparison in the loop.
TEST_F(SessionCloudRow, RoundTripGivesEqualRecords) {
    // Calendar values are exported only for a project that reads or writes a calendar. Without
    // this the event UID, its hash and the MadeinBW flag would not be in the row, and the copy
    // could not get them back.
    acme->SetiCalRead(true);
    auto bo = colleague();
    auto s = newSession(acme, 3725, QStringLiteral("Review, twice"), design);
    s->SetEmployee(bo);
    s->SetRate(Currency::fromUnits(88));
    s->SetTicked(true);
    s->SetDoNotRound(false);
    s->SetiCalUID(QStringLiteral("EV-9"));
    s->SetMadeinBW(false);
    s->CalEventHash = QStringLiteral("hash");
    auto e = acme->AddExpense(Date::now(), 0, QStringLiteral("Taxi"), design, Currency::fromRaw(155000),
                              Currency(), QString(), true, false, nullptr, false, QString(), true);
    e->SetExpenseIncludesTax(true);

    // The cast gives both elements the same pointer type, which a braced list in a range-based for
    // needs.
    for (const auto& original : {s, std::static_pointer_cast<Session>(e)}) {
        SCOPED_TRACE(original->Comment().toStdString());
        const auto copy = Session::CreateFromRow(original->SyncExport());
        EXPECT_EQ(copy->IsExpense(), original->IsExpense());
        EXPECT_EQ(copy->UID, original->UID);
        // Shared pointers compare by address, so the guids in the row must lead back to the very
        // project and category objects held here, not to new ones with equal contents.
        EXPECT_EQ(copy->myProject(), acme);
        EXPECT_EQ(copy->CategoryField(), design);
        EXPECT_EQ(copy->Employee(), original->Employee());
        // Moments are compared as whole Unix seconds because that is what the row carries; the
        // offset a date was made with does not travel.
        EXPECT_EQ(unixOf(copy->TheDate()), unixOf(original->TheDate()));
        EXPECT_EQ(copy->DurationNotIncludingRunningTimer(),
                  original->DurationNotIncludingRunningTimer());
        EXPECT_EQ(copy->Comment(), original->Comment());
        EXPECT_EQ(copy->StoredRate(), original->StoredRate());
        EXPECT_EQ(copy->ExpenseAmount(), original->ExpenseAmount());
        EXPECT_EQ(copy->ExpenseIncludesTax(), original->ExpenseIncludesTax());
        EXPECT_EQ(copy->Ticked(), original->Ticked());
        EXPECT_EQ(copy->DoNotRound(), original->DoNotRound());
        EXPECT_EQ(copy->iCalUID(), original->iCalUID());
        EXPECT_EQ(copy->MadeinBW(), original->MadeinBW());
        EXPECT_EQ(copy->CalEventHash, original->CalEventHash);
        EXPECT_EQ(unixOf(copy->GetLastModified()), unixOf(original->GetLastModified()));
        // Building from a row has to leave these flags at their resting values.
        // RefusedRowsLeaveTheSessionAsItWas checks the first two again after an import that threw.
        EXPECT_FALSE(copy->Freeze);
        EXPECT_TRUE(copy->UpdateForCloud());
        EXPECT_FALSE(copy->ConstructionInProgress);
        // The copy has the UID of an original that still exists, so it is removed before the next
        // pass.
        copy->Kill();
    }
}

TEST_F(SessionCloudRow, TextRowsFromTheDatabase) {
    auto s = newSession(acme, 60, QStringLiteral("old"));
    const qint64 start = 1773000000;
    LogCapture log;
    // Every value arrives as text and is converted on the way in. The rate is in hundredths:
    // "7550" is 75.50, or raw 755000. The expense "500" is in cents and gives 5.00.
    s->SyncImport(textRow(s->UID, {{"date", QString::number(start)},
                                    {"duration", QStringLiteral("-120")},
                                    {"rate", QStringLiteral("7550")},
                                    {"notes", QStringLiteral("new")},
                                    {"billed", QStringLiteral("1")},
                                    {"disable_rounding", QStringLiteral("0")},
                                    {"expense", QStringLiteral("500")},
                                    {"category_guid", design->UID()},
                                    {"last_round", QStringLiteral("9")},
                                    {"weird", QStringLiteral("1")}}));
    EXPECT_EQ(unixOf(s->TheDate()), start);
    // A negative duration is taken as 0 with a warning; the 60 seconds held before are not kept.
    EXPECT_EQ(s->DurationNotIncludingRunningTimer(), 0);
    EXPECT_EQ(s->StoredRate(), Currency::fromRaw(755000));
    EXPECT_EQ(s->Comment(), "new");
    EXPECT_TRUE(s->Ticked());
    EXPECT_FALSE(s->DoNotRound());
    // The amount is stored even though the session is no expense; the mismatch is only logged.
    EXPECT_EQ(s->ExpenseAmount(), Currency::fromUnits(5));
    EXPECT_EQ(s->CategoryField(), design);
    const QString warnings = log.debugLog().join('\n');
    EXPECT_TRUE(warnings.contains("Session.SyncImport duration was -120"));
    EXPECT_TRUE(warnings.contains("Imported expense value but I'm a session!"));
    EXPECT_TRUE(log.msgs().join('\n').contains("got unknown key weird"));
    // last_round is a column the import knows and passes over silently, although the exported row
    // does not contain it. Only names it does not know at all are reported.
    EXPECT_FALSE(log.msgs().join('\n').contains("got unknown key last_round"));

    // The member's own rate on the project beats the row's rate.
    acme->SetEmployeeRateByEmail(me()->Email = "ann@example.org", Currency::fromUnits(99), false);
    s->SyncImport(textRow(s->UID, {{"rate", QStringLiteral("7550")}}));
    EXPECT_EQ(s->StoredRate(), Currency::fromUnits(99));
}

// Column names in another letter case are the known columns, applied in
// the same order: the project before the rate, so that the member's own
// rate on the row's project still wins; an unknown column is read last.
TEST_F(SessionCloudRow, ColumnsInAnyLetterCaseKeepTheirOrder) {
    auto other = newProject(QStringLiteral("Other"));
    // The assignment inside the argument gives the signed-in member the same address the rate is
    // filed under. Rates are held by email, so the two must match for the rate to be found.
    other->SetEmployeeRateByEmail(me()->Email = "ann@example.org", Currency::fromUnits(99), false);
    auto s = newSession(acme, 60, QStringLiteral("old"));
    LogCapture log;
    // RATE stands before Project_GUID on purpose. Taken in the row's order, the rate would be
    // decided while the session is still on acme, where the member has no rate of their own.
    s->SyncImport(textRow(s->UID, {{"RATE", QStringLiteral("7550")},
                                    {"Notes", QStringLiteral("new")},
                                    {"Project_GUID", other->GetUID()},
                                    {"BILLED", QStringLiteral("1")},
                                    {"Weird", QStringLiteral("1")}}));
    EXPECT_EQ(s->myProject(), other);
    EXPECT_EQ(s->StoredRate(), Currency::fromUnits(99));
    EXPECT_EQ(s->Comment(), "new");
    EXPECT_TRUE(s->Ticked());
    // The message repeats the name as the row spells it, so matching without regard to case must
    // not alter the name that is reported.
    EXPECT_TRUE(log.msgs().join('\n').contains("got unknown key Weird"));
}

TEST_F(SessionCloudRow, ProjectAndCategoryFallBackToPlaceholders) {
    auto s = newSession(acme, 60, QStringLiteral("x"), design);
    // Guids that match nothing here move the session to the placeholders; it does not stay on acme
    // and design, where it was.
    s->SyncImport(textRow(s->UID, {{"project_guid", QStringLiteral("P-gone")},
                                    {"category_guid", QStringLiteral("C-gone")}}));
    EXPECT_EQ(s->myProject(), app->ProjectKeeper->GetNoProject());
    EXPECT_EQ(s->CategoryField(), app->CatKeeper->GetNoCategory());
    EXPECT_TRUE(syncLogText().contains("could not find project. Re-assigning to 'No Project'."));

    // The session goes back to a real project and category first. Otherwise the empty texts that
    // follow would find it on the placeholders already and the checks would prove nothing.
    s->SyncImport(textRow(s->UID, {{"project_guid", acme->UID()}, {"category_guid", design->UID()}}));
    EXPECT_EQ(s->myProject(), acme);
    s->SyncImport(textRow(s->UID, {{"project_guid", QString()}, {"category_guid", QString()}}));
    EXPECT_EQ(s->myProject(), app->ProjectKeeper->GetNoProject());
    EXPECT_EQ(s->CategoryField(), app->CatKeeper->GetNoCategory());
}

TEST_F(SessionCloudRow, ReplacementProjectIsWrittenBack) {
    auto old = newProject(QStringLiteral("Old"));
    const QString oldUID = old->UID();
    app->ProjectKeeper->MergeProjects(acme, old);
    // Starting on "No Project" means that acme can only come from following the merged project's
    // UID to its replacement.
    auto s = newSession(app->ProjectKeeper->GetNoProject(), 60);
    clearRecorders();
    s->SyncImport(textRow(s->UID, {{"project_guid", oldUID}}));
    flush();
    EXPECT_EQ(s->myProject(), acme);
    // The row named a project that is gone, so the session now differs from what was received. It
    // has to be recorded as a change of this copy for the corrected project to reach the others.
    EXPECT_TRUE(recorded.posted.contains(s->UID));

    // A plain import is posted but not recorded as a change.
    clearRecorders();
    s->SyncImport(textRow(s->UID, {{"notes", QStringLiteral("again")}}));
    flush();
    EXPECT_TRUE(onBus.posted.contains(s->UID));
    EXPECT_FALSE(recorded.posted.contains(s->UID));
}

TEST_F(SessionCloudRow, AnOlderRowNeverReplacesANewerLocalChange) {
    QTemporaryDir dir;
    ASSERT_TRUE(app->Dravik->OpenDB(dir.filePath("sync.db")));
    struct Case {
        const char* row;
        bool manual;
        qint64 offset;  // incoming last_modified minus the session's
        bool applied;
    };
    // Only a strictly older row is dropped; one with the same second is applied. The kind of
    // sign-in makes no difference to the outcome: one second older loses and one second newer wins
    // in both.
    const Case cases[] = {
        {"older by one second", true, -1, false},
        {"equal", true, 0, true},
        {"newer", true, 1, true},
        {"older, stored sign-in", false, -1, false},
        {"newer, stored sign-in", false, 1, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.row);
        app->Dravik->UserManualSignin = c.manual;
        auto s = newSession(acme, 60, QStringLiteral("mine"));
        const qint64 mine = unixOf(s->GetLastModified());
        s->SyncImport(textRow(s->UID, {{"last_modified", QString::number(mine + c.offset)},
                                        {"notes", QStringLiteral("theirs")}}));
        EXPECT_EQ(s->Comment(), c.applied ? "theirs" : "mine");
    }
    // A session built from a row takes the row whatever its age.
    app->Dravik->UserManualSignin = true;
    // A last_modified of 1 is one second after the start of 1970, which an existing session would
    // reject as older.
    auto row = textRow(QStringLiteral("S-new"), {{"last_modified", QStringLiteral("1")},
                                                  {"date", QStringLiteral("1773000000")},
                                                  {"notes", QStringLiteral("theirs")}});
    auto made = Session::CreateFromRow(row);
    EXPECT_EQ(made->Comment(), "theirs");
    made->Kill();
}

// An import is all or nothing: every number has to be proved readable before the first field is
// changed, because a value that fails halfway would leave a mix of both copies.
TEST_F(SessionCloudRow, RefusedRowsLeaveTheSessionAsItWas) {
    struct Case {
        const char* row;
        QString kind;
        QList<QPair<QString, QVariant>> values;
        const char* message;
    };
    const Case cases[] = {
        {"other kind", "Project", {}, "got bad data"},
        {"empty guid", "Session", {{"guid", QString()}}, "Nil UID on incoming sync for session with note keep"},
        {"date no number", "Session", {{"date", "soon"}}, "date is no number"},
        {"duration no number", "Session", {{"duration", "1h"}}, "duration is no number"},
        {"expense no number", "Session", {{"expense", "12,5"}}, "expense is no number"},
        {"last_modified no number", "Session", {{"last_modified", "x"}}, "last_modified is no number"},
        {"rate no number", "Session", {{"rate", "cheap"}}, "rate is no number"},
        {"timer_start no number", "Session", {{"timer_start", "now"}}, "timer_start is no number"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.row);
        auto s = newSession(acme, 600, QStringLiteral("keep"), design);
        // The exported public data serves as a snapshot of the session, so a change to any
        // exported column shows without naming the fields one by one.
        const auto before = s->SyncExport()->GetPublicData();
        // Each row also carries valid changes to the notes, category, project and billed mark. If
        // one of them shows up afterwards, the row was applied in part.
        auto row = textRow(s->UID, {{"notes", QStringLiteral("lost")},
                                    {"category_guid", QString()},
                                    {"project_guid", QString()},
                                    {"billed", QStringLiteral("1")}});
        row->Kind = c.kind;
        // Added last, because the empty guid of its case has to take the place of the UID given to
        // textRow.
        for (const auto& [k, v] : c.values)
            row->AddDataPublic(k, v);
        try {
            s->SyncImport(row);
            // ADD_FAILURE records the failure and carries on, so the checks on the session's state
            // still run when nothing is thrown.
            ADD_FAILURE() << "no exception";
        } catch (const std::exception& e) {
            EXPECT_TRUE(QString::fromUtf8(e.what()).contains(c.message)) << e.what();
        }
        // The maps themselves are compared, not the pointers, as each export hands out its own.
        EXPECT_EQ(*s->SyncExport()->GetPublicData(), *before);
        EXPECT_FALSE(s->Freeze);
        EXPECT_TRUE(s->UpdateForCloud());
    }
    // A new session from a row without a UID fails and is not made.
    auto noUID = std::make_shared<DataToFromSync>(QStringLiteral("Session"), false);
    // Here the guid key is absent altogether, unlike the case above where it is present and empty.
    noUID->AddDataPublic(QStringLiteral("notes"), QStringLiteral("x"));
    EXPECT_THROW(Session::CreateFromRow(noUID), std::exception);
    EXPECT_TRUE(syncLogText().contains("Session.SyncImport FAILED to import session with ID of "));
}

// timer_start and paused are read together: a start with paused 0 runs the timer, no start with
// paused 1 pauses it, and no start with paused 0 stops it. This holds for the signed-in member's
// sessions; for a colleague's only the start time is stored.
TEST_F(SessionCloudRow, RemoteTimers) {
    auto bo = colleague();
    const QString running = QString::number(unixOf(Date::now()) - 300);
    {
        SCOPED_TRACE("current member: timer_start starts");
        auto s = newSession(acme, 60);
        s->SyncImport(textRow(s->UID, {{"timer_start", running}, {"paused", "0"}}));
        EXPECT_TRUE(s->IsTiming());
        EXPECT_EQ(acme->GetTimingSession(), s);
        SCOPED_TRACE("no timer_start, not paused: stops");
        // The null variant is how a stopped timer's column arrives, so it has to be read as "not
        // running" and not as a value left unsaid.
        s->SyncImport(textRow(s->UID, {{"timer_start", QVariant()}, {"paused", "0"}}));
        EXPECT_TRUE(s->isStopped());
        EXPECT_FALSE(acme->isTiming());
    }
    {
        SCOPED_TRACE("other member: only the field follows");
        auto s = newSession(acme, 60);
        s->SetEmployee(bo);
        s->SyncImport(textRow(s->UID, {{"timer_start", running}, {"paused", "1"}}));
        // No timer may run here for a colleague's work, so the session counts as stopped even
        // though its start time is filled in.
        EXPECT_TRUE(s->isStopped());
        ASSERT_TRUE(s->ActiveTimerStartTime.has_value());
        EXPECT_EQ(unixOf(*s->ActiveTimerStartTime), running.toLongLong());
    }
    {
        SCOPED_TRACE("paused 1 pauses, paused 0 stops through the timer");
        auto s = newSession(acme, 60);
        s->StartTiming(false);
        s->SyncImport(textRow(s->UID, {{"timer_start", QVariant()}, {"paused", "1"}}));
        EXPECT_TRUE(s->IsPaused());
        EXPECT_TRUE(acme->isPaused());
        s->SyncImport(textRow(s->UID, {{"timer_start", QVariant()}, {"paused", "0"}}));
        // The stop has to pass through the project as well. Clearing only the session's own state
        // would leave it in SessionsTiming and the project would still show as paused.
        EXPECT_TRUE(s->isStopped());
        // The project's timing list followed: nothing paused is left behind.
        EXPECT_FALSE(acme->isPaused());
        EXPECT_TRUE(acme->SessionsTiming.empty());
        EXPECT_TRUE(syncLogText().contains("Stopped timer remotely: "));
    }
}

// During sign-in the row is applied in full and only the notice is held back; outside it a plain
// import is posted, as ReplacementProjectIsWrittenBack shows.
TEST_F(SessionCloudRow, RowDuringSignInIsNotPosted) {
    auto s = newSession(acme, 60);
    clearRecorders();
    SyncKeeper::LoginInProcess = true;
    s->SyncImport(textRow(s->UID, {{"notes", QStringLiteral("quiet")}}));
    flush();
    EXPECT_EQ(s->Comment(), "quiet");
    EXPECT_FALSE(onBus.posted.contains(s->UID));
    // The quiet import must not leave the session barred from the cloud, or later edits made here
    // would not be sent.
    EXPECT_TRUE(s->UpdateForCloud());
}
