// A project's time and money as whole projects merge into it (once, then
// the kept one again into a third, case twins among them) and as its work
// and then the project itself are deleted, before and after the file is
// saved and opened again. Figures are worked out by hand at 60.00 an hour,
// without rounding.
#include "tests/model/datafile/DataFileFixture.h"

namespace {

class TotalsThroughMerges : public DataFileFixture {
protected:
    void SetUp() override {
        DataFileFixture::SetUp();
        app->Prefs->Rounding = QStringLiteral("none");
        app->Prefs->RoundIncr = 1;
        app->Prefs->FixBounds();
        rate60 = newCategory(QStringLiteral("Build"), Currency::fromUnits(60));
    }

    // "total seconds|money in cents|sessions", "gone" without the project.
    std::string figures(const QString& name) const {
        const auto p = projectNamed(name);
        if (!p || p->Deleted())
            return "gone";
        qint64 cents = 0;
        int entries = 0;
        for (const auto& s : p->GetAllSessions()) {
            if (!s || s->Invisible() || s->Deleted())
                continue;
            ++entries;
            cents += s->GetMoney(true, true).raw() / 100;
        }
        return QStringLiteral("%1|%2|%3").arg(qint64(p->GetTotal())).arg(cents).arg(entries).toStdString();
    }

    std::shared_ptr<Category> rate60;
};

// C5, C6, D4: each step runs on what the previous left.
TEST_F(TotalsThroughMerges, TheKeptProjectCarriesEveryMergedSessionOnce) {
    auto site = newProject(QStringLiteral("Site"));
    auto twin = newProject(QStringLiteral("site"));
    auto shop = newProject(QStringLiteral("Shop"));
    newSession(site, 1800, QStringLiteral("a"), rate60);
    auto b = newSession(site, 2700, QStringLiteral("b"), rate60);
    newSession(twin, 900, QStringLiteral("c"), rate60);
    newSession(shop, 600, QStringLiteral("d"), rate60);
    flush();

    struct Step {
        const char* what;
        std::function<void()> run;
        const char* site;
        const char* twin;
        const char* shop;
    };
    const std::vector<Step> steps = {
        {"start", [] {}, "4500|7500|2", "900|1500|1", "600|1000|1"},
        {"the twin merged into Site", [&] { app->ProjectKeeper->MergeProjects(site, twin); },
         "5400|9000|3", "gone", "600|1000|1"},
        {"Site merged into Shop", [&] { app->ProjectKeeper->MergeProjects(shop, site); },
         "gone", "gone", "6000|10000|4"},
        {"b deleted from Shop", [&] { b->Delete(false, nullptr, true, false); },
         "gone", "gone", "3300|5500|3"},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        step.run();
        flush();
        EXPECT_EQ(figures(QStringLiteral("Site")), step.site);
        EXPECT_EQ(figures(QStringLiteral("site")), step.twin);
        EXPECT_EQ(figures(QStringLiteral("Shop")), step.shop);
    }

    ASSERT_TRUE(projectsSavedAndReopened());
    EXPECT_EQ(figures(QStringLiteral("Shop")), "3300|5500|3");
    EXPECT_EQ(figures(QStringLiteral("Site")), "gone");
    EXPECT_EQ(figures(QStringLiteral("site")), "gone");
}

// C6
TEST_F(TotalsThroughMerges, ADeletedProjectLeavesNoWorkBehindAfterAReopen) {
    auto site = newProject(QStringLiteral("Site"));
    auto shop = newProject(QStringLiteral("Shop"));
    const QString a = newSession(site, 1800, QStringLiteral("a"), rate60)->UID;
    const QString b = newSession(site, 2700, QStringLiteral("b"), rate60)->UID;
    newSession(shop, 600, QStringLiteral("d"), rate60);
    flush();

    app->ProjectKeeper->Delete(site);
    flush();
    EXPECT_EQ(figures(QStringLiteral("Site")), "gone");
    EXPECT_EQ(figures(QStringLiteral("Shop")), "600|1000|1");
    EXPECT_TRUE(syncLogText().contains(QStringLiteral("Deleted Site ") + site->UID()));

    ASSERT_TRUE(projectsSavedAndReopened());
    EXPECT_EQ(figures(QStringLiteral("Site")), "gone");
    EXPECT_EQ(figures(QStringLiteral("Shop")), "600|1000|1");
    for (const auto& uid : {a, b}) {
        const auto s = app->SessionKeeper->GetSession(uid);
        EXPECT_TRUE(!s || s->Deleted()) << uid.toStdString();
    }
}

}  // namespace
