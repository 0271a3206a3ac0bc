// The category windows where a user's edit meets something else: a rate
// typed as a word a number parser takes, a change made elsewhere while an
// edit dialog is open, two categories whose names differ only in letter case
// in the simple manager and in a sort, and names of characters outside the
// Basic Multilingual Plane.
#include "tests/windows/categories/CategoryFixture.h"

#include "model/project/Project.h"
#include "tests/sync/model/SharingDatabase.h"
#include "windows/categories/CategoryManager_old.h"
#include "windows/categories/CategoryManager_w.h"
#include "windows/categories/EditCategoryDialog.h"
#include "windows/categories/ManagerBoxCat.h"

#include <QRadioButton>
#include <QTest>

namespace {

using CategoryEditsBesideOthers = CategoryFixture;

// B5: words that a number parser reads as not-a-number or infinity are no
// rate: the category and its sessions keep $100 and the user is told.
TEST_F(CategoryEditsBesideOthers, ARateThatIsNoAmountIsRefusedInBothDialogs) {
    const QString number = QStringLiteral("Please enter a number for your billable rate.");
    int round = 0;
    for (bool simple : {false, true}) {
        for (const char* typed : {"nan", "NaN", "$nan", "inf", "-inf", "Infinity", "$inf"}) {
            SCOPED_TRACE(std::string(simple ? "simple: " : "full: ") + typed);
            auto design = newCategory(QStringLiteral("Design %1").arg(++round), units(100));
            auto s = newSession(newProject(QStringLiteral("Site %1").arg(round)), 5400, "work", design);
            ASSERT_EQ(s->StoredRate(), units(100));
            dialogs.asked.clear();
            auto d = dialogFor(simple, design);
            d->Rate_f->setText(QString::fromLatin1(typed));
            d->ApplyAll->setChecked(true);
            EXPECT_FALSE(d->ChangeCategory());
            EXPECT_EQ(dialogs.asked, QStringList{number});
            EXPECT_EQ(design->Rate(), units(100));
            EXPECT_EQ(s->StoredRate(), units(100));  // 1h30 still bills $150.00
        }
    }
}

// C5, C6: what another computer or the phone did while the dialog was open
// stands when the user presses OK after typing only a rate.
TEST_F(CategoryEditsBesideOthers, OkAfterARenameOrADeletionElsewhere) {
    int round = 0;
    for (bool simple : {false, true}) {
        SCOPED_TRACE(simple ? "simple" : "full");
        {
            // Renamed elsewhere: the name typed by nobody is not written back.
            auto design = newCategory(QStringLiteral("Design %1").arg(++round), units(100));
            auto s = newSession(newProject(QStringLiteral("Site %1").arg(round)), 3600, "work", design);
            auto d = dialogFor(simple, design);
            const QString elsewhere = QStringLiteral("Design Work %1").arg(round);
            design->SetName(elsewhere);
            d->Rate_f->setText(QStringLiteral("$110"));
            d->ApplyAll->setChecked(true);
            EXPECT_TRUE(d->ChangeCategory()) << dialogs.asked.join('|').toStdString();
            EXPECT_EQ(design->Name(), elsewhere);
            EXPECT_EQ(design->Rate(), units(110));
            EXPECT_EQ(s->StoredRate(), units(110));
        }
        {
            // Deleted elsewhere, its hours moved to Admin: OK brings it back
            // nowhere and re-rates none of the hours now Admin's.
            auto admin = newCategory(QStringLiteral("Admin %1").arg(++round), units(40));
            auto design = newCategory(QStringLiteral("Design %1").arg(round), units(100));
            auto s = newSession(newProject(QStringLiteral("Site %1").arg(round)), 3600, "work", design);
            auto d = dialogFor(simple, design);
            ASSERT_TRUE(app->CatKeeper->DeleteCategory(design, admin));
            flush();
            ASSERT_EQ(s->TheCategory(), admin);
            const Currency billedAfterTheMove = s->StoredRate();
            d->Rate_f->setText(QStringLiteral("$110"));
            d->ApplyAll->setChecked(true);
            d->ChangeCategory();
            flush();
            EXPECT_FALSE(CategoryWindows::StoreHolds(design));
            EXPECT_FALSE(storeNames().contains(design->Name()));
            EXPECT_EQ(admin->Rate(), units(40));
            EXPECT_EQ(s->TheCategory(), admin);
            EXPECT_EQ(s->StoredRate(), billedAfterTheMove);
            expectIntegrity();
        }
    }
}

// A2, A5 in the simple manager: "Design" ($10, 1 hour) and "design" ($20,
// 2 hours); the row of "design" is edited and deleted, "Design" is left
// alone in its row, its rate and its hours.
TEST_F(CategoryEditsBesideOthers, TheSimpleManagerActsOnTheTwinsOwnRow) {
    auto upper = newCategory(QStringLiteral("Design"), units(10));
    auto lower = newCategory(QStringLiteral("design"), units(20));
    auto admin = newCategory(QStringLiteral("Admin"), units(40));
    auto site = newProject(QStringLiteral("Site"));
    auto upperHour = newSession(site, 3600, "upper", upper);
    auto lowerHours = newSession(site, 7200, "lower", lower);
    auto rowOfCat = [](CategoryListBox* list, const std::shared_ptr<Category>& c) {
        for (int i = 0; i < list->RowCount(); ++i)
            if (list->CategoryAt(i) == c)
                return i;
        return -1;
    };
    {
        CategoryManager_old w;
        const int row = rowOfCat(w.CatBox, lower);
        ASSERT_GE(row, 0);
        selectRows(w.CatBox, {row});
        modal->then([](QWidget* d) {
            auto* edit = qobject_cast<EditCategoryDialog_old*>(d);
            ASSERT_NE(edit, nullptr) << d->windowTitle().toStdString();
            EXPECT_EQ(edit->Name_f->text(), QStringLiteral("design"));
            EXPECT_EQ(edit->Rate_f->text(), QStringLiteral("$20.00"));
            edit->Name_f->setText(QStringLiteral("Drafting"));
            edit->OK->click();
        });
        w.EditBut->click();
        EXPECT_EQ(lower->Name(), QStringLiteral("Drafting"));
        EXPECT_EQ(upper->Name(), QStringLiteral("Design"));
        EXPECT_EQ(w.CatBox->RowText(rowOfCat(w.CatBox, lower)), QStringLiteral("Drafting"));
        EXPECT_EQ(w.CatBox->RowText(rowOfCat(w.CatBox, upper)), QStringLiteral("Design"))
            << rowTexts(w.CatBox).join('|').toStdString();
        w.Cancel->click();
    }
    lower->SetName(QStringLiteral("design"));
    {
        CategoryManager_old w;
        selectRows(w.CatBox, {rowOfCat(w.CatBox, lower)});
        modal->then(chooseReplacement(admin));
        w.DeleteBut->click();
        w.OK();
    }
    EXPECT_FALSE(CategoryWindows::StoreHolds(lower));
    EXPECT_TRUE(CategoryWindows::StoreHolds(upper));
    EXPECT_EQ(upperHour->TheCategory(), upper);
    EXPECT_EQ(lowerHours->TheCategory(), admin);
    EXPECT_EQ(upper->Rate(), units(10));
    expectIntegrity();
}

// A6: sorting selected rows with two names equal but for letter case keeps
// every row with its own category, in both managers; OK then leaves each
// twin its own rate.
TEST_F(CategoryEditsBesideOthers, SortingKeepsTwinsOnTheirOwnRows) {
    auto lower = newCategory(QStringLiteral("design"), units(50));
    auto admin = newCategory(QStringLiteral("Admin"), units(40));
    auto upper = newCategory(QStringLiteral("Design"), units(100));
    auto travel = newCategory(QStringLiteral("Travel"), units(0));
    auto check = [&](CategoryListBox* list) {
        for (int i = 0; i < list->RowCount(); ++i)
            if (auto c = list->CategoryAt(i))
                EXPECT_EQ(list->RowText(i), c->Name()) << "row " << i;
        QStringList lowered;
        for (const QString& t : rowTexts(list))
            if (t != "---" && t.compare("No Category", Qt::CaseInsensitive) != 0)
                lowered << t.toLower();
        QStringList sorted = lowered;
        std::sort(sorted.begin(), sorted.end());
        EXPECT_EQ(lowered, sorted) << rowTexts(list).join('|').toStdString();
    };
    {
        CategoryManager_w w;
        QList<int> rows;
        for (const auto& c : {lower, admin, upper, travel})
            for (int i = 0; i < w.CatBox->RowCount(); ++i)
                if (w.CatBox->CategoryAt(i) == c)
                    rows << i;
        ASSERT_EQ(rows.size(), 4);
        w.CatBox->clearSelection();
        for (int r : rows)
            w.CatBox->topLevelItem(r)->setSelected(true);
        w.CatBox->AlphabetizeSelected();
        check(w.CatBox);
        w.OK();
    }
    {
        CategoryManager_old w;
        w.CatBox->clearSelection();
        for (int i = 0; i < w.CatBox->RowCount(); ++i)
            w.CatBox->topLevelItem(i)->setSelected(true);
        w.CatBox->AlphabetizeSelected();
        check(w.CatBox);
        w.OK();
    }
    EXPECT_EQ(lower->Rate(), units(50));
    EXPECT_EQ(upper->Rate(), units(100));
    EXPECT_EQ(lower->Name(), QStringLiteral("design"));
    EXPECT_EQ(upper->Name(), QStringLiteral("Design"));
    expectIntegrity();
}

// D3: a name of characters outside the Basic Multilingual Plane counts each
// as one character: 60 and 100 of them are taken whole, not cut in half or
// refused as too long.
TEST_F(CategoryEditsBesideOthers, NamesOfCharactersOutsideTheBasicPlaneCountByCharacter) {
    const QString face = QString::fromUtf8("\U0001F600");
    for (int count : {60, 100}) {
        SCOPED_TRACE(count);
        const QString name = face.repeated(count - 1) + QString::number(count % 10);
        dialogs.asked.clear();
        NewCategoryDialog d;
        d.Init(nullptr);
        d.show();
        fillNewCategory(&d, name, QStringLiteral("45"), QStringLiteral("OK"));
        EXPECT_TRUE(dialogs.asked.isEmpty()) << dialogs.asked.join('|').toStdString();
        EXPECT_TRUE(storeNames().contains(name)) << storeNames().join('|').toStdString();
    }
}

// B4: typed into, then left by Escape (from either field) or the close box:
// nothing is stored, neither the name, the rate nor any session's rate.
TEST_F(CategoryEditsBesideOthers, EscapeAndTheCloseBoxAfterEditsStoreNothing) {
    int round = 0;
    for (bool simple : {false, true}) {
        for (const char* how : {"Escape in the name", "Escape in the rate", "close box"}) {
            SCOPED_TRACE(std::string(simple ? "simple: " : "full: ") + how);
            const QString name = QStringLiteral("Design %1").arg(++round);
            auto design = newCategory(name, units(100));
            auto s = newSession(newProject(QStringLiteral("Site %1").arg(round)), 5400, "work", design);
            clearRecorders();
            auto d = dialogFor(simple, design);
            d->show();
            d->activateWindow();
            d->Name_f->setText(QStringLiteral("Zed"));
            d->Rate_f->setText(QStringLiteral("$999"));
            d->ApplyAll->setChecked(true);
            if (QByteArray(how) == "close box") {
                d->close();
            } else {
                QLineEdit* field = QByteArray(how).contains("name") ? d->Name_f : d->Rate_f;
                field->setFocus();
                QTest::keyClick(field, Qt::Key_Escape);
            }
            EXPECT_FALSE(d->isVisible());
            EXPECT_EQ(d->result(), int(QDialog::Rejected));
            d.reset();
            flush();
            EXPECT_EQ(design->Name(), name);
            EXPECT_EQ(design->Rate(), units(100));
            EXPECT_EQ(s->StoredRate(), units(100));
            EXPECT_TRUE(onBus.posted.empty()) << "nothing announced";
        }
    }
}

// B4 for the managers: a deletion, a move and a divider staged, then Escape
// in the list or the close box: the store is as it was.
TEST_F(CategoryEditsBesideOthers, EscapeAndTheCloseBoxLeaveTheManagersStagingUndone) {
    auto admin = newCategory(QStringLiteral("Admin"), units(40));
    auto design = newCategory(QStringLiteral("Design"), units(100));
    auto travel = newCategory(QStringLiteral("Travel"), units(0));
    auto s = newSession(newProject(QStringLiteral("Site")), 3600, "work", design);
    for (bool simple : {false, true}) {
        for (bool escape : {true, false}) {
            SCOPED_TRACE(std::string(simple ? "simple: " : "full: ") + (escape ? "Escape" : "close box"));
            const int64_t adminOrder = admin->MenuOrder(), travelOrder = travel->MenuOrder();
            std::unique_ptr<QDialog> w;
            CategoryListBox* list = nullptr;
            if (simple) {
                auto* m = new CategoryManager_old;
                w.reset(m);
                list = m->CatBox;
                m->show();
                selectRows(list, {rowOf(list, admin)});
                m->AddSeparatorBut->click();
                selectRows(list, {rowOf(list, travel)});
                m->MoveTop->click();
                selectRows(list, {rowOf(list, design)});
                modal->then(chooseReplacement(admin));
                m->DeleteBut->click();
            } else {
                auto* m = new CategoryManager_w;
                w.reset(m);
                list = m->CatBox;
                m->show();
                giveFocus(m->CatBox);
                selectRows(list, {rowOf(list, admin)});
                m->AddSeparatorBut->click();
                selectRows(list, {rowOf(list, travel)});
                m->MoveBut->click();
                giveFocus(m->CatBox);
                selectRows(list, {rowOf(list, design)});
                modal->then(chooseReplacement(admin));
                m->DeleteBut->click();
            }
            EXPECT_EQ(modal->pending(), 0u);
            ASSERT_LT(rowOf(list, design), 0) << "the deletion was staged";
            if (escape) {
                list->setFocus();
                QTest::keyClick(list, Qt::Key_Escape);
            } else {
                w->close();
            }
            EXPECT_FALSE(w->isVisible());
            w.reset();
            flush();
            EXPECT_TRUE(CategoryWindows::StoreHolds(design));
            EXPECT_EQ(s->TheCategory(), design);
            EXPECT_FALSE(admin->DividerFollows());
            EXPECT_FALSE(travel->Archived());
            EXPECT_EQ(admin->MenuOrder(), adminOrder);
            EXPECT_EQ(travel->MenuOrder(), travelOrder);
        }
    }
}

// A1 for team categories: "Design" is shared with a team, its twin "design"
// is not. Deleting both rows asks about "Design" alone; answered No, only
// "design" goes, its hour to Admin; "Design" keeps its own.
TEST_F(CategoryEditsBesideOthers, OnlyTheSharedTwinAsksAboutTheTeam) {
    SharingDatabase db(*app->Dravik);
    for (bool simple : {false, true}) {
        SCOPED_TRACE(simple ? "simple" : "full");
        auto upper = newCategory(QStringLiteral("Design"), units(100));
        auto lower = newCategory(QStringLiteral("design"), units(50));
        auto admin = newCategory(QStringLiteral("Admin"), units(40));
        auto site = newProject(QStringLiteral("Site"));
        auto upperHour = newSession(site, 3600, "upper", upper);
        auto lowerHour = newSession(site, 3600, "lower", lower);
        db.exec(("INSERT OR IGNORE INTO proj2emp (project_guid, email) VALUES ('P-1', 'bo@example.org');"
                 "INSERT INTO project_available_categories VALUES ('P-1', '" + upper->UID() + "');")
                    .toUtf8()
                    .constData());
        dialogs.dialogs.clear();
        dialogs.answers = {UserDialogs::Answer::Alternate};  // No, for the shared one
        modal->then(chooseReplacement(admin));
        std::unique_ptr<QDialog> w;
        if (simple) {
            auto* m = new CategoryManager_old;
            w.reset(m);
            m->CatBox->clearSelection();
            m->CatBox->topLevelItem(rowOf(m->CatBox, upper))->setSelected(true);
            m->CatBox->topLevelItem(rowOf(m->CatBox, lower))->setSelected(true);
            m->Delete();
            m->OK();
        } else {
            auto* m = new CategoryManager_w;
            w.reset(m);
            giveFocus(m->CatBox);
            m->CatBox->clearSelection();
            m->CatBox->topLevelItem(rowOf(m->CatBox, upper))->setSelected(true);
            m->CatBox->topLevelItem(rowOf(m->CatBox, lower))->setSelected(true);
            m->DeleteBut->click();
            m->OK();
        }
        w.reset();
        flush();
        ASSERT_EQ(dialogs.dialogs.size(), 1);
        EXPECT_EQ(dialogs.dialogs[0].message,
                  QStringLiteral("Delete team category?\n\nDesign is being used in a shared project. Deleting it may "
                                 "affect other people's data."));
        EXPECT_EQ(modal->pending(), 0u);
        EXPECT_TRUE(CategoryWindows::StoreHolds(upper));
        EXPECT_FALSE(CategoryWindows::StoreHolds(lower));
        EXPECT_EQ(upperHour->TheCategory(), upper);
        EXPECT_EQ(lowerHour->TheCategory(), admin);
        EXPECT_EQ(upper->Rate(), units(100));
        expectIntegrity();
        for (const auto& c : {upper, admin})
            app->CatKeeper->DeleteCategory(c, app->CatKeeper->GetNoCategory());
    }
    app->Dravik->DB.close();
}

}  // namespace
