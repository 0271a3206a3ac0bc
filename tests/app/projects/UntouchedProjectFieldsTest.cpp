// The project dialog confirmed with a field the user never touched: a name
// that came from a phone or the cloud in a form the dialog would not let
// anyone type, a budget of both kinds, a project merged away while the
// dialog was open. What the user didn't change stays as it was, after a save
// and a reopen too.
#include "tests/app/projects/ProjectWindowsFixture.h"
#include "tests/support/QtPrinters.h"

#include "model/category/Category.h"
#include "model/client/Client.h"
#include "model/client/ClientKeeper.h"
#include "ui/controls/ColorPicker.h"
#include "ui/main/CatChanger_o.h"
#include "windows/projects/NewProjectDialog.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>

namespace {

class UntouchedProjectFields : public ProjectWindowsFixture {
protected:
    NewProjectDialog* open(const std::shared_ptr<Project>& p = nullptr) {
        auto* d = new NewProjectDialog(nullptr, p);
        d->setAttribute(Qt::WA_DeleteOnClose, false);
        made << d;
        return d;
    }
    void TearDown() override {
        for (const auto& d : made)
            delete d.data();
        ProjectWindowsFixture::TearDown();
    }
    QList<QPointer<NewProjectDialog>> made;
};

// P2-P5: the user picks another colour and presses OK; the name and job
// number are accepted as they stand and come back unchanged.
TEST_F(UntouchedProjectFields, ANameFromElsewhereIsKeptWhenOnlyTheColourChanges) {
    const struct {
        QString name;
        QString job;
    } rows[] = {
        {QStringLiteral("Tom & Jerry"), QString()},                                  // P2
        {QString(150, QLatin1Char('n')), QString()},                                 // P3
        {QString(99, QLatin1Char('a')) + QString::fromUtf8("\xF0\x9D\x84\x9E"), QString()},  // P4
        {QString::fromUtf8("Q1 \xE2\x80\x94 Review"), QString()},                     // P5: em dash
        {QString::fromUtf8("Q1\xC2\xA0Review"), QString()},                           // P5: no-break space
        {QStringLiteral("Q1  Review"), QString()},                                   // P5: two blanks
        {QStringLiteral("###Ops"), QStringLiteral("###7")},                          // P2: the frame's mark
    };
    QStringList uids;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name.left(30).toStdString());
        auto p = add(row.name, row.job);
        uids << p->UID();
        NewProjectDialog* d = open(p);
        d->theColorPicker->MyColor = QColor(0x12, 0x34, 0x56);
        dialogs.asked.clear();
        d->OK->click();
        EXPECT_EQ(dialogs.asked.join(" | ").toStdString(), "");
        EXPECT_FALSE(d->isVisible()) << "the dialog closed";
        EXPECT_EQ(p->Name(), row.name);
        EXPECT_EQ(p->JobNumber(), row.job);
        EXPECT_EQ(p->IconColor(), 0x123456u);
    }
    saveAndReopen();
    for (qsizetype i = 0; i < uids.size(); ++i) {
        auto back = app->ProjectKeeper->FindProjectByUID(uids[i]);
        ASSERT_TRUE(back) << i;
        EXPECT_EQ(back->Name(), rows[i].name);
    }
}

// P6: a project that holds a budget of hours and one of money (a phone or an
// older copy set both) keeps both when the dialog is confirmed untouched.
TEST_F(UntouchedProjectFields, BothBudgetsStayWhenTheBudgetIsNotTouched) {
    auto p = add(QStringLiteral("Both"));
    p->SetBudgetedHours(10);
    p->SetBudgetedMoney(Currency::fromUnits(500));
    NewProjectDialog* d = open(p);
    d->theColorPicker->MyColor = QColor(0x12, 0x34, 0x56);
    d->OK->click();
    EXPECT_DOUBLE_EQ(p->BudgetedHours(), 10);
    EXPECT_EQ(p->BudgetedMoney(), Currency::fromUnits(500));
    saveAndReopen();
    auto back = app->ProjectKeeper->FindProject(QStringLiteral("Both"), true);
    ASSERT_TRUE(back);
    EXPECT_DOUBLE_EQ(back->BudgetedHours(), 10);
    EXPECT_EQ(back->BudgetedMoney(), Currency::fromUnits(500));
}

// Q4: the dialog's project is merged into another while the dialog is open;
// OK brings the merged project back under no name, and the receiver keeps
// its own name.
TEST_F(UntouchedProjectFields, AProjectMergedAwayWhileItsDialogIsOpenStaysGone) {
    auto web = add(QStringLiteral("Web"));
    auto site = add(QStringLiteral("Site"));
    const QString webUID = web->UID();
    for (const bool renamed : {false, true}) {
        SCOPED_TRACE(renamed ? "renamed in the dialog" : "only the colour");
        if (renamed) {
            web = add(QStringLiteral("Web"));
        }
        const QString uid = web->UID();
        NewProjectDialog* d = open(web);
        app->ProjectKeeper->MergeProjects(site, web);
        flush();
        if (renamed)
            d->Name_f->setText(QStringLiteral("Web 2"));
        d->theColorPicker->MyColor = QColor(0x12, 0x34, 0x56);
        d->OK->click();
        flush();
        EXPECT_EQ(app->ProjectKeeper->FindProjectByUID(uid), nullptr);
        EXPECT_EQ(app->ProjectKeeper->FindProject(QStringLiteral("Web"), true), nullptr);
        EXPECT_EQ(app->ProjectKeeper->FindProject(QStringLiteral("Web 2"), true), nullptr);
        EXPECT_EQ(site->Name(), QStringLiteral("Site"));
    }
    saveAndReopen();
    EXPECT_EQ(app->ProjectKeeper->FindProjectByUID(webUID), nullptr);
    EXPECT_EQ(app->ProjectKeeper->FindProject(QStringLiteral("Web"), true), nullptr);
    EXPECT_EQ(app->ProjectKeeper->FindProject(QStringLiteral("Web 2"), true), nullptr);
    EXPECT_TRUE(app->ProjectKeeper->FindProject(QStringLiteral("Site"), true));
}

