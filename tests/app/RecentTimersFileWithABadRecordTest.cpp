// A recent timers file in which one record's moment cannot be read (a word, a
// day that does not exist, nothing at all) or that carries a field more: the
// records around it are still offered, newest first.
#include "tests/app/MainWindowProgramFixture.h"
#include "tests/support/LocalTimeText.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/ScopedHome.h"

#include "model/category/CatKeeper_o.h"
#include "model/category/Category.h"
#include "ui/main/TimerKeeper.h"

namespace {

// Each row writes a timers file, reads it back through TimerKeeper and compares the pairs offered.
class RecentTimersFileWithABadRecord : public MainWindowProgram {
protected:
    void SetUp() override {
        MainWindowProgram::SetUp();
        clock->setNow(wallClockMs(QDate(2026, 3, 10), QTime(12, 0)));
    }
    // A member, so it outlives the TearDown and SetUp between rows; each row writes its timers
    // file afresh.
    ScopedHome home;
};

// C28.
TEST_F(RecentTimersFileWithABadRecord, TheRecordsAroundItAreStillRead) {
    const QByteArray older = "Design |=| Work |=| 2026-03-10 10:00:00";
    const QByteArray newer = "Site |=| Other |=| 2026-03-10 11:00:00";
    const struct {
        const char* name;
        // Names Site/Work, a pair neither good record has, so accepting it shows as a third entry:
        // with the moment 10:30 it belongs between 11:00 and 10:00.
        QByteArray bad;
        QStringList pairs;  // newest first
    } rows[] = {
        {"a word for the moment", "Site |=| Work |=| yesterday", {"Site/Other", "Design/Work"}},
        {"a day that does not exist", "Site |=| Work |=| 2026-02-30 10:00:00", {"Site/Other", "Design/Work"}},
        {"an empty moment", "Site |=| Work |=| ", {"Site/Other", "Design/Work"}},
        {"a field more after a good moment", "Site |=| Work |=| 2026-03-10 10:30:00 |=| more",
         {"Site/Other", "Site/Work", "Design/Work"}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // The framework has already run SetUp once before the body, so each row closes that
        // program before starting its own; the last one is closed by the framework.
        TearDown();
        SetUp();
        app->CreateDefaultData();
        for (const char* p : {"Design", "Site"})
            app->ProjectKeeper->AddNewProject(std::make_shared<Project>(QString::fromUtf8(p), QString()), true, false);
        for (const char* c : {"Work", "Other"})
            app->CatKeeper->AddNewCategory(Category::make(QString::fromLatin1(c), Currency(), 0, QString()), false);
        ASSERT_NO_FATAL_FAILURE(openMadeData());
        app->TimerKeeper->EraseAll();
        // The bad record stands between the good ones: a reader that gave up there would lose
        // Site/Other, which follows it.
        writeText(TimerKeeper::FilePath(), "Version\n1\n" + older + "\n" + row.bad + "\n" + newer);
        app->TimerKeeper->Read();

        QStringList pairs;
        const auto list = app->TimerKeeper->GetInvisibleRecentSessions();
        ASSERT_TRUE(list.has_value());
        for (const auto& s : *list)
            pairs << s->myProject()->Name() + QLatin1Char('/') + s->TheCategory()->Name();
        // Joined in list order without sorting, so a wrong order fails as well as a missing or
        // extra pair.
        EXPECT_EQ(pairs.join(QLatin1String("; ")).toStdString(), row.pairs.join(QLatin1String("; ")).toStdString());
    }
}

}  // namespace
