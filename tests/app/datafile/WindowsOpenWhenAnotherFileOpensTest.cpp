// Windows left open, with something typed in them and not confirmed, when
// another data file is opened (File > Open, or a file a second copy hands
// over while a modal editor is up). The other file holds records of the same
// UIDs (it began as a copy) with other values, so a window that found its
// record again by UID or name, or wrote what it holds as it closed, would
// change the other file. Neither file may take a value the user never
// confirmed in it, and neither may lose or change its own.
#include "tests/app/datafile/LifeCycleFixture.h"

#include "model/category/Category.h"
#include "model/client/Client.h"
#include "ui/controls/Expense_Win.h"
#include "ui/controls/TextAreaWithSpellCheckingAndCopyPasteMenu.h"
#include "windows/categories/EditCategoryDialog.h"
#include "windows/clients/wClientEdit.h"
#include "windows/preferences/Pref_win.h"
#include "model/employee/cEmployee.h"
#include "model/stores/cEmployeeKeeper.h"
#include "tests/support/TypeText.h"
#include "windows/projects/NewProjectDialog.h"
#include "windows/projects/ProjectNotes.h"
#include "core/WindowMakers.h"
#include "tests/support/ModalScript.h"
#include "windows/categories/CategoryManager_w.h"
#include "windows/categories/ManagerBoxCat.h"
#include "windows/clients/wClientManager.h"
#include <QListWidget>
#include <QPushButton>
#include "windows/projects/ProjectManager_w.h"
#include "tests/app/merge/MergeThroughTheWindow.h"
#include "integrations/globalmenus/NotificationMinimize.h"
#include "platform/desktop/TrayIcon.h"
#include "reports/ReportWin.h"
#include "ui/sessionlist/SessionBox_o.h"

#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QTimer>

#include <functional>

namespace {

class WindowsOpenWhenAnotherFileOpens : public LifeCycleFixture {
protected:
    void TearDown() override {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<NewProjectDialog*>(w) || qobject_cast<Expense_Win*>(w) ||
                qobject_cast<EditCategoryDialog*>(w) || qobject_cast<wClientEdit*>(w) ||
                qobject_cast<ProjectNotes*>(w) || qobject_cast<Pref_win*>(w) ||
                qobject_cast<ProjectManager_w*>(w))
                delete w;
        LifeCycleFixture::TearDown();
    }

    // File A (the data file): "Web" with one session, category "Design" at
    // $100, client "Acme". File B ("Other.bwd"): the same records by UID,
    // with "Design" at $50 and the client named "Acme B". A is loaded.
    QString twoFiles() {
        auto web = loadNewFile();
        auto design = Category::make(QStringLiteral("Design"), Currency::fromUnits(100), 0x112233, QString());
        app->CatKeeper->AddNewCategory(design, true);
        auto acme = app->ClientKeeper->CreateClient(QStringLiteral("Acme"));
        web->SetClient(acme);
        EXPECT_TRUE(File::SaveFile());

        const QString other = dir->path() + QStringLiteral("/Other.bwd");
        design->SetRate(Currency::fromUnits(50));
        acme->SetName(QStringLiteral("Acme B"));
        app->Prefs->FilePath = FolderItem(other);
        EXPECT_TRUE(File::SaveFile());
        design->SetRate(Currency::fromUnits(100));
        acme->SetName(QStringLiteral("Acme"));
        app->Prefs->FilePath = FolderItem(dataPath());
        EXPECT_TRUE(File::SaveFile());
        return other;
    }

