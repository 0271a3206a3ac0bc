// What the user changes in a project is kept, through a save and a start of
// the program on the saved file: an edit that changes only letter case, and
// budget and tax figures whose binary doubles are not what was typed.
#include "tests/app/datafile/LifeCycleFixture.h"

#include "model/client/Contact.h"
#include "tests/support/QtPrinters.h"

#include <functional>

namespace {

class ProjectEditsKept : public LifeCycleFixture {
protected:
    std::shared_ptr<Project> reopened(const QString& uid) {
        EXPECT_TRUE(File::SaveFile());
        File::CloseWithoutSaving(false);
        startNewShell();
        EXPECT_TRUE(File::OpenThisDocument(FolderItem(dataPath())));
        return app->ProjectKeeper->FindProjectByUID(uid);
    }
};

// A1, A2, A4 (a calendar name in other letter case is the same calendar:
// CalendarNameSpellings)
TEST_F(ProjectEditsKept, AnEditOfLetterCaseOnlyIsKept) {
    struct Row {
        const char* field;
        QString before, after;
        std::function<void(Project&, const QString&)> set;
        std::function<QString(const Project&)> get;
    };
    const Row rows[] = {
        {"name", "acme", "Acme", [](Project& p, const QString& v) { p.SetName(v); },
         [](const Project& p) { return p.Name(); }},
        {"notes", "call bob", "Call Bob", [](Project& p, const QString& v) { p.SetNotes(v); },
         [](const Project& p) { return p.Notes(); }},
        {"job number", "j-100", "J-100", [](Project& p, const QString& v) { p.SetJobNumber(v); },
         [](const Project& p) { return p.JobNumber(); }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.field);
        auto web = loadNewFile();
        row.set(*web, row.before);
        ASSERT_TRUE(File::SaveFile());
        const qint64 stamped = qint64(web->LastModified.TotalSeconds());
        advance(60);
        row.set(*web, row.after);
        EXPECT_EQ(row.get(*web), row.after);
        EXPECT_EQ(qint64(web->LastModified.TotalSeconds()), stamped + 60) << "the change is stamped";
        const auto back = reopened(web->UID());
        ASSERT_TRUE(back);
        EXPECT_EQ(row.get(*back), row.after);
        startNewShell();
    }
}

// A5
TEST_F(ProjectEditsKept, BudgetsAndTaxRatesComeBackAsTyped) {
    const struct {
        double hours;
        qint64 cents;
        double tax;
    } rows[] = {{8.2, 1234, 8.25}, {1.15, 1, 0.07}, {0.29, 99999999, 19.6}, {4.35, 0, 7.7}};
    auto web = loadNewFile();
    for (const auto& row : rows) {
        SCOPED_TRACE(row.hours);
        web->SetBudgetedHours(row.hours);
        web->SetBudgetedMoney(Currency::fromCents(row.cents));
        web->Contact->TaxRate = row.tax;
        web = reopened(web->UID());
        ASSERT_TRUE(web);
        EXPECT_EQ(web->BudgetedHours(), row.hours);
        EXPECT_EQ(web->BudgetedMoney(), Currency::fromCents(row.cents));
        EXPECT_EQ(web->Contact->TaxRate, row.tax);
    }
}

}  // namespace
