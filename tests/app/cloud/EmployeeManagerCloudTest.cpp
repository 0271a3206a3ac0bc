// "Manage Team": the window the team command opens with cloud sync on.
#include "tests/sync/CloudRecordsFixture.h"
#include "tests/app/WithShell.h"

#include "core/WindowMakers.h"
#include "core/utils/UtilsMail.h"
#include "platform/desktop/DesktopShell.h"
#include "platform/desktop/UserDialogs.h"
#include "settings/Preferences_o.h"
#include "windows/cloud/EmployeeManagerCloud.h"

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTest>

namespace {

// Exercises the team window built directly, for its layout, focus order and buttons, and opened
// through the shell's team command, which picks between a local and a cloud window maker. A
// recording shell and scripted dialogs take the place of the desktop, so a click that opens a mail
// or shows a message leaves a record to compare. The loaded-file flag and the window makers are
// shared beyond one test: the fixture puts the flag back, and the test that registers makers
// removes them itself.
class ManageTeam : public WithShell<CloudRecordsFixture> {
protected:
    void SetUp() override {
        CloudRecordsFixture::SetUp();
        DesktopShell::setInstance(&shell);
        wasLoaded = File::FileLoaded.load();
    }
    void TearDown() override {
        // Windows opened by the team command have no owner in the tests, so they are deleted here.
        // topLevelWidgets() returns a list of its own, which makes deleting inside the loop
        // possible.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<EmployeeManagerCloud*>(w))
                delete w;
        // The shell is a member of the fixture and dies with it, so the global pointer is cleared
        // first.
        DesktopShell::setInstance(nullptr);
        File::FileLoaded = wasLoaded;
        CloudRecordsFixture::TearDown();
    }
    // Hidden windows are left out, so a window counts only once it has been shown.
    QList<EmployeeManagerCloud*> openWindows() const {
        QList<EmployeeManagerCloud*> out;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* m = qobject_cast<EmployeeManagerCloud*>(w); m && m->isVisible())
                out << m;
        return out;
    }

    RecordingDesktopShell shell;
    ScriptedUserDialogs dialogs;
    // Declared after the dialogs it points to: members are destroyed in reverse order, so this one
    // goes first.
    ScopedUserDialogs scopedDialogs{&dialogs};
    bool wasLoaded = false;
};

}  // namespace

TEST_F(ManageTeam, TheControlsAsTheWindowMakesThem) {
    EmployeeManagerCloud w;
    EXPECT_EQ(w.windowTitle(), "Manage Team");
    EXPECT_EQ(w.size(), QSize(586, 472));
    EXPECT_EQ(w.minimumSize(), QSize(586, 472)) << "never smaller than its design";
    EXPECT_EQ(w.maximumSize(), QSize(32000, 32000));
    EXPECT_FALSE(w.isModal());
    // One row per direct child, in creation order; frame is x, y, width, height. The loop below
    // pairs rows and children by index, so a control added to the window needs its row at the same
    // position.
    struct Row {
        const char* name;
        const char* text;
        QRect frame;
        bool bold;
        bool multiLine;
    } rows[] = {
        {"Label1", "Adding Team Members", {20, 20, 169, 20}, true, false},
        {"Label2", "To share projects, simply edit a project and click the Add Team Members button", {46, 52, 510, 40},
         false, true},
        {"Label3", "Removing Team Members", {20, 116, 169, 20}, true, false},
        {"Label4",
         "Edit a project, click the Edit Team button and unselect the person.  The project and all project sessions "
         "will be removed from their devices.",
         {46, 181, 501, 54}, false, true},
        {"PushButton2", "Edit Projects...", {387, 84, 142, 20}, false, false},
        {"Label5", "From a project", {46, 148, 510, 20}, true, false},
        {"Label6", "", {46, 299, 483, 46}, false, true},
        {"Label7", "From your account", {46, 266, 510, 20}, true, false},
        {"PushButton4", "Contact Support", {387, 336, 142, 20}, false, false},
        {"PushButton3", "Edit Projects...", {387, 234, 142, 20}, false, false},
        {"PushButton1", "OK", {486, 432, 80, 20}, false, false},
    };
    const QList<QWidget*> children = w.findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
    ASSERT_EQ(children.size(), 11);
    for (int i = 0; i < 11; ++i) {
        const Row& r = rows[i];
        SCOPED_TRACE(r.name);
        QWidget* c = children[i];
        EXPECT_EQ(c->objectName(), r.name) << "in the order of creation";
        EXPECT_EQ(c->pos(), r.frame.topLeft());
        EXPECT_EQ(c->height(), r.frame.height());
        // A one-line heading grows when the system font needs more room.
        if (r.multiLine || qobject_cast<QPushButton*>(c))
            EXPECT_EQ(c->width(), r.frame.width());
        else
            EXPECT_EQ(c->width(), std::max(r.frame.width(), c->sizeHint().width()));
        if (auto* l = qobject_cast<QLabel*>(c)) {
            // Label6 has an empty text in the table because its wording includes the support
            // address, which is fetched at run time; it is compared after the loop.
            if (*r.text)
                EXPECT_EQ(l->text(), r.text);
            EXPECT_EQ(l->font().bold(), r.bold);
            EXPECT_EQ(l->wordWrap(), r.multiLine);
            EXPECT_EQ(l->textInteractionFlags(), Qt::NoTextInteraction);
        } else {
            auto* b = qobject_cast<QPushButton*>(c);
            ASSERT_NE(b, nullptr);
            EXPECT_EQ(b->text(), r.text);
            EXPECT_EQ(b->isDefault(), QString::fromLatin1(r.name) == "PushButton1");
        }
    }
    EXPECT_EQ(w.Label6->text(), "Contact " + Utils::SupportAddress() +
                                    " to permanently remove someone from all projects. You can choose to keep or "
                                    "delete their time.");

    // Focus moves through the buttons in their own order.
    w.show();
    QList<QWidget*> order;
    QWidget* at = w.PushButton2;
    for (int i = 0; i < 4; ++i) {
        order << at;
        // The focus chain is a ring that also holds the labels and the window itself, so the walk
        // steps over whatever takes no focus.
        do
            at = at->nextInFocusChain();
        while (at->focusPolicy() == Qt::NoFocus || at == &w);
    }
    EXPECT_EQ(order, (QList<QWidget*>{w.PushButton2, w.PushButton4, w.PushButton3, w.PushButton1}));
    // The fourth step comes back to the start, which shows that no fifth control takes part in the
    // ring.
    EXPECT_EQ(at, w.PushButton2);

    // OK stays at the bottom right; the rest stays put.
    w.resize(700, 600);
    // The window grew by 114 by 128 from 586 by 472, so OK moves from (486, 432) to (600, 560) and
    // keeps its size.
    EXPECT_EQ(w.PushButton1->geometry(), QRect(600, 560, 80, 20));
    EXPECT_EQ(w.PushButton4->geometry(), QRect(387, 336, 142, 20));
    // A picture is written only when the variable names a folder, after going back to the design
    // size.
    if (!qEnvironmentVariableIsEmpty("BELLWICK_SCREENSHOTS")) {
        w.resize(586, 472);
        w.grab().save(qEnvironmentVariable("BELLWICK_SCREENSHOTS") + "/manage-team.png");
    }
}

