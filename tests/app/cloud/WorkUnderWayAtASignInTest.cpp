// What the user has under way when they sign in: a timer running, the project
// notes window or the invoice window open with text typed and not yet
// confirmed. A sign-in through the sign-in window closes every other window
// and puts the progress window up; the first sign-in of a data file then
// loads the account and sends every record of the file up. None of the work
// under way may be lost on the way: the timer goes on from its start, and
// what was typed reaches the record and the account.
//
// And signing the same account in again at once after a sign-out, while the
// sync that sign-out asked for is still on its way: the new sign-in stops
// that sync's helper, and what that sync was to send must still go up, once.
#include "tests/app/cloud/CloudShellFixture.h"

#include "model/client/Contact.h"
#include "reports/invoice/InvoiceGenerator.h"
#include "tests/support/TypeText.h"
#include "tests/sync/SyncDatabase.h"
#include "ui/controls/TextAreaWithSpellCheckingAndCopyPasteMenu.h"
#include "ui/main/MainWindow.h"
#include "windows/cloud/ModalDravikLoginWindow.h"
#include "windows/projects/ProjectNotes.h"

#include <QFocusEvent>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTimer>

#include <functional>

namespace {

class WorkUnderWayAtASignIn : public CloudShellFixture {
public:
    void SetUp() override {
        CloudShellFixture::SetUp();
        if (HasFatalFailure())
            return;
        readyToSignIn();
        app->Prefs->WarnMe = false;
        app->Prefs->MsgInvoiceShowHowEdit = false;
        // The sign-in window, answered with Ann's account.
        annAnswersTheSignIn();
    }
    void TearDown() override {
        closeOurWindows(true);
        CloudShellFixture::TearDown();
    }
    // Windows one deletes may take others with them: held by QPointer.
    static void closeOurWindows(bool mainWindowsToo) {
        QList<QPointer<QWidget>> ours;
        for (QWidget* w : QApplication::topLevelWidgets())
            if ((mainWindowsToo && qobject_cast<MainWindow*>(w)) || qobject_cast<InvoiceGenerator*>(w) ||
                qobject_cast<ProjectNotes*>(w))
                ours << w;
        for (const QPointer<QWidget>& w : ours)
            delete w.data();
    }
    void pump(int ms) {
        waitUntil([&] {
            app->ChangeKeeper->GetBroadcaster()->ProcessQueue(true);
            return false;
        }, ms);
        app->ChangeKeeper->GetBroadcaster()->ProcessQueue(true);
    }
    // The first upload done, then two cycles as the timer would run them.
    void uploadAndSync() {
        ASSERT_TRUE(waitUntil([&] {
            app->ChangeKeeper->GetBroadcaster()->ProcessQueue(true);
            return !app->Prefs->DontSaveUserLoggedIn && !d->SyncThreadRunning();
        }, 60000));
        if (d->mTimer)
            d->mTimer->stop();
        pump(200);
        for (int i = 0; i < 2; ++i) {
            d->PauseSyncing = false;
            d->HaveLocalChangesToUpload = true;
            d->SyncNow();
            ASSERT_TRUE(waitUntil([&] {
                app->ChangeKeeper->GetBroadcaster()->ProcessQueue(true);
                return !d->SyncThreadRunning() && !d->SyncNowPending();
            }, 60000));
        }
        pump(200);
        EXPECT_FALSE(d->LastSyncFailed) << d->mLastResult.toStdString();
    }
    // Whether some column of some row of that server table holds the text.
    bool serverHolds(const char* table, const QString& text) {
        for (const QJsonObject& row : syncServer.rows(table))
            for (auto it = row.begin(); it != row.end(); ++it)
                if (it.value().toString() == text)
                    return true;
        return false;
    }
    int serverSessions(const QString& notes) {
        int n = 0;
        for (const QJsonObject& row : syncServer.rows("t5"))
            if (row.value(QStringLiteral("notes")).toString() == notes)
                ++n;
        return n;
    }
    std::shared_ptr<Session> loaded(const QString& notes) const {
        std::shared_ptr<Session> found;
        for (const auto& s : app->SessionKeeper->GetAllSessions())
            if (!s->Deleted() && !s->Invisible() && s->Comment() == notes) {
                EXPECT_FALSE(found) << "two sessions of notes " << notes.toStdString();
                found = s;
            }
        return found;
    }
    std::shared_ptr<Project> web;
};

// Cases C1, C2, C3: a first sign-in of a data file through the sign-in window
// with work under way.
TEST_F(WorkUnderWayAtASignIn, NothingUnderWayIsLostByAFirstSignInThroughTheWindow) {
    struct Row {
        const char* name;
        const char* project;  // a name of its own: the rows share one account
        std::function<void(WorkUnderWayAtASignIn&)> before;  // the work under way, the file open
        std::function<void(WorkUnderWayAtASignIn&)> after;   // once signed in and synced
    };
    const QString typedNotes = QStringLiteral("Ring the landlord\nabout the keys \U0001F511 & <b>x</b>");
    const QString typedCompany = QStringLiteral("Bauer & S\u00F6hne \U0001F3E2");
    const Row rows[] = {
        {"C1 a timer running for 20 minutes", "C1 Web",
         [](WorkUnderWayAtASignIn& t) {
             auto s = t.addSession(t.web, 0, QStringLiteral("C1 timing"));
             s->StartTiming(false);
             t.advance(20 * 60);
         },
         [](WorkUnderWayAtASignIn& t) {
             auto s = t.loaded(QStringLiteral("C1 timing"));
             ASSERT_TRUE(s) << "the running session is gone";
             EXPECT_TRUE(s->IsTiming()) << "the sign-in stopped the timer";
             t.advance(30 * 60);
             EXPECT_EQ(s->DurationNotIncludingRunningTimer() + s->GetActiveTimerDuration(), 50 * 60)
                 << "20 minutes before the sign-in and 30 after";
             EXPECT_EQ(t.serverSessions(QStringLiteral("C1 timing")), 1);
         }},
        {"C2 the project notes window with text typed", "C2 Web",
         [typedNotes](WorkUnderWayAtASignIn& t) {
             auto* w = new ProjectNotes;
             w->Init(t.web);
             w->show();
             w->taNotes->setPlainText(typedNotes);
         },
         [typedNotes](WorkUnderWayAtASignIn& t) {
             auto web = t.app->ProjectKeeper->FindProject(t.web->Name());
             ASSERT_TRUE(web);
             EXPECT_EQ(web->Notes(), typedNotes);
             EXPECT_TRUE(t.serverHolds("t4", typedNotes)) << "the typed notes never reached the account";
         }},
        {"C3 the invoice window with the client's company typed", "C3 Web",
         [typedCompany](WorkUnderWayAtASignIn& t) {
             MainWindow* main = t.app->GetTopWindow();
             ASSERT_TRUE(main);
             main->SetCurrentProject(t.web);
             ASSERT_TRUE(main->filemakeInvoice_Action());
             InvoiceGenerator* w = nullptr;
             for (QWidget* top : QApplication::topLevelWidgets())
                 if (auto* i = qobject_cast<InvoiceGenerator*>(top); i && i->isVisible())
                     w = i;
             ASSERT_TRUE(w);
             w->SetCurrentProject(t.web);
             // Typed as a person types: into the field, over what it
             // holds, and on to another field.
             QFocusEvent in(QEvent::FocusIn), out(QEvent::FocusOut);
             QApplication::sendEvent(w->ClientName, &in);
             w->ClientName->selectAll();
             QTest::keyClick(w->ClientName, Qt::Key_Delete);
             TypeText(w->ClientName, typedCompany);
             QApplication::sendEvent(w->ClientName, &out);
         },
         [typedCompany](WorkUnderWayAtASignIn& t) {
             auto web = t.app->ProjectKeeper->FindProject(t.web->Name());
             ASSERT_TRUE(web);
             EXPECT_EQ(web->Contact->NameOfCompany, typedCompany);
             EXPECT_TRUE(t.serverHolds("t4", typedCompany)) << "the typed company never reached the account";
         }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        loadNewFile();
        const QString hour = loaded(QStringLiteral("work"))->UID;
        web = std::make_shared<Project>(QString::fromLatin1(row.project), QString());
        app->ProjectKeeper->AddNewProject(web, true, false);
        ASSERT_TRUE(File::SaveFile());
        if (!app->GetTopWindow())
            app->ShowWindowIfNoneOpen();
        ASSERT_NO_FATAL_FAILURE(row.before(*this));
        if (HasFatalFailure())
            return;

        ASSERT_TRUE(d->Login(QString(), QString())) << app->Prefs->LastCloudSyncMessage.toStdString();
        ASSERT_NO_FATAL_FAILURE(uploadAndSync());
        ASSERT_NO_FATAL_FAILURE(row.after(*this));
        // The file's own session of an hour came along.
        EXPECT_TRUE(syncServer.notesByGuid().contains(hour));

        closeOurWindows(false);
        windDownSync();
        File::CloseWithoutSaving(false);
        removeDB();
        SyncKeeper::LastLoggedInUserName.clear();
        readyToSignIn();
    }
}

// Case D1: signed in as Ann, a change waits for upload; the Sync page's
// sign-out asks for one more sync, whose reply comes late, and Ann signs in
// again at once. Her change reaches her account once, and nothing of her
// work is doubled or lost here.
TEST_F(WorkUnderWayAtASignIn, SigningInAgainBeforeTheSignOutsSyncEndedLosesNothing) {
    struct Row {
        const char* name;
        bool viaWindow;  // signing in again through the sign-in window (else remembered arguments)
    };
    const Row rows[] = {
        {"D1 signing in again with the account typed", false},
        {"D1 signing in again through the sign-in window", true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        web = loadNewFile();
        const QString tag = QString::fromLatin1(row.viaWindow ? " (window)" : " (typed)");
        const QString beforeNotes = QStringLiteral("D1 before") + tag, lastNotes = QStringLiteral("D1 made last") + tag;
        addSession(web, 600, beforeNotes);
        ASSERT_TRUE(File::SaveFile());
        ASSERT_TRUE(d->Login(kAnn, standins::UserNamed(kAnn).password))
            << app->Prefs->LastCloudSyncMessage.toStdString();
        ASSERT_NO_FATAL_FAILURE(uploadAndSync());
        ASSERT_EQ(serverSessions(beforeNotes), 1);

        // A change that waits for upload: a new session and a changed one.
        addSession(web, 900, lastNotes);
        auto before = loaded(beforeNotes);
        ASSERT_TRUE(before);
        before->SetDurationNotIncludingRunningTimer(1500);
        pump(200);

        syncServer.request(QStringLiteral("/admin/fault"), QJsonDocument(QJsonObject{{"delay", 6}}).toJson());
        d->PauseSyncing = false;
        d->HaveLocalChangesToUpload = true;
        d->Logout(true, true);
        ASSERT_TRUE(waitUntil([&] { return d->SyncInProgress.load(); }, 10000)) << "the sign-out asked no sync";

        const bool ok = row.viaWindow ? d->Login(QString(), QString())
                                      : d->Login(kAnn, standins::UserNamed(kAnn).password);
        ASSERT_TRUE(ok) << app->Prefs->LastCloudSyncMessage.toStdString();
        EXPECT_TRUE(d->isLoggedIn());
        EXPECT_FALSE(askedAbout(QStringLiteral("Switch users?"))) << "the same account is no other user";
        ASSERT_NO_FATAL_FAILURE(uploadAndSync());

        EXPECT_EQ(serverSessions(lastNotes), 1);
        EXPECT_EQ(serverSessions(beforeNotes), 1);
        for (const QJsonObject& r : syncServer.rows("t5"))
            if (r.value(QStringLiteral("notes")).toString() == beforeNotes)
                EXPECT_EQ(r.value(QStringLiteral("duration")).toVariant().toLongLong(), 1500) << "the changed duration";
        auto last = loaded(lastNotes);
        ASSERT_TRUE(last);
        EXPECT_EQ(last->DurationNotIncludingRunningTimer(), 900);
        before = loaded(beforeNotes);
        ASSERT_TRUE(before);
        EXPECT_EQ(before->DurationNotIncludingRunningTimer(), 1500);

        windDownSync();
        File::CloseWithoutSaving(false);
        removeDB();
        SyncKeeper::LastLoggedInUserName.clear();
        dialogs.asked.clear();
        readyToSignIn();
    }
}

}  // namespace

namespace {

// Case A4: a data file never signed in holds project "Web" billed to Bauer
// GmbH in Bonn at 80.00 an hour; the account already holds a "Web" of its
// own, sent up from another data file, with no client details and no rate.
// The first sign-in makes them one project (held by the first-sign-in
// suites); the billing details and the rate the user entered must be the
// one project's, whichever of the two was changed last: the account's
// project leaves them empty, and dropping them would bill the file's hours
// to nobody, at no rate.
TEST_F(WorkUnderWayAtASignIn, AFileProjectsDetailsSurviveTheAccountsProjectOfItsName) {
    struct Row {
        const char* name;
        bool fileChangedLast;
    };
    const Row rows[] = {
        {"A4 the file's project changed after the account's", true},
        {"A4 the account's project changed after the file's", false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const QString tag = QString::fromLatin1(row.fileChangedLast ? "A4 later" : "A4 earlier");
        // The file the account's "Web" came from, made an hour from now
        // when the file's own is older.
        if (!row.fileChangedLast)
            advance(3600);
        auto theirs = loadNewFile();
        addSession(theirs, 1800, tag + QStringLiteral(" theirs"));
        ASSERT_TRUE(File::SaveFile());
        ASSERT_TRUE(d->Login(kAnn, standins::UserNamed(kAnn).password))
            << app->Prefs->LastCloudSyncMessage.toStdString();
        ASSERT_NO_FATAL_FAILURE(uploadAndSync());
        windDownSync();
        File::CloseWithoutSaving(false);
        removeDB();
        SyncKeeper::LastLoggedInUserName.clear();
        readyToSignIn();

        // This computer's file, never signed in.
        if (row.fileChangedLast)
            advance(3600);
        else
            advance(-3600);
        auto mine = loadNewFile();
        mine->Contact->NameOfCompany = QStringLiteral("Bauer GmbH");
        mine->Contact->City = QStringLiteral("Bonn");
        mine->SetHourlyRate(Currency::fromUnits(80));
        addSession(mine, 3600, tag + QStringLiteral(" mine"));
        ASSERT_TRUE(File::SaveFile());
        if (!row.fileChangedLast)
            advance(3600 * 2);

        ASSERT_TRUE(d->Login(kAnn, standins::UserNamed(kAnn).password))
            << app->Prefs->LastCloudSyncMessage.toStdString();
        ASSERT_NO_FATAL_FAILURE(uploadAndSync());

        auto web = app->ProjectKeeper->FindProject(QStringLiteral("Web"), true);
        ASSERT_TRUE(web);
        int webs = 0;
        for (const auto& p : app->ProjectKeeper->GetAllProjects())
            if (!p->Deleted() && p->Name() == QStringLiteral("Web"))
                ++webs;
        EXPECT_EQ(webs, 1);
        ASSERT_TRUE(web->Contact);
        EXPECT_EQ(web->Contact->NameOfCompany, QStringLiteral("Bauer GmbH"));
        EXPECT_EQ(web->Contact->City, QStringLiteral("Bonn"));
        EXPECT_EQ(web->HourlyRate(), Currency::fromUnits(80));
        auto m = loaded(tag + QStringLiteral(" mine")), t = loaded(tag + QStringLiteral(" theirs"));
        ASSERT_TRUE(m && t);
        EXPECT_EQ(m->myProject(), web);
        EXPECT_EQ(t->myProject(), web);
        EXPECT_TRUE(serverHolds("t4", QStringLiteral("Bauer GmbH"))) << "the account lost the billing details";

        windDownSync();
        File::CloseWithoutSaving(false);
        removeDB();
        SyncKeeper::LastLoggedInUserName.clear();
        readyToSignIn();
    }
}

}  // namespace

namespace {

// Cases B4, B5, B1: a sign-in the user leaves half way, with a data file of
// work open: the sign-in window's Cancel, its close box, and "Switch users?"
// closed without a Yes. None signs in; the file's work stays open, whole and unsent, with a
// main window to go on in, and only Cancel turns cloud sync off.
TEST_F(WorkUnderWayAtASignIn, ASignInLeftHalfWayLeavesTheOpenFileAsItWas) {
    enum class Leave { CancelButton, CloseBox, SwitchQuestionCancelled };
    struct Row {
        const char* name;
        Leave leave;
        bool cloudSyncOnAfter;
    };
    const Row rows[] = {
        {"B4 Cancel in the sign-in window", Leave::CancelButton, false},
        {"B5 the sign-in window's close box", Leave::CloseBox, true},
        {"B1 Switch users? closed with Cancel", Leave::SwitchQuestionCancelled, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const QString notes = QStringLiteral("kept\r\nas typed ") + QString::fromLatin1(row.name);
        web = loadNewFile();
        addSession(web, 2700, notes);
        if (!app->GetTopWindow())
            app->ShowWindowIfNoneOpen();
        if (row.leave == Leave::SwitchQuestionCancelled)
            SyncKeeper::LastLoggedInUserName = kBo;
        ASSERT_TRUE(File::SaveFile());
        const QByteArray saved = bytesOf(dataPath());
        app->Prefs->WinPrefSyncCloud = true;

        bool dialogSeen = false;
        switch (row.leave) {
        case Leave::CancelButton:
        case Leave::CloseBox:
            // The real sign-in window, left as the row says once it is up.
            d->ShowLoginDialog = [&row, &dialogSeen](bool) {
                QTimer::singleShot(0, [&row, &dialogSeen] {
                    for (QWidget* w : QApplication::topLevelWidgets())
                        if (auto* dlg = qobject_cast<ModalDravikLoginWindow*>(w); dlg && dlg->isVisible()) {
                            dialogSeen = true;
                            dlg->txtUserName->setText(kAnn);
                            if (row.leave == Leave::CancelButton)
                                dlg->btnCancel->click();
                            else
                                dlg->close();
                        }
                });
                ModalDravikLoginWindow dlg;
                dlg.exec();
                DravikBase::LoginDialogResult r;
                r.Cancelled = dlg.Cancelled;
                r.UserName = dlg.UserName;
                r.Password = dlg.Password;
                r.RememberMe = dlg.RememberMe;
                return r;
            };
            break;
        case Leave::SwitchQuestionCancelled:
            dialogs.asked.clear();
            dialogs.answers = {UserDialogs::Answer::Cancel};
            break;
        }

        const bool ok = row.leave == Leave::SwitchQuestionCancelled
                            ? d->Login(kAnn, standins::UserNamed(kAnn).password)
                            : d->Login(QString(), QString());
        EXPECT_FALSE(ok);
        if (row.leave == Leave::SwitchQuestionCancelled)
            EXPECT_TRUE(askedAbout(QStringLiteral("Switch users?")));
        else
            EXPECT_TRUE(dialogSeen) << "the window the row leaves never came up";
        QCoreApplication::processEvents();
        EXPECT_FALSE(d->isLoggedIn());
        EXPECT_FALSE(SyncKeeper::LoginInProcess) << "a sign-in still counted as under way";
        EXPECT_EQ(app->Prefs->WinPrefSyncCloud, row.cloudSyncOnAfter);
        ASSERT_TRUE(File::FileLoaded) << "the open file was put away";
        auto s = loaded(notes);
        ASSERT_TRUE(s);
        EXPECT_EQ(s->DurationNotIncludingRunningTimer(), 2700);
        EXPECT_EQ(s->myProject(), web);
        MainWindow* main = app->GetTopWindow();
        EXPECT_TRUE(main && main->isVisible()) << "no main window to go on in";
        EXPECT_EQ(serverSessions(notes), 0) << "the file's work went up unasked";
        EXPECT_EQ(bytesOf(dataPath()), saved) << "the file was rewritten";
        // Saved and read back as a program with cloud sync off reads it (with
        // it on, opening a file signs in first).
        app->Prefs->WinPrefSyncCloud = false;
        ASSERT_TRUE(File::SaveFile());
        File::CloseWithoutSaving(false);
        ASSERT_TRUE(File::ReadFile(dataPath(), ImportStyle::Open(), false));
        s = loaded(notes);
        ASSERT_TRUE(s) << "the file lost the session";
        EXPECT_EQ(s->DurationNotIncludingRunningTimer(), 2700);

        d->ShowLoginDialog = {};
        closeOurWindows(false);
        File::CloseWithoutSaving(false);
        d->DB.close();
        removeDB();
        SyncKeeper::LastLoggedInUserName.clear();
        dialogs.answers.clear();
        readyToSignIn();
    }
}

}  // namespace
