// The project dialog while the records it shows or reports to move under it:
// the window that asked for it closed, a default category archived or
// deleted, the chosen client deleted, the right to see money granted by a
// sync. Confirming keeps what the user did not change and never ties the
// project to a record that is gone; a notes window of a file the user has
// left writes nothing into the next one.
#include "tests/app/projects/ProjectWindowsFixture.h"

#include "model/category/CatKeeper_o.h"
#include "model/category/Category.h"
#include "model/client/Client.h"
#include "model/client/ClientKeeper.h"
#include "ui/controls/ColorPicker.h"
#include "ui/controls/TextAreaWithSpellCheckingAndCopyPasteMenu.h"
#include "ui/main/CatChanger_o.h"
#include "integrations/calendar/ciCalPopup.h"
#include "tests/support/QtPrinters.h"
#include "windows/projects/ClientPopup.h"

#include <QApplication>
#include <QCheckBox>
#include <QRadioButton>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

class ProjectDialogOnRecordsThatMove : public ProjectWindowsFixture {
protected:
    static NewProjectDialog* shownDialog() {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<NewProjectDialog*>(w); d && d->isVisible())
                return d;
        return nullptr;
    }
    std::shared_ptr<Category> category(const QString& name, unsigned colour) {
        auto cat = Category::make(name, Currency(), colour, QString());
        app->CatKeeper->AddNewCategory(cat, false);
        return cat;
    }
};

// A2: the main window's New Project opens a free dialog; the user closes
// that main window before pressing OK. The project is made, and nothing is
// told to the window that is gone.
TEST_F(ProjectDialogOnRecordsThatMove, ANewProjectOutlivesTheWindowThatAskedForIt) {
    auto home = add("Home");
    auto* main = new MainWindow(home);
    main->show();
    ASSERT_TRUE(main->FileNewProject_Action());
    QPointer<NewProjectDialog> d = shownDialog();
    ASSERT_NE(d, nullptr);
    d->setAttribute(Qt::WA_DeleteOnClose, false);
    delete main;
    d->Name_f->setText("After the window");
    d->OK->click();
    auto project = app->ProjectKeeper->FindProject("After the window", true);
    ASSERT_NE(project, nullptr);
    EXPECT_FALSE(project->Deleted());
    EXPECT_FALSE(d->isVisible());
}

// A1, A3: the project's default category and client as other windows and
// syncs leave them while its dialog is open (or before it opens); the user
// changes only the colour and presses OK.
TEST_F(ProjectDialogOnRecordsThatMove, DefaultCategoryAndClientThatMovedAway) {
    auto acme = std::make_shared<Client>(QStringLiteral("Acme"));
    app->ClientKeeper->AddClient(acme);
    struct Case {
        const char* id;
        bool archivedBefore;       // the default category archived before the dialog opens
        bool categoryDeletedWhileOpen;
        bool clientDeletedWhileOpen;
        // Expected after OK: the default category still the project's own,
        // or (when it was deleted) not the deleted record; the client kept,
        // or none.
        bool keepsCategory;
        bool keepsClient;
    } cases[] = {
        {"A1 archived default category", true, false, false, true, true},
        {"A3 default category deleted while open", false, true, false, false, true},
        {"A3 client deleted while open", false, false, true, true, false},
    };
    int round = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        auto cat = category(QStringLiteral("Drafting %1").arg(round), 0x224466u);
        auto client = std::make_shared<Client>(QStringLiteral("Client %1").arg(round));
        app->ClientKeeper->AddClient(client);
        auto p = add(QStringLiteral("Project %1").arg(round++));
        p->SetDefaultCategory(cat);
        p->SetClient(client);
        if (c.archivedBefore)
            cat->SetArchived(true);
        NewProjectDialog* d = dialogOn(p);
        if (c.categoryDeletedWhileOpen)
            ASSERT_TRUE(app->CatKeeper->DeleteCategory(cat, nullptr));
        if (c.clientDeletedWhileOpen)
            app->ClientKeeper->Delete(client);
        flush();
        d->theColorPicker->MyColor = QColor(0x12, 0x34, 0x56);
        dialogs.asked.clear();
        ASSERT_TRUE(d->CreateOrModifyProject()) << dialogs.asked.join(" | ").toStdString();
        EXPECT_EQ(p->IconColor(), 0x123456u);
        if (c.keepsCategory) {
            EXPECT_EQ(p->DefaultCategory(), cat);
        } else {
            EXPECT_NE(p->DefaultCategory(), cat);
            EXPECT_FALSE(p->DefaultCategory() && p->DefaultCategory()->Deleted());
        }
        if (c.keepsClient) {
            EXPECT_EQ(p->Client(), client);
        } else {
            EXPECT_EQ(p->Client(), nullptr) << p->Client()->Name().toStdString();
        }
    }
    // What the file gives back: the archived default, and no deleted client
    // brought back into the client store.
    saveAndReopen();
    auto back = app->ProjectKeeper->FindProject("Project 0", true);
    ASSERT_NE(back, nullptr);
    ASSERT_NE(back->DefaultCategory(), nullptr);
    EXPECT_EQ(back->DefaultCategory()->GetName(), "Drafting 0");
    bool clientTwoBack = false;
    for (const auto& cl : app->ClientKeeper->GetAll())
        clientTwoBack |= cl && cl->Name() == "Client 2" && !cl->Deleted;
    EXPECT_FALSE(clientTwoBack);
}

