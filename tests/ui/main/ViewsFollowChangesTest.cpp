// A view the window holds while its records, its preferences or the user's
// drill-down change what it should show: the list then equals what a fresh
// window on the same view shows, totals worked out by hand.
#include "tests/ui/main/ViewWorld.h"

#include "model/category/CatKeeper_o.h"
#include "model/category/Category.h"
#include "model/stores/ProjectKeeper_o.h"
#include "settings/Preferences_o.h"
#include "tests/ui/main/PopupChoices.h"
#include "ui/main/BottomMenus.h"
#include "ui/main/DateMenu.h"
#include "ui/main/DateTextField.h"
#include "ui/main/ReportsContainer.h"
#include "ui/main/SegmentedLabel.h"

#include <QScopeGuard>
#include <QTest>

namespace {

class ViewsFollowChanges : public ViewWorld {
public:
    using ViewWorld::app;
    using ViewWorld::window;

protected:
    ReportsContainer* subtotals() { return window->ControlAs<ReportsContainer>(QStringLiteral("TheReportsContainer")); }
    BottomMenus* bar() { return subtotals()->Filter; }
    void tick(ccCustomPopup* popup, const QStringList& texts) { PopupChoices::tick(bar(), popup, texts); }
    static void pick(ccCustomPopup* popup, const QString& text) { PopupChoices::pick(popup, text); }
    int rowOf(const QString& project) {
        for (int i = 0; i < list()->RowCount(); ++i)
            if (list()->IsRowASubtotal(i) && list()->Cell(i, 4).trimmed() == project)
                return i;
        return -1;
    }
    // The window closes (its views saved) and a new one opens on its
    // REPORTS segment.
    void reopen() {
        window->close();
        settle();
        open(5);
    }
};

class ClientFilterFollows;
struct ClientFilterRow {
    const char* name;
    std::function<void(ClientFilterFollows&)> change;
    int64_t seconds;  // the Acme list's total afterwards
};

class ClientFilterFollows : public ViewsFollowChanges, public ::testing::WithParamInterface<ClientFilterRow> {
public:
    // For the rows' changes.
    std::shared_ptr<Project> Build() const { return build; }
    std::shared_ptr<Project> Audit() const { return audit; }
    std::shared_ptr<Project> Design() const { return design; }
    std::shared_ptr<Project> Internal() const { return internal; }
    std::shared_ptr<Client> Acme() const { return acme; }
    std::shared_ptr<Client> Zeta() const { return zeta; }
    void addProject(const QString& name, const std::shared_ptr<Client>& c, int64_t seconds) {
        session(projectOf(name, c), 2026, 12, 15, 13, 0, seconds);
    }
};

// V20-13, V20-14, V20-15: a client filter held while a project changes
// client, is merged across clients, or is made for the client.
TEST_P(ClientFilterFollows, TheListAndTheSavedViewFollow) {
    const ClientFilterRow& row = GetParam();
    open(5);
    tick(bar()->Popup1, {"Acme"});
    ASSERT_TRUE(showsSeconds(6 * 3600)) << described();
    row.change(*this);
    flush();
    settle();
    EXPECT_TRUE(showsSeconds(row.seconds)) << "as the window shows it: " << described();
    reopen();
    EXPECT_TRUE(showsSeconds(row.seconds)) << "read back: " << described();
}

INSTANTIATE_TEST_SUITE_P(
    Rows, ClientFilterFollows,
    ::testing::Values(
        ClientFilterRow{"V20_13_a_project_moved_to_another_client",
                        [](ClientFilterFollows& f) { f.Build()->SetClient(f.Zeta()); }, 3 * 3600},
        ClientFilterRow{"V20_14_a_project_merged_into_another_clients",
                        [](ClientFilterFollows& f) { App::instance()->ProjectKeeper->MergeProjects(f.Audit(), f.Build()); },
                        3 * 3600},
        ClientFilterRow{"V20_15_a_new_project_of_the_client",
                        [](ClientFilterFollows& f) { f.addProject(QStringLiteral("Extra"), f.Acme(), 3600); },
                        7 * 3600}),
    [](const ::testing::TestParamInfo<ClientFilterRow>& info) { return std::string(info.param.name); });

// The other way round, by the store as a sync's duplicate does it: the hours
// merged in are the client's now, in the list as it stands (it kept 6:00
// until rebuilt while the store's merge announced none of the sessions it
// moved).
INSTANTIATE_TEST_SUITE_P(
    StoreMerges, ClientFilterFollows,
    ::testing::Values(
        ClientFilterRow{"another_clients_project_merged_into_the_clients",
                        [](ClientFilterFollows& f) { App::instance()->ProjectKeeper->MergeProjects(f.Build(), f.Audit()); },
                        9 * 3600},
        ClientFilterRow{"a_project_of_no_client_merged_into_the_clients",
                        [](ClientFilterFollows& f) { App::instance()->ProjectKeeper->MergeProjects(f.Design(), f.Internal()); },
                        9 * 3600}),
    [](const ::testing::TestParamInfo<ClientFilterRow>& info) { return std::string(info.param.name); });

// V20-12: archiving a category takes none of its sessions out of a view of
// every category.
TEST_F(ViewsFollowChanges, AnArchivedCategoryKeepsItsSessionsInAViewOfEvery) {
    auto review = Category::make(QStringLiteral("Review"), Currency(), 0x112233, QString());
    app->CatKeeper->AddNewCategory(review, true);
    session(internal, 2026, 12, 14, 9, 0, 3600, review);
    flush();
    open(5);
    ASSERT_TRUE(showsSeconds(13 * 3600)) << described();
    review->SetArchived(true);
    flush();
    window->TheUIState()->Update(true);
    settle();
    EXPECT_TRUE(showsSeconds(13 * 3600)) << described();
    reopen();
    EXPECT_TRUE(showsSeconds(13 * 3600)) << "read back: " << described();
}

// V20-22: a back view drilled from a project row totals that row, keeps the
// range and the done switch, and the view left is as it was.
TEST_F(ViewsFollowChanges, ABackViewTotalsItsRowAndLeavesTheViewItCameFrom) {
    for (const auto& s : design->GetAllSessions())
        if (s->TheDate().Day() == 9)
            s->SetTickedAndRepost(true);
    flush();
    open(5);
    pick(bar()->DatePop, QStringLiteral("This Month"));
    tick(bar()->Popup5, {"Hide 'Done'"});
    pick(subtotals()->Popup1, QStringLiteral("Project"));
    pick(subtotals()->Popup2, QStringLiteral("None"));
    settle();
    ASSERT_EQ(view().ReportSubtotals, (std::vector<int64_t>{1}));
    ASSERT_TRUE(showsSeconds(11 * 3600)) << described();
    const int row = rowOf(QStringLiteral("Design"));
    ASSERT_GE(row, 0) << described();
    EXPECT_EQ(list()->Cell(row, 7), QStringLiteral("2h 0m"));

    list()->ClickSubtotal(row);
    settle();
    ASSERT_TRUE(window->TheUIState()->IsShowingBackMode());
    EXPECT_EQ(shown(view().LowDate), QStringLiteral("2026-12-01 00:00:00"));
    EXPECT_EQ(shown(view().HighDate), QStringLiteral("2026-12-31 23:59:59"));
    EXPECT_TRUE(showsSeconds(2 * 3600)) << "the back view: " << described();
    EXPECT_EQ(list()->GetActiveSessions().size(), 2u);

    window->TheUIState()->LeaveBackMode(true);
    settle();
    EXPECT_EQ(view().DisplayName, QStringLiteral("REPORTS"));
    EXPECT_EQ(view().DateRangeString(), QStringLiteral("This Month"));
    EXPECT_FALSE(view().ShowComplete());
    EXPECT_TRUE(showsSeconds(11 * 3600)) << described();
}

// V20-23: turning "Hide items marked done" or "Hide other team members" on
// in the preferences reaches every segment whose view followed the
// preference, not only the one shown.
TEST_F(ViewsFollowChanges, APreferenceReachesEverySegmentThatFollowedIt) {
    struct Row {
        const char* name;
        std::function<void(ViewsFollowChanges&)> change;
        int64_t seconds;  // in the timesheet and in the clients' segment
    };
    const Row rows[] = {
        {"V20-23 Hide items marked done",
         [](ViewsFollowChanges& t) {
             t.app->Prefs->ProjectWinHideInvoicedSessions = true;
             t.window->TheUIState()->ResetShowComplete();
         },
         16 * 3600},
        {"V20-23 Hide other team members",
         [](ViewsFollowChanges& t) {
             t.app->Prefs->ShowAllEmployeesInProjectWindow = false;
             t.window->TheUIState()->ResetShowShowAllEmployees();
         },
         12 * 3600},
    };
    auto colleague = cEmployee::makeLocal(QStringLiteral("Dana Lee"), QStringLiteral("DL"));
    app->EmployeeKeeper->AddEmployee(colleague);
    session(internal, 2026, 12, 14, 9, 0, 5 * 3600, nullptr, colleague);
    for (const auto& s : design->GetAllSessions())
        if (s->TheDate().Day() == 9)
            s->SetTickedAndRepost(true);
    flush();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        app->Prefs->ProjectWinHideInvoicedSessions = false;
        app->Prefs->ShowAllEmployeesInProjectWindow = true;
        open(1);
        select(2);
        select(1);
        ASSERT_TRUE(showsSeconds(17 * 3600)) << described();
        row.change(*this);
        settle();
        EXPECT_TRUE(showsSeconds(row.seconds)) << "the timesheet: " << described();
        select(2);
        settle();
        EXPECT_TRUE(showsSeconds(row.seconds)) << "the clients' segment: " << described();
        delete window.data();
    }
}

