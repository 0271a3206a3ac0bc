// The data file's block of settings that belong to the file: backups, the
// default project and category, the cloud user who last signed in.
#include "tests/model/datafile/DataFileFixture.h"
#include "tests/support/ClockEdges.h"

#include "model/DataFileValues.h"
#include "model/SyncKeeperState.h"
#include "storage/datafile/CurrentFile.h"

namespace {

// Runs settings blocks through CurrentFile on the fixture's app. The last user name is static and
// outlives a test, so TearDown clears it before the base takes down the rest.
class CurrentFileBlock : public DataFileFixture {
protected:
    void TearDown() override {
        SyncKeeper::LastLoggedInUserName.clear();
        DataFileFixture::TearDown();
    }
    Preferences_o& prefs() { return *app->Prefs; }
    // Loads the lines into a store and reads the block at the given format version. A next line,
    // if given, is put behind the block and must be the next value afterwards, so a read that
    // takes a line too few or too many fails here. The result of Read is returned for the caller
    // to judge.
    bool read(const QStringList& lines, double version, int style = 0, const QString& next = {}) {
        DiskIO io;
        load(io, lines + (next.isEmpty() ? QStringList{} : QStringList{next}));
        ImportStyle s;
        s.Style = style;
        const bool ok = CurrentFile().Read(io, version, s);
        if (!next.isEmpty())
            EXPECT_EQ(io.Get(false), next) << "the block was read to its end";
        return ok;
    }
};

TEST_F(CurrentFileBlock, WrittenValuesComeBackToTheirOwners) {
    newProject(QStringLiteral("Other"));
    // The line break in the name has to be encoded, or the name would take two lines and shift the
    // values after it.
    auto project = newProject(QStringLiteral("Line\nbreak ###"));
    auto cat = newCategory(QStringLiteral("Design"), Currency());
    prefs().SetDefaultProject(project);
    prefs().SetDefaultCat(cat);
    // The quarter second shows that fractions survive. The four moments differ, so a swap of two
    // of them would be seen.
    prefs().BackupLastHourly = DataFileValues::toMoment(3850000000.25);
    prefs().BackupLastDaily = DataFileValues::toMoment(3850000100);
    prefs().BackupLastWeekly = DataFileValues::toMoment(3850000200);
    prefs().BackupLastMonthly = DataFileValues::toMoment(3850000300);
    prefs().InvoiceNumber = QStringLiteral("77");
    SyncKeeper::LastLoggedInUserName.clear();
    DiskIO io;
    ASSERT_TRUE(CurrentFile().Write(io));
    EXPECT_TRUE(io.Lines().contains(DiskIO::kEmptyLine)) << "an empty user name";

    // The owners get other values before the read, so one that Read does not restore is caught.
    prefs().SetDefaultProject(app->ProjectKeeper->FindProject("Other"));
    prefs().SetDefaultCat(nullptr);
    for (std::optional<Date>* d : {&prefs().BackupLastHourly, &prefs().BackupLastDaily, &prefs().BackupLastWeekly,
                    &prefs().BackupLastMonthly})
        *d = DataFileValues::toMoment(1);
    SyncKeeper::LastLoggedInUserName = QStringLiteral("someone");
    ASSERT_TRUE(read(io.Lines(), 24, 0, QStringLiteral("next block")));
    EXPECT_EQ(prefs().GetDefaultProject(), project);
    EXPECT_EQ(prefs().GetDefaultCat(), cat);
    EXPECT_EQ(prefs().BackupLastHourly->TotalSeconds(), 3850000000.25);
    EXPECT_EQ(prefs().BackupLastDaily->TotalSeconds(), 3850000100);
    EXPECT_EQ(prefs().BackupLastWeekly->TotalSeconds(), 3850000200);
    EXPECT_EQ(prefs().BackupLastMonthly->TotalSeconds(), 3850000300);
    EXPECT_EQ(prefs().InvoiceNumber, "77") << "the slot holds 0: the number stays";
    EXPECT_EQ(SyncKeeper::LastLoggedInUserName, "");
}

TEST_F(CurrentFileBlock, EachFormatTakesItsValues) {
    // The first value is the invoice number and the third the daily moment, whose 0 replaces the 9
    // that a row starts from. At version 24 three more lines follow, which makes eleven.
    const QStringList eight = {"1042", "100", "0", "300", "400", "Nowhere", "Nothing", "Reserved"};
    struct Row {
        const char* what;
        double version;
        QStringList lines;
        int style;
        bool ok;
        const char* invoice;
        double daily;
        const char* user;
        const char* warning;
    } rows[] = {
        {"12: the user name only", 12, {"Ann"}, 0, true, "5", 9, "Ann", ""},
        {"14: invoice slot and user", 14, {"1042", "Ann"}, 0, true, "1042", 9, "Ann", ""},
        {"14: a zero slot keeps the number", 14, {"0.0", "Ann"}, 0, true, "5", 9, "Ann", ""},
        {"14: a slot of nan keeps the number", 14, {"nan", "Ann"}, 0, true, "5", 9, "Ann", ""},
        {"14: a slot of infinity keeps the number", 14, {"-inf", "Ann"}, 0, true, "5", 9, "Ann", ""},
        {"19: eight values, no reserved lines", 19, eight, 0, true, "1042", 0, "",
         "Last daily backup was never"},
        {"24: eleven values", 24, eight + QStringList{"R", "R", "R"}, 0, true, "1042", 0, "", ""},
        {"a merge applies nothing", 24, eight + QStringList{"R", "R", "R"}, 2, true, "5", 9, "old", ""},
        {"cut short", 24, eight + QStringList{"R"}, 0, false, "5", 9, "old", "CurrentFile.Read"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // Known values go in first: a merge must still show 5, 9 and old, and an invoice slot of
        // 0.0, nan or -inf must leave the 5.
        prefs().InvoiceNumber = QStringLiteral("5");
        prefs().BackupLastDaily = DataFileValues::toMoment(9);
        SyncKeeper::LastLoggedInUserName = QStringLiteral("old");
        newWarnings();
        // A block that is cut short has no defined place to stop, so that row passes no following
        // line.
        EXPECT_EQ(read(row.lines, row.version, row.style, row.ok ? QStringLiteral("next") : QString()), row.ok);
        if (!row.ok) {
            EXPECT_TRUE(newWarnings().contains(QString::fromLatin1(row.warning)));
            // A failed row is judged by its result and its warning; its values are not compared.
            continue;
        }
        EXPECT_EQ(prefs().InvoiceNumber, row.invoice);
        EXPECT_EQ(prefs().BackupLastDaily->TotalSeconds(), row.daily);
        EXPECT_EQ(SyncKeeper::LastLoggedInUserName, row.user);
        EXPECT_TRUE(newWarnings().contains(QString::fromLatin1(row.warning)));
    }
}

}  // namespace

// The moments of the last copies are wall-clock seconds in the file: read
// half a year later, in the other season, each is the moment it was taken,
// at the offset of its own day, at each edge of the zone's clock but the
// hour the clocks go back (which the file cannot tell apart).
TEST_F(CurrentFileBlock, BackupMomentsReadBackAtTheOffsetOfTheirOwnDay) {
    newProject(QStringLiteral("Work"));
    prefs().SetDefaultProject(app->ProjectKeeper->FindProject(QStringLiteral("Work")));
    prefs().SetDefaultCat(newCategory(QStringLiteral("Design"), Currency()));
    const QList<ClockEdge> edges = ClockEdges();
    // An empty list would let the loop below pass without testing anything.
    ASSERT_FALSE(edges.isEmpty()) << TestZone().toStdString();
    for (const ClockEdge& edge : edges) {
        if (QByteArray(edge.name).startsWith("autumn night"))
            continue;
        SCOPED_TRACE(edge.name);
        const QString at = QString::fromLatin1(edge.at);
        // The clock is set before Date::now() is called, and that one moment then goes to all four
        // fields.
        clock->setNow(localTextMs(at));
        prefs().BackupLastHourly = prefs().BackupLastDaily = prefs().BackupLastWeekly = prefs().BackupLastMonthly =
            Date::now();
        DiskIO io;
        ASSERT_TRUE(CurrentFile().Write(io));
        // 183 days are 15811200 seconds, enough to stand in the other season, when the zone's
        // offset differs from that of the stored day. Reading with the offset of the present day
        // would shift the moment by that difference.
        advance(183 * 86400);
        ASSERT_TRUE(read(io.Lines(), 24));
        for (const std::optional<Date>* d : {&prefs().BackupLastHourly, &prefs().BackupLastDaily,
                                             &prefs().BackupLastWeekly, &prefs().BackupLastMonthly}) {
            // Checked first and fatal, because the next line dereferences the optional.
            ASSERT_TRUE(d->has_value());
            EXPECT_EQ(localText(**d).toStdString(), at.toStdString());
        }
    }
}
