// Sessions the user copied, duplicated, cut and pasted, or dropped on another
// project's list, or moved by a project merge, and then the program killed
// before any save: the next start brings back each session once, in the
// project it was left in and with its category, and a save after that start
// writes the same.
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
#include <QDrag>
#include <QItemSelectionModel>
#include <QTemporaryDir>

#include <functional>

namespace {

using namespace ProgramRuns;

// Found by name at the moment of the call, so a row written before a program exists still reaches
// the project of the running one.
std::shared_ptr<Project> project(App& app, const char* name) {
    return app.ProjectKeeper->FindProject(QString::fromUtf8(name), true);
}

// Session lists of the child's run, each over one project or several.
struct Lists {
    // Declared before the lists built with it, so it is destroyed after them.
    UIState state;
    // Owned through pointers, so what of() handed out stays good when a second list makes the
    // vector grow; the drop and paste rows use both lists at once.
    std::vector<std::unique_ptr<SessionBox_o>> held;
    SessionBox_o* of(const std::vector<std::shared_ptr<Project>>& projects) {
        held.push_back(projectsSessionList(state, projects));
        return held.back().get();
    }
    // The first row with these notes, or -1. Subtotal rows are passed over before GetSession is
    // asked about them.
    static int rowOf(SessionBox_o& list, const char* notes) {
        for (int i = 0; i < list.ListCount(); ++i)
            if (!list.IsRowASubtotal(i))
                if (const auto s = list.GetSession(i); s && s->Comment() == QString::fromUtf8(notes))
                    return i;
        return -1;
    }
    // Clears first, so that the action that follows works on this one row. When the notes are not
    // in the list it returns false with nothing selected.
    static bool select(SessionBox_o& list, const char* notes) {
        list.clearSelection();
        const int row = rowOf(list, notes);
        if (row < 0)
            return false;
        list.selectionModel()->select(list.model()->index(row, 0),
                                      QItemSelectionModel::Select | QItemSelectionModel::Rows);
        return true;
    }
};

// One thing the user does, and what must stand afterwards. act returns false when a step is
// refused. after lists the whole world, not just the moved session, and is compared as written, so
// a new row must be in the order holdings() sorts to.
struct Move {
    const char* name;
    std::function<bool(App&, Lists&)> act;
    // "project: notes (category)" for every visible session after the next
    // start, sorted.
    QStringList after;
};

// GoogleTest finds this by argument lookup and prints the row's name in place of the raw bytes of
// the struct.
void PrintTo(const Move& m, std::ostream* os) {
    *os << m.name;
}

// The child and the parent read the same table in two processes, and just the row's name passes
// between them. Names must therefore be unique, and made of letters, digits and underscores to
// serve as test names.
const std::vector<Move>& moves() {
    static const std::vector<Move> all = {
        {"Duplicate",
         [](App& a, Lists& l) {
             // A list over two projects, so the copy has to find its way to the session's own one:
             // Online Shop ends with two "Home page layout", Office still with one session.
             SessionBox_o* list = l.of({project(a, "Online Shop"), project(a, "Office")});
             return Lists::select(*list, "Home page layout") && list->_EditDuplicateSession_Action();
         },
         {"Garden Shed: Sketch (Meetings)", "Office: Invoices (Design)", "Online Shop: Home page layout (Design)",
          "Online Shop: Home page layout (Design)", "Online Shop: Kick-off call (Meetings)"}},
        {"DropOnOffice",
         [](App& a, Lists& l) {
             SessionBox_o* from = l.of({project(a, "Online Shop"), project(a, "Garden Shed")});
             SessionBox_o* office = l.of({project(a, "Office")});
             if (!Lists::select(*from, "Kick-off call"))
                 return false;
             // The drag is not executed: its data is handed straight to the Office list, with no
             // mouse involved. The drag owns that data, so it must live until the drop is done.
             QDrag drag(from);
             if (!from->Event_DragRow(&drag, Lists::rowOf(*from, "Kick-off call")))
                 return false;
             // Gives no result to test here; the listing shows whether it worked. As a move it
             // keeps the count at four, with the call now under Office.
             office->Event_DropObject(drag.mimeData(), Qt::MoveAction, from);
             return true;
         },
         {"Garden Shed: Sketch (Meetings)", "Office: Invoices (Design)", "Office: Kick-off call (Meetings)",
          "Online Shop: Home page layout (Design)"}},
        {"CopyPasteOnShed",
         [](App& a, Lists& l) {
             SessionBox_o* office = l.of({project(a, "Office")});
             SessionBox_o* shed = l.of({project(a, "Garden Shed")});
             if (!Lists::select(*office, "Invoices") || !office->mEditCopy())
                 return false;
             // The original stays, so four sessions become five, "Invoices" standing under both
             // projects.
             return shed->mEditPaste();
         },
         {"Garden Shed: Invoices (Design)", "Garden Shed: Sketch (Meetings)", "Office: Invoices (Design)",
          "Online Shop: Home page layout (Design)", "Online Shop: Kick-off call (Meetings)"}},
        {"CutPasteOnShed",
         [](App& a, Lists& l) {
             SessionBox_o* office = l.of({project(a, "Office")});
             SessionBox_o* shed = l.of({project(a, "Garden Shed")});
             // Unlike the copy above, the count stays at four and Office is left without a
             // session.
             if (!Lists::select(*office, "Invoices") || !office->_EditCut_Action())
                 return false;
             return shed->mEditPaste();
         },
         {"Garden Shed: Invoices (Design)", "Garden Shed: Sketch (Meetings)",
          "Online Shop: Home page layout (Design)", "Online Shop: Kick-off call (Meetings)"}},
        {"ShopMergedIntoOffice",
         [](App& a, Lists&) {
             // The first project takes in the second: Office goes from one session to three.
             a.ProjectKeeper->MergeProjects(project(a, "Office"), project(a, "Online Shop"));
             return true;
         },
         {"Garden Shed: Sketch (Meetings)", "Office: Home page layout (Design)", "Office: Invoices (Design)",
          "Office: Kick-off call (Meetings)"}},
        {"CopiedThenItsProjectMergedThenPasted",
         [](App& a, Lists& l) {
             SessionBox_o* shop = l.of({project(a, "Online Shop")});
             if (!Lists::select(*shop, "Home page layout") || !shop->mEditCopy())
                 return false;
             // Merged between the copy and the paste, while the list still stands on the shop. The
             // pasted copy is expected in Office beside the merged original, hence the same line
             // twice.
             a.ProjectKeeper->MergeProjects(project(a, "Office"), project(a, "Online Shop"));
             return shop->mEditPaste();
         },
         {"Garden Shed: Sketch (Meetings)", "Office: Home page layout (Design)", "Office: Home page layout (Design)",
          "Office: Invoices (Design)", "Office: Kick-off call (Meetings)"}},
    };
    return all;
}

// One line per session, with equal lines kept, so a session brought back twice shows as an extra
// line. Sorting makes the order of the keeper irrelevant.
QStringList holdings(const App& app) {
    QStringList out;
    for (const auto& s : app.SessionKeeper->GetAllSessions()) {
        if (s->Invisible() || s->Deleted())
            continue;
        const auto p = s->myProject();
        const auto c = s->CategoryField();
        // A lost link is written out and not followed: a session without its project reads
        // "(none): Invoices (Design)" and fails the comparison instead of crashing the run.
        out << (p ? p->Name() : QStringLiteral("(none)")) + QStringLiteral(": ") + s->Comment() +
                   QStringLiteral(" (") + (c ? c->Name() : QStringLiteral("none")) + QLatin1Char(')');
    }
    out.sort();
    return out;
}

// ---- the child's side ----

TEST(SessionsMovedBeforeAKillChild, MovesAndWorksOn) {
    // Set by the parent test; without the folder, as in an ordinary run of the suite, this test
    // skips itself.
    const QString folder = qEnvironmentVariable("BELLWICK_KILL_FOLDER");
    const QString moveName = qEnvironmentVariable("BELLWICK_KILL_MOVE");
    if (folder.isEmpty())
        GTEST_SKIP() << "run by SessionsMovedBeforeAKill.EachBackOnceWhereItWasLeft";
    ScriptedUserDialogs dialogs;
    ScopedUserDialogs scoped(&dialogs);
    // Answers yes at once, so that no message box waits for a user who is not there.
    SessionBoxMessages::setPresenter([](const SessionBoxMessages::Message&) { return true; });
    QApplication::clipboard()->clear();
    auto app = start(folder);
    ASSERT_TRUE(File::FileLoaded);
    // Declared after app, so that on an early return the lists go before the program they show.
    Lists lists;
    for (const Move& m : moves())
        if (moveName == QLatin1String(m.name))
            ASSERT_TRUE(m.act(*app, lists));
    // Checked before the kill, so that a move that went wrong is not mistaken for a bad recovery.
    // An unknown name makes no move and expects an empty list, which fails here too.
    ASSERT_EQ(holdings(*app), [&] {
        for (const Move& m : moves())
            if (moveName == QLatin1String(m.name))
                return m.after;
        return QStringList();
    }()) << "the move as the run made it";
    // Reached once the listing has matched; a failed check above returns without saying it.
    say("changed");
    workUntilKilled();
}

// ---- the parent's side ----

class SessionsMovedBeforeAKill : public ::testing::TestWithParam<Move> {};

// E2: each move, a kill past the journal's promise, the next start, then a
// save and a start after it.
TEST_P(SessionsMovedBeforeAKill, EachBackOnceWhereItWasLeft) {
    const Move& m = GetParam();
    // Declared before app, so the folder is removed after the program using it is gone.
    QTemporaryDir dir(TestHome::path() + QStringLiteral("/killed-XXXXXX"));
    ASSERT_TRUE(dir.isValid());
    makeWorld(dir.path());

    // The child is named by its suite and test name as text, so renaming that test means changing
    // this string too.
    ASSERT_NO_FATAL_FAILURE(runChildUntilKilledAfterItsChange(
        QStringLiteral("SessionsMovedBeforeAKillChild.MovesAndWorksOn"),
        {{QStringLiteral("BELLWICK_KILL_FOLDER"), dir.path()},
         {QStringLiteral("BELLWICK_KILL_MOVE"), QString::fromUtf8(m.name)}}));

    ScriptedUserDialogs dialogs;
    ScopedUserDialogs scoped(&dialogs);
    auto app = start(dir.path());
    ASSERT_TRUE(File::FileLoaded);
    EXPECT_EQ(holdings(*app), m.after) << "brought back by the next start";
    ASSERT_TRUE(File::SaveAndClose(false));
    // Needed before the next start: the assignment alone would build the new program while the old
    // one still lived.
    app.reset();
    app = start(dir.path());
    ASSERT_TRUE(File::FileLoaded);
    // The same list again, now after a save: a session doubled or lost in the writing would show
    // here.
    EXPECT_EQ(holdings(*app), m.after) << "saved by that start";
    ASSERT_TRUE(File::SaveAndClose(false));
}

INSTANTIATE_TEST_SUITE_P(EachMove, SessionsMovedBeforeAKill, ::testing::ValuesIn(moves()),
                         [](const ::testing::TestParamInfo<Move>& info) { return std::string(info.param.name); });

}  // namespace
