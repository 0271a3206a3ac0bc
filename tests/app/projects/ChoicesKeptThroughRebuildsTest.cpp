// The project dialog's category popup rebuilds itself whenever the category
// store changes, and the calendar chooser refills when calendar sync is
// switched back on. A rebuild must leave the row the user chose, so that OK
// doesn't bill the project's new sessions at another category or bind it to
// another calendar.
#include "tests/app/projects/ProjectWindowsFixture.h"

#include "model/category/Category.h"
#include "tests/support/QtPrinters.h"
#include "ui/main/CatChanger_o.h"
#include "integrations/calendar/ciCalPopup.h"

#include <QCheckBox>
#include <QPushButton>

namespace {

class ChoicesKeptThroughRebuilds : public ProjectWindowsFixture {
public:
    // The category store's own bus too: its change notice rebuilds the popup.
    void flushAll() {
        flush();
        app->CatKeeper->myBroadcaster->ProcessQueue(true);
    }
    std::shared_ptr<Category> category(const QString& name) {
        auto c = Category::make(name, Currency::fromCents(5000), 0x446688, QString());
        app->CatKeeper->AddNewCategory(c, false);
        return c;
    }
    static void chooseRow(QComboBox* popup, int row) {
        ASSERT_GE(row, 0);
        popup->setCurrentIndex(row);
        Q_EMIT popup->activated(row);
    }
    NewProjectDialog* openDialog = nullptr;
    // The row of the popup that holds that very record (not one of its name).
    static int rowOf(CatChanger_o* popup, const std::shared_ptr<Category>& c) {
        for (int row = 0; row < popup->count(); ++row)
            if (popup->CategoryAt(row) == c)
                return row;
        return -1;
    }
};

// W4-W7: the user picks "design" (the second of two case twins, rate 50)
// over the project's own default "Travel"; then the category store changes
// elsewhere while the dialog is open; OK. The project's default is the
// record the user picked, after a save and reopen too.
TEST_F(ChoicesKeptThroughRebuilds, TheChosenDefaultCategoryStaysThroughChangesElsewhere) {
    const struct {
        const char* id;
        std::function<void(ChoicesKeptThroughRebuilds&, const std::shared_ptr<Category>& chosen)> elsewhere;
        const char* shownAfter;
    } cases[] = {
        {"W4 a category added", [](ChoicesKeptThroughRebuilds& t, auto&) { t.category(QStringLiteral("Aardvark")); },
         "design"},
        {"W5 the chosen one renamed",
         [](ChoicesKeptThroughRebuilds& t, const std::shared_ptr<Category>& chosen) {
             chosen->SetName(QStringLiteral("Drafting"));
             t.app->CatKeeper->Update();
         },
         "Drafting"},
        {"W6 its case twin renamed",
         [](ChoicesKeptThroughRebuilds& t, auto&) {
             t.app->CatKeeper->FindCategory(QStringLiteral("Design"), true)->SetName(QStringLiteral("Designs"));
             t.app->CatKeeper->Update();
         },
         "design"},
        {"W7 another category deleted",
         [](ChoicesKeptThroughRebuilds& t, auto&) {
             ASSERT_TRUE(t.app->CatKeeper->DeleteCategory(t.app->CatKeeper->FindCategory(QStringLiteral("Spare"), true),
                                                          nullptr));
         },
         "design"},
        {"W8 New Category..., none made",
         [](ChoicesKeptThroughRebuilds& t, auto&) {
             auto* pop = t.openDialog->CatPop;
             pop->NewCategoryDialog = [](CatChanger_o&) { return std::shared_ptr<Category>(); };
             chooseRow(pop, pop->findText(CatChanger_o::kNewCategory, Qt::MatchExactly));
         },
         "design"},
        {"W8 Edit Menu..., closed",
         [](ChoicesKeptThroughRebuilds& t, auto&) {
             auto* pop = t.openDialog->CatPop;
             pop->EditCategoriesMenu = [] {};
             chooseRow(pop, pop->findText(CatChanger_o::kEditMenu, Qt::MatchExactly));
         },
         "design"},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        const QString suffix = QString::number(++n);
        auto travel = category(QStringLiteral("Travel"));
        category(QStringLiteral("Design"));
        auto twin = category(QStringLiteral("design"));
        category(QStringLiteral("Spare"));
        const QString twinUID = twin->GetUID();
        auto p = add(QStringLiteral("Roof ") + suffix);
        const QString uid = p->UID();
        p->SetDefaultCategory(travel);
        flushAll();
        NewProjectDialog* d = openDialog = dialogOn(p);
        chooseRow(d->CatPop, rowOf(d->CatPop, twin));
        ASSERT_EQ(d->CatPop->GetCategory(), twin);

        c.elsewhere(*this, twin);
        flushAll();
        EXPECT_EQ(d->CatPop->currentText(), QString::fromUtf8(c.shownAfter));
        EXPECT_EQ(d->CatPop->GetCategory(), twin);
        dialogs.asked.clear();
        d->OK->click();
        EXPECT_EQ(dialogs.asked.join(" | ").toStdString(), "");
        ASSERT_TRUE(p->DefaultCategory());
        EXPECT_EQ(p->DefaultCategory()->GetUID(), twinUID);

        saveAndReopen();
        auto back = byUID(uid);
        ASSERT_TRUE(back);
        ASSERT_TRUE(back->DefaultCategory());
        EXPECT_EQ(back->DefaultCategory()->GetUID(), twinUID);
        // A fresh set of categories for the next case.
        for (const auto& cat : app->CatKeeper->GetAll())
            if (cat && cat != app->CatKeeper->GetNoCategory())
                app->CatKeeper->DeleteCategory(cat, nullptr);
        flushAll();
    }
}

// W15 (added after the first cases ran): two calendars whose titles differ
// only in letter case, "Work" and "work", of different keys. A project
// bound to either opens on that one; the user switches copying off and OK
// keeps the project on it.
TEST_F(ChoicesKeptThroughRebuilds, ACalendarTitledLikeAnotherInLetterCaseIsTheOneShownAndBound) {
    putCalendar(QStringLiteral("key-upper"), QStringLiteral("Work"));
    putCalendar(QStringLiteral("key-lower"), QStringLiteral("work"));
    const struct {
        const char* title;
        const char* key;
    } cases[] = {{"work", "key-lower"}, {"Work", "key-upper"}};
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        auto p = add(QStringLiteral("Roof %1").arg(++n));
        p->SetCalendar(QString::fromUtf8(c.title), QString::fromUtf8(c.key), true, true, false, std::nullopt);
        NewProjectDialog* d = dialogOn(p);
        d->show();
        ASSERT_TRUE(d->IntegrateCheckBox->isChecked());
        EXPECT_EQ(d->iCalPop->GetSelection(), QString::fromUtf8(c.title));
        EXPECT_EQ(d->iCalPop->GetSelectionKey(), QString::fromUtf8(c.key));
        d->ReadBox->setChecked(false);
        dialogs.asked.clear();
        dialogs.answers = {UserDialogs::Answer::Ok, UserDialogs::Answer::Ok};
        EXPECT_TRUE(d->CreateOrModifyProject()) << dialogs.asked.join(" | ").toStdString();
        dialogs.answers.clear();
        EXPECT_EQ(p->iCalName(), QString::fromUtf8(c.title));
        EXPECT_TRUE(p->iCalWrite());
        EXPECT_FALSE(p->iCalRead());
        d->close();
    }
}

