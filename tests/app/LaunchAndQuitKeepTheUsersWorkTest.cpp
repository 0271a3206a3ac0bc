// A launch, a file handed over by the desktop, a quit and the new day, each
// against the work the user has in memory or on disk.
#include "app/Shell.h"
#include "tests/app/datafile/LifeCycleFixture.h"

#include "platform/Date.h"
#include "tests/support/LocalTimeText.h"
#include "tests/support/ScopedTZ.h"

#include <QDir>
#include <QFile>
#include <QTimeZone>

namespace {

class LaunchAndQuit : public LifeCycleFixture {
protected:
    // The sessions of the store whose notes are exactly these.
    qsizetype sessionsNoted(const QString& notes) const {
        qsizetype n = 0;
        for (const auto& s : app->SessionKeeper->GetAllSessions())
            n += !s->Invisible() && !s->Deleted() && s->Comment() == notes;
        return n;
    }
};

// L4-L5: the file already open, handed over again under another spelling of
// its path (a "." in the way, a folder reached through a link, a link to the
// file itself), is not read again over the work not yet saved.
TEST_F(LaunchAndQuit, TheOpenFileHandedOverByAnotherPathKeepsTheWorkNotYetSaved) {
    auto web = loadNewFile();
    ASSERT_TRUE(QFile::link(dir->path(), dir->path() + QStringLiteral("/through-a-link")));
    ASSERT_TRUE(QFile::link(dataPath(), dir->path() + QStringLiteral("/Work link.bwd")));
    const struct {
        const char* name;
        QString path;
    } rows[] = {
        {"L4 the same path", dataPath()},
        {"L5 a dot in the path", dir->path() + QStringLiteral("/./Work.bwd")},
        {"L5 a folder and its parent in the path", dir->path() + QStringLiteral("/Backups/../Work.bwd")},
        {"L5 through a linked folder", dir->path() + QStringLiteral("/through-a-link/Work.bwd")},
        {"L5 a link to the file", dir->path() + QStringLiteral("/Work link.bwd")},
    };
    int n = 0;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const QString notes = QStringLiteral("unsaved %1").arg(++n);
        addSession(web, 600, notes);
        const QByteArray before = bytesOf(dataPath());
        app->Event_OpenDocument(FolderItem(row.path));
        EXPECT_TRUE(File::FileLoaded);
        EXPECT_EQ(sessionsNoted(notes), 1) << "the work typed since the last save is still there";
        EXPECT_EQ(QDir::cleanPath(app->Prefs->FilePath.nativePath()), QDir::cleanPath(dataPath()));
        EXPECT_EQ(bytesOf(dataPath()), before) << "nothing read or written";
        EXPECT_TRUE(dialogs.asked.isEmpty());
    }
}

// L1-L2 (quit): a launch on a temporary or backup file that is quit without a
// change leaves the user's work in the fresh file the preferences now name,
// and the next launch opens it with that work.
TEST_F(LaunchAndQuit, ALaunchOnACopyQuitUntouchedIsOpenedWithItsWorkNextTime) {
    for (const char* launchName : {"Bellwick Temp (4).bwd", "Work (Daily AutoBackup) 10 Mar 2026 12-00.bwd"}) {
        SCOPED_TRACE(launchName);
        auto web = loadNewFile();
        addSession(web, 5400, QStringLiteral("kept work"));
        const QString copy = dir->path() + QLatin1Char('/') + QLatin1String(launchName);
        app->Prefs->FilePath = FolderItem(copy);
        ASSERT_TRUE(File::SaveFile());
        ASSERT_TRUE(app->Prefs->Write());
        File::CloseWithoutSaving(false);
        const QByteArray copyBytes = bytesOf(copy);

        // The launch on the copy, and a quit with nothing done.
        startAgain();
        ASSERT_EQ(app->Prefs->FilePath.nativePath(), copy);
        app->Event_NewDocument();
        ASSERT_TRUE(File::FileLoaded);
        EXPECT_EQ(sessionsNoted(QStringLiteral("kept work")), 1);
        const QString fresh = app->Prefs->FilePath.nativePath();
        ASSERT_NE(fresh, copy);
        EXPECT_FALSE(app->Event_CancelClose());
        EXPECT_EQ(bytesOf(copy), copyBytes) << "the copy is not written over";

        // The next launch.
        startAgain();
        EXPECT_EQ(app->Prefs->FilePath.nativePath(), fresh);
        app->Event_NewDocument();
        ASSERT_TRUE(File::FileLoaded) << "the file the preferences name is there";
        EXPECT_EQ(sessionsNoted(QStringLiteral("kept work")), 1);
        File::CloseWithoutSaving(false);
        app->SessionKeeper->EraseAll();
        app->ProjectKeeper->EraseAll();
        app->CatKeeper->EraseAll();
        QFile::remove(fresh);
        QFile::remove(copy);
        app->Prefs->FilePath = FolderItem(dataPath());
    }
}

// N9: the working day turns at 04:00 on nights the clocks change, once:
// not in either 01:30 of the autumn night nor in the hour the spring night
// skips.
TEST_F(LaunchAndQuit, TheWorkingDayTurnsAtFourOnTheNightsTheClocksChange) {
    struct Tick {
        QTime wall;
        int offsetHours;  // of that moment, to tell the two 01:30s apart
        bool begun;
    };
    const struct {
        const char* name;
        const char* zone;
        QDate night;
        std::vector<Tick> ticks;
    } rows[] = {
        {"N9 autumn in London", "Europe/London", QDate(2026, 10, 25),
         {{QTime(1, 30), 1, false}, {QTime(1, 30), 0, false}, {QTime(3, 59), 0, false}, {QTime(4, 0), 0, true},
          {QTime(23, 0), 0, false}}},
        {"N9 spring in London", "Europe/London", QDate(2026, 3, 29),
         {{QTime(0, 59), 0, false}, {QTime(2, 30), 1, false}, {QTime(3, 59), 1, false}, {QTime(4, 0), 1, true}}},
        {"N9 autumn in Sydney", "Australia/Sydney", QDate(2026, 4, 5),
         {{QTime(2, 30), 11, false}, {QTime(2, 30), 10, false}, {QTime(4, 0), 10, true}}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const ScopedTZ tz(row.zone);
        // The evening before, 18:00 on the wall.
        const QDate eve = row.night.addDays(-1);
        clock->setNow(wallClockMs(eve, QTime(18, 0)));
        app->NewDay_LastDayBroadcast = Date::now();
        int rollOvers = 0;
        for (const Tick& tick : row.ticks) {
            const QDateTime wall(row.night, tick.wall, QTimeZone(tick.offsetHours * 3600));
            clock->setNow(wall.toMSecsSinceEpoch());
            ASSERT_EQ(Date::now().Hour(), tick.wall.hour()) << "the test's moment is that wall time";
            const auto before = app->NewDay_LastDayBroadcast;
            app->NewDayCheck();
            const bool rolled = app->NewDay_LastDayBroadcast->TotalSeconds() != before->TotalSeconds() ||
                                app->NewDay_LastDayBroadcast->GMTOffset() != before->GMTOffset();
            EXPECT_EQ(rolled, tick.begun) << tick.wall.toString().toStdString() << " at +" << tick.offsetHours;
            rollOvers += rolled;
        }
        EXPECT_EQ(rollOvers, 1);
    }
}

}  // namespace
