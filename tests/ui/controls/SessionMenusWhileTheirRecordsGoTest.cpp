// The category and project menus of the session list hold the chosen
// sessions and every record they offer while they are open, and the dialogs
// they open hold the sessions until the user saves. A session deleted
// meanwhile (by a sync, another window or a phone) must stay deleted, and a
// category or project deleted meanwhile must not take the sessions with it.
#include "tests/ui/controls/SessionMenusFixture.h"

#include <algorithm>

namespace {

bool holds(const std::shared_ptr<Project>& project, const std::shared_ptr<Session>& session) {
    const auto all = project->GetAllSessions();
    return std::find(all.begin(), all.end(), session) != all.end();
}

class SessionMenusWhileTheirRecordsGo : public SessionMenus {
protected:
    // Opens the menu of either kind on the sessions, runs `meanwhile` while
    // it is open, then picks the entry.
    void openAndPick(bool projectMenu, const std::vector<std::shared_ptr<Session>>& chosen,
                     const std::function<void()>& meanwhile, const QString& pick) {
        bool done = false;
        OnNextMenu([&](QMenu* menu) {
            meanwhile();
            done = true;
            for (QAction* a : menu->actions())
                if (!a->isSeparator() && shownText(a) == pick) {
                    menu->setActiveAction(a);
                    QTest::keyClick(menu, Qt::Key_Return);
                    return;
                }
            ADD_FAILURE() << "no entry " << pick.toStdString();
            menu->close();
        });
        if (projectMenu) {
            auto popup = ProjectPopup::Create(chosen, nullptr, nullptr, 200, 500);
            ASSERT_TRUE(popup);
        } else {
            auto popup = CatPopup::Create();
            popup->ShowMenu(chosen, 200, 500);
        }
        EXPECT_TRUE(waitUntil([&] { return done && !QApplication::activePopupWidget(); }));
        flush();
    }
    void deleteSession(const std::shared_ptr<Session>& s) { s->Delete(true, nullptr, true, false); }
    void expectGone(const std::shared_ptr<Session>& s) {
        EXPECT_TRUE(s->Deleted());
        EXPECT_FALSE(app->SessionKeeper->GetSession(s->UID)) << "the deleted session is back in the store";
        for (const auto& p : {acme, beta, gamma})
            EXPECT_FALSE(holds(p, s)) << "the deleted session is back in " << p->GetName().toStdString();
    }
};

// M1, M3: one of three chosen sessions is deleted while the menu is open;
// the choice reaches the other two and leaves the deleted one deleted.
TEST_F(SessionMenusWhileTheirRecordsGo, ASessionDeletedWhileTheMenuIsOpenStaysDeleted) {
    for (bool projectMenu : {false, true}) {
        SCOPED_TRACE(projectMenu ? "project menu" : "category menu");
        auto chosen = sessions(3, design, acme);
        openAndPick(projectMenu, chosen, [&] { deleteSession(chosen[1]); },
                    projectMenu ? QStringLiteral("Beta") : QStringLiteral("Writing"));
        expectGone(chosen[1]);
        for (int i : {0, 2}) {
            if (projectMenu) {
                EXPECT_EQ(chosen[i]->myProject(), beta);
                EXPECT_TRUE(holds(beta, chosen[i]));
            } else {
                EXPECT_EQ(chosen[i]->TheCategory(), writing);
            }
            EXPECT_FALSE(chosen[i]->Deleted());
        }
    }
}

// M2, M4: the project or category the user picks was deleted while the menu
// was open; the sessions stay where they were, alive.
TEST_F(SessionMenusWhileTheirRecordsGo, ARecordDeletedWhileTheMenuIsOpenTakesNoSession) {
    {
        SCOPED_TRACE("project menu, Beta deleted");
        auto chosen = sessions(2, design, acme);
        openAndPick(true, chosen, [&] { app->ProjectKeeper->Delete(beta); }, QStringLiteral("Beta"));
        for (const auto& s : chosen) {
            EXPECT_FALSE(s->Deleted());
            EXPECT_EQ(s->myProject(), acme);
            EXPECT_TRUE(holds(acme, s));
            EXPECT_TRUE(app->SessionKeeper->GetSession(s->UID));
        }
    }
    {
        SCOPED_TRACE("category menu, Writing deleted");
        auto chosen = sessions(2, design, gamma);
        openAndPick(false, chosen, [&] { EXPECT_TRUE(app->CatKeeper->DeleteCategory(writing, nullptr)); },
                    QStringLiteral("Writing"));
        for (const auto& s : chosen)
            EXPECT_EQ(s->TheCategory(), design);
    }
}

// M5: sessions handed to the new-project or new-category dialog, one deleted
// before the user saves: the new record receives only the live ones.
TEST_F(SessionMenusWhileTheirRecordsGo, ASessionDeletedWhileTheNewRecordDialogIsOpenStaysDeleted) {
    {
        SCOPED_TRACE("new project");
        auto chosen = sessions(2, design, acme);
        openAndPick(true, chosen, [] {}, QStringLiteral("New Project..."));
        ASSERT_EQ(calls.size(), 1u);
        ASSERT_TRUE(calls[0].responder);
        deleteSession(chosen[0]);
        flush();
        auto created = newProject(QStringLiteral("Created"));
        calls[0].responder->SetCurrentProject(created);
        flush();
        EXPECT_FALSE(holds(created, chosen[0]));
        expectGone(chosen[0]);
        EXPECT_EQ(chosen[1]->myProject(), created);
    }
    calls.clear();
    {
        SCOPED_TRACE("new category");
        auto chosen = sessions(2, design, acme);
        openAndPick(false, chosen, [] {}, QStringLiteral("New Category..."));
        ASSERT_EQ(calls.size(), 1u);
        ASSERT_TRUE(calls[0].maker);
        deleteSession(chosen[0]);
        flush();
        auto created = newCategory(QStringLiteral("Review"), Currency());
        calls[0].maker->SetCurrent(created);
        flush();
        expectGone(chosen[0]);
        EXPECT_EQ(chosen[1]->TheCategory(), created);
    }
}

// M6: the project or category the user picks was merged into another while
// the menu was open (once, or twice along a chain): the sessions go where
// the merged record's own sessions went.
TEST_F(SessionMenusWhileTheirRecordsGo, ARecordMergedWhileTheMenuIsOpenLeadsToWhereItWent) {
    auto delta = newProject(QStringLiteral("Delta"));
    delta->SetMenuOrder(4);
    {
        SCOPED_TRACE("Beta merged into Gamma");
        auto chosen = sessions(2, design, acme);
        openAndPick(true, chosen, [&] { app->ProjectKeeper->MergeProjects(gamma, beta); }, QStringLiteral("Beta"));
        for (const auto& s : chosen) {
            EXPECT_FALSE(s->Deleted());
            EXPECT_EQ(s->myProject(), gamma);
            EXPECT_TRUE(holds(gamma, s));
        }
    }
    {
        SCOPED_TRACE("Gamma merged into Delta, then Delta into Acme");
        auto target = newProject(QStringLiteral("Target"));
        target->SetMenuOrder(5);
        auto chosen = sessions(2, design, target);
        openAndPick(true, chosen, [&] {
            app->ProjectKeeper->MergeProjects(delta, gamma);
            app->ProjectKeeper->MergeProjects(acme, delta);
        }, QStringLiteral("Gamma"));
        for (const auto& s : chosen) {
            EXPECT_FALSE(s->Deleted());
            EXPECT_EQ(s->myProject(), acme);
            EXPECT_TRUE(holds(acme, s));
        }
    }
    {
        SCOPED_TRACE("Writing deleted with Meetings taking its place");
        auto chosen = sessions(2, design, acme);
        openAndPick(false, chosen, [&] { EXPECT_TRUE(app->CatKeeper->DeleteCategory(writing, meetings)); },
                    QStringLiteral("Writing"));
        for (const auto& s : chosen)
            EXPECT_EQ(s->TheCategory(), meetings);
    }
}

// M7: an expense chosen with timed sessions keeps its amount when the menus
// give it a category with an hourly rate or move it to another project; the
// timed session beside it is paid at the new rate.
TEST_F(SessionMenusWhileTheirRecordsGo, AnExpenseKeepsItsAmountThroughEitherMenu) {
    auto consulting = newCategory(QStringLiteral("Consulting"), Currency::fromUnits(80));
    auto timed = newSession(acme, 3600, QStringLiteral("call"), design);
    auto expense = acme->AddExpense(Date::now(), 0, QStringLiteral("train"), design, Currency::fromCents(2500),
                                    Currency(), QString(), true, false, nullptr, false, QString(), true);
    ASSERT_TRUE(expense);
    ASSERT_EQ(expense->GetMoney(true, true), Currency::fromCents(2500));
    const std::vector<std::shared_ptr<Session>> chosen{timed, expense};
    openAndPick(false, chosen, [] {}, QStringLiteral("Consulting"));
    EXPECT_EQ(timed->GetMoney(true, true), Currency::fromUnits(80));
    EXPECT_EQ(expense->TheCategory(), consulting);
    EXPECT_EQ(expense->GetMoney(true, true), Currency::fromCents(2500));
    openAndPick(true, chosen, [] {}, QStringLiteral("Beta"));
    EXPECT_EQ(expense->myProject(), beta);
    EXPECT_EQ(expense->GetMoney(true, true), Currency::fromCents(2500));
    EXPECT_EQ(timed->GetMoney(true, true), Currency::fromUnits(80));
}

}  // namespace
