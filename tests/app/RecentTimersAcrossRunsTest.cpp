// The recent timers as the next run finds them: the pair the user timed
// comes back on the very project and category timed, also beside case twins
// and names that hold the file's separator; the placeholders that stand for
// them are no work: not saved, not listed, and no reason to stop welcoming a
// user who has entered nothing yet.
#include "tests/app/MainWindowProgramFixture.h"
#include "tests/support/LocalTimeText.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/ScopedHome.h"

#include "model/category/CatKeeper_o.h"
#include "model/category/Category.h"
#include "model/stores/cSessionKeeper.h"
#include "ui/main/Hello.h"
#include "ui/main/MainAreaNothingTiming.h"
#include "ui/main/TimerKeeper.h"

namespace {

class RecentTimersAcrossRuns : public MainWindowProgram {
protected:
    void SetUp() override {
        MainWindowProgram::SetUp();
        clock->setNow(wallClockMs(QDate(2026, 3, 10), QTime(12, 0)));
        Hello::Random = [] { return 0.0; };  // greetings, never a quotation
    }
    void TearDown() override {
        Hello::Random = nullptr;
        MainWindowProgram::TearDown();
    }
    QString addProject(const QString& name) {
        auto p = std::make_shared<Project>(name, QString());
        app->ProjectKeeper->AddNewProject(p, true, false);
        return p->UID();
    }
    QString addCategory(const QString& name) {
        auto c = Category::make(name, Currency(), 0, QString());
        app->CatKeeper->AddNewCategory(c, false);
        return c->UID();
    }
    // A session of the pair timed for ten minutes and stopped.
    void timePair(const QString& projectUid, const QString& categoryUid) {
        auto p = app->ProjectKeeper->FindProjectByUID(projectUid);
        auto c = app->CatKeeper->FindCategoryByUID(categoryUid);
        ASSERT_TRUE(p && c);
        auto s = p->AddSession(Date::now(), 0, QStringLiteral("work"), c, Currency(), Currency(), QString(), true,
                               false, nullptr, false, QString(), true, false);
        s->StartTiming(false);
        app->SessionBroadcaster->ProcessQueue(true);
        advance(600);
        s->StopTiming(true, true);
        app->SessionBroadcaster->ProcessQueue(true);
        advance(60);
    }
    // The pairs of the recent-timer list as UIDs ("project/category").
    QStringList recentPairs() {
        QStringList out;
        const auto list = app->TimerKeeper->GetInvisibleRecentSessions();
        EXPECT_TRUE(list.has_value());
        if (list)
            for (const auto& s : *list)
                out << s->myProject()->UID() + QLatin1Char('/') + s->TheCategory()->UID();
        out.sort();
        return out;
    }
    static QString pair(const QString& p, const QString& c) { return p + QLatin1Char('/') + c; }

    // The timers file lies in the application-support folder: one of the
    // test's own.
    ScopedHome home;
};

// Cases 15-3.10, 15-3.11 and 15-3.12: each row names the projects and categories the
// file holds, and the pairs timed (indexes into them).
TEST_F(RecentTimersAcrossRuns, EachPairComesBackOnTheRecordsTimed) {
    struct Row {
        const char* name;
        QStringList projects, categories;
        std::vector<std::pair<int, int>> timed;
    };
    const Row rows[] = {
        {"case twins, the lower-case one timed", {"Design", "design"}, {"Work", "work"}, {{1, 1}}},
        {"case twins, both timed", {"Design", "design"}, {"Work", "work"}, {{0, 1}, {1, 0}}},
        {"a name holding the separator beside the names it splits into",
         {"Design", "A |=| B", "A"}, {"Work", "B"}, {{1, 0}}},
        {"a category holding the separator", {"Design", "A", "B"}, {"Work |=| B |=| 2026-03-10 10:00:00", "Work"},
         {{1, 0}}},
        {"names beyond ASCII, right to left and past the BMP", {"Design", "Café 😀", "مشروع"}, {"Work", "Übung 𝄞"},
         {{1, 1}, {2, 0}}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TearDown();
        SetUp();
        app->CreateDefaultData();
        QStringList projects, categories;
        for (const QString& p : row.projects)
            projects << addProject(p);
        for (const QString& c : row.categories)
            categories << addCategory(c);
        ASSERT_NO_FATAL_FAILURE(openMadeData());
        app->TimerKeeper->EraseAll();
        QStringList expected;
        for (const auto& [p, c] : row.timed) {
            ASSERT_NO_FATAL_FAILURE(timePair(projects[p], categories[c]));
            expected << pair(projects[p], categories[c]);
        }
        expected.sort();
        ASSERT_EQ(recentPairs(), expected) << "in the run that timed them";
        ASSERT_TRUE(File::SaveFileAndPrefs());

        ASSERT_NO_FATAL_FAILURE(openInTheNextRun());
        EXPECT_EQ(recentPairs(), expected);
    }
}

// Case 15-3.14.
TEST_F(RecentTimersAcrossRuns, PlaceholdersAreNeitherSavedNorListedNorWork) {
    app->CreateDefaultData();
    const QString designUid = addProject(QStringLiteral("Design"));
    const QString work = addCategory(QStringLiteral("Work"));
    const QString other = addCategory(QStringLiteral("Other"));
    ASSERT_NO_FATAL_FAILURE(openMadeData());
    ASSERT_NO_FATAL_FAILURE(timePair(designUid, work));
    ASSERT_NO_FATAL_FAILURE(timePair(designUid, other));
    // The work itself deleted again: only the timers remain.
    for (const auto& s : design->GetAllSessions())
        if (!s->Invisible())
            s->Delete(false, nullptr, true, false);
    app->SessionBroadcaster->ProcessQueue(true);
    ASSERT_TRUE(File::SaveFileAndPrefs());
    const QByteArray savedBefore = bytesOf(dataPath());

    ASSERT_NO_FATAL_FAILURE(openInTheNextRun());
    QStringList timers{pair(designUid, work), pair(designUid, other)};
    timers.sort();
    EXPECT_EQ(recentPairs(), timers);
    auto again = app->ProjectKeeper->FindProjectByUID(designUid);
    ASSERT_TRUE(again);
    int visible = 0;
    for (const auto& s : again->GetAllSessions())
        visible += s->Invisible() ? 0 : 1;
    EXPECT_EQ(visible, 0);
    EXPECT_EQ(again->GetTotal(), 0.0) << "placeholders add no time to the project";

    // The user has entered nothing: the welcome, not a greeting.
    MainWindow* w = nullptr;
    ASSERT_NO_FATAL_FAILURE(frontWindowOnDesign(w));
    w->IdlePanel()->lHello->Update();
    EXPECT_EQ(w->IdlePanel()->lHello->text(), QStringLiteral("Welcome! Click + or play to get started..."));

    ASSERT_TRUE(File::SaveFileAndPrefs());
    const QByteArray savedAfter = bytesOf(dataPath());
    if (const auto list = app->TimerKeeper->GetInvisibleRecentSessions())
        for (const auto& s : *list)
            EXPECT_FALSE(savedAfter.contains(s->UID.toUtf8())) << "a placeholder was saved in the data file";
    EXPECT_EQ(savedAfter.count("\n"), savedBefore.count("\n")) << "the data file grew by the placeholders";
}

}  // namespace
