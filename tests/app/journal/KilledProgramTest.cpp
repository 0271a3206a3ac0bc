// The program killed (SIGKILL) after each kind of change a user makes, and
// started again: every change made longer than the journal's promise before
// the kill is there, the running timer is offered back, the start says once
// what came back, and the data file then opens whole.
#include "tests/app/journal/ProgramRuns.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/TestHome.h"
#include "ui/controls/ColorPicker.h"
#include "ui/controls/TextAreaWithSpellCheckingAndCopyPasteMenu.h"
#include "windows/projects/ClientPopup.h"
#include "windows/projects/NewProjectDialog.h"
#include "windows/projects/ProjectNotes.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QEventLoop>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>
#include <functional>

namespace {

using namespace ProgramRuns;

Currency money(double amount) {
    return Currency::fromDouble(amount);
}

// Like the lookups below, this takes the program as an argument and searches afresh, because the
// same check runs on two programs, and records of the first must not be carried into the second.
std::shared_ptr<Project> project(App& app, const char* name) {
    return app.ProjectKeeper->FindProject(QString::fromUtf8(name), true);
}
std::shared_ptr<Category> category(App& app, const char* name) {
    return app.CatKeeper->FindCategory(QString::fromUtf8(name), true);
}
std::shared_ptr<Client> client(App& app, const char* name) {
    return app.ClientKeeper->GetByName(QString::fromUtf8(name));
}
// Notes serve as the key to a session, so a new session is best given notes no other one has. A
// null result means that no session carries them, which the delete checks rely on.
std::shared_ptr<Session> session(App& app, const char* notes) {
    return sessionNoted(app, QString::fromUtf8(notes));
}

// Shared by the three timer kinds: a session of zero length, dated now, in Online Shop. The
// project matters, since the parent looks for "You were timing Online Shop since " in the start's
// message.
std::shared_ptr<Session> startTimer(App& app, const char* notes) {
    auto s = project(app, "Online Shop")
                 ->AddSession(Date::now(), 0, QString::fromUtf8(notes), category(app, "Design"), Currency(),
                              Currency(), QString(), true, false, nullptr, false, QString(), true, false);
    s->StartTiming(false);
    return s;
}

// One kind of change: what the killed run does, and what the next start
// must show of it: in its records (checked again after a clean quit and a
// start from the file) and, for timers, in the timer as it came back.
struct Kind {
    // Used three ways: handed to the child in its environment, matched there to find the change,
    // and taken as the end of the test's name. It must therefore be unique and hold only letters,
    // digits and underscores, as GoogleTest demands.
    const char* name;
    // Runs in the child process, so nothing it captures or returns can reach check; check has to
    // find the records again by name or notes.
    std::function<void(App&)> change;
    // Runs twice in the parent, before and after the clean quit, so it must leave the records as
    // they are and expect no timer to be running or paused.
    std::function<void(App&)> check;
    // Compared both ways with the start's message: true demands the line about the timer, false
    // demands its absence. A paused or stopped timer counts as false.
    bool timerOffered = false;
    // Left empty, it is skipped. It runs only on the first start, because the clean quit that
    // follows stops the timers.
    std::function<void(App&)> timerAfterStart = {};
};

// GoogleTest finds this by argument-dependent lookup and prints the kind's name in failures, where
// it would otherwise dump the bytes of the struct.
void PrintTo(const Kind& kind, std::ostream* os) {
    *os << kind.name;
}

// Built on the first call and kept from then on. The child's search and the parent's parameters
// both read this list, so an entry added here is run on both sides.
const std::vector<Kind>& kinds() {
    static const std::vector<Kind> all = {
        {"StartTimer", [](App& a) { startTimer(a, "Typing the shop copy"); },
         [](App& a) {
             auto s = session(a, "Typing the shop copy");
             // A failed ASSERT leaves only this lambda: it keeps the next line from using a null
             // session, and the test body carries on after the call.
             ASSERT_NE(s, nullptr);
             EXPECT_EQ(s->myProject()->Name(), "Online Shop");
         },
         true,
         [](App& a) { EXPECT_TRUE(session(a, "Typing the shop copy")->IsTiming()) << "kept timing, as answered"; }},
        {"PauseTimer",
         [](App& a) {
             auto s = startTimer(a, "On hold");
             // Paused at the moment of the kill, so the session must come back still paused, with
             // no offer to go on timing.
             s->Pause(true, true);
         },
         [](App& a) { EXPECT_NE(session(a, "On hold"), nullptr); }, false,
         [](App& a) { EXPECT_TRUE(session(a, "On hold")->IsPaused()); }},
        {"StopTimer",
         [](App& a) {
             auto s = startTimer(a, "Done timing");
             s->StopTiming(true, true);
         },
         [](App& a) {
             auto s = session(a, "Done timing");
             ASSERT_NE(s, nullptr);
             EXPECT_TRUE(s->isStopped());
             // Looks at the timers as well as the session: a start that brought back the beginning
             // of the timing but not its stop would fail here.
             EXPECT_TRUE(a.SessionKeeper->GetTimingAndPausedSessions().empty());
         }},
        {"AddSession",
         [](App& a) {
             project(a, "Office")->AddSession(Date::fromLocalFields(2026, 3, 10, 14, 0, 0), 5400,
                                              QStringLiteral("Call with Dana"), category(a, "Meetings"), Currency(),
                                              Currency(), QString(), true, false, nullptr, false, QString(), true,
                                              false);
         },
         [](App& a) {
             EXPECT_EQ(notesIn(a, "Office"), QStringList({"Call with Dana", "Invoices"}));
             auto s = session(a, "Call with Dana");
             ASSERT_NE(s, nullptr);
             // Times are in seconds: 5400 is one hour and a half.
             EXPECT_EQ(s->GetTimeUnrounded(), 5400);
             EXPECT_EQ(s->TheCategory()->Name(), "Meetings");
         }},
        {"EditSession",
         [](App& a) {
             auto s = session(a, "Invoices");
             // No Update call follows these two setters, unlike in NotesTyped, so each has to
             // reach the journal by itself. The new length is 20 minutes.
             s->SetTime(1200);
             s->SetTheDate(Date::fromLocalFields(2026, 3, 8, 16, 30, 0));
         },
         [](App& a) {
             auto s = session(a, "Invoices");
             ASSERT_NE(s, nullptr);
             EXPECT_EQ(s->GetTimeUnrounded(), 1200);
             EXPECT_EQ(s->TheDate().SQLDateTime(), "2026-03-08 16:30:00");
         }},
        {"MoveSession", [](App& a) { session(a, "Kick-off call")->SetProject(project(a, "Office"), false); },
         [](App& a) {
             EXPECT_EQ(notesIn(a, "Office"), QStringList({"Invoices", "Kick-off call"}));
             // The old project is checked too, since a session that was copied instead of moved
             // would pass the line above.
             EXPECT_EQ(notesIn(a, "Online Shop"), QStringList({"Home page layout"}));
         }},
        {"DuplicateSession",
         [](App& a) { project(a, "Online Shop")->CopySession(session(a, "Home page layout")->GetUID(), false, false, false); },
         [](App& a) {
             // The list keeps equal notes apart, so the pair shows up as two entries; a lookup by
             // notes could not tell one session from two.
             EXPECT_EQ(notesIn(a, "Online Shop"), QStringList({"Home page layout", "Home page layout", "Kick-off call"}));
         }},
        {"DeleteSession",
         [](App& a) { session(a, "Sketch")->Delete(false, nullptr, true, false); },
         [](App& a) {
             EXPECT_EQ(notesIn(a, "Garden Shed"), QStringList());
             EXPECT_EQ(session(a, "Sketch"), nullptr);
         }},
        {"NotesTyped",
         [](App& a) {
             auto s = session(a, "Home page layout");
             // A line break, a tab and a character that takes two UTF-16 units in a QString: text
             // that a line-based or narrow encoding would damage.
             s->SetComment(QStringLiteral("Home page layout\nwith the new logo \U0001F600\tand a tab"));
             s->Update(false, false, std::nullopt, false);
         },
         [](App& a) {
             // The lookup is by the whole text, so one lost or altered character gives null.
             EXPECT_NE(session(a, "Home page layout\nwith the new logo \U0001F600\tand a tab"), nullptr);
         }},
        {"Expense",
         [](App& a) {
             project(a, "Online Shop")
                 ->AddExpense(Date::fromLocalFields(2026, 3, 10, 8, 15, 0), 0, QStringLiteral("Train ticket"),
                              category(a, "Travel"), money(45.5), Currency(), QString(), true, false, nullptr,
                              false, QString(), true);
         },
         [](App& a) {
             auto s = session(a, "Train ticket");
             ASSERT_NE(s, nullptr);
             // Expenses are kept among the sessions; the cast proves that the record came back as
             // an Expense and not as a plain session with the same notes.
             EXPECT_NE(std::dynamic_pointer_cast<Expense>(s), nullptr);
             EXPECT_EQ(s->ExpenseAmount(), money(45.5));
         }},
        {"ProjectMade",
         [](App& a) {
             auto bathroom = std::make_shared<Project>(QStringLiteral("Bathroom"), QString());
             // Set before the project is added, so the number has to travel with the new project
             // and not as a later edit of it.
             bathroom->SetJobNumber(QStringLiteral("J-7"));
             a.ProjectKeeper->AddNewProject(bathroom, false, false);
         },
         [](App& a) {
             EXPECT_EQ(projectNames(a), QStringList({"Bathroom", "Garden Shed", "Office", "Online Shop"}));
             EXPECT_EQ(project(a, "Bathroom")->JobNumber(), "J-7");
         }},
        {"ProjectRenamed",
         [](App& a) { a.ProjectKeeper->RenameProject(project(a, "Garden Shed"), QStringLiteral("Garden Studio")); },
         [](App& a) {
             EXPECT_EQ(projectNames(a), QStringList({"Garden Studio", "Office", "Online Shop"}));
             EXPECT_EQ(notesIn(a, "Garden Studio"), QStringList({"Sketch"}));
         }},
        {"ProjectMerged",
         [](App& a) { a.ProjectKeeper->MergeProjects(project(a, "Office"), project(a, "Garden Shed")); },
         [](App& a) {
             EXPECT_EQ(projectNames(a), QStringList({"Office", "Online Shop"}));
             // The first project passed to MergeProjects stays and takes over the sessions of the
             // second, which goes: Sketch moves from Garden Shed to Office.
             EXPECT_EQ(notesIn(a, "Office"), QStringList({"Invoices", "Sketch"}));
         }},
        {"ProjectDeleted",
         [](App& a) { a.ProjectKeeper->Delete(project(a, "Garden Shed")); },
         [](App& a) {
             EXPECT_EQ(projectNames(a), QStringList({"Office", "Online Shop"}));
             // Deleting a project takes its sessions with it.
             EXPECT_EQ(session(a, "Sketch"), nullptr);
         }},
        // The project's own windows: the notes window closed with OK, and the
        // project dialog confirmed with a budget, a colour and a client.
        {"ProjectNotesWindow",
         [](App& a) {
             auto* w = new ProjectNotes;
             w->Init(project(a, "Office"));
             w->show();
             w->taNotes->setPlainText(QStringLiteral("Ring the landlord\nabout the keys \U0001F511"));
             // click() runs the button's directly connected handlers before it returns, so the
             // notes are taken over before the child reports its change.
             w->pbOK->click();
         },
         [](App& a) {
             EXPECT_EQ(project(a, "Office")->Notes(),
                       QStringLiteral("Ring the landlord\nabout the keys \U0001F511"));
         }},
        {"ProjectDialogEdit",
         [](App& a) {
             auto* d = new NewProjectDialog(nullptr, project(a, "Garden Shed"));
             d->show();
             // With the first entry chosen, the 12.5 typed below is read back as BudgetedHours.
             d->pmKind->setCurrentIndex(0);
             d->tfBudget->setText(QStringLiteral("12.5"));
             // Three different bytes, so swapped channels would show: red 0x12, green 0x34 and
             // blue 0x56 must come back as 0x123456.
             d->theColorPicker->MyColor = QColor(0x12, 0x34, 0x56);
             d->ClientPop->SetPopupToThis(client(a, "Beta Ltd"));
             d->OK->click();
         },
         [](App& a) {
             auto p = project(a, "Garden Shed");
             ASSERT_NE(p, nullptr);
             EXPECT_EQ(p->BudgetedHours(), 12.5);
             EXPECT_EQ(p->IconColor(), 0x123456u);
             ASSERT_NE(p->Client(), nullptr);
             EXPECT_EQ(p->Client()->Name(), "Beta Ltd");
         }},
        {"CategoryMade",
         [](App& a) {
             a.CatKeeper->AddNewCategory(Category::make(QStringLiteral("Research"), money(95), 0x993399, QString()),
                                         true);
         },
         [](App& a) {
             EXPECT_EQ(categoryNames(a), QStringList({"Design", "Meetings", "No Category", "Research", "Travel"}));
             EXPECT_EQ(category(a, "Research")->Rate(), money(95));
         }},
        {"CategoryRenamed", [](App& a) { category(a, "Design")->SetName(QStringLiteral("Design Work")); },
         [](App& a) {
             EXPECT_EQ(categoryNames(a), QStringList({"Design Work", "Meetings", "No Category", "Travel"}));
             // The session was not touched by the change; it must show the new name through its
             // category.
             EXPECT_EQ(session(a, "Home page layout")->TheCategory()->Name(), "Design Work");
         }},
        {"CategoryMerged",
         [](App& a) { a.CatKeeper->DeleteCategory(category(a, "Meetings"), category(a, "Design")); },
         [](App& a) {
             EXPECT_EQ(categoryNames(a), QStringList({"Design", "No Category", "Travel"}));
             // The second argument of DeleteCategory receives the sessions of the first, so both
             // sessions named here must now be under Design.
             EXPECT_EQ(session(a, "Kick-off call")->TheCategory()->Name(), "Design");
             EXPECT_EQ(session(a, "Sketch")->TheCategory()->Name(), "Design");
         }},
        {"CategoryDeleted", [](App& a) { a.CatKeeper->DeleteCategory(category(a, "Travel"), nullptr); },
         [](App& a) { EXPECT_EQ(categoryNames(a), QStringList({"Design", "Meetings", "No Category"})); }},
        {"ClientMade", [](App& a) { a.ClientKeeper->CreateClient(QStringLiteral("Gamma GmbH")); },
         [](App& a) { EXPECT_EQ(clientNames(a), QStringList({"Acme", "Beta Ltd", "Gamma GmbH"})); }},
        {"ClientRenamed", [](App& a) { client(a, "Acme")->SetName(QStringLiteral("Acme Corp")); },
         [](App& a) {
             EXPECT_EQ(clientNames(a), QStringList({"Acme Corp", "Beta Ltd"}));
             EXPECT_EQ(project(a, "Online Shop")->Client()->Name(), "Acme Corp");
         }},
        {"ClientMerged",
         [](App& a) {
             // The client's projects go to the other, then it goes.
             for (const char* p : {"Online Shop", "Garden Shed"})
                 project(a, p)->SetClient(client(a, "Beta Ltd"));
             // Comes after the loop, because deleting a client leaves the projects it still has
             // without one, as ClientDeleted expects.
             a.ClientKeeper->Delete(client(a, "Acme"));
         },
         [](App& a) {
             EXPECT_EQ(clientNames(a), QStringList({"Beta Ltd"}));
             EXPECT_EQ(project(a, "Online Shop")->Client()->Name(), "Beta Ltd");
             EXPECT_EQ(project(a, "Garden Shed")->Client()->Name(), "Beta Ltd");
         }},
        {"ClientDeleted", [](App& a) { a.ClientKeeper->Delete(client(a, "Acme")); },
         [](App& a) {
             EXPECT_EQ(clientNames(a), QStringList({"Beta Ltd"}));
             EXPECT_EQ(project(a, "Online Shop")->Client(), nullptr);
         }},
    };
    return all;
}

// ---- the child's side: this test program run again ----

// Starts the program on $BELLWICK_KILL_FOLDER, makes the change named by
// $BELLWICK_KILL_KIND, says "changed" and works on until it is killed.
TEST(KilledProgramChild, MakesTheChangeAndWorksOn) {
    const QString folder = qEnvironmentVariable("BELLWICK_KILL_FOLDER");
    const QString kindName = qEnvironmentVariable("BELLWICK_KILL_KIND");
    // The child is an ordinary test in the same binary, so a normal run of all tests meets it too;
    // without a folder it has nothing to work on and skips.
    if (folder.isEmpty())
        GTEST_SKIP() << "run by KilledProgram.ChangeIsBackAfterTheNextStart";
    ScriptedUserDialogs dialogs;
    ScopedUserDialogs scoped(&dialogs);
    auto app = start(folder);
    ASSERT_TRUE(File::FileLoaded);
    for (const Kind& kind : kinds())
        if (kindName == QLatin1String(kind.name))
            kind.change(*app);
    // Said only once the change has returned, so that the kill cannot come in the middle of it.
    say("changed");
    workUntilKilled();
}

// ---- the parent's side ----

class KilledProgram : public ::testing::TestWithParam<Kind> {};

TEST_P(KilledProgram, ChangeIsBackAfterTheNextStart) {
    const Kind& kind = GetParam();
    QTemporaryDir dir(TestHome::path() + QStringLiteral("/killed-XXXXXX"));
    ASSERT_TRUE(dir.isValid());
    // The world is in place before the child starts, so whatever check finds beyond it comes from
    // the child's change.
    makeWorld(dir.path());

    // The first argument must match the suite and test name of the child above, so rename them
    // together. The wrapper is needed because a failed ASSERT inside the helper would end only the
    // helper.
    ASSERT_NO_FATAL_FAILURE(runChildUntilKilledAfterItsChange(
        QStringLiteral("KilledProgramChild.MakesTheChangeAndWorksOn"),
        {{QStringLiteral("BELLWICK_KILL_FOLDER"), dir.path()},
         {QStringLiteral("BELLWICK_KILL_KIND"), QString::fromUtf8(kind.name)}}));

    ScriptedUserDialogs dialogs;
    // Declared before app, and so destroyed after it: the scripted dialogs are still in place
    // while the program is taken down.
    ScopedUserDialogs scoped(&dialogs);
    dialogs.answers = {UserDialogs::Answer::Action};  // keep timing
    auto app = start(dir.path());
    ASSERT_TRUE(File::FileLoaded);
    ASSERT_FALSE(dialogs.asked.isEmpty()) << "the start says what came back";
    // Only the beginning is compared, since the text goes on with a time that differs from run to
    // run.
    EXPECT_TRUE(dialogs.asked.first().startsWith(
        QStringLiteral("Bellwick did not quit properly last time.\nEverything you did until ")));
    EXPECT_EQ(dialogs.asked.size(), 1) << "once";
    EXPECT_EQ(dialogs.asked.first().contains(QStringLiteral("You were timing Online Shop since ")), kind.timerOffered);
    kind.check(*app);
    // Calling an empty std::function throws, hence the test first.
    if (kind.timerAfterStart)
        kind.timerAfterStart(*app);

    // The data file opens whole and holds it: read by a program that finds
    // no journal to bring back.
    ASSERT_TRUE(File::SaveAndClose(false));
    // The first program is gone before the next one starts on the same folder.
    app.reset();
    // Emptied so that the check below counts only what the second start asks.
    dialogs.asked.clear();
    dialogs.answers = {UserDialogs::Answer::Action};
    app = start(dir.path());
    ASSERT_TRUE(File::FileLoaded);
    EXPECT_TRUE(dialogs.asked.isEmpty());
    kind.check(*app);
    EXPECT_TRUE(app->SessionKeeper->GetTimingAndPausedSessions().empty()) << "a clean quit stops the timers";
    ASSERT_TRUE(File::SaveAndClose(false));
}

// The generator replaces the default index, giving names such as
// EachKind/KilledProgram.ChangeIsBackAfterTheNextStart/PauseTimer, so one kind can be picked with
// a filter.
INSTANTIATE_TEST_SUITE_P(EachKind, KilledProgram, ::testing::ValuesIn(kinds()),
                         [](const ::testing::TestParamInfo<Kind>& info) { return std::string(info.param.name); });

}  // namespace
