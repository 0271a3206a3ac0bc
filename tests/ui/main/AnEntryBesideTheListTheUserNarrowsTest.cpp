// An entry typed into the main window while the user narrows and widens the
// list beside it, opens a second window, lets the working day turn or gives
// up a second entry, and while other windows and syncs merge, rename,
// archive or move its records: what the entry is made of (project,
// category, start, length, notes) is what the user chose, and what the user
// typed stays. Beside it, the running duration and the Window menu's name of
// a timed window against the clock and the records as they are now.

#include "tests/ui/main/ViewWorld.h"
#include "tests/ui/main/PopupChoices.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/ScopedTZ.h"

#include "model/category/Category.h"
#include "model/project/Project.h"
#include "model/stores/ProjectKeeper_o.h"
#include "model/session/Session.h"
#include "ui/main/BottomMenus.h"
#include "ui/main/CatChanger_o.h"
#include "ui/main/MainAreaNothingTiming.h"
#include "ui/main/MainDuration.h"
#include "ui/main/MainDurationEditing.h"
#include "ui/main/ProjectsMenu_o.h"
#include "ui/main/ReportsContainer.h"
#include "ui/main/StartEndTimeTextField.h"

#include <QTest>

#include <optional>

#include <gtest/gtest.h>

namespace {

class AnEntryBesideTheList : public ViewWorld {
protected:
    void SetUp() override {
        ViewWorld::SetUp();
        writing = newCategory(QStringLiteral("Writing"), Currency());
        review = newCategory(QStringLiteral("Review"), Currency());
        flush();
    }