// W14 (added after the first cases ran): "Save, Add Another" clears the
// name, colour, client and budget amount, and keeps the rest for the next
// project. The user picked the second of the case twins "Design"/"design",
// "Cost" and the calendar "Work"; a category made elsewhere in between
// rebuilds the category popup. The next project takes "design" and "Cost".
TEST_F(ChoicesKeptThroughRebuilds, SaveAddAnotherKeepsTheChoicesForTheNextProject) {
    putCalendar(QStringLiteral("key-home"), QStringLiteral("Home"));
    putCalendar(QStringLiteral("key-work"), QStringLiteral("Work"));
    category(QStringLiteral("Design"));
    auto twin = category(QStringLiteral("design"));
    flushAll();
    NewProjectDialog* d = dialogOn();
    d->show();
    chooseRow(d->CatPop, rowOf(d->CatPop, twin));
    d->pmKind->setCurrentIndex(1);
    d->tfBudget->setText(QStringLiteral("$250"));
    d->IntegrateCheckBox->setChecked(true);
    chooseRow(d->iCalPop, d->iCalPop->findText(QStringLiteral("Work"), Qt::MatchExactly));
    d->IntegrateCheckBox->setChecked(false);
    d->Name_f->setText(QStringLiteral("One"));
    dialogs.asked.clear();
    d->AddAnotherBut->click();
    EXPECT_EQ(dialogs.asked.join(" | ").toStdString(), "");
    auto one = app->ProjectKeeper->FindProject(QStringLiteral("One"), true);
    ASSERT_TRUE(one);
    EXPECT_EQ(one->DefaultCategory(), twin);
    EXPECT_EQ(one->BudgetedMoney(), Currency::fromUnits(250));
    EXPECT_DOUBLE_EQ(one->BudgetedHours(), 0);

    category(QStringLiteral("Aardvark"));
    flushAll();
    EXPECT_EQ(d->Name_f->text(), "Untitled Project");
    EXPECT_EQ(d->tfBudget->text(), "");
    EXPECT_EQ(d->pmKind->currentIndex(), 1);
    EXPECT_EQ(d->CatPop->GetCategory(), twin);
    d->IntegrateCheckBox->setChecked(true);
    EXPECT_EQ(d->iCalPop->GetSelection(), "Work");
    d->IntegrateCheckBox->setChecked(false);

    d->Name_f->setText(QStringLiteral("Two"));
    d->tfBudget->setText(QStringLiteral("$80"));
    d->OK->click();
    EXPECT_EQ(dialogs.asked.join(" | ").toStdString(), "");
    auto two = app->ProjectKeeper->FindProject(QStringLiteral("Two"), true);
    ASSERT_TRUE(two);
    EXPECT_EQ(two->DefaultCategory(), twin);
    EXPECT_EQ(two->BudgetedMoney(), Currency::fromUnits(80));
    EXPECT_DOUBLE_EQ(two->BudgetedHours(), 0);
}

}  // namespace