    // "project / category rate / client / sessions" as the stores hold them.
    QString held() const {
        QStringList projects;
        for (const auto& p : app->ProjectKeeper->GetAllProjects())
            projects << p->Name();
        projects.sort();
        const auto design = app->CatKeeper->FindCategory(QStringLiteral("Design"), true);
        QStringList clients;
        for (const auto& c : app->ClientKeeper->GetAll())
            clients << c->Name();
        clients.sort();
        QStringList sessions;
        for (const auto& s : app->SessionKeeper->GetAllSessions())
            if (!s->Invisible())
                sessions << QStringLiteral("%1 %2s %3").arg(s->Comment()).arg(s->DurationNotIncludingRunningTimer()).arg(
                                s->ExpenseAmount().toCentsRounded());
        sessions.sort();
        return QStringLiteral("%1 / Design %2 / %3 / %4")
            .arg(projects.join(QLatin1Char(',')))
            .arg(design ? design->Rate().toCentsRounded() : -1)
            .arg(clients.join(QLatin1Char(',')), sessions.join(QLatin1Char(',')));
    }

    // The file at path as the next run reads it.
    QString reopened(const QString& path) {
        startNewShell();
        EXPECT_TRUE(File::OpenThisDocument(FolderItem(path)));
        return held();
    }
};

// C02, C03, C05, C08, C12: an editor holding a record of A, typed in
// and left unconfirmed, when B is opened. B is in memory as it is on disk,
// and after a save and the next run still; A keeps its own values (the
// typing never confirmed goes as a Cancel would take it).
TEST_F(WindowsOpenWhenAnotherFileOpens, NeitherFileTakesWhatWasTypedInTheOther) {
    const QString fileA = QStringLiteral("No Project,Web / Design 10000 / Acme / work 3600s 0");
    const QString fileB = QStringLiteral("No Project,Web / Design 5000 / Acme B / work 3600s 0");
    struct Row {
        const char* what;
        // Opens the window on A's records, types into it and has B opened
        // (directly, or from within the window's modal loop).
        std::function<void(WindowsOpenWhenAnotherFileOpens&, const QString&)> typeThenOpen;
    };
    const Row rows[] = {
        {"the project editor, name typed, File > Open",
         [](WindowsOpenWhenAnotherFileOpens& t, const QString& other) {
             auto* d = new NewProjectDialog(nullptr, t.app->ProjectKeeper->FindProject(QStringLiteral("Web")));
             d->show();
             d->Name_f->setText(QStringLiteral("Web v2"));
             EXPECT_TRUE(t.app->mFileOpen(FolderItem(other)));
         }},
        {"an expense window, amount and comment typed, File > Open",
         [](WindowsOpenWhenAnotherFileOpens& t, const QString& other) {
             auto* w = Expense_Win::Open(t.app->ProjectKeeper->FindProject(QStringLiteral("Web")), Date::now());
             ASSERT_TRUE(w);
             w->Amount_f->setText(QStringLiteral("12.50"));
             w->Comment_f->setPlainText(QStringLiteral("taxi"));
             EXPECT_TRUE(t.app->mFileOpen(FolderItem(other)));
         }},
        {"the project manager, Web's deletion queued, File > Open",
         [](WindowsOpenWhenAnotherFileOpens& t, const QString& other) {
             auto* w = new ProjectManager_w;
             w->show();
             w->AddProjectToBeDeleted(t.app->ProjectKeeper->FindProject(QStringLiteral("Web")), QStringLiteral("Web"));
             ASSERT_EQ(w->ProjectsToDelete.size(), 1u);
             EXPECT_TRUE(t.app->mFileOpen(FolderItem(other)));
         }},
        {"the category editor (modal), rate typed, a file handed over",
         [](WindowsOpenWhenAnotherFileOpens& t, const QString& other) {
             QPointer<EditCategoryDialog> d = new EditCategoryDialog;
             d->Init(nullptr, t.app->CatKeeper->FindCategory(QStringLiteral("Design"), true));
             d->Rate_f->setText(QStringLiteral("120"));
             QTimer::singleShot(0, [&t, other] { t.app->Event_OpenDocument(FolderItem(other)); });
             // Should the open leave the dialog up, it is cancelled so the
             // test ends and the rows after it still run.
             QTimer::singleShot(5000, [d] {
                 if (d && d->isVisible()) {
                     ADD_FAILURE() << "the category editor stayed open over the other file";
                     d->reject();
                 }
             });
             d->exec();
         }},
        {"the client editor (modal), name typed, a file handed over",
         [](WindowsOpenWhenAnotherFileOpens& t, const QString& other) {
             QPointer<wClientEdit> w = new wClientEdit(nullptr, nullptr);
             w->SetClient(t.app->ClientKeeper->GetByName(QStringLiteral("Acme")));
             w->tfName->setText(QStringLiteral("Acme Ltd"));
             QTimer::singleShot(0, [&t, other] { t.app->Event_OpenDocument(FolderItem(other)); });
             QTimer::singleShot(5000, [w] {
                 if (w && w->isVisible()) {
                     ADD_FAILURE() << "the client editor stayed open over the other file";
                     w->pbCancel->click();
                 }
             });
             w->ShowModal();
         }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const QString other = twoFiles();
        ASSERT_EQ(held(), fileA);

        row.typeThenOpen(*this, other);
        QCoreApplication::processEvents();
        ASSERT_TRUE(File::FileLoaded);
        ASSERT_EQ(loadedPath(), QDir::toNativeSeparators(other));
        EXPECT_EQ(held(), fileB) << "B as it was opened";
        for (QWidget* w : QApplication::topLevelWidgets())
            EXPECT_FALSE(w->isVisible() && (qobject_cast<NewProjectDialog*>(w) || qobject_cast<Expense_Win*>(w) ||
                                            qobject_cast<EditCategoryDialog*>(w) || qobject_cast<wClientEdit*>(w)))
                << "a window of the other file still shown: " << w->metaObject()->className();

        ASSERT_TRUE(File::SaveFile());
        EXPECT_EQ(reopened(other), fileB) << "B after a save and the next run";
        EXPECT_EQ(reopened(dataPath()), fileA) << "A after the next run";
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<NewProjectDialog*>(w) || qobject_cast<Expense_Win*>(w) ||
                qobject_cast<EditCategoryDialog*>(w) || qobject_cast<wClientEdit*>(w))
                delete w;
        startNewShell();
    }
}

