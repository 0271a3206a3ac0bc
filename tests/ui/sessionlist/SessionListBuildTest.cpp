// Building the row tree: golden listings of every kind list with and without
// details and in both directions, the tree's invariants after every step, and
// random sequences of added sessions whose lines always equal those of a tree
// built at once from the same sessions.
#include "tests/support/TestFiles.h"
#include "tests/ui/sessionlist/SessionListFixture.h"

#include <QDir>
#include <QRandomGenerator>

namespace {

// The text goes into the "##" section headers of the golden file as well as the failure traces, so
// a change of its form breaks the golden comparison. {2, 1, 4} gives "[2,1,4]".
QString kindsText(const std::vector<int>& kinds) {
    QStringList parts;
    for (int k : kinds)
        parts << QString::number(k);
    return QStringLiteral("[") + parts.join(QLatin1Char(',')) + QStringLiteral("]");
}

}  // namespace

// The projects, categories and sessions stay empty until a test calls makeFixture; the test with
// random sessions does not call it and makes its own.
class SessionListBuildTest : public SessionListFixture {
public:
    // Six sessions over three projects (two of one client), two categories
    // and four days of this year and one of last year.
    void makeFixture() {
        auto acme = std::make_shared<Client>(QStringLiteral("Acme"));
        app->ClientKeeper->AddClient(acme);
        alpha = newProject(QStringLiteral("Alpha"));
        beta = newProject(QStringLiteral("Beta"));
        gamma = newProject(QStringLiteral("Gamma"));
        // The menu order Beta, Alpha, Gamma differs from the order of the names, so a listing
        // shows which of the two the rows follow.
        alpha->SetMenuOrder(2);
        beta->SetMenuOrder(1);
        gamma->SetMenuOrder(3);
        alpha->SetClient(acme);
        gamma->SetClient(acme);
        design = newCategory(QStringLiteral("Design"), Currency::fromUnits(60));
        support = newCategory(QStringLiteral("Support"), Currency::fromUnits(30));
        // Times are in seconds. Alpha holds 5400 + 7200 + 3600 = 16200 (4:30), Beta 2700 + 1800 =
        // 4500 (1:15) and Gamma 3600 (1:00). Two sessions share March 10, so a day can gather more
        // than one project.
        sessions = {
            sessionAt(alpha, 2026, 3, 10, 9, 5400, QStringLiteral("kickoff"), design),
            sessionAt(beta, 2026, 3, 10, 10, 2700, QStringLiteral("calls"), support),
            sessionAt(alpha, 2026, 3, 9, 14, 7200, QStringLiteral("fix"), support),
            sessionAt(gamma, 2026, 3, 2, 8, 3600, QStringLiteral("plan"), design),
            sessionAt(beta, 2026, 2, 27, 16, 1800, QStringLiteral("review"), design),
            sessionAt(alpha, 2025, 12, 31, 9, 3600, QStringLiteral("year end"), design),
        };
        for (const auto& s : sessions)
            ASSERT_TRUE(s);
    }

    // Builds the whole tree in one go and returns its lines. The sort directions and columns are
    // not parameters: a caller sets them on view() beforehand.
    QStringList build(SessionBox_o& l, const std::vector<int>& kinds, bool details,
                      const std::vector<std::shared_ptr<Session>>& from) {
        l.SubtotalList = kinds;
        l.SubTotalShowDetails = details;
        l.SetSessions(from);
        l.CreateMasterSubtotal();
        return listing(l);
    }

    std::shared_ptr<Project> alpha, beta, gamma;
    std::shared_ptr<Category> design, support;
    std::vector<std::shared_ptr<Session>> sessions;
};

