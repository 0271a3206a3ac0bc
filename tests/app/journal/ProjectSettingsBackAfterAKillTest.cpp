// A project's settings changed after the last save, each on a project of its
// own, and the program killed before it saved again: the next start has
// every one back, those whose setters only record the change (notes, job
// number, hourly rate, default category) as well as those that also tell
// the project lists (archived, unarchived, budget, menu place, colour).
#include "tests/app/journal/JournalFixture.h"

#include "model/category/CatKeeper_o.h"
#include "model/category/Category.h"
#include "model/project/Project.h"

#include <functional>

namespace {

using ProjectSettingsBackAfterAKill = JournalFixture;

// Kind 4 on the cases of A and C: a change owed to the file at a kill.
TEST_F(ProjectSettingsBackAfterAKill, EachChangeComesBack) {
    loadNewFile();
    auto design = Category::make(QStringLiteral("Design work"), Currency::fromUnits(95), 0x336699, QString());
    app->CatKeeper->AddNewCategory(design, true);
    const struct {
        const char* project;
        std::function<void(Project&)> change;
        std::function<bool(const Project&)> back;
    } cases[] = {
        {"Archived", [](Project& p) { p.SetArchived(true); }, [](const Project& p) { return p.Archived(); }},
        {"Unarchived", [](Project& p) { p.SetArchived(false); }, [](const Project& p) { return !p.Archived(); }},
        {"Notes", [](Project& p) { p.SetNotes(QStringLiteral("call back\r\non Monday")); },
         [](const Project& p) { return p.Notes() == QStringLiteral("call back\r\non Monday"); }},
        {"Job", [](Project& p) { p.SetJobNumber(QStringLiteral("J-204")); },
         [](const Project& p) { return p.JobNumber() == QStringLiteral("J-204"); }},
        {"Rate", [](Project& p) { p.SetHourlyRate(Currency::fromCents(8550)); },
         [](const Project& p) { return p.HourlyRate() == Currency::fromCents(8550); }},
        {"Category", [&](Project& p) { p.SetDefaultCategory(design); },
         [](const Project& p) {
             auto& q = const_cast<Project&>(p);
             return q.DefaultCategory() && q.DefaultCategory()->Name() == QStringLiteral("Design work");
         }},
        {"Budget", [](Project& p) { p.SetBudgetedHours(12.75); },
         [](const Project& p) { return p.BudgetedHours() == 12.75; }},
        {"Order", [](Project& p) { p.SetMenuOrder(7); }, [](const Project& p) { return p.MenuOrder() == 7; }},
        {"Colour", [](Project& p) { p.SetIconColor(0x00c08040u); },
         [](const Project& p) { return p.IconColor() == 0x00c08040u; }},
    };
    for (const auto& c : cases) {
        auto p = std::make_shared<Project>(QString::fromLatin1(c.project), QString());
        app->ProjectKeeper->AddNewProject(p, true, false);
        if (QLatin1String(c.project) == QLatin1String("Unarchived"))
            p->SetArchived(true);
        addSession(p, 600, QString::fromLatin1(c.project) + QStringLiteral(" work"));
    }
    ASSERT_TRUE(File::SaveFile());

    for (const auto& c : cases) {
        auto p = app->ProjectKeeper->FindProject(QString::fromLatin1(c.project), true);
        ASSERT_TRUE(p) << c.project;
        c.change(*p);
    }
    killAndStart();

    for (const auto& c : cases) {
        SCOPED_TRACE(c.project);
        const auto p = app->ProjectKeeper->FindProject(QString::fromLatin1(c.project), true);
        ASSERT_TRUE(p);
        EXPECT_TRUE(c.back(*p)) << "the change made before the kill is back";
        EXPECT_EQ(notesIn(QString::fromLatin1(c.project)), QStringList{QString::fromLatin1(c.project) + " work"});
    }
}

}  // namespace
