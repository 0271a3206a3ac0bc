// Every record kind written in the current layout, compared with the golden
// text, read back field by field, and written again to the same text.
#include "tests/model/datafile/DataFileFixture.h"

#include "model/client/Contact.h"
#include "tests/support/LocalTimeText.h"
#include "tests/support/ScopedTZ.h"

#include <QDir>

namespace {

// Lines of this file are also addressed by number in RecordRangesTest.cpp, so a change that adds
// or removes lines has to be followed there.
const QString kGolden = QStringLiteral("records-v24.txt");

// Stores filled with records whose texts look like the file's own marks: comment lines, the
// empty-line word, the written form of a line break. A reader or writer that treats such a text as
// syntax shows up as a changed field or a changed line.
class RoundTrip : public DataFileFixture {
protected:
    // Categories, members and the client come first because the project and its sessions refer to
    // them. A change to a value here changes the golden text and the field checks with it.
    void build() {
        design = Category::make(QStringLiteral("Design"), Currency::fromCents(8550), 0x336699,
                                QStringLiteral("C-design"));
        app->CatKeeper->AddNewCategory(design, true);
        hash = Category::make(QStringLiteral("### not a comment"), Currency(), 0x00FF00,
                              QStringLiteral("C-hash"));
        app->CatKeeper->AddNewCategory(hash, true);
        dashes = Category::make(QStringLiteral("---"), Currency::fromUnits(5), 0x808080,
                                QStringLiteral("C-dashes"));
        app->CatKeeper->AddNewCategory(dashes, true);
        // fromRaw counts ten-thousandths of a unit, so 12345 is 1.2345, finer than a cent; a
        // writer that rounds to cents would lose the last two digits. The budget's 50007500 stands
        // in the file as 5000.75.
        old = Category::make(QStringLiteral("Café ☕ ^r [EMPTY_LINE]"), Currency::fromRaw(12345),
                             0xFFFFFF, QStringLiteral("C-old"));
        app->CatKeeper->AddNewCategory(old, true);
        old->SetArchived(true);
        old->SetDividerFollows(true);
        old->SetMenuOrder(7);
        old->AllowedToShowRates = false;

        auto ann = me();
        ann->Email = QStringLiteral("ann@example.org");
        auto bob = app->EmployeeKeeper->CreateNewEmployeeLocal(QStringLiteral("Bob Jones"),
                                                               QStringLiteral("BJ"));
        bob->Email = QStringLiteral("Bob@Example.org");
        // Sessions carry their member's UID in the file, so it is set to a fixed text here.
        bob->SetUID(QStringLiteral("local.-bob"));

        auto client = addClient(QStringLiteral("CL-acme"), QStringLiteral("Acme"));

        web = std::make_shared<Project>(QStringLiteral("Website [W-1]"), QStringLiteral("P-web"));
        app->ProjectKeeper->AddNewProject(web, true, false);
        web->SetJobNumber(QStringLiteral("W-1"));
        // A real line break, a typed ^r and a typed backslash with n must stay three different
        // things. The break itself is written as ^r, so the typed one needs a mark to come back as
        // text.
        web->SetNotes(QStringLiteral("line one\nline two ^r typed\\n end"));
        web->Contact->NameOfCompany = QStringLiteral("Acme Ünïcode 日本");
        web->Contact->NameOfPerson = QStringLiteral("###Mr Hash");
        web->Contact->Address = QStringLiteral("1 Road\r\nTown");
        web->Contact->City = QStringLiteral("[EMPTY_LINE]");
        // A null text. The check after the read compares with "", which a null and an empty
        // QString both equal.
        web->Contact->State = QString();
        web->Contact->Zip = QStringLiteral("NIL");
        web->Contact->TaxRate = 7.5;
        web->Contact->TaxRate2 = 0.25;
        web->SetClient(client);
        web->SetiCalName(QStringLiteral("Work"));
        web->SetiCalRead(true);
        web->SetiCalReadAll(true);
        web->CalendarBound = true;
        web->CalLastRead = Date::fromTotalSeconds(3856000000, 0);
        web->SetDefaultCategory(design);
        web->BillingDiscountPercent = 12.5;
        web->SetHourlyRate(Currency::fromUnits(120));
        web->SetMenuOrder(3);
        web->SetdividerFollows(true);
        web->SetMenuFavorite(false);
        web->BillingStyle = 2;
        web->DiscountStyle = 1;
        web->SetIconColor(0x00AA5500);
        web->SetBudgetedHours(40.5);
        web->SetBudgetedMoney(Currency::fromRaw(50007500));
        // The addresses are given in another letter case than the members' own, and the rates are
        // later found under the lower-case address. The member's own address keeps its capitals.
        web->SetEmployeeRateByEmail(QStringLiteral("ANN@example.org"), Currency::fromCents(5525), false);
        web->SetEmployeeRateByEmail(QStringLiteral("bob@example.org"), Currency(), false);
        // Invited, no member yet: left out of the file.
        web->SetEmployeeRateByEmail(QStringLiteral("carol@example.org"), Currency::fromUnits(1), false);
        // The current member may not see money; the file still keeps it all.
        web->AllowedToSeeMoney = false;

        auto one = web->AddSession(Date::now(), 3600, QStringLiteral("Two lines\nsecond — naïve 日本"),
                                   design, Currency(), Currency::fromCents(9999), QStringLiteral("S-one"),
                                   true, false, nullptr, true, QStringLiteral("^r literal"), true, false);
        one->Sequence = 7;
        one->iCalNeedUpdate = true;  // a calendar write still to be made
        one->CalEventHash = QStringLiteral("###hash");
        one->SetDoNotRound(false);
        web->AddSession(Date::now(), 0, QString(), hash, Currency(), Currency(),
                        QStringLiteral("S-two"), true, false, bob, false, QStringLiteral("CAL-two"), false,
                        false);
        // 600 seconds are stored before the timer starts. With the 90 seconds the clock moves at
        // the end of build, 690 are saved.
        auto timing = web->AddSession(Date::now(), 600, QStringLiteral("still running"), dashes,
                                      Currency(), Currency(), QStringLiteral("S-timing"), true, false,
                                      nullptr, false, QStringLiteral("CAL-timing"), true, false);
        timing->StartTiming(false);
        auto taxi = web->AddExpense(Date::now(), 0, QStringLiteral("Taxi \\n fare"), design,
                                    Currency::fromCents(1234), Currency(), QStringLiteral("E-taxi"), true,
                                    false, nullptr, false, QStringLiteral("CAL-taxi"), true);
        taxi->SetExpenseIncludesTax(true);

        // The plain counterpart to web: no client, job number or member rates. It shows that a
        // project without them reads back without them and takes nothing over from the project
        // before it.
        hashProject = std::make_shared<Project>(QStringLiteral("###Hash ^r Project"), QStringLiteral("P-hash"));
        app->ProjectKeeper->AddNewProject(hashProject, true, false);
        hashProject->SetDefaultCategory(app->CatKeeper->GetNoCategory());
        hashProject->SetArchived(true);
        // This has to stay the last step. The records above take their times from the clock, and
        // the tests expect those to be kStartMs; moving it earlier would shift starts and last
        // changes by 90 seconds.
        advance(90);  // the timer runs 90 s before the save
    }

