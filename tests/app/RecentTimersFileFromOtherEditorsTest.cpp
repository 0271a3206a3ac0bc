// The recent timers file as another editor or computer leaves it: a byte
// order mark before its first line, old Mac line ends (a lone CR), CR LF,
// a Latin-1 byte, records in another order: the records that name
// this file's projects and categories are read, newest first.
#include "tests/app/MainWindowProgramFixture.h"
#include "tests/support/LocalTimeText.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/ScopedHome.h"

#include "model/category/CatKeeper_o.h"
#include "model/category/Category.h"
#include "ui/main/TimerKeeper.h"

namespace {

class RecentTimersFileFromOtherEditors : public MainWindowProgram {
protected:
    void SetUp() override {
        MainWindowProgram::SetUp();
        clock->setNow(wallClockMs(QDate(2026, 3, 10), QTime(12, 0)));
    }
    ScopedHome home;
};

TEST_F(RecentTimersFileFromOtherEditors, RecordsOfThisFilesRecordsAreReadNewestFirst) {
    const QByteArray older = "Design |=| Work |=| 2026-03-10 10:00:00";
    const QByteArray newer = "Site |=| Other |=| 2026-03-10 11:00:00";
    const struct {
        const char* name;
        QByteArray file;
        QStringList pairs;  // newest first
    } rows[] = {
        {"as written here", "Version\n1\n" + older + "\n" + newer, {"Site/Other", "Design/Work"}},
        {"a byte order mark", "\xEF\xBB\xBFVersion\n1\n" + older + "\n" + newer, {"Site/Other", "Design/Work"}},
        {"lone CR line ends", "Version\r1\r" + older + "\r" + newer + "\r", {"Site/Other", "Design/Work"}},
        {"CR LF and a last line end", "Version\r\n1\r\n" + older + "\r\n" + newer + "\r\n",
         {"Site/Other", "Design/Work"}},
        // Text that is no UTF-8 is read as Latin-1, as such a file was meant.
        {"a Latin-1 name beside good records", "Version\n1\n" + older + "\nCaf\xE9 |=| Work |=| 2026-03-10 11:30:00\n" +
                                                   newer,
         {"Café/Work", "Site/Other", "Design/Work"}},
        {"the records in another order", "Version\n1\n" + newer + "\n" + older, {"Site/Other", "Design/Work"}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        TearDown();
        SetUp();
        app->CreateDefaultData();
        for (const char* p : {"Design", "Site", "Café"})
            app->ProjectKeeper->AddNewProject(std::make_shared<Project>(QString::fromUtf8(p), QString()), true, false);
        for (const char* c : {"Work", "Other"})
            app->CatKeeper->AddNewCategory(Category::make(QString::fromLatin1(c), Currency(), 0, QString()), false);
        ASSERT_NO_FATAL_FAILURE(openMadeData());
        app->TimerKeeper->EraseAll();
        writeText(TimerKeeper::FilePath(), row.file);
        app->TimerKeeper->Read();

        QStringList pairs;
        const auto list = app->TimerKeeper->GetInvisibleRecentSessions();
        ASSERT_TRUE(list.has_value());
        for (const auto& s : *list)
            pairs << s->myProject()->Name() + QLatin1Char('/') + s->TheCategory()->Name();
        EXPECT_EQ(pairs.join(QLatin1String("; ")).toStdString(), row.pairs.join(QLatin1String("; ")).toStdString());
    }
}

}  // namespace
