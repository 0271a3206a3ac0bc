// Sessions cut or copied in one data file, pasted into another after File >
// Open, and the program killed before any save of that other file: the next
// start of the other file brings the pasted sessions back once, in the
// project they were pasted on; the first file holds what the open saved.
#include "tests/app/journal/ProgramRuns.h"
#include "tests/app/SessionListListing.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/TestHome.h"
#include "ui/controls/UIState.h"
#include "ui/sessionlist/SessionBox_o.h"
#include "ui/sessionlist/SessionBoxMessages.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QItemSelectionModel>
#include <QTemporaryDir>

namespace {

using namespace ProgramRuns;

// Equal lines are kept, so the two pastes count as two, and a third copy or a missing one fails
// the comparison.
QStringList holdings(const App& app) {
    QStringList out;
    for (const auto& s : app.SessionKeeper->GetAllSessions()) {
        if (s->Invisible() || s->Deleted())
            continue;
        const auto p = s->myProject();
        const auto c = s->CategoryField();
        out << (p ? p->Name() : QStringLiteral("(none)")) + QStringLiteral(": ") + s->Comment() +
                   QStringLiteral(" (") + (c ? c->Name() : QStringLiteral("none")) + QLatin1Char(')');
    }
    out.sort();
    return out;
}

// The caller owns the list and must keep state alive longer than it.
std::unique_ptr<SessionBox_o> listOf(const std::shared_ptr<Project>& p, UIState& state) {
    return projectsSessionList(state, {p});
}

// What makeWorld puts in a folder, in sorted order; both files start out like this.
const QStringList kWorld = {"Garden Shed: Sketch (Meetings)", "Office: Invoices (Design)",
                            "Online Shop: Home page layout (Design)", "Online Shop: Kick-off call (Meetings)"};

// ---- the child's side ----

TEST(SessionsPastedIntoAnotherFileBeforeAKillChild, PastesAndWorksOn) {
    const QString first = qEnvironmentVariable("BELLWICK_KILL_FOLDER");
    const QString second = qEnvironmentVariable("BELLWICK_KILL_OTHER");
    // Anything but "1", an unset variable included, means copy.
    const bool cut = qEnvironmentVariable("BELLWICK_KILL_CUT") == QLatin1String("1");
    if (first.isEmpty())
        GTEST_SKIP() << "run by SessionsPastedIntoAnotherFileBeforeAKill";
    ScriptedUserDialogs dialogs;
    ScopedUserDialogs scoped(&dialogs);
    SessionBoxMessages::setPresenter([](const SessionBoxMessages::Message&) { return true; });
    QApplication::clipboard()->clear();
    auto app = start(first);
    ASSERT_TRUE(File::FileLoaded);
    // Outlives both lists below, the one in the block and the one over the shed.
    UIState state;
    {
        // Lives in a block of its own, so the list over the first file's project is gone before
        // the other file is opened.
        auto office = listOf(app->ProjectKeeper->FindProject(QStringLiteral("Office"), true), state);
        // Stays -1 when no row matches, which the assertion after the loop catches before the row
        // is used.
        int row = -1;
        for (int i = 0; i < office->ListCount(); ++i)
            if (!office->IsRowASubtotal(i) && office->GetSession(i) &&
                office->GetSession(i)->Comment() == QStringLiteral("Invoices"))
                row = i;
        ASSERT_GE(row, 0);
        office->selectionModel()->select(office->model()->index(row, 0),
                                         QItemSelectionModel::Select | QItemSelectionModel::Rows);
        ASSERT_TRUE(cut ? office->_EditCut_Action() : office->mEditCopy());
    }
    // The same run goes on with the other file, so the clipboard is carried from one file to the
    // other.
    ASSERT_TRUE(app->mFileOpen(FolderItem(dataPath(second))));
    // Looked up after the open, because both files have a "Garden Shed" and the paste belongs on
    // the second file's.
    auto shed = listOf(app->ProjectKeeper->FindProject(QStringLiteral("Garden Shed"), true), state);
    // Pasted twice, after a cut as well as after a copy: both must give two sessions. The results
    // are not tested here; the listing below judges them.
    shed->mEditPaste();
    shed->mEditPaste();
    QStringList expected = kWorld;
    expected << "Garden Shed: Invoices (Design)" << "Garden Shed: Invoices (Design)";
    // Needed because the new lines were added at the end, while "Garden Shed: Invoices" sorts
    // before "Garden Shed: Sketch".
    expected.sort();
    ASSERT_EQ(holdings(*app), expected) << "the paste as the run made it";
    say("changed");
    workUntilKilled();
}

// ---- the parent's side ----

// C32: cut or copied, pasted twice into the other file, a kill past the
// journal's promise, then the next start of each file.
TEST(SessionsPastedIntoAnotherFileBeforeAKill, BackOnceInTheFileTheyWerePastedInto) {
    // Each pass has its own two folders, so nothing of the copy is left for the cut.
    for (const bool cut : {false, true}) {
        SCOPED_TRACE(cut ? "cut" : "copy");
        QTemporaryDir first(TestHome::path() + QStringLiteral("/killed-XXXXXX"));
        QTemporaryDir second(TestHome::path() + QStringLiteral("/killed-XXXXXX"));
        ASSERT_TRUE(first.isValid() && second.isValid());
        // Two files of the same names, each with records of its own UIDs.
        makeWorld(first.path());
        makeWorld(second.path());

        ASSERT_NO_FATAL_FAILURE(runChildUntilKilledAfterItsChange(
            QStringLiteral("SessionsPastedIntoAnotherFileBeforeAKillChild.PastesAndWorksOn"),
            {{QStringLiteral("BELLWICK_KILL_FOLDER"), first.path()},
             {QStringLiteral("BELLWICK_KILL_OTHER"), second.path()},
             {QStringLiteral("BELLWICK_KILL_CUT"), cut ? QStringLiteral("1") : QStringLiteral("0")}}));

        ScriptedUserDialogs dialogs;
        ScopedUserDialogs scoped(&dialogs);
        // Six lines for cut and copy alike: the four of the world and two pasted. The second
        // file's own "Office: Invoices" stays, as the cut was made in the first file.
        QStringList pasted = kWorld;
        pasted << "Garden Shed: Invoices (Design)" << "Garden Shed: Invoices (Design)";
        pasted.sort();
        // The file with the unsaved pastes comes first, as it was the one open when the run was
        // killed.
        auto app = start(second.path());
        ASSERT_TRUE(File::FileLoaded);
        EXPECT_EQ(holdings(*app), pasted) << "the other file brought back by the next start";
        ASSERT_TRUE(File::SaveAndClose(false));
        // Ends the old program before start() makes the next; assigning alone would have both
        // alive for a moment.
        app.reset();
        app = start(second.path());
        EXPECT_EQ(holdings(*app), pasted) << "saved by that start";
        ASSERT_TRUE(File::SaveAndClose(false));
        app.reset();

        app = start(first.path());
        ASSERT_TRUE(File::FileLoaded);
        // Four lines after a copy, three after a cut: opening the other file saved the first one
        // without "Invoices", and the kill must not bring it back there.
        QStringList left = kWorld;
        if (cut)
            left.removeAll(QStringLiteral("Office: Invoices (Design)"));
        EXPECT_EQ(holdings(*app), left) << "the first file";
        ASSERT_TRUE(File::SaveAndClose(false));
    }
}

}  // namespace