    std::shared_ptr<Category> design, hash, dashes, old;
    std::shared_ptr<Project> web, hashProject;
};

// The text is compared before the fields, so a failure tells the writer from the reader: a first
// difference points at writing, a wrong field after it at reading, and a difference in the second
// text at a value that reading changed.
TEST_F(RoundTrip, EveryRecordKindMatchesTheGoldenTextAndReadsBackFieldByField) {
    build();
    const QStringList written = writeBlocks();
    const QStringList golden = fixtureLines(kGolden);
    // With this variable set the file is rewritten from the current output. The golden lines were
    // loaded before that, so this run still compares with the old text and reads it back; the next
    // run is the first to use the new one.
    if (qEnvironmentVariableIsSet("BELLWICK_WRITE_GOLDEN")) {
        QFile f(fixturePath(kGolden));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(written.join(u'\n').toUtf8());
    }
    EXPECT_EQ(difference(written, golden), "");
    EXPECT_FALSE(newWarnings().contains("Project: Write failed"));

    // The client keeps no contact of its own, so the project keeps the one
    // it reads.
    app->ClientKeeper->Get(QStringLiteral("CL-acme"))->Contact.reset();
    // Emptying the stores makes sure the fields come from the text. The fixture's own pointers
    // still hold the built objects, so the checks look each record up again by its UID.
    eraseStores();
    // The arguments after the lines are the layout, 24, and the number of projects in them. The
    // golden lines are read, not the ones just written, so reading is tested against the file even
    // when writing has changed.
    ASSERT_TRUE(readBlocks(golden, 24, 2));
    flush();

    // Categories.
    auto cats = app->CatKeeper->GetAll();
    // The four from build and the fixture's own "C-none".
    ASSERT_EQ(cats.size(), 5u);
    auto cat = [&](const char* uid) { return app->CatKeeper->FindCategoryByUID(QString::fromLatin1(uid)); };
    // An ASSERT, because the lines below use these pointers without a further check.
    ASSERT_TRUE(cat("C-design") && cat("C-hash") && cat("C-dashes") && cat("C-old"));
    EXPECT_EQ(cat("C-design")->Name(), "Design");
    EXPECT_EQ(cat("C-design")->Rate(), Currency::fromCents(8550));
    EXPECT_EQ(cat("C-design")->theColor(), 0x336699u);
    EXPECT_EQ(cat("C-hash")->Name(), "### not a comment");
    EXPECT_EQ(cat("C-dashes")->Name(), "---") << "a category named --- is kept in a current file";
    EXPECT_EQ(cat("C-dashes")->Rate(), Currency::fromUnits(5));
    auto o = cat("C-old");
    EXPECT_EQ(o->Name(), QStringLiteral("Café ☕ ^r [EMPTY_LINE]"));
    EXPECT_EQ(o->Rate(), Currency::fromRaw(12345));
    EXPECT_TRUE(o->Archived());
    EXPECT_TRUE(o->DividerFollows());
    EXPECT_EQ(o->MenuOrder(), 7);
    EXPECT_FALSE(o->AllowedToShowRates);
    EXPECT_EQ(o->theColor(), 0xFFFFFFu);
    // kStartMs is in milliseconds and the date takes seconds. The category was last changed before
    // the clock moved on, so the later 90 seconds must not show here.
    EXPECT_EQ(o->LastModified().TotalSeconds(), Date::fromUnixSeconds(kStartMs / 1000, 0).TotalSeconds());
    EXPECT_EQ(app->CatKeeper->GetNoCategory()->UID(), "C-none");

    // Projects.
    auto p = app->ProjectKeeper->FindProjectByUID(QStringLiteral("P-web"));
    ASSERT_TRUE(p);
    EXPECT_EQ(p->Name(), "Website [W-1]");
    EXPECT_EQ(p->JobNumber(), "W-1");
    EXPECT_EQ(p->Notes(), QStringLiteral("line one\nline two ^r typed\\n end"));
    EXPECT_EQ(p->Contact->NameOfCompany, QStringLiteral("Acme Ünïcode 日本"));
    EXPECT_EQ(p->Contact->NameOfPerson, "###Mr Hash");
    EXPECT_EQ(p->Contact->Address, "1 Road\r\nTown") << "a CR LF comes back as it was";
    EXPECT_EQ(p->Contact->City, "[EMPTY_LINE]");
    EXPECT_EQ(p->Contact->State, "");
    EXPECT_EQ(p->Contact->Zip, "NIL");
    EXPECT_EQ(p->Contact->TaxRate, 7.5);
    EXPECT_EQ(p->Contact->TaxRate2, 0.25);
    ASSERT_TRUE(p->Client());
    EXPECT_EQ(p->Client()->UID(), "CL-acme");
    EXPECT_EQ(p->iCalName(), "Work");
    EXPECT_TRUE(p->iCalRead());
    EXPECT_TRUE(p->iCalReadAll());
    // build never sets this one. Being false beside two true neighbours, it would show flags read
    // in the wrong order.
    EXPECT_FALSE(p->iCalWrite());
    ASSERT_TRUE(p->CalLastRead);
    EXPECT_EQ(p->CalLastRead->TotalSeconds(), 3856000000.0);
    // This compares pointers: the project must be linked to the category in the store, not to a
    // copy with equal values.
    EXPECT_EQ(p->DefaultCategoryField(), cat("C-design"));
    EXPECT_EQ(p->BillingDiscountPercent, 12.5);
    EXPECT_EQ(p->HourlyRate(), Currency::fromUnits(120));
    EXPECT_EQ(p->MenuOrder(), 3);
    EXPECT_TRUE(p->dividerFollows());
    EXPECT_FALSE(p->MenuFavorite());
    EXPECT_FALSE(p->Archived());
    EXPECT_EQ(p->BillingStyle, 2);
    EXPECT_EQ(p->DiscountStyle, 1);
    EXPECT_EQ(p->IconColor(), 0x00AA5500u);
    EXPECT_EQ(p->BudgetedHours(), 40.5);
    EXPECT_EQ(p->BudgetedMoney(), Currency::fromRaw(50007500));
    EXPECT_FALSE(p->AllowedToSeeMoney);
    ASSERT_TRUE(p->EmployeeRates);
    EXPECT_EQ(p->EmployeeRates->size(), 2) << "the invited address without a member is left out";
    EXPECT_EQ(p->EmployeeRates->value("ann@example.org"), Currency::fromCents(5525));
    // value() gives a default Currency for an address that is not there, which equals a rate of
    // zero. Only contains() tells the two apart.
    EXPECT_TRUE(p->EmployeeRates->contains("bob@example.org"));
    EXPECT_EQ(p->EmployeeRates->value("bob@example.org"), Currency()) << "a rate of zero is a rate";
    auto bob = app->EmployeeKeeper->GetEmployeeByName(QStringLiteral("Bob Jones"));
    ASSERT_TRUE(bob);
    EXPECT_EQ(bob->Email, "Bob@Example.org");
    EXPECT_EQ(bob->Initials(), "BJ");

    auto h = app->ProjectKeeper->FindProjectByUID(QStringLiteral("P-hash"));
    ASSERT_TRUE(h);
    EXPECT_EQ(h->Name(), "###Hash ^r Project");
    EXPECT_EQ(h->JobNumber(), "");
    EXPECT_TRUE(h->Archived());
    // Hidden money belongs to the single project; web's setting must not reach this one.
    EXPECT_TRUE(h->AllowedToSeeMoney);
    // A project without member rates has no table at all, rather than an empty one.
    EXPECT_FALSE(h->EmployeeRates);

    // Sessions and the expense.
    auto s = [&](const char* uid) { return app->SessionKeeper->GetSession(QString::fromLatin1(uid)); };
    ASSERT_TRUE(s("S-one") && s("S-two") && s("S-timing") && s("E-taxi"));
    auto one = s("S-one");
    // The session hangs on the same project object that the store returns.
    EXPECT_EQ(one->myProject(), p);
    EXPECT_EQ(one->TheDate().TotalSeconds(), Date::fromUnixSeconds(kStartMs / 1000, 0).TotalSeconds());
    EXPECT_EQ(one->DurationNotIncludingRunningTimer(), 3600);
    EXPECT_EQ(one->Comment(), QStringLiteral("Two lines\nsecond — naïve 日本"));
    EXPECT_EQ(one->StoredRate(), Currency::fromCents(9999)) << "the real rate, though money is hidden";
    EXPECT_EQ(one->TheCategory(), cat("C-design"));
    EXPECT_TRUE(one->Ticked());
    EXPECT_EQ(one->iCalUID(), "^r literal");
    EXPECT_EQ(one->Sequence, 7);
    EXPECT_EQ(one->Employee(), me());
    EXPECT_FALSE(one->MadeinBW() == false);
    EXPECT_FALSE(one->DoNotRound());
    EXPECT_EQ(one->CalEventHash, "###hash");
    EXPECT_FALSE(one->IsExpense());

    auto two = s("S-two");
    EXPECT_EQ(two->Comment(), "");
    EXPECT_EQ(two->Employee(), bob);
    EXPECT_EQ(two->TheCategory(), cat("C-hash"));
    EXPECT_FALSE(two->MadeinBW());

    auto timing = s("S-timing");
    EXPECT_TRUE(timing->isStopped()) << "a session read is never timing";
    // 600 stored seconds plus the 90 the timer ran.
    EXPECT_EQ(timing->DurationNotIncludingRunningTimer(), 690) << "the running 90 s were saved";
    EXPECT_EQ(timing->TheCategory(), cat("C-dashes"));

    auto taxi = s("E-taxi");
    EXPECT_TRUE(taxi->IsExpense());
    EXPECT_EQ(taxi->ExpenseAmount(), Currency::fromCents(1234));
    EXPECT_TRUE(taxi->ExpenseIncludesTax());
    EXPECT_EQ(taxi->Comment(), "Taxi \\n fare");

    // What was read writes the same text again.
    EXPECT_EQ(difference(writeBlocks(), golden), "");
    // The earlier check rules out one message only; here no warning of any kind may be left.
    EXPECT_EQ(newWarnings(), "") ;
}

// The golden comparison shows that the text is unchanged; this one shows where each value of a
// session stands, so a failure names the place that moved.
TEST_F(RoundTrip, BlockLinesSitWhereTheLayoutPutsThem) {
    build();
    const QStringList lines = writeBlocks();
    // S-one is the first session added to the first project, so the first "SESSION" line is its
    // own.
    const qsizetype session = lines.indexOf(QStringLiteral("SESSION"));
    // indexOf gives -1 when nothing is found, and the indexes below would then point at unrelated
    // lines.
    ASSERT_GE(session, 0);
    // The block of S-one: identity, 22 values, the category's and the
    // member's UIDs, "-" for a start that needs no offset and the last
    // change's own offset (in front of the "Reserved" that ends the marker
    // search; the fixture's clock is at offset 0) and "Reserved" at 17,
    // 27-29, "########" last; texts that would read as comments carry a
    // break mark.
    EXPECT_EQ(lines.mid(session, 31),
              QStringList({"SESSION", lines[session + 1], "3600", "0",
                           "Two lines^rsecond — naïve 日本", "99.99", "0", "Design", "True",
                           "^^!r literal", "7", "True", "Ann Smith", "AS", lines[session + 14], "0",
                           "True", "Reserved", "False", lines[session + 19], "S-one", "False",
                           "#^!##hash", "C-design", "local.-ann", "-", "0", "Reserved", "Reserved", "Reserved",
                           "########"}));
    EXPECT_EQ(lines[session + 19].toDouble() - lines[session + 1].toDouble(), 3600.0)
        << "the end is the start plus the rounded duration";
    EXPECT_TRUE(lines.contains("EXPENSE"));
    // S-one, S-two and S-timing; the taxi fare is written under "EXPENSE" instead.
    EXPECT_EQ(lines.count("SESSION"), 3) << "the invisible placeholders are not written";
}

}  // namespace

