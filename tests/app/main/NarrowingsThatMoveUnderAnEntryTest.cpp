// A list narrowed to one project or one category chooses it for the entry
// being typed; what the user picks in the menus afterwards stands. These are
// the narrowings that move under the entry without the user narrowing
// anything: the narrowed category or project merged into another meanwhile,
// one of two narrowings changed while the other stays, a narrowing changed
// and changed back. What the menus name just before Done is what Done bills,
// in memory and in the saved file.
#include "tests/app/main/EntryFieldsFixture.h"
#include "tests/support/QtPrinters.h"

#include "core/changes/DataToFromSync.h"
#include "model/category/CatKeeper_o.h"
#include "model/category/Category.h"
#include "model/client/Client.h"
#include "model/client/ClientKeeper.h"
#include "model/stores/Stores.h"
#include "sync/cloud/DravikBase.h"
#include "ui/controls/ModeState.h"
#include "ui/controls/ViewData.h"
#include "ui/main/CatChanger_o.h"
#include "ui/main/ProjectsMenu_o.h"

namespace {

class NarrowingsThatMoveUnderAnEntry : public EntryFields {
protected:
    void deliver() {
        for (int pass = 0; pass < 3; ++pass) {
            if (app->Dravik)
                app->Dravik->MyBroadcaster->ProcessQueue(true);
            app->SessionBroadcaster->ProcessQueue(true);
            if (w && w->CurrentSession())
                w->CurrentSession()->Bus()->ProcessQueue(true);
            for (const auto& bus : Stores::Buses(*app))
                bus->ProcessQueue(true);
            QCoreApplication::processEvents();
        }
    }
    // Design (default General), Gamma (default Ops), Delta and Epsilon
    // (default General); categories General 40, Dev 80, Ops 50, Admin 30.
    void freshFile() {
        closeWindows();
        w = nullptr;
        entry.reset();
        File::CloseWithoutSaving(false);
        ASSERT_NO_FATAL_FAILURE(openFileWithDesign());
        app->Prefs->MoneySymbol = QStringLiteral("$");
        general = addCategory("General", 40);
        dev = addCategory("Dev", 80);
        ops = addCategory("Ops", 50);
        admin = addCategory("Admin", 30);
        design->SetDefaultCategory(general);
        gamma = addProject("Gamma", ops);
        delta = addProject("Delta", general);
        epsilon = addProject("Epsilon", general);
        deliver();
    }
    std::shared_ptr<Category> addCategory(const char* name, int rate) {
        auto c = Category::make(QString::fromLatin1(name), Currency::fromUnits(rate), 0, QString());
        app->CatKeeper->AddNewCategory(c, true);
        return c;
    }
    std::shared_ptr<Project> addProject(const char* name, const std::shared_ptr<Category>& byDefault) {
        auto p = std::make_shared<Project>(QString::fromLatin1(name), QString());
        app->ProjectKeeper->AddNewProject(p, true, false);
        p->SetDefaultCategory(byDefault);
        return p;
    }
    ViewData* view(MainWindow* in = nullptr) {
        return (in ? in : w)->TheUIState()->GetCurrentState()->ViewData();
    }
    // The list narrowed as the filter bar narrows it, and laid out again.
    void narrow(const std::vector<std::shared_ptr<Project>>& projects,
                const std::vector<std::shared_ptr<Category>>& categories, MainWindow* in = nullptr) {
        in = in ? in : w;
        if (!projects.empty())
            view(in)->SetProjects(projects, false, true);
        view(in)->SetCategories(categories);
        in->TheUIState()->Update(true);
        deliver();
    }
    CatChanger_o* categoryMenu(MainWindow* in = nullptr) {
        return (in ? in : w)->ControlAs<CatChanger_o>(QStringLiteral("MainCategoryMenu"));
    }
    void pickCategory(const std::shared_ptr<Category>& cat, MainWindow* in = nullptr) {
        CatChanger_o* menu = categoryMenu(in);
        ASSERT_TRUE(menu);
        int row = -1;
        for (int i = 0; i < menu->count(); ++i)
            if (menu->CategoryAt(i) == cat)
                row = i;
        ASSERT_GE(row, 0) << "the menu offers " << cat->Name().toStdString();
        ASSERT_TRUE(menu->Choose(row));
        deliver();
    }
    // "project|category" that the menus name.
    std::string menusShow(MainWindow* in = nullptr) {
        in = in ? in : w;
        return (in->MainProjectsMenu()->Text() + QLatin1Char('|') + categoryMenu(in)->currentText()).toStdString();
    }
    static std::string held(const std::shared_ptr<Session>& s) {
        return ((s->myProject() ? s->myProject()->Name() : QStringLiteral("(none)")) + QLatin1Char('|') +
                (s->TheCategory() ? s->TheCategory()->Name() : QStringLiteral("(none)")))
            .toStdString();
    }
    // "project|category|seconds" of the entry after Done, in the next reading
    // of the saved file.
    std::string doneAndSaved() {
        const QString uid = entry->UID;
        w->bDone_ButtonPushed();
        deliver();
        EXPECT_FALSE(entry->Invisible());
        EXPECT_TRUE(File::SaveFile());
        File::CloseWithoutSaving(false);
        w = nullptr;
        app->Event_OpenDocument(FolderItem(dataPath()));
        EXPECT_TRUE(File::FileLoaded);
        const auto s = app->SessionKeeper->GetSession(uid);
        if (!s || s->Deleted() || s->Invisible())
            return "gone";
        return ((s->myProject() ? s->myProject()->Name() : QStringLiteral("(none)")) + QLatin1Char('|') +
               (s->TheCategory() ? s->TheCategory()->Name() : QStringLiteral("(none)")) + QLatin1Char('|') +
               QString::number(s->GetTimeUnrounded()))
            .toStdString();
    }
    void typedEntry() {
        ASSERT_NO_FATAL_FAILURE(entryAt("2026-06-10 12:00:00 +02:00", "2026-06-10 10:00:00 +02:00", 600));
        deliver();
    }

