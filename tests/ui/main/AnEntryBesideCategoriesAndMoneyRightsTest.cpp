// An entry typed into the main window beside a list the user narrows by
// category (alone, or with a project or a client), while the category it
// took is deleted, merged into another or renamed elsewhere and the user then
// picks another: what the user picked last stays, through every refresh,
// "Done and add more" and a second window on the same file. Beside it, an
// expense typed into the add area by a member the project's owner gave no
// right to its money: refused as the "Add An Expense" window refuses it, by
// Done, Return, "Done and add more" and the window's close alike.

#include "tests/ui/main/ViewWorld.h"
#include "tests/ui/main/PopupChoices.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/ScopedTZ.h"

#include "model/category/Category.h"
#include "model/category/CatKeeper_o.h"
#include "model/project/Project.h"
#include "model/session/Session.h"
#include "model/stores/ProjectKeeper_o.h"
#include "platform/desktop/UserDialogs.h"
#include "ui/main/BottomMenus.h"
#include "ui/main/CatChanger_o.h"
#include "ui/main/MainAreaNothingTiming.h"
#include "ui/main/MainDuration.h"
#include "ui/main/MainDurationEditing.h"
#include "ui/main/ProjectsMenu_o.h"
#include "ui/main/ReportsContainer.h"

#include <QTest>

#include <optional>

#include <gtest/gtest.h>

namespace {

const QString kWriting = QStringLiteral("Writing"), kReview = QStringLiteral("Review"),
              kGone = QStringLiteral("Gone"), kDesign = QStringLiteral("Design"), kBuild = QStringLiteral("Build");

class EntryBesideCategories : public ViewWorld {
protected:
    void SetUp() override {
        ViewWorld::SetUp();
        writing = newCategory(kWriting, Currency::fromUnits(80));
        review = newCategory(kReview, Currency::fromUnits(50));
        gone = newCategory(kGone, Currency::fromUnits(120));
        // Build's own default, so that a project picked for the entry shows
        // whether the entry took the project's default or the filter's.
        build->SetDefaultCategory(review);
        flush();
    }

