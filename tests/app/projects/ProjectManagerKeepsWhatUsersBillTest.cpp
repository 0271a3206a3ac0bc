// What the project manager's commands keep of the records a user bills: the
// amounts, rates and ticks of the sessions and expenses a merge moves, in
// either list and over two merges in one window; and the projects a user
// makes from the window with "Save & Add Another", kept in the store and in
// the menu in the order the rows show.
#include "tests/app/projects/ProjectManagerFixture.h"

#include "tests/support/QtPrinters.h"

#include <QLineEdit>
#include <QPushButton>

namespace {

using Answer = UserDialogs::Answer;

class ProjectManagerKeepsWhatUsersBill : public ProjectManagerFixture {
protected:
    std::shared_ptr<Project> project(const QString& name, int order, bool archived = false) {
        auto p = add(name);
        p->SetMenuOrder(order);
        p->SetArchived(archived);
        p->SetMenuFavorite(false);
        return p;
    }
    // A session of that many minutes at a rate of its own, ticked as billed.
    void work(const std::shared_ptr<Project>& p, const QString& notes, int minutes, int rateCents, bool ticked) {
        auto s = p->AddSession(Date::now(), int64_t(minutes) * 60, notes, nullptr, Currency(),
                               Currency::fromCents(rateCents), QString(), true, false, nullptr, ticked, QString(),
                               true, false);
        ASSERT_NE(s, nullptr);
    }
    void expense(const std::shared_ptr<Project>& p, const QString& notes, int cents, bool ticked) {
        auto e = p->AddExpense(Date::now(), 0, notes, nullptr, Currency::fromCents(cents), Currency(), QString(), true,
                               false, nullptr, ticked, QString(), true);
        ASSERT_NE(e, nullptr);
    }
    // Every stored project ("~" archived) with its records, each as
    // "notes minutes rate amount ticked", in name order.
    std::string billed() const {
        QStringList out;
        for (const auto& p : app->ProjectKeeper->GetAllProjects()) {
            if (p->Name() == "No Project" || p->Name() == "Untitled Project")
                continue;
            QStringList records;
            for (const auto& s : p->GetAllSessions())
                if (!s->Invisible())
                    records << QStringLiteral("%1 %2m %3 %4%5")
                                   .arg(s->Comment())
                                   .arg(s->DurationNotIncludingRunningTimer() / 60)
                                   .arg(s->StoredRate().toString(), s->ExpenseAmount().toString(),
                                        s->Ticked() ? " ticked" : "");
            records.sort();
            out << (p->Archived() ? "~" : "") + p->Name() + ": " + records.join(", ");
        }
        out.sort();
        return out.join(" | ").toStdString();
    }
};

// Cases M1, M4, M6 and M7: a merge moves every session and expense with its
// amount, rate and tick, whichever list it runs in and however often; OK or
// Cancel afterwards, and the file saved and opened again, keep them.
TEST_F(ProjectManagerKeepsWhatUsersBill, AMergeMovesAmountsRatesAndTicks) {
    const struct {
        const char* id;
        bool archived;                    // the three projects archived, the merge in the archived list
        std::vector<QStringList> merges;  // each merge's picked rows, in turn
        bool ok;
        QStringList rowsAfter;
        QStringList after;
    } cases[] = {
        {"A and B, then OK", false, {{"Alpha", "Beta"}}, true, {"Alpha", "Gamma"},
         {"Alpha: design 120m 60 0, fare 0m 0 120.5 ticked, review 60m 95 0 ticked",
          "Gamma: hotel 0m 0 30"}},
        {"A and B, then Cancel", false, {{"Alpha", "Beta"}}, false, {"Alpha", "Gamma"},
         {"Alpha: design 120m 60 0, fare 0m 0 120.5 ticked, review 60m 95 0 ticked",
          "Gamma: hotel 0m 0 30"}},
        {"A and B, then A and C", false, {{"Alpha", "Beta"}, {"Alpha", "Gamma"}}, true, {"Alpha"},
         {"Alpha: design 120m 60 0, fare 0m 0 120.5 ticked, hotel 0m 0 30, "
          "review 60m 95 0 ticked"}},
        {"in the archived list", true, {{"Beta", "Gamma"}}, true, {"Alpha", "Beta"},
         {"~Alpha: design 120m 60 0", "~Beta: fare 0m 0 120.5 ticked, hotel 0m 0 30, "
          "review 60m 95 0 ticked"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        app->ProjectKeeper->EraseAll();
        project("Keep", 0);  // the active list keeps a project when the others are archived
        auto alpha = project("Alpha", 1, c.archived);
        auto beta = project("Beta", 2, c.archived);
        auto gamma = project("Gamma", 3, c.archived);
        work(alpha, "design", 120, 6000, false);
        work(beta, "review", 60, 9500, true);
        expense(beta, "fare", 12050, true);
        expense(gamma, "hotel", 3000, false);
        ASSERT_TRUE(File::SaveFile());
        ProjectManager_w* w = manager();
        ManagerBox* list = c.archived ? w->ArchiveBox : w->ActiveBox;
        w->ActiveBoxFocus = !c.archived;
        for (const QStringList& picked : c.merges) {
            select(list, picked);
            dialogs.answers = {Answer::Yes};
            w->Merge_Action();
        }
        QStringList shown = rows(list);
        shown.removeAll("Keep");
        EXPECT_EQ(shown, c.rowsAfter);
        if (c.ok)
            w->OKBut_Action();
        else
            w->PushButton2->click();
        flush();
        QStringList all = c.after;
        all << "Keep: ";
        all.sort();
        const std::string expected = all.join(" | ").toStdString();
        EXPECT_EQ(billed(), expected);
        saveAndReopen();
        EXPECT_EQ(billed(), expected) << "after a save and reopen";
    }
}

// Case N1: projects made with "Save & Add Another" from the manager each get
// a ticked row below the selected row, stay in the store when the manager is
// cancelled, and take the menu order of their rows at OK.
TEST_F(ProjectManagerKeepsWhatUsersBill, ProjectsMadeOneAfterAnotherFromTheManager) {
    const struct {
        const char* id;
        bool ok;
        const char* regular;    // the project menu after the window closes
        const char* favourite;  // the favourites menu
    } cases[] = {
        {"OK", true, "A | Third | Second | First | B", "Third | Second | First"},
        {"Cancel", false, "A | B | First | Second | Third", "First | Second | Third"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        app->ProjectKeeper->EraseAll();
        project("A", 0);
        project("B", 1);
        flush();
        ProjectManager_w* w = manager();
        w->ActiveBoxFocus = true;
        ASSERT_EQ(rows(w->ActiveBox), (QStringList{"A", "B"}));
        w->pbNew_Action();
        auto* d = w->findChild<NewProjectDialog*>();
        ASSERT_NE(d, nullptr);
        for (const char* name : {"First", "Second"}) {
            d->Name_f->setText(QString::fromLatin1(name));
            d->AddAnotherBut->click();
        }
        d->Name_f->setText("Third");
        d->OK->click();
        // The first row stays selected from the opening, so each new row goes
        // directly below it.
        EXPECT_EQ(rows(w->ActiveBox), (QStringList{"A", "Third", "Second", "First", "B"}));
        for (int i = 1; i <= 3; ++i)
            EXPECT_EQ(w->ActiveBox->Row(i)->checkState(0), Qt::Checked) << i;
        if (c.ok)
            w->OKBut_Action();
        else
            w->PushButton2->click();
        flush();
        EXPECT_EQ(menu(ProjectKeeper_o::MenuKind::Regular).join(" | ").toStdString(), c.regular);
        EXPECT_EQ(menu(ProjectKeeper_o::MenuKind::Favorites).join(" | ").toStdString(), c.favourite);
        saveAndReopen();
        EXPECT_EQ(menu(ProjectKeeper_o::MenuKind::Regular).join(" | ").toStdString(), c.regular) << "after a save and reopen";
    }
}

// Cases K3 and M8 (added after the first cases ran): the rows picked for a
// merge stand for projects that a sync or another window deleted or merged
// while the manager was open. The merge takes no hour with a project that is
// gone: the hours of the projects still there stay in the store.
TEST_F(ProjectManagerKeepsWhatUsersBill, AMergeOfRowsWhoseProjectsWentMeanwhileLosesNoHours) {
    const struct {
        const char* id;
        const char* elsewhere;  // what happened to the picked projects before Merge
        QStringList asked;
        const char* after;      // each project with its hours, after OK and a save and reopen
    } cases[] = {
        {"the receiving project deleted", "delete Alpha", {"Please select two or more projects to merge"},
         "Beta: review 120m 95 0 ticked | Gamma: hotel 0m 0 30"},
        {"the receiving project merged into another", "merge Alpha into Gamma",
         {"Please select two or more projects to merge"},
         "Beta: review 120m 95 0 ticked | Gamma: design 60m 60 0, hotel 0m 0 30"},
        {"the merged project deleted", "delete Beta", {"Please select two or more projects to merge"},
         "Alpha: design 60m 60 0 | Gamma: hotel 0m 0 30"},
        {"nothing meanwhile", "", {"Merge Selected Projects?\n\nAll sessions will be moved into Alpha"},
         "Alpha: design 60m 60 0, review 120m 95 0 ticked | Gamma: hotel 0m 0 30"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        app->ProjectKeeper->EraseAll();
        auto alpha = project("Alpha", 0);
        auto beta = project("Beta", 1);
        auto gamma = project("Gamma", 2);
        work(alpha, "design", 60, 6000, false);
        work(beta, "review", 120, 9500, true);
        expense(gamma, "hotel", 3000, false);
        ASSERT_TRUE(File::SaveFile());
        ProjectManager_w* w = manager();
        w->ActiveBoxFocus = true;
        select(w->ActiveBox, {"Alpha", "Beta"});
        const QString elsewhere = QString::fromLatin1(c.elsewhere);
        if (elsewhere == "delete Alpha")
            app->ProjectKeeper->Delete(alpha, std::nullopt, true, nullptr);
        else if (elsewhere == "delete Beta")
            app->ProjectKeeper->Delete(beta, std::nullopt, true, nullptr);
        else if (elsewhere == "merge Alpha into Gamma")
            app->ProjectKeeper->MergeProjects(gamma, alpha);
        flush();
        dialogs.asked.clear();
        dialogs.answers = {Answer::Yes};
        w->Merge_Action();
        QStringList asked = dialogs.asked;
        asked.replaceInStrings("\r\n", "\n");
        EXPECT_EQ(asked.join(" | ").toStdString(), c.asked.join(" | ").toStdString());
        w->OKBut_Action();
        flush();
        EXPECT_EQ(billed(), c.after);
        saveAndReopen();
        EXPECT_EQ(billed(), c.after) << "after a save and reopen";
    }
}

// Cases R3 and R4 (added after the first cases ran): Delete and Move on
// rows whose projects another side deleted or merged while the manager was
// open ask about what is still there, and keep the last active project.
TEST_F(ProjectManagerKeepsWhatUsersBill, DeletingOrArchivingRowsWhoseProjectsWentMeanwhile) {
    const struct {
        const char* id;
        bool move;  // Move to the archived list, else Delete
        const char* elsewhere;
        QStringList picked;
        const char* asked;
        const char* after;
    } cases[] = {
        {"delete, the other active project deleted", false, "delete Beta", {"Alpha"},
         "You must have a least one project.", "Alpha: design 60m 60 0 | ~Gamma: hotel 0m 0 30"},
        {"delete, the picked project merged into another", false, "merge Alpha into Beta", {"Alpha"}, "",
         "Beta: design 60m 60 0, review 120m 95 0 ticked | ~Gamma: hotel 0m 0 30"},
        {"delete, nothing meanwhile", false, "", {"Alpha"},
         "Permanently delete Alpha project?\n\nThis will also delete all sessions in this project\n",
         "Beta: review 120m 95 0 ticked | ~Gamma: hotel 0m 0 30"},
        {"move, the other active project deleted", true, "delete Beta", {"Alpha"},
         "You must have a least one project.", "Alpha: design 60m 60 0 | ~Gamma: hotel 0m 0 30"},
        {"move, nothing meanwhile", true, "", {"Alpha"}, "",
         "Beta: review 120m 95 0 ticked | ~Alpha: design 60m 60 0 | ~Gamma: hotel 0m 0 30"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        app->ProjectKeeper->EraseAll();
        auto alpha = project("Alpha", 0);
        auto beta = project("Beta", 1);
        auto gamma = project("Gamma", 2, true);
        work(alpha, "design", 60, 6000, false);
        work(beta, "review", 120, 9500, true);
        expense(gamma, "hotel", 3000, false);
        ASSERT_TRUE(File::SaveFile());
        ProjectManager_w* w = manager();
        w->ActiveBoxFocus = true;
        select(w->ActiveBox, c.picked);
        const QString elsewhere = QString::fromLatin1(c.elsewhere);
        if (elsewhere == "delete Beta")
            app->ProjectKeeper->Delete(beta, std::nullopt, true, nullptr);
        else if (elsewhere == "merge Alpha into Beta")
            app->ProjectKeeper->MergeProjects(beta, alpha);
        flush();
        dialogs.asked.clear();
        dialogs.answers = {Answer::Yes};
        if (c.move)
            w->MoveBut_Action();
        else
            w->DeleteButton_Action();
        QStringList asked = dialogs.asked;
        asked.replaceInStrings("\r\n", "\n");
        EXPECT_EQ(asked.join(" | ").toStdString(), c.asked);
        w->OKBut_Action();
        flush();
        EXPECT_EQ(billed(), c.after);
        saveAndReopen();
        EXPECT_EQ(billed(), c.after) << "after a save and reopen";
    }
}

}  // namespace
