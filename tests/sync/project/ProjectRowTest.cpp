// A project's cloud row: the row it exports, key by key, and how incoming
// rows change it (rights, age rule, refused rows, client and category
// references, no echo).
#include "tests/sync/project/ProjectRowFixture.h"

// The row is pinned from both sides: the count of each table catches a key too many, and the loops
// catch one that is missing, has another value or has another type. A key added to the export must
// therefore be added to the lists here as well.
TEST_F(ProjectCloudRow, GoldenRowKeyByKey) {
    auto client = app->ClientKeeper->CreateClient(QStringLiteral("Globex"));
    acme->SetClient(client);
    acme->SetDefaultCategory(design);
    acme->SetNotes(QStringLiteral("Line one\nLine two"));
    acme->SetJobNumber(QStringLiteral("J-7"));
    acme->SetIconColor(0x3366CC);
    // Hours travel as whole hundredths: 2.5 × 100 = 250.
    acme->SetBudgetedHours(2.5);
    // The raw amount counts ten-thousandths and the row carries cents: 214748364800 / 100 =
    // 2147483648, one more than a signed 32-bit integer holds.
    acme->SetBudgetedMoney(Currency::fromRaw(214748364800));  // 21,474,836.48
    acme->SetGroup_id(9000000000LL);
    acme->SetMenuOrder(3);
    acme->SetdividerFollows(true);
    acme->Contact->NameOfPerson = QStringLiteral("Eve");
    acme->Contact->NameOfCompany = QStringLiteral("Globex Inc");
    acme->Contact->Address = QStringLiteral("1 Main St");
    acme->Contact->City = QStringLiteral("Springfield");
    acme->Contact->State = QStringLiteral("IL");
    acme->Contact->Zip = QStringLiteral("62701");
    // Both tax rates use one scale, so a small rate keeps its digits: 8.25 × 10,000 = 82500 and
    // 0.0825 × 10,000 = 825.
    acme->Contact->TaxRate = 8.25;
    acme->Contact->TaxRate2 = 0.0825;

    // Fixed moments at two offsets: each goes out as its own UTC second.
    acme->Created = Date::fromUnixSeconds(1700000000, 1.0);         // 2023-11-14 22:13:20 UTC
    // Assigned after the setters, because a setter such as SetNotes stamps LastModified with the
    // current time. The local time here is 15:40 at five hours behind UTC; the row must carry
    // 20:40 UTC.
    acme->LastModified = Date::fromUnixSeconds(1767300000, -5.0);  // 2026-01-01 20:40 UTC
    const auto row = acme->SyncExport();
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->Kind, "Project");
    EXPECT_FALSE(row->Deleted);
    EXPECT_TRUE(row->ForCloud);
    EXPECT_FALSE(row->WriteToDBButSyncNotRequired);
    EXPECT_EQ(row->OriginalObject, acme);

    const auto moment = [](qint64 unixSeconds) { return QVariant(QDateTime::fromSecsSinceEpoch(unixSeconds, Qt::UTC)); };
    struct Key {
        const char* key;
        QVariant value;  // compared with its type
    };
    const Key publicKeys[] = {
        {"guid", acme->UID()},
        {"last_modified", moment(1767300000)},
        {"name", QStringLiteral("Acme")},
        {"category_guid", design->UID()},
        {"notes", QStringLiteral("Line one\nLine two")},
        {"job_number", QStringLiteral("J-7")},
        {"icon_color", QStringLiteral("&h003366CC")},
        {"budget_hours", qint64(250)},
        {"budget_money", qint64(2147483648LL)},  // beyond 32 bits
        {"client_guid", client->UID()},
        {"zgroup_id", qint64(9000000000LL)},
        {"billing_person", QStringLiteral("Eve")},
        {"billing_company", QStringLiteral("Globex Inc")},
        {"billing_address", QStringLiteral("1 Main St")},
        {"billing_city", QStringLiteral("Springfield")},
        {"billing_state", QStringLiteral("IL")},
        {"billing_zipCode", QStringLiteral("62701")},
        {"billing_taxrate", qint64(82500)},  // percent × 10,000
        {"billing_taxrate2", qint64(825)},
        {"created", moment(1700000000)},
    };
    EXPECT_EQ(row->GetPublicData()->size(), qsizetype(std::size(publicKeys)));
    for (const auto& k : publicKeys) {
        SCOPED_TRACE(k.key);
        ASSERT_TRUE(row->GetPublicData()->contains(k.key));
        const QVariant v = row->GetPublicData()->value(k.key);
        // QVariant's == converts between number types, so an int 3 would equal a qint64 3.
        // Comparing the meta types first is what holds the export to 64-bit numbers.
        EXPECT_EQ(v.metaType(), k.value.metaType());
        EXPECT_EQ(v, k.value);
    }
    // Nothing above sets "archived" or "favorite", so these two expect the values a project from
    // newProject starts with.
    const Key privateKeys[] = {
        {"view_order", qint64(3)},
        {"archived", false},
        {"favorite", true},
        {"divider_follows", true},
    };
    EXPECT_EQ(row->GetPrivateData()->size(), qsizetype(std::size(privateKeys)));
    for (const auto& k : privateKeys) {
        SCOPED_TRACE(k.key);
        // A missing key gives an invalid QVariant here, whose type matches none of the expected
        // ones, so this loop needs no contains() check.
        const QVariant v = row->GetPrivateData()->value(k.key);
        EXPECT_EQ(v.metaType(), k.value.metaType());
        EXPECT_EQ(v, k.value);
    }
}

