// The team-member menu of sessions: its rows with cloud sync off and on, and
// what each choice does to the selected sessions. The menu really opens; a
// single-shot timer picks an item on it.
#include "tests/support/MenuText.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/ScopedLocale.h"
#include "tests/sync/CloudRecordsFixture.h"
#include "tests/sync/model/SharingDatabase.h"
#include "tests/ui/ShellRecorder.h"

#include "core/WindowMakers.h"
#include "core/diagnostics/Debug.h"
#include "core/diagnostics/MsgBoxThreadSafe.h"
#include "platform/desktop/UserDialogs.h"
#include "ui/main/EmployeePopup.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QMenu>
#include <QTest>

namespace {

// Counts the replays of a frozen subtotal. The freeze test hands one to the app and reads
// `updates` to tell whether a thaw took place and how many times.
struct RecordingRow : App::FrozenSubtotal {
    int updates = 0;
    void Update(bool) override { ++updates; }
};

// Fixture for the member menu: three members (Ann, Bob, Carl), one project in no team group and
// one in group 7. Tests either go through the open menu with choose(), or call dismissMenus(),
// build a popup and call Assign() on it directly. Cloud sync stays off until a test calls
// cloudOn().
class EmployeePopupTest : public WithShellRecorder<CloudRecordsFixture> {
protected:
    void SetUp() override {
        CloudRecordsFixture::SetUp();
        // Plain messages from elsewhere (the sync controller) are recorded.
        ModuleMsgBoxThreadSafe::setPresenter([this](const QString& m) { plainMessages << m; });
        // The dialogs must exist before the scoped installer takes their address; TearDown resets
        // the two in the opposite order for the same reason.
        dialogs.emplace();
        scopedDialogs.emplace(&*dialogs);
        ann = me();  // the current user, "Ann Smith"
        bob = app->EmployeeKeeper->CreateNewEmployeeLocal(QStringLiteral("Bob Jones"), QStringLiteral("BJ"));
        carl = app->EmployeeKeeper->CreateNewEmployeeLocal(QStringLiteral("carl Doe"), QStringLiteral("CD"));
        plain = newProject("Plain");
        shared = newProject("Shared");
        // The group number must match the rows cloudOn() writes, or the menu would find no members
        // for this project.
        shared->SetGroup_id(7);
    }
    void TearDown() override {
        // The runner, the window maker and the message presenter are set through static calls and
        // would outlive the fixture object. The presenter's lambda holds `this`, so it has to be
        // cleared before the fixture goes.
        EmployeePopup::setRunner({});
        WindowMakers::Unregister(WindowMakers::kNewProjectDialog);
        // The sync database is opened by cloudOn() alone. Where it was, it is closed through its
        // owner before the helper object is dropped.
        if (db) {
            app->Dravik->CloseDB();
            db.reset();
        }
        app->Prefs->WinPrefSyncCloud = false;
        scopedDialogs.reset();
        dialogs.reset();
        ModuleMsgBoxThreadSafe::setPresenter({});
        app->Dravik->CurrentUserID = 0;
        CloudRecordsFixture::TearDown();
    }
    // Cloud sync on, with a local sync database whose team group 7 holds Bob,
    // a UID no member has and an empty UID, and group 9 holds Carl.
    void cloudOn() {
        if (!db)
            db.emplace(*app->Dravik);
        // Ann is the signed-in user.
        if (app->Dravik->CurrentUserID == 0) {
            // Login gives the current member the same user id that is then set as signed in, 42.
            // The zero test keeps a second call from logging in again.
            app->EmployeeKeeper->Login(42);
            app->Dravik->CurrentUserID = 42;
        }
        app->Prefs->WinPrefSyncCloud = true;
        // Group 7 gets three rows and group 9 one. %1 takes Bob's UID and %2 Carl's, so swapping
        // the arguments would make Carl the invited member and turn the invitation tests around.
        const QString sql = QStringLiteral(
                                "CREATE TABLE employee (guid TEXT, zgroup_id INTEGER);"
                                "INSERT INTO employee VALUES ('%1', 7), ('U-unknown', 7), ('', 7), ('%2', 9);")
                                .arg(bob->GetUID(), carl->GetUID());
        db->exec(sql.toUtf8().constData());
    }
    // Opens the menu for the sessions and picks the item of that text once it
    // is open ("" dismisses it). The rows shown land in `shown`.
    void choose(EmployeePopup::SessionArray& sessions, const QString& text) {
        // Clears a runner left by an earlier dismissMenus(); with that in place no real menu would
        // open for the timer to find.
        EmployeePopup::setRunner({});
        shown.clear();
        menuPos = QPoint();
        // Queued before the popup is built, because the constructor runs the menu and does not
        // return until it closes. The timer fires inside the menu's own event loop. The text is
        // captured by value, so the callback does not depend on the caller's reference.
        QTimer::singleShot(0, [this, text] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (!menu)
                return;
            menuPos = menu->pos();
            // The rows are noted in a pass of their own before anything is picked, so `shown`
            // holds the whole menu even when the chosen item comes early. A separator is noted as
            // "-", which lets a test compare the layout as one list.
            for (QAction* a : menu->actions())
                shown << (a->isSeparator() ? QStringLiteral("-") : shownText(a));
            for (QAction* a : menu->actions()) {
                if (!text.isEmpty() && !a->isSeparator() && shownText(a) == text) {
                    // Return triggers the active action, so the item is made active first. The
                    // callback then leaves at once, since the key press has ended the menu's work.
                    menu->setActiveAction(a);
                    QTest::keyClick(menu, Qt::Key_Return);
                    return;
                }
            }
            // Reached for an empty text and for a text no row has. Closing the menu lets the
            // constructor return, so a missing item shows up as a failed expectation and not as a
            // hung test.
            menu->close();
        });
        EmployeePopup popup(sessions, 300, 400);
    }
    // The next menus close at once (the choice is made with Assign).
    void dismissMenus() {
        // A null action stands for a menu closed without a choice. The runner stays in force for
        // later popups until choose() or TearDown clears it.
        EmployeePopup::setRunner([](QMenu&, int, int) { return static_cast<QAction*>(nullptr); });
    }
    EmployeePopup::SessionArray sessionsOf(const std::shared_ptr<Project>& p, int n) {
        EmployeePopup::SessionArray out;
        for (int i = 0; i < n; ++i) {
            out.push_back(newSession(p, 60));
            // Ann is the known starting member, so a session that still reads "Ann Smith"
            // afterwards was left alone.
            out.back()->SetEmployee(ann);
        }
        return out;
    }
    static QStringList membersOf(const EmployeePopup::SessionArray& sessions) {
        QStringList out;
        // A session without a member still gives an entry, so positions in the result match
        // positions in the selection.
        for (const auto& s : sessions)
            out << (s->Employee() ? s->Employee()->GetName() : QStringLiteral("<none>"));
        return out;
    }
    // Compared as a whole string when boxes are counted, so it has to match the popup's wording to
    // the letter, double spaces included.
    const QString refusal = QStringLiteral(
        "Could not assign carl Doe to the session because they haven't been invited to the session's project.  "
        "Use Edit->Projects to edit the project and extend an invite first.");

