// Added after reading: the session list's own commands on the rows, Mark
// Done through a subtotal row, Round Session and Delete with OK to its
// question, and then the program killed before any save: the next start
// brings each session back as the command left it, and a save after that
// start writes the same.
#include "tests/app/journal/ProgramRuns.h"
#include "tests/app/SessionListListing.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/TestHome.h"
#include "ui/controls/UIState.h"
#include "ui/sessionlist/SessionBox_o.h"
#include "ui/sessionlist/SessionBoxMessages.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QItemSelectionModel>
#include <QTemporaryDir>

#include <functional>

namespace {

using namespace ProgramRuns;

struct Command {
    const char* name;
    const char* project;  // the list's one project
    const char* row;      // notes of the row selected, or empty for the project's subtotal row
    bool (SessionBox_o::*handler)();
    // "project: notes", then " done" and " rounded" as they hold, for every
    // visible session after the next start, sorted.
    QStringList after;
};

void PrintTo(const Command& c, std::ostream* os) {
    *os << c.name;
}

// The world of ProgramRuns: Online Shop's Home page layout and Kick-off
// call, Office's Invoices, Garden Shed's Sketch, none done, none rounded.
const std::vector<Command>& commands() {
    static const std::vector<Command> all = {
        {"MarkDoneThroughTheProjectsRow", "Office", "", &SessionBox_o::_EditTickSelected_Action,
         {"Garden Shed: Sketch", "Office: Invoices done", "Online Shop: Home page layout",
          "Online Shop: Kick-off call"}},
        {"RoundSession", "Online Shop", "Home page layout", &SessionBox_o::_EditReapplyRounding_Action,
         {"Garden Shed: Sketch", "Office: Invoices", "Online Shop: Home page layout rounded",
          "Online Shop: Kick-off call"}},
        {"DeleteSession", "Garden Shed", "Sketch", &SessionBox_o::_EditDelete_Action,
         {"Office: Invoices", "Online Shop: Home page layout", "Online Shop: Kick-off call"}},
    };
    return all;
}

QStringList holdings(const App& app) {
    QStringList out;
    for (const auto& s : app.SessionKeeper->GetAllSessions()) {
        if (s->Invisible() || s->Deleted())
            continue;
        const auto p = s->myProject();
        out << (p ? p->Name() : QStringLiteral("(none)")) + QStringLiteral(": ") + s->Comment() +
                   (s->GetTicked() ? QStringLiteral(" done") : QString()) +
                   (s->DoNotRound() ? QString() : QStringLiteral(" rounded"));
    }
    out.sort();
    return out;
}

const Command* named(const QString& name) {
    for (const Command& c : commands())
        if (name == QLatin1String(c.name))
            return &c;
    return nullptr;
}

// ---- the child's side ----

TEST(ListCommandsBeforeAKillChild, CommandsAndWorksOn) {
    const QString folder = qEnvironmentVariable("BELLWICK_KILL_FOLDER");
    const Command* command = named(qEnvironmentVariable("BELLWICK_KILL_COMMAND"));
    if (folder.isEmpty())
        GTEST_SKIP() << "run by ListCommandsBeforeAKill.EachSessionBackAsTheCommandLeftIt";
    ASSERT_TRUE(command);
    ScriptedUserDialogs dialogs;
    ScopedUserDialogs scoped(&dialogs);
    SessionBoxMessages::setPresenter([](const SessionBoxMessages::Message&) { return true; });
    auto app = start(folder);
    ASSERT_TRUE(File::FileLoaded);
    UIState state;
    const auto project = app->ProjectKeeper->FindProject(QString::fromUtf8(command->project), true);
    auto list = projectsSessionList(state, {project});
    int row = -1;
    for (int i = 0; i < list->ListCount() && row < 0; ++i) {
        const auto s = list->GetSession(i);
        if (*command->row ? (s && s->Comment() == QString::fromUtf8(command->row)) : list->IsRowASubtotal(i))
            row = i;
    }
    ASSERT_GE(row, 0);
    list->selectionModel()->select(list->model()->index(row, 0),
                                   QItemSelectionModel::Select | QItemSelectionModel::Rows);
    list->Event_EnableMenuItems();
    ((*list).*(command->handler))();
    ASSERT_EQ(holdings(*app), command->after) << "the command as the run made it";
    list.reset();
    say("changed");
    workUntilKilled();
}

// ---- the parent's side ----

class ListCommandsBeforeAKill : public ::testing::TestWithParam<Command> {};

TEST_P(ListCommandsBeforeAKill, EachSessionBackAsTheCommandLeftIt) {
    const Command& c = GetParam();
    QTemporaryDir dir(TestHome::path() + QStringLiteral("/killed-XXXXXX"));
    ASSERT_TRUE(dir.isValid());
    makeWorld(dir.path());

    ASSERT_NO_FATAL_FAILURE(runChildUntilKilledAfterItsChange(
        QStringLiteral("ListCommandsBeforeAKillChild.CommandsAndWorksOn"),
        {{QStringLiteral("BELLWICK_KILL_FOLDER"), dir.path()},
         {QStringLiteral("BELLWICK_KILL_COMMAND"), QString::fromUtf8(c.name)}}));

    ScriptedUserDialogs dialogs;
    ScopedUserDialogs scoped(&dialogs);
    auto app = start(dir.path());
    ASSERT_TRUE(File::FileLoaded);
    EXPECT_EQ(holdings(*app), c.after) << "brought back by the next start";
    ASSERT_TRUE(File::SaveAndClose(false));
    app.reset();
    app = start(dir.path());
    ASSERT_TRUE(File::FileLoaded);
    EXPECT_EQ(holdings(*app), c.after) << "saved by that start";
    ASSERT_TRUE(File::SaveAndClose(false));
}

INSTANTIATE_TEST_SUITE_P(EachCommand, ListCommandsBeforeAKill, ::testing::ValuesIn(commands()),
                         [](const ::testing::TestParamInfo<Command>& info) { return std::string(info.param.name); });

}  // namespace