// The steps run on one project and build on each other: the money right stays off after the client
// check, and the overlong notes set for the export are the ones the import is then compared with.
// Moving a step can change what a later one proves.
TEST_F(ProjectCloudRow, ConditionalKeysAndLimits) {
    // No Category travels as "", no group gives no zgroup_id, no client "".
    acme->SetDefaultCategory(app->CatKeeper->GetNoCategory());
    auto row = acme->SyncExport();
    // An absent key would give an invalid QVariant, which does not equal an empty string, so this
    // also shows that the key is in the row. An empty category_guid says "no category", which a
    // left-out key could not.
    EXPECT_EQ(row->GetPublicData()->value("category_guid"), QString());
    EXPECT_FALSE(row->GetPublicData()->contains("zgroup_id"));
    EXPECT_EQ(row->GetPublicData()->value("client_guid"), QString());
    EXPECT_FALSE(row->GetPrivateData()->contains("cal_name"));

    // A member who may not see money never sends a client.
    acme->AllowedToSeeMoney = false;
    EXPECT_FALSE(acme->SyncExport()->GetPublicData()->contains("client_guid"));

    // Texts cut at their columns' lengths; the job number goes whole.
    acme->SetName(QString(101, 'n'));
    acme->SetNotes(QString(15001, 'x'));
    acme->SetJobNumber(QString(300, 'j'));
    acme->Contact->City = QString(51, 'c');
    row = acme->SyncExport();
    EXPECT_EQ(row->GetPublicData()->value("name").toString().size(), 100);
    EXPECT_EQ(row->GetPublicData()->value("notes").toString().size(), 15000);
    EXPECT_EQ(row->GetPublicData()->value("job_number").toString().size(), 300);
    EXPECT_EQ(row->GetPublicData()->value("billing_city").toString().size(), 50);
    // The cut notes coming back keep the whole notes; other notes replace them.
    acme->SyncImport(textRow(acme, {{"notes", QString(15000, 'x')}}));
    // The 15000 characters that came in are exactly what the export cuts from the 15001 held here,
    // so they count as the project's own notes coming back and not as an edit. Without that rule,
    // one trip through the cloud would cost the local notes their last character.
    EXPECT_EQ(acme->Notes(), QString(15001, 'x'));
    acme->SyncImport(textRow(acme, {{"notes", QStringLiteral("edited elsewhere")}}));
    EXPECT_EQ(acme->Notes(), QStringLiteral("edited elsewhere"));

    // Calendar keys only while the project is bound to a calendar.
    auto calendars = std::make_shared<RecordingCalendars>();
    app->CalendarKeeper = calendars;
    acme->SetCalendar(QStringLiteral("Work"), QStringLiteral("K1"), false, true, true, std::nullopt);
    row = acme->SyncExport();
    EXPECT_EQ(row->GetPrivateDataElement("cal_name"), "Work");
    EXPECT_EQ(row->GetPrivateDataElement("cal_read"), false);
    EXPECT_EQ(row->GetPrivateDataElement("cal_write"), true);
    EXPECT_EQ(row->GetPrivateDataElement("cal_read_all"), true);
    // SetCalendar got no last-read time, so the exported moment is expected to be the seconds an
    // empty Date gives.
    EXPECT_EQ(row->GetPrivateDataElement("cal_last_read").toDateTime().toSecsSinceEpoch(),
              unixOf(Date()));

    // A project without a creation date gets now, keeps it and says so.
    acme->Created = Date();
    // Moves the clock away from the time of SetUp, so a creation date stamped by the export can't
    // be confused with one left from there.
    advance(60);
    {
        LogCapture log;
        row = acme->SyncExport();
        EXPECT_TRUE(log.debugLog().join('\n').contains("Created was nil."));
    }
    // The export writes to the project here, not just to the row. Both are compared with the same
    // moment, so a later export can repeat this date and need not take a new one.
    EXPECT_EQ(unixOf(acme->Created), unixOf(Date::now()));
    EXPECT_EQ(row->GetPublicData()->value("created").toDateTime().toSecsSinceEpoch(),
              unixOf(Date::now()));

    // Deleted: three columns; killed: no row.
    auto gone = newProject(QStringLiteral("Gone"));
    gone->DeleteMe(true);
    // A deleted project still exports a row, since the deletion itself has to travel.
    row = gone->SyncExport();
    EXPECT_TRUE(row->Deleted);
    EXPECT_EQ(QStringList(row->GetPublicData()->keys()).size(), 3);
    for (const char* key : {"guid", "last_modified", "name"})
        EXPECT_TRUE(row->GetPublicData()->contains(key)) << key;
    EXPECT_TRUE(row->GetPrivateData()->isEmpty());
    // Killing goes further than deleting: SyncExport returns null, so a caller has to check the
    // result before reading from it.
    gone->Killed = true;
    EXPECT_EQ(gone->SyncExport(), nullptr);
}