    static BottomMenus* bar(MainWindow* w) {
        return w->ControlAs<ReportsContainer>(QStringLiteral("TheReportsContainer"))->Filter;
    }
    // 1 clients, 2 projects, 3 categories: exactly these rows left ticked.
    static void narrow(MainWindow* w, int which, const QStringList& names) {
        BottomMenus* b = bar(w);
        ccCustomPopup* popup = which == 1 ? b->Popup1 : which == 2 ? b->Popup2 : b->Popup3;
        PopupChoices::tick(b, popup, names);
        PopupChoices::settle();
    }
    static void pickProject(MainWindow* w, const QString& name) {
        ASSERT_TRUE(w->MainProjectsMenu()->Choose(name)) << name.toStdString();
        PopupChoices::settle();
    }
    static void pickCategory(MainWindow* w, const QString& name) {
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
    static void openAdd(MainWindow* w) {
        w->IdlePanel()->AddSession();
        PopupChoices::settle();
        ASSERT_TRUE(w->TheUIState()->MainAreaShowingAdd());
    }
    static std::string projectOfEntry(MainWindow* w) {
        auto s = w->CurrentSession();
        return (s && s->myProject() ? s->myProject()->Name() : QStringLiteral("(none)")).toStdString();
    }
    static std::string categoryOfEntry(MainWindow* w) {
        auto s = w->CurrentSession();
        auto c = s ? s->TheCategory() : nullptr;
        return (c ? c->Name() + (c->Deleted() ? QStringLiteral(" (deleted)") : QString()) : QStringLiteral("(none)"))
            .toStdString();
    }
    MainWindow* second() {
        auto* w = new MainWindow(80, 80, 1100, 700, 1, 1, design);
        w->show();
        w->TheUIState()->GetCurrentState()->SetSegmentedLabelState(5);
        w->TheUIState()->Update(true);
        settle();
        return w;
    }
    void refreshAll() {
        app->UpdateAllWindows();
        settle();
    }

    std::shared_ptr<Category> writing, review, gone;
};

// What happens to the narrowed category "Gone" elsewhere (another window or
// a sync) before the user picks another one for the entry.
enum class Elsewhere { Deleted, MergedIntoWriting, RenamedInCase, Nothing };

struct CategoryPathRow {
    const char* id;
    QStringList projects;    // the project filter left ticked (empty: untouched)
    QStringList clients;     // the client filter left ticked (empty: untouched)
    Elsewhere elsewhere;
    QString pickCategory;    // what the user picks after that (empty: nothing)
    QString pickProject;     // then a project (empty: nothing)
    bool doneAndAddMore;     // then "Done and add more"
    std::string project;     // the entry after every refresh
    std::string category;
};

void PrintTo(const CategoryPathRow& row, std::ostream* os) { *os << row.id; }

class CategoryPath : public EntryBesideCategories, public ::testing::WithParamInterface<CategoryPathRow> {};

const CategoryPathRow kCategoryPathRows[] = {
    // The narrowed category deleted into Writing: the entry goes with it;
    // then the user's pick of Review stands.
    {"c01", {}, {}, Elsewhere::Deleted, kReview, {}, false, "Design", "Review"},
    {"c01b", {}, {}, Elsewhere::Deleted, {}, {}, false, "Design", "Writing"},
    {"c02", {}, {}, Elsewhere::MergedIntoWriting, kReview, {}, false, "Design", "Review"},
    {"c09", {}, {}, Elsewhere::RenamedInCase, kReview, {}, false, "Design", "Review"},
    // A project and a category narrowing together: both chosen once; a
    // category picked stands, a project picked brings its own default.
    {"c03", {kDesign}, {}, Elsewhere::Nothing, kReview, {}, false, "Design", "Review"},
    {"c04", {kDesign}, {}, Elsewhere::Nothing, {}, kBuild, false, "Build", "Review"},
    {"c04b", {kDesign}, {}, Elsewhere::Deleted, kWriting, kBuild, false, "Build", "Review"},
    // A client's one project (Zeta: Audit) with a category narrowing.
    {"c05", {}, {QStringLiteral("Zeta")}, Elsewhere::Nothing, kReview, {}, false, "Audit", "Review"},
    {"c05b", {}, {QStringLiteral("Zeta")}, Elsewhere::MergedIntoWriting, kReview, kBuild, true, "Build", "Review"},
    // "Done and add more": the next entry starts with what the user picked.
    {"c06", {}, {}, Elsewhere::Deleted, kReview, {}, true, "Design", "Review"},
    {"c06b", {kDesign}, {}, Elsewhere::Nothing, kReview, {}, true, "Design", "Review"},
};

TEST_P(CategoryPath, TheEntryKeepsWhatTheUserPickedLast) {
    const CategoryPathRow& row = GetParam();
    ASSERT_NO_FATAL_FAILURE(open(5));
    ASSERT_NO_FATAL_FAILURE(openAdd(window));
    if (!row.clients.isEmpty())
        narrow(window, 1, row.clients);
    if (!row.projects.isEmpty())
        narrow(window, 2, row.projects);
    narrow(window, 3, {kGone});
    EXPECT_EQ(categoryOfEntry(window), "Gone") << "the user's narrowing chooses";
    switch (row.elsewhere) {
    case Elsewhere::Deleted:
        ASSERT_TRUE(app->CatKeeper->DeleteCategory(gone, writing));
        break;
    case Elsewhere::MergedIntoWriting:
        ASSERT_TRUE(app->CatKeeper->DeleteCategory(gone, writing, true));
        break;
    case Elsewhere::RenamedInCase:
        gone->SetName(QStringLiteral("GONE"));
        break;
    case Elsewhere::Nothing: break;
    }
    flush();
    refreshAll();
    if (!row.pickCategory.isEmpty())
        ASSERT_NO_FATAL_FAILURE(pickCategory(window, row.pickCategory));
    if (!row.pickProject.isEmpty())
        ASSERT_NO_FATAL_FAILURE(pickProject(window, row.pickProject));
    refreshAll();
    if (row.doneAndAddMore) {
        auto committed = window->CurrentSession();
        committed->SetTime(1800);
        window->bDoneAddMore_ButtonPushed();
        settle();
        ASSERT_TRUE(window->TheUIState()->MainAreaShowingAdd());
        ASSERT_TRUE(committed->TheCategory());
        EXPECT_EQ(committed->TheCategory()->Name().toStdString(), row.category) << "the entry committed";
        EXPECT_FALSE(committed->Invisible());
        refreshAll();
    }
    EXPECT_EQ(projectOfEntry(window), row.project);
    EXPECT_EQ(categoryOfEntry(window), row.category);
    // A second refresh (the new day, the end of a sync) takes nothing back.
    refreshAll();
    EXPECT_EQ(projectOfEntry(window), row.project);
    EXPECT_EQ(categoryOfEntry(window), row.category);
}

INSTANTIATE_TEST_SUITE_P(Rows, CategoryPath, ::testing::ValuesIn(kCategoryPathRows),
                         [](const auto& info) { return std::string(info.param.id); });

// c10: two windows on one file, each with a category narrowing of its own
// and an entry open: the narrowed category deleted into Writing, the user
// picks Review in the first; neither window's refresh moves the other's
// entry, and the second keeps what it took.
TEST_F(EntryBesideCategories, TwoWindowsKeepTheirOwnCategories) {
    ASSERT_NO_FATAL_FAILURE(open(5));
    MainWindow* other = second();
    ASSERT_NO_FATAL_FAILURE(openAdd(window));
    ASSERT_NO_FATAL_FAILURE(openAdd(other));
    narrow(window, 3, {kGone});
    narrow(other, 3, {kWriting});
    EXPECT_EQ(categoryOfEntry(window), "Gone");
    EXPECT_EQ(categoryOfEntry(other), "Writing");
    ASSERT_TRUE(app->CatKeeper->DeleteCategory(gone, writing));
    flush();
    refreshAll();
    ASSERT_NO_FATAL_FAILURE(pickCategory(window, kReview));
    refreshAll();
    EXPECT_EQ(categoryOfEntry(window), "Review");
    EXPECT_EQ(categoryOfEntry(other), "Writing");
    ASSERT_NO_FATAL_FAILURE(pickCategory(other, kReview));
    // The deleted category's narrowing is its successor's: the user widens
    // the list and narrows it again, to Writing, a choice of the user's.
    {
        BottomMenus* b = bar(window);
        PopupChoices::open(b, b->Popup3);
        QStringList ticked;
        for (const auto& r : b->Popup3->PopUpValues)
            if (!r->IsCommandObject() && r->Selected)
                ticked << r->DisplayText;
        EXPECT_EQ(ticked, QStringList{kWriting}) << "the filter shows what took the deleted one's place";
        PopupChoices::tickOpened(b->Popup3, [](const PopupMenuItem&) { return true; });
    }
    EXPECT_EQ(categoryOfEntry(window), "Review") << "a widened list chooses nothing";
    narrow(window, 3, {kWriting});
    EXPECT_EQ(categoryOfEntry(window), "Writing") << "the user's new narrowing chooses";
    EXPECT_EQ(categoryOfEntry(other), "Review");
    delete other;
}

// c14, c15: an expense of $25.00 typed into the add area of Design, by the
// current member, committed by each of the user's ways. Without the right to
// Design's money (the owner gave none) nothing is billed: no expense is
// stored, the permission message says why and the typed amount stays in the
// area for the user to cancel; with the right, one expense of $25.00.
enum class Commit { Done, Return, DoneAndAddMore, Close };

struct MoneyRow {
    const char* id;
    bool allowed;
    Commit commit;
};

void PrintTo(const MoneyRow& row, std::ostream* os) { *os << row.id; }

class ExpenseInTheArea : public EntryBesideCategories, public ::testing::WithParamInterface<MoneyRow> {};

const MoneyRow kMoneyRows[] = {
    {"c14_done", false, Commit::Done},
    {"c14_return", false, Commit::Return},
    {"c14_doneAndAddMore", false, Commit::DoneAndAddMore},
    {"c14_close", false, Commit::Close},
    {"c15_done", true, Commit::Done},
    {"c15_doneAndAddMore", true, Commit::DoneAndAddMore},
};

TEST_P(ExpenseInTheArea, IsStoredOnlyWithTheRightToTheProjectsMoney) {
    const MoneyRow& row = GetParam();
    ScriptedUserDialogs dialogs;
    ScopedUserDialogs installed{&dialogs};
    design->AllowedToSeeMoney = row.allowed;
    ASSERT_NO_FATAL_FAILURE(open(5));
    QApplication::setActiveWindow(window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    ASSERT_TRUE(window->FileNewExpense_Action());
    settle();
    ASSERT_TRUE(window->TheUIState()->MainAreaShowingAdd());
    ASSERT_EQ(projectOfEntry(window), "Design");
    auto* editor = window->ControlAs<MainDurationEditing>(QStringLiteral("tfDurationEditing"));
    ASSERT_NE(editor, nullptr);
    editor->setFocus();
    editor->selectAll();
    QTest::keyClicks(editor, QStringLiteral("$25.00"));
    const QString uid = window->CurrentSession()->GetUID();
    switch (row.commit) {
    case Commit::Done: window->bDone_ButtonPushed(); break;
    case Commit::Return: QTest::keyClick(editor, Qt::Key_Return); break;
    case Commit::DoneAndAddMore: window->bDoneAddMore_ButtonPushed(); break;
    case Commit::Close: window->close(); break;
    }
    settle();
    std::vector<Currency> billed;
    for (const auto& s : design->GetAllSessions())
        if (!s->Deleted() && !s->Invisible() && s->ExpenseAmount().raw() != 0)
            billed.push_back(s->ExpenseAmount());
    if (row.allowed) {
        ASSERT_EQ(billed.size(), 1u);
        EXPECT_EQ(billed.front().raw(), Currency::fromUnits(25).raw());
        EXPECT_TRUE(dialogs.asked.isEmpty()) << dialogs.asked.join(QLatin1Char('|')).toStdString();
        if (row.commit == Commit::DoneAndAddMore) {
            EXPECT_TRUE(window->TheUIState()->MainAreaShowingAdd());
            EXPECT_TRUE(window->TheUIState()->MainAreaShowingAddExpense) << "the next expense";
        }
    } else {
        EXPECT_TRUE(billed.empty()) << billed.size() << " expense(s) billed";
        ASSERT_TRUE(waitUntil([&] { return !dialogs.asked.isEmpty(); }, 2000));
        EXPECT_EQ(dialogs.asked.value(0), MainWindow::ExpensePermissionMessage());
        if (row.commit != Commit::Close) {
            ASSERT_TRUE(window->CurrentSession());
            EXPECT_EQ(window->CurrentSession()->GetUID(), uid) << "the typed entry stays in the area";
            EXPECT_TRUE(window->TheUIState()->MainAreaShowingAdd());
        }
    }
    if (row.commit == Commit::Close)
        delete window.data();
}

INSTANTIATE_TEST_SUITE_P(Rows, ExpenseInTheArea, ::testing::ValuesIn(kMoneyRows),
                         [](const auto& info) { return std::string(info.param.id); });

}  // namespace

namespace {

// c11-c13: the running duration of the window's timed session against the
// clock worked out by hand: within the day, across midnight, and across the
// autumn night's repeated hour in Berlin (01:30 summer time to the second
// 02:30, winter time: two hours, not one).
struct RunningRow {
    const char* id;
    QByteArray zone;  // empty: the run's own zone
    int year, month, startDay, startHour, startMinute;
    int64_t elapsed;  // seconds on the clock from the start to the tick
    int64_t seconds;  // the duration the display shows
    const char* text;
};

void PrintTo(const RunningRow& row, std::ostream* os) { *os << row.id; }

class RunningFigures : public EntryBesideCategories, public ::testing::WithParamInterface<RunningRow> {};

const RunningRow kRunningRows[] = {
    {"c11", {}, 2026, 12, 16, 9, 0, 5400, 5400, "1h 30m "},
    {"c12", "Europe/Berlin", 2026, 10, 25, 1, 30, 7200, 7200, "2h "},
    {"c13", {}, 2026, 12, 15, 23, 50, 1800, 1800, "30m "},
};

TEST_P(RunningFigures, TheDisplayShowsTheTimeWorkedOutByHand) {
    const RunningRow& row = GetParam();
    std::optional<ScopedTZ> zone;
    if (!row.zone.isEmpty())
        zone.emplace(row.zone);
    setNow(row.year, row.month, row.startDay, row.startHour, row.startMinute);
    const qint64 start = QDateTime(QDate(row.year, row.month, row.startDay), QTime(row.startHour, row.startMinute),
                                   Qt::LocalTime).toMSecsSinceEpoch();
    ASSERT_NO_FATAL_FAILURE(open(5));
    auto* display = window->ControlAs<MainDuration>(QStringLiteral("SessionTotal"));
    ASSERT_NE(display, nullptr);
    window->StartStop();
    flush();
    ASSERT_TRUE(window->Running());
    // The display starts ticking when the session's post reaches it.
    ASSERT_TRUE(waitUntil([&] { return display->Timing; }, 2000));
    clock->setNow(start + row.elapsed * 1000);
    display->TimerAction();
    settle();
    EXPECT_EQ(display->GetTime(), row.seconds);
    EXPECT_EQ(display->text().toStdString(), row.text);
}

INSTANTIATE_TEST_SUITE_P(Rows, RunningFigures, ::testing::ValuesIn(kRunningRows),
                         [](const auto& info) { return std::string(info.param.id); });

// c07, c08: the session the window times or holds paused is deleted on the
// other computer and the sync brings the deletion: the window lets it go
// (idle, nothing timing, a live entry in the same project), and neither the
// display nor Done brings the deleted session back.
TEST_F(EntryBesideCategories, ATimedSessionDeletedBySyncIsLetGo) {
    for (const bool paused : {false, true}) {
        SCOPED_TRACE(paused ? "paused" : "timing");
        ASSERT_NO_FATAL_FAILURE(open(5));
        window->StartStop();
        flush();
        ASSERT_TRUE(window->Running());
        auto gone = window->CurrentSession();
        if (paused) {
            window->Pause(nullptr);
            flush();
            ASSERT_TRUE(gone->IsPaused());
        }
        gone->Delete(true, nullptr, false, false);
        flush();
        ASSERT_TRUE(waitUntil([&] { return window->CurrentSession() != gone; }, 2000));
        EXPECT_FALSE(window->Running());
        EXPECT_FALSE(window->Paused());
        ASSERT_TRUE(window->CurrentSession());
        EXPECT_FALSE(window->CurrentSession()->Deleted());
        EXPECT_EQ(projectOfEntry(window), "Design");
        window->bDone_ButtonPushed();
        settle();
        EXPECT_TRUE(gone->Deleted());
        for (const auto& s : design->GetAllSessions())
            EXPECT_NE(s, gone) << "the deleted session is back in its project";
        ASSERT_TRUE(showsSeconds(12 * 3600)) << described();
        delete window.data();
    }
}

}  // namespace
