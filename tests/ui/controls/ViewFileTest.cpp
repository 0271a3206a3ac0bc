// The view file: byte-exact writes of new and fully filtered views, write ->
// read -> write unchanged, and the reader's rules for old, odd and damaged
// files.
#include "tests/ui/controls/ViewDataFixture.h"

#include "core/utils/UtilsDates.h"
#include "tests/support/TestFiles.h"

#include <QJsonDocument>

namespace {

// Turns views into compact JSON, builds views from such text again and compares the two sides.
// textOf is the single way from a view to text here, so golden files and second writes are
// compared in the same form. The tests call makeRecords first, because the lists in a view name
// clients, projects, categories and members that must be live in the stores when the text is read.
// Each view read gets a ModeState that outlives it, since the view keeps a pointer to that state.
QByteArray textOf(const ViewData& v) {
    return QJsonDocument(v.SaveToJSON()).toJson(QJsonDocument::Compact);
}

}  // namespace

class ViewFileTest : public ViewDataFixture {
public:
    // The client UIDs are made at random: the golden files name them CL-A
    // and CL-B.
    QByteArray stable(QByteArray text) const {
        // The guards let a text be passed before the clients exist; it then comes back unchanged.
        if (clientA)
            text.replace(clientA->UID().toUtf8(), "CL-A");
        if (clientB)
            text.replace(clientB->UID().toUtf8(), "CL-B");
        return text;
    }
    QByteArray withUIDs(QByteArray text) const {
        // Unlike stable, this dereferences both clients without a guard, so makeRecords must have
        // run. The "CL-B" in a row becomes the UID that the store knows clientB by in this run.
        text.replace("CL-A", clientA->UID().toUtf8());
        text.replace("CL-B", clientB->UID().toUtf8());
        return text;
    }
    // A view filtered in every way a file can keep.
    void filter(ViewData& v) {
        // The effects go beyond the view: a member is added to the app and me() gets another UID.
        // Views made later in the same test meet both changes.
        auto bo = cEmployee::makeLocal(QStringLiteral("Bo Lee"), QStringLiteral("BL"));
        bo->UID = QStringLiteral("local.-bo");
        app->EmployeeKeeper->AddEmployee(bo);
        me()->SetUID(QStringLiteral("local.-ann"));
        // a3 is an archived project, so archived ones are switched on before the projects are
        // chosen.
        v.SetShowArchived(true);
        // Clients, and categories below, are given against the order of their names, B before A
        // and y before x. The golden file so pins the order in which the writer puts them.
        v.SetClients({clientB, clientA});
        v.SetProjects({a1, a3}, false, false);
        v.SetCategories({catY, catX});
        v.SetEmployees({bo, me()});
        v.SetLowDate(at(2026, 3, 2));
        // The upper bound is the last second of its day, so that April 30 belongs to the range as
        // a whole.
        v.SetHighDate(at(2026, 4, 30, 23, 59, 59));
        v.ReverseSortDetails = true;
        v.ReverseSortSubtotals = true;
        // Level 1 stands twice and the levels are out of numeric order: a writer or reader that
        // sorted them or dropped repeats would change the text.
        v.ReportSubtotals = {12, 1, 4, 1, 3};
        v.ShowZeroDurationSubtotals = false;
        v.ListBoxScrollPosition = 41;
    }
};

TEST_F(ViewFileTest, NewAndFilteredViewsWriteTheirGoldenFilesAndReadBackUnchanged) {
    makeRecords();
    struct Golden {
        int64_t segment;
        const char* file;
        bool filtered;
    };
    // Segment 3 comes twice, first as a new view and then filtered. The filtered row has to stay
    // last, because filter changes records in the app that the other views would then be written
    // with.
    const Golden goldens[] = {
        {1, "TIMESHEET.json", false}, {2, "CLIENTS.json", false}, {3, "PROJECTS.json", false},
        {4, "CATEGORIES.json", false}, {5, "REPORTS.json", false}, {3, "filtered.json", true},
    };
    for (const Golden& g : goldens) {
        SCOPED_TRACE(g.file);
        auto state = owner(g.segment);
        ViewData& v = *state->ViewData();
        if (g.filtered)
            filter(v);
        const QByteArray written = textOf(v);
        // Only the compared copy has its UIDs replaced. The text in written keeps the real ones,
        // by which the reader finds the clients again below.
        EXPECT_EQ(stable(written), TestFiles::readFile(TestFiles::fixtures(QStringLiteral("views/") + QString::fromLatin1(g.file))));
        // The golden files must therefore end without a line break too, which an editor may add
        // when one is saved by hand.
        EXPECT_FALSE(written.endsWith('\n'));

        auto reader = std::make_unique<ModeState>(nullptr, 1);
        ViewData again(QString::fromUtf8(written), reader.get());
        // Compared with the first text, not with the golden file, so the random UIDs need no
        // replacing on either side.
        EXPECT_EQ(textOf(again), written) << "write, read, write";
    }
}