TEST_F(SessionListBuildTest, KindListsDetailsAndDirectionsGiveTheGoldenListings) {
    makeFixture();
    // Each list already starts with 2; the next test covers one that does not.
    const std::vector<std::vector<int>> kindLists = {{2}, {2, 1}, {2, 1, 4}, {2, 12, 1}, {2, 4, 1}, {2, 11}};
    QStringList all;
    for (const auto& kinds : kindLists) {
        // Bit 0 turns details on, bit 1 reverses the subtotals and bit 2 the details: flags 5
        // means details shown and reversed under subtotals in forward order. Six kind lists times
        // eight give 48 sections.
        for (int flags = 0; flags < 8; ++flags) {
            const bool details = flags & 1;
            view().ReverseSortSubtotals = flags & 2;
            view().ReverseSortDetails = flags & 4;
            const QStringList lines = build(*list, kinds, details, sessions);
            checkInvariants(*list, sessions);
            all << QStringLiteral("## kinds=%1 details=%2 reverseSubtotals=%3 reverseDetails=%4")
                       .arg(kindsText(kinds))
                       .arg(int(details))
                       .arg(int(view().ReverseSortSubtotals))
                       .arg(int(view().ReverseSortDetails));
            all << lines;
        }
    }
    // With the variable set, this run's lines are written first and then read back as the expected
    // ones, so such a run says nothing about whether the listings are right; the changed file has
    // to be read.
    const QString golden = TestFiles::fixtures(QStringLiteral("sessionlist/build.txt"));
    if (qEnvironmentVariableIsSet("BELLWICK_WRITE_GOLDEN"))
        TestFiles::writeFile(golden, (all.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8());
    const QStringList expected =
        QString::fromUtf8(TestFiles::readFile(golden)).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // Section by section, so that a failure names its case.
    QString section;
    for (qsizetype i = 0; i < std::max(all.size(), expected.size()); ++i) {
        const QString got = i < all.size() ? all.at(i) : QStringLiteral("<none>");
        if (got.startsWith(QStringLiteral("##")))
            section = got;
        ASSERT_EQ(got, i < expected.size() ? expected.at(i) : QStringLiteral("<none>"))
            << "line " << i << " of " << section.toStdString();
    }
}

TEST_F(SessionListBuildTest, EmptyListMakesNoMasterRowAndTotalIsPutFirst) {
    makeFixture();
    // Kind 2 is left out on purpose: the build below must put it in front.
    list->SubtotalList = {1};
    list->CreateMasterSubtotal();
    EXPECT_FALSE(list->MasterSubTotal);
    EXPECT_EQ(list->ListCount(), 0);
    EXPECT_TRUE(list->CellPaintingEnabled());

    list->SetSessions(sessions);
    // Read after SetSessions, so that only resets made by the build itself are counted.
    const int resetsBefore = list->ResetCount();
    list->CreateMasterSubtotal();
    EXPECT_EQ(list->SubtotalList, (std::vector<int>{2, 1}));
    EXPECT_EQ(list->ResetCount(), resetsBefore + 1);  // one reset for the whole build
    // Three project rows and the blank lines above the second and third.
    EXPECT_EQ(listing(*list).size(), 5);
    checkInvariants(*list, sessions);
}

// Random kind lists, flags and orders of arrival: after every added session
// the list equals a list built at once from the same sessions.
TEST_F(SessionListBuildTest, IncrementalAddsEqualARebuildAfterEveryStep) {
    auto acme = std::make_shared<Client>(QStringLiteral("Acme"));
    app->ClientKeeper->AddClient(acme);
    std::vector<std::shared_ptr<Project>> projects;
    for (const char* name : {"Alpha", "beta", "Gamma", "Delta"})
        projects.push_back(newProject(QString::fromLatin1(name)));
    projects[0]->SetClient(acme);
    projects[2]->SetClient(acme);
    // One project gets a menu order of its own while the others keep what newProject gave them;
    // the lower-case "beta" also mixes cases among the names.
    projects[1]->SetMenuOrder(7);
    std::vector<std::shared_ptr<Category>> categories = {newCategory(QStringLiteral("Design"), Currency::fromUnits(50)),
                                                         newCategory(QStringLiteral("Support"), Currency())};
    auto bob = std::make_shared<cEmployee>();
    bob->FullName = QStringLiteral("Bob Jones");
    app->EmployeeKeeper->AddEmployee(bob);

    // Kind 2 is absent because every list below already begins with it.
    const std::vector<int> kindPool = {1, 3, 4, 5, 6, 7, 8, 12, 11};
    // Each seed starts its own generator, so a failing seed can be run alone. A draw added or
    // removed shifts all the later draws of that seed.
    for (quint32 seed = 1; seed <= 24; ++seed) {
        SCOPED_TRACE(testing::Message() << "seed " << seed);
        QRandomGenerator random(seed);
        std::vector<std::shared_ptr<Session>> pool;
        for (int i = 0; i < 14; ++i) {
            const int day = 1 + int(random.bounded(70));
            const Date when = Date::fromLocalFields(2026, 1, 1, 8 + int(random.bounded(10)));
            Date start = when;
            // Day 1 adds nothing and day 70 adds 69 days, which reaches March 11. The pool is not
            // in date order, so a session may have to go in between rows already there.
            start.SetTotalSeconds(when.TotalSeconds() + double(day) * 86400 - 86400);
            auto s = projects[random.bounded(int(projects.size()))]->AddSession(
                start, 60 * (1 + random.bounded(180)), QStringLiteral("s%1 %2").arg(seed).arg(i),
                categories[random.bounded(2)], Currency(), Currency(), QString(), true, false,
                random.bounded(2) ? bob : nullptr, false, QString(), true, false);
            ASSERT_TRUE(s);
            pool.push_back(s);
        }
        std::vector<int> kinds{2};
        // One to three kinds follow the 2, or none to two when the seed divides by 6, so the list
        // with the 2 alone can occur. The draws are independent, and a kind may come up twice.
        const int depth = int(random.bounded(3)) + (seed % 6 == 0 ? 0 : 1);
        for (int d = 0; d < depth; ++d)
            kinds.push_back(kindPool[random.bounded(int(kindPool.size()))]);
        const bool details = random.bounded(4) != 0;
        view().ReverseSortSubtotals = random.bounded(2);
        view().ReverseSortDetails = random.bounded(2);
        view().SortColumnSubtotals = std::vector<int>{0, 4, 11}[random.bounded(3)];
        view().SortColumnDetails = std::vector<int>{0, 4, 7, 9, 10, 12}[random.bounded(6)];
        SCOPED_TRACE(testing::Message() << "kinds " << kindsText(kinds).toStdString() << " details " << details
                                        << " reverse " << view().ReverseSortSubtotals << view().ReverseSortDetails);

        // This list never gets SetSessions or CreateMasterSubtotal: its tree, the master row
        // included, has to come from AddSession alone. Kinds and details are therefore set before
        // the first session.
        auto growing = makeList();
        growing->SubtotalList = kinds;
        growing->SubTotalShowDetails = details;
        auto rebuilt = makeList();
        std::vector<std::shared_ptr<Session>> added;
        for (const auto& s : pool) {
            growing->AddSession(s);
            added.push_back(s);
            checkInvariants(*growing, pool);
            // A fatal failure inside a helper only leaves the helper, so the test has to stop
            // itself here.
            if (HasFatalFailure())
                return;
            ASSERT_EQ(listing(*growing), build(*rebuilt, kinds, details, added))
                << "after " << added.size() << " sessions";
            rebuilt->DeleteAllRowsSafely();
        }
        // Both lists must be gone before the buses are counted, as the rows of a living list still
        // listen. The pool keeps the sessions alive, and a count above 0 then means that something
        // outlived its list.
        growing.reset();
        rebuilt.reset();
        for (const auto& s : pool)
            EXPECT_EQ(s->Bus()->MemberCount(), 0) << "a row still listens";
    }
}