// F21-21: Return in a date field of the filter bar commits its date, and in
// the search field of the segment bar (pre-release builds have one) starts
// the search; neither opens the add panel or makes a session.
TEST_F(ViewsFollowChanges, ReturnInTheBarsFieldsAddsNothing) {
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));  // "Dec 5"
    app->SetStageCode(1);
    const auto finalAgain = qScopeGuard([&] { app->SetStageCode(App::kFinalStage); });
    open(5);
    auto* segments = qobject_cast<SegmentedLabel*>(window->SegmentedChooser());
    ASSERT_NE(segments, nullptr);
    ASSERT_TRUE(segments->sfSearch->isVisible());
    const size_t sessions = app->SessionKeeper->GetAllSessions().size();
    struct Row {
        const char* name;
        QLineEdit* field;
        const char* typed;
    };
    const Row rows[] = {
        {"the from field", bar()->fromDate, "Dec 5"},
        {"the to field", bar()->toDate, "Dec 5"},
        {"the from field again", bar()->fromDate, "Dec 5"},
        {"the search field", segments->sfSearch, "Design"},
        {"the search field again", segments->sfSearch, "Design"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        row.field->setFocus();
        row.field->selectAll();
        QTest::keyClicks(row.field, QString::fromLatin1(row.typed));
        QTest::keyClick(row.field, Qt::Key_Return);
        settle();
        EXPECT_FALSE(window->TheUIState()->MainAreaShowingAdd()) << "no add panel";
        EXPECT_EQ(app->SessionKeeper->GetAllSessions().size(), sessions) << "no session made";
    }
    EXPECT_EQ(shown(view().LowDate), QStringLiteral("2026-12-05 00:00:00"));
    EXPECT_EQ(shown(view().HighDate), QStringLiteral("2026-12-05 23:59:59"));
    EXPECT_EQ(view().SearchText, QStringLiteral("Design"));
}

}  // namespace