    std::optional<ScriptedUserDialogs> dialogs;
    std::optional<ScopedUserDialogs> scopedDialogs;
    std::optional<SharingDatabase> db;
    std::shared_ptr<cEmployee> ann, bob, carl;
    std::shared_ptr<Project> plain, shared;
    QStringList shown;
    QStringList plainMessages;
    QPoint menuPos;
};

TEST_F(EmployeePopupTest, MenuRowsWithCloudSyncOffAndOn) {
    auto sessions = sessionsOf(plain, 1);
    choose(sessions, QString());
    EXPECT_EQ(shown, (QStringList{"Ann Smith", "Bob Jones", "carl Doe", "-", "Edit Team..."}))
        << "every member, letter case aside in the order";
    // choose() opens the popup at 300, 400, and 400 - 5 - 6 = 389.
    EXPECT_EQ(menuPos, QPoint(300, 389)) << "at y less 5 less 6";
    EXPECT_EQ(membersOf(sessions), QStringList{"Ann Smith"}) << "dismissed: nothing changes";

    cloudOn();
    // Must be in place before choose(), as the message about the unknown UID is logged while the
    // popup is being constructed.
    LogCapture log;
    auto first = sessionsOf(shared, 1);
    first.push_back(newSession(plain, 60));  // later sessions do not decide the names
    choose(first, QString());
    // Of group 7's three rows Bob alone becomes an item: the unknown UID is logged and the empty
    // one adds no row. Carl belongs to group 9, and Ann is in neither group although she is signed
    // in.
    EXPECT_EQ(shown, (QStringList{"Bob Jones", "-", "Add Team Member to Project...", "Edit Team..."}));
    EXPECT_TRUE(log.msgs().contains(QStringLiteral("EmployeePopup.Constructor nil employeee for ID.  Likely new user "
                                                   "invited who hasn't created an account  yet U-unknown")));

    auto unsharedFirst = sessionsOf(plain, 1);
    choose(unsharedFirst, QString());
    EXPECT_EQ(shown, (QStringList{"-", "Add Team Member to Project...", "Edit Team..."})) << "group 0 has no members";
}

