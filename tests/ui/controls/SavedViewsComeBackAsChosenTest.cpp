// A saved view comes back as the user left it: the same days in another
// zone and on the days the clocks change, the same records where two share a
// name, named ranges for the day of reading, and odd or damaged values read
// without harm.
#include "core/utils/UtilsFiles.h"
#include "tests/support/LocalTimeText.h"
#include "tests/support/ScopedTZ.h"
#include "tests/support/TestFiles.h"
#include "tests/ui/controls/ViewDataFixture.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>

namespace {

std::string wall(const std::optional<Date>& d) {
    return d ? d->SQLDateTime().left(19).toStdString() : std::string("none");
}

QString textOf(const ViewData& v) {
    return QString::fromUtf8(QJsonDocument(v.SaveToJSON()).toJson(QJsonDocument::Compact));
}

}  // namespace

class SavedViewsComeBackAsChosen : public ViewDataFixture {
public:
    void SetUp() override {
        ViewDataFixture::SetUp();
        views = Utils::GetApplicationSupportFolder().nativePath() + QStringLiteral("/Views");
        QDir(views).removeRecursively();
    }
    void TearDown() override {
        QDir(views).removeRecursively();
        ViewDataFixture::TearDown();
    }
    std::unique_ptr<ViewData> read(const QString& json) {
        reader = std::make_unique<ModeState>(nullptr, 1);
        return std::make_unique<ViewData>(json, reader.get());
    }
    void inZone(const char* zone) {
        tz.emplace(QByteArray(zone));
        clock->followSystemZone();
    }

    QString views;
    std::optional<ScopedTZ> tz;
    std::unique_ptr<ModeState> reader;
};

// B1, B2: a range set by hand keeps its wall-clock days, written as whole
// seconds from 1 January 1904.
TEST_F(SavedViewsComeBackAsChosen, AHandRangeKeepsItsDaysInAnotherZoneAndOnClockChangeDays) {
    struct Row {
        const char* writeZone;
        const char* readZone;
        int y, m, d1, d2;
        double lowSeconds, highSeconds;
        const char* low;
        const char* high;
    };
    // The bounds read back, as local moments of the reading zone.
    const Row rows[] = {
        {"UTC", "Europe/Berlin", 2026, 3, 1, 31, 3855168000.0, 3857846399.0, "2026-03-01 00:00:00 +01:00",
         "2026-03-31 23:59:59 +02:00"},
        {"Europe/Berlin", "Europe/Berlin", 2026, 3, 29, 29, 3857587200.0, 3857673599.0, "2026-03-29 00:00:00 +01:00",
         "2026-03-29 23:59:59 +02:00"},
        {"Europe/Berlin", "America/New_York", 2026, 3, 29, 29, 3857587200.0, 3857673599.0,
         "2026-03-29 00:00:00 -04:00", "2026-03-29 23:59:59 -04:00"},
        // D5: a day whose midnight is skipped starts at its first moment,
        // 01:00 (either wall-clock count of its start may be written).
        {"America/Santiago", "America/Santiago", 2026, 9, 6, 6, -1, 3871583999.0, "2026-09-06 01:00:00 -03:00",
         "2026-09-06 23:59:59 -03:00"},
        // Read where that midnight exists, the same day is whole again.
        {"America/Santiago", "UTC", 2026, 9, 6, 6, -1, 3871583999.0, "2026-09-06 00:00:00 +00:00",
         "2026-09-06 23:59:59 +00:00"},
        // A half-hour change inside the range.
        {"Australia/Lord_Howe", "Australia/Lord_Howe", 2026, 4, 1, 10, -1, -1, "2026-04-01 00:00:00 +11:00",
         "2026-04-10 23:59:59 +10:30"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.writeZone) + " -> " + row.readZone + " " + row.low);
        inZone(row.writeZone);
        auto state = owner(3);
        ViewData& v = *state->ViewData();
        v.SetLowDate(at(row.y, row.m, row.d1));
        v.SetHighDate(at(row.y, row.m, row.d2, 23, 59, 59));
        const QJsonObject written = v.SaveToJSON();
        if (row.lowSeconds >= 0)
            EXPECT_EQ(written.value(QStringLiteral("LowDate")).toDouble(), row.lowSeconds);
        if (row.highSeconds >= 0)
            EXPECT_EQ(written.value(QStringLiteral("HighDate")).toDouble(), row.highSeconds);
        const QString text = textOf(v);

        inZone(row.readZone);
        auto again = read(text);
        ASSERT_TRUE(again->LowDate && again->HighDate);
        EXPECT_EQ(again->LowDate->UnixSeconds(), double(localTextMs(QString::fromLatin1(row.low)) / 1000));
        EXPECT_EQ(again->HighDate->UnixSeconds(), double(localTextMs(QString::fromLatin1(row.high)) / 1000));
        EXPECT_EQ(again->DateRangeString(), QString());
    }
}

