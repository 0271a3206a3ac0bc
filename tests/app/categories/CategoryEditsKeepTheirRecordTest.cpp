// The category manager and the edit and new category dialogs, checked against
// the data file read back: each row acts on its own category when two share a
// name in other letter case, staged changes reach the file only through OK,
// and a new rate reaches the sessions it was meant for.
#include "tests/app/clients/ClientWindowsFixture.h"

#include "model/category/CatKeeper_o.h"
#include "model/category/Category.h"
#include "model/project/Project.h"
#include "model/session/Session.h"
#include "windows/categories/CategoryListBox.h"
#include "windows/categories/CategoryManager_w.h"
#include "windows/categories/EditCategoryDialog.h"
#include "windows/categories/ManagerBoxCat.h"
#include "windows/categories/NewCategoryDialog.h"
#include "windows/clients/Delete_ChangeCat.h"
#include "ui/main/CatChanger_o.h"
#include "core/diagnostics/PushButtonAutoAdjust.h"
#include "tests/support/ModalScript.h"

#include <QApplication>
#include <QFocusEvent>

#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace {

class CategoryEdits : public ClientWindowsFixture {
protected:
    // A file holds at least one project before it is saved.
    void SetUp() override {
        ClientWindowsFixture::SetUp();
        addSession(add("Web"), 600);
    }
    std::shared_ptr<Category> cat(const QString& name, int rate, bool archived = false) {
        auto c = Category::make(name, Currency::fromUnits(rate), 0x112233, QString());
        app->CatKeeper->AddNewCategory(c, true);
        c->SetArchived(archived);
        return c;
    }
    std::shared_ptr<Session> hours(const std::shared_ptr<Project>& p, int h, const QString& notes,
                                   const std::shared_ptr<Category>& c) {
        return p->AddSession(Date::now(), h * 3600, notes, c, Currency(), Currency(), QString(), true, false,
                             nullptr, false, QString(), true, false);
    }
    // Saves, reads the file back into emptied stores.
    void saveAndReopen() {
        flush();
        ASSERT_TRUE(File::SaveFile());
        reopen();
    }
    // Every category of the store with that exact name.
    std::vector<std::shared_ptr<Category>> named(const QString& name) const {
        std::vector<std::shared_ptr<Category>> out;
        for (const auto& c : app->CatKeeper->GetAll(true))
            if (c->Name() == name)
                out.push_back(c);
        return out;
    }
    std::shared_ptr<Session> sessionWith(const QString& notes) const {
        for (const auto& p : app->ProjectKeeper->GetAllProjects())
            for (const auto& s : p->GetAllSessions())
                if (s->Comment() == notes)
                    return s;
        return nullptr;
    }
    static int rowNamed(const CategoryListBox* list, const QString& text) {
        for (int i = 0; i < list->RowCount(); ++i)
            if (list->RowText(i) == text)
                return i;
        return -1;
    }
    static QStringList rowTexts(const CategoryListBox* list) {
        QStringList texts;
        for (int i = 0; i < list->RowCount(); ++i)
            texts << list->RowText(i);
        return texts;
    }
    // The list gets the keyboard focus as a click would give it.
    static void giveFocusTo(QWidget* list) {
        QFocusEvent in(QEvent::FocusIn, Qt::MouseFocusReason);
        QApplication::sendEvent(list, &in);
    }
    // Focuses the list and selects its row of that text alone, as a click
    // on the row does; false when no row has the text.
    static bool pick(CategoryListBox* list, const QString& text) {
        const int row = rowNamed(list, text);
        if (row < 0)
            return false;
        giveFocusTo(list);
        list->clearSelection();
        list->topLevelItem(row)->setSelected(true);
        list->setCurrentItem(list->topLevelItem(row));
        return true;
    }
};