// C10, C11: the same windows left open at File > New. The new
// file holds only the default records, after the next run too; A keeps its
// own values, and the project notes typed in their window (written as the
// window closes) are in A, as the save before the close takes them.
TEST_F(WindowsOpenWhenAnotherFileOpens, ANewFileStartsEmptyAndTheFileLeftKeepsItsOwn) {
    const QString fileA = QStringLiteral("No Project,Web / Design 10000 / Acme / work 3600s 0");
    const QString empty = QStringLiteral("No Project / Design -1 /  / ");
    struct Row {
        const char* what;
        std::function<void(WindowsOpenWhenAnotherFileOpens&)> type;
        const char* notesOfA;  // Web's notes in A after the next run
    };
    const Row rows[] = {
        {"the project editor, name typed",
         [](WindowsOpenWhenAnotherFileOpens& t) {
             auto* d = new NewProjectDialog(nullptr, t.app->ProjectKeeper->FindProject(QStringLiteral("Web")));
             d->show();
             d->Name_f->setText(QStringLiteral("Web v2"));
         },
         ""},
        {"an expense window, amount typed",
         [](WindowsOpenWhenAnotherFileOpens& t) {
             auto* w = Expense_Win::Open(t.app->ProjectKeeper->FindProject(QStringLiteral("Web")), Date::now());
             ASSERT_TRUE(w);
             w->Amount_f->setText(QStringLiteral("12.50"));
         },
         ""},
        {"the project notes window, notes typed",
         [](WindowsOpenWhenAnotherFileOpens& t) {
             auto* w = new ProjectNotes;
             w->Init(t.app->ProjectKeeper->FindProject(QStringLiteral("Web")));
             w->show();
             w->taNotes->setPlainText(QString::fromUtf8("call Dana\nre: budget \xF0\x9F\x98\x80"));
         },
         "call Dana\nre: budget \xF0\x9F\x98\x80"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        twoFiles();
        ASSERT_NO_FATAL_FAILURE(row.type(*this));
        const QString fresh = dir->path() + QStringLiteral("/New.bwd");
        QFile::remove(fresh);
        dialogs.files = {FolderItem(fresh)};
        ASSERT_TRUE(app->mFileNew(true));
        QCoreApplication::processEvents();
        ASSERT_EQ(loadedPath(), QDir::toNativeSeparators(fresh));
        EXPECT_EQ(held(), empty) << "the new file as made";
        ASSERT_TRUE(File::SaveFile());
        EXPECT_EQ(reopened(fresh), empty) << "the new file after the next run";
        EXPECT_EQ(reopened(dataPath()), fileA) << "A after the next run";
        const auto web = app->ProjectKeeper->FindProject(QStringLiteral("Web"));
        ASSERT_TRUE(web);
        EXPECT_EQ(web->Notes(), QString::fromUtf8(row.notesOfA));
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<NewProjectDialog*>(w) || qobject_cast<Expense_Win*>(w) || qobject_cast<ProjectNotes*>(w))
                delete w;
        startNewShell();
    }
}

