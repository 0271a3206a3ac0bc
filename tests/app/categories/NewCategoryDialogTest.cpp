// The new category dialog: its checks in order, its two save buttons, the
// chooser it hands categories to, and how its callers open it.
#include "tests/windows/categories/CategoryFixture.h"
#include "tests/app/WithShell.h"

#include "model/project/Project.h"
#include "ui/controls/CatPopup.h"
#include "windows/categories/AddEditProjectCategories.h"
#include "windows/categories/CategoryManager_old.h"
#include "windows/categories/CategoryManager_w.h"
#include "windows/categories/ManagerBoxCat.h"

#include <QKeyEvent>

namespace {

using Answer = UserDialogs::Answer;

// A chooser that records what it was handed.
class Chooser : public CatMaker {
public:
    void SetCurrent(const std::shared_ptr<Category>& c) override { handed.push_back(c); }
    std::vector<std::shared_ptr<Category>> handed;
};

class NewCategory : public WithShell<CategoryFixture> {
protected:
    void SetUp() override {
        CategoryFixture::SetUp();
        design = newCategory(QStringLiteral("Design"), Currency::fromUnits(100));
        travel = newCategory(QStringLiteral("Travel"), Currency::fromUnits(20));
        travel->SetArchived(true);
        hashes = newCategory(QStringLiteral("###Old"), Currency());
    }
    NewCategoryDialog* open(CatMaker* chooser = nullptr) {
        NewCategoryDialog* d = NewCategoryDialog::Shared();
        d->Init(chooser);
        d->show();
        return d;
    }
    std::shared_ptr<Category> design, travel, hashes;
};

TEST_F(NewCategory, ChecksRunInOrderAndTheFirstFailureIsTheOnlyMessage) {
    const QString hundred(100, QLatin1Char('n'));
    struct Case {
        const char* row;
        QString name;
        QString rate;
        QList<Answer> answers;
        bool done;
        QString message;  // "" for none
        QString fieldAfter;
        double storedRate;  // of a new category; < 0: none made
    };
    const QString dup = QStringLiteral("You already have a category called ");
    const QString number = QStringLiteral("Please enter a number for your billable rate.");
    const Case cases[] = {
        {"spaces only", "   ", "", {}, false, "Please enter a category name.", "", -1},
        {"trimmed", "  Trim me \n", "", {}, true, "", "Trim me", 0},
        {"duplicate in other case, quoted as typed", "dESIGN", "", {}, false, dup + "dESIGN.", "dESIGN", -1},
        {"duplicate wins over a later rule", "###old", "", {}, false, dup + "###old.", "###old", -1},
        {"## at the start", "##x", "", {}, true, "", "##x", 0},
        {"### later", "a###", "", {}, true, "", "a###", 0},
        {"### at the start", "###x", "", {}, false, "Sorry.  You can't have a category that starts with \"###\".",
         "###x", -1},
        {"& anywhere", "R&D", "", {}, false,
         "Sorry.  You can't use '&' in your category name. Try 'and' instead.", "R&D", -1},
        {"100 characters", hundred, "", {}, true, "", hundred, 0},
        {"101 characters set by code", hundred + "x", "", {}, false,
         "That's a very descriptive category. Please make the name a bit shorter.", hundred + "x", -1},
        {"100 emoji: characters, not UTF-16 units", QString::fromUtf8("\U0001F3A8").repeated(100), "", {}, true, "",
         QString::fromUtf8("\U0001F3A8").repeated(100), 0},
        {"rate $0", "Zero", "$0", {}, true, "", "Zero", 0},
        {"rate $12.50", "Cents", "$12.50", {}, true, "", "Cents", 12.5},
        {"rate of letters", "Letters", "abc", {}, false, number, "Letters", -1},
        // Amounts no record's money field holds, and texts a number reader
        // takes for a value, are no rate.
        {"rate 1e300", "Huge", "1e300", {}, false, number, "Huge", -1},
        {"rate past ten billion", "Past", "$99999999999", {}, false, number, "Past", -1},
        {"rate nan", "NotANumber", "nan", {}, false, number, "NotANumber", -1},
        {"rate -inf", "Infinite", "-inf", {}, false, number, "Infinite", -1},
    };
    NewCategoryDialog* d = open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        dialogs.asked.clear();
        dialogs.answers = c.answers;
        const int before = app->CatKeeper->CountCats();
        d->Name_f->setText(c.name);
        d->Rate_f->setText(c.rate);
        EXPECT_EQ(d->CreateCategory(), c.done);
        EXPECT_EQ(dialogs.asked, c.message.isEmpty() ? QStringList() : QStringList{c.message});
        EXPECT_EQ(d->Name_f->text(), c.fieldAfter);
        if (c.storedRate < 0) {
            EXPECT_EQ(app->CatKeeper->CountCats(), before);
        } else {
            ASSERT_EQ(app->CatKeeper->CountCats(), before + 1);
            ASSERT_NE(d->TheCategory, nullptr);
            EXPECT_EQ(d->TheCategory->Name(), c.fieldAfter);
            EXPECT_EQ(d->TheCategory->Rate(), Currency::fromDouble(c.storedRate));
            EXPECT_EQ(d->TheCategory->theColor(), 0u) << "black";
            EXPECT_TRUE(CategoryWindows::StoreHolds(d->TheCategory));
        }
    }
    // The field itself takes no more than 100 characters when typed.
    d->Name_f->clear();
    QTest::keyClicks(d->Name_f, hundred + QStringLiteral("xyz"));
    EXPECT_EQ(d->Name_f->text(), hundred);
    const QString palette = QString::fromUtf8("\U0001F3A8");
    d->Name_f->clear();
    for (int i = 0; i < 103; ++i) {
        QKeyEvent key(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, palette);
        QCoreApplication::sendEvent(d->Name_f, &key);
    }
    EXPECT_EQ(d->Name_f->text(), palette.repeated(100)) << "emoji counted as one character each";
}