// C24: names with accents stand where a reader of the user's language looks
// for them, not after every plain letter; twins in letter case stay apart.
TEST_F(EmployeePopupTest, NamesWithAccentsSortAsTheyAreRead) {
    for (const char* name : {"Zoë Adams", "Émile Roy", "dana Lee", "Øyvind Berg"})
        app->EmployeeKeeper->CreateNewEmployeeLocal(QString::fromUtf8(name), QStringLiteral("XX"));
    const struct {
        const char* locale;
        QStringList names;
    } table[] = {
        {"en_US", {"Ann Smith", "Bob Jones", "carl Doe", "dana Lee", "Émile Roy", "Øyvind Berg", "Zoë Adams"}},
        {"fr_FR", {"Ann Smith", "Bob Jones", "carl Doe", "dana Lee", "Émile Roy", "Øyvind Berg", "Zoë Adams"}},
        {"de_DE", {"Ann Smith", "Bob Jones", "carl Doe", "dana Lee", "Émile Roy", "Øyvind Berg", "Zoë Adams"}},
        // C2: in Swedish and Norwegian Ø is a letter of its own after Z.
        {"sv_SE", {"Ann Smith", "Bob Jones", "carl Doe", "dana Lee", "Émile Roy", "Zoë Adams", "Øyvind Berg"}},
        {"nb_NO", {"Ann Smith", "Bob Jones", "carl Doe", "dana Lee", "Émile Roy", "Zoë Adams", "Øyvind Berg"}},
    };
    auto sessions = sessionsOf(plain, 1);
    for (const auto& row : table) {
        SCOPED_TRACE(row.locale);
        // The order follows the locale in force when OfferedNames is called, so each row sets its
        // own for one pass of the loop. The same sessions serve all rows, as no menu opens and
        // nothing is assigned.
        ScopedLocale locale(QString::fromLatin1(row.locale));
        EXPECT_EQ(EmployeePopup::OfferedNames(sessions), row.names);
    }
}