    std::shared_ptr<Category> general, dev, ops, admin;
    std::shared_ptr<Project> gamma, delta, epsilon;
};

// C4/C5: the list narrowed to Dev (or to Design); the user picks Ops (or
// Gamma) for the entry. Then the narrowed record is merged into another one,
// here or on the other computer: the filter now names its successor, but the
// user narrowed nothing anew. The entry stays as the user picked it, and Done
// bills that.
TEST_F(NarrowingsThatMoveUnderAnEntry, APickOutlastsTheNarrowedRecordMergedAway) {
    enum class Merge { CategoryHere, CategoryTwice, ProjectHere, ProjectTwice };
    const struct {
        const char* name;
        Merge merge;
        const char* shownAfterPick;
        const char* saved;
    } rows[] = {
        {"Dev deleted into General", Merge::CategoryHere, "Design|Ops", "Design|Ops|600"},
        {"Dev deleted into General, General into Admin", Merge::CategoryTwice, "Design|Ops", "Design|Ops|600"},
        {"Design merged into Delta", Merge::ProjectHere, "Gamma|Ops", "Gamma|Ops|600"},
        {"Design merged into Delta, Delta into Epsilon", Merge::ProjectTwice, "Gamma|Ops", "Gamma|Ops|600"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        ASSERT_NO_FATAL_FAILURE(freshFile());
        ASSERT_NO_FATAL_FAILURE(windowAt("2026-06-10 12:00:00 +02:00"));
        const bool category = r.merge == Merge::CategoryHere || r.merge == Merge::CategoryTwice;
        if (category)
            narrow({}, {dev});
        else
            narrow({design}, {});
        ASSERT_NO_FATAL_FAILURE(typedEntry());
        if (category) {
            ASSERT_EQ(entry->TheCategory(), dev);
            ASSERT_NO_FATAL_FAILURE(pickCategory(ops));
        } else {
            ASSERT_TRUE(w->MainProjectsMenu()->Choose(QStringLiteral("Gamma")));
            deliver();
        }
        ASSERT_EQ(menusShow(), std::string(r.shownAfterPick));

        switch (r.merge) {
        case Merge::CategoryHere: ASSERT_TRUE(app->CatKeeper->DeleteCategory(dev, general)); break;
        case Merge::CategoryTwice:
            ASSERT_TRUE(app->CatKeeper->DeleteCategory(dev, general));
            deliver();
            app->UpdateAllWindows();
            deliver();
            ASSERT_TRUE(app->CatKeeper->DeleteCategory(general, admin));
            break;
        case Merge::ProjectHere: app->ProjectKeeper->MergeProjects(delta, design); break;
        case Merge::ProjectTwice:
            app->ProjectKeeper->MergeProjects(delta, design);
            deliver();
            app->UpdateAllWindows();
            deliver();
            app->ProjectKeeper->MergeProjects(epsilon, delta);
            break;
        }
        deliver();
        app->UpdateAllWindows();
        deliver();
        EXPECT_EQ(menusShow(), std::string(r.shownAfterPick));
        EXPECT_EQ(doneAndSaved(), std::string(r.saved));
    }
}

// C2: one narrowing moves while the other stays. The list narrowed to Design
// and Dev: the entry is Design, Dev. The project narrowing then changes to
// Gamma (its default is Ops), the category narrowing still Dev: the entry
// follows both, Gamma and Dev, as a fresh entry under that list would be;
// likewise the other way round. A narrowing changed and changed back chooses
// its record again.
TEST_F(NarrowingsThatMoveUnderAnEntry, EachNarrowingStillChoosesWhenTheOtherMoves) {
    enum class Then { ProjectToGamma, CategoryToOps, CategoryToOpsAndBack };
    const struct {
        const char* name;
        Then then;
        const char* shown;
        const char* saved;
    } rows[] = {
        {"project narrowing to Gamma, Dev kept", Then::ProjectToGamma, "Gamma|Dev", "Gamma|Dev|600"},
        {"category narrowing to Ops, Design kept", Then::CategoryToOps, "Design|Ops", "Design|Ops|600"},
        {"Ops picked, narrowing to General and back to Dev", Then::CategoryToOpsAndBack, "Design|Dev",
         "Design|Dev|600"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        ASSERT_NO_FATAL_FAILURE(freshFile());
        ASSERT_NO_FATAL_FAILURE(windowAt("2026-06-10 12:00:00 +02:00"));
        narrow({design}, {dev});
        ASSERT_NO_FATAL_FAILURE(typedEntry());
        ASSERT_EQ(menusShow(), "Design|Dev");
        switch (r.then) {
        case Then::ProjectToGamma: narrow({gamma}, {dev}); break;
        case Then::CategoryToOps: narrow({design}, {ops}); break;
        case Then::CategoryToOpsAndBack:
            ASSERT_NO_FATAL_FAILURE(pickCategory(ops));
            narrow({design}, {general});
            ASSERT_EQ(menusShow(), "Design|General");
            narrow({design}, {dev});
            break;
        }
        app->UpdateAllWindows();
        deliver();
        EXPECT_EQ(menusShow(), std::string(r.shown));
        EXPECT_EQ(doneAndSaved(), std::string(r.saved));
    }
}

// C6: two main windows, each with an entry typed under a list narrowed to
// a category of its own: the front one narrowed to Dev, the user picks Ops;
// the second narrowed to General, the user picks Dev. Every window refreshed
// (as after a sync), then the new day: each entry keeps what its own menu
// named, the narrowing of one window never reaches the other's entry, and
// Done in each bills its own pick.
TEST_F(NarrowingsThatMoveUnderAnEntry, TwoWindowsKeepTheirOwnPicks) {
    ASSERT_NO_FATAL_FAILURE(freshFile());
    ASSERT_NO_FATAL_FAILURE(windowAt("2026-06-10 12:00:00 +02:00"));
    narrow({}, {dev});
    ASSERT_NO_FATAL_FAILURE(typedEntry());
    ASSERT_NO_FATAL_FAILURE(pickCategory(ops));
    ASSERT_EQ(menusShow(), "Design|Ops");

    auto* second = new MainWindow(design);
    second->resize(1100, 700);
    second->show();
    deliver();
    narrow({}, {general}, second);
    ASSERT_TRUE(second->FileNewSession_Action());
    ASSERT_TRUE(waitUntil([&] { return second->TheUIState()->MainAreaShowingAdd(); }));
    deliver();
    const auto other = second->CurrentSession();
    ASSERT_TRUE(other);
    ASSERT_NE(other, entry);
    other->SetTime(1200);
    other->Update(false, false, std::nullopt, false);
    deliver();
    ASSERT_EQ(held(other), "Design|General");
    ASSERT_NO_FATAL_FAILURE(pickCategory(dev, second));
    ASSERT_EQ(menusShow(second), "Design|Dev");

    app->UpdateAllWindows();
    deliver();
    clock->setNow(localTextMs(QStringLiteral("2026-06-11 00:00:05 +02:00")));
    for (MainWindow* each : {w, second})
        each->NewDay();
    deliver();
    EXPECT_EQ(held(entry), "Design|Ops");
    EXPECT_EQ(menusShow(), "Design|Ops");
    EXPECT_EQ(held(other), "Design|Dev");
    EXPECT_EQ(menusShow(second), "Design|Dev");

    second->bDone_ButtonPushed();
    deliver();
    EXPECT_FALSE(other->Invisible());
    EXPECT_EQ(held(other), "Design|Dev");
    EXPECT_EQ(held(entry), "Design|Ops");
    EXPECT_EQ(doneAndSaved(), "Design|Ops|600");
    const auto back = app->SessionKeeper->GetSession(other->UID);
    ASSERT_TRUE(back);
    EXPECT_FALSE(back->Deleted() || back->Invisible());
    EXPECT_EQ(held(back), "Design|Dev");
    EXPECT_EQ(back->GetTimeUnrounded(), 1200);
}

// C19b: under a list narrowed to Dev the user picks Ops for an entry (or,
// narrowed to Design, picks Gamma), then Done and add more. The next entry
// goes on with the last one's work and its menus name the same. Whatever
// they name then is what it keeps: a refresh of every window (as after a
// sync) or the new day a moment later does not change the entry under the
// user's typing, and Done bills what the menus named.
TEST_F(NarrowingsThatMoveUnderAnEntry, TheNextEntryKeepsWhatItOpenedWith) {
    enum class Then { AllWindows, NewDay };
    const struct {
        const char* name;
        bool byProject;
        Then then;
        const char* shown;
    } rows[] = {
        {"Ops picked under Dev, every window refreshed", false, Then::AllWindows, "Design|Ops"},
        {"Ops picked under Dev, the new day", false, Then::NewDay, "Design|Ops"},
        {"Gamma picked under Design, every window refreshed", true, Then::AllWindows, "Gamma|Ops"},
        {"Gamma picked under Design, the new day", true, Then::NewDay, "Gamma|Ops"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        ASSERT_NO_FATAL_FAILURE(freshFile());
        ASSERT_NO_FATAL_FAILURE(windowAt("2026-06-10 12:00:00 +02:00"));
        if (r.byProject)
            narrow({design}, {});
        else
            narrow({}, {dev});
        ASSERT_NO_FATAL_FAILURE(typedEntry());
        if (r.byProject) {
            ASSERT_TRUE(w->MainProjectsMenu()->Choose(QStringLiteral("Gamma")));
            deliver();
        } else {
            ASSERT_NO_FATAL_FAILURE(pickCategory(ops));
        }
        const auto first = entry;
        w->AddAnother();
        deliver();
        entry = w->CurrentSession();
        ASSERT_TRUE(entry);
        ASSERT_NE(entry, first);
        ASSERT_TRUE(w->TheUIState()->MainAreaShowingAdd());
        EXPECT_EQ(held(first), std::string(r.shown));
        EXPECT_EQ(menusShow(), std::string(r.shown));
        EXPECT_EQ(held(entry), std::string(r.shown));
        entry->SetTime(900);
        entry->Update(false, false, std::nullopt, false);
        deliver();

        if (r.then == Then::AllWindows) {
            app->UpdateAllWindows();
        } else {
            clock->setNow(localTextMs(QStringLiteral("2026-06-11 00:00:05 +02:00")));
            w->NewDay();
        }
        deliver();
        EXPECT_EQ(menusShow(), std::string(r.shown));
        EXPECT_EQ(held(entry), std::string(r.shown));
        EXPECT_EQ(doneAndSaved(), std::string(r.shown) + "|900");
    }
}

// C4b: the list narrowed to Dev and General; the user picks Ops for the
// entry. General is then deleted on the other computer, with nothing in its
// place: the list now shows Dev alone, but the user narrowed nothing, and a
// sync must not move the entry she is typing to Dev. Done bills Ops.
TEST_F(NarrowingsThatMoveUnderAnEntry, APickOutlastsANarrowingLeftWithOneRecordByASync) {
    ASSERT_NO_FATAL_FAILURE(freshFile());
    ASSERT_NO_FATAL_FAILURE(windowAt("2026-06-10 12:00:00 +02:00"));
    design->SetDefaultCategory(ops);
    narrow({}, {dev, general});
    ASSERT_NO_FATAL_FAILURE(typedEntry());
    ASSERT_NO_FATAL_FAILURE(pickCategory(ops));
    ASSERT_EQ(menusShow(), "Design|Ops");
    auto row = std::make_shared<DataToFromSync>(QStringLiteral("Category"), true);
    row->AddDataPublic("guid", general->UID());
    app->Dravik->MyBroadcaster->AddToQueue(QVariant::fromValue(row), nullptr, QString());
    deliver();
    ASSERT_TRUE(general->Deleted());
    app->UpdateAllWindows();
    deliver();
    EXPECT_EQ(menusShow(), "Design|Ops");
    EXPECT_EQ(doneAndSaved(), "Design|Ops|600");
}

// C3-C6: the list narrowed to Design (by the project filter, or by the client
// Acme whose one project Design is) or to the category Dev; the user picks
// Gamma (or Ops) for the entry. The narrowed record is then renamed, or
// archived and unarchived again, as a sync from the other computer does,
// and every window is refreshed after each change. The user narrowed
// nothing anew: the entry keeps her pick and Done bills it.
TEST_F(NarrowingsThatMoveUnderAnEntry, APickOutlastsTheNarrowedRecordChangedElsewhere) {
    enum class By { Project, Client, Category };
    enum class Change { Renamed, RenamedInCase, ArchivedAndBack, OffTheClientAndBack };
    const struct {
        const char* name;
        By by;
        Change change;
        const char* shown;
    } rows[] = {
        {"C3 project narrowing, Design renamed Design 2", By::Project, Change::Renamed, "Gamma|Ops"},
        {"C4 project narrowing, Design renamed DESIGN", By::Project, Change::RenamedInCase, "Gamma|Ops"},
        {"C5 project narrowing, Design archived and unarchived", By::Project, Change::ArchivedAndBack, "Gamma|Ops"},
        {"C5b client narrowing, Design archived and unarchived", By::Client, Change::ArchivedAndBack, "Gamma|Ops"},
        {"C5c client narrowing, Design renamed Design 2", By::Client, Change::Renamed, "Gamma|Ops"},
        {"C5e client narrowing, Design taken off Acme and given back", By::Client, Change::OffTheClientAndBack,
         "Gamma|Ops"},
        {"C5d category narrowing, Dev archived and unarchived", By::Category, Change::ArchivedAndBack, "Design|Ops"},
        {"C4b category narrowing, Dev renamed DEV", By::Category, Change::RenamedInCase, "Design|Ops"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        ASSERT_NO_FATAL_FAILURE(freshFile());
        std::shared_ptr<Client> acme;
        if (r.by == By::Client) {
            acme = std::make_shared<Client>(QStringLiteral("Acme"));
            app->ClientKeeper->AddClient(acme);
            design->SetClient(acme);
            deliver();
        }
        ASSERT_NO_FATAL_FAILURE(windowAt("2026-06-10 12:00:00 +02:00"));
        switch (r.by) {
        case By::Project: narrow({design}, {}); break;
        case By::Category: narrow({}, {dev}); break;
        case By::Client:
            view()->SetClients({acme});
            w->TheUIState()->Update(true);
            deliver();
            ASSERT_EQ(view()->GetProjects().size(), 1u);
            break;
        }
        ASSERT_NO_FATAL_FAILURE(typedEntry());
        if (r.by == By::Category) {
            ASSERT_EQ(held(entry), "Design|Dev");
            ASSERT_NO_FATAL_FAILURE(pickCategory(ops));
        } else {
            ASSERT_EQ(held(entry), "Design|General");
            ASSERT_TRUE(w->MainProjectsMenu()->Choose(QStringLiteral("Gamma")));
            deliver();
        }
        ASSERT_EQ(menusShow(), std::string(r.shown));

        const auto refreshed = [&] {
            deliver();
            app->UpdateAllWindows();
            deliver();
        };
        const bool category = r.by == By::Category;
        switch (r.change) {
        case Change::Renamed:
            design->SetName(QStringLiteral("Design 2"));
            refreshed();
            break;
        case Change::RenamedInCase:
            if (category)
                dev->SetName(QStringLiteral("DEV"));
            else
                design->SetName(QStringLiteral("DESIGN"));
            refreshed();
            break;
        case Change::ArchivedAndBack:
            if (category)
                dev->SetArchived(true);
            else
                design->SetArchived(true);
            refreshed();
            if (category)
                dev->SetArchived(false);
            else
                design->SetArchived(false);
            refreshed();
            break;
        case Change::OffTheClientAndBack:
            design->SetClient(nullptr);
            refreshed();
            design->SetClient(acme);
            refreshed();
            break;
        }
        EXPECT_EQ(menusShow(), std::string(r.shown));
        EXPECT_EQ(held(entry), std::string(r.shown));
        EXPECT_EQ(doneAndSaved(), std::string(r.shown) + "|600");
    }
}

// C10/C13: the list narrowed to Design and Dev; the user picks Gamma and Ops
// for the entry, then Cancel (nothing kept) or Done. Picking Gamma adds it to
// the list, which then shows Design and Gamma: the next entry stays on the
// window's project, Gamma. The list still narrowed to Dev alone chooses Dev
// for that new entry again: Ops was picked for the last entry, not this one.
TEST_F(NarrowingsThatMoveUnderAnEntry, TheNextEntryUnderTheSameListIsNarrowedAgain) {
    for (bool cancel : {true, false}) {
        SCOPED_TRACE(cancel ? "C13 Cancel" : "C10 Done");
        ASSERT_NO_FATAL_FAILURE(freshFile());
        ASSERT_NO_FATAL_FAILURE(windowAt("2026-06-10 12:00:00 +02:00"));
        narrow({design}, {dev});
        ASSERT_NO_FATAL_FAILURE(typedEntry());
        ASSERT_TRUE(w->MainProjectsMenu()->Choose(QStringLiteral("Gamma")));
        deliver();
        ASSERT_NO_FATAL_FAILURE(pickCategory(ops));
        ASSERT_EQ(menusShow(), "Gamma|Ops");
        const auto first = entry;
        if (cancel)
            w->bCancel_ButtonPushed();
        else
            w->bDone_ButtonPushed();
        deliver();
        app->UpdateAllWindows();
        deliver();
        ASSERT_TRUE(w->FileNewSession_Action());
        ASSERT_TRUE(waitUntil([&] { return w->TheUIState()->MainAreaShowingAdd(); }));
        deliver();
        const auto next = w->CurrentSession();
        ASSERT_TRUE(next);
        ASSERT_NE(next, first);
        EXPECT_EQ(view()->GetProjects().size(), 2u);
        EXPECT_EQ(held(next), "Gamma|Dev");
        EXPECT_EQ(menusShow(), "Gamma|Dev");
        if (cancel) {
            const auto s = app->SessionKeeper->GetSession(first->UID);
            EXPECT_TRUE(!s || s->Deleted() || s->Invisible()) << "a cancelled entry is not kept";
        } else {
            EXPECT_FALSE(first->Invisible());
            EXPECT_EQ(held(first), "Gamma|Ops");
        }
    }
}


// C7/C8: the list narrowed to Design and Dev; the user picks Gamma (the list
// then shows Design and Gamma) and Ops. She then switches the window to
// another navigation view, and back. A view narrowed to records the entry
// was not narrowed to chooses them for it; a view narrowed to the category
// the entry was already narrowed to is no new narrowing, and her pick stands.
TEST_F(NarrowingsThatMoveUnderAnEntry, ANavigationViewSwitchedUnderTheEntry) {
    const struct {
        const char* name;
        bool toDeltaAndAdmin;
        const char* inOther;
        const char* back;
    } rows[] = {
        {"C7 the other view narrowed to Delta and Admin", true, "Delta|Admin", "Delta|Dev"},
        {"C8 the other view narrowed to Dev alone", false, "Gamma|Ops", "Gamma|Ops"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        ASSERT_NO_FATAL_FAILURE(freshFile());
        ASSERT_NO_FATAL_FAILURE(windowAt("2026-06-10 12:00:00 +02:00"));
        UIState* state = w->TheUIState();
        const int first = state->Mode() ? state->Mode() : 1;
        const int other = first == 1 ? 2 : 1;
        state->SetMode(first, false);
        narrow({design}, {dev});
        ASSERT_NO_FATAL_FAILURE(typedEntry());
        ASSERT_EQ(held(entry), "Design|Dev");
        ASSERT_TRUE(w->MainProjectsMenu()->Choose(QStringLiteral("Gamma")));
        deliver();
        ASSERT_NO_FATAL_FAILURE(pickCategory(ops));
        ASSERT_EQ(menusShow(), "Gamma|Ops");

        state->SetMode(other, false);
        if (r.toDeltaAndAdmin)
            narrow({delta}, {admin});
        else
            narrow({}, {dev});
        ASSERT_EQ(w->CurrentSession(), entry);
        EXPECT_EQ(held(entry), std::string(r.inOther));
        EXPECT_EQ(menusShow(), std::string(r.inOther));

        state->SetMode(first, true);
        deliver();
        app->UpdateAllWindows();
        deliver();
        EXPECT_EQ(held(entry), std::string(r.back));
        EXPECT_EQ(menusShow(), std::string(r.back));
        EXPECT_EQ(doneAndSaved(), std::string(r.back) + "|600");
    }
}


// C1/C2: the front window narrowed to Design, the user picks Gamma for its
// entry. A second main window on another navigation view, narrowed to Delta,
// opens an entry: Delta is chosen for that entry alone. Every window then
// refreshed (as after a sync): the front entry stays in Gamma, the second in
// Delta, and Done in each bills its own.
TEST_F(NarrowingsThatMoveUnderAnEntry, ASecondWindowOnAnotherViewNarrowsOnlyItsOwnEntry) {
    ASSERT_NO_FATAL_FAILURE(freshFile());
    ASSERT_NO_FATAL_FAILURE(windowAt("2026-06-10 12:00:00 +02:00"));
    const int first = w->TheUIState()->Mode() ? w->TheUIState()->Mode() : 1;
    w->TheUIState()->SetMode(first, false);
    narrow({design}, {});
    ASSERT_NO_FATAL_FAILURE(typedEntry());
    ASSERT_TRUE(w->MainProjectsMenu()->Choose(QStringLiteral("Gamma")));
    deliver();
    ASSERT_EQ(menusShow(), "Gamma|Ops");

    auto* second = new MainWindow(design);
    second->resize(1100, 700);
    second->show();
    deliver();
    second->TheUIState()->SetMode(first == 1 ? 2 : 1, false);
    narrow({delta}, {}, second);
    ASSERT_EQ(held(entry), "Gamma|Ops");
    ASSERT_TRUE(second->FileNewSession_Action());
    ASSERT_TRUE(waitUntil([&] { return second->TheUIState()->MainAreaShowingAdd(); }));
    deliver();
    const auto other = second->CurrentSession();
    ASSERT_TRUE(other);
    ASSERT_NE(other, entry);
    other->SetTime(1200);
    other->Update(false, false, std::nullopt, false);
    // The fixture's delivery runs the front window's session bus only.
    const auto deliverBoth = [&] {
        deliver();
        other->Bus()->ProcessQueue(true);
        deliver();
    };
    deliverBoth();
    EXPECT_EQ(held(other), "Delta|General");
    EXPECT_EQ(menusShow(second), "Delta|General");

    app->UpdateAllWindows();
    deliverBoth();
    EXPECT_EQ(held(entry), "Gamma|Ops");
    EXPECT_EQ(menusShow(), "Gamma|Ops");
    EXPECT_EQ(held(other), "Delta|General");
    EXPECT_EQ(menusShow(second), "Delta|General");

    second->bDone_ButtonPushed();
    deliver();
    EXPECT_FALSE(other->Invisible());
    EXPECT_EQ(held(entry), "Gamma|Ops");
    EXPECT_EQ(doneAndSaved(), "Gamma|Ops|600");
    const auto back = app->SessionKeeper->GetSession(other->UID);
    ASSERT_TRUE(back);
    EXPECT_FALSE(back->Deleted() || back->Invisible());
    EXPECT_EQ(held(back), "Delta|General");
    EXPECT_EQ(back->GetTimeUnrounded(), 1200);
}


}  // namespace