// C09: a value typed in the preferences window, left open on
// its page, when B is opened: the setting holds it afterwards, B's records
// stay B's and A's team is as it was. (A name typed there is dropped with
// the file it was typed for: PrefWinEachWayOfClosing holds that.)
TEST_F(WindowsOpenWhenAnotherFileOpens, ThePreferencesTypedBeforeAnOpenAreKept) {
    const QString fileB = QStringLiteral("No Project,Web / Design 5000 / Acme B / work 3600s 0");
    struct Row {
        const char* page;
        std::function<QLineEdit*(Pref_win&)> field;
        const char* typed;
        std::function<QString(Shell&)> setting;
    };
    const Row rows[] = {
        {"tbRounding", [](Pref_win& w) { return w.Increment_f; }, "15",
         [](Shell& a) { return QString::number(a.Prefs->RoundIncr.load()); }},
        {"tbBackups", [](Pref_win& w) { return w.tfNumberBackupsToKeep; }, "35",
         [](Shell& a) { return QString::number(a.Prefs->BackupNumberToKeep.load()); }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.page);
        const QString other = twoFiles();
        app->Prefs->WinPrefsCurrentPrefPane = QString::fromLatin1(row.page);
        dialogs.answers = {UserDialogs::Answer::No};  // a rounding question, if one comes
        Pref_win* w = Pref_win::Instance();
        w->show();
        RetypeText(row.field(*w), QString::fromLatin1(row.typed));

        ASSERT_TRUE(app->mFileOpen(FolderItem(other)));
        QCoreApplication::processEvents();
        ASSERT_EQ(loadedPath(), QDir::toNativeSeparators(other));
        EXPECT_EQ(held(), fileB);
        EXPECT_EQ(row.setting(*app), QString::fromLatin1(row.typed)) << "the setting typed";
        ASSERT_TRUE(File::SaveFile());
        EXPECT_EQ(reopened(other), fileB) << "B after the next run";
        reopened(dataPath());
        QStringList members;
        for (const auto& m : app->EmployeeKeeper->GetAllEmployees())
            members << m->FullName;
        EXPECT_EQ(members.join(QLatin1Char(',')), QStringLiteral("Ann Smith")) << "A's team";
        for (QWidget* t : QApplication::topLevelWidgets())
            if (qobject_cast<Pref_win*>(t))
                delete t;
        startNewShell();
    }
}

