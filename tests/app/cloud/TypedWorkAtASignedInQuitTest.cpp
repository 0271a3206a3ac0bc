// Signed in, the data file is not written at a quit: what the user typed and
// has not yet left reaches the records only when the windows store their
// fields, and the account's local sync database (what the next start reads)
// only when that happens before the quit closes the database. A timer's
// notes in the main window, a project's notes and an invoice window's field,
// each typed and still focused, then the Quit command or the main window
// closed and the program quitting after.
#include "tests/app/cloud/CloudShellFixture.h"

#include "reports/invoice/InvoiceGenerator.h"
#include "tests/support/TypeText.h"
#include "tests/sync/SyncDatabase.h"
#include "ui/controls/UIState.h"
#include "ui/main/MainComment.h"
#include "ui/main/MainCommentEditing.h"
#include "ui/main/MainWindow.h"
#include "ui/main/StartEndTimeTextField.h"
#include "windows/projects/ProjectNotes.h"

#include <QFileInfo>
#include <QFocusEvent>
#include <QPointer>
#include <QTimer>

#include <functional>

namespace {

class TypedWorkAtASignedInQuit : public CloudShellFixture, public ::testing::WithParamInterface<int> {
public:
    void SetUp() override {
        CloudShellFixture::SetUp();
        if (HasFatalFailure())
            return;
        app->Prefs->MsgInvoiceShowHowEdit = false;
        ASSERT_NO_FATAL_FAILURE(signedInAndHeldStill());
        app->ChangeKeeper->GetBroadcaster()->ProcessQueue(true);
    }
    void TearDown() override {
        QList<QPointer<QWidget>> ours;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<MainWindow*>(w) || qobject_cast<InvoiceGenerator*>(w) || qobject_cast<ProjectNotes*>(w))
                ours << w;
        for (const QPointer<QWidget>& w : ours)
            delete w.data();
        CloudShellFixture::TearDown();
    }
    // Every row of a table of the account's local sync database, columns
    // joined by "|".
    static QStringList localRows(const char* table) {
        return syncdb::Peek(DravikBase::LocalDBPath(kAnn)).rows(QStringLiteral("SELECT * FROM %1").arg(table));
    }
    // The notes of the sessions of "Cloud work" there.
    QStringList localNotes() const {
        return syncdb::Peek(DravikBase::LocalDBPath(kAnn))
            .rows(QStringLiteral("SELECT notes FROM session WHERE project_guid = '%1'").arg(project->GetUID()));
    }
    static bool localHolds(const char* table, const QString& text) {
        for (const QString& row : localRows(table))
            if (row.contains(text))
                return true;
        return false;
    }
    MainWindow* mainWindow() {
        if (!app->GetTopWindow())
            app->ShowWindowIfNoneOpen();
        MainWindow* w = app->GetTopWindow();
        EXPECT_TRUE(w);
        // The window settled as a person finds it: the focus it clears once
        // just after it is built has been cleared.
        if (w)
            for (QTimer* t : w->ControlAs<StartEndTimeTextField>(QStringLiteral("tStartEndTime"))->findChildren<QTimer*>())
                EXPECT_TRUE(waitUntil([t] { return !t->isActive(); }));
        return w;
    }
};

