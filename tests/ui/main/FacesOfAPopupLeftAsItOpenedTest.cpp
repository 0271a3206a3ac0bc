// A record popup opened and left with Escape hands its rows back as they
// opened: nothing in the view changes, and the face must still say what the
// list holds. The rows are built afresh as the popup opens, and a face that
// then names the one chosen record where the view holds more (a client
// beside "No Client", two team members) tells the user the list is narrower
// than it is. The totals are ViewWorld's, worked out by hand.
#include "tests/ui/main/ViewWorld.h"

#include "model/category/CatKeeper_o.h"
#include "model/category/Category.h"
#include "model/employee/cEmployee.h"
#include "model/stores/cEmployeeKeeper.h"
#include "tests/ui/main/PopupChoices.h"
#include "ui/main/BottomMenus.h"
#include "ui/main/ReportsContainer.h"

#include <QTest>

namespace {

class FacesOfAPopupLeftAsItOpened : public ViewWorld {
protected:
    ReportsContainer* subtotals() { return window->ControlAs<ReportsContainer>(QStringLiteral("TheReportsContainer")); }
    BottomMenus* bar() { return subtotals()->Filter; }
    void tick(ccCustomPopup* popup, const QStringList& texts) {
        PopupChoices::tick(bar(), popup, texts);
        flush();
        settle();
    }
    void escape(ccCustomPopup* popup) {
        EXPECT_TRUE(PopupChoices::whileOpen(popup, QString(), [](PopUpWindow* w) {
            QTest::keyClick(w->lbPopupList, Qt::Key_Escape);
        }));
        settle();
        flush();
        settle();
    }

    struct FaceRow {
        const char* name;
        QStringList ticked;
        const char* face;  // after the choice and after an Escape
        int64_t seconds;   // the hours shown, both times
    };
    // Each row in a window of its own: the rows ticked in the bar's popup
    // that `popup` names, then the face and the hours right after the
    // choice and after an Escape.
    void expectFacesLeftAsOpened(ccCustomPopup* BottomMenus::*popup, std::initializer_list<FaceRow> rows) {
        for (const auto& row : rows) {
            SCOPED_TRACE(row.name);
            open(5);
            tick(bar()->*popup, row.ticked);
            EXPECT_EQ(PopupChoices::face(bar()->*popup), QLatin1String(row.face)) << "right after the choice";
            ASSERT_TRUE(showsSeconds(row.seconds)) << described();
            escape(bar()->*popup);
            EXPECT_EQ(PopupChoices::face(bar()->*popup), QLatin1String(row.face)) << "after Escape";
            EXPECT_TRUE(showsSeconds(row.seconds)) << described();
            delete window.data();
            clearViews();
        }
    }
};

// Each row: the rows ticked, then the face and the hours before and after
// an Escape. Acme holds Design and Build (6:00); Internal has no client
// (3:00); Zeta's Audit 3:00.
TEST_F(FacesOfAPopupLeftAsItOpened, TheClientFaceStillSaysWhatTheListHolds) {
    expectFacesLeftAsOpened(&BottomMenus::Popup1, {
        {"one client", {"Acme"}, "Acme", 6 * 3600},
        {"a client beside No Client", {"Acme", "No Client"}, "Clients...", 9 * 3600},
        {"No Client alone", {"No Client"}, "Clients...", 3 * 3600},
        {"two clients", {"Acme", "Zeta"}, "Clients...", 9 * 3600},
    });
}

// The project popup under Zeta, whose one regular project is Audit (3:00),
// with its archived Gone (2:00) included: the list holds both, and the
// face says "Projects..." before the popup opens and after it closes
// unchanged, never the name of the one row it lists.
TEST_F(FacesOfAPopupLeftAsItOpened, TheProjectFaceKeepsSayingArchivedProjectsAreIncluded) {
    auto gone = projectOf(QStringLiteral("Gone"), zeta);
    session(gone, 2026, 12, 15, 13, 0, 7200);
    gone->SetArchived(true);
    flush();
    open(5);
    tick(bar()->Popup2, {"Include Archived Projects"});
    tick(bar()->Popup1, {"Zeta"});
    ASSERT_TRUE(showsSeconds(5 * 3600)) << described();
    ASSERT_EQ(PopupChoices::face(bar()->Popup2), QStringLiteral("Projects..."));
    escape(bar()->Popup2);
    EXPECT_EQ(PopupChoices::face(bar()->Popup2), QStringLiteral("Projects..."));
    EXPECT_TRUE(showsSeconds(5 * 3600)) << described();
}

// The category popup: one, two and no category chosen, each left as it
// opened. Review 0:30 on Design, Ops 2:00 on Audit.
TEST_F(FacesOfAPopupLeftAsItOpened, TheCategoryFaceStillSaysWhatTheListHolds) {
    auto review = Category::make(QStringLiteral("Review"), Currency(), 0x112233, QString());
    auto ops = Category::make(QStringLiteral("Ops"), Currency(), 0x445566, QString());
    app->CatKeeper->AddNewCategory(review, true);
    app->CatKeeper->AddNewCategory(ops, true);
    session(design, 2026, 12, 14, 9, 0, 1800, review);
    session(audit, 2026, 12, 14, 13, 0, 7200, ops);
    flush();
    expectFacesLeftAsOpened(&BottomMenus::Popup3, {
        {"one category", {"Review"}, "Review", 1800},
        {"two categories", {"Review", "Ops"}, "Categories...", 1800 + 7200},
        {"none", {}, "All Categories", 12 * 3600 + 1800 + 7200},
    });
}

// The team-member popup: Ann 1:00 on Build, Bo 2:00 on Audit; one, both
// and neither chosen, each left as it opened.
TEST_F(FacesOfAPopupLeftAsItOpened, TheTeamFaceStillSaysWhatTheListHolds) {
    auto ann = cEmployee::makeLocal(QStringLiteral("Ann"), QStringLiteral("AN"));
    auto bo = cEmployee::makeLocal(QStringLiteral("Bo"), QStringLiteral("BO"));
    app->EmployeeKeeper->AddEmployee(ann);
    app->EmployeeKeeper->AddEmployee(bo);
    session(build, 2026, 12, 14, 9, 0, 3600, nullptr, ann);
    session(audit, 2026, 12, 14, 13, 0, 7200, nullptr, bo);
    flush();
    expectFacesLeftAsOpened(&BottomMenus::Popup4, {
        {"one member", {"Ann"}, "Ann", 3600},
        {"two members", {"Ann", "Bo"}, "People...", 3600 + 7200},
        {"none", {}, "All People", 12 * 3600 + 3600 + 7200},
    });
}

}  // namespace