TEST_F(ProjectCloudRow, NumbersAtTheirLimits) {
    struct Case {
        const char* what;
        double hours;
        qint64 money;  // raw ten-thousandths
        double tax;
        qint64 hoursOut, moneyOut, taxOut;
    };
    // In doubles, 0.29 × 100 is slightly under 29, and a bare cut would send 28; the noise has to
    // go before the cut. A real fraction is still dropped: 1.999 × 100 = 199.9 becomes 199. For
    // money, 755050 / 100 = 7550.5 goes to 7551, while 755049 / 100 = 7550.49 goes to 7550.
    const Case cases[] = {
        {"halves", 2.5, 123400, 8.25, 250, 1234, 82500},
        {"hours cut toward zero", 1.999, 0, 0.0825, 199, 0, 825},
        {"float noise is no fraction", 0.29, 0, 0.29, 29, 0, 2900},
        {"negative hours cut toward zero", -1.999, 0, -1, -199, 0, -10000},
        {"32-bit cents, last", 0, 214748364700, 0, 0, 2147483647, 0},
        {"32-bit cents, one beyond", 0, 214748364800, 0, 0, 2147483648LL, 0},
        {"a half cent rounds away from zero", 0, 755050, 0, 0, 7551, 0},
        {"just under a half cent", 0, 755049, 0, 0, 7550, 0},
        {"negative half cent", 0, -755050, 0, 0, -7551, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        acme->SetBudgetedHours(c.hours);
        acme->SetBudgetedMoney(Currency::fromRaw(c.money));
        acme->Contact->TaxRate = c.tax;
        const auto data = acme->SyncExport()->GetPublicData();
        EXPECT_EQ(data->value("budget_hours"), QVariant(c.hoursOut));
        EXPECT_EQ(data->value("budget_money"), QVariant(c.moneyOut));
        EXPECT_EQ(data->value("billing_taxrate"), QVariant(c.taxOut));
    }
}

// Session, category and project rows each carry money, and one amount must give the same cents in
// all three. 75.505 is 7550.5 cents, a tie that tells the roundings apart: cutting or rounding to
// the even cent gives 7550, away from zero gives 7551.
TEST_F(ProjectCloudRow, EveryRowRoundsACentTheSameWay) {
    const Currency amount = Currency::fromRaw(755050);  // 75.505
    auto s = newSession(acme, 60);
    s->SetRate(amount);
    design->SetRate(amount);
    acme->SetBudgetedMoney(amount);
    EXPECT_EQ(s->SyncExport()->GetPublicData()->value("rate").toLongLong(), 7551);
    EXPECT_EQ(design->SyncExport()->GetPublicData()->value("rate").toLongLong(), 7551);
    EXPECT_EQ(acme->SyncExport()->GetPublicData()->value("budget_money").toLongLong(), 7551);
}

TEST_F(ProjectCloudRow, TextRowsFromTheDatabase) {
    // The import reads the rights anew, so the owner row has to be in the database first; the two
    // rights checked further down depend on it.
    ownedByMe(acme);
    auto other = newCategory(QStringLiteral("Other"), Currency());
    LogCapture log;
    // Numbers, flags and moments arrive as text and have to be parsed back to the types the
    // project holds. The last three public keys are none of the project's fields: two are passed
    // over in silence, and "budget" is reported.
    acme->SyncImport(textRow(acme,
                             {{"name", QStringLiteral("Acme 2")},
                              {"category_guid", other->UID()},
                              {"notes", QStringLiteral("n")},
                              {"job_number", QStringLiteral("J-9")},
                              {"created", QStringLiteral("1700000000")},
                              {"last_modified", QStringLiteral("1773200000")},
                              {"budget_hours", QStringLiteral("250")},
                              {"budget_money", QStringLiteral("2147483648")},
                              {"billing_person", QStringLiteral("P")},
                              {"billing_company", QStringLiteral("C")},
                              {"billing_address", QStringLiteral("A")},
                              {"billing_city", QStringLiteral("Ci")},
                              {"billing_state", QStringLiteral("S")},
                              {"billing_zipcode", QStringLiteral("Z")},
                              {"billing_taxrate", QStringLiteral("82500")},
                              {"billing_taxrate2", QStringLiteral("825")},
                              {"zgroup_id", QStringLiteral("9000000000")},
                              {"icon_color", QStringLiteral("&h00112233")},
                              {"zuser_id", QStringLiteral("42")},
                              {"updated_at", QStringLiteral("x")},
                              {"budget", QStringLiteral("1")}},
                             {{"view_order", QStringLiteral("7")},
                              {"archived", QStringLiteral("1")},
                              {"favorite", QStringLiteral("0")},
                              {"divider_follows", QStringLiteral("1")}}));
    EXPECT_EQ(acme->Name(), "Acme 2");
    EXPECT_EQ(acme->DefaultCategoryField(), other);
    EXPECT_EQ(acme->Notes(), "n");
    EXPECT_EQ(acme->JobNumber(), "J-9");
    EXPECT_EQ(unixOf(acme->Created), 1700000000);
    // The project keeps the time the row brought. Were it stamped with the clock instead, the age
    // rule would compare the next incoming row with a moment the sender never gave.
    EXPECT_EQ(unixOf(acme->LastModified), 1773200000);
    EXPECT_DOUBLE_EQ(acme->BudgetedHours(), 2.5);
    // Cents go back to ten-thousandths: 2147483648 × 100 = 214748364800, which needs 64 bits on
    // the way in as well.
    EXPECT_EQ(acme->BudgetedMoney(), Currency::fromRaw(214748364800));
    EXPECT_EQ(acme->Contact->NameOfPerson, "P");
    EXPECT_EQ(acme->Contact->NameOfCompany, "C");
    EXPECT_EQ(acme->Contact->Address, "A");
    EXPECT_EQ(acme->Contact->City, "Ci");
    EXPECT_EQ(acme->Contact->State, "S");
    // This row spells the key billing_zipcode, while the export writes billing_zipCode. Both
    // spellings have to reach this field: the round trip below covers the other one.
    EXPECT_EQ(acme->Contact->Zip, "Z");
    EXPECT_DOUBLE_EQ(acme->Contact->TaxRate, 8.25);
    EXPECT_DOUBLE_EQ(acme->Contact->TaxRate2, 0.0825);
    EXPECT_EQ(acme->Group_id(), 9000000000LL);
    EXPECT_EQ(acme->IconColor(), 0x112233u);
    EXPECT_EQ(acme->MenuOrder(), 7);
    EXPECT_TRUE(acme->Archived());
    EXPECT_FALSE(acme->MenuFavorite());
    EXPECT_TRUE(acme->dividerFollows());
    EXPECT_TRUE(acme->AllowedToSeeMoney);
    EXPECT_TRUE(acme->AllowedToSeeOthers);
    const QString msgs = log.msgs().join('\n');
    // A key the import doesn't know is logged and skipped, and the rest of the row is still
    // applied.
    EXPECT_TRUE(msgs.contains("Project.SyncImportReadElement Unknown key received budget"));
    EXPECT_FALSE(msgs.contains("received zuser_id"));
    EXPECT_FALSE(msgs.contains("received updated_at"));
    // 99999 is the order of a project that has not been placed yet.
    EXPECT_TRUE(msgs.contains("Updated Project from DB. Menu order from 99999 to 7 Acme 2"));
    EXPECT_TRUE(msgs.contains("Updated Project from DB. ARCHIVE Acme 2"));

    // Pure black is never taken; a calendar key from elsewhere never is.
    acme->CalendarKey = QStringLiteral("mine");
    acme->SyncImport(textRow(acme, {{"icon_color", QStringLiteral("0")}}, {{"cal_UID", "theirs"}}));
    // The colour is still the one from the import before, so a refused colour leaves the old one
    // and doesn't reset it.
    EXPECT_EQ(acme->IconColor(), 0x112233u);
    EXPECT_TRUE(log.msgs().join('\n').contains("pure black found. Not assigning. Acme 2"));
    // The project ends up with no key at all: "theirs" is not taken, and "mine" is not kept
    // either.
    EXPECT_EQ(acme->CalendarKey, QString());
}

TEST_F(ProjectCloudRow, RoundTripGivesEqualRecords) {
    auto client = app->ClientKeeper->CreateClient(QStringLiteral("Globex"));
    acme->SetClient(client);
    acme->SetDefaultCategory(design);
    acme->SetNotes(QStringLiteral("Notes\nwith é"));
    acme->SetJobNumber(QStringLiteral("J-1"));
    acme->SetIconColor(0xABCDEF);
    // Two decimals are as much as the row holds, so 12.75 returns whole as 1275 hundredths. A
    // finer value would not: 1.999 goes out as 199 and comes back as 1.99.
    acme->SetBudgetedHours(12.75);
    acme->SetBudgetedMoney(Currency::fromRaw(214748364800));
    acme->SetGroup_id(5);
    acme->SetMenuOrder(4);
    acme->SetMenuFavorite(false);
    acme->SetdividerFollows(true);
    acme->Contact->NameOfPerson = QStringLiteral("Eve");
    acme->Contact->Zip = QStringLiteral("62701");
    acme->Contact->TaxRate = 8.25;
    acme->Contact->TaxRate2 = 0.0825;
    acme->Created = Date::fromUnixSeconds(1700000000, 0);
    // Rights are looked up by project UID, and the copy will carry the same UID, so this one row
    // also gives the copy its money right.
    ownedByMe(acme);

    const auto row = acme->SyncExport();
    // The copy is built under its own UID's row, as the store would.
    const auto copy = Project::CreateFromRow(row);
    EXPECT_EQ(copy->UID(), acme->UID());
    EXPECT_EQ(copy->Name(), acme->Name());
    // Compares the object, not just a UID: the reference in the row must lead back to the category
    // this app already holds. The client below is checked the same way.
    EXPECT_EQ(copy->DefaultCategoryField(), design);
    EXPECT_EQ(copy->Notes(), acme->Notes());
    EXPECT_EQ(copy->JobNumber(), acme->JobNumber());
    EXPECT_EQ(copy->IconColor(), acme->IconColor());
    EXPECT_DOUBLE_EQ(copy->BudgetedHours(), acme->BudgetedHours());
    EXPECT_EQ(copy->BudgetedMoney(), acme->BudgetedMoney());
    EXPECT_EQ(copy->Client(), client);
    EXPECT_EQ(copy->Group_id(), acme->Group_id());
    EXPECT_EQ(copy->MenuOrder(), acme->MenuOrder());
    EXPECT_EQ(copy->MenuFavorite(), acme->MenuFavorite());
    EXPECT_EQ(copy->dividerFollows(), acme->dividerFollows());
    EXPECT_EQ(copy->Archived(), acme->Archived());
    EXPECT_EQ(copy->Contact->NameOfPerson, acme->Contact->NameOfPerson);
    EXPECT_EQ(copy->Contact->Zip, acme->Contact->Zip);
    EXPECT_DOUBLE_EQ(copy->Contact->TaxRate, acme->Contact->TaxRate);
    EXPECT_DOUBLE_EQ(copy->Contact->TaxRate2, acme->Contact->TaxRate2);
    EXPECT_EQ(unixOf(copy->Created), unixOf(acme->Created));
    EXPECT_EQ(unixOf(copy->LastModified), unixOf(acme->LastModified));
    EXPECT_TRUE(copy->AllowedToSeeMoney);
    // The flags used while building must be back to normal once CreateFromRow returns, or the copy
    // would not behave like a stored project.
    EXPECT_FALSE(copy->Freeze);
    EXPECT_FALSE(copy->ConstructionInProgress);
    EXPECT_TRUE(copy->UpdateForCloud);
    // Two live projects share one UID here, so the copy is ended before the fixture is taken down.
    copy->Kill();
}

// An import decides the rights from the database: an owner row grants both, a team row grants what
// its columns say, and with neither both are refused. A failed lookup refuses too, but it leaves a
// warning, so the log tells "no rights" from "rights not readable".
TEST_F(ProjectCloudRow, RightsFromOwnerOrTeamRow) {
    struct Case {
        const char* what;
        const char* setup;
        bool others, money, warned;
    };
    // The cases share one database, and the last one drops the team table, so a case that needs
    // that table has to stand before it. In the team row, '1' is allowed_to_see_others and '0' is
    // allowed_to_see_rates, hence others true and money false.
    const Case cases[] = {
        {"owner sees all", "INSERT INTO project VALUES ('%1', 42)", true, true, false},
        {"team row", "INSERT INTO proj2emp VALUES ('%1', 'ann@example.com', 5, '1', '0', NULL)",
         true, false, false},
        {"no team row", "SELECT 1", false, false, false},
        {"team table unreadable", "DROP TABLE proj2emp", false, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A new project for each case gives a new UID, so rows left by the earlier cases don't
        // match it.
        auto p = newProject(QString::fromUtf8(c.what));
        sql(QString::fromUtf8(c.setup).arg(p->UID()));
        LogCapture log;
        p->SyncImport(textRow(p, {}));
        EXPECT_EQ(p->AllowedToSeeOthers, c.others);
        EXPECT_EQ(p->AllowedToSeeMoney, c.money);
        EXPECT_EQ(log.debugLog().join('\n').contains("No permissions read. Defaulting to no permission."),
                  c.warned);
        EXPECT_EQ(log.msgs().join('\n').contains(" not allowed to see others"), !c.others);
    }
}

TEST_F(ProjectCloudRow, AnOlderRowNeverReplacesANewerLocalChange) {
    ownedByMe(acme);
    struct Case {
        const char* what;
        bool manual;
        qint64 offset;  // incoming last_modified minus the project's
        bool applied;
    };
    // A tie goes to the incoming row: at offset 0 it is applied, at -1 it is ignored. The outcome
    // for older and newer rows is the same for either kind of sign-in.
    const Case cases[] = {
        {"older by one second", true, -1, false},
        {"equal", true, 0, true},
        {"newer", true, 1, true},
        {"older, stored sign-in", false, -1, false},
        {"newer, stored sign-in", false, 1, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        app->Dravik->UserManualSignin = c.manual;
        acme->SetNotes(QStringLiteral("mine"));
        // Read after SetNotes and anew in each pass, because the setter and an applied row both
        // move LastModified. The offset has to count from the very time the import will compare
        // with.
        const qint64 mine = unixOf(acme->LastModified);
        LogCapture log;
        acme->SyncImport(textRow(acme, {{"last_modified", QString::number(mine + c.offset)},
                                        {"notes", QStringLiteral("theirs")}}));
        EXPECT_EQ(acme->Notes(), c.applied ? "theirs" : "mine");
        EXPECT_EQ(log.msgs().join('\n').contains("Project imported was older so changes have been ignored"),
                  !c.applied);
    }
    // A project being built from a row takes it whatever its age.
    app->Dravik->UserManualSignin = true;
    auto row = textRow(acme, {{"last_modified", QStringLiteral("1")}});
    // Replaces the guid that textRow took from acme, so the new project doesn't get the UID of one
    // that exists.
    row->AddDataPublic(QStringLiteral("guid"), QStringLiteral("P-new"));
    const auto made = Project::CreateFromRow(row);
    // One second after the epoch is older than any time a project here gets from the clock, yet it
    // is taken: a project under construction has no local change to protect.
    EXPECT_EQ(unixOf(made->LastModified), 1);
    made->Kill();
}

// A refusal is all or nothing. The rows carry good values beside the bad one, so the import must
// check the whole row before it applies the first value; otherwise "lost" would stay in the notes
// of a project whose import failed.
TEST_F(ProjectCloudRow, RefusedRowsLeaveTheProjectAsItWas) {
    ownedByMe(acme);
    acme->SetDefaultCategory(design);
    struct Case {
        const char* what;
        Values values;
        const char* message;
        const char* kind = "Project";
        int64_t userID = 42;  // the signed-in id
    };
    // Values with a number in front, such as "2h", "12,34" and "8%", must fail as a whole and not
    // be read up to the first odd character. In the last two cases the row is good and the
    // signed-in ID is the reason for the refusal.
    const Case cases[] = {
        {"other kind", {}, "", "Session"},
        {"zgroup_id", {{"zgroup_id", "many"}}, "zgroup_id is no number"},
        {"last_modified", {{"last_modified", "x"}}, "last_modified is no number"},
        {"created", {{"created", "then"}}, "created is no number"},
        {"budget_hours", {{"budget_hours", "2h"}}, "budget_hours is no number"},
        {"budget_money", {{"budget_money", "12,34"}}, "budget_money is no number"},
        {"billing_taxrate", {{"billing_taxrate", "8%"}}, "billing_taxrate is no number"},
        {"billing_taxrate2", {{"billing_taxrate2", "?"}}, "billing_taxrate2 is no number"},
        {"view_order", {{"view_order", "top"}}, "view_order is no number"},
        {"cal_last_read", {{"cal_last_read", "never"}}, "cal_last_read is no number"},
        {"icon_color", {{"icon_color", "blue"}}, "colour"},
        {"no cloud user", {}, "No current cloud user available", "Project", 0},
        {"no employee row", {}, "User not found in employee table", "Project", 99},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        app->Dravik->CurrentUserID = c.userID;
        // Covers all that the row shows, so a field changed by a half-applied import is found even
        // if no check names it.
        const SyncTable before = everything(acme);
        auto row = textRow(acme, {{"notes", QStringLiteral("lost")},
                                  {"category_guid", QString()},
                                  {"budget_money", QStringLiteral("1")}},
                           {{"view_order", QStringLiteral("1")}});
        row->Kind = QString::fromUtf8(c.kind);
        row->AddDataPublic(QStringLiteral("name"), QStringLiteral("Lost"));
        // Added last, so a case's value replaces the good one: "12,34" takes the place of
        // budget_money "1". The values go to the public table, view_order and cal_last_read
        // included, and must be refused there too.
        for (const auto& [k, v] : c.values)
            row->AddDataPublic(k, v);
        clearRecorders();
        LogCapture log;
        try {
            acme->SyncImport(row);
            ADD_FAILURE() << "no exception";
        } catch (const std::exception& e) {
            // An empty expected message is contained in any text, so for "other kind" the test
            // asks just for an exception.
            EXPECT_TRUE(QString::fromUtf8(e.what()).contains(c.message)) << e.what();
        }
        flush();
        EXPECT_EQ(everything(acme), before);
        EXPECT_EQ(acme->Name(), "Acme");
        // The exception leaves SyncImport early, and Freeze has to be released on that way out as
        // well.
        EXPECT_FALSE(acme->Freeze);
        EXPECT_TRUE(log.debugLog().join('\n').contains("Project.SyncImport"));
        // A refused row must not make the project go out either, since nothing about it changed.
        EXPECT_FALSE(recorded.posted.contains(acme->UID()));
    }
    // The last case left 99 here. With that ID the rows below would be refused for the missing
    // employee, and the checks would pass without testing the missing keys.
    app->Dravik->CurrentUserID = 42;

    // Without "guid" or "name" the row is refused as well.
    for (const char* missing : {"guid", "name"}) {
        SCOPED_TRACE(missing);
        auto row = textRow(acme, {{"notes", QStringLiteral("lost")}});
        row->GetPublicData()->remove(QString::fromUtf8(missing));
        EXPECT_THROW(acme->SyncImport(row), std::exception);
        EXPECT_EQ(acme->Notes(), QString());
    }

    // An empty name is skipped on a stored project, and refuses a new one.
    acme->SyncImport(textRow(acme, {{"name", QString()}, {"notes", QStringLiteral("kept")}}));
    // An empty name does not refuse the row for a project that already has one: the name stays and
    // the notes beside it are applied.
    EXPECT_EQ(acme->Name(), "Acme");
    EXPECT_EQ(acme->Notes(), "kept");
    // Built by hand because textRow takes guid and name from an existing project, and here there
    // is none to fall back on for a name.
    auto nameless = std::make_shared<DataToFromSync>(QStringLiteral("Project"), false);
    nameless->AddDataPublic(QStringLiteral("guid"), QStringLiteral("P-x"));
    nameless->AddDataPublic(QStringLiteral("name"), QString());
    try {
        Project::CreateFromRow(nameless);
        ADD_FAILURE() << "no exception";
    } catch (const std::exception& e) {
        EXPECT_EQ(QString::fromUtf8(e.what()),
                  "Project had a nil UID or name and failed to import  P-x");
    }
    EXPECT_TRUE(syncLogText().contains("Project.SyncImport FAILED to import project with ID of P-x"));
}

// Applying a row changes the project through its fields, but that change must not be queued for
// sending, or the copies could go on answering each other's rows. The second half shows that this
// silence ends with the import.
TEST_F(ProjectCloudRow, AppliedRowIsNotSentBackUnlessAsked) {
    ownedByMe(acme);
    clearRecorders();
    acme->SyncImport(textRow(acme, {{"notes", QStringLiteral("theirs")}}));
    flush();
    EXPECT_FALSE(recorded.posted.contains(acme->UID()));
    EXPECT_FALSE(acme->Freeze);
    // Sending is switched on again after the import; the edit below would otherwise stay on this
    // computer.
    EXPECT_TRUE(acme->UpdateForCloud);

    // A later change by the user is stamped and recorded.
    advance(5);
    acme->SetNotes(QStringLiteral("mine"));
    flush();
    EXPECT_TRUE(recorded.posted.contains(acme->UID()));
    EXPECT_EQ(unixOf(acme->LastModified), unixOf(Date::now()));
}

// A reference has four outcomes: a known client is assigned, an unknown one leaves the current
// client, a deleted one is refused, and an empty one clears the field. The steps use one project
// in turn, so each starts from the client the step before left.
TEST_F(ProjectCloudRow, ClientReferences) {
    ownedByMe(acme);
    auto globex = app->ClientKeeper->CreateClient(QStringLiteral("Globex"));
    auto initech = app->ClientKeeper->CreateClient(QStringLiteral("Initech"));
    const QString initechUID = initech->UID();
    app->ClientKeeper->Delete(initech);
    LogCapture log;

    acme->SyncImport(textRow(acme, {{"client_guid", globex->UID()}}));
    EXPECT_EQ(acme->Client(), globex);
    EXPECT_TRUE(log.msgs().join('\n').contains(acme->UID() + " assigned client " + globex->UID()));

    // Unknown: the client stays, with a sync-log warning.
    acme->SyncImport(textRow(acme, {{"client_guid", QStringLiteral("CL-nowhere")}}));
    // Unknown is not the same as none: the client may not have arrived here yet, so the current
    // one is kept.
    EXPECT_EQ(acme->Client(), globex);
    EXPECT_TRUE(syncLogText().contains(" tried to assign client but not found. Client id: CL-nowhere"));

    // Deleted: refused, and the project's own row is written back.
    clearRecorders();
    acme->SyncImport(textRow(acme, {{"client_guid", initechUID}}));
    flush();
    EXPECT_EQ(acme->Client(), globex);
    // Keeping the client locally is not enough, as the incoming row still names the deleted one;
    // posting acme sends out the reference held here.
    EXPECT_TRUE(recorded.posted.contains(acme->UID()));
    EXPECT_TRUE(syncLogText().contains("but that client was already deleted. Ignoring assignment"));
    // ... and a current client that is itself deleted is let go.
    globex->Deleted = true;
    acme->SyncImport(textRow(acme, {{"client_guid", initechUID}}));
    // The row names the deleted initech as before, but now the fallback is deleted as well, so the
    // project ends without a client.
    EXPECT_EQ(acme->Client(), nullptr);

    // Empty: no client. A member who may not see money changes nothing.
    acme->SetClient(initech);
    acme->SyncImport(textRow(acme, {{"client_guid", QString()}}));
    EXPECT_EQ(acme->Client(), nullptr);
    // This project gets neither an owner nor a team row, so its first import takes the money right
    // away.
    auto shared = newProject(QStringLiteral("Shared"));
    shared->SyncImport(textRow(shared, {{"client_guid", globex->UID()}}));
    EXPECT_FALSE(shared->AllowedToSeeMoney);
    EXPECT_EQ(shared->Client(), nullptr);
}

// Categories treat a lost reference differently from clients: a deleted category leads to its
// replacement, and an unknown one resets the project to No Category, where an unknown client would
// have left the field alone.
TEST_F(ProjectCloudRow, CategoryReferences) {
    ownedByMe(acme);
    auto support = newCategory(QStringLiteral("Support"), Currency());
    const QString designUID = design->UID();
    ASSERT_TRUE(app->CatKeeper->DeleteCategory(design, support));
    acme->SyncImport(textRow(acme, {{"category_guid", designUID}}));
    // The row still names Design by its old UID, as a copy that hasn't heard of the deletion
    // would; the project must land on Support, the category given to DeleteCategory.
    EXPECT_EQ(acme->DefaultCategoryField(), support);

    LogCapture log;
    acme->SyncImport(textRow(acme, {{"category_guid", QStringLiteral("C-nowhere")}}));
    EXPECT_EQ(acme->DefaultCategoryField(), app->CatKeeper->GetNoCategory());
    EXPECT_TRUE(log.debugLog().join('\n').contains(
        "Project.SyncImportReadElement couldn't assign category C-nowhere for session " + acme->UID()));
}

// A calendar is found again by its name, because a key from one computer means nothing on another.
// The project starts with a local key and the row brings a foreign one, so the test can show that
// neither is used for the binding.
TEST_F(ProjectCloudRow, CalendarSettingsFromARowRebindTheProject) {
    ownedByMe(acme);
    auto calendars = std::make_shared<RecordingCalendars>();
    app->CalendarKeeper = calendars;
    acme->CalendarKey = QStringLiteral("local-key");
    acme->SyncImport(textRow(acme, {}, {{"cal_name", QStringLiteral("Work")},
                                        {"cal_read", QStringLiteral("1")},
                                        {"cal_UID", QStringLiteral("other-computer")}}));
    ASSERT_NE(calendars->cal("Work"), nullptr);
    // One binding took place, and the key it asked with was empty.
    EXPECT_EQ(calendars->keys, QStringList{QString()});  // the key is never taken over
    EXPECT_EQ(acme->GetCalendar().get(), calendars->cal("Work"));
    EXPECT_EQ(calendars->cal("Work")->ReadingProjects().size(), 1u);

    // The same settings again do not rebind.
    acme->SyncImport(textRow(acme, {}, {{"cal_name", QStringLiteral("Work")},
                                        {"cal_read", QStringLiteral("1")}}));
    // A second entry would mean that the project was bound again. Rows repeat their calendar
    // settings, so equal ones must leave the existing binding in place.
    EXPECT_EQ(calendars->keys.size(), 1);
}

// Sessions made before the sharing have to be queued along with the project, or the new colleague
// would get the project without its earlier work. Without a group ID there is nothing to share
// into, so the first call just logs and posts nothing.
TEST_F(ProjectCloudRow, SharingQueuesTheProjectAndItsSessions) {
    const auto a = newSession(acme, 60);
    const auto b = newSession(acme, 60);
    const auto c = newSession(acme, 60);
    clearRecorders();
    {
        LogCapture log;
        acme->SyncExportJustShared({QStringLiteral("bo@example.com")});
        EXPECT_TRUE(log.debugLog().join('\n').contains("Project.SyncExportJustShared Project is not yet shared!"));
    }
    flush();
    EXPECT_TRUE(recorded.posted.isEmpty());

    acme->SetGroup_id(12);
    clearRecorders();
    // Puts the clock past the time the sessions were made, so the last check can tell a new stamp
    // from their original one.
    advance(30);
    // The list of addresses is empty and everything is still queued: what counts here is the group
    // ID set above, not who is named.
    acme->SyncExportJustShared({});
    flush();
    for (const QString& uid : {acme->UID(), a->UID, b->UID, c->UID})
        EXPECT_TRUE(recorded.posted.contains(uid)) << uid.toStdString();
    // The sessions are stamped as well as queued, so their rows go out as changes made now.
    EXPECT_EQ(unixOf(a->GetLastModified()), unixOf(Date::now()));
}
