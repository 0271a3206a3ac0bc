// The recent timers after the project or category timed is renamed (also
// into a case twin of another), merged once or twice, or deleted while the
// keeper holds it: the pair offered is the record the work lives on in, in
// the run that changed it and in the next run reading the saved timers.
#include "tests/app/MainWindowProgramFixture.h"
#include "tests/support/LocalTimeText.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/ScopedHome.h"

#include "model/category/CatKeeper_o.h"
#include "model/category/Category.h"
#include "ui/main/TimerKeeper.h"

#include <functional>

namespace {

// Times a project and category pair, changes one of its records, and checks which pairs the timer
// keeper then offers, first in the same run and again after a save and openInTheNextRun. timePair
// feeds the keeper through the session broadcaster, and recentPairs turns the keeper's list into
// sorted text that carries project UIDs. Both tests are tables whose rows rebuild the fixture by
// hand, make and open a data file, look the records up again by UID, empty the keeper and then
// time their pairs. That order matters, because the change has to act on the records of the opened
// file.
class RecentTimersWhoseRecordsChange : public MainWindowProgram {
protected:
    void SetUp() override {
        MainWindowProgram::SetUp();
        clock->setNow(wallClockMs(QDate(2026, 3, 10), QTime(12, 0)));
    }
    // The pointer returned is the record made before the data file is opened. Both tests fetch the
    // record again by UID after openMadeData, so use this one for its UID and not for later
    // changes.
    std::shared_ptr<Project> project(const QString& name) {
        auto p = std::make_shared<Project>(name, QString());
        app->ProjectKeeper->AddNewProject(p, true, false);
        return p;
    }
    std::shared_ptr<Category> category(const QString& name) {
        auto c = Category::make(name, Currency(), 0, QString());
        app->CatKeeper->AddNewCategory(c, false);
        return c;
    }
    // The broadcaster's queue is processed once while the session is timing and once after the
    // stop, so its listeners meet both states and not just the final one. The closing advance(60)
    // keeps two pairs timed in a row apart: the second starts 660 after the first.
    void timePair(const std::shared_ptr<Project>& p, const std::shared_ptr<Category>& c) {
        auto s = p->AddSession(Date::now(), 0, QStringLiteral("work"), c, Currency(), Currency(), QString(), true,
                               false, nullptr, false, QString(), true, false);
        s->StartTiming(false);
        app->SessionBroadcaster->ProcessQueue(true);
        advance(600);
        s->StopTiming(true, true);
        app->SessionBroadcaster->ProcessQueue(true);
        advance(60);
    }
    // The list's pairs as "project name [project UID]/category name", sorted;
    // pairs whose project or category is gone are shown as such.
    QStringList recentPairs() {
        QStringList out;
        const auto list = app->TimerKeeper->GetInvisibleRecentSessions();
        EXPECT_TRUE(list.has_value());
        // The expectation above does not end the function, so this check keeps an empty result
        // from being dereferenced; the caller then compares against an empty list.
        if (list)
            for (const auto& s : *list) {
                const auto p = s->myProject();
                const auto c = s->TheCategory();
                // The session can keep a project object alive after the keeper has let go of it,
                // so the project must also be found by its UID to count as existing.
                if (s->Deleted() || !p || p->Deleted() || !app->ProjectKeeper->FindProjectByUID(p->UID()))
                    continue;  // the favourites view offers no gone work
                // The UID tells case twins apart: once Site is renamed to "design", its entry
                // reads "design [UID of Site]/Work" and cannot be taken for the pair of the
                // project Design. A session without a category ends in "/-".
                out << p->Name() + QLatin1String(" [") + p->UID() + QLatin1String("]/") + (c ? c->Name() : "-");
            }
        out.sort();
        return out;
    }
    // A member of the fixture object, so it outlasts the TearDown and SetUp calls the rows make by
    // hand: all rows of one test share the same home.
    ScopedHome home;
};

// D6, D7, D8 and case twins.
TEST_F(RecentTimersWhoseRecordsChange, ThePairOfferedIsWhereTheWorkLivesOn) {
    struct Records {
        std::shared_ptr<Project> design, site, docs;
        std::shared_ptr<Category> work, other;
    };
    struct Row {
        const char* name;
        bool otherCategory;  // Site/Other timed, else Site/Work
        // The application is handed in when the row runs. The table is built before the loop
        // renews the fixture, so a captured application would be the one of an earlier SetUp.
        std::function<void(App&, Records&)> change;
        // The pairs offered, with "{design}", "{site}", "{docs}" for UIDs.
        QStringList expected;
    };
    const Row rows[] = {
        {"renamed in letter case", false,
         [](App& a, Records& r) { ASSERT_TRUE(a.ProjectKeeper->RenameProject(r.site, QStringLiteral("SITE"))); },
         {"SITE [{site}]/Work"}},
        {"renamed into a case twin of another project", false,
         [](App& a, Records& r) { ASSERT_TRUE(a.ProjectKeeper->RenameProject(r.site, QStringLiteral("design"))); },
         {"design [{site}]/Work"}},
        {"merged into another", false, [](App& a, Records& r) { a.ProjectKeeper->MergeProjects(r.design, r.site); },
         {"Design [{design}]/Work"}},
        {"merged twice", false,
         [](App& a, Records& r) {
             // The first argument survives the merge. Site goes into Docs and Docs into Design, so
             // the timed pair has to follow two steps to end as Design/Work.
             a.ProjectKeeper->MergeProjects(r.docs, r.site);
             a.ProjectKeeper->MergeProjects(r.design, r.docs);
         },
         {"Design [{design}]/Work"}},
        {"deleted", false, [](App&, Records& r) { r.site->DeleteMe(true); }, {}},
        {"its category renamed into a case twin of another", true,
         [](App&, Records& r) { r.other->SetName(QStringLiteral("work")); }, {"Site [{site}]/work"}},
        {"its category deleted for another", true,
         [](App& a, Records& r) { ASSERT_TRUE(a.CatKeeper->DeleteCategory(r.other, r.work)); },
         {"Site [{site}]/Work"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The framework calls SetUp once for the whole test, so each row first tears down the
        // previous state and builds a new one. The pairing stays even: the first TearDown answers
        // the framework's SetUp, and the framework's own TearDown answers the last SetUp here.
        TearDown();
        SetUp();
        app->CreateDefaultData();
        Records r;
        r.design = project(QStringLiteral("Design"));
        r.site = project(QStringLiteral("Site"));
        r.docs = project(QStringLiteral("Docs"));
        r.work = category(QStringLiteral("Work"));
        r.other = category(QStringLiteral("Other"));
        ASSERT_NO_FATAL_FAILURE(openMadeData());
        // The records as the opened file holds them.
        r.design = app->ProjectKeeper->FindProjectByUID(r.design->UID());
        r.site = app->ProjectKeeper->FindProjectByUID(r.site->UID());
        r.docs = app->ProjectKeeper->FindProjectByUID(r.docs->UID());
        r.work = app->CatKeeper->FindCategoryByUID(r.work->UID());
        r.other = app->CatKeeper->FindCategoryByUID(r.other->UID());
        ASSERT_TRUE(r.design && r.site && r.docs && r.work && r.other);
        // Starts the row with an empty keeper, so that the exact comparison below sees the one
        // pair timed next and nothing from before.
        app->TimerKeeper->EraseAll();
        ASSERT_NO_FATAL_FAILURE(timePair(r.site, row.otherCategory ? r.other : r.work));
        // Each pattern is taken by value, so the replacing edits a copy and leaves the table as it
        // is. With a Site UID of "abc", "SITE [{site}]/Work" becomes "SITE [abc]/Work".
        QStringList expected;
        for (QString e : row.expected)
            expected << e.replace(QLatin1String("{design}"), r.design->UID())
                            .replace(QLatin1String("{site}"), r.site->UID())
                            .replace(QLatin1String("{docs}"), r.docs->UID());

        // An ASSERT inside the row's function returns from that function alone; the wrapper is
        // what ends the test when a rename or a category deletion is refused.
        ASSERT_NO_FATAL_FAILURE(row.change(*app, r));
        app->SessionBroadcaster->ProcessQueue(true);
        EXPECT_EQ(recentPairs(), expected) << "in the run that changed it";
        // Has to come before openInTheNextRun, since the second comparison expects the same list
        // from what was written here.
        ASSERT_TRUE(File::SaveFileAndPrefs());

        ASSERT_NO_FATAL_FAILURE(openInTheNextRun());
        EXPECT_EQ(recentPairs(), expected) << "in the next run";
    }
}

// The same changes beside a second pair timed, Design/Work: whatever goes
// with Site's pair, Design/Work is offered after the save and in the next
// run (a save that writes no timers at all would lose it).
TEST_F(RecentTimersWhoseRecordsChange, AChangeToOnePairCostsNoOtherPair) {
    struct Records {
        std::shared_ptr<Project> design, site;
        std::shared_ptr<Category> work, other;
        std::shared_ptr<Session> siteWork;
    };
    const struct {
        const char* name;
        std::function<void(App&, Records&)> change;
    } rows[] = {
        {"Site deleted", [](App&, Records& r) { r.site->DeleteMe(true); }},
        {"Site's session deleted", [](App&, Records& r) { r.siteWork->Delete(false, nullptr, true, false); }},
        {"Other deleted with no replacement",
         [](App& a, Records& r) { a.CatKeeper->DeleteCategory(r.other, nullptr); }},
        {"Site merged into Design", [](App& a, Records& r) { a.ProjectKeeper->MergeProjects(r.design, r.site); }},
        {"Site renamed", [](App& a, Records& r) { a.ProjectKeeper->RenameProject(r.site, QStringLiteral("Web")); }},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        TearDown();
        SetUp();
        app->CreateDefaultData();
        Records r;
        // Just the UIDs are kept across the opening of the file; the records are then looked up in
        // the keepers that hold the opened data.
        const QString designUid = project(QStringLiteral("Design"))->UID();
        const QString siteUid = project(QStringLiteral("Site"))->UID();
        const QString workUid = category(QStringLiteral("Work"))->UID();
        const QString otherUid = category(QStringLiteral("Other"))->UID();
        ASSERT_NO_FATAL_FAILURE(openMadeData());
        r.design = app->ProjectKeeper->FindProjectByUID(designUid);
        r.site = app->ProjectKeeper->FindProjectByUID(siteUid);
        r.work = app->CatKeeper->FindCategoryByUID(workUid);
        r.other = app->CatKeeper->FindCategoryByUID(otherUid);
        ASSERT_TRUE(r.design && r.site && r.work && r.other);
        app->TimerKeeper->EraseAll();
        ASSERT_NO_FATAL_FAILURE(timePair(r.design, r.work));
        ASSERT_NO_FATAL_FAILURE(timePair(r.site, r.other));
        // Invisible sessions of the project are passed over and the last visible one is kept, for
        // the row that deletes the session and leaves its project in place.
        for (const auto& s : r.site->GetAllSessions())
            if (!s->Invisible())
                r.siteWork = s;
        ASSERT_TRUE(r.siteWork);
        const QString designWork = QStringLiteral("Design [%1]/Work").arg(designUid);

        ASSERT_NO_FATAL_FAILURE(row.change(*app, r));
        app->SessionBroadcaster->ProcessQueue(true);
        // Looks for the one pair and does not compare the whole list, because what becomes of
        // Site's pair differs from row to row: it goes with a deleted project and stays, renamed,
        // as Web.
        EXPECT_TRUE(recentPairs().contains(designWork)) << recentPairs().join(QLatin1String("; ")).toStdString();
        ASSERT_TRUE(File::SaveFileAndPrefs());
        ASSERT_NO_FATAL_FAILURE(openInTheNextRun());
        EXPECT_TRUE(recentPairs().contains(designWork)) << recentPairs().join(QLatin1String("; ")).toStdString();
    }
}

}  // namespace
