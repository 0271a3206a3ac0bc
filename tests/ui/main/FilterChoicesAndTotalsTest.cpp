// The filter and subtotal bars of a main window's report view as the user
// works them: records that share a name, a record merged, deleted or renamed
// while a popup holds it, the Include options and the subtotal levels. What
// counts is what the list then shows and totals, worked out by hand, and
// what the popups' faces say.
#include "tests/ui/main/ViewWorld.h"

#include "core/diagnostics/Debug.h"
#include "model/category/CatKeeper_o.h"
#include "model/category/Category.h"
#include "model/stores/ProjectKeeper_o.h"
#include "tests/ui/main/PopupChoices.h"
#include "ui/main/BottomMenus.h"
#include "ui/main/ReportsContainer.h"
#include "ui/main/SegmentedLabel.h"
#include "ui/controls/Button.h"

namespace {

class FilterChoicesAndTotals : public ViewWorld {
protected:
    ReportsContainer* subtotals() { return window->ControlAs<ReportsContainer>(QStringLiteral("TheReportsContainer")); }
    BottomMenus* bar() { return subtotals()->Filter; }
    static QString face(const ccCustomPopup* popup) { return PopupChoices::face(popup); }
    void openPopup(ccCustomPopup* popup) { PopupChoices::open(bar(), popup); }
    static void tickOpened(ccCustomPopup* popup, const std::function<bool(const PopupMenuItem&)>& ticked) {
        PopupChoices::tickOpened(popup, ticked);
    }
    void tick(ccCustomPopup* popup, const QStringList& texts) { PopupChoices::tick(bar(), popup, texts); }
    // The record rows ticked when the popup opens next.
    QStringList tickedRows(ccCustomPopup* popup, const std::function<QString(const PopupMenuItem&)>& name) {
        openPopup(popup);
        QStringList out;
        for (const auto& r : popup->PopUpValues)
            if (r->Selected && !r->Tag.toString().startsWith(QStringLiteral("ACTION")) &&
                !r->Tag.toString().startsWith(QStringLiteral("SHOW")))
                out << name(*r);
        return out;
    }
    static void pick(ccCustomPopup* popup, const QString& text) { PopupChoices::pick(popup, text); }
    // The duration shown on the subtotal row of that project.
    QString subtotalOf(const QString& project) {
        for (int i = 0; i < list()->RowCount(); ++i)
            if (list()->IsRowASubtotal(i) && list()->Cell(i, 4).trimmed() == project)
                return list()->Cell(i, 7);
        return QStringLiteral("(no row)");
    }
    Currency money() { return list()->GetTotalMoney(true, true, true, false); }
};

// F21-01, F21-02, F21-03: of two records with one name, the one ticked is
// the one filtered, named on the face and ticked again.
TEST_F(FilterChoicesAndTotals, OfTwinsTheOneTickedIsTheOneShown) {
    auto twinClient = app->ClientKeeper->CreateClient(QStringLiteral("acme"));
    auto south = projectOf(QStringLiteral("South"), twinClient);
    session(south, 2026, 12, 15, 13, 0, 7200);
    auto catUpper = Category::make(QStringLiteral("Design"), Currency(), 0x112233, QString());
    auto catLower = Category::make(QStringLiteral("design"), Currency(), 0x445566, QString());
    app->CatKeeper->AddNewCategory(catUpper, true);
    app->CatKeeper->AddNewCategory(catLower, true);
    session(internal, 2026, 12, 14, 9, 0, 3600, catUpper);
    session(internal, 2026, 12, 14, 11, 0, 7200, catLower);
    auto danaA = cEmployee::makeLocal(QStringLiteral("Dana Lee"), QStringLiteral("DL"));
    auto danaB = cEmployee::makeLocal(QStringLiteral("Dana Lee"), QStringLiteral("DL"));
    app->EmployeeKeeper->AddEmployee(danaA);
    app->EmployeeKeeper->AddEmployee(danaB);
    session(audit, 2026, 12, 14, 9, 0, 3600, nullptr, danaA);
    session(audit, 2026, 12, 14, 11, 0, 7200, nullptr, danaB);
    flush();
    open(5);

    // F21-01: clients.
    tick(bar()->Popup1, {"Acme"});
    EXPECT_EQ(face(bar()->Popup1), QStringLiteral("Acme"));
    EXPECT_TRUE(showsSeconds(6 * 3600)) << described();
    tick(bar()->Popup1, {"acme"});
    EXPECT_EQ(face(bar()->Popup1), QStringLiteral("acme")) << "the face names the client shown";
    EXPECT_TRUE(showsSeconds(2 * 3600)) << described();
    EXPECT_EQ(tickedRows(bar()->Popup1, [](const PopupMenuItem& r) { return r.DisplayText; }),
              QStringList{QStringLiteral("acme")});
    tick(bar()->Popup1, {});

    // F21-02: categories.
    tick(bar()->Popup3, {"Design"});
    EXPECT_TRUE(showsSeconds(3600)) << described();
    tick(bar()->Popup3, {"design"});
    EXPECT_EQ(face(bar()->Popup3), QStringLiteral("design"));
    EXPECT_TRUE(showsSeconds(7200)) << described();
    tick(bar()->Popup3, {});

    // F21-03: team members alike to the letter, told apart by the row.
    openPopup(bar()->Popup4);
    tickOpened(bar()->Popup4, [&](const PopupMenuItem& r) { return r.Tag.value<std::shared_ptr<cEmployee>>() == danaB; });
    EXPECT_TRUE(showsSeconds(7200)) << described();
    EXPECT_EQ(tickedRows(bar()->Popup4,
                         [&](const PopupMenuItem& r) {
                             return r.Tag.value<std::shared_ptr<cEmployee>>() == danaB ? QStringLiteral("b")
                                                                                          : QStringLiteral("other");
                         }),
              QStringList{QStringLiteral("b")});
}

// F21-05, F21-06: a project merged or deleted, a category deleted into
// another, while its popup is open.
TEST_F(FilterChoicesAndTotals, ARowWhoseRecordWentAwayWhileThePopupWasOpen) {
    auto review = Category::make(QStringLiteral("Review"), Currency(), 0x112233, QString());
    auto edit = Category::make(QStringLiteral("Edit"), Currency(), 0x445566, QString());
    app->CatKeeper->AddNewCategory(review, true);
    app->CatKeeper->AddNewCategory(edit, true);
    session(internal, 2026, 12, 14, 9, 0, 3600, review);
    session(internal, 2026, 12, 14, 11, 0, 7200, edit);
    flush();
    open(5);

    openPopup(bar()->Popup3);
    ASSERT_TRUE(app->CatKeeper->DeleteCategory(review, edit));
    flush();
    tickOpened(bar()->Popup3, [](const PopupMenuItem& r) { return r.DisplayText == QLatin1String("Review"); });
    ASSERT_EQ(view().GetCategories().size(), 1u);
    EXPECT_EQ(view().GetCategories().front(), edit) << "the category the sessions went to";
    EXPECT_EQ(face(bar()->Popup3), QStringLiteral("Edit"));
    EXPECT_TRUE(showsSeconds(3 * 3600)) << described();
    tick(bar()->Popup3, {});

    ccCustomPopup* projects = bar()->Popup2;

    openPopup(projects);
    app->ProjectKeeper->MergeProjects(audit, build);
    flush();
    tickOpened(projects, [](const PopupMenuItem& r) { return r.DisplayText == QLatin1String("Build"); });
    ASSERT_EQ(view().GetProjects().size(), 1u);
    EXPECT_EQ(view().GetProjects().front(), audit) << "F21-05: the merge's end";
    EXPECT_EQ(face(projects), QStringLiteral("Audit"));
    EXPECT_TRUE(showsSeconds(6 * 3600)) << described();
    tick(projects, {});

    openPopup(projects);
    ASSERT_TRUE(app->ProjectKeeper->Delete(internal));
    flush();
    tickOpened(projects, [](const PopupMenuItem& r) {
        return r.DisplayText == QLatin1String("Internal") || r.DisplayText == QLatin1String("Design");
    });
    ASSERT_EQ(view().GetProjects().size(), 1u);
    EXPECT_EQ(view().GetProjects().front(), design) << "F21-06: a deleted project is no choice";
    EXPECT_EQ(face(projects), QStringLiteral("Design"));
    EXPECT_TRUE(showsSeconds(3 * 3600)) << described();
}

// F21-07: the face of a client filter follows the client's new name.
TEST_F(FilterChoicesAndTotals, AFilteredClientRenamedIsShownByItsNewName) {
    open(5);
    tick(bar()->Popup1, {"Acme"});
    ASSERT_EQ(face(bar()->Popup1), QStringLiteral("Acme"));
    acme->SetName(QStringLiteral("Acme Ltd"));
    flush();
    window->TheUIState()->Update(true);
    settle();
    EXPECT_EQ(face(bar()->Popup1), QStringLiteral("Acme Ltd"));
    EXPECT_TRUE(showsSeconds(6 * 3600)) << described();
}

// F21-08, F21-18: the subtotal levels chosen, doubled and removed; the
// totals stay those of the sessions.
TEST_F(FilterChoicesAndTotals, SubtotalLevelsDoubledAndRemovedKeepTheTotals) {
    open(5);
    ReportsContainer* s = subtotals();
    pick(s->Popup1, QStringLiteral("Project"));
    s->Event_MouseEnter();
    pick(s->Popup2, QStringLiteral("Project"));
    EXPECT_EQ(view().ReportSubtotals, (std::vector<int64_t>{1, 1}));
    EXPECT_TRUE(showsSeconds(12 * 3600)) << described();
    EXPECT_EQ(subtotalOf(QStringLiteral("Design")), QStringLiteral("3h 0m")) << described();

    pick(s->Popup2, QStringLiteral("Day"));
    s->Event_MouseEnter();
    pick(s->Popup3, QStringLiteral("Month"));
    ASSERT_EQ(view().ReportSubtotals, (std::vector<int64_t>{1, 4, 6}));
    pick(s->Popup2, QStringLiteral("None"));
    EXPECT_EQ(view().ReportSubtotals, (std::vector<int64_t>{1, 6}));
    EXPECT_EQ(face(s->Popup1), QStringLiteral("By Project"));
    EXPECT_EQ(face(s->Popup2), QStringLiteral("By Month"));
    EXPECT_TRUE(showsSeconds(12 * 3600)) << described();
}

// F21-09, F21-10, F21-11: the Include options against totals worked out by
// hand; a row that holds only money is no empty row.
TEST_F(FilterChoicesAndTotals, IncludeOptionsAgainstTheTotals) {
    for (const auto& s : design->GetAllSessions())
        if (s->TheDate().Day() == 9)
            s->SetTickedAndRepost(true);
    auto travel = projectOf(QStringLiteral("Travel"), nullptr);
    expense(travel, 15, 12);
    expense(travel, 15, 30);
    flush();
    open(5);
    pick(subtotals()->Popup1, QStringLiteral("Project"));

    tick(bar()->Popup5, {"Hide 'Done'"});
    EXPECT_FALSE(view().ShowComplete());
    EXPECT_TRUE(showsSeconds(11 * 3600)) << "F21-09 " << described();
    EXPECT_EQ(subtotalOf(QStringLiteral("Design")), QStringLiteral("2h 0m"));
    tick(bar()->Popup5, {});
    EXPECT_TRUE(showsSeconds(12 * 3600)) << "F21-09 " << described();

    tick(bar()->Popup5, {"Hide empty"});
    EXPECT_FALSE(view().ShowZeroDurationSubtotals);
    EXPECT_NE(subtotalOf(QStringLiteral("Travel")), QStringLiteral("(no row)")) << "F21-10 " << described();
    EXPECT_EQ(money(), Currency::fromUnits(42)) << "F21-10";
    tick(bar()->Popup5, {});

    tick(bar()->Popup5, {"Expenses"});
    EXPECT_TRUE(showsSeconds(0)) << "F21-11 " << described();
    EXPECT_EQ(list()->GetActiveSessions().size(), 2u) << "F21-11 " << described();
    EXPECT_EQ(money(), Currency::fromUnits(42)) << "F21-11";
}

// F21-12, F21-13: the client popup's "No Client" alone, and a client with
// its archived projects.
TEST_F(FilterChoicesAndTotals, NoClientAloneAndAClientsArchivedProjects) {
    auto old = projectOf(QStringLiteral("Old"), acme);
    auto gone = projectOf(QStringLiteral("Gone"), zeta);
    session(old, 2026, 12, 15, 13, 0, 3600);
    session(gone, 2026, 12, 15, 13, 0, 7200);
    old->SetArchived(true);
    gone->SetArchived(true);
    flush();
    open(5);

    tick(bar()->Popup1, {"No Client"});
    EXPECT_EQ(face(bar()->Popup1), QStringLiteral("Clients..."));
    EXPECT_TRUE(showsSeconds(3 * 3600)) << "F21-12 " << described();
    window->close();
    settle();
    open(5);
    EXPECT_TRUE(showsSeconds(3 * 3600)) << "F21-12 read back " << described();
    tick(bar()->Popup1, {});

    tick(bar()->Popup1, {"Acme"});
    tick(bar()->Popup2, {"Include Archived Projects"});
    EXPECT_TRUE(view().ShowArchived());
    EXPECT_TRUE(showsSeconds(7 * 3600)) << "F21-13 " << described();
}

// F21-20: a view read from its file shows its filter on the faces and the
// segment bar offers to clear it.
TEST_F(FilterChoicesAndTotals, AViewReadFromItsFileShowsItsFilter) {
    auto review = Category::make(QStringLiteral("Review"), Currency(), 0x112233, QString());
    app->CatKeeper->AddNewCategory(review, true);
    writeView(QStringLiteral("REPORTS.json"),
              "{\"Version\": \"2\", \"DisplayName\": \"REPORTS\", \"SegmentNumber\": \"5\", \"ShowFilters\": \"True\", "
              "\"ShowSubtotals\": \"True\", \"ShowDetails\": \"True\", \"ShowAllClients\": \"False\", \"Clients\": [\"" +
                  zeta->UID().toUtf8() + "\"], \"ShowAllCategories\": \"False\", \"Categories\": [\"" +
                  review->GetUID().toUtf8() + "\"], \"ReportSubtotals\": [6, 1]}");
    open(5);
    EXPECT_EQ(face(bar()->Popup1), QStringLiteral("Zeta"));
    EXPECT_EQ(face(bar()->Popup3), QStringLiteral("Review"));
    auto* segments = qobject_cast<SegmentedLabel*>(window->SegmentedChooser());
    ASSERT_NE(segments, nullptr);
    EXPECT_TRUE(segments->ResetFilters->isVisible());
    EXPECT_TRUE(showsSeconds(0)) << described();
}

}  // namespace