TEST_F(ManageTeam, ReturnClosesIt) {
    QPointer<EmployeeManagerCloud> w = new EmployeeManagerCloud;
    w->show();
    QApplication::setActiveWindow(w);
    // Focus sits on Contact Support so that a Return taken by the focused button would show up as
    // an opened URL.
    w->PushButton4->setFocus();
    QTest::keyClick(w.data(), Qt::Key_Return);
    // A deferred delete waits for an event loop, which this test does not run, so it is delivered
    // by hand before the pointer is checked.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(w.isNull()) << "closed and gone";
    EXPECT_TRUE(shell.openedUrls.isEmpty()) << "Return is OK, not the focused button";
}

TEST_F(ManageTeam, ButtonsOpenTheProjectsOrAMailToSupport) {
    EmployeeManagerCloud w;
    w.show();
    // With no file loaded, both edit buttons end in a message, which can be checked without
    // opening a projects window.
    File::FileLoaded = false;
    for (QPushButton* edit : {w.PushButton2, w.PushButton3}) {
        // Cleared for each button, so the comparison below sees that button's message alone.
        dialogs.asked.clear();
        edit->click();
        EXPECT_EQ(dialogs.asked, QStringList{"Please open a file before editing the menu."});
        EXPECT_TRUE(w.isVisible()) << "the window stays as it was";
    }

    w.PushButton4->click();
    ASSERT_EQ(shell.openedUrls.size(), 1);
    const QString url = shell.openedUrls[0].toString(QUrl::FullyEncoded);
    EXPECT_EQ(url, Utils::GetMailURL(QString(), "I would like to remove a team member from my account."));
    // The comparison above uses the program's own mail helper; these two checks spell out the
    // address and the encoded body, so a change inside the helper is noticed too.
    EXPECT_TRUE(url.startsWith("mailto:" + Utils::SupportAddress() + "?subject=")) << url.toStdString();
    EXPECT_TRUE(url.endsWith("&body=I%20would%20like%20to%20remove%20a%20team%20member%20from%20my%20account."))
        << url.toStdString();
}

TEST_F(ManageTeam, TheTeamCommandOpensItOnlyWithCloudSyncOn) {
    QStringList localMade;
    QList<QPointer<QWidget>> localWindows;
    // The local maker is a stub that notes each call, so the test can tell which of the two makers
    // the command used.
    WindowMakers::Register(WindowMakers::kEmployeeManagerLocal, [&](const WindowMakers::Request&) {
        localMade << "local";
        auto* w = new QWidget;
        w->setAttribute(Qt::WA_DeleteOnClose);
        localWindows << w;
        return w;
    });
    // As the application registers it at start-up.
    WindowMakers::Register(WindowMakers::kEmployeeManagerCloud,
                           [](const WindowMakers::Request&) { return EmployeeManagerCloud::MakeWindow(); });
    app->Prefs->WinPrefSyncCloud = false;
    shellApp().mEditEmployeeMenu();
    EXPECT_EQ(localMade, QStringList{"local"});
    EXPECT_TRUE(openWindows().isEmpty());

    app->Prefs->WinPrefSyncCloud = true;
    shellApp().mEditEmployeeMenu();
    shellApp().mEditEmployeeMenu();
    EXPECT_EQ(openWindows().size(), 2) << "a new window each time";
    // Still the one call from before the switch: neither command with sync on reached the local
    // maker.
    EXPECT_EQ(localMade.size(), 1);
    // The stub windows delete themselves on close, so a pointer may already be null here.
    for (const QPointer<QWidget>& w : localWindows)
        if (w)
            w->close();
    // The local maker captures this test's variables by reference and must be gone before they
    // are. The checks above are all EXPECTs, so a failed one still lets control reach this point.
    WindowMakers::Unregister(WindowMakers::kEmployeeManagerLocal);
    WindowMakers::Unregister(WindowMakers::kEmployeeManagerCloud);
    app->Prefs->WinPrefSyncCloud = false;
}