TEST_F(ViewFileTest, TheReaderTakesOldOddAndForeignFilesAsTheRulesSay) {
    makeRecords();
    // This decides ShowComplete for a file that doesn't hold the key: with invoiced sessions
    // hidden it reads as false. The row that stores true still reads as true, so the file wins
    // over the preference.
    app->Prefs->ProjectWinHideInvoicedSessions = true;
    const qint64 mar2 = qint64(at(2026, 3, 2).TotalSeconds());
    const qint64 apr30 = qint64(at(2026, 4, 30, 23, 59, 59).TotalSeconds());
    const qint64 in2500 = qint64(at(2500, 6, 1, 23, 59, 59).TotalSeconds());
    // "No bound" as written in a month after a 31-day month: not today's
    // far-future date (the day after November's 30), still no bound.
    const qint64 noBoundElsewhen = qint64(at(2500, 12, 31).TotalSeconds());
    struct Row {
        const char* name;
        // Bytes rather than a literal, because the date rows join in second counts worked out at
        // run time.
        QByteArray json;
        // What is read: display name, segment, sort (sub, det), subtotals,
        // low, high, range, shown flags (ShowSubtotals, ShowComplete).
        const char* display;
        int64_t segment;
        int64_t sortSub, sortDet;
        const char* kinds;
        const char* low;
        const char* high;
        const char* range;
        bool subtotals, complete;
    };
    // The version rows pin when stored sort columns count. With version 1 the detail sort falls
    // back to 0, and a view named TIMESHEET, in any case, loses its subtotal sort as well: 7 and 3
    // read as 0 and 0 there, but as 7 and 0 for CLIENTS. The timesheet without a version is
    // treated like version 1, while "abc" counts as 0 and keeps both sorts.
    const Row rows[] = {
        {"empty object", "{}", "", 0, 0, 0, "[]", "nil", "nil", "", true, false},
        {"no version, timesheet in other case",
         R"({"DisplayName":"TimeSheet","SortColumnSubtotals":"7","SortColumnDetails":"3","ShowSubtotals":"False","ShowDetails":"True"})",
         "TimeSheet", 0, 0, 0, "[]", "nil", "nil", "", false, false},
        {"version 1, another name", R"({"Version":"1","DisplayName":"CLIENTS","SortColumnSubtotals":"7","SortColumnDetails":"3"})",
         "CLIENTS", 0, 7, 0, "[]", "nil", "nil", "", true, false},
        {"version 2", R"({"Version":"2","DisplayName":"TIMESHEET","SortColumnSubtotals":"7","SortColumnDetails":"3"})",
         "TIMESHEET", 0, 7, 3, "[]", "nil", "nil", "", true, false},
        {"version 3", R"({"Version":"3","DisplayName":"TIMESHEET","SortColumnSubtotals":"7","SortColumnDetails":"3"})",
         "TIMESHEET", 0, 7, 3, "[]", "nil", "nil", "", true, false},
        {"version abc counts as 0", R"({"Version":"abc","DisplayName":"TIMESHEET","SortColumnSubtotals":"7","SortColumnDetails":"3"})",
         "TIMESHEET", 0, 7, 3, "[]", "nil", "nil", "", true, false},
        {"version 1abc counts as 1", R"({"Version":"1abc","DisplayName":"TIMESHEET","SortColumnSubtotals":"7","SortColumnDetails":"3"})",
         "TIMESHEET", 0, 0, 0, "[]", "nil", "nil", "", true, false},
        {"pretty, JSON booleans and numbers, unknown keys",
         "{\n  \"Version\": 2,\n  \"DisplayName\": \"PROJECTS\",\n  \"SegmentNumber\": 3,\n  \"ShowSubtotals\": true,\n"
         "  \"ShowComplete\": true,\n  \"SortColumnDetails\": 5,\n  \"Colour\": \"red\",\n  \"Nested\": {\"a\": [1]},\n"
         "  \"ReportSubtotals\": [1, 3]\n}\n",
         "PROJECTS", 3, 0, 5, "[1, 3]", "nil", "nil", "", true, true},
        {"hand-set dates stand",
         QByteArray(R"({"Version":"2","LowDate":)") + QByteArray::number(mar2) + R"(,"HighDate":)" +
             QByteArray::number(apr30) + "}",
         "", 0, 0, 0, "[]", "2026-03-02 00:00:00", "2026-04-30 23:59:59", "", true, false},
        {"a bound in the year 2500 is no bound",
         QByteArray(R"({"Version":"2","HighDate":)") + QByteArray::number(in2500) + "}", "", 0, 0, 0, "[]", "nil",
         "nil", "", true, false},
        {"no bound written on another day",
         QByteArray(R"({"Version":"2","HighDate":)") + QByteArray::number(noBoundElsewhen) + "}", "", 0, 0, 0, "[]",
         "nil", "nil", "", true, false},
        {"a named range is recomputed on the reading day",
         QByteArray(R"({"Version":"2","DateRangeString":"Recent","LowDate":)") + QByteArray::number(mar2) +
             R"(,"HighDate":)" + QByteArray::number(apr30) + "}",
         "", 0, 0, 0, "[]", "2026-09-01 00:00:00", "2026-12-31 23:59:59", "Recent", true, false},
        {"garbage scalars are absent",
         R"({"Version":[2],"DisplayName":{"x":1},"SegmentNumber":"x","LowDate":1e300,"HighDate":-1e300,"SortColumnDetails":"abc","SortColumnSubtotals":1e300,"ShowSubtotals":"maybe","ShowComplete":7,"ReportSubtotals":[1e300,1.5,"x",4,-1e300]})",
         "", 0, 0, 0, "[4]", "nil", "nil", "", true, false},
        {"fractions and names are no dates", R"({"Version":"2","LowDate":1.5,"HighDate":"x"})", "", 0, 0, 0, "[]",
         "nil", "nil", "", true, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        auto state = std::make_unique<ModeState>(nullptr, 1);
        ViewData v(QString::fromUtf8(r.json), state.get());
        EXPECT_EQ(v.MyModeState, state.get());
        EXPECT_EQ(v.DisplayName, QString::fromLatin1(r.display));
        // The number comes from the file alone: "x" or no key gives 0, and the segment isn't
        // filled in from the state passed in.
        EXPECT_EQ(v.SegmentNumber, r.segment);
        EXPECT_EQ(v.SortColumnSubtotals, r.sortSub);
        EXPECT_EQ(v.SortColumnDetails, r.sortDet);
        QStringList kinds;
        // List entries are judged one by one: of 1e300, 1.5, "x", 4 and -1e300 only the 4 is kept,
        // and the view is still read.
        for (int64_t c : v.ReportSubtotals)
            kinds << QString::number(c);
        EXPECT_EQ(QLatin1Char('[') + kinds.join(QStringLiteral(", ")) + QLatin1Char(']'), QString::fromLatin1(r.kinds));
        // A bound survives only as a whole number of seconds before the year 2500. 1.5, "x" and
        // 1e300 read as nil, and so does a day in June 2500.
        EXPECT_EQ(show(v.LowDate), QString::fromLatin1(r.low));
        EXPECT_EQ(show(v.HighDate), QString::fromLatin1(r.high));
        // The name outranks stored bounds: "Recent" saved with March 2 and April 30 reads as
        // September 1 to December 31. Bounds without a name are taken as they stand.
        EXPECT_EQ(v.DateRangeString(), QString::fromLatin1(r.range));
        // A value that is no boolean counts as absent, so "maybe" leaves the subtotals shown.
        // "False" as text and true as a JSON boolean are both understood.
        EXPECT_EQ(v.ShowSubtotals, r.subtotals);
        EXPECT_EQ(v.ShowComplete(), r.complete) << "absent: as the preference says";
        // No row holds one of the list keys, and a missing list means no restriction.
        EXPECT_TRUE(v.ShowAllClients() && v.ShowAllProjects() && v.ShowAllCategories() && v.ShowAllEmployees());
        EXPECT_TRUE(v.ShowSessions() && v.ShowExpenses() && !v.ShowArchived());
        EXPECT_TRUE(v.SessionReloadNeeded());
    }

    // A text that is no JSON object, or a list key that holds no list,
    // makes no view.
    for (const char* bad : {"", "not json", "[1,2]", R"({"Clients":"A"})", R"({"ReportSubtotals":4})",
                            R"({"Employees":{"a":1}})"}) {
        SCOPED_TRACE(bad);
        auto state = std::make_unique<ModeState>(nullptr, 1);
        // The constructor throws, so no half-read view is left behind. Damage to a list key is
        // fatal where damage to a scalar isn't: "Clients":"A" refuses the whole text, while
        // "SegmentNumber":"x" just reads as 0.
        EXPECT_THROW(ViewData(QString::fromLatin1(bad), state.get()), ViewData::ReadError);
    }
}

TEST_F(ViewFileTest, StoredRecordsResolveByUIDToTheirLiveRecordsAndMembersByNameInAnyCase) {
    makeRecords();
    auto bo = cEmployee::makeLocal(QStringLiteral("Bo Lee"), QStringLiteral("BL"));
    app->EmployeeKeeper->AddEmployee(bo);
    struct Row {
        const char* name;
        QByteArray json;
        std::function<void(ViewData&)> check;
        std::function<void()> before = {};  // what the stores did since the view was saved
    };
    // The rows share one set of stores and run in order. The merge row needs b1 alive to get "a1
    // b1"; were b1 deleted first, only a1 would remain. A row that changes the stores therefore
    // has to stay behind those that need the records as they were.
    const Row rows[] = {
        {"categories, one gone", R"({"ShowAllCategories":"False","Categories":["C-y","C-gone","C-x"]})",
         [&](ViewData& v) {
             // The order of the file is kept and the missing one leaves no gap: C-y, C-gone, C-x
             // gives catY, catX.
             EXPECT_EQ(v.Categories(), (ViewData::CategoryList{catY, catX}));
             EXPECT_FALSE(v.ShowAllCategories());
         }},
        {"categories all gone: every category", R"({"ShowAllCategories":"False","Categories":["C-gone"]})",
         [&](ViewData& v) { EXPECT_TRUE(v.ShowAllCategories()); }},
        // As for categories and clients: an empty project choice would
        // list no session at all.
        {"projects all gone: every project", R"({"ShowAllProjects":"False","Projects":["P-gone"]})",
         [&](ViewData& v) { EXPECT_TRUE(v.ShowAllProjects()); }},
        {"projects all gone under a client: the client's own",
         withUIDs(R"({"ShowAllClients":"False","Clients":["CL-B"],"ShowAllProjects":"False","Projects":["P-gone"]})"),
         [&](ViewData& v) {
             // With no stored project left, the choice falls back to following the client. Every
             // project would be too wide here, as clientB is still chosen.
             EXPECT_TRUE(v.ProjectsFollowClients());
             EXPECT_EQ(names(v.Projects()), QStringLiteral("b1"));
         }},
        {"projects with an archived one, archived shown",
         R"({"ShowArchived":"True","ShowAllProjects":"False","Projects":["P-a3","P-b1"]})",
         [&](ViewData& v) { EXPECT_EQ(names(v.Projects()), QStringLiteral("a3 b1 n2")); }},
        {"clients derive their projects", withUIDs(R"({"ShowAllClients":"False","Clients":["CL-B"]})"),
         [&](ViewData& v) {
             EXPECT_EQ(v.Clients(), ViewData::ClientList{clientB});
             EXPECT_EQ(names(v.Projects()), QStringLiteral("b1"));
         }},
        {"an empty client list is every client", R"({"ShowAllClients":"False","Clients":[]})",
         [&](ViewData& v) { EXPECT_TRUE(v.ShowAllClients()); }},
        {"members by name in another case, the unknown dropped",
         R"({"ShowAllEmployees":"False","Employees":["bo lee","Nobody"]})",
         [&](ViewData& v) {
             // "bo lee" finds Bo Lee. One known name is enough to keep the member filter on.
             EXPECT_EQ(v.Employees(), ViewData::EmployeeList{bo});
             EXPECT_FALSE(v.ShowAllEmployees());
         }},
        // The stores change from here on.
        {"a project merged since: the one it went into",
         R"({"ShowAllProjects":"False","Projects":["P-a2","P-b1"]})",
         [&](ViewData& v) { EXPECT_EQ(names(v.Projects()), QStringLiteral("a1 b1")); },
         [&] { app->ProjectKeeper->MergeProjects(a1, a2); }},
        {"a project deleted since: dropped", R"({"ShowAllProjects":"False","Projects":["P-b1","P-a1"]})",
         [&](ViewData& v) { EXPECT_EQ(names(v.Projects()), QStringLiteral("a1")); },
         [&] { app->ProjectKeeper->Delete(b1, std::nullopt, true, nullptr); }},
        {"a category merged since: the one it went into", R"({"ShowAllCategories":"False","Categories":["C-y"]})",
         [&](ViewData& v) { EXPECT_EQ(v.Categories(), ViewData::CategoryList{catX}); },
         [&] { app->CatKeeper->DeleteCategory(catY, catX); }},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // The change runs before the view is built, so the reader meets saved UIDs in stores that
        // have moved on. Most rows leave it empty, and calling an empty std::function would throw.
        if (r.before)
            r.before();
        auto state = std::make_unique<ModeState>(nullptr, 1);
        ViewData v(QString::fromUtf8(r.json), state.get());
        r.check(v);
    }
}