// Cases A1, A2, A4, A5, A6 (and A7: the data file is left as it was).
TEST_P(TypedWorkAtASignedInQuit, WhatWasTypedAndNotLeftReachesTheSyncDatabase) {
    const QString notesTyped = QStringLiteral("call \u2713 Dana \U0001D11E & <b>x</b>");
    const QString projectNotes = QStringLiteral("budget \U0001D11E note");
    const QString entryNotes = QStringLiteral("Plan \U0001D11E the week");
    const QString company = QStringLiteral("Bauer & S\u00F6hne \U0001F3E2");
    struct Row {
        const char* name;
        bool closeMainFirst;
        std::function<void(TypedWorkAtASignedInQuit&)> type;
        std::function<void(TypedWorkAtASignedInQuit&)> check;
    };
    const Row rows[] = {
        {"A1 a timer's notes, Quit", false,
         [&](TypedWorkAtASignedInQuit& t) {
             MainWindow* w = t.mainWindow();
             ASSERT_TRUE(w);
             w->SetCurrentProject(t.project);
             w->StartTiming(std::shared_ptr<Session>());
             ASSERT_TRUE(w->CurrentSession() && w->CurrentSession()->IsTiming());
             t.app->ChangeKeeper->GetBroadcaster()->ProcessQueue(true);
             auto* notes = w->ControlAs<MainCommentEditing>(QStringLiteral("taMainCommentEditing"));
             ASSERT_TRUE(notes);
             ASSERT_TRUE(waitUntil([&] { return notes->isVisible() && notes->hasFocus(); }))
                 << "a started timer takes its notes at once";
             TypeText(notes, notesTyped);
             t.advance(600);
         },
         [&](TypedWorkAtASignedInQuit&) {
             EXPECT_EQ(localNotes(), QStringList{notesTyped});
         }},
        {"A2 a timer's notes, the main window closed first", true, nullptr, nullptr},
        {"A4 an entry typed in the add area, Quit", false,
         [&](TypedWorkAtASignedInQuit& t) {
             MainWindow* w = t.mainWindow();
             ASSERT_TRUE(w);
             w->SetCurrentProject(t.project);
             ASSERT_TRUE(w->FileNewSession_Action());
             ASSERT_TRUE(waitUntil([&] { return w->TheUIState()->MainAreaShowingAdd(); }));
             w->ControlAs<MainComment>(QStringLiteral("taMainComment"))->TabInto();
             auto* notes = w->ControlAs<MainCommentEditing>(QStringLiteral("taMainCommentEditing"));
             ASSERT_TRUE(notes);
             ASSERT_TRUE(waitUntil([&] { return notes->isVisible() && notes->hasFocus(); }));
             TypeText(notes, entryNotes);
         },
         [&](TypedWorkAtASignedInQuit&) {
             EXPECT_EQ(localNotes(), QStringList{entryNotes});
         }},
        {"A5 a project's notes, Quit", false,
         [&](TypedWorkAtASignedInQuit& t) {
             ASSERT_TRUE(t.mainWindow());
             auto* w = new ProjectNotes;
             w->Init(t.project);
             w->show();
             w->taNotes->setFocus();
             w->taNotes->setPlainText(projectNotes);
         },
         [&](TypedWorkAtASignedInQuit&) {
             EXPECT_TRUE(localHolds("project", projectNotes)) << localRows("project").join('\n').toStdString();
         }},
        {"A6 an invoice window's company, Quit", false,
         [&](TypedWorkAtASignedInQuit& t) {
             MainWindow* main = t.mainWindow();
             ASSERT_TRUE(main);
             main->SetCurrentProject(t.project);
             ASSERT_TRUE(main->filemakeInvoice_Action());
             InvoiceGenerator* w = nullptr;
             for (QWidget* top : QApplication::topLevelWidgets())
                 if (auto* i = qobject_cast<InvoiceGenerator*>(top); i && i->isVisible())
                     w = i;
             ASSERT_TRUE(w);
             w->SetCurrentProject(t.project);
             QFocusEvent in(QEvent::FocusIn);
             QApplication::sendEvent(w->ClientName, &in);
             w->ClientName->selectAll();
             QTest::keyClick(w->ClientName, Qt::Key_Delete);
             TypeText(w->ClientName, company);
         },
         [&](TypedWorkAtASignedInQuit&) {
             EXPECT_TRUE(localHolds("project", company)) << localRows("project").join('\n').toStdString();
         }},
    };
    // Each row in a program of its own: the quit ends the run.
    const Row& given = rows[GetParam()];
    // A2 types as A1 does; only the way the run ends differs.
    const Row& row = given.type ? given : rows[0];
    SCOPED_TRACE(given.name);
    const QString file = app->Prefs->FilePath.nativePath();
    ASSERT_FALSE(file.isEmpty());
    const bool fileThere = QFileInfo::exists(file);
    const QByteArray fileBefore = bytesOf(file);
    ASSERT_NO_FATAL_FAILURE(row.type(*this));
    if (given.closeMainFirst) {
        MainWindow* w = app->GetTopWindow();
        ASSERT_TRUE(w);
        w->close();
        QCoreApplication::processEvents();
    }
    EXPECT_FALSE(app->Event_CancelClose());
    EXPECT_TRUE(app->QuitSequenceDone());
    row.check(*this);
    EXPECT_EQ(QFileInfo::exists(file), fileThere) << "signed in, the data file is not written";
    EXPECT_EQ(bytesOf(file), fileBefore) << "signed in, the data file is not written";
}

INSTANTIATE_TEST_SUITE_P(Rows, TypedWorkAtASignedInQuit, ::testing::Values(0, 1, 2, 3, 4));

}  // namespace
