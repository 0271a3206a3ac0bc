// A project's time and money as its work changes: a duration edited, a
// session moved by its project and by the move command, deleted and brought
// back, a timer run, an expense, the project archived and unarchived, and
// everything saved and opened again. Each step's figures are worked out by
// hand; every step is a place where a stale list entry would bill the hours
// twice or lose them.
#include "tests/model/datafile/DataFileFixture.h"

namespace {

class ProjectTotalsAsItsWorkChanges : public DataFileFixture {
protected:
    void SetUp() override {
        DataFileFixture::SetUp();
        app->Prefs->Rounding = QStringLiteral("none");
        app->Prefs->RoundIncr = 1;
        app->Prefs->FixBounds();
        rate60 = newCategory(QStringLiteral("Build"), Currency::fromUnits(60));
    }

    // "total seconds|money in cents|sessions and expenses" of the project.
    static std::string figures(const std::shared_ptr<Project>& p) {
        qint64 cents = 0;
        int entries = 0;
        for (const auto& s : p->GetAllSessions()) {
            if (!s || s->Invisible())
                continue;
            ++entries;
            cents += s->GetMoney(true, true).raw() / 100;
        }
        return QStringLiteral("%1|%2|%3")
            .arg(qint64(p->GetTotal()))
            .arg(cents)
            .arg(entries)
            .toStdString();
    }

    std::shared_ptr<Category> rate60;
};

// D2, C2: every step of the table runs on the state the previous left.
TEST_F(ProjectTotalsAsItsWorkChanges, TimeAndMoneyFollowEachChange) {
    auto p = newProject(QStringLiteral("Site"));
    auto q = newProject(QStringLiteral("Shop"));
    auto a = newSession(p, 1800, QStringLiteral("a"), rate60);
    auto b = newSession(p, 2700, QStringLiteral("b"), rate60);
    ASSERT_TRUE(a && b);
    const QString bUID = b->UID;
    std::shared_ptr<Session> timer;

    struct Step {
        const char* what;
        std::function<void()> run;
        const char* site;  // P's "seconds|cents|entries"
        const char* shop;  // Q's
    };
    const std::vector<Step> steps = {
        {"start: 30 min + 45 min at 60/h", [] {}, "4500|7500|2", "0|0|0"},
        {"b edited to 50 min", [&] { b->SetTime(3000); }, "4800|8000|2", "0|0|0"},
        {"a moved to Q by its project", [&] { a->SetProject(q, false); }, "3000|5000|1", "1800|3000|1"},
        {"b moved to Q by the move command",
         [&] { b = q->CopySession(bUID, true, false, false); },
         "0|0|0", "4800|8000|2"},
        {"b deleted", [&] { b->Delete(false, nullptr, true, false); }, "0|0|0", "1800|3000|1"},
        {"b brought back", [&] { b->UnDelete(); }, "0|0|0", "4800|8000|2"},
        {"a 10-minute timer on P",
         [&] {
             timer = newSession(p, 0, QStringLiteral("timer"), rate60);
             timer->StartTiming(false);
             advance(600);
             timer->StopTiming(true, true);
         },
         "600|1000|1", "4800|8000|2"},
        {"a 12.50 expense on P",
         [&] {
             p->AddExpense(Date::now(), 0, QStringLiteral("parking"), rate60, Currency::fromCents(1250), Currency(),
                           QString(), true, false, nullptr, false, QString(), true);
         },
         "600|2250|2", "4800|8000|2"},
        {"Q archived", [&] { q->SetArchived(true); }, "600|2250|2", "4800|8000|2"},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        step.run();
        flush();
        EXPECT_EQ(figures(p), step.site);
        EXPECT_EQ(figures(q), step.shop);
    }

    ASSERT_TRUE(projectsSavedAndReopened());
    auto site = projectNamed(QStringLiteral("Site"));
    auto shop = projectNamed(QStringLiteral("Shop"));
    ASSERT_TRUE(site && shop);
    EXPECT_EQ(figures(site), "600|2250|2");
    EXPECT_EQ(figures(shop), "4800|8000|2");
    EXPECT_TRUE(shop->Archived());
    shop->SetArchived(false);
    flush();
    EXPECT_FALSE(shop->Archived());
    EXPECT_EQ(figures(shop), "4800|8000|2") << "unarchiving leaves the work as it was";
}

}  // namespace
