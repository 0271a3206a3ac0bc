// The category managers and the edit dialogs driven by the keyboard alone:
// Tab to a list, arrows to a row, the delete keys, an access key, then
// Return or Escape; in the edit dialogs a rate typed, an option picked with
// the arrows and Return. What the store holds afterwards is what the keys
// asked for.
#include "tests/windows/categories/CategoryFixture.h"

#include "model/project/Project.h"
#include "windows/categories/CategoryManager_old.h"
#include "windows/categories/CategoryManager_w.h"
#include "windows/categories/EditCategoryDialog.h"
#include "windows/categories/ManagerBoxCat.h"

#include <QGroupBox>
#include <QRadioButton>
#include <QTest>

namespace {

class CategoryWindowsByKeyboard : public CategoryFixture {
protected:
    // Shows the window and makes it the active one, as a modal run would.
    static void activate(QWidget* w) {
        w->show();
        w->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    }
    static QWidget* focused(QWidget* w) {
        QWidget* f = QApplication::focusWidget();
        return f ? f : w;
    }
    static void key(QWidget* w, Qt::Key k, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        QTest::keyClick(focused(w), k, mods);
    }
    // Presses Tab until `target` has the focus; false after a full round.
    static bool tabTo(QWidget* w, const QWidget* target) {
        for (int i = 0; i < 40 && QApplication::focusWidget() != target; ++i)
            key(w, Qt::Key_Tab);
        return QApplication::focusWidget() == target;
    }
    // Arrows from the top of the list down to the row of that text; Space
    // selects it when the arrows could not move (a list of one row).
    static bool arrowTo(QWidget* w, CategoryListBox* list, const QString& text) {
        key(w, Qt::Key_Home);
        for (int i = 0; i <= list->RowCount(); ++i) {
            if (list->currentItem() && list->currentItem()->text(0) == text) {
                if (!list->currentItem()->isSelected())
                    key(w, Qt::Key_Space);
                return list->currentItem()->isSelected() && list->selectedItems().size() == 1;
            }
            key(w, Qt::Key_Down);
        }
        return false;
    }
};

// D1, D2, D3: Travel is used by nothing; Old is archived. In the full
// manager the keys delete Travel from the active list and move Old out of
// the archived one; in the simple one they delete Travel.
TEST_F(CategoryWindowsByKeyboard, TheManagersDoWhatTheKeysSay) {
    struct Case {
        const char* row;
        bool simple;
        Qt::Key remove;  // Qt::Key_L: the Delete button's access key
        Qt::Key end;
        bool applied;
    };
    const Case cases[] = {
        {"full: Delete, Return", false, Qt::Key_Delete, Qt::Key_Return, true},
        {"full: Backspace, Enter", false, Qt::Key_Backspace, Qt::Key_Enter, true},
        {"full: Alt+L, Return", false, Qt::Key_L, Qt::Key_Return, true},
        {"full: Delete, Escape", false, Qt::Key_Delete, Qt::Key_Escape, false},
        {"simple: Delete, Return", true, Qt::Key_Delete, Qt::Key_Return, true},
        {"simple: Alt+L, Return", true, Qt::Key_L, Qt::Key_Return, true},
        {"simple: Backspace, Escape", true, Qt::Key_Backspace, Qt::Key_Escape, false},
    };
    int round = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        const QString tag = QString::number(++round);
        auto admin = newCategory(QStringLiteral("Admin ") + tag, units(40));
        auto design = newCategory(QStringLiteral("Design ") + tag, units(50));
        auto travel = newCategory(QStringLiteral("Travel ") + tag, units(30));
        auto old = newCategory(QStringLiteral("Old ") + tag, units(20));
        old->SetArchived(true);
        auto work = newSession(newProject(QStringLiteral("Site ") + tag), 3600, QStringLiteral("work"), design);
        flush();

        std::unique_ptr<QDialog> w;
        CategoryListBox* list = nullptr;
        CategoryManager_w* full = nullptr;
        if (c.simple) {
            auto* m = new CategoryManager_old;
            w.reset(m);
            list = m->CatBox;
        } else {
            full = new CategoryManager_w;
            w.reset(full);
            list = full->CatBox;
        }
        ASSERT_NO_FATAL_FAILURE(activate(w.get()));
        ASSERT_TRUE(tabTo(w.get(), list));
        ASSERT_TRUE(arrowTo(w.get(), list, travel->Name())) << rowTexts(list).join(", ").toStdString();
        if (c.remove == Qt::Key_L) {
            key(w.get(), Qt::Key_L, Qt::AltModifier);
            ASSERT_TRUE(waitUntil([&] { return rowOf(list, travel) < 0; }, 2000)) << "Alt+L deleted nothing";
        } else {
            key(w.get(), c.remove);
        }
        EXPECT_LT(rowOf(list, travel), 0) << "one row staged";
        EXPECT_GE(rowOf(list, design), 0);
        EXPECT_GE(rowOf(list, admin), 0);
        EXPECT_EQ(modal->pending(), 0u);
        if (full) {
            ASSERT_TRUE(tabTo(w.get(), full->ArchiveBox));
            ASSERT_TRUE(arrowTo(w.get(), full->ArchiveBox, old->Name()));
            key(w.get(), Qt::Key_M, Qt::AltModifier);
            ASSERT_TRUE(waitUntil([&] { return rowOf(full->CatBox, old) >= 0; }, 2000)) << "Alt+M moved nothing";
            EXPECT_LT(rowOf(full->ArchiveBox, old), 0);
        }
        key(w.get(), c.end);
        ASSERT_TRUE(waitUntil([&] { return !w->isVisible(); }, 2000)) << "the window is still open";
        w.reset();
        flush();

        EXPECT_EQ(CategoryWindows::StoreHolds(travel), !c.applied);
        EXPECT_TRUE(CategoryWindows::StoreHolds(design));
        EXPECT_TRUE(CategoryWindows::StoreHolds(admin));
        EXPECT_TRUE(CategoryWindows::StoreHolds(old));
        EXPECT_EQ(work->TheCategory(), design);
        EXPECT_EQ(old->Archived(), c.simple || !c.applied) << "the move applies on OK only";
        EXPECT_FALSE(design->Archived());
        EXPECT_FALSE(admin->Archived());
        expectIntegrity();
    }
}