// B3, B4: a stored range name wins over the stored bounds; a high bound in
// the year 2500 means none.
TEST_F(SavedViewsComeBackAsChosen, StoredBoundsAndNamesReadAsTheyMean) {
    struct Row {
        const char* json;
        const char* low;
        const char* high;
    };
    const Row rows[] = {
        {R"({"Version":"2","LowDate":3855168000,"HighDate":3857846399,"DateRangeString":"This Month"})",
         "2026-12-01 00:00:00", "2026-12-31 23:59:59"},
        {R"({"Version":"2","LowDate":3855168000,"HighDate":3857846399})", "2026-03-01 00:00:00", "2026-03-31 23:59:59"},
        {R"({"Version":"2","LowDate":0,"HighDate":18821116800})", "none", "none"},
        {R"({"Version":"2","LowDate":0,"HighDate":18808070399})", "none", "2499-12-31 23:59:59"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.json);
        auto v = read(QString::fromLatin1(row.json));
        EXPECT_EQ(wall(v->LowDate), row.low);
        EXPECT_EQ(wall(v->HighDate), row.high);
    }
}

// B7: numbers no program of ours writes are read without harm and give no
// bound.
TEST_F(SavedViewsComeBackAsChosen, OutOfRangeNumbersReadAsNoBound) {
    const char* files[] = {
        R"({"LowDate":-1e300,"HighDate":1e300})",
        R"({"LowDate":1e19,"HighDate":-1e19})",
        R"({"LowDate":-9.2e18,"HighDate":9.2e18,"SegmentNumber":"99999999999999999999"})",
    };
    for (const char* json : files) {
        SCOPED_TRACE(json);
        std::unique_ptr<ViewData> v;
        EXPECT_NO_THROW(v = read(QString::fromLatin1(json)));
        ASSERT_TRUE(v);
        EXPECT_EQ(wall(v->LowDate), "none");
        EXPECT_EQ(wall(v->HighDate), "none");
    }
}

// B5, B6: records that share a name come back as the one chosen.
TEST_F(SavedViewsComeBackAsChosen, RecordsThatShareANameComeBackAsTheOneChosen) {
    makeRecords();
    auto dana = cEmployee::makeLocal(QStringLiteral("Dana Lee"), QStringLiteral("DL"));
    auto danaTwin = cEmployee::makeLocal(QStringLiteral("dana lee"), QStringLiteral("dl"));
    dana->UID = QStringLiteral("local.-dana");
    danaTwin->UID = QStringLiteral("local.-dana2");
    app->EmployeeKeeper->AddEmployee(dana);
    app->EmployeeKeeper->AddEmployee(danaTwin);

    auto state = owner(3);
    ViewData& v = *state->ViewData();
    v.SetProjects({n1}, false, false);
    v.SetEmployees({danaTwin});
    ASSERT_FALSE(v.ShowAllEmployees());
    auto again = read(textOf(v));
    EXPECT_EQ(names(again->Projects()), QStringLiteral("n1"));
    ASSERT_EQ(again->Employees().size(), 1u);
    EXPECT_EQ(again->Employees().front(), danaTwin);

    // The one of the exact name is chosen whichever comes first.
    v.SetEmployees({dana});
    auto first = read(textOf(v));
    ASSERT_EQ(first->Employees().size(), 1u);
    EXPECT_EQ(first->Employees().front(), dana);
}