TEST_F(NewCategory, AnArchivedNameIsOfferedBack) {
    const QString question = QStringLiteral(
        "You already have a category called tRAVEL. However it is archived. Do you want it to be shown on all menus?");
    Chooser chooser;
    // Cancel: nothing changes, the dialog stays as it was.
    NewCategoryDialog* d = open(&chooser);
    dialogs.answers = {Answer::Cancel};
    fillNewCategory(d, QStringLiteral("tRAVEL"), QString(), QStringLiteral("OK"));
    EXPECT_EQ(dialogs.asked, QStringList{question});
    EXPECT_TRUE(travel->Archived());
    EXPECT_TRUE(d->isVisible());

    // From "Save, Add Another": shown again, the fields reset, nothing made.
    const int count = app->CatKeeper->CountCats();
    dialogs.answers = {Answer::Ok};
    fillNewCategory(d, QStringLiteral("tRAVEL"), QString(), QStringLiteral("Save, Add Another"));
    EXPECT_FALSE(travel->Archived());
    EXPECT_EQ(d->Name_f->text(), QStringLiteral("Untitled Category"));
    EXPECT_TRUE(d->isVisible());
    EXPECT_EQ(app->CatKeeper->CountCats(), count);
    EXPECT_TRUE(chooser.handed.empty());
    EXPECT_EQ(d->TheCategory, nullptr);

    // From OK: the dialog closes.
    travel->SetArchived(true);
    QPointer<NewCategoryDialog> guard(d);
    dialogs.answers = {Answer::Ok};
    fillNewCategory(d, QStringLiteral("Travel"), QString(), QStringLiteral("OK"));
    EXPECT_FALSE(travel->Archived());
    EXPECT_TRUE(waitUntil([&] { return guard.isNull(); })) << "closing ends the instance";
    EXPECT_EQ(app->CatKeeper->CountCats(), count);
}