// C15: the project notes window typed in, B opened, and the
// program killed before any other save. The next start, reading what the
// last run wrote, goes to B, which holds B's records and none of the typing;
// A holds the typing.
TEST_F(WindowsOpenWhenAnotherFileOpens, AKillAfterTheOpenFindsEachFileAsLeft) {
    const QString fileB = QStringLiteral("No Project,Web / Design 5000 / Acme B / work 3600s 0");
    const QString typed = QString::fromUtf8("ring Acme\n\xF0\x9F\x98\x80 at 9");
    const QString other = twoFiles();
    auto* w = new ProjectNotes;
    w->Init(app->ProjectKeeper->FindProject(QStringLiteral("Web")));
    w->show();
    w->taNotes->setPlainText(typed);
    ASSERT_TRUE(app->mFileOpen(FolderItem(other)));
    QCoreApplication::processEvents();

    // Killed: nothing more is written; the next run starts from disk.
    startAgain();
    ASSERT_EQ(app->Prefs->FilePath.nativePath(), QDir::toNativeSeparators(other)) << "the file the next start opens";
    ASSERT_TRUE(File::OpenThisDocument(app->Prefs->FilePath));
    EXPECT_EQ(held(), fileB);
    EXPECT_EQ(app->ProjectKeeper->FindProject(QStringLiteral("Web"))->Notes(), QString()) << "B's notes";
    reopened(dataPath());
    EXPECT_EQ(app->ProjectKeeper->FindProject(QStringLiteral("Web"))->Notes(), typed) << "A's notes";
    for (QWidget* t : QApplication::topLevelWidgets())
        if (qobject_cast<ProjectNotes*>(t))
            delete t;
}

// C13, C14: another person's file (a project "web", a case
// twin of A's "Web", and "Beta") merged while the project editor on A's Web
// holds a typed name and the notes window on it holds typed notes; both then
// confirmed. The merge joins "web" to Web (still so named while the new name
// is only typed); the typing lands on A's own Web and nothing of it on a
// merged project; every session of both files is there, after a save and
// the next run too.
TEST_F(WindowsOpenWhenAnotherFileOpens, AMergeUnderOpenEditorsLeavesTheTypingOnItsRecord) {
    const QString theirs = anotherPersonsFile(dir->path() + QStringLiteral("/Theirs.bwd"), QStringLiteral("web"), 7200);
    // A second project of theirs.
    {
        ASSERT_TRUE(File::OpenThisDocument(FolderItem(theirs)));
        auto beta = std::make_shared<Project>(QStringLiteral("Beta"), QString());
        app->ProjectKeeper->AddNewProject(beta, true, false);
        addSession(beta, 1800, QStringLiteral("Beta"));
        ASSERT_TRUE(File::SaveAndClose(false));
        startNewShell();
    }
    twoFiles();
    auto web = app->ProjectKeeper->FindProject(QStringLiteral("Web"), true);
    ASSERT_TRUE(web);
    const QString uid = web->UID();
    auto* d = new NewProjectDialog(nullptr, web);
    d->setAttribute(Qt::WA_DeleteOnClose, false);
    d->show();
    d->Name_f->setText(QStringLiteral("Web v2"));
    QPointer<ProjectNotes> notes = new ProjectNotes;
    notes->Init(web);
    notes->show();
    notes->taNotes->setPlainText(QStringLiteral("typed while merging"));

    ASSERT_NO_FATAL_FAILURE(mergeThroughTheWindow(theirs));
    dialogs.answers = {UserDialogs::Answer::Ok, UserDialogs::Answer::Ok};
    d->OK->click();
    notes->pbOK->click();
    QCoreApplication::processEvents();

    const auto check = [&](const char* when) {
        SCOPED_TRACE(when);
        auto mine = app->ProjectKeeper->FindProjectByUID(uid);
        ASSERT_TRUE(mine);
        EXPECT_EQ(mine->Name(), QStringLiteral("Web v2"));
        EXPECT_EQ(mine->Notes(), QStringLiteral("typed while merging"));
        EXPECT_EQ(notesOf(mine), (QStringList{QStringLiteral("web"), QStringLiteral("work")}));
        QStringList others;
        for (const auto& p : app->ProjectKeeper->GetAllProjects())
            if (p->UID() != uid)
                others << QStringLiteral("%1 [%2] %3").arg(p->Name(), p->Notes(), notesOf(p).join(QLatin1Char(',')));
        others.sort();
        EXPECT_EQ(others.join(QLatin1String(" | ")),
                  QStringLiteral("Beta [] Beta | No Project [] "));
    };
    check("after the merge");
    ASSERT_TRUE(File::SaveFile());
    reopened(dataPath());
    check("after the next run");
    delete d;
    delete notes.data();
}

