// The category manager's list: filling, inserting, buttons, sorting,
// deleting with replacements, editing, dividers, and rows that act on their
// own category when two categories share a name.
#include "tests/windows/categories/CategoryFixture.h"

#include "model/project/Project.h"
#include "tests/sync/model/SharingDatabase.h"
#include "windows/categories/CategoryManager_w.h"
#include "windows/categories/EditCategoryDialog.h"
#include "windows/categories/ManagerBoxCat.h"

#include <QMessageBox>
#include <QPushButton>

namespace {

using Answer = UserDialogs::Answer;

class CategoryList : public CategoryFixture {
protected:
    // The rate of 10 units is the same for every category made here; the test on shared names
    // relies on it when it checks that an untouched first category still has 10.
    std::shared_ptr<Category> cat(const QString& name, bool archived = false, bool divider = false) {
        auto c = newCategory(name, Currency::fromUnits(10));
        c->SetArchived(archived);
        c->SetDividerFollows(divider);
        return c;
    }
    // A session that keeps the category in use.
    void use(const std::shared_ptr<Category>& c) {
        // The project is made on the first call only, so a test's later calls add their sessions
        // to that same project.
        if (!project)
            project = newProject(QStringLiteral("Acme"));
        newSession(project, 60, QStringLiteral("work"), c);
    }
    // Null until the first use(). GoogleTest builds a new fixture object for each test, so a
    // project never carries over into the next one.
    std::shared_ptr<Project> project;
};

TEST_F(CategoryList, FillingInsertingAndButtons) {
    auto a = cat(QStringLiteral("A"), false, true);
    auto old = cat(QStringLiteral("Old"), true, true);
    auto b = cat(QStringLiteral("B"), false, true);
    // Opened after the categories exist, so what the two lists show here is the window's own
    // filling from the store, split by the archived flag.
    CategoryManager_w w;
    const QString none = app->CatKeeper->NoCategory ? app->CatKeeper->NoCategory->Name() : QString();
    QStringList active = rowTexts(w.CatBox);
    // The row for no category is taken out because its place in the list is not what this test
    // pins down.
    active.removeAll(none);
    EXPECT_EQ(active, (QStringList{"A", "---", "B", "---"})) << "a trailing divider too";
    EXPECT_EQ(rowTexts(w.ArchiveBox), (QStringList{"Old", "---"}));
    EXPECT_EQ(w.ArchiveBox->CategoryAt(0), old);
    // A divider row has no category behind it, so CategoryAt() gives null there; the removal loop
    // further down depends on that.
    EXPECT_EQ(w.ArchiveBox->CategoryAt(1), nullptr);

    // Nothing selected: a divider goes to the top, a category to the end.
    w.ArchiveBox->clearSelection();
    w.ArchiveBox->AddDivider(false);
    // The new divider does not become the selection, otherwise A would land at its place instead
    // of at the end. The list does not look at the archived flag either: A is active and still
    // goes in.
    w.ArchiveBox->InsertCurrent(a, false);
    EXPECT_EQ(rowTexts(w.ArchiveBox), (QStringList{"---", "Old", "---", "A"}));
    // With a row selected: a divider below it, a category at its place.
    selectRows(w.ArchiveBox, {1});
    w.ArchiveBox->AddDivider(false);
    // Old stays selected at row 1 after the divider goes in below it, so B takes row 1 and pushes
    // Old to row 2, leaving two dividers in a row.
    w.ArchiveBox->InsertCurrent(b, false);
    EXPECT_EQ(rowTexts(w.ArchiveBox), (QStringList{"---", "B", "Old", "---", "---", "A"}));
    EXPECT_EQ(w.ArchiveBox->CategoryAt(1), b);

    // The buttons follow the selection.
    struct Case {
        // An initializer_list only refers to its elements. They live as long as the cases array
        // because the array is brace-initialized in place; a Case copied out of it must not
        // outlive it.
        std::initializer_list<int> rows;
        bool deleteMove, editAndMoves;
        const char* sort;
    };
    // Row 1 is B and row 2 is Old. Deleting and moving to the other list take several rows, while
    // editing and the four order buttons need exactly one.
    const Case cases[] = {{{}, false, false, "Sort"}, {{1}, true, true, "Sort"}, {{1, 2}, true, false, "Sort Selected"}};
    for (const Case& c : cases) {
        // Selecting row 0 first means each case is reached through a change of selection,
        // including the empty one, where the second call only clears.
        selectRows(w.ArchiveBox, {0});
        selectRows(w.ArchiveBox, c.rows);
        SCOPED_TRACE(c.rows.size());
        EXPECT_EQ(w.DeleteBut->isEnabled(), c.deleteMove);
        EXPECT_EQ(w.MoveBut->isEnabled(), c.deleteMove);
        for (QPushButton* b : {w.EditBut, w.MoveUp, w.MoveDown, w.MoveTop, w.MoveBottom})
            EXPECT_EQ(b->isEnabled(), c.editAndMoves) << b->text().toStdString();
        EXPECT_EQ(w.pbAlphabetize->text(), QLatin1String(c.sort));
    }
    EXPECT_TRUE(w.ArchiveBox->hasMoreThanOne());
    selectRows(w.ArchiveBox, {});
    // Runs from the last row up, because removing a row shifts the ones below it. Dividers go as
    // well, since their null category differs from Old.
    for (int i = w.ArchiveBox->RowCount() - 1; i >= 0; --i)
        if (w.ArchiveBox->CategoryAt(i) != old)
            w.ArchiveBox->RemoveRow(i);
    w.ArchiveBox->AddDivider(true);
    w.ArchiveBox->AddDivider(true);
    // The list now has three rows, Old and two dividers, so a count of rows would give true; only
    // categories count.
    EXPECT_FALSE(w.ArchiveBox->hasMoreThanOne()) << "one category and dividers";
}

TEST_F(CategoryList, SortingSelectedRowsAndTheWholeList) {
    CategoryManager_w w;
    // None of this test's categories is archived, so this list starts empty and holds just the
    // rows inserted by hand.
    auto* list = w.ArchiveBox;
    auto a = cat("A"), x = cat("x"), c = cat("C"), b = cat("b");
    for (const auto& k : {a, x, c, b})
        list->InsertCurrent(k, true);
    // Rows 0, 2 and 3 are A, C and b. They end up together from row 0 in the order A, b, C, and
    // the unselected x is pushed down from row 1 to row 3.
    selectRows(list, {0, 2, 3});
    list->AlphabetizeSelected();
    EXPECT_EQ(rowTexts(list), (QStringList{"A", "b", "C", "x"}));
    // The category has to travel with its text; b before C also shows that letter case is ignored.
    EXPECT_EQ(list->CategoryAt(1), b);
    EXPECT_EQ(list->CategoryAt(3), x);
    EXPECT_TRUE(list->RowSelected(0) && list->RowSelected(1) && list->RowSelected(2));
    EXPECT_FALSE(list->RowSelected(3));

    // One selected row or none: the whole list, dividers where "---" falls,
    // as a click on the heading sorts it.
    list->clear();
    for (const auto& k : {x, b})
        list->InsertCurrent(k, true);
    list->AddDivider(true);
    list->InsertCurrent(a, true);
    selectRows(list, {1});
    list->AlphabetizeSelected();
    EXPECT_EQ(rowTexts(list), (QStringList{"---", "A", "b", "x"}));
    EXPECT_EQ(list->CategoryAt(2), b);
    // The direction is kept between calls and flips with each sort of the whole list. The sort of
    // selected rows earlier did not flip it, as the first whole sort still ran upward.
    list->AlphabetizeSelected();
    EXPECT_EQ(rowTexts(list), (QStringList{"x", "b", "A", "---"})) << "again: the other way";
}

TEST_F(CategoryList, DeleteQueuesWithReplacementsAndStopsOnCancel) {
    auto none = app->CatKeeper->GetNoCategory();
    auto keep = cat("Keep"), used1 = cat("Used one"), used2 = cat("Used two"), free1 = cat("Free one"),
         free2 = cat("Free two");
    use(used1);
    use(used2);
    use(keep);
    // The store's notices of the categories just made are delivered before
    // the window opens: the list follows the store, and a notice arriving
    // while a replacement dialog runs would bring back the rows the steps
    // below leave out.
    flush();
    CategoryManager_w w;
    auto* list = w.CatBox;

    // A divider and "No Category": the divider goes, the other stays.
    list->AddDivider(true);
    // The divider was appended, so it is the last row.
    selectRows(list, {rowOf(list, none), list->RowCount() - 1});
    list->Delete();
    EXPECT_FALSE(rowTexts(list).contains("---"));
    EXPECT_NE(rowOf(list, none), -1);
    // Exactly one message: the divider is removed without a question.
    EXPECT_EQ(dialogs.asked, QStringList{QStringLiteral(
                                 "The category named No Category can't be removed.\n\nAnytime a session is created "
                                 "without a category, it will be labelled No Category.")});
    EXPECT_TRUE(w.DeletedCategories.empty());

    // Rows go from the bottom up: free2 (nothing chosen yet), used2 (asks),
    // free1 (the choice), used1 (suggested the choice; cancelled).
    auto order = [&](std::initializer_list<std::shared_ptr<Category>> cats) {
        // Clears rows only; the categories stay in the store, so the same ones can be laid out
        // again.
        list->clear();
        for (const auto& c : cats)
            list->InsertCurrent(c, true);
    };
    order({used1, free1, used2, free2});
    selectRows(list, {0, 1, 2, 3});
    std::shared_ptr<Category> firstOffer, secondOffer;
    const int count = app->CatKeeper->CountCats();
    // Steps are used in the order the dialogs open, which is from the bottom row up: this one
    // answers for Used two, the next for Used one. The free categories have no sessions and open
    // no dialog.
    modal->then(chooseReplacement(keep, &firstOffer));
    modal->then(chooseReplacement(nullptr, &secondOffer));
    list->Delete();
    EXPECT_EQ(modal->pending(), 0u);
    EXPECT_EQ(modal->titles, (QStringList{"Delete Category Used two", "Delete Category Used one"}));
    // Must differ from the choice, or the next check could not tell a remembered choice from a
    // default offer.
    EXPECT_NE(firstOffer, keep);
    EXPECT_EQ(secondOffer, keep) << "the second suggests the first's choice";
    EXPECT_EQ(w.DeletedCategories, (std::vector<std::shared_ptr<Category>>{free2, used2, free1}));
    // Matched by index with DeletedCategories. Free two came before any choice and is paired with
    // null; Free one asked nothing but takes over the choice made for Used two.
    EXPECT_EQ(w.ReplacementCategories, (std::vector<std::shared_ptr<Category>>{nullptr, keep, keep}));
    EXPECT_EQ(rowTexts(list), QStringList{"Used one"}) << "the cancelled row stays";
    EXPECT_EQ(app->CatKeeper->CountCats(), count) << "nothing deleted before OK";

    // A key press runs it once, and the key goes on.
    w.DeletedCategories.clear();
    // The two vectors are matched by index, so both are emptied before the counts start again.
    w.ReplacementCategories.clear();
    order({free1, free2});
    selectRows(list, {1});
    QTest::keyClick(list, Qt::Key_Delete);
    EXPECT_EQ(w.DeletedCategories.size(), 1u);
    // Free two has left the list, so Free one is now row 0.
    selectRows(list, {0});
    QTest::keyClick(list, Qt::Key_Backspace);
    EXPECT_EQ(w.DeletedCategories.size(), 2u);
}

TEST_F(CategoryList, ASharedCategoryAsksFirst) {
    SharingDatabase db(*app->Dravik);
    auto team = cat("Team"), mine = cat("Mine"), also = cat("Also team");
    // Team and Also team are listed for the shared project and Mine is not, so only those two ask.
    // The UTF-8 temporary lives until the end of the statement, which keeps the pointer valid
    // during the call.
    db.exec(("INSERT INTO proj2emp (project_guid, email) VALUES ('P-1', 'bo@example.org');"
             "INSERT INTO project_available_categories VALUES ('P-1', '" + team->UID() + "'), ('P-1', '" +
             also->UID() + "');")
                .toUtf8()
                .constData());
    CategoryManager_w w;
    auto* list = w.ArchiveBox;
    auto order = [&] {
        list->clear();
        // Delete works from the bottom row up, so Team is asked about first, then Mine goes
        // without a question, then Also team.
        for (const auto& c : {also, mine, team})
            list->InsertCurrent(c, true);
        selectRows(list, {0, 1, 2});
    };
    const QString alert = QStringLiteral(
        "Delete team category?\n\nTeam is being used in a shared project. Deleting it may affect other people's data.");
    struct Case {
        const char* row;
        QList<Answer> answers;  // for Team, then Also team
        QStringList left;
        size_t queued;
    };
    // In the second case Team stays while Mine and Also team are queued, giving 2. In the last
    // case Team is the first row handled, so cancelling there leaves even Mine unqueued.
    const Case cases[] = {
        {"yes to both", {Answer::Action, Answer::Action}, {}, 3},
        {"no keeps the row and goes on", {Answer::Alternate, Answer::Action}, {"Team"}, 2},
        {"cancel stops at once", {Answer::Cancel}, {"Also team", "Mine", "Team"}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        w.DeletedCategories.clear();
        // Emptied each round so that index 0 is that round's question about Team.
        dialogs.dialogs.clear();
        dialogs.answers = c.answers;
        order();
        list->Delete();
        ASSERT_FALSE(dialogs.dialogs.isEmpty());
        EXPECT_EQ(dialogs.dialogs[0].message, alert);
        EXPECT_EQ(dialogs.dialogs[0].actionCaption, QStringLiteral("Yes"));
        EXPECT_EQ(dialogs.dialogs[0].alternateCaption, QStringLiteral("No"));
        // One careless Return deletes nothing: Cancel is the default button.
        const auto box = UserDialogs::MakeMessageBox(dialogs.dialogs[0]);
        ASSERT_NE(box->defaultButton(), nullptr);
        EXPECT_EQ(box->defaultButton(), box->button(QMessageBox::Cancel));
        EXPECT_EQ(rowTexts(list), c.left);
        EXPECT_EQ(w.DeletedCategories.size(), c.queued);
    }
    app->Dravik->DB.close();
}

TEST_F(CategoryList, EditingAndDividerFlags) {
    auto design = cat("Design"), admin = cat("Admin");
    CategoryManager_w w;
    auto* list = w.ArchiveBox;
    list->clear();
    list->AddDivider(true);
    selectRows(list, {0});
    list->EditCategory();
    EXPECT_EQ(dialogs.beeps, 1);
    // A double click presses the window's Edit button.
    giveFocus(list);
    // The signal is emitted by hand and no mouse event reaches the list, hence the focus given
    // just before. The beep count is cumulative, so 2 means one more refusal to edit a divider.
    Q_EMIT list->itemDoubleClicked(list->topLevelItem(0), 0);
    EXPECT_EQ(dialogs.beeps, 2);

    // A case-only rename shows in the row.
    list->InsertCurrent(design, true);
    selectRows(list, {1});
    // Queued before EditCategory(), since the dialog runs modally inside that call and the step
    // has to be waiting when it opens.
    modal->then([](QWidget* d) {
        auto* edit = qobject_cast<EditCategoryDialog*>(d);
        ASSERT_NE(edit, nullptr);
        edit->Name_f->setText(QStringLiteral("DESIGN"));
        edit->OK->click();
    });
    list->EditCategory();
    EXPECT_EQ(modal->pending(), 0u);
    EXPECT_EQ(design->Name(), QStringLiteral("DESIGN"));
    EXPECT_EQ(list->RowText(1), QStringLiteral("DESIGN"));

    // Divider flags from the rows.
    struct Case {
        QStringList rows;
        bool designFlag, adminFlag;
    };
    // First case: the leading divider belongs to no category, the two after A count as one flag,
    // and B is last, so only A is flagged. Second case: A is followed by B, and B by a divider.
    const Case cases[] = {{{"---", "A", "---", "---", "B"}, true, false}, {{"A", "B", "---"}, false, true}};
    for (const Case& c : cases) {
        list->clear();
        // Both flags start as the opposite of what is expected, so SaveDividers() has to set one
        // and clear the other to pass.
        design->SetDividerFollows(!c.designFlag);
        admin->SetDividerFollows(!c.adminFlag);
        for (const QString& r : c.rows) {
            if (r == "---")
                list->AddDivider(true);
            else
                list->InsertCurrent(r == "A" ? design : admin, true);
        }
        list->SaveDividers();
        EXPECT_EQ(design->DividerFollows(), c.designFlag) << c.rows.join(',').toStdString();
        EXPECT_EQ(admin->DividerFollows(), c.adminFlag) << c.rows.join(',').toStdString();
    }
}

TEST_F(CategoryList, RowsActOnTheirOwnCategoryWhenNamesAreShared) {
    for (bool bothActive : {false, true}) {
        for (bool actOnSecond : {false, true}) {
            SCOPED_TRACE(std::string(bothActive ? "both active" : "one archived") +
                         (actOnSecond ? ", second" : ", first"));
            auto first = cat("Design");
            // The names differ only in letter case. With bothActive the two share one list,
            // otherwise the second sits in the archive list.
            auto second = cat("design", !bothActive);
            // The different rate, 70 against 10, shows later which of the two was edited.
            second->SetRate(Currency::fromUnits(70));
            auto firstSession = newSession(newProject("P1"), 60, "w", first);
            auto secondSession = newSession(newProject("P2"), 60, "w", second);
            auto other = cat("Other place");
            auto target = actOnSecond ? second : first;
            auto bystander = actOnSecond ? first : second;

            // Edit: the row's own category is renamed and its row follows.
            {
                CategoryManager_w w;
                // The target is in the archive list only in the round with one archived category
                // where the second is acted on.
                ManagerBoxCat* list = target->Archived() ? w.ArchiveBox : w.CatBox;
                selectRows(list, {rowOf(list, target)});
                modal->then([](QWidget* d) {
                    auto* edit = qobject_cast<EditCategoryDialog*>(d);
                    ASSERT_NE(edit, nullptr);
                    edit->Name_f->setText(QStringLiteral("Renamed"));
                    edit->Rate_f->setText(QStringLiteral("$33"));
                    edit->OK->click();
                });
                list->EditCategory();
                // The edit reaches the category as soon as the dialog closes; the window's own
                // OK() is not called in this block.
                EXPECT_EQ(target->Name(), QStringLiteral("Renamed"));
                EXPECT_EQ(target->Rate(), Currency::fromUnits(33));
                // rowOf() compares category pointers, not names, so it finds the right row
                // whatever the rows are called.
                EXPECT_EQ(list->RowText(rowOf(list, target)), QStringLiteral("Renamed"));
                ManagerBoxCat* otherList = bystander->Archived() ? w.ArchiveBox : w.CatBox;
                EXPECT_EQ(otherList->RowText(rowOf(otherList, bystander)), bystander->Name());
            }
            EXPECT_EQ(bystander->Name().toLower(), QStringLiteral("design"));
            EXPECT_EQ(bystander->Rate(), Currency::fromUnits(actOnSecond ? 10 : 70));

            // Delete: exactly that category goes; the other keeps its sessions.
            {
                CategoryManager_w w;
                ManagerBoxCat* list = target->Archived() ? w.ArchiveBox : w.CatBox;
                selectRows(list, {rowOf(list, target)});
                // The target has a session, so Delete() opens the replacement dialog and needs
                // this step.
                modal->then(chooseReplacement(other));
                list->Delete();
                // Delete() only queues; OK() carries the queue out, so the store and session
                // checks below have to come after it.
                w.OK();
            }
            EXPECT_FALSE(CategoryWindows::StoreHolds(target));
            EXPECT_TRUE(CategoryWindows::StoreHolds(bystander));
            // Acting on the second makes the first the bystander, so its session is the one that
            // must be unchanged, and the other session must have moved to the replacement.
            EXPECT_EQ((actOnSecond ? firstSession : secondSession)->TheCategory(), bystander);
            EXPECT_EQ((actOnSecond ? secondSession : firstSession)->TheCategory(), other);
            expectIntegrity();
            // Start the next round clean.
            for (const auto& c : {bystander, other})
                app->CatKeeper->DeleteCategory(c, app->CatKeeper->GetNoCategory());
        }
    }
}

}  // namespace