// A9: while the dialog is open a sync grants the right to see money; the
// user changes only the colour.
TEST_F(ProjectDialogOnRecordsThatMove, MoneyRightsGrantedWhileOpenWriteNoBudgetOrClient) {
    auto acme = std::make_shared<Client>(QStringLiteral("Acme"));
    app->ClientKeeper->AddClient(acme);

    auto shared = add("Shared");
    shared->SetBudgetedHours(40);
    shared->SetClient(acme);
    shared->AllowedToSeeMoney = false;
    NewProjectDialog* d = dialogOn(shared);
    ASSERT_FALSE(d->tfBudget->isEnabled());
    shared->AllowedToSeeMoney = true;  // the owner's grant arrives
    flush();
    d->theColorPicker->MyColor = QColor(0x12, 0x34, 0x56);
    ASSERT_TRUE(d->CreateOrModifyProject()) << dialogs.asked.join(" | ").toStdString();
    EXPECT_DOUBLE_EQ(shared->BudgetedHours(), 40);
    EXPECT_EQ(shared->Client(), acme);
    EXPECT_EQ(shared->IconColor(), 0x123456u);
}

// A18: a notes window left open on a project of the file the user then
// leaves for a copy of it (the same project, by its UID, with notes of its
// own): what is typed afterwards and confirmed changes nothing of the copy.
TEST_F(ProjectDialogOnRecordsThatMove, NotesOfAClosedFileChangeNothingOfTheNextFile) {
    app->ProjectKeeper->EraseAll();
    auto web = add("Web");
    web->SetNotes("the copy's notes");
    const QString copy = dir->path() + QStringLiteral("/Copy.bwd");
    app->Prefs->FilePath = FolderItem(copy);
    ASSERT_TRUE(File::SaveFile());
    const QString uid = web->UID();
    web->SetNotes("first file's notes");
    app->Prefs->FilePath = FolderItem(dataPath());
    ASSERT_TRUE(File::SaveFile());
    QPointer<ProjectNotes> w = notesOn(web);

    app->Event_OpenDocument(FolderItem(copy));
    ASSERT_TRUE(File::FileLoaded);
    ASSERT_EQ(loadedPath(), FolderItem(copy).nativePath());
    if (w) {
        w->taNotes->setPlainText("typed after the file changed");
        w->pbOK->click();
    }
    flush();
    auto theirs = byUID(uid);
    ASSERT_TRUE(theirs);
    EXPECT_EQ(theirs->Notes(), "the copy's notes");
    ASSERT_TRUE(File::SaveFile());
    File::CloseWithoutSaving(false);
    ASSERT_TRUE(File::OpenThisDocument(FolderItem(copy)));
    theirs = byUID(uid);
    ASSERT_TRUE(theirs);
    EXPECT_EQ(theirs->Notes(), "the copy's notes");
    File::CloseWithoutSaving(false);
    ASSERT_TRUE(File::OpenThisDocument(FolderItem(dataPath())));
}

// A22: "Design" already reads every event of Work; its case twin "design"
// (from a merge or a sync) is set to read every event of Work too. The
// other project is another record, whatever its name: the warning names it.
TEST_F(ProjectDialogOnRecordsThatMove, ACaseTwinOnTheSameCalendarIsWarnedOf) {
    putCalendar("w", "Work");
    auto upper = add("Design");
    upper->SetCalendar("Work", "w", true, false, true, std::nullopt);
    auto lower = add("placeholder");
    lower->SetName("design");
    NewProjectDialog* d = dialogOn(lower);
    d->show();
    d->IntegrateCheckBox->setChecked(true);
    d->iCalPop->CurrentCalendar = "Work";
    d->iCalPop->SetSelectiontoCurrent();
    d->WriteBox->setChecked(false);
    d->ReadBox->setChecked(true);
    d->ReadAllBut->setChecked(true);
    dialogs.asked.clear();
    dialogs.answers = {UserDialogs::Answer::Cancel};
    EXPECT_FALSE(d->CreateOrModifyProject());
    EXPECT_EQ(dialogs.asked,
              QStringList{"The project Design already reads all events from this calendar. \n\nIf you continue, "
                          "only one of the projects will read all events from this calendar. "});
    EXPECT_FALSE(lower->iCalRead());
}

}  // namespace