// C07, C01 beside it: a report window and a notes window with
// typing put away in the notification area, so hidden, when B is opened;
// then every window shown again from the tray. No window comes back on A's
// records: a report lists only sessions B holds, a notes window only a
// project of B; the typing is in A; and notes confirmed in a window that
// came back change nothing of B unasked.
TEST_F(WindowsOpenWhenAnotherFileOpens, WindowsPutAwayDoNotComeBackOnTheFileLeft) {
    MemoryTrayIcon tray;
    TrayIcon::Install(&tray);
    const QString fileB = QStringLiteral("No Project,Web / Design 5000 / Acme B / work 3600s 0");
    const QString other = twoFiles();
    auto web = app->ProjectKeeper->FindProject(QStringLiteral("Web"));
    QPointer<ReportWin> report = new ReportWin(false, false);
    report->show();
    QPointer<ProjectNotes> notes = new ProjectNotes;
    notes->Init(web);
    notes->show();
    notes->taNotes->setPlainText(QStringLiteral("put away with the tray"));
    QCoreApplication::processEvents();
    NotificationMinimize::NotificationAreaHideAll();
    ASSERT_FALSE(notes->isVisible());

    ASSERT_TRUE(app->mFileOpen(FolderItem(other)));
    QCoreApplication::processEvents();
    NotificationMinimize::NotificationAreaShowAll();
    QCoreApplication::processEvents();
    EXPECT_EQ(held(), fileB);
    if (report && report->isVisible()) {
        for (const auto& s : report->ControlAs<SessionBox_o>(QStringLiteral("SessionBox"))->GetActiveSessions())
            EXPECT_TRUE(app->SessionKeeper->GetSession(s->UID) == s)
                << "the report shows a session of the file left: " << s->Comment().toStdString();
    }
    if (notes && notes->isVisible()) {
        ADD_FAILURE() << "a notes window came back on a project of the file left";
        notes->taNotes->setPlainText(QStringLiteral("typed after it came back"));
        notes->pbOK->click();
        QCoreApplication::processEvents();
    }
    EXPECT_EQ(app->ProjectKeeper->FindProject(QStringLiteral("Web"))->Notes(), QString()) << "B's notes";
    ASSERT_TRUE(File::SaveFile());
    EXPECT_EQ(reopened(other), fileB);
    EXPECT_EQ(app->ProjectKeeper->FindProject(QStringLiteral("Web"))->Notes(), QString()) << "B's notes, reopened";
    reopened(dataPath());
    EXPECT_EQ(app->ProjectKeeper->FindProject(QStringLiteral("Web"))->Notes(), QStringLiteral("put away with the tray"));

    TrayIcon::Install(nullptr);
    NotificationMinimize::WindowsWeHid().clear();
    delete report.data();
    delete notes.data();
}

