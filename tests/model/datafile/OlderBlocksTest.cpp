// Hand-written blocks of older file versions, one row per version gate of
// the session, project and category readers, read to the expected records.
#include "tests/model/datafile/DataFileFixture.h"

#include "model/client/Contact.h"

#include <functional>

namespace {

// Each test here writes out the lines of a block by hand as one file version stored them, loads
// them into a DiskIO and hands them to the reader together with that version number. The line
// lists grow with the version, so the same helper or table serves both sides of a gate: the newer
// side must yield the stored value and the older side the default. Where kSentinel follows the
// block, the next line fetched after the read must be that text, which shows that the reader took
// exactly the lines its version has. A value too many or too few would put all later blocks out of
// step.
const QString kSentinel = QStringLiteral("NEXT BLOCK");

class OlderBlocks : public DataFileFixture {
protected:
    // The category must be held before a block is read, because the blocks name it, as "design" in
    // lower case, and the tests compare pointers to see that the held one was found. Its rate of
    // 40 differs from the 50 in the session blocks, so a test can tell which of the two a session
    // took.
    void SetUp() override {
        DataFileFixture::SetUp();
        design = newCategory(QStringLiteral("Design"), Currency::fromUnits(40));
        project = newProject(QStringLiteral("Older"));
    }
    std::shared_ptr<Category> design;
    std::shared_ptr<Project> project;
};

// The value lines of an older session block: the first `count` of the list
// of lines 1 to 22.
QStringList sessionLines(int count) {
    // The position in this list is what counts: a version that stores n values gets the first n.
    // Value 8 is the billed flag, 9 the calendar UID, 10 the sequence, 11 the calendar update
    // flag, 12 and 13 the member's name and initials, 14 the last change, 15 the last rounding. A
    // value inserted in the middle would shift the meaning of every row that uses the list.
    const QStringList all = {
        "3855988800", "3600", "0", "two^rlines", "50", "0", "design", "True", "CAL-old", "4", "True",
        "Carl Dee", "CD", "3855900000", "60", "False", "x", "True", "a", "b", "c", "d"};
    return all.mid(0, count);
}

TEST_F(OlderBlocks, SessionBlocksOfEveryVersionGate) {
    using S = std::shared_ptr<Session>;
    struct Row {
        const char* name;
        double version;
        QStringList block;  // what follows the count line
        std::function<void(const S&)> check;
    };
    // A block of the newer layout, identity line included. Its third value after that line is the
    // user adjustment: 3600 + 300 gives the 3900 seconds expected below. Rows for later versions
    // append what follows to it.
    const QStringList current = {"SESSION", "3855988800", "3600", "300", "note", "50", "0", "Design",
                                 "False", "CAL-new", "0", "False", "Ann Smith", "AS", "3855900000",
                                 "0", "True", "Reserved", "False", "3855992400", "S-new", "True",
                                 "hash"};
    const Row rows[] = {
        {"8: seven values, no billed flag", 8, sessionLines(7),
         [&](const S& s) {
             EXPECT_FALSE(s->Ticked());
             EXPECT_EQ(s->Comment(), "two\nlines") << "every older line is decoded";
             EXPECT_EQ(s->TheCategory(), design);
             EXPECT_EQ(s->StoredRate(), Currency::fromUnits(50)) << "the block's rate is kept";
             EXPECT_TRUE(s->UID.startsWith("CAL-"));
             // With no calendar UID in the block one is generated, and the session's own UID is
             // the same text.
             EXPECT_EQ(s->UID, s->iCalUID());
             EXPECT_EQ(s->Employee(), me());
         }},
        {"11: eight values, billed", 11, sessionLines(8),
         [](const S& s) { EXPECT_TRUE(s->Ticked()); }},
        {"11.6: identity line, no calendar UID", 11.6, QStringList{"SESSION"} + sessionLines(8),
         [](const S& s) {
             EXPECT_TRUE(s->iCalUID().startsWith("CAL-"));
             EXPECT_EQ(s->UID, s->iCalUID());
         }},
        {"11.8: the calendar UID becomes the UID", 11.8, QStringList{"SESSION"} + sessionLines(9),
         [](const S& s) {
             EXPECT_EQ(s->UID, "CAL-old");
             EXPECT_EQ(s->Sequence, 0);
         }},
        {"13.3: sequence", 13.3, QStringList{"SESSION"} + sessionLines(10),
         [](const S& s) {
             EXPECT_EQ(s->Sequence, 4);
             EXPECT_FALSE(s->iCalNeedUpdate);
         }},
        {"13.31: calendar update flag", 13.31, QStringList{"SESSION"} + sessionLines(11),
         [](const S& s) { EXPECT_TRUE(s->iCalNeedUpdate); }},
        {"14: a member the store lacks is made", 14, QStringList{"SESSION"} + sessionLines(14),
         [&](const S& s) {
             // This is the first row long enough to name Carl Dee. The loop clears sessions, not
             // team members, so a row placed before it that names him would leave nothing to be
             // made here.
             ASSERT_TRUE(s->Employee());
             EXPECT_EQ(s->Employee()->GetName(), "Carl Dee");
             EXPECT_EQ(s->Employee()->Initials(), "CD");
             EXPECT_EQ(s->GetLastModified().TotalSeconds(), 3855900000.0);
             EXPECT_EQ(s->DurationNotIncludingRunningTimer(), 3600);
         }},
        {"14.5: 22 values, no UID", 14.5, QStringList{"SESSION"} + sessionLines(22),
         [](const S& s) {
             EXPECT_TRUE(s->UID.startsWith("S-")) << s->UID.toStdString();
             // 3600 stored less the 60 of value 15. The version 14 row stops at value 14 and so
             // keeps the full 3600.
             EXPECT_EQ(s->DurationNotIncludingRunningTimer(), 3540) << "the last rounding is taken off";
             EXPECT_FALSE(s->DoNotRound());
             EXPECT_FALSE(s->MadeinBW());
             EXPECT_TRUE(s->ExpenseIncludesTax());
         }},
        {"17: extra values before the marker, nothing after it", 17,
         current + QStringList{"extra 1", "extra 2", "Reserved"},
         [](const S& s) {
             EXPECT_EQ(s->UID, "S-new");
             EXPECT_EQ(s->DurationNotIncludingRunningTimer(), 3900) << "the user adjustment is added";
             EXPECT_EQ(s->CalEventHash, "hash");
             EXPECT_TRUE(s->DoNotRound());
         }},
        {"20: two values after the marker", 20, current + QStringList{"Reserved", "Reserved", "Reserved"},
         [](const S& s) { EXPECT_EQ(s->GetLastModified().TotalSeconds(), 3855900000.0); }},
        {"24: an identity line in lower case is an expense", 24,
         QStringList{"expense"} + current.mid(1) + QStringList{"Reserved", "Reserved", "Reserved"},
         [](const S& s) { EXPECT_TRUE(s->IsExpense()); }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Several rows carry the same UID, such as "S-new", so the sessions of the row before must
        // be gone from the store. The project's own list is reset too, to a single null entry; the
        // size of 1 expected after the read counts the session read and not that entry.
        app->SessionKeeper->EraseAll();
        project->Sessions.assign(1, nullptr);
        DiskIO io;
        load(io, QStringList{"1"} + row.block + QStringList{kSentinel});
        ASSERT_TRUE(project->ReadSessions(io, row.version, ImportStyle{}));
        EXPECT_EQ(io.Get(true), kSentinel) << "the block is read to its end and no further";
        ASSERT_EQ(project->GetAllSessions().size(), 1u);
        row.check(project->GetAllSessions().front());
    }
}

// The settings of an older project block from value 3 on, by version.
QStringList settingsLines(double v) {
    QStringList l = {"Co", "Pe", "3855000000", "N^rM"};
    // Before 13 two lines stand where five address and tax lines came later. The reader has to
    // pass over "x" and "y": the address is expected empty and the tax rate -1.
    if (v < 13)
        l << "x" << "y";
    else
        l << "Ad" << "Ci" << "St" << "Zp" << "8.25";
    if (v < 11.8)
        return l;
    l << "Home.ICS.ics" << "True" << "True" << "False" << "3855500000";
    if (v >= 13.5)
        l << "design";
    if (v < 15)
        return l;
    l << "1.5" << "10" << "75" << "3855700000" << "4" << "True" << "P-older" << "False" << "False"
      << "Reserved" << "2" << "1" << "&h00123456" << "12";
    // Versions from 15 up to 22 end with two values for which the test expects no effect; they are
    // there to be consumed.
    if (v < 22)
        return l << "a" << "b";
    l << "reserved" << "99.5" << "Reserved" << "Reserved" << "Reserved" << "Reserved" << "Reserved";
    // The flag that came with 24 stands before the rate table that came with 23, so the order in
    // the file is not the order of the versions. For 23 the count "1" follows the reserved lines
    // directly.
    if (v >= 24)
        l << "False";
    if (v >= 23)
        l << "1" << "Dora Eve" << "DE" << "dora@example.org" << "30";
    return l;
}

TEST_F(OlderBlocks, ProjectSettingsOfEveryVersionGate) {
    for (const double v : {11.4, 11.8, 12.0, 13.0, 13.5, 14.0, 17.0, 22.0, 23.0, 24.0}) {
        SCOPED_TRACE(v);
        DiskIO io;
        // The job number line exists from 14 on, so in older blocks the settings start one line
        // earlier.
        QStringList lines = {"Older " + QString::number(v)};
        if (v >= 14)
            lines << "J-1";
        // The "0" is the session count of a project without sessions, which the reader must take
        // as well before it reaches the sentinel.
        load(io, lines + settingsLines(v) + QStringList{"0", kSentinel});
        auto p = readProject(io, v);
        ASSERT_TRUE(p);
        EXPECT_EQ(io.Get(true), kSentinel);
        EXPECT_EQ(p->Name(), "Older " + QString::number(v));
        EXPECT_EQ(p->JobNumber(), v >= 14 ? "J-1" : "");
        EXPECT_EQ(p->Contact->NameOfCompany, "Co");
        EXPECT_EQ(p->Contact->NameOfPerson, "Pe");
        EXPECT_EQ(p->Created.TotalSeconds(), 3855000000.0);
        EXPECT_EQ(p->Notes(), "N\nM");
        EXPECT_EQ(p->Contact->Address, v >= 13 ? "Ad" : "");
        EXPECT_EQ(p->Contact->TaxRate, v >= 13 ? 8.25 : -1.0);
        EXPECT_EQ(p->iCalName(), v >= 11.8 ? "Home" : "") << "every \".ics\" goes, in any case";
        EXPECT_EQ(p->iCalRead(), v >= 11.8);
        EXPECT_EQ(p->HasCalendar(), v >= 11.8);
        // Without a stored name the default is the preferences' one.
        EXPECT_EQ(p->DefaultCategoryField() == design, v >= 13.5);
        // Comparing a test of equality with the version gate checks both directions: from 15 on
        // the stored UID is taken, and below 15 it must not appear. The next line adds that a
        // generated UID has the same "P-" prefix.
        EXPECT_EQ(p->UID() == "P-older", v >= 15);
        EXPECT_TRUE(p->UID().startsWith("P-"));
        EXPECT_EQ(p->LastModified.TotalSeconds() == 3855700000.0, v >= 15);
        EXPECT_EQ(p->MenuOrder(), v >= 15 ? 4 : 99999);
        EXPECT_EQ(p->HourlyRate(), v >= 15 ? Currency::fromUnits(75) : Currency());
        EXPECT_EQ(p->IconColor() == 0x123456u, v >= 15);
        EXPECT_EQ(p->BudgetedHours(), v >= 15 ? 12.0 : 0.0);
        // "99.5" is read as units of money, so it is 9950 cents.
        EXPECT_EQ(p->BudgetedMoney(), v >= 22 ? Currency::fromCents(9950) : Currency());
        EXPECT_FALSE(p->Client()) << "a client line \"reserved\" leaves the project without one";
        EXPECT_EQ(p->AllowedToSeeMoney, v < 24);
        EXPECT_EQ(p->EmployeeRates.has_value(), v >= 23);
        if (v >= 23) {
            // The rates are keyed by the member's e-mail address, not by the name or initials
            // stored beside it.
            EXPECT_EQ(p->EmployeeRates->value("dora@example.org"), Currency::fromUnits(30));
            auto dora = app->EmployeeKeeper->GetEmployeeByName("Dora Eve");
            ASSERT_TRUE(dora);
            EXPECT_EQ(dora->Email, "dora@example.org");
        }
    }
}

// A merge with DisableiCalIntegration set drops the calendar binding of a block from 13 on, while
// one from 12 keeps it. The calendar's name stays in both cases. Neither version has a job number
// or a category line, so the name is followed directly by the settings.
TEST_F(OlderBlocks, CalendarBindingOfMergedBlocksBefore13Only) {
    for (const double v : {12.0, 13.0}) {
        SCOPED_TRACE(v);
        DiskIO io;
        load(io, QStringList{"Merged"} + settingsLines(v) + QStringList{"0"});
        ImportStyle merge;
        merge.Style = 2;
        merge.DisableiCalIntegration = true;
        auto p = readProject(io, v, merge);
        ASSERT_TRUE(p);
        EXPECT_EQ(p->iCalName(), "Home");
        EXPECT_EQ(p->HasCalendar(), v < 13);
        EXPECT_EQ(p->iCalRead(), v < 13);
        EXPECT_EQ(p->iCalWrite(), v < 13);
    }
}

TEST_F(OlderBlocks, CategoryEntriesOfEveryVersionGate) {
    struct Row {
        double version;
        QStringList entry;
        bool archived;
        int64_t menuOrder;
        bool uidGenerated;
        bool divider;
        bool showsRates;
    };
    // The fourth value is stored the other way round from the field: "False" means archived. The
    // 16 row has "Reserved" for its UID and gets a generated one, and its menu order is 2, its
    // place in the file, although 9 is stored. The 17 row keeps both 9 and "C-old".
    const Row rows[] = {
        {13.6, {"Old", "12.5", "&h00010203"}, false, 2, true, false, true},
        {14, {"Old", "12.5", "&h00010203", "False"}, true, 2, true, false, true},
        {16, {"Old", "12.5", "&h00010203", "True", "3855000000", "9", "Reserved", "True", "False"},
         false, 2, true, true, true},
        {17, {"Old", "12.5", "&h00010203", "True", "3855000000", "9", "C-old", "False", "False"},
         false, 9, false, false, true},
        {20, {"Old", "12.5", "&h00010203", "False", "3855000000", "9", "C-old", "Reserved", "False",
              "Reserved", "R", "R", "R"},
         true, 9, false, false, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.version);
        app->CatKeeper->EraseAll();
        DiskIO io;
        // A first entry, so that "Old" is second in the file.
        QStringList first = {"First", "0", "0"};
        // The first entry must have as many values as the row's own: 3 for 13.6, 4 for 14, 9 for
        // 16 and 17, 13 for 20. One value off and the reader would start "Old" on the wrong line.
        if (row.version > 13.6)
            first << "True";
        if (row.version >= 15)
            first << "3855000000" << "1" << "C-first" << "False" << "True";
        if (row.version >= 20)
            first << "False" << "R" << "R" << "R";
        load(io, QStringList{"2"} + first + row.entry + QStringList{kSentinel});
        ASSERT_TRUE(app->CatKeeper->Read(io, row.version, ImportStyle{}));
        EXPECT_EQ(io.Get(true), kSentinel);
        auto cat = app->CatKeeper->FindCategory("Old", true);
        ASSERT_TRUE(cat);
        EXPECT_EQ(cat->Rate(), Currency::fromCents(1250));
        EXPECT_EQ(cat->theColor(), 0x010203u);
        EXPECT_EQ(cat->Archived(), row.archived);
        EXPECT_EQ(cat->MenuOrder(), row.menuOrder);
        EXPECT_EQ(cat->UID() != "C-old", row.uidGenerated);
        EXPECT_EQ(cat->DividerFollows(), row.divider);
        EXPECT_EQ(cat->AllowedToShowRates, row.showsRates);
    }
}

// Before 15 an entry named "---" is a divider: it makes no category but marks the one before it,
// so the last entry sets DividerFollows on Alpha, and the leading one has no category to mark.
// From 15 on the divider is a flag within the entry, and "---" is a name like another.
TEST_F(OlderBlocks, DividerEntriesOfOlderFilesAndDashNamesOfCurrentOnes) {
    for (const double v : {14.0, 15.0}) {
        SCOPED_TRACE(v);
        app->CatKeeper->EraseAll();
        DiskIO io;
        const QStringList tail = v >= 15 ? QStringList{"3855000000", "1", "Reserved", "False", "True"}
                                         : QStringList{};
        // The count of 3 includes the divider entries, also in the older version where only Alpha
        // becomes a category.
        load(io, QStringList{"3", "---", "0", "0", "True"} + tail + QStringList{"Alpha", "0", "0", "True"} +
                     tail + QStringList{"---", "0", "0", "True"} + tail);
        ASSERT_TRUE(app->CatKeeper->Read(io, v, ImportStyle{}));
        auto alpha = app->CatKeeper->FindCategory("Alpha", true);
        ASSERT_TRUE(alpha);
        if (v < 15) {
            EXPECT_FALSE(app->CatKeeper->CategoryNamed("---", nullptr, true).Any()) << "a divider entry adds nothing";
            EXPECT_TRUE(alpha->DividerFollows());
        } else {
            // Tie reports that more than one category has the name, so both "---" entries were
            // kept and not joined into one.
            EXPECT_TRUE(app->CatKeeper->CategoryNamed("---", nullptr, true).Tie()) << "categories named --- are kept";
            EXPECT_FALSE(alpha->DividerFollows());
        }
    }
}

}  // namespace