// R2: of two categories whose names differ only in letter case, a new
// project takes the one chosen in the dialog, after a save and reopen too.
TEST_F(UntouchedProjectFields, ANewProjectTakesTheChosenOfTwoCaseTwinCategories) {
    auto upper = Category::make(QStringLiteral("Design"), Currency(), 0x112233, QString());
    auto lower = Category::make(QStringLiteral("design"), Currency(), 0x445566, QString());
    app->CatKeeper->AddNewCategory(upper, false);
    app->CatKeeper->AddNewCategory(lower, false);
    for (const auto& chosen : {lower, upper}) {
        SCOPED_TRACE(chosen->GetName().toStdString());
        NewProjectDialog* d = open();
        const QString name = QStringLiteral("New ") + chosen->GetName() + QString::number(chosen == lower);
        d->Name_f->setText(name);
        d->CatPop->SetCurrent(chosen);
        d->OK->click();
        auto p = app->ProjectKeeper->FindProject(name, true);
        ASSERT_TRUE(p);
        EXPECT_EQ(p->DefaultCategory(), chosen);
    }
    const QString lowerUID = lower->UID();
    saveAndReopen();
    auto p = app->ProjectKeeper->FindProject(QStringLiteral("New design1"), true);
    ASSERT_TRUE(p);
    ASSERT_TRUE(p->DefaultCategory());
    EXPECT_EQ(p->DefaultCategory()->UID(), lowerUID);
}

// The project's client and default category each have a twin whose name
// differs only in letter case; the dialog confirmed with only the colour
// changed keeps the project's own, after a save and reopen too.
TEST_F(UntouchedProjectFields, TheProjectsOwnClientAndCategoryStayWhenTheyHaveCaseTwins) {
    auto upperClient = std::make_shared<Client>(QStringLiteral("Acme"));
    auto lowerClient = std::make_shared<Client>(QStringLiteral("acme"));
    app->ClientKeeper->AddClient(upperClient);
    app->ClientKeeper->AddClient(lowerClient);
    auto upperCat = Category::make(QStringLiteral("Design"), Currency(), 0x112233, QString());
    auto lowerCat = Category::make(QStringLiteral("design"), Currency(), 0x445566, QString());
    app->CatKeeper->AddNewCategory(upperCat, false);
    app->CatKeeper->AddNewCategory(lowerCat, false);
    const struct {
        const char* name;
        std::shared_ptr<Client> client;
        std::shared_ptr<Category> category;
    } rows[] = {
        {"the second of each", lowerClient, lowerCat},
        {"the first of each", upperClient, upperCat},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        auto p = add(QString::fromLatin1(row.name));
        p->SetClient(row.client);
        p->SetDefaultCategory(row.category);
        NewProjectDialog* d = open(p);
        d->theColorPicker->MyColor = QColor(0x12, 0x34, 0x56);
        d->OK->click();
        EXPECT_EQ(p->Client(), row.client);
        EXPECT_EQ(p->DefaultCategory(), row.category);
        EXPECT_EQ(p->IconColor(), 0x123456u);
    }
    const QString clientUID = lowerClient->UID();
    const QString catUID = lowerCat->UID();
    saveAndReopen();
    auto back = app->ProjectKeeper->FindProject(QStringLiteral("the second of each"), true);
    ASSERT_TRUE(back);
    ASSERT_TRUE(back->Client());
    EXPECT_EQ(back->Client()->UID(), clientUID);
    ASSERT_TRUE(back->DefaultCategory());
    EXPECT_EQ(back->DefaultCategory()->UID(), catUID);
}

// Opening the dialog on a project whose name shows its job number in
// another way, or not at all, sets its boxes for that project and leaves
// the user's choice for new projects as it was.
TEST_F(UntouchedProjectFields, OpeningAProjectLeavesTheChoiceForNewProjects) {
    const struct {
        const char* name;
        const char* job;
    } rows[] = {{"Web", "J-1"}, {"Site [J-2]", "J-2"}, {"[J-3] Shop", "J-3"}, {"Plain", ""}};
    for (const bool toName : {true, false})
        for (const bool toEnd : {false, true})
            for (const auto& row : rows) {
                SCOPED_TRACE(std::string(row.name) + (toName ? " to name" : "") + (toEnd ? " at end" : ""));
                app->Prefs->NewProjectWinAddJobNumberToName = toName;
                app->Prefs->NewProjectWinAddJobNumberToEnd = toEnd;
                auto p = add(QString::fromLatin1(row.name), QString::fromLatin1(row.job));
                NewProjectDialog* d = open(p);
                d->Cancel->click();
                NewProjectDialog* fresh = open();
                EXPECT_EQ(fresh->JobAddToName->isChecked(), toName);
                EXPECT_EQ(fresh->JobAddToEnd->isChecked(), toEnd);
                fresh->Cancel->click();
                app->ProjectKeeper->Delete(p);
            }
}

}  // namespace