// C02, C03, C12: a manager window made as the program makes it
// (deleted as it closes), its edit dialog up over it with something typed,
// and a second copy hands over B inside that dialog's modal loop. The open
// closes both; the manager's code after the dialog then runs on what is
// left. Nothing of A is written into B, B stays B after a save and the next
// run, and A keeps its own values.
TEST_F(WindowsOpenWhenAnotherFileOpens, AnEditDialogOverItsManagerWhenAFileIsHandedOver) {
    const QString fileA = QStringLiteral("No Project,Web / Design 10000 / Acme / work 3600s 0");
    const QString fileB = QStringLiteral("No Project,Web / Design 5000 / Acme B / work 3600s 0");
    struct Row {
        const char* what;
        const QString& maker;
        // Selects A's record in the manager and presses its Edit button.
        std::function<void(WindowsOpenWhenAnotherFileOpens&, QWidget*)> edit;
        std::function<void(QWidget*)> type;
    };
    const Row rows[] = {
        {"the category manager, Design's rate typed", WindowMakers::kCategoryManager,
         [](WindowsOpenWhenAnotherFileOpens& t, QWidget* w) {
             auto* m = qobject_cast<CategoryManager_w*>(w);
             ASSERT_TRUE(m);
             const auto design = t.app->CatKeeper->FindCategory(QStringLiteral("Design"), true);
             int row = -1;
             for (int i = 0; i < m->CatBox->RowCount(); ++i)
                 if (m->CatBox->CategoryAt(i) == design)
                     row = i;
             ASSERT_GE(row, 0);
             QFocusEvent in(QEvent::FocusIn, Qt::MouseFocusReason);
             QApplication::sendEvent(m->CatBox, &in);
             m->CatBox->clearSelection();
             m->CatBox->topLevelItem(row)->setSelected(true);
             m->EditBut->click();
         },
         [](QWidget* d) {
             auto* e = qobject_cast<EditCategoryDialog*>(d);
             ASSERT_TRUE(e) << d->metaObject()->className();
             e->Name_f->setText(QStringLiteral("Design (A)"));
             e->Rate_f->setText(QStringLiteral("$120"));
         }},
        {"the client manager, Acme's name typed", WindowMakers::kClientManager,
         [](WindowsOpenWhenAnotherFileOpens&, QWidget* w) {
             auto* m = qobject_cast<wClientManager*>(w);
             ASSERT_TRUE(m);
             for (int i = 0; i < m->lbClient->count(); ++i)
                 m->lbClient->item(i)->setSelected(m->lbClient->item(i)->text() == QStringLiteral("Acme"));
             m->pbEdit->click();
         },
         [](QWidget* d) {
             auto* e = qobject_cast<wClientEdit*>(d);
             ASSERT_TRUE(e) << d->metaObject()->className();
             e->tfName->setText(QStringLiteral("Acme Ltd"));
         }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const QString other = twoFiles();
        WindowMakers::Request request;
        QPointer<QWidget> manager = WindowMakers::Make(row.maker, request);
        ASSERT_TRUE(manager);
        manager->show();
        QCoreApplication::processEvents();

        ModalScript modal;
        modal.then([&, other](QWidget* d) {
            row.type(d);
            app->Event_OpenDocument(FolderItem(other));
            // Should the open leave the dialog up, it is cancelled so the
            // test ends.
            if (d->isVisible()) {
                ADD_FAILURE() << "the edit dialog stayed open over the other file";
                if (auto* dialog = qobject_cast<QDialog*>(d))
                    dialog->reject();
            }
        });
        row.edit(*this, manager);
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(modal.pending(), 0u);
        ASSERT_TRUE(File::FileLoaded);
        ASSERT_EQ(loadedPath(), QDir::toNativeSeparators(other));
        EXPECT_EQ(held(), fileB) << "B as it was opened";
        EXPECT_TRUE(manager.isNull() || !manager->isVisible()) << "the manager closed with its file";

        ASSERT_TRUE(File::SaveFile());
        EXPECT_EQ(reopened(other), fileB) << "B after a save and the next run";
        EXPECT_EQ(reopened(dataPath()), fileA) << "A after the next run";
        delete manager.data();
        startNewShell();
    }
}

}  // namespace