TEST_F(EmployeePopupTest, ChoosingAMemberChecksTheInvitationOfSharedProjects) {
    cloudOn();
    struct Row {
        const char* name;
        QList<std::shared_ptr<Project>> projects;
        std::shared_ptr<cEmployee> chosen;
        QStringList after;
        // How often the refusal is shown for the whole selection: three refused sessions still
        // give 1. In the mixed row the refusal skips the shared sessions while the plain ones
        // after them still take Carl.
        int boxes;
    };
    const Row table[] = {
        {"not invited, three shared sessions", {shared, shared, shared}, carl,
         {"Ann Smith", "Ann Smith", "Ann Smith"}, 1},
        {"mixed selection", {shared, plain, shared, plain}, carl,
         {"Ann Smith", "carl Doe", "Ann Smith", "carl Doe"}, 1},
        {"invited member", {shared, plain}, bob, {"Bob Jones", "Bob Jones"}, 0},
        {"the current user, not in the group list", {shared, shared}, ann, {"Ann Smith", "Ann Smith"}, 0},
    };
    for (const Row& row : table) {
        EmployeePopup::SessionArray sessions;
        for (const auto& p : row.projects) {
            sessions.push_back(newSession(p, 60));
            // Where Ann is the one chosen, the shared sessions start with Bob; starting with Ann
            // they would read the same whether or not the assignment worked.
            sessions.back()->SetEmployee(p == shared && row.chosen == ann ? bob : ann);
        }
        dialogs->asked.clear();
        dismissMenus();
        EmployeePopup popup(sessions, 0, 0);
        popup.Assign(row.chosen);
        EXPECT_EQ(membersOf(sessions), row.after) << row.name;
        EXPECT_EQ(dialogs->asked.count(refusal), row.boxes) << row.name;
    }
}

TEST_F(EmployeePopupTest, TheSameMemberChangesNothing) {
    auto sessions = sessionsOf(plain, 2);
    // Creating the sessions may post changes of its own, so the recorders are emptied before the
    // part under test.
    clearRecorders();
    dismissMenus();
    EmployeePopup popup(sessions, 0, 0);
    popup.Assign(ann);
    flush();
    EXPECT_TRUE(onBus.posted.isEmpty()) << "nothing posted";
    EXPECT_TRUE(recorded.posted.isEmpty()) << "nothing recorded for saving";
    // The same popup and sessions with a different member: two sessions, two posts. This shows
    // that the empty lists above come from the unchanged member and not from a recorder that hears
    // nothing.
    popup.Assign(bob);
    flush();
    EXPECT_EQ(onBus.posted.size(), 2) << "a new member posts each session";
}

// A session deleted elsewhere while the menu was open keeps its member: it
// is neither posted nor handed on for the cloud again, which would bring a
// deleted session back as changed. The others take the member chosen.
TEST_F(EmployeePopupTest, ASessionDeletedWhileTheMenuIsOpenKeepsItsMember) {
    auto sessions = sessionsOf(plain, 3);
    const auto gone = sessions[1];
    dismissMenus();
    EmployeePopup popup(sessions, 0, 0);
    // Deleted after the popup took the selection and before the choice, which is the moment the
    // test is about. The recorders are cleared after it so the deletion's own posts do not count
    // as changes.
    gone->Delete(true, nullptr, true, false);
    clearRecorders();
    popup.Assign(bob);
    flush();
    EXPECT_EQ(membersOf(sessions), (QStringList{"Bob Jones", "Ann Smith", "Bob Jones"}));
    EXPECT_TRUE(gone->Deleted());
    EXPECT_FALSE(onBus.posted.contains(gone->UID)) << "posted as changed";
    EXPECT_FALSE(recorded.posted.contains(gone->UID)) << "handed on for the cloud";
    // The counterpart to the two checks above: a session that did change is recorded, so the
    // absence of the deleted one means something.
    EXPECT_TRUE(recorded.posted.contains(sessions[0]->UID));
}

// Qt reads a single ampersand in an action's text as a shortcut mark and would not show it. The
// test looks for the name as displayed and then picks it through the real menu.
TEST_F(EmployeePopupTest, AMemberWithAnAmpersandShowsAsWrittenAndCanBeChosen) {
    auto tom = app->EmployeeKeeper->CreateNewEmployeeLocal(QStringLiteral("Tom & Jerry"), QStringLiteral("TJ"));
    auto sessions = sessionsOf(plain, 2);
    choose(sessions, QStringLiteral("Tom & Jerry"));
    EXPECT_TRUE(shown.contains(QStringLiteral("Tom & Jerry"))) << shown.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(membersOf(sessions), (QStringList{"Tom & Jerry", "Tom & Jerry"}));
}