// B8, B9: old files' sort columns and the forms a flag is written in.
TEST_F(SavedViewsComeBackAsChosen, OldFilesAndOtherFlagFormsRead) {
    struct Row {
        const char* json;
        int64_t details, subtotals;
        bool archived, showSubtotals;
    };
    const Row rows[] = {
        {R"({"DisplayName":"timesheet","SortColumnDetails":"4","SortColumnSubtotals":"3"})", 0, 0, false, true},
        {R"({"Version":"1","DisplayName":"PROJECTS","SortColumnDetails":"4","SortColumnSubtotals":"3"})", 0, 3, false, true},
        {R"({"Version":"2","DisplayName":"timesheet","SortColumnDetails":"4","SortColumnSubtotals":"3"})", 4, 3, false, true},
        {R"({"Version":"abc","DisplayName":"TIMESHEET","SortColumnDetails":4,"SortColumnSubtotals":3})", 4, 3, false, true},
        {R"({"Version":"2","ShowArchived":true,"ShowDetails":"False","ShowSubtotals":"False"})", 0, 0, true, true},
        {R"({"Version":"2","ShowArchived":"True","ShowDetails":true,"ShowSubtotals":false})", 0, 0, true, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.json);
        auto v = read(QString::fromLatin1(row.json));
        EXPECT_EQ(v->SortColumnDetails, row.details);
        EXPECT_EQ(v->SortColumnSubtotals, row.subtotals);
        EXPECT_EQ(v->ShowArchived(), row.archived);
        EXPECT_EQ(v->ShowSubtotals, row.showSubtotals);
    }
}

// B10, B11: through the views folder, a fresh window's state reads what the
// last one wrote.
TEST_F(SavedViewsComeBackAsChosen, AWrittenViewIsReadBackByTheNextWindow) {
    makeRecords();
    {
        ModeState state(nullptr, 1);
        state.SetSegmentedLabelState(1);
        ViewData& v = *state.GetSegment(1);
        v.SetShowArchived(true);
        v.SetShowExpenses(false);
        v.SetCategories({catY});
        v.SetShowAllClients(false);
        ASSERT_FALSE(v.ShowAllClients());
        v.ReportSubtotals = {3, 3, 5};
        const QJsonObject written = v.SaveToJSON();
        EXPECT_EQ(written.value(QStringLiteral("Clients")).toArray(), QJsonArray());
        state.Write();
    }
    ModeState next(nullptr, 1);
    next.Read();
    const auto it = next.Segments().find(1);
    ASSERT_NE(it, next.Segments().end());
    const ViewData& v = *it->second;
    EXPECT_EQ(v.DisplayName, QStringLiteral("TIMESHEET"));
    EXPECT_TRUE(v.ShowArchived());
    EXPECT_FALSE(v.ShowExpenses());
    EXPECT_TRUE(v.ShowAllClients());
    ASSERT_EQ(v.Categories().size(), 1u);
    EXPECT_EQ(v.Categories().front(), catY);
    EXPECT_EQ(v.ReportSubtotals, (std::vector<int64_t>{3, 3, 5}));
}

// C1-C4: a chosen record merged, or given another UID, after the view was
// saved comes back as the record it became.
TEST_F(SavedViewsComeBackAsChosen, AChosenRecordMergedOrRenumberedComesBackAsWhatItBecame) {
    makeRecords();
    const QString chosenA1 = QStringLiteral(R"({"Version":"2","ShowAllProjects":"False","Projects":["P-a1"]})");
    const QString chosenY = QStringLiteral(R"({"Version":"2","ShowAllCategories":"False","Categories":["C-y"]})");

    // Held in memory while the merge happens, then written.
    auto state = owner(3);
    state->ViewData()->SetProjects({a1, a2}, false, false);
    ASSERT_EQ(names(state->ViewData()->Projects()), QStringLiteral("a1 a2"));

    app->ProjectKeeper->MergeProjects(a2, a1);
    EXPECT_EQ(names(read(chosenA1)->Projects()), QStringLiteral("a2"));
    EXPECT_EQ(names(read(textOf(*state->ViewData()))->Projects()), QStringLiteral("a2"));

    app->ProjectKeeper->MergeProjects(b1, a2);
    auto twice = read(chosenA1);
    EXPECT_EQ(names(twice->Projects()), QStringLiteral("b1"));
    EXPECT_FALSE(twice->ShowAllProjects());

    app->CatKeeper->ChangeCategoryUID(catY, QStringLiteral("C-y2"));
    auto renumbered = read(chosenY);
    ASSERT_EQ(renumbered->Categories().size(), 1u);
    EXPECT_EQ(renumbered->Categories().front(), catY);
    EXPECT_FALSE(renumbered->ShowAllCategories());
}