namespace {

// Categories whose names differ only in letter case, or not at all, are
// records of their own: after a save and a read each session is back in the
// category it was saved in, at that category's rate. A file written before
// sessions carried their category's UID still finds case twins by the exact
// name.
TEST_F(RoundTrip, NameTwinCategoriesKeepTheirOwnSessions) {
    const struct {
        const char* name;
        // False takes the UIDs out of the sessions' blocks before the read, which leaves the
        // category's name as the only link.
        bool withUIDs;
    } rows[] = {{"sessions carry the category's UID", true}, {"an older file: names only", false}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        eraseStores();
        auto none = Category::make(QStringLiteral("No Category"), Currency(), 0, QStringLiteral("C-none"));
        // The stores were just emptied, so the category for "none" has to be put back. The
        // keeper's field and its list must hold the same object.
        app->CatKeeper->NoCategory = none;
        app->CatKeeper->AddNewCategory(none, true);
        // Two names that differ in case and two that are equal. Each has a rate of its own, so a
        // session that lands in the wrong twin also shows a wrong rate.
        const struct {
            const char* name;
            const char* uid;
            int rate;
        } cats[] = {{"Design", "C-upper", 50}, {"design", "C-lower", 90}, {"Twin", "C-twin1", 10},
                    {"Twin", "C-twin2", 20}};
        auto web = std::make_shared<Project>(QStringLiteral("Web"), QStringLiteral("P-web"));
        app->ProjectKeeper->AddNewProject(web, true, false);
        for (const auto& c : cats) {
            auto cat = Category::make(QString::fromUtf8(c.name), Currency::fromUnits(c.rate), 0,
                                      QString::fromUtf8(c.uid));
            app->CatKeeper->AddNewCategory(cat, true);
            // Each category gets one session whose UID is the category's with "-s" added, such as
            // "C-upper-s", so the checks can go from one to the other.
            web->AddSession(Date::now(), 3600, QString::fromUtf8(c.uid), cat, Currency(), Currency(),
                            QString::fromUtf8(c.uid) + QStringLiteral("-s"), true, false, nullptr, true, QString(),
                            true, false);
        }
        QStringList lines = writeBlocks();
        if (!row.withUIDs) {
            // Without the sessions' copies of the category's and the member's
            // UIDs (in front of the "Reserved" that ends a session's values);
            // each category's own block keeps its UID.
            QStringList older;
            for (qsizetype i = 0; i < lines.size(); ++i) {
                // A category's UID stands directly before a member's UID only inside a session; in
                // the category's own block another line follows it. The size check keeps the look
                // ahead inside the list.
                const bool sessionsCopy = lines[i].startsWith(QStringLiteral("C-")) && i + 1 < lines.size() &&
                                          lines[i + 1].startsWith(QStringLiteral("local."));
                if (sessionsCopy)
                    ++i;
                else
                    older << lines[i];
            }
            // Four sessions lose two lines each, the category's UID and the member's. Another
            // number would mean that the search above took out the wrong lines.
            ASSERT_EQ(older.size(), lines.size() - 8);
            lines = older;
        }
        // Counted before the stores are emptied, since the read has to be told how many project
        // blocks the lines hold.
        const qsizetype projects = app->ProjectKeeper->GetAllProjects().size();
        eraseStores();
        ASSERT_TRUE(readBlocks(lines, 24, int(projects)));
        for (const auto& c : cats) {
            if (!row.withUIDs && QByteArray(c.name) == "Twin")
                continue;  // two equal names: only a UID tells them apart
            auto s = app->SessionKeeper->GetSession(QString::fromUtf8(c.uid) + QStringLiteral("-s"));
            ASSERT_TRUE(s) << c.uid;
            ASSERT_TRUE(s->TheCategory()) << c.uid;
            // Turned into std::string so that the texts are compared and not the addresses of two
            // char pointers.
            EXPECT_EQ(s->TheCategory()->UID().toStdString(), c.uid);
            EXPECT_EQ(s->TheCategory()->Name().toStdString(), c.name);
            EXPECT_EQ(s->TheCategory()->Rate(), Currency::fromUnits(c.rate));
        }
        // The four twins and "C-none". This holds for the older file too: its equal names cannot
        // be told apart from a session, but their own blocks still carry different UIDs.
        EXPECT_EQ(app->CatKeeper->CountCats(), 5) << "no twin merged into another";
    }
}

}  // namespace

