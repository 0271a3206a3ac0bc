// What the main window's session list shows while the project manager works
// on the projects under it: a merge reaches the list at once, while the
// manager is still open, and stays after Cancel; a deletion or an archive
// reaches it at OK. Each time the list kept up to date reads as a fresh build
// of it, with the hours worked out by hand.
#include "tests/app/MainWindowProgramFixture.h"
#include "tests/app/SessionListListing.h"

#include "model/category/CatKeeper_o.h"
#include "model/category/Category.h"
#include "platform/desktop/UserDialogs.h"
#include "tests/support/QtPrinters.h"
#include "windows/projects/ManagerBox.h"
#include "windows/projects/ProjectManager_w.h"
#include "ui/sessionlist/RowSubtotal.h"

#include <QPushButton>

#include <functional>

namespace {

using Answer = UserDialogs::Answer;

// Fixture shared by both tests. Each test case fills a new default data set, opens it in the
// program, runs a command in a real project manager window and reads the main list back as text or
// row tags. Posted work has to be delivered between a command and the reading of its result.
class ProjectManagerTotalsShown : public MainWindowProgram {
protected:
    // Adds the project manager to the windows the base class accepts. An ASSERT that fails once
    // the manager is open returns before the test's own delete, so the window can outlive the test
    // body.
    bool closesAtEnd(QWidget* w) const override {
        return MainWindowProgram::closesAtEnd(w) || qobject_cast<ProjectManager_w*>(w);
    }
    void deliver() { deliverPosts(*app); }
    // Picks the rows whose text in column 1 is among the names. Rows are visited in list order,
    // whatever the order of the names, and a name with no row is passed over silently.
    static void select(ManagerBox* list, const QStringList& names) {
        list->clearSelection();
        bool first = true;
        for (int i = 0; i < list->RowCount(); ++i)
            if (names.contains(list->Row(i)->text(1))) {
                // setCurrentItem can change the selection by itself, depending on the selection
                // mode, so it runs once, before any row is added to the selection. Run on a later
                // match, it could drop the rows already picked.
                if (first)
                    list->setCurrentItem(list->topLevelItem(i));
                first = false;
                list->topLevelItem(i)->setSelected(true);
            }
    }
    // The subtotal lines of the list with their hours and money, but for the
    // empty "No Project".
    static QStringList subtotals(SessionBox_o& list) {
        // Lines keep the order they have in the list, so a comparison with the joined result also
        // checks the order of the projects: Design, Docs, Web, although they are created as
        // Design, Web, Docs.
        QStringList out;
        for (const QString& line : listing(list).split(QLatin1Char('\n')))
            if (line.startsWith(QLatin1Char('S')) && !line.startsWith(QStringLiteral("S1 No Project |")))
                out << line;
        return out;
    }
};

// C1, G1, G2: Design 0:45 + 0:45, Web 2:15, Docs 0:20 at $60 an hour; 4:05
// and $245.00 in all.
TEST_F(ProjectManagerTotalsShown, TheListShowsEachCommandsHours) {
    struct Case {
        const char* id;
        std::function<void(ProjectManager_w*)> command;  // done in the open window
        QStringList whileOpen;                           // subtotal lines before the window closes
        bool ok;                                         // OK, else Cancel
        QStringList afterClose;
        bool showArchived = false;  // the list's filter shows archived projects
    };
    // Worked from the layout below at $60 an hour: Design 2700 + 2700 = 5400 s, 1h 30m, $90; Docs
    // 1200 s, 20m, $20; Web 8100 s, 2h 15m, $135.
    const QStringList untouched = {"S1 Design | 1h 30m | $90.00", "S1 Docs | 20m | $20.00", "S1 Web | 2h 15m | $135.00"};
    const std::vector<Case> cases = {
        {"C1 merge of Web into Design, then Cancel",
         [&](ProjectManager_w* w) {
             // 5400 + 8100 = 13500 s, which is 3h 45m and $225. Web's own line must vanish, or its
             // hours would be shown twice.
             select(w->ActiveBox, {"Design", "Web"});
             dialogs.answers = {Answer::Yes};
             w->Merge_Action();
         },
         {"S1 Design | 3h 45m | $225.00", "S1 Docs | 20m | $20.00"},
         false,
         {"S1 Design | 3h 45m | $225.00", "S1 Docs | 20m | $20.00"}},
        {"C1 merge of all three, then OK",
         [&](ProjectManager_w* w) {
             // 13500 + 1200 = 14700 s, or 4h 5m and $245, all on the one line that remains.
             select(w->ActiveBox, {"Design", "Web", "Docs"});
             dialogs.answers = {Answer::Yes};
             w->Merge_Action();
         },
         {"S1 Design | 4h 5m | $245.00"},
         true,
         {"S1 Design | 4h 5m | $245.00"}},
        {"G1 Docs deleted: gone at OK",
         [&](ProjectManager_w* w) {
             select(w->ActiveBox, {"Docs"});
             dialogs.answers = {Answer::Yes};
             w->DeleteButton_Action();
         },
         untouched,
         true,
         {"S1 Design | 1h 30m | $90.00", "S1 Web | 2h 15m | $135.00"}},
        {"G1 Docs deleted, then Cancel",
         [&](ProjectManager_w* w) {
             // The same command as in the case before; only the closing button differs, so the
             // pair shows that OK is what makes the deletion count.
             select(w->ActiveBox, {"Docs"});
             dialogs.answers = {Answer::Yes};
             w->DeleteButton_Action();
         },
         untouched,
         false,
         untouched},
        {"G2 Web archived, the list showing archived projects: its hours stay",
         [&](ProjectManager_w* w) {
             select(w->ActiveBox, {"Web"});
             w->MoveBut_Action();
         },
         untouched,
         true,
         untouched,
         true},
        {"G2 Web archived, the list leaving archived projects out",
         [&](ProjectManager_w* w) {
             select(w->ActiveBox, {"Web"});
             w->MoveBut_Action();
         },
         untouched,
         true,
         {"S1 Design | 1h 30m | $90.00", "S1 Docs | 20m | $20.00"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        // The expected texts hold amounts such as $90.00, so the locale is fixed before any data
        // or text is made; the machine's own locale could format them differently.
        QLocale::setDefault(QLocale(QStringLiteral("en_US")));
        app->CreateDefaultData();
        auto build = Category::make(QStringLiteral("Build"), Currency::fromUnits(60), 0x446688, QString());
        app->CatKeeper->AddNewCategory(build, true);
        // Seconds of each session. Design has two, so its subtotal is a real sum and not a copy of
        // a single row.
        const std::pair<const char*, std::vector<int>> layout[] = {
            {"Design", {2700, 2700}}, {"Web", {8100}}, {"Docs", {1200}}};
        for (const auto& [name, seconds] : layout) {
            auto p = std::make_shared<Project>(QString::fromLatin1(name), QString());
            app->ProjectKeeper->AddNewProject(p, true, false);
            for (int s : seconds)
                p->AddSession(Date::now(), s, QStringLiteral("work"), build, Currency(), Currency(),
                              QString(), true, false, nullptr, false, QString(), true, false);
        }
        // A fatal failure inside a helper returns only from that helper; the macro makes it end
        // the test too.
        ASSERT_NO_FATAL_FAILURE(openMadeData());
        MainWindow* main = nullptr;
        SessionBox_o* list = mainListOfAllSessions(*app, main, {1}, false);
        ASSERT_NE(list, nullptr);
        // The filter is set and the list rebuilt before the manager opens, so later differences
        // come from the command or the closing button alone.
        main->TheUIState()->GetCurrentState()->ViewData()->SetShowArchived(c.showArchived);
        main->TheUIState()->Update(true);
        list->UpdateSessions();
        deliver();
        // Holds for either filter setting, since nothing is archived yet. It is fatal because a
        // wrong start would make the later comparisons meaningless.
        ASSERT_EQ(subtotals(*list).join(" ; ").toStdString(), untouched.join(" ; ").toStdString());

        auto* w = new ProjectManager_w;
        // The window must survive its own closing: with this attribute on, Qt would free it on
        // close and the delete below would free it a second time.
        w->setAttribute(Qt::WA_DeleteOnClose, false);
        w->show();
        w->ActiveBoxFocus = true;
        c.command(w);
        deliver();
        // No UpdateSessions call comes before this reading, so the text shows what the list took
        // in by itself. On failure the questions asked are printed as well.
        EXPECT_EQ(subtotals(*list).join(" ; ").toStdString(), c.whileOpen.join(" ; ").toStdString())
            << dialogs.asked.join(" | ").toStdString();
        dialogs.asked.clear();

        (c.ok ? w->OKBut : w->PushButton2)->click();
        deliver();
        // The whole listing is saved before the forced rebuild, then compared with the rebuilt
        // one. Taken after UpdateSessions, it would only compare the rebuild with itself.
        const QString kept = listing(*list);
        EXPECT_EQ(subtotals(*list).join(" ; ").toStdString(), c.afterClose.join(" ; ").toStdString());
        list->UpdateSessions();
        deliver();
        EXPECT_EQ(kept.toStdString(), listing(*list).toStdString());
        delete w;
        closeWindows();
        File::CloseWithoutSaving(false);
    }
}

// T3 (added after reading the tests): the budget bar of the project that
// receives a merge, while the window is still open, reads every hour and
// dollar merged into it against its own budget, not the budgets of the
// projects merged away. Design 0:45 + 0:45, Web 2:15, Docs 0:20 at $60.
TEST_F(ProjectManagerTotalsShown, TheReceivingProjectsBudgetBarCountsTheMergedWork) {
    struct Case {
        const char* id;
        QStringList picked;
        const char* teamProject;  // given a team group, so it receives; none: the first picked
        double designHours, webHours, docsHours;
        int64_t designCents, webCents;
        const char* receiver;
        // Used, budget and the money flag. With the flag false both figures are seconds: 3:45 is
        // 13500 and 3 h is 10800. With it true they are cents: $225.00 is 22500. Adding Web's 10 h
        // to Design's budget would give 46800 instead.
        RowSubtotal::BudgetUse expected;
    } cases[] = {
        {"hours: 3:45 of Design's 3 h", {"Design", "Web"}, nullptr, 3, 10, 0, 0, 0, "Design", {13500, 10800, false}},
        {"money: $225.00 of Design's $200.00", {"Design", "Web"}, nullptr, 0, 0, 0, 20000, 50000, "Design",
         {22500, 20000, true}},
        {"the team project Docs receives all three: 4:05 of its 5 h", {"Design", "Web", "Docs"}, "Docs", 3, 10, 5, 0,
         0, "Docs", {14700, 18000, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        QLocale::setDefault(QLocale(QStringLiteral("en_US")));
        app->CreateDefaultData();
        auto build = Category::make(QStringLiteral("Build"), Currency::fromUnits(60), 0x446688, QString());
        app->CatKeeper->AddNewCategory(build, true);
        const std::tuple<const char*, std::vector<int>, double, int64_t> layout[] = {
            {"Design", {2700, 2700}, c.designHours, c.designCents},
            {"Web", {8100}, c.webHours, c.webCents},
            {"Docs", {1200}, c.docsHours, 0}};
        for (const auto& [name, seconds, hours, cents] : layout) {
            auto p = std::make_shared<Project>(QString::fromLatin1(name), QString());
            app->ProjectKeeper->AddNewProject(p, true, false);
            p->SetBudgetedHours(hours);
            p->SetBudgetedMoney(Currency::fromCents(cents));
            for (int s : seconds)
                p->AddSession(Date::now(), s, QStringLiteral("work"), build, Currency(), Currency(), QString(), true,
                              false, nullptr, false, QString(), true, false);
        }
        ASSERT_NO_FATAL_FAILURE(openMadeData());
        // The team group comes from the cloud's rows, not from the data file.
        if (c.teamProject)
            app->ProjectKeeper->FindProject(QString::fromLatin1(c.teamProject), true)->SetGroup_id(4);
        MainWindow* main = nullptr;
        SessionBox_o* list = mainListOfAllSessions(*app, main, {1}, false);
        ASSERT_NE(list, nullptr);
        deliver();

        auto* w = new ProjectManager_w;
        w->setAttribute(Qt::WA_DeleteOnClose, false);
        w->show();
        w->ActiveBoxFocus = true;
        select(w->ActiveBox, c.picked);
        dialogs.answers = {Answer::Yes};
        w->Merge_Action();
        deliver();
        std::shared_ptr<RowSubtotal> row;
        // Stops at the first subtotal row whose project cell, without surrounding blanks, names
        // the receiver. The row's tag is needed here, since the budget figures are read from it
        // and not from the listing.
        for (int r = 0; r < list->ListCount() && !row; ++r)
            if (list->IsRowASubtotal(r) &&
                list->Cell(r, int(list->ColumnList->Project)).trimmed() == QLatin1String(c.receiver))
                row = std::dynamic_pointer_cast<RowSubtotal>(list->RowTag(r));
        ASSERT_TRUE(row) << listing(*list).toStdString();
        // Looked up again by name after the merge, which also proves that the receiver is still
        // there.
        auto receiver = app->ProjectKeeper->FindProject(QString::fromLatin1(c.receiver), true);
        ASSERT_TRUE(receiver);
        const RowSubtotal::BudgetUse use = row->GetBudgetUse(*receiver);
        EXPECT_EQ(use.used, c.expected.used);
        EXPECT_EQ(use.budget, c.expected.budget);
        EXPECT_EQ(use.money, c.expected.money);
        // Merging all three leaves one line; merging Design and Web leaves two, the receiver and
        // the untouched Docs.
        EXPECT_EQ(subtotals(*list).size(), c.picked.size() == 3 ? 1 : 2) << listing(*list).toStdString();
        w->PushButton2->click();
        deliver();
        delete w;
        closeWindows();
        File::CloseWithoutSaving(false);
    }
}

}  // namespace