TEST_F(NewCategory, AnArchivedNameShownAgainFromTheManagerStaysShownThroughItsOK) {
    auto rows = [](const ManagerBoxCat* list) {
        QList<std::shared_ptr<Category>> out;
        for (int i = 0; i < list->RowCount(); ++i)
            out << list->CategoryAt(i);
        return out;
    };
    CategoryManager_w manager;
    manager.show();
    ASSERT_TRUE(rows(manager.ArchiveBox).contains(travel));
    manager.AddCatBut->click();
    NewCategoryDialog* d = NewCategoryDialog::Current();
    ASSERT_NE(d, nullptr);
    dialogs.answers = {Answer::Ok};
    fillNewCategory(d, QStringLiteral("travel"), QString(), QStringLiteral("OK"));
    EXPECT_FALSE(travel->Archived());
    EXPECT_FALSE(rows(manager.ArchiveBox).contains(travel)) << "the row leaves the archived list";
    EXPECT_EQ(rows(manager.CatBox).count(travel), 1) << "and stands once among the shown ones";
    manager.OK();
    EXPECT_FALSE(travel->Archived()) << "the manager's OK keeps the user's answer";
}

// Travel, archived and in use, is deleted in a manager (its hours to go to
// Design) and then, before OK, named in New... and shown again on the
// user's answer: OK keeps it, active, with its hours, rather than deleting
// the category the list shows again.
TEST_F(NewCategory, AnArchivedNameQueuedForDeletionAndShownAgainIsKept) {
    auto p = newProject(QStringLiteral("Acme"));
    auto s = newSession(p, 90, "w", travel);
    for (const bool simpleManager : {false, true}) {
        SCOPED_TRACE(simpleManager ? "simple manager" : "category manager");
        travel->SetArchived(true);
        CategoryManager_w full;
        CategoryManager_old simple;
        CategoryListBox* list = simpleManager ? static_cast<CategoryListBox*>(simple.CatBox) : full.ArchiveBox;
        CategoryListBox* shownIn = simpleManager ? static_cast<CategoryListBox*>(simple.CatBox) : full.CatBox;
        QWidget& manager = simpleManager ? static_cast<QWidget&>(simple) : full;
        manager.show();
        giveFocus(list);
        selectRows(list, {rowOf(list, travel)});
        modal->then(chooseReplacement(design));
        if (simpleManager)
            simple.DeleteBut->click();
        else
            full.DeleteBut->click();
        ASSERT_EQ(modal->pending(), 0u);
        ASSERT_EQ(rowOf(list, travel), -1);
        if (simpleManager)
            simple.AddCatBut->click();
        else
            full.AddCatBut->click();
        NewCategoryDialog* d = NewCategoryDialog::Current();
        ASSERT_NE(d, nullptr);
        dialogs.answers = {Answer::Ok};
        fillNewCategory(d, QStringLiteral("Travel"), QString(), QStringLiteral("OK"));
        EXPECT_GE(rowOf(shownIn, travel), 0) << "shown again in the list";
        if (simpleManager)
            simple.OK();
        else
            full.OK();
        EXPECT_TRUE(CategoryWindows::StoreHolds(travel));
        EXPECT_FALSE(travel->Deleted());
        EXPECT_FALSE(travel->Archived());
        EXPECT_EQ(s->TheCategory(), travel);
        expectIntegrity();
        QCoreApplication::processEvents();
    }
}