namespace {

// A merged file that holds a client the store already has (by UID) leaves
// the user's projects on the store's record: the client's lists and a rename
// reach them. A record that takes the place of a held one of its UID takes
// the held one's projects along.
TEST_F(RoundTrip, AMergedClientOfAKnownUIDKeepsTheUsersProjectsOnIt) {
    // The record the store holds before the merge; the checks below compare with this pointer, not
    // with its name.
    auto mine = addClient(QStringLiteral("CL-acme"), QStringLiteral("Acme"));
    auto web = newProject(QStringLiteral("Mine"));
    web->SetClient(mine);

    DiskIO io;
    // The client block by hand: a count of one, the UID, the name, eight reserved lines and the
    // end line. The name differs from the held one, so only the UID can match the two.
    load(io, QStringList{"1", "CL-acme", "Acme Corp"} + QStringList(8, Client::kReservedLine) +
                 QStringList{Client::kEndLine});
    // The block is read from its first line, the count, so the cursor goes back there after
    // loading.
    io.ResetCursor();
    ASSERT_TRUE(app->ClientKeeper->Read(io, 24));
    // The held object itself stays in the store. A new object with the same UID would leave the
    // project pointing at a record the store no longer knows.
    EXPECT_EQ(app->ClientKeeper->Get(QStringLiteral("CL-acme")), mine);
    EXPECT_EQ(app->ClientKeeper->Count(), 1);
    EXPECT_EQ(app->ClientKeeper->GetProjectsFromClient(mine, true, false),
              ClientKeeper::ProjectList{web});

    // The other direction: here a new object takes the held one's place. The project was never
    // told, yet its client must now be the new record.
    auto replacement = addClient(QStringLiteral("CL-acme"), QStringLiteral("Acme Ltd"));
    EXPECT_EQ(web->Client(), replacement);
    EXPECT_EQ(app->ClientKeeper->GetProjectsFromClient(replacement, true, false),
              ClientKeeper::ProjectList{web});
    // The rename is made on the new record and read through the project, which shows that both
    // hold one object.
    replacement->SetName(QStringLiteral("Acme Group"));
    EXPECT_EQ(web->Client()->Name(), QStringLiteral("Acme Group"));
}

}  // namespace