    static BottomMenus* bar(MainWindow* w) {
        return w->ControlAs<ReportsContainer>(QStringLiteral("TheReportsContainer"))->Filter;
    }
    // The user leaves exactly these rows ticked in the project (or the
    // category) filter; no names: every row ticked, the list widened again.
    static void narrow(MainWindow* w, bool projects, const QStringList& names) {
        BottomMenus* b = bar(w);
        ccCustomPopup* popup = projects ? b->Popup2 : b->Popup3;
        if (names.isEmpty())
            PopupChoices::tick(b, popup, [](const PopupMenuItem&) { return true; });
        else
            PopupChoices::tick(b, popup, names);
        PopupChoices::settle();
    }
    static void pickProject(MainWindow* w, const QString& name) {
        ASSERT_TRUE(w->MainProjectsMenu()->Choose(name)) << name.toStdString();
        PopupChoices::settle();
    }
    void pickCategory(MainWindow* w, const QString& name) {
        auto* menu = w->ControlAs<CatChanger_o>(QStringLiteral("MainCategoryMenu"));
        ASSERT_NE(menu, nullptr);
        for (int row = 0; row < 200; ++row)
            if (auto c = menu->CategoryAt(row); c && c->Name() == name) {
                ASSERT_TRUE(menu->Choose(row));
                PopupChoices::settle();
                return;
            }
        FAIL() << "no category row " << name.toStdString();
    }
    // The add area opened from the idle panel, as the user opens it.
    static void openAdd(MainWindow* w) {
        w->IdlePanel()->AddSession();
        PopupChoices::settle();
        ASSERT_TRUE(w->TheUIState()->MainAreaShowingAdd());
    }
    static std::string entryProject(MainWindow* w) {
        auto s = w->CurrentSession();
        return (s && s->myProject() ? s->myProject()->Name() : QStringLiteral("(none)")).toStdString();
    }
    static std::string categoryOf(MainWindow* w) {
        auto s = w->CurrentSession();
        auto c = s ? s->TheCategory() : nullptr;
        return (c ? c->Name() : QStringLiteral("(none)")).toStdString();
    }
    MainWindow* second() {
        auto* w = new MainWindow(80, 80, 1100, 700, 1, 1, design);
        w->show();
        w->TheUIState()->GetCurrentState()->SetSegmentedLabelState(5);
        w->TheUIState()->Update(true);
        settle();
        return w;
    }
    std::shared_ptr<Category> writing, review;
};

// One step of the user's, and what the entry holds after it ("" = not
// looked at).
struct Step {
    // Merge: names are the project kept and the one merged into it, as
    // another window or a sync merges them. Archive: the project archived
    // elsewhere.
    // Rename: the project of the first name given the second, elsewhere.
    enum Kind {
        NarrowProjects, NarrowCategories, PickProject, PickCategory, DoneAndAddMore, RefreshAll, Merge, Archive, Rename
    } kind;
    QStringList names;
    QString project;
    QString category;
};

struct NarrowingRow {
    const char* id;
    std::vector<Step> steps;
};

void PrintTo(const NarrowingRow& row, std::ostream* os) { *os << row.id; }

class NarrowingWhileTyping : public AnEntryBesideTheList, public ::testing::WithParamInterface<NarrowingRow> {};

const QStringList kAll;
const QString kDesign = QStringLiteral("Design"), kBuild = QStringLiteral("Build"), kAudit = QStringLiteral("Audit"),
              kWriting = QStringLiteral("Writing"), kReview = QStringLiteral("Review");

const NarrowingRow kNarrowingRows[] = {
    // Widened and narrowed back by the user: the new narrowing chooses.
    {"c01",
     {{Step::NarrowProjects, {kDesign}, kDesign, {}},
      {Step::PickProject, {kBuild}, kBuild, {}},
      {Step::NarrowProjects, kAll, kBuild, {}},
      {Step::NarrowProjects, {kDesign}, kDesign, {}}}},
    // Widened to two: nothing is chosen, the pick stands over a refresh.
    {"c02",
     {{Step::NarrowProjects, {kDesign}, kDesign, {}},
      {Step::PickProject, {kBuild}, kBuild, {}},
      {Step::NarrowProjects, {kDesign, kAudit}, kBuild, {}},
      {Step::RefreshAll, {}, kBuild, {}}}},
    {"c03a",
     {{Step::NarrowCategories, {kWriting}, {}, kWriting},
      {Step::PickCategory, {kReview}, {}, kReview},
      {Step::NarrowCategories, kAll, {}, kReview},
      {Step::NarrowCategories, {kWriting}, {}, kWriting}}},
    {"c03b",
     {{Step::NarrowCategories, {kWriting}, {}, kWriting},
      {Step::PickCategory, {kReview}, {}, kReview},
      {Step::NarrowCategories, {kWriting, kReview}, {}, kReview},
      {Step::RefreshAll, {}, {}, kReview}}},
    // "Done and add more" starts the next entry with what the user picked.
    {"c06a",
     {{Step::NarrowProjects, {kDesign}, kDesign, {}},
      {Step::PickProject, {kBuild}, kBuild, {}},
      {Step::DoneAndAddMore, {}, kBuild, {}},
      {Step::RefreshAll, {}, kBuild, {}}}},
    {"c06b",
     {{Step::NarrowCategories, {kWriting}, {}, kWriting},
      {Step::PickCategory, {kReview}, {}, kReview},
      {Step::DoneAndAddMore, {}, {}, kReview},
      {Step::RefreshAll, {}, {}, kReview}}},
    // The narrowed project merged away: its successor is the same
    // narrowing, the user's pick stands.
    {"c09a",
     {{Step::NarrowProjects, {kDesign}, kDesign, {}},
      {Step::PickProject, {kBuild}, kBuild, {}},
      {Step::Merge, {kAudit, kDesign}, kBuild, {}},
      {Step::RefreshAll, {}, kBuild, {}}}},
    // The picked project merged away: the entry goes with it to its
    // successor, not back to the narrowed project.
    {"c09b",
     {{Step::NarrowProjects, {kDesign}, kDesign, {}},
      {Step::PickProject, {kBuild}, kBuild, {}},
      {Step::Merge, {kAudit, kBuild}, kAudit, {}},
      {Step::RefreshAll, {}, kAudit, {}}}},
    // The entry's own project merged while the list is narrowed to it: the
    // entry follows to the successor.
    {"c09c",
     {{Step::NarrowProjects, {kDesign}, kDesign, {}},
      {Step::Merge, {kAudit, kDesign}, kAudit, {}},
      {Step::RefreshAll, {}, kAudit, {}}}},
    // The picked project merged twice over: the entry follows to the end of
    // the chain.
    {"c09d",
     {{Step::NarrowProjects, {kDesign}, kDesign, {}},
      {Step::PickProject, {kBuild}, kBuild, {}},
      {Step::Merge, {kAudit, kBuild}, kAudit, {}},
      {Step::Merge, {QStringLiteral("Internal"), kAudit}, QStringLiteral("Internal"), {}},
      {Step::RefreshAll, {}, QStringLiteral("Internal"), {}}}},
    // The narrowed project renamed in letter case elsewhere: the same
    // narrowing, the pick stands.
    {"c09e",
     {{Step::NarrowProjects, {kDesign}, kDesign, {}},
      {Step::PickProject, {kBuild}, kBuild, {}},
      {Step::Rename, {kDesign, QStringLiteral("DESIGN")}, kBuild, {}},
      {Step::RefreshAll, {}, kBuild, {}}}},
    // The picked project archived elsewhere: the entry keeps it.
    {"c10",
     {{Step::NarrowProjects, {kDesign}, kDesign, {}},
      {Step::PickProject, {kBuild}, kBuild, {}},
      {Step::Archive, {kBuild}, kBuild, {}},
      {Step::RefreshAll, {}, kBuild, {}}}},
    // The project narrowing moves: the category narrowing chooses again.
    {"c07",
     {{Step::NarrowProjects, {kDesign}, kDesign, {}},
      {Step::NarrowCategories, {kWriting}, kDesign, kWriting},
      {Step::PickCategory, {kReview}, kDesign, kReview},
      {Step::NarrowProjects, {kBuild}, kBuild, kWriting}}},
};

TEST_P(NarrowingWhileTyping, TheEntryHoldsWhatTheUserChoseLast) {
    ASSERT_NO_FATAL_FAILURE(open(5));
    ASSERT_NO_FATAL_FAILURE(openAdd(window));
    int i = 0;
    for (const Step& step : GetParam().steps) {
        switch (step.kind) {
        case Step::NarrowProjects: narrow(window, true, step.names); break;
        case Step::NarrowCategories: narrow(window, false, step.names); break;
        case Step::PickProject: ASSERT_NO_FATAL_FAILURE(pickProject(window, step.names.value(0))); break;
        case Step::PickCategory: ASSERT_NO_FATAL_FAILURE(pickCategory(window, step.names.value(0))); break;
        case Step::DoneAndAddMore:
            window->CurrentSession()->SetTime(1800);
            window->bDoneAddMore_ButtonPushed();
            settle();
            ASSERT_TRUE(window->TheUIState()->MainAreaShowingAdd());
            break;
        case Step::RefreshAll:
            app->UpdateAllWindows();
            settle();
            break;
        case Step::Merge:
            app->ProjectKeeper->MergeProjects(app->ProjectKeeper->FindProject(step.names.value(0)),
                                              app->ProjectKeeper->FindProject(step.names.value(1)));
            flush();
            settle();
            break;
        case Step::Rename:
            ASSERT_TRUE(app->ProjectKeeper->RenameProject(app->ProjectKeeper->FindProject(step.names.value(0)),
                                                          step.names.value(1)));
            flush();
            settle();
            break;
        case Step::Archive:
            app->ProjectKeeper->FindProject(step.names.value(0))->SetArchived(true);
            flush();
            settle();
            break;
        }
        ++i;
        if (!step.project.isEmpty())
            EXPECT_EQ(entryProject(window), step.project.toStdString()) << "after step " << i;
        if (!step.category.isEmpty())
            EXPECT_EQ(categoryOf(window), step.category.toStdString()) << "after step " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, NarrowingWhileTyping, ::testing::ValuesIn(kNarrowingRows),
                         [](const auto& info) { return std::string(info.param.id); });

// c04: two windows on one file, each narrowed to its own project with an
// entry open; what the user picks in one is not taken back by the other's
// narrowing or by a refresh of both.
TEST_F(AnEntryBesideTheList, TwoWindowsKeepTheirOwnEntries) {
    ASSERT_NO_FATAL_FAILURE(open(5));
    MainWindow* other = second();
    ASSERT_NO_FATAL_FAILURE(openAdd(window));
    ASSERT_NO_FATAL_FAILURE(openAdd(other));
    narrow(window, true, {kDesign});
    narrow(other, true, {kAudit});
    ASSERT_NO_FATAL_FAILURE(pickProject(window, kBuild));
    narrow(other, true, {QStringLiteral("Internal")});
    EXPECT_EQ(entryProject(window), "Build");
    EXPECT_EQ(entryProject(other), "Internal");
    app->UpdateAllWindows();
    settle();
    EXPECT_EQ(entryProject(window), "Build");
    EXPECT_EQ(entryProject(other), "Internal");
}

// c23: the list narrowed to the client Zeta, whose one project is Audit: the
// entry takes Audit. A sync gives Zeta a second project (two: nothing
// chosen), the user picks Build, and a later sync takes the new project out
// of Zeta again (moved to Acme, or archived), leaving Zeta one project: the
// user narrowed nothing anew, the pick stands.
TEST_F(AnEntryBesideTheList, AClientLeftWithOneProjectBySyncsChoosesNothing) {
    for (const bool archived : {false, true}) {
        SCOPED_TRACE(archived ? "archived" : "given to Acme");
        ASSERT_NO_FATAL_FAILURE(open(5));
        ASSERT_NO_FATAL_FAILURE(openAdd(window));
        BottomMenus* b = bar(window);
        PopupChoices::tick(b, b->Popup1, QStringList{QStringLiteral("Zeta")});
        settle();
        EXPECT_EQ(entryProject(window), "Audit");
        auto later = projectOf(archived ? QStringLiteral("Ledger") : QStringLiteral("Journal"), zeta);
        flush();
        app->UpdateAllWindows();
        settle();
        EXPECT_EQ(entryProject(window), "Audit");
        ASSERT_NO_FATAL_FAILURE(pickProject(window, kBuild));
        if (archived)
            later->SetArchived(true);
        else
            later->SetClient(acme);
        flush();
        app->UpdateAllWindows();
        settle();
        EXPECT_EQ(entryProject(window), "Build");
        delete window.data();
    }
}

// c21: the window closed (as at a quit) with an entry typed beside a list
// narrowed to Design, after the user picked Build: the entry is kept as
// typed, in Build.
TEST_F(AnEntryBesideTheList, AnEntryKeptAtTheCloseIsInTheProjectThePersonPicked) {
    ASSERT_NO_FATAL_FAILURE(open(5));
    ASSERT_NO_FATAL_FAILURE(openAdd(window));
    narrow(window, true, {kDesign});
    ASSERT_NO_FATAL_FAILURE(pickProject(window, kBuild));
    ASSERT_NO_FATAL_FAILURE(pickCategory(window, kReview));
    auto entry = window->CurrentSession();
    entry->SetTime(5400);
    entry->SetComment(QStringLiteral("closing"));
    window->close();
    settle();
    EXPECT_FALSE(entry->Deleted());
    EXPECT_FALSE(entry->Invisible());
    ASSERT_TRUE(entry->myProject());
    EXPECT_EQ(entry->myProject()->Name(), kBuild);
    ASSERT_TRUE(entry->TheCategory());
    EXPECT_EQ(entry->TheCategory()->Name(), kReview);
    EXPECT_EQ(entry->DurationNotIncludingRunningTimer(), 5400);
}

// c22: a length typed into the add area's duration field and not yet left
// when the window closes (a quit closes it the same way): with the window
// still in front, and after another window came to the front. The entry is
// kept with that length.
TEST_F(AnEntryBesideTheList, ALengthTypedAndNotYetLeftIsKeptByTheClose) {
    for (const bool otherInFront : {false, true}) {
        SCOPED_TRACE(otherInFront ? "another window in front" : "in front");
        ASSERT_NO_FATAL_FAILURE(open(5));
        ASSERT_NO_FATAL_FAILURE(openAdd(window));
        auto* editor = window->ControlAs<MainDurationEditing>(QStringLiteral("tfDurationEditing"));
        ASSERT_NE(editor, nullptr);
        QApplication::setActiveWindow(window);
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
        editor->setFocus();
        editor->selectAll();
        QTest::keyClicks(editor, QStringLiteral("1:30"));
        QWidget other;
        if (otherInFront) {
            other.show();
            QApplication::setActiveWindow(&other);
            ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
            settle();
        }
        auto entry = window->CurrentSession();
        window->close();
        settle();
        EXPECT_FALSE(entry->Deleted());
        EXPECT_FALSE(entry->Invisible());
        EXPECT_EQ(entry->DurationNotIncludingRunningTimer(), 5400);
        delete window.data();
    }
}

// c25: the category picked for the entry being typed is deleted elsewhere
// (another window, a sync): with a replacement the entry takes it, and Done
// bills the replacement's rate; with none the entry is left with "No
// Category", never with the deleted one.
TEST_F(AnEntryBesideTheList, AnEntrysCategoryDeletedElsewhereGivesWayToWhatReplacesIt) {
    writing->SetRawRate(Currency::fromUnits(80));
    review->SetRawRate(Currency::fromUnits(50));
    for (const bool replaced : {true, false}) {
        SCOPED_TRACE(replaced ? "replaced by Writing" : "no replacement");
        auto gone = newCategory(QStringLiteral("Gone"), Currency::fromUnits(120));
        flush();
        ASSERT_NO_FATAL_FAILURE(open(5));
        ASSERT_NO_FATAL_FAILURE(openAdd(window));
        ASSERT_NO_FATAL_FAILURE(pickCategory(window, QStringLiteral("Gone")));
        auto entry = window->CurrentSession();
        entry->SetTime(3600);
        ASSERT_TRUE(app->CatKeeper->DeleteCategory(gone, replaced ? writing : nullptr));
        flush();
        app->UpdateAllWindows();
        settle();
        window->bDone_ButtonPushed();
        settle();
        EXPECT_FALSE(entry->Invisible());
        ASSERT_TRUE(entry->TheCategory());
        EXPECT_FALSE(entry->TheCategory()->Deleted());
        EXPECT_EQ(entry->TheCategory()->Name(), replaced ? kWriting : QStringLiteral("No Category"));
        if (replaced)
            EXPECT_EQ(entry->Rate().raw(), Currency::fromUnits(80).raw());
        delete window.data();
    }
}

// c26: the same through drill-downs: in the Projects mode's client list the
// user opens Zeta (one project, Audit: chosen), picks Build, syncs give Zeta
// a project and archive it again (the pick stands), then the user goes back
// and opens Zeta once more: a narrowing of the user's, Audit again.
TEST_F(AnEntryBesideTheList, ADrillDownChoosesOnceAndAgainWhenTheUserOpensItAgain) {
    auto drillInto = [&](const QString& name) {
        for (int i = 0; i < list()->RowCount(); ++i)
            if (list()->IsRowASubtotal(i) && list()->Cell(i, 4).trimmed() == name) {
                list()->ClickSubtotal(i);
                settle();
                return;
            }
        ADD_FAILURE() << "no row " << name.toStdString() << ": " << described();
    };
    ASSERT_NO_FATAL_FAILURE(open(1));
    window->TheUIState()->SetMode(3, true);
    select(2);
    settle();
    ASSERT_NO_FATAL_FAILURE(openAdd(window));
    drillInto(QStringLiteral("Zeta"));
    EXPECT_EQ(entryProject(window), "Audit");
    ASSERT_NO_FATAL_FAILURE(pickProject(window, kBuild));
    auto later = projectOf(QStringLiteral("Ledger"), zeta);
    flush();
    app->UpdateAllWindows();
    settle();
    EXPECT_EQ(entryProject(window), "Build");
    later->SetArchived(true);
    flush();
    app->UpdateAllWindows();
    settle();
    EXPECT_EQ(entryProject(window), "Build");
    window->mWindowGoBack();
    settle();
    EXPECT_EQ(entryProject(window), "Build");
    drillInto(QStringLiteral("Zeta"));
    EXPECT_EQ(entryProject(window), "Audit");
}

// c22: the Window menu's name of a window whose session times or is paused
// names the session's project as it is now: renamed elsewhere, or merged
// into another (once and twice) while the timer runs.
TEST_F(AnEntryBesideTheList, TheTitleNamesTheTimedProjectAsItIsNow) {
    ASSERT_NO_FATAL_FAILURE(open());
    ASSERT_NO_FATAL_FAILURE(pickProject(window, kBuild));
    window->StartStop();
    settle();
    ASSERT_TRUE(window->Running());
    EXPECT_EQ(window->GetTitle(), QStringLiteral("Build ...TIMING..."));
    ASSERT_TRUE(app->ProjectKeeper->RenameProject(build, QStringLiteral("Build & Ship")));
    flush();
    settle();
    EXPECT_EQ(window->GetTitle(), QStringLiteral("Build & Ship ...TIMING..."));
    app->ProjectKeeper->MergeProjects(audit, build);
    flush();
    settle();
    EXPECT_EQ(window->GetTitle(), QStringLiteral("Audit ...TIMING..."));
    app->ProjectKeeper->MergeProjects(internal, audit);
    flush();
    settle();
    EXPECT_EQ(window->GetTitle(), QStringLiteral("Internal ...TIMING..."));
    window->Pause(nullptr);
    settle();
    EXPECT_EQ(window->GetTitle(), QStringLiteral("Internal ...PAUSED..."));
}

// c27: an expense typed into the add area ("$12.50" in the amount field,
// not yet left) and then committed with Return, or left open at the
// window's close: one expense of $12.50 in Design, nothing left behind.
TEST_F(AnEntryBesideTheList, AnExpenseTypedIsKeptByReturnAndByTheClose) {
    for (const bool byClose : {false, true}) {
        SCOPED_TRACE(byClose ? "the window closes" : "Return");
        ASSERT_NO_FATAL_FAILURE(open(5));
        QApplication::setActiveWindow(window);
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
        ASSERT_TRUE(window->FileNewExpense_Action());
        settle();
        ASSERT_TRUE(window->TheUIState()->MainAreaShowingAdd());
        auto* editor = window->ControlAs<MainDurationEditing>(QStringLiteral("tfDurationEditing"));
        ASSERT_NE(editor, nullptr);
        editor->setFocus();
        editor->selectAll();
        QTest::keyClicks(editor, QStringLiteral("$12.50"));
        const QString uid = window->CurrentSession()->GetUID();
        if (byClose)
            window->close();
        else
            QTest::keyClick(editor, Qt::Key_Return);
        settle();
        int expenses = 0;
        for (const auto& s : design->GetAllSessions()) {
            if (s->Deleted() || s->GetUID() != uid)
                continue;
            EXPECT_TRUE(s->IsExpense());
            EXPECT_FALSE(s->Invisible());
            EXPECT_EQ(s->ExpenseAmount().raw(), Currency::fromCents(1250).raw());
            ++expenses;
        }
        EXPECT_EQ(expenses, 1);
        delete window.data();
    }
}

// c05: "design" beside "Design": the list narrowed to the lower-case one
// gives the entry that very project, and the entry is saved there.
TEST_F(AnEntryBesideTheList, ANarrowingToACaseTwinChoosesTheTwin) {
    auto twin = projectOf(QStringLiteral("design"), nullptr);
    flush();
    ASSERT_NO_FATAL_FAILURE(open(5));
    ASSERT_NO_FATAL_FAILURE(openAdd(window));
    narrow(window, true, {QStringLiteral("design")});
    ASSERT_TRUE(window->CurrentSession());
    EXPECT_EQ(window->CurrentSession()->myProject(), twin);
    auto entry = window->CurrentSession();
    entry->SetTime(2700);
    window->bDone_ButtonPushed();
    settle();
    EXPECT_EQ(entry->myProject(), twin);
    EXPECT_FALSE(entry->Invisible());
    int designs = 0;
    for (const auto& s : design->GetAllSessions())
        designs += !s->Deleted() && !s->Invisible();
    EXPECT_EQ(designs, 3) << "Design keeps its own three sessions";
}

// c08: the project of an entry being typed is merged into another while the
// user types; Done keeps the entry, in the project that took the merged one.
TEST_F(AnEntryBesideTheList, AnEntryWhoseProjectIsMergedAwayIsKeptInItsSuccessor) {
    ASSERT_NO_FATAL_FAILURE(open(5));
    ASSERT_NO_FATAL_FAILURE(openAdd(window));
    ASSERT_NO_FATAL_FAILURE(pickProject(window, kBuild));
    auto entry = window->CurrentSession();
    entry->SetTime(3600);
    entry->SetComment(QStringLiteral("typed before the merge"));
    app->ProjectKeeper->MergeProjects(audit, build);
    flush();
    settle();
    window->bDone_ButtonPushed();
    settle();
    std::shared_ptr<Session> kept;
    for (const auto& s : audit->GetAllSessions())
        if (!s->Deleted() && !s->Invisible() && s->Comment() == QStringLiteral("typed before the merge"))
            kept = s;
    ASSERT_TRUE(kept) << "the typed entry is gone";
    EXPECT_EQ(kept->DurationNotIncludingRunningTimer(), 3600);
}

// c11, c12, c13, c14: the working day turns (at 04:00) while the window
// holds an entry. Only an untouched placeholder moves to the new day; what
// was typed, timed or paused keeps its start and length.
struct DayTurnRow {
    const char* id;
    enum What { Placeholder, TypedRange, TimingUnderTheEditor, Paused } what;
    // The start expected after the turn, as the wall clock reads it.
    int day, hour, minute;
    int64_t seconds;
};

void PrintTo(const DayTurnRow& row, std::ostream* os) { *os << row.id; }

class TheDayTurnsUnderAnEntry : public AnEntryBesideTheList, public ::testing::WithParamInterface<DayTurnRow> {};

const DayTurnRow kDayTurnRows[] = {
    {"c12", DayTurnRow::Placeholder, 16, 4, 0, 0},
    {"c11", DayTurnRow::TypedRange, 15, 9, 0, 3600},
    // Timing from 22:00 under the retroactive editor: at 04:00:30 it has
    // run 6 hours and 30 seconds from the same start.
    {"c13", DayTurnRow::TimingUnderTheEditor, 15, 22, 0, 6 * 3600 + 30},
    {"c14", DayTurnRow::Paused, 15, 21, 0, 3600},
};

TEST_P(TheDayTurnsUnderAnEntry, OnlyAnUntouchedPlaceholderMoves) {
    const DayTurnRow& row = GetParam();
    setNow(2026, 12, 15, row.what == DayTurnRow::Paused ? 21 : 22, 0);
    ASSERT_NO_FATAL_FAILURE(open(5));
    switch (row.what) {
    case DayTurnRow::Placeholder: break;
    case DayTurnRow::TypedRange: {
        ASSERT_NO_FATAL_FAILURE(openAdd(window));
        auto* field = window->ControlAs<StartEndTimeTextField>(QStringLiteral("tStartEndTime"));
        ASSERT_NE(field, nullptr);
        field->setFocus();
        field->selectAll();
        QTest::keyClicks(field, QStringLiteral("09:00-10:00"));
        field->UpdateSessionFromUserText();
        settle();
        break;
    }
    case DayTurnRow::TimingUnderTheEditor:
        window->StartStop();
        settle();
        ASSERT_TRUE(window->CurrentSession()->IsTiming());
        window->TheUIState()->SetMainAreaShowRetroactiveEdit(true);
        window->TheUIState()->Update(false);
        settle();
        break;
    case DayTurnRow::Paused:
        window->StartStop();
        settle();
        advance(3600);
        window->Pause(nullptr);
        settle();
        ASSERT_TRUE(window->CurrentSession()->IsPaused());
        break;
    }
    auto held = window->CurrentSession();
    ASSERT_TRUE(held);
    setNow(2026, 12, 16, 4, 0, 30);
    window->NewDay();
    settle();
    ASSERT_EQ(window->CurrentSession(), held);
    const Date start = held->TheDate();
    EXPECT_EQ(start.Day(), row.day);
    EXPECT_EQ(start.Hour(), row.hour);
    EXPECT_EQ(start.Minute(), row.minute);
    const int64_t length = held->IsTiming() ? held->DurationNotIncludingRunningTimer() + held->GetActiveTimerDuration()
                                            : held->DurationNotIncludingRunningTimer();
    EXPECT_EQ(length, row.seconds);
}

INSTANTIATE_TEST_SUITE_P(Rows, TheDayTurnsUnderAnEntry, ::testing::ValuesIn(kDayTurnRows),
                         [](const auto& info) { return std::string(info.param.id); });

// c20: Escape on the entry "Done and add more" opened gives up only that
// entry: the one committed stays, and the list's total is the world's 3
// hours of Design plus its 45 minutes.
TEST_F(AnEntryBesideTheList, EscapeAfterDoneAndAddMoreKeepsTheCommittedEntry) {
    ASSERT_NO_FATAL_FAILURE(open(5));
    ASSERT_NO_FATAL_FAILURE(openAdd(window));
    auto first = window->CurrentSession();
    first->SetTime(2700);
    window->bDoneAddMore_ButtonPushed();
    settle();
    auto next = window->CurrentSession();
    ASSERT_NE(next, first);
    window->Event_KeyDown(QString(QChar(27)), Qt::NoModifier);
    settle();
    EXPECT_FALSE(first->Deleted());
    EXPECT_FALSE(first->Invisible());
    EXPECT_EQ(first->DurationNotIncludingRunningTimer(), 2700);
    EXPECT_TRUE(next->Deleted() || next->Invisible());
    int64_t seconds = 0;
    for (const auto& s : design->GetAllSessions())
        if (!s->Deleted() && !s->Invisible())
            seconds += s->DurationNotIncludingRunningTimer();
    EXPECT_EQ(seconds, 3 * 3600 + 2700);
}

// c15: the session shown in the add area is changed elsewhere (another
// window, a sync): the running duration shows the new length.
TEST_F(AnEntryBesideTheList, TheShownLengthFollowsAChangeMadeElsewhere) {
    ASSERT_NO_FATAL_FAILURE(open(5));
    ASSERT_NO_FATAL_FAILURE(openAdd(window));
    auto entry = window->CurrentSession();
    entry->SetTime(3600);
    entry->Update(false, false, std::nullopt, false);
    flush();
    settle();
    entry->SetTime(5400);
    entry->Update(false, false, std::nullopt, false);
    flush();
    if (entry->BusIfAny())
        entry->Bus()->ProcessQueue(true);
    settle();
    EXPECT_EQ(window->SessionTotal()->GetTime(), 5400);
}

// c17: the running duration of a timer against the seconds that passed,
// over midnight, over the night the clocks go back, and when the computer
// moves to another zone while it runs.
struct RunningRow {
    const char* id;
    const char* zone;
    int y, m, d, h, min;
    int64_t before;  // seconds run before the zone (maybe) changes
    const char* movesTo;
    int64_t after;
};

void PrintTo(const RunningRow& row, std::ostream* os) { *os << row.id; }

class RunningDurationAgainstTheClock : public AnEntryBesideTheList, public ::testing::WithParamInterface<RunningRow> {};

const RunningRow kRunningRows[] = {
    {"c17a", "Europe/London", 2026, 12, 15, 23, 30, 2700, nullptr, 0},
    // 01:30 summer time, two hours of real time: 02:30 winter time.
    {"c17b", "Europe/Berlin", 2026, 10, 25, 1, 30, 7200, nullptr, 0},
    {"c17c", "Europe/Berlin", 2026, 12, 15, 10, 0, 3600, "America/New_York", 1800},
    {"c17d", "Asia/Kolkata", 2026, 12, 15, 23, 45, 600, "Pacific/Auckland", 1200},
};

TEST_P(RunningDurationAgainstTheClock, ShowsTheSecondsThatPassed) {
    const RunningRow& row = GetParam();
    std::optional<ScopedTZ> zone(std::in_place, QByteArray(row.zone));
    clock->followSystemZone();
    setNow(row.y, row.m, row.d, row.h, row.min);
    ASSERT_NO_FATAL_FAILURE(open());
    window->StartStop();
    settle();
    auto timed = window->CurrentSession();
    ASSERT_TRUE(timed && timed->IsTiming());
    advance(row.before);
    if (row.movesTo) {
        zone.reset();
        zone.emplace(QByteArray(row.movesTo));
        clock->followSystemZone();
    }
    advance(row.after);
    window->SessionTotal()->TimerAction();
    settle();
    EXPECT_EQ(window->SessionTotal()->GetTime(), row.before + row.after);
    EXPECT_EQ(timed->DurationNotIncludingRunningTimer() + timed->GetActiveTimerDuration(), row.before + row.after);
    window->StopTiming(timed);
    settle();
    EXPECT_EQ(timed->DurationNotIncludingRunningTimer(), row.before + row.after);
}

INSTANTIATE_TEST_SUITE_P(Rows, RunningDurationAgainstTheClock, ::testing::ValuesIn(kRunningRows),
                         [](const auto& info) { return std::string(info.param.id); });

} // namespace