// C37-01, C37-03, C37-04, C37-05: staged deletions and moves reach the file
// on OK only, and act on the row's own category when a twin shares its name.
TEST_F(CategoryEdits, ManagerStagesDeletesAndMovesOfTheRowsOwnCategory) {
    struct Case {
        const char* id;
        const char* row;  // the row acted on
        bool move;        // Move to the archived list, else Delete
        bool ok;          // OK, else Cancel
        // after save and reopen: how many "Design", "design" remain and
        // whether "design" is archived
        int designs, lowers;
        bool lowerArchived;
    };
    const Case cases[] = {
        {"C37-01", "design", false, true, 1, 0, false},
        {"C37-01b", "Design", false, true, 0, 1, false},
        {"C37-03", "design", false, false, 1, 1, false},
        {"C37-04", "design", true, true, 1, 1, true},
        {"C37-05", "design", true, false, 1, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        for (const auto& x : named("Design"))
            app->CatKeeper->DeleteCategory(x, nullptr);
        for (const auto& x : named("design"))
            app->CatKeeper->DeleteCategory(x, nullptr);
        auto upper = cat("Design", 10);
        auto lower = cat("design", 20);
        {
            CategoryManager_w w;
            ASSERT_TRUE(pick(w.CatBox, QString::fromLatin1(c.row)));
            (c.move ? w.MoveBut : w.DeleteBut)->click();
            (c.ok ? w.OKBut : w.Cancel)->click();
        }
        saveAndReopen();
        const auto uppers = named("Design");
        const auto lowers = named("design");
        ASSERT_EQ(int(uppers.size()), c.designs);
        ASSERT_EQ(int(lowers.size()), c.lowers);
        if (!uppers.empty()) {
            EXPECT_EQ(uppers[0]->Rate(), Currency::fromUnits(10));
            EXPECT_FALSE(uppers[0]->Archived());
        }
        if (!lowers.empty()) {
            EXPECT_EQ(lowers[0]->Rate(), Currency::fromUnits(20));
            EXPECT_EQ(lowers[0]->Archived(), c.lowerArchived);
        }
    }
}

// C37-02: a twin in use is deleted with its replacement; its hours move to
// the replacement and nobody's hours are lost.
TEST_F(CategoryEdits, DeletingATwinInUseMovesItsHoursToTheReplacement) {
    auto upper = cat("Design", 10);
    auto lower = cat("design", 20);
    auto site = add("Site");
    hours(site, 1, "upper's hour", upper);
    hours(site, 2, "lower's hours", lower);
    ModalScript script;
    script.then([&](QWidget* w) {
        auto* d = qobject_cast<Delete_ChangeCat*>(w);
        ASSERT_NE(d, nullptr) << w->windowTitle().toStdString();
        EXPECT_EQ(d->windowTitle(), "Delete Category design");  // C38-18
        d->CatMenu->SetCurrent(upper);
        d->OkBut->click();
    });
    {
        CategoryManager_w w;
        ASSERT_TRUE(pick(w.CatBox, "design"));
        w.DeleteBut->click();
        EXPECT_EQ(script.pending(), 0u);
        w.OKBut->click();
    }
    saveAndReopen();
    ASSERT_EQ(named("design").size(), 0u);
    ASSERT_EQ(named("Design").size(), 1u);
    const auto kept = named("Design")[0];
    for (const char* notes : {"upper's hour", "lower's hours"}) {
        auto s = sessionWith(notes);
        ASSERT_NE(s, nullptr) << notes;
        EXPECT_EQ(s->CategoryField(), kept) << notes;
    }
    EXPECT_EQ(sessionWith("lower's hours")->DurationNotIncludingRunningTimer(), 7200);
}

// C37-07, C37-08: the order OK stores.
TEST_F(CategoryEdits, OkStoresTheMenuOrderShown) {
    struct Case {
        const char* id;
        QStringList rows;  // active rows in order, "---" a divider
        QList<int64_t> orders;
        bool userSorted;
    };
    const Case cases[] = {
        {"C37-07", {"apple", "---", "Banana", "cherry"}, {99999, 99999, 99999}, false},
        {"C37-08", {"Design", "---", "billing"}, {0, 2}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        for (const auto& x : app->CatKeeper->GetAll(true))
            if (x != app->CatKeeper->NoCategory)
                app->CatKeeper->DeleteCategory(x, nullptr);
        if (app->CatKeeper->NoCategory)
            app->CatKeeper->NoCategory->SetArchived(true);
        std::vector<std::shared_ptr<Category>> made;
        for (const QString& r : c.rows) {
            if (r == "---")
                made.back()->SetDividerFollows(true);
            else {
                made.push_back(cat(r, 10));
                made.back()->SetMenuOrder(int64_t(made.size()));
            }
        }
        app->CatKeeper->ReorderCategoriesByMenuOrder();
        {
            CategoryManager_w w;
            ASSERT_EQ(rowTexts(w.CatBox), c.rows);
            w.OKBut->click();
        }
        EXPECT_EQ(app->CatKeeper->CatListIsUserSorted, c.userSorted);
        saveAndReopen();
        for (int i = 0; i < int(made.size()); ++i) {
            const auto back = named(made[size_t(i)]->Name());
            ASSERT_EQ(back.size(), 1u) << made[size_t(i)]->Name().toStdString();
            EXPECT_EQ(back[0]->MenuOrder(), c.orders[i]) << made[size_t(i)]->Name().toStdString();
        }
    }
}

// C37-10 to C37-13: which sessions a new rate reaches, read back from the
// file. S1 carries the category's rate, S2 a custom one.
TEST_F(CategoryEdits, ANewRateReachesTheSessionsChosen) {
    struct Case {
        const char* id;
        const char* rate;  // typed; nullptr leaves the field untouched
        QRadioButton* EditCategoryDialog::*apply;
        int catRate, s1, s2;
    };
    const Case cases[] = {
        {"C37-10", nullptr, &EditCategoryDialog::ApplyAll, 10, 10, 15},
        {"C37-11", "12", &EditCategoryDialog::ApplySpecific, 12, 12, 15},
        {"C37-12", "12", &EditCategoryDialog::ApplyAll, 12, 12, 12},
        {"C37-13", "12", &EditCategoryDialog::ApplyNew, 12, 10, 15},
    };
    int round = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        const QString name = QStringLiteral("Rated %1").arg(++round);
        auto rated = cat(name, 10);
        auto site = add(QStringLiteral("Site %1").arg(round));
        auto s1 = hours(site, 1, name + " s1", rated);
        auto s2 = hours(site, 2, name + " s2", rated);
        s2->SetRate(Currency::fromUnits(15));
        ASSERT_EQ(s1->Rate(), Currency::fromUnits(10));
        ASSERT_EQ(s2->Rate(), Currency::fromUnits(15));
        dialogs.asked.clear();
        {
            EditCategoryDialog d;
            d.Init(nullptr, rated);
            d.show();
            if (c.rate) {
                d.Rate_f->setText(QString::fromLatin1(c.rate));
                (d.*c.apply)->setChecked(true);
            }
            d.OK->click();
        }
        EXPECT_TRUE(dialogs.asked.isEmpty()) << dialogs.asked.join('|').toStdString();
        saveAndReopen();
        const auto back = named(name);
        ASSERT_EQ(back.size(), 1u);
        EXPECT_EQ(back[0]->Rate(), Currency::fromUnits(c.catRate));
        ASSERT_NE(sessionWith(name + " s1"), nullptr);
        ASSERT_NE(sessionWith(name + " s2"), nullptr);
        EXPECT_EQ(sessionWith(name + " s1")->Rate(), Currency::fromUnits(c.s1));
        EXPECT_EQ(sessionWith(name + " s2")->Rate(), Currency::fromUnits(c.s2));
    }
}

// C37-14 to C37-17: the names the edit dialog takes and refuses when
// "Design" comes before "design" in the store.
TEST_F(CategoryEdits, EditDialogNamesBesideACaseTwin) {
    cat("Design", 10);
    auto lower = cat("design", 20);
    auto travel = cat("Travel", 30);
    auto misc = cat("misc", 40);
    struct Case {
        const char* id;
        std::shared_ptr<Category> edited;
        QString typed;  // null leaves the name untouched
        const char* rate;
        QString refusal;  // empty: accepted
        QString name;     // the category's name afterwards
        int rateAfter;
    };
    const Case cases[] = {
        // The twin keeps its own name: its rate can be changed.
        {"C37-14", lower, QString(), "25", QString(), "design", 25},
        {"C37-15", travel, "design", nullptr, "You already have a category called design.", "Travel", 30},
        {"C37-16", misc, "Misc", nullptr, QString(), "Misc", 40},
        {"C37-17", misc, QString::fromUtf8("  Lay\u00A0out\r\n "), nullptr, QString(), "Lay out", 40},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        dialogs.asked.clear();
        {
            EditCategoryDialog d;
            d.Init(nullptr, c.edited);
            d.show();
            if (!c.typed.isNull())
                d.Name_f->setText(c.typed);
            if (c.rate) {
                d.Rate_f->setText(QString::fromLatin1(c.rate));
                d.ApplyNew->setChecked(true);
            }
            d.OK->click();
            if (c.refusal.isEmpty())
                EXPECT_TRUE(dialogs.asked.isEmpty()) << dialogs.asked.join('|').toStdString();
            else
                EXPECT_EQ(dialogs.asked, QStringList{c.refusal});
        }
        EXPECT_EQ(c.edited->Name(), c.name);
        EXPECT_EQ(c.edited->Rate(), Currency::fromUnits(c.rateAfter));
    }
    saveAndReopen();
    ASSERT_EQ(named("Design").size(), 1u);
    EXPECT_EQ(named("Design")[0]->Rate(), Currency::fromUnits(10));
    ASSERT_EQ(named("design").size(), 1u);
    EXPECT_EQ(named("design")[0]->Rate(), Currency::fromUnits(25));
    EXPECT_EQ(named("Lay out").size(), 1u);
}

// C37-18: a rate the field takes is the rate the file gives back.
TEST_F(CategoryEdits, AHugeRateReadsBackAsStored) {
    for (const char* typed : {"99999999999999", "-5", "1e300"}) {
        SCOPED_TRACE(typed);
        auto rated = cat(QStringLiteral("Huge %1").arg(QString::fromLatin1(typed)), 10);
        {
            EditCategoryDialog d;
            d.Init(nullptr, rated);
            d.show();
            d.Rate_f->setText(QString::fromLatin1(typed));
            d.ApplyNew->setChecked(true);
            d.OK->click();
        }
        const Currency shown = rated->Rate();
        const QString name = rated->Name();
        saveAndReopen();
        const auto back = named(name);
        ASSERT_EQ(back.size(), 1u);
        EXPECT_EQ(back[0]->Rate(), shown);
    }
}

// C37-19 to C37-21: the new category dialog.
TEST_F(CategoryEdits, NewCategoryDialogNamesAndKeepsWhatItSaved) {
    cat("Design", 10);
    auto type = [](NewCategoryDialog& d, const QString& name, QPushButton* NewCategoryDialog::*button) {
        d.Name_f->setText(name);
        (d.*button)->click();
    };
    {
        // C37-19
        NewCategoryDialog d;
        d.Init(nullptr);
        d.show();
        dialogs.asked.clear();
        type(d, "DESIGN", &NewCategoryDialog::OK);
        EXPECT_EQ(dialogs.asked.size(), 1);
        EXPECT_TRUE(dialogs.asked.value(0).contains("DESIGN")) << dialogs.asked.join('|').toStdString();
        EXPECT_TRUE(named("DESIGN").empty());
        d.close();
    }
    {
        // C37-20: the field's limit never cuts a character in half.
        NewCategoryDialog d;
        d.Init(nullptr);
        d.show();
        const QString longName = QString(99, QLatin1Char('a')) + QString::fromUtf8("\U0001F600");
        type(d, longName, &NewCategoryDialog::OK);
        for (const auto& c : app->CatKeeper->GetAll(true))
            if (c->Name().startsWith(QLatin1String("aaaa"))) {
                EXPECT_TRUE(QStringView(c->Name()).isValidUtf16()) << c->Name().toStdString();
                EXPECT_TRUE(c->Name() == longName || c->Name() == QString(99, QLatin1Char('a')))
                    << c->Name().toStdString();
            }
    }
    {
        // C37-21
        NewCategoryDialog d;
        d.Init(nullptr);
        d.show();
        type(d, "Alpha", &NewCategoryDialog::AddAnotherBut);
        type(d, "Beta", &NewCategoryDialog::AddAnotherBut);
        type(d, "Gamma", &NewCategoryDialog::Cancel);
    }
    saveAndReopen();
    EXPECT_EQ(named("Alpha").size(), 1u);
    EXPECT_EQ(named("Beta").size(), 1u);
    EXPECT_EQ(named("Gamma").size(), 0u);
    EXPECT_EQ(named("Design").size(), 1u);
}

// C37-06: a category deleted elsewhere while the manager shows it is not
// brought back by OK; the rest of the manager's order still lands.
TEST_F(CategoryEdits, OkAfterACategoryWentElsewhereKeepsItGone) {
    auto gone = cat("Gone", 10);
    auto stays = cat("Stays", 10);
    {
        CategoryManager_w w;
        ASSERT_GE(rowNamed(w.CatBox, "Gone"), 0);
        ASSERT_TRUE(app->CatKeeper->DeleteCategory(gone, nullptr));
        flush();
        ASSERT_TRUE(pick(w.CatBox, "Stays"));
        w.MoveBut->click();
        w.OKBut->click();
    }
    saveAndReopen();
    EXPECT_TRUE(named("Gone").empty());
    ASSERT_EQ(named("Stays").size(), 1u);
    EXPECT_TRUE(named("Stays")[0]->Archived());
}

// C37-09: Edit on the twin's row renames that category and that row only.
TEST_F(CategoryEdits, EditOnATwinsRowRenamesOnlyIt) {
    auto upper = cat("Design", 10);
    auto lower = cat("design", 20);
    ModalScript script;
    script.then([](QWidget* w) {
        auto* d = qobject_cast<EditCategoryDialog*>(w);
        ASSERT_NE(d, nullptr) << w->windowTitle().toStdString();
        d->Name_f->setText("Layout");
        d->OK->click();
    });
    {
        CategoryManager_w w;
        ASSERT_TRUE(pick(w.CatBox, "design"));
        w.EditBut->click();
        EXPECT_EQ(script.pending(), 0u);
        EXPECT_GE(rowNamed(w.CatBox, "Design"), 0) << rowTexts(w.CatBox).join('|').toStdString();
        const int renamed = rowNamed(w.CatBox, "Layout");
        ASSERT_GE(renamed, 0) << rowTexts(w.CatBox).join('|').toStdString();
        EXPECT_EQ(w.CatBox->CategoryAt(renamed), lower);
        w.OKBut->click();
    }
    saveAndReopen();
    ASSERT_EQ(named("Design").size(), 1u);
    EXPECT_EQ(named("Design")[0]->Rate(), Currency::fromUnits(10));
    ASSERT_EQ(named("Layout").size(), 1u);
    EXPECT_EQ(named("Layout")[0]->Rate(), Currency::fromUnits(20));
    EXPECT_TRUE(named("design").empty());
}

}  // namespace
