// Where the away window's Move books the time away when projects share a
// name: the project the popup offers first (the last one moved to, else the
// default project) and a project the user picks by its row are the very
// projects meant, never another of the same name or of the same name in
// other letters; the category it books is the one meant too.

#include "tests/app/away/AwayFixture.h"

#include "model/category/CatKeeper_o.h"
#include "model/category/Category.h"
#include "settings/Preferences_o.h"

#include <QComboBox>
#include <QRadioButton>

namespace {

class AwayMoveTarget : public AwayFixture {
public:
    // A project the user made: it joins the menus.
    std::shared_ptr<Project> made(const QString& name) {
        auto p = std::make_shared<Project>(name, QString());
        app->ProjectKeeper->AddNewProject(p, false, false);
        return p;
    }
    // Seconds booked in the project's visible sessions.
    static int64_t bookedIn(const std::shared_ptr<Project>& p) {
        int64_t total = 0;
        for (const auto& s : p->GetAllSessions())
            if (!s->Invisible() && !s->Deleted())
                total += s->GetTimeUnrounded();
        return total;
    }
    // The popup row that carries this very project.
    static int rowOf(Away_win& w, const std::shared_ptr<Project>& p) {
        for (int row = 0; row < w.ProjectPop->count(); ++row)
            if (w.ProjectPop->itemData(row).value<std::shared_ptr<Project>>() == p)
                return row;
        return -1;
    }
};

enum class Offer { LastMovedTo, Default, PickedRow };

// M1 to M6: the time away lands on the meant project of two that share a
// name (equal, or equal ignoring case), after a save and reopen too.
TEST_F(AwayMoveTarget, MoveBooksTheMeantProjectOfTwoThatShareAName) {
    const struct {
        const char* name;
        const char* first;   // made first
        const char* second;  // made second: the project meant
        Offer offer;
    } cases[] = {
        {"M1 the last moved-to project, of two named alike", "Client X", "Client X", Offer::LastMovedTo},
        {"M2 the last moved-to project, its twin in other letters first", "Design", "design", Offer::LastMovedTo},
        {"M3 the default project, of two named alike", "Client X", "Client X", Offer::Default},
        {"M4 the default project, its twin in other letters first", "Design", "design", Offer::Default},
        {"M5 the row of the second of two named alike", "Client X", "Client X", Offer::PickedRow},
        {"M6 the row of design, Design made first", "Design", "design", Offer::PickedRow},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        auto twin = made(QString::fromUtf8(c.first));
        auto meant = made(QString::fromUtf8(c.second));
        if (c.offer == Offer::LastMovedTo)
            app->Prefs->AwayWindowLastMoveToProjectGUID = meant->UID();
        if (c.offer == Offer::Default)
            app->Prefs->SetDefaultProject(meant);
        auto s = timedThenAway(3600, 1200);
        Away_win* w = onlyWindow();
        ASSERT_TRUE(w);
        if (c.offer == Offer::PickedRow) {
            const int row = rowOf(*w, meant);
            ASSERT_GE(row, 0);
            w->ProjectPop->setCurrentIndex(row);
            Q_EMIT w->ProjectPop->activated(row);
        } else {
            w->PutRadio->click();
        }
        ASSERT_TRUE(w->PutRadio->isChecked());
        w->OK_Action();
        deliver();
        EXPECT_TRUE(awayWindows().isEmpty());
        s->StopTiming(true, true);
        EXPECT_EQ(bookedIn(meant), 1200);
        EXPECT_EQ(bookedIn(twin), 0) << "the other project of that name is billed nothing";
        EXPECT_EQ(app->Prefs->AwayWindowLastMoveToProjectGUID, meant->UID());
        const QString twinUID = twin->UID(), meantUID = meant->UID();
        ASSERT_NO_FATAL_FAILURE(saveAndReopen());
        auto meantAgain = app->ProjectKeeper->FindProjectByUID(meantUID);
        auto twinAgain = app->ProjectKeeper->FindProjectByUID(twinUID);
        ASSERT_TRUE(meantAgain && twinAgain);
        EXPECT_EQ(bookedIn(meantAgain), 1200);
        EXPECT_EQ(bookedIn(twinAgain), 0);
    }
}

enum class Meanwhile { Nothing, DeletedForDraft, RenamedInCapitals };

// K1 to K3: the new session of a Move carries the category meant, at its
// rate: the chosen project's default of two categories named alike, and the
// category that takes its place when it goes away while the window is open.
TEST_F(AwayMoveTarget, MoveBooksTheMeantCategoryAtItsRate) {
    const struct {
        const char* name;
        Meanwhile meanwhile;
        const char* bookedAs;  // the category the new session carries
        int64_t money;         // for the 20 minutes moved
    } cases[] = {
        {"K1 Print's default layout (90/h), Layout (60/h) made first", Meanwhile::Nothing, "layout", 30},
        {"K2 layout deleted meanwhile, Draft (120/h) taking its place", Meanwhile::DeletedForDraft, "Draft", 40},
        {"K3 layout renamed LAYOUT meanwhile", Meanwhile::RenamedInCapitals, "LAYOUT", 30},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        auto category = [this](const char* name, int64_t rate) {
            auto cat = Category::make(QString::fromUtf8(name), Currency::fromUnits(rate), 0x336699, QString());
            app->CatKeeper->AddNewCategory(cat, true);
            return cat;
        };
        auto twinCat = category("Layout", 60);
        auto meantCat = category("layout", 90);
        auto draft = category("Draft", 120);
        auto print = made(QStringLiteral("Print"));
        print->SetDefaultCategory(meantCat);
        auto s = timedThenAway(3600, 1200);
        Away_win* w = onlyWindow();
        ASSERT_TRUE(w);
        w->SetCurrentProject(print);
        if (c.meanwhile == Meanwhile::DeletedForDraft)
            ASSERT_TRUE(app->CatKeeper->DeleteCategory(meantCat, draft));
        if (c.meanwhile == Meanwhile::RenamedInCapitals)
            meantCat->SetName(QStringLiteral("LAYOUT"));
        deliver();
        w->OK_Action();
        deliver();
        EXPECT_TRUE(awayWindows().isEmpty());
        s->StopTiming(true, true);
        const QString printUID = print->UID();
        ASSERT_NO_FATAL_FAILURE(saveAndReopen());
        auto again = app->ProjectKeeper->FindProjectByUID(printUID);
        ASSERT_TRUE(again);
        std::vector<std::shared_ptr<Session>> moved;
        for (const auto& m : again->GetAllSessions())
            if (!m->Invisible() && !m->Deleted())
                moved.push_back(m);
        ASSERT_EQ(moved.size(), 1u);
        EXPECT_EQ(moved[0]->GetTimeUnrounded(), 1200);
        ASSERT_TRUE(moved[0]->TheCategory());
        EXPECT_EQ(moved[0]->TheCategory()->Name(), QString::fromUtf8(c.bookedAs));
        EXPECT_FALSE(moved[0]->TheCategory()->Deleted());
        EXPECT_EQ(moved[0]->GetMoney(true, true), Currency::fromUnits(c.money));
    }
}

}  // namespace