TEST_F(NewCategory, SaveButtonsAndWhatAWaitingCallerReads) {
    Chooser chooser;
    NewCategoryDialog* d = open(&chooser);
    EXPECT_EQ(d->Name_f->text(), QStringLiteral("Untitled Category"));
    EXPECT_EQ(d->Name_f->selectedText(), QStringLiteral("Untitled Category"));
    EXPECT_EQ(d->Rate_f->text(), QStringLiteral("$0"));

    // "Save, Add Another" twice without typing: one category, then the duplicate.
    press(d, QStringLiteral("Save, Add Another"));
    press(d, QStringLiteral("Save, Add Another"));
    EXPECT_EQ(storeNames().count(QStringLiteral("Untitled Category")), 1);
    EXPECT_EQ(dialogs.asked, QStringList{QStringLiteral("You already have a category called Untitled Category.")});

    // A caller waits; two saves, then Cancel: both stay, the second is
    // TheCategory and what the caller reads; the store is re-sorted after
    // each save and the chooser got each.
    QPointer<NewCategoryDialog> guard(d);
    modal->then([&](QWidget* w) {
        fillNewCategory(w, QStringLiteral("Beta"), QStringLiteral("5"), QStringLiteral("Save, Add Another"));
        fillNewCategory(w, QStringLiteral("Alpha"), QStringLiteral("6"), QStringLiteral("Save, Add Another"));
        ASSERT_EQ(chooser.handed.size(), 3u);
        EXPECT_EQ(chooser.handed[2]->Name(), QStringLiteral("Alpha"));
        EXPECT_EQ(d->TheCategory, chooser.handed[2]);
        const QStringList names = storeNames();
        EXPECT_LT(names.indexOf(QStringLiteral("Alpha")), names.indexOf(QStringLiteral("Beta")));
        press(w, QStringLiteral("Cancel"));
    });
    const auto read = NewCategoryDialog::WaitForCategory(d);
    EXPECT_EQ(read ? read->Name() : QString(), QStringLiteral("Alpha"));
    EXPECT_TRUE(storeNames().contains(QStringLiteral("Beta")));

    // OK at once on a fresh dialog: "Untitled Category" is taken now, so a
    // renamed store lets it through.
    EXPECT_TRUE(waitUntil([&] { return guard.isNull(); }));
    app->CatKeeper->FindCategory(QStringLiteral("Untitled Category"), true)->SetName(QStringLiteral("Other"));
    d = open(nullptr);
    guard = d;
    press(d, QStringLiteral("OK"));
    const auto made = app->CatKeeper->FindCategory(QStringLiteral("Untitled Category"), true);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->Rate(), Currency());
    EXPECT_TRUE(waitUntil([&] { return guard.isNull(); }));
}

TEST_F(NewCategory, AGoneListIsSkippedAMenuIsKeptAndASecondRequestReinits) {
    // A list that is gone by the time the category is made is skipped.
    auto* list = new ManagerBoxCat;
    NewCategoryDialog* d = open(list);
    delete list;
    fillNewCategory(d, QStringLiteral("After list"), QString(), QStringLiteral("Save, Add Another"));
    EXPECT_EQ(d->TheCategory->Name(), QStringLiteral("After list"));

    // A shared chooser its maker let go (the session list's menu, closed
    // once it opened the dialog) is kept by the dialog and handed the
    // category.
    auto shared = std::make_shared<Chooser>();
    d->Init(std::shared_ptr<CatMaker>(shared));
    std::weak_ptr<Chooser> weak = shared;
    shared.reset();
    ASSERT_FALSE(weak.expired());
    fillNewCategory(d, QStringLiteral("After popup"), QString(), QStringLiteral("Save, Add Another"));
    EXPECT_TRUE(storeNames().contains(QStringLiteral("After popup")));
    ASSERT_EQ(weak.lock()->handed.size(), 1u);
    EXPECT_EQ(weak.lock()->handed[0]->Name(), QStringLiteral("After popup"));

    // A second request gets the open instance, reset, with the new chooser.
    Chooser first, second;
    d->Init(&first);
    d->Name_f->setText(QStringLiteral("half typed"));
    NewCategoryDialog* again = NewCategoryDialog::Shared();
    EXPECT_EQ(again, d);
    again->Init(&second);
    EXPECT_EQ(again->Name_f->text(), QStringLiteral("Untitled Category"));
    fillNewCategory(again, QStringLiteral("To second"), QString(), QStringLiteral("Save, Add Another"));
    EXPECT_TRUE(first.handed.empty());
    ASSERT_EQ(second.handed.size(), 1u);

    // No chooser: the category reaches the store only.
    again->Init(nullptr);
    fillNewCategory(again, QStringLiteral("Nobody's"), QString(), QStringLiteral("Save, Add Another"));
    EXPECT_EQ(second.handed.size(), 1u);
    EXPECT_TRUE(storeNames().contains(QStringLiteral("Nobody's")));
}