// D4 for the edit dialogs: Design bills $50; one session at its rate and one
// at a custom $65, an hour each. Tab to the rate, select it, type 80, Tab to
// the options, Down to "Only sessions without a custom rate", then Return
// (or Escape).
TEST_F(CategoryWindowsByKeyboard, TheEditDialogsTakeARateAndAnOptionByKeys) {
    struct Case {
        const char* row;
        bool simple;
        Qt::Key end;
        double category, plain, custom;
    };
    const Case cases[] = {
        {"full: Return", false, Qt::Key_Return, 80, 80, 65},
        {"full: Escape", false, Qt::Key_Escape, 50, 50, 65},
        {"simple: Return", true, Qt::Key_Return, 80, 80, 65},
        {"simple: Escape", true, Qt::Key_Escape, 50, 50, 65},
    };
    int round = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        const QString tag = QString::number(++round);
        auto design = newCategory(QStringLiteral("Design ") + tag, units(50));
        auto site = newProject(QStringLiteral("Site ") + tag);
        auto plain = newSession(site, 3600, QStringLiteral("plain"), design);
        auto custom = newSession(site, 3600, QStringLiteral("custom"), design);
        custom->SetRate(units(65));
        flush();

        std::unique_ptr<EditCategoryDialogBase> d = dialogFor(c.simple, design);
        ASSERT_NO_FATAL_FAILURE(activate(d.get()));
        ASSERT_TRUE(tabTo(d.get(), d->Rate_f));
        key(d.get(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(d->Rate_f, QStringLiteral("80"));
        EXPECT_TRUE(d->ApplyBox->isVisible());
        ASSERT_TRUE(tabTo(d.get(), d->ApplyAll));
        EXPECT_TRUE(d->ApplyAll->isChecked());
        key(d.get(), Qt::Key_Down);
        EXPECT_TRUE(d->ApplySpecific->isChecked()) << "the arrow picks the next option";
        key(d.get(), c.end);
        ASSERT_TRUE(waitUntil([&] { return !d->isVisible(); }, 2000)) << dialogs.asked.join(" | ").toStdString();
        d.reset();
        flush();
        EXPECT_EQ(design->Rate(), units(c.category));
        EXPECT_EQ(plain->StoredRate(), units(c.plain));
        EXPECT_EQ(custom->StoredRate(), units(c.custom));
        EXPECT_EQ(design->Name(), QStringLiteral("Design ") + tag) << "the name is left as it was";
    }
}

// D4: the new category dialog opens with "Untitled Category" selected in
// the name; typing replaces it, Tab goes to the rate, and Return makes the
// category (Escape makes none).
TEST_F(CategoryWindowsByKeyboard, TheNewCategoryDialogByKeys) {
    for (const bool ok : {true, false}) {
        SCOPED_TRACE(ok ? "Return" : "Escape");
        const QString name = ok ? QStringLiteral("Research") : QStringLiteral("Abandoned");
        QPointer<NewCategoryDialog> d = NewCategoryDialog::Shared();
        d->Init(nullptr);
        ASSERT_NO_FATAL_FAILURE(activate(d));
        ASSERT_EQ(QApplication::focusWidget(), d->Name_f);
        QTest::keyClicks(d->Name_f, name);
        key(d, Qt::Key_Tab);
        ASSERT_EQ(QApplication::focusWidget(), d->Rate_f);
        key(d, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(d->Rate_f, QStringLiteral("45.50"));
        key(d, ok ? Qt::Key_Return : Qt::Key_Escape);
        ASSERT_TRUE(waitUntil([&] { return !d || !d->isVisible(); }, 2000)) << dialogs.asked.join(" | ").toStdString();
        delete d.data();
        flush();
        std::shared_ptr<Category> made;
        for (const auto& c : app->CatKeeper->GetAll(true))
            if (c->Name() == name)
                made = c;
        EXPECT_EQ(bool(made), ok) << storeNames().join(", ").toStdString();
        if (made)
            EXPECT_EQ(made->Rate(), units(45.5));
        EXPECT_FALSE(storeNames().contains(QStringLiteral("Untitled Category")));
    }
}

}  // namespace
