// The add area open beside a list the user narrowed by client: the entry
// takes the one project the list shows only when the user's own choice made
// it one. Clients renamed, emptied, deleted or given projects elsewhere, the
// list growing and shrinking back, the day turning, the entry's project
// merged or deleted: none of these is the user narrowing, and the project
// the user picked for the entry stands.

#include "tests/ui/main/ViewWorld.h"
#include "tests/ui/main/PopupChoices.h"
#include "tests/support/QtPrinters.h"

#include "model/project/Project.h"
#include "model/session/Session.h"
#include "model/stores/ProjectKeeper_o.h"
#include "model/category/CatKeeper_o.h"
#include "model/category/Category.h"
#include "ui/main/BottomMenus.h"
#include "ui/main/CatChanger_o.h"
#include "ui/main/MainAreaNothingTiming.h"
#include "ui/main/ProjectsMenu_o.h"
#include "ui/main/ReportsContainer.h"

#include <gtest/gtest.h>

namespace {

const QString kNoClient = QStringLiteral("No Client");

// One step, and the entry's project after it.
struct ClientStep {
    enum Kind {
        Clients,       // the user leaves these client rows ticked (none: all)
        Pick,          // the user picks this project for the entry
        Give,          // elsewhere: project names[0] given to client names[1] ("" none)
        Archive,       // elsewhere: the project archived
        NewProject,    // elsewhere: project names[0] made in client names[1]
        RenameClient,  // elsewhere: client names[0] renamed names[1]
        DeleteClient,  // elsewhere: the client deleted, its projects left without one
        MergeProject,  // elsewhere: project names[1] merged into names[0]
        DeleteProject, // elsewhere: the project deleted
        DayTurns,      // the clock passes midnight and the window moves on
        DoneAndAddMore, // the entry committed with "Done and add more"
    } kind;
    QStringList names;
    QString expected;  // the entry's project after the step
    QString listed = {};  // the view's projects after it, sorted, "|"-joined ("" not looked at)
};

struct ClientRow {
    const char* id;
    std::vector<ClientStep> steps;
};

void PrintTo(const ClientRow& row, std::ostream* os) { *os << row.id; }

class AnEntryBesideAClientChoice : public ViewWorld, public ::testing::WithParamInterface<ClientRow> {
protected:
    BottomMenus* bar() { return window->ControlAs<ReportsContainer>(QStringLiteral("TheReportsContainer"))->Filter; }
    void chooseClients(const QStringList& names) {
        BottomMenus* b = bar();
        if (names.isEmpty())
            PopupChoices::tick(b, b->Popup1, [](const PopupMenuItem&) { return true; });
        else
            PopupChoices::tick(b, b->Popup1, names);
        PopupChoices::settle();
        settle();
    }
    std::shared_ptr<Project> projectNamed(const QString& name) {
        for (const auto& p : app->ProjectKeeper->HeldProjects())
            if (p->Name() == name && !p->Deleted())
                return p;
        return nullptr;
    }
    std::shared_ptr<Client> clientNamed(const QString& name) {
        for (const auto& c : app->ClientKeeper->GetAll())
            if (c->Name() == name)
                return c;
        return nullptr;
    }
    std::string entryProject() {
        auto s = window->CurrentSession();
        return (s && s->myProject() ? s->myProject()->Name() : QStringLiteral("(none)")).toStdString();
    }
    std::string listedProjects() {
        QStringList names;
        for (const auto& p : view().GetProjects())
            names << p->Name();
        names.sort();
        return names.join(QLatin1Char('|')).toStdString();
    }
    void elsewhere() {
        flush();
        app->UpdateAllWindows();
        settle();
    }
    void run(const ClientStep& step) {
        const QStringList& n = step.names;
        switch (step.kind) {
        case ClientStep::Clients:
            chooseClients(n);
            return;
        case ClientStep::Pick:
            ASSERT_TRUE(window->MainProjectsMenu()->Choose(n[0])) << n[0].toStdString();
            PopupChoices::settle();
            return;
        case ClientStep::Give: {
            auto p = projectNamed(n[0]);
            ASSERT_TRUE(p) << n[0].toStdString();
            p->SetClient(n[1].isEmpty() ? nullptr : clientNamed(n[1]));
            break;
        }
        case ClientStep::Archive: {
            auto p = projectNamed(n[0]);
            ASSERT_TRUE(p) << n[0].toStdString();
            p->SetArchived(true);
            break;
        }
        case ClientStep::NewProject: {
            auto c = n[1].isEmpty() ? nullptr : clientNamed(n[1]);
            if (!n[1].isEmpty() && !c)
                c = app->ClientKeeper->CreateClient(n[1]);
            projectOf(n[0], c);
            break;
        }
        case ClientStep::RenameClient: {
            auto c = clientNamed(n[0]);
            ASSERT_TRUE(c) << n[0].toStdString();
            c->SetName(n[1]);
            break;
        }
        case ClientStep::DeleteClient: {
            auto c = clientNamed(n[0]);
            ASSERT_TRUE(c) << n[0].toStdString();
            app->ClientKeeper->Delete(c);
            break;
        }
        case ClientStep::MergeProject: {
            auto keep = projectNamed(n[0]), gone = projectNamed(n[1]);
            ASSERT_TRUE(keep && gone);
            app->ProjectKeeper->MergeProjects(keep, gone);
            break;
        }
        case ClientStep::DeleteProject: {
            auto p = projectNamed(n[0]);
            ASSERT_TRUE(p) << n[0].toStdString();
            ASSERT_TRUE(app->ProjectKeeper->Delete(p));
            break;
        }
        case ClientStep::DoneAndAddMore:
            window->CurrentSession()->SetTime(1800);
            window->bDoneAddMore_ButtonPushed();
            settle();
            return;
        case ClientStep::DayTurns:
            setNow(2026, 12, 17, 0, 5);
            window->NewDay();
            settle();
            return;
        }
        elsewhere();
    }
};

const QString kDesign = QStringLiteral("Design"), kBuild = QStringLiteral("Build"), kAudit = QStringLiteral("Audit"),
              kInternal = QStringLiteral("Internal"), kAcme = QStringLiteral("Acme"), kZeta = QStringLiteral("Zeta");

// The world: Acme {Design, Build}, Zeta {Audit}, Internal without a client;
// the entry starts in Design.
const ClientRow kClientRows[] = {
    // "No Client" alone, its second project given to Zeta.
    {"c01",
     {{ClientStep::NewProject, {"Spare", ""}, kDesign},
      {ClientStep::Clients, {kNoClient}, kDesign, "Internal|Spare"},
      {ClientStep::Pick, {kAudit}, kAudit},
      {ClientStep::Give, {"Spare", kZeta}, kAudit, "Internal"}}},
    // "No Client" beside Acme, thinned to Internal alone.
    {"c02",
     {{ClientStep::Clients, {kNoClient, kAcme}, kDesign},
      {ClientStep::Pick, {kAudit}, kAudit},
      {ClientStep::Archive, {kBuild}, kAudit},
      {ClientStep::Give, {kDesign, kZeta}, kAudit, "Internal"}}},
    // "No Client" grows by Acme's deletion, then thins back to one.
    {"c03",
     {{ClientStep::NewProject, {"Spare", ""}, kDesign},
      {ClientStep::Clients, {kNoClient}, kDesign},
      {ClientStep::Pick, {kAudit}, kAudit},
      {ClientStep::DeleteClient, {kAcme}, kAudit, "Build|Design|Internal|Spare"},
      {ClientStep::Archive, {kBuild}, kAudit},
      {ClientStep::Archive, {kDesign}, kAudit},
      {ClientStep::Archive, {"Spare"}, kAudit, "Internal"}}},
    // The chosen client renamed, then a project of it archived.
    {"c04",
     {{ClientStep::Clients, {kAcme}, kDesign},
      {ClientStep::Pick, {kAudit}, kAudit},
      {ClientStep::RenameClient, {kAcme, "Acme Ltd"}, kAudit, "Build|Design"},
      {ClientStep::Archive, {kBuild}, kAudit, "Design"}}},
    // Renamed in letter case only.
    {"c05",
     {{ClientStep::Clients, {kAcme}, kDesign},
      {ClientStep::Pick, {kAudit}, kAudit},
      {ClientStep::RenameClient, {kAcme, "ACME"}, kAudit, "Build|Design"},
      {ClientStep::Give, {kBuild, kZeta}, kAudit, "Design"}}},
    // Folded into Zeta: its projects moved there, the client deleted.
    {"c06",
     {{ClientStep::Clients, {kAcme}, kDesign},
      {ClientStep::Pick, {kInternal}, kInternal},
      {ClientStep::Give, {kDesign, kZeta}, kInternal},
      {ClientStep::Give, {kBuild, kZeta}, kInternal},
      {ClientStep::DeleteClient, {kAcme}, kInternal},
      {ClientStep::Archive, {kBuild}, kInternal},
      {ClientStep::Archive, {kAudit}, kInternal}}},
    // Deleted with its projects left without a client.
    {"c07",
     {{ClientStep::Clients, {kAcme}, kDesign},
      {ClientStep::Pick, {kAudit}, kAudit},
      {ClientStep::DeleteClient, {kAcme}, kAudit},
      {ClientStep::Archive, {kBuild}, kAudit}}},
    // A project moved in (three), moved out again (two), one archived (one).
    {"c08",
     {{ClientStep::Clients, {kAcme}, kDesign},
      {ClientStep::Pick, {kAudit}, kAudit},
      {ClientStep::Give, {kInternal, kAcme}, kAudit, "Build|Design|Internal"},
      {ClientStep::Give, {kInternal, ""}, kAudit, "Build|Design"},
      {ClientStep::Archive, {kBuild}, kAudit, "Design"}}},
    // Widened and narrowed back by the user: the narrowing is the user's.
    {"c09",
     {{ClientStep::Clients, {kZeta}, kAudit},
      {ClientStep::Pick, {kBuild}, kBuild},
      {ClientStep::Clients, {kZeta, kAcme}, kBuild},
      {ClientStep::Clients, {kZeta}, kAudit}}},
    // Left one by an archive, widened to all and chosen again by the user.
    {"c09b",
     {{ClientStep::Clients, {kAcme}, kDesign},
      {ClientStep::Pick, {kAudit}, kAudit},
      {ClientStep::Archive, {kBuild}, kAudit},
      {ClientStep::Clients, {}, kAudit},
      {ClientStep::Clients, {kAcme}, kDesign}}},
    // Switched by the user from one one-project client to another.
    {"c10",
     {{ClientStep::NewProject, {"Kite work", "Kite"}, kDesign},
      {ClientStep::Clients, {kZeta}, kAudit},
      {ClientStep::Pick, {kBuild}, kBuild},
      {ClientStep::Clients, {"Kite"}, "Kite work"}}},
    // The day turns under the entry, then the client thins.
    {"c17",
     {{ClientStep::Clients, {kAcme}, kDesign},
      {ClientStep::Pick, {kAudit}, kAudit},
      {ClientStep::DayTurns, {}, kAudit, "Build|Design"},
      {ClientStep::Archive, {kBuild}, kAudit, "Design"}}},
    // The entry's project merged into another while the choice holds: the
    // entry follows the merge, and the thinning after takes nothing back.
    {"c18",
     {{ClientStep::Clients, {kAcme}, kDesign},
      {ClientStep::Pick, {kInternal}, kInternal},
      {ClientStep::MergeProject, {kAudit, kInternal}, kAudit},
      {ClientStep::Archive, {kBuild}, kAudit, "Design"}}},
    // The entry's project deleted while the choice holds: what was typed
    // waits in the area for the user to choose a project, and the thinning
    // after does not choose one for the user.
    {"c19",
     {{ClientStep::Clients, {kZeta, kNoClient}, kDesign, "Audit|Internal"},
      {ClientStep::Pick, {kBuild}, kBuild},
      {ClientStep::DeleteProject, {kBuild}, kBuild},
      {ClientStep::Archive, {kInternal}, kBuild, "Audit"},
      {ClientStep::Pick, {kDesign}, kDesign},
      {ClientStep::DayTurns, {}, kDesign, "Audit"}}},
    // "Done and add more" beside a client choice: the next entry keeps the
    // pick, and a thinning after it takes nothing back.
    {"c15",
     {{ClientStep::Clients, {kAcme}, kDesign},
      {ClientStep::Pick, {kAudit}, kAudit},
      {ClientStep::DoneAndAddMore, {}, kAudit},
      {ClientStep::Archive, {kBuild}, kAudit, "Design"}}},
    {"c15b",
     {{ClientStep::Clients, {kAcme}, kDesign},
      {ClientStep::Archive, {kBuild}, kDesign, "Design"},
      {ClientStep::Pick, {kAudit}, kAudit},
      {ClientStep::DoneAndAddMore, {}, kAudit},
      {ClientStep::NewProject, {"Spare", kAcme}, kAudit, "Design|Spare"},
      {ClientStep::Archive, {"Spare"}, kAudit, "Design"}}},
};

TEST_P(AnEntryBesideAClientChoice, TakesTheListsProjectOnlyWhenTheUserNarrows) {
    ASSERT_NO_FATAL_FAILURE(open(5));
    window->IdlePanel()->AddSession();
    PopupChoices::settle();
    ASSERT_TRUE(window->TheUIState()->MainAreaShowingAdd());
    int i = 0;
    for (const ClientStep& step : GetParam().steps) {
        SCOPED_TRACE(::testing::Message() << "step " << i++ << " " << step.names.join(QLatin1Char(',')).toStdString());
        ASSERT_NO_FATAL_FAILURE(run(step));
        EXPECT_EQ(entryProject(), step.expected.toStdString()) << described();
        if (!step.listed.isEmpty())
            EXPECT_EQ(listedProjects(), step.listed.toStdString());
    }
    // Done saves the entry in the project it holds.
    auto entry = window->CurrentSession();
    entry->SetTime(1800);
    window->bDone_ButtonPushed();
    settle();
    ASSERT_TRUE(entry->myProject());
    EXPECT_FALSE(entry->Invisible());
    EXPECT_FALSE(entry->myProject()->Deleted());
    EXPECT_EQ(entry->myProject()->Name().toStdString(), GetParam().steps.back().expected.toStdString());
    EXPECT_EQ(entry->DurationNotIncludingRunningTimer(), 1800);
}

INSTANTIATE_TEST_SUITE_P(Rows, AnEntryBesideAClientChoice, ::testing::ValuesIn(kClientRows),
                         [](const auto& info) { return std::string(info.param.id); });

// c15c: the category side of c15. The list narrowed by the user to two
// categories, the user picks a third for the entry, "Done and add more",
// then one of the two is deleted elsewhere (the list shows the other
// alone): the next entry keeps the category carried over from the last.
TEST_F(AnEntryBesideAClientChoice, DoneAndAddMoreKeepsTheCategoryWhenTheListThinsAfter) {
    auto writing = newCategory(QStringLiteral("Writing"), Currency());
    auto review = newCategory(QStringLiteral("Review"), Currency());
    auto travel = newCategory(QStringLiteral("Travel"), Currency());
    flush();
    ASSERT_NO_FATAL_FAILURE(open(5));
    window->IdlePanel()->AddSession();
    PopupChoices::settle();
    BottomMenus* b = bar();
    PopupChoices::tick(b, b->Popup3, QStringList{QStringLiteral("Writing"), QStringLiteral("Review")});
    PopupChoices::settle();
    settle();
    auto* menu = window->ControlAs<CatChanger_o>(QStringLiteral("MainCategoryMenu"));
    ASSERT_NE(menu, nullptr);
    bool picked = false;
    for (int row = 0; row < 200 && !picked; ++row)
        if (auto c = menu->CategoryAt(row); c && c->Name() == QStringLiteral("Travel"))
            picked = menu->Choose(row);
    ASSERT_TRUE(picked);
    PopupChoices::settle();
    ASSERT_TRUE(window->CurrentSession()->TheCategory());
    ASSERT_EQ(window->CurrentSession()->TheCategory()->Name().toStdString(), "Travel");
    window->CurrentSession()->SetTime(1800);
    window->bDoneAddMore_ButtonPushed();
    settle();
    ASSERT_TRUE(window->CurrentSession()->TheCategory());
    EXPECT_EQ(window->CurrentSession()->TheCategory()->Name().toStdString(), "Travel");
    ASSERT_TRUE(app->CatKeeper->DeleteCategory(review, nullptr));
    elsewhere();
    ASSERT_EQ(view().GetCategories().size(), 1u);
    ASSERT_TRUE(window->CurrentSession()->TheCategory());
    EXPECT_EQ(window->CurrentSession()->TheCategory()->Name().toStdString(), "Travel");
}

// c13: two windows on one file, narrowed to different clients, each with
// its own pick. A project archived elsewhere leaves each window's client
// with one project: neither window chooses. The user's own narrowing in the
// second window chooses there only.
TEST_F(AnEntryBesideAClientChoice, TwoWindowsNarrowedDifferentlyEachKeepItsPick) {
    auto kite = app->ClientKeeper->CreateClient(QStringLiteral("Kite"));
    projectOf(QStringLiteral("Kite work"), kite);
    auto extra = projectOf(QStringLiteral("Extra"), zeta);
    flush();
    ASSERT_NO_FATAL_FAILURE(open(5));
    QPointer<MainWindow> first = window;
    auto* second = new MainWindow(80, 80, 1100, 700, 1, 1, design);
    second->show();
    second->TheUIState()->GetCurrentState()->SetSegmentedLabelState(5);
    second->TheUIState()->Update(true);
    settle();
    auto entryOf = [](MainWindow* w) {
        auto s = w->CurrentSession();
        return (s && s->myProject() ? s->myProject()->Name() : QStringLiteral("(none)")).toStdString();
    };
    for (MainWindow* w : {first.data(), second}) {
        window = w;
        w->IdlePanel()->AddSession();
        PopupChoices::settle();
        ASSERT_TRUE(w->TheUIState()->MainAreaShowingAdd());
    }
    window = first;
    chooseClients({kAcme});
    ASSERT_TRUE(first->MainProjectsMenu()->Choose(kInternal));
    window = second;
    chooseClients({kZeta});
    ASSERT_TRUE(second->MainProjectsMenu()->Choose(kInternal));
    PopupChoices::settle();
    ASSERT_EQ(entryOf(first), "Internal");
    ASSERT_EQ(entryOf(second), "Internal");
    build->SetArchived(true);
    extra->SetArchived(true);
    elsewhere();
    EXPECT_EQ(entryOf(first), "Internal");
    EXPECT_EQ(entryOf(second), "Internal");
    window = second;
    chooseClients({QStringLiteral("Kite")});
    EXPECT_EQ(entryOf(second), "Kite work");
    EXPECT_EQ(entryOf(first), "Internal");
}

// c11: the Projects mode's client list, the user opens Acme (two projects:
// nothing chosen), picks Audit; Build archived elsewhere leaves Acme one
// project: the pick stands, and Done saves the entry in Audit.
TEST_F(AnEntryBesideAClientChoice, ADrillDownThinnedElsewhereKeepsThePick) {
    ASSERT_NO_FATAL_FAILURE(open(1));
    window->TheUIState()->SetMode(3, true);
    select(2);
    settle();
    window->IdlePanel()->AddSession();
    PopupChoices::settle();
    bool opened = false;
    for (int i = 0; i < list()->RowCount() && !opened; ++i)
        if (list()->IsRowASubtotal(i) && list()->Cell(i, 4).trimmed() == kAcme) {
            list()->ClickSubtotal(i);
            settle();
            opened = true;
        }
    ASSERT_TRUE(opened) << described();
    EXPECT_EQ(entryProject(), "Design");
    ASSERT_EQ(listedProjects(), "Build|Design");
    ASSERT_TRUE(window->MainProjectsMenu()->Choose(kAudit));
    PopupChoices::settle();
    build->SetArchived(true);
    elsewhere();
    EXPECT_EQ(listedProjects(), "Design");
    EXPECT_EQ(entryProject(), "Audit");
    auto entry = window->CurrentSession();
    entry->SetTime(1800);
    window->bDone_ButtonPushed();
    settle();
    EXPECT_FALSE(entry->Invisible());
    ASSERT_TRUE(entry->myProject());
    EXPECT_EQ(entry->myProject()->Name().toStdString(), "Audit");
}

}  // namespace