TEST_F(NewCategory, CallersOpenItTheirWay) {
    auto project = newProject(QStringLiteral("Acme"));
    auto session = newSession(project, 600, QStringLiteral("work"), design);

    // The category popup waits and takes what was made.
    CatChanger_o popup;
    popup.Init(true);
    popup.SetSession(session);
    modal->then([&](QWidget* w) {
        EXPECT_EQ(w->windowTitle(), QStringLiteral("Create New Category"));
        fillNewCategory(w, QStringLiteral("From popup"), QStringLiteral("7"), QStringLiteral("OK"));
    });
    ASSERT_TRUE(popup.Choose(popup.findText(CatChanger_o::kNewCategory)));
    EXPECT_EQ(modal->pending(), 0u);
    EXPECT_EQ(session->TheCategory()->Name(), QStringLiteral("From popup"));
    EXPECT_EQ(popup.currentText(), QStringLiteral("From popup"));

    // The session list's context menu: shown without waiting; the category
    // arrives through the menu's SetCurrent.
    auto menu = CatPopup::Create();
    menu->mySessions = {session};
    menu->MenuAction(QStringLiteral("NEW"));
    NewCategoryDialog* d = NewCategoryDialog::Current();
    ASSERT_NE(d, nullptr);
    EXPECT_TRUE(d->isVisible());
    EXPECT_EQ(d->windowModality(), Qt::NonModal);
    fillNewCategory(d, QStringLiteral("From menu"), QString(), QStringLiteral("OK"));
    EXPECT_EQ(session->TheCategory()->Name(), QStringLiteral("From menu"));

    // The manager's list: window-modal within the manager; the row arrives.
    {
        CategoryManager_w manager;
        manager.show();
        manager.AddCatBut->click();
        d = NewCategoryDialog::Current();
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->windowModality(), Qt::WindowModal);
        EXPECT_EQ(d->parentWidget(), &manager);
        fillNewCategory(d, QStringLiteral("From manager"), QString(), QStringLiteral("Save, Add Another"));
        bool listed = false;
        for (int i = 0; i < manager.CatBox->RowCount(); ++i)
            listed |= manager.CatBox->CategoryAt(i) && manager.CatBox->CategoryAt(i)->Name() == "From manager";
        EXPECT_TRUE(listed);
    }
    EXPECT_EQ(NewCategoryDialog::Current(), nullptr) << "went with the manager";

    // The application's New Category command: no chooser, not waiting.
    shellApp().mNewCategory();
    d = NewCategoryDialog::Current();
    ASSERT_NE(d, nullptr);
    EXPECT_TRUE(d->isVisible());
    EXPECT_EQ(d->Creator(), nullptr);
    delete d;

    // The project categories window shows a fresh instance without Init:
    // empty fields and no chooser.
    AddEditProjectCategories share;
    share.Init(project);
    modal->then([&](QWidget* w) {
        auto* nd = qobject_cast<NewCategoryDialog*>(w);
        ASSERT_NE(nd, nullptr);
        EXPECT_EQ(nd->Name_f->text(), QString());
        EXPECT_EQ(nd->Creator(), nullptr);
        press(w, QStringLiteral("Cancel"));
    });
    share.pbNewCategory_Action();
    EXPECT_EQ(modal->pending(), 0u);
}

}  // namespace