TEST_F(EmployeePopupTest, MoreThanElevenSessionsFreezeOnce) {
    // The two sides of the limit: 11 sessions are assigned without a freeze, 12 with one. A single
    // update for 12 shows one thaw for the whole batch, not one for each session.
    for (int n : {11, 12}) {
        auto sessions = sessionsOf(plain, n);
        auto row = std::make_shared<RecordingRow>();
        app->AddFrozenSubtotal(row);  // replayed only by a thaw
        choose(sessions, QStringLiteral("Bob Jones"));
        EXPECT_EQ(membersOf(sessions), QStringList(n, QStringLiteral("Bob Jones"))) << n;
        EXPECT_EQ(row->updates, n == 12 ? 1 : 0) << n << " sessions";
        EXPECT_FALSE(app->Freeze.load()) << n;
        // Has to follow the check of `updates`, because this thaw replays the waiting row and
        // would raise its count.
        app->Freeze = true;
        app->Unfreeze(0);  // forgets the row noted for the 11 before the next round
    }
}

TEST_F(EmployeePopupTest, CommandsAndUnknownNames) {
    auto sessions = sessionsOf(plain, 2);
    choose(sessions, QStringLiteral("Edit Team..."));
    EXPECT_EQ(asked, QStringList{"mEditEmployeeMenu"}) << "the team manager is the shell's to open";

    cloudOn();
    std::shared_ptr<Project> edited;
    // Stands in for the project editor: it notes the project asked for and returns a dialog that
    // closes itself as soon as events run, then deletes itself. A caller that waits on the dialog
    // therefore gets control back.
    WindowMakers::Register(WindowMakers::kNewProjectDialog, [&edited](const WindowMakers::Request& r) {
        edited = r.project;
        auto* dialog = new QDialog;
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        QTimer::singleShot(0, dialog, &QDialog::close);
        return static_cast<QWidget*>(dialog);
    });
    auto mixed = sessionsOf(shared, 1);
    mixed.push_back(newSession(plain, 60));
    choose(mixed, QStringLiteral("Add Team Member to Project..."));
    EXPECT_EQ(edited, shared) << "the first session's project editor";

    // The history so far is kept so that its length can be cut off later; what remains is the
    // warnings added by this assignment.
    const QString mark = Debug::WarningHistory();
    dismissMenus();
    EmployeePopup popup(sessions, 0, 0);
    const int beeps = dialogs->beeps;
    // A member the store does not hold (removed while the menu was open).
    popup.Assign(cEmployee::makeLocal(QStringLiteral("Nobody"), QStringLiteral("NB")));
    EXPECT_EQ(dialogs->beeps, beeps + 1);
    EXPECT_TRUE(Debug::WarningHistory().mid(mark.size()).contains(
        "Menu item Nobody does not correspond to an actual employee."));
    EXPECT_EQ(membersOf(sessions), (QStringList{"Ann Smith", "Ann Smith"}));
}

TEST_F(EmployeePopupTest, AnErrorInTheLoopKeepsEarlierSessionsAndThaws) {
    // Twelve sessions put the run above the freeze limit, so the error strikes while the app is
    // frozen.
    auto sessions = sessionsOf(plain, 12);
    // A session without a project in the middle: reading its team group fails.
    sessions[5] = Session::Create(nullptr, QString(), false);
    const QString mark = Debug::WarningHistory();
    const int beeps = dialogs->beeps;
    dismissMenus();
    EmployeePopup popup(sessions, 0, 0);
    popup.Assign(bob);
    EXPECT_EQ(dialogs->beeps, beeps + 1);
    EXPECT_TRUE(Debug::WarningHistory().mid(mark.size()).contains("EmployeePopup.MenuAction"));
    const QStringList members = membersOf(sessions);
    // Index 5 is the broken session and is left out of both checks: 0 to 4 were assigned before
    // the error, 6 to 11 come after it. The error ends the loop, unlike a refused invitation,
    // which skips one session and goes on.
    EXPECT_EQ(members.mid(0, 5), QStringList(5, QStringLiteral("Bob Jones"))) << "earlier sessions keep the member";
    EXPECT_EQ(members.mid(6), QStringList(6, QStringLiteral("Ann Smith"))) << "the work stopped there";
    EXPECT_FALSE(app->Freeze.load()) << "thawed";
}

}  // namespace