namespace {

// The data file keeps a session's start as its wall clock: read back in
// another season, the start is that reading at the offset the clock had
// then, so a range over the night the clocks change reads back as typed.
TEST_F(RoundTrip, StartsReadInAnotherSeasonCarryTheirOwnOffset) {
    // The zone holds for as long as this object lives, so it has to outlast the loop. The clock is
    // told to follow it afterwards and so takes its offsets from Berlin, which change with the
    // date.
    const ScopedTZ zone("Europe/Berlin");
    clock->followSystemZone();
    struct Row {
        const char* name;
        const char* written;  // the clock when the file is written
        const char* read;     // and when it is read
        const char* start;
        // Elapsed time, not the difference between the two wall clock readings, which is an hour
        // off in the rows that cross a change.
        int64_t seconds;
        const char* end;
    };
    // In spring 01:00 +01:00 is midnight UTC; 65 minutes later it is 01:05 UTC, just after the
    // change, so the clock shows 03:05. In autumn 01:30 +02:00 is 23:30 UTC, and three hours later
    // 02:30 UTC shows as 03:30 +01:00. There the file is written and read at the same offset, and
    // only the start has another.
    const Row rows[] = {
        {"the spring night read in summer", "2026-03-29 03:10:00 +02:00", "2026-06-10 12:00:00 +02:00",
         "2026-03-29 01:00:00 +01:00", 65 * 60, "2026-03-29 03:05:00 +02:00"},
        {"the autumn night read in winter", "2026-10-25 12:00:00 +01:00", "2026-12-10 12:00:00 +01:00",
         "2026-10-25 01:30:00 +02:00", 3 * 3600, "2026-10-25 03:30:00 +01:00"},
        {"a summer day read in winter", "2026-06-10 12:00:00 +02:00", "2026-12-10 12:00:00 +01:00",
         "2026-06-10 09:00:00 +02:00", 3600, "2026-06-10 10:00:00 +02:00"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        eraseStores();
        auto none = Category::make(QStringLiteral("No Category"), Currency(), 0, QStringLiteral("C-none"));
        app->CatKeeper->NoCategory = none;
        app->CatKeeper->AddNewCategory(none, true);
        // The time of writing is set before the project and session are made, so they are created
        // and saved in the first season.
        clock->setNow(localTextMs(QString::fromLatin1(row.written)));
        auto web = std::make_shared<Project>(QStringLiteral("Web"), QStringLiteral("P-web"));
        app->ProjectKeeper->AddNewProject(web, true, false);
        web->AddSession(localDate(QString::fromLatin1(row.start)), row.seconds, QString(), nullptr, Currency(),
                        Currency(), QStringLiteral("S-night"), true, false, nullptr, true, QString(), true, false);
        const QStringList lines = writeBlocks();
        eraseStores();
        // The clock has to move before the read. Left in the season of writing, a reader that
        // applies its present offset to each start would pass the last row.
        clock->setNow(localTextMs(QString::fromLatin1(row.read)));
        ASSERT_TRUE(readBlocks(lines, 24, 1));
        const auto s = app->SessionKeeper->GetSession(QStringLiteral("S-night"));
        ASSERT_TRUE(s);
        // The text includes the offset, so the same moment shown at another offset fails too.
        EXPECT_EQ(localText(s->TheDate()), QString::fromLatin1(row.start));
        // The unrounded end is used because rounding could move it away from the start plus the
        // row's seconds.
        EXPECT_EQ(localText(s->GetEndTimeUnrounded()), QString::fromLatin1(row.end));
        EXPECT_EQ(s->GetTimeUnrounded(), row.seconds);
    }
}

}  // namespace
