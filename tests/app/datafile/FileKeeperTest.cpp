// Auto-save on a clock that stands still, the backup copies, their names and
// their pruning, and the crash-recovery copy.
#include "tests/app/datafile/LifeCycleFixture.h"
#include "tests/support/ClockEdges.h"
#include "tests/support/LocalTimeText.h"

#include "sync/cloud/DravikBase.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <utime.h>

namespace {

// Fixture for the keeper's tick. Calls the keeper would put off with its timer land in a list
// instead, so a test decides when they run and can read how long each was to wait, without any
// real waiting.
class AutoSave : public LifeCycleFixture {
protected:
    void SetUp() override {
        LifeCycleFixture::SetUp();
        keeper = app->FileKeeper;
        keeper->SetSchedulerForTests([this](int ms, std::function<void()> call) {
            delays << ms;
            pending.push_back(std::move(call));
        });
    }
    // The list is moved out before the calls run, because a call may schedule itself again and
    // push into pending; looping over that same vector while it grows would leave the iterators
    // dangling. One firePending is therefore exactly one round: what a call schedules waits for
    // the next firePending.
    void firePending() {
        auto calls = std::move(pending);
        pending.clear();
        for (auto& c : calls)
            c();
    }
    std::shared_ptr<FileKeeper> keeper;
    QList<int> delays;
    std::vector<std::function<void()>> pending;
};

TEST_F(AutoSave, TicksEveryThirtyMinutesAndSavesOnlyChangedData) {
    // 1800000 ms is 30 × 60 × 1000. The tests do not wait for the timer; they call Event_Action,
    // the tick's work, themselves.
    EXPECT_EQ(keeper->Timer().interval(), 1800000);
    EXPECT_FALSE(keeper->Timer().isSingleShot());
    EXPECT_TRUE(keeper->Timer().isActive());

    auto web = loadNewFile();
    // The load's own changes are heard at its save, which is no auto-save:
    // they stay owed to the next tick.
    EXPECT_TRUE(keeper->Dirty);
    keeper->Event_Action();
    EXPECT_FALSE(keeper->Dirty);
    // The first save made copies of its own. They are removed so that the empty folder checked
    // below speaks for the second tick alone.
    for (const QString& name : backups())
        QFile::remove(backupPath() + QLatin1Char('/') + name);
    const QByteArray saved = bytesOf(dataPath());
    // Capturing starts after the first save, so the "AutoSaved..." looked for at the end can come
    // from the last tick and not from that earlier one.
    LogCapture log;
    keeper->Event_Action();
    EXPECT_TRUE(log.msgs().contains(QStringLiteral("Went to save but no new data")));
    EXPECT_TRUE(backups().isEmpty()) << "a tick with nothing changed makes no backup";

    // A record change reaches the keeper through the change keeper.
    addSession(web, 600, QStringLiteral("more work"));
    // The change sits in the broadcaster's queue until it is processed. SetDirty is deliberately
    // absent here: the flag has to be raised by the delivered change.
    app->ChangeKeeper->GetBroadcaster()->ProcessQueue(true);
    ASSERT_TRUE(keeper->Dirty);
    keeper->Event_Action();
    EXPECT_FALSE(keeper->Dirty);
    EXPECT_TRUE(log.msgs().contains(QStringLiteral("AutoSaved...")));
    EXPECT_NE(bytesOf(dataPath()), saved);
    EXPECT_TRUE(bytesOf(dataPath()).contains("more work"));
    // A single file with the "Current" name also means that no daily, weekly or monthly copy was
    // made by this run.
    ASSERT_EQ(backups().size(), 1);
    EXPECT_TRUE(backups().first().startsWith(QStringLiteral("Work (Current AutoBackup) ")));
}

// The tick finds the period on and schedules a retry in 30000 ms; firing that retry finds it still
// on and schedules a second. Once the period is over, firing the second one saves and schedules
// nothing, so the list of delays stays at two.
TEST_F(AutoSave, LowCPUPeriodPutsTheSaveOffInThirtySecondSteps) {
    loadNewFile();
    keeper->SetDirty();
    app->SetAvoidCPU(true);
    keeper->Event_Action();
    firePending();
    EXPECT_EQ(delays, (QList<int>{30000, 30000}));
    EXPECT_TRUE(keeper->Dirty) << "nothing is saved while the low-CPU period lasts";
    app->SetAvoidCPU(false);
    firePending();
    EXPECT_EQ(delays.size(), 2);
    EXPECT_FALSE(keeper->Dirty);
}

TEST_F(AutoSave, TroubleMessageAtEveryThirdFailureInARow) {
    loadNewFile();
    const QByteArray saved = bytesOf(dataPath());
    keeper->SetDirty();
    // The forced failure stays in force for all six ticks. It strikes while the data is being
    // written, and the file in place must still hold its old bytes afterwards.
    SafeFileWriter::detail::FailAtStepForTests(SafeFileWriter::detail::Step::WriteData);
    QList<int> shownAt;
    for (int tick = 1; tick <= 6; ++tick) {
        // Comparing the number of questions before and after a tick ties each message to its tick:
        // 1 and 2 are silent, 3 speaks, 4 and 5 are silent, 6 speaks. The count of failures thus
        // goes on past the first message.
        const auto before = dialogs.asked.size();
        keeper->Event_Action();
        if (dialogs.asked.size() > before) {
            shownAt << tick;
            EXPECT_TRUE(dialogs.asked.last().startsWith(QStringLiteral("Bellwick is having trouble saving your data.")));
        }
    }
    EXPECT_EQ(shownAt, (QList<int>{3, 6}));
    EXPECT_TRUE(keeper->Dirty) << "a failed save leaves the data marked changed";
    EXPECT_EQ(bytesOf(dataPath()), saved);
    // The backup run still follows each failure (on a full disk its copy
    // fails too).
    EXPECT_TRUE(Debug::WarningHistory().contains(QStringLiteral("Current backup failed.")));
}

TEST_F(AutoSave, NoFileLoadedMeansNothingHappens) {
    // Marked changed on purpose, so that the missing file, and not a lack of changes, is what
    // stops the save. DoBackups is called on its own as well, since it must hold back without
    // relying on the tick.
    keeper->SetDirty();
    keeper->Event_Action();
    keeper->DoBackups();
    EXPECT_FALSE(QFile::exists(dataPath()));
    EXPECT_TRUE(backups().isEmpty());
}

// ---- periodic copies ----

class Backups : public LifeCycleFixture {
protected:
    void SetUp() override {
        LifeCycleFixture::SetUp();
        loadNewFile();
    }
    // The prefix runs through the closing bracket and the space before the stamp. A recovery copy,
    // "Work (Recovery AutoBackup).bwd", has no such space and a name with a folder tag has another
    // base, so neither is ever counted.
    int copiesOf(const QString& kind) const {
        int n = 0;
        for (const QString& name : backups())
            n += name.startsWith(QStringLiteral("Work (") + kind + QStringLiteral(" AutoBackup) ")) ? 1 : 0;
        return n;
    }
    // Makes a file with that name whose birth and modification come in the
    // order of the calls.
    void makeOldCopy(const QString& name, int age) {
        // The modification time becomes 1700000000 minus age, so a larger age is an older file.
        // utime can not set the birth time, which is why callers have to create the oldest copy
        // first if both orders are to agree.
        const QString path = backupPath() + QLatin1Char('/') + name;
        writeText(path, "old copy");
        utimbuf times{time_t(1700000000 - age), time_t(1700000000 - age)};
        ASSERT_EQ(::utime(path.toLocal8Bit().constData(), &times), 0);
    }
};

// Each period is tried at its exact length and one second past it: 86400 s is a day, 604800 s
// seven days, 2419200 s twenty-eight days. Equal to the period is not yet due. The member pointer
// in each row lets one loop set and read whichever field the row names.
TEST_F(Backups, EachKindIsDueOnlyAfterItsWholePeriod) {
    struct Row {
        const char* kind;
        std::optional<Date> Preferences_o::*last;
        qint64 secondsAgo;
        bool due;
    };
    const Row rows[] = {
        {"Daily", &Preferences_o::BackupLastDaily, 86400, false},
        {"Daily", &Preferences_o::BackupLastDaily, 86401, true},
        {"Weekly", &Preferences_o::BackupLastWeekly, 604800, false},
        {"Weekly", &Preferences_o::BackupLastWeekly, 604801, true},
        {"Monthly", &Preferences_o::BackupLastMonthly, 2419200, false},
        {"Monthly", &Preferences_o::BackupLastMonthly, 2419201, true},
        // The last copy's moment lies ahead: the clock was set back since.
        {"Daily", &Preferences_o::BackupLastDaily, -3600, true},
        {"Weekly", &Preferences_o::BackupLastWeekly, -86400, true},
        {"Monthly", &Preferences_o::BackupLastMonthly, -31536000, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.kind) + " " + std::to_string(row.secondsAgo));
        // Copies of the row before are cleared, or they would be counted again in this row.
        for (const QString& name : backups())
            QFile::remove(backupPath() + QLatin1Char('/') + name);
        Preferences_o& p = *app->Prefs;
        const Date now = Date::now();
        // All three kinds start as just copied, so the row's own kind is the one that can fall
        // due.
        p.BackupLastDaily = p.BackupLastWeekly = p.BackupLastMonthly = now;
        Date last = now;
        // A negative secondsAgo puts the last copy ahead of the clock: with -3600 the stored
        // moment is now + 3600, an hour from now.
        last.SetTotalSeconds(now.TotalSeconds() - double(row.secondsAgo));
        p.*row.last = last;
        app->FileKeeper->DoBackups();
        EXPECT_EQ(copiesOf(QString::fromLatin1(row.kind)), row.due ? 1 : 0);
        EXPECT_EQ(copiesOf(QStringLiteral("Current")), 1);
        // The stored moment moves to now when a copy was made and otherwise stays untouched.
        // Moving it without a copy would put the next one off by a whole period.
        EXPECT_EQ((p.*row.last)->TotalSeconds(), row.due ? now.TotalSeconds() : last.TotalSeconds());
    }
}

TEST_F(Backups, AFailedPeriodicCopyIsDueAgainAtTheNextRun) {
    Preferences_o& p = *app->Prefs;
    Date last = Date::now();
    // 90000 s is 25 hours, an hour past the daily period, so the copy is due at once.
    last.SetTotalSeconds(last.TotalSeconds() - 90000);
    p.BackupLastDaily = last;
    // A newer file where the daily copy would go makes that copy refused.
    const QString daily = backupPath() + QStringLiteral("/Work (Daily AutoBackup) ") +
                          FileKeeper::BackupStamp(Date::now()) + QStringLiteral(".bwd");
    writeText(daily, "newer");
    utimbuf future{time_t(4000000000), time_t(4000000000)};
    ASSERT_EQ(::utime(daily.toLocal8Bit().constData(), &future), 0);
    app->FileKeeper->DoBackups();
    // The refused copy must leave the old moment in place; that is what makes the next run try
    // again. The newer file in its way keeps its content.
    EXPECT_EQ(p.BackupLastDaily->TotalSeconds(), last.TotalSeconds());
    EXPECT_EQ(bytesOf(daily), "newer");
    ASSERT_TRUE(QFile::remove(daily));
    // A minute later the stored moment can be told from the one of the refused run, so the last
    // check proves that the second run set it.
    advance(60);
    app->FileKeeper->DoBackups();
    EXPECT_EQ(copiesOf(QStringLiteral("Daily")), 1);
    EXPECT_EQ(p.BackupLastDaily->TotalSeconds(), Date::now().TotalSeconds());
}

TEST_F(Backups, CloudSyncCopiesTheLocalDatabaseUnderTheUsersName) {
    const QString db = dir->path() + QStringLiteral("/local.sqlite");
    ASSERT_TRUE(app->Dravik->OpenDB(db));
    app->Dravik->mCurrentUserName = QStringLiteral("ann@example.org");
    app->Prefs->WinPrefSyncCloud = true;
    // Two runs in a row, because the database copy has a fixed name without a stamp: the second
    // run meets the copy of the first. The clock does not move between them, so both give the
    // "Current" copy the same name and one file is left.
    app->FileKeeper->DoBackups();
    app->FileKeeper->DoBackups();
    const QString copy = backupPath() + QStringLiteral("/ann@example.org.dat");
    // Every SQLite 3 database file begins with this text, so the copy is a real database and not
    // an empty file.
    EXPECT_TRUE(bytesOf(copy).startsWith("SQLite format 3"));
    EXPECT_EQ(copiesOf(QStringLiteral("Current")), 1) << "the data file is copied too";
    app->Dravik->CloseDB();
    app->Prefs->WinPrefSyncCloud = false;
}

TEST_F(Backups, BackupsSwitchedOffMakeNoCopy) {
    app->Prefs->Backup = false;
    app->FileKeeper->DoBackups();
    EXPECT_TRUE(backups().isEmpty());
}

// Prunes with the prefix "Work (Current" among files that resemble it. Keeping 20 of 21 deletes
// just copy 0; keeping 1, 0 or -1 leaves copy 20, as the newest copy survives whatever number is
// set.
TEST_F(Backups, PruningKeepsTheNewestOfItsOwnBaseAndKind) {
    struct Row {
        int64_t keep;
        int left;  // of the 21 "Current" copies
    };
    // Names pruning has to leave alone. Some start with the very prefix that is passed in, such as
    // "Work (Current notes).bwd", so a plain comparison of beginnings would delete them; others
    // differ in kind, in base name or merely in letter case.
    const QStringList strangers = {QStringLiteral("Work (Current log) (Current AutoBackup) 1 Jan 2026.bwd"),
                                   QStringLiteral("Work (Daily log) (Current AutoBackup) 1 Jan 2026.bwd"),
                                   QStringLiteral("Work (Daily AutoBackup) 1 Jan 2026.bwd"),
                                   QStringLiteral("Work (Recovery AutoBackup).bwd"),
                                   QStringLiteral("Work (Current notes).bwd"),
                                   QStringLiteral("Workshop (Current AutoBackup) 1 Jan 2026.bwd"),
                                   // Copies of "work.bwd" and "WORK.bwd", other files on Linux.
                                   QStringLiteral("work (Current AutoBackup) 1 Jan 2026.bwd"),
                                   QStringLiteral("WORK (current AutoBackup) 5.bwd"),
                                   QStringLiteral("Alice.dat")};
    for (const Row row : {Row{20, 20}, Row{1, 1}, Row{0, 1}, Row{-1, 1}}) {
        SCOPED_TRACE(row.keep);
        for (const QString& name : backups())
            QFile::remove(backupPath() + QLatin1Char('/') + name);
        // Copy 0 gets age 100 and copy 20 age 80, and they are created in that order, so birth and
        // modification agree on which is older.
        for (int i = 0; i < 21; ++i)
            makeOldCopy(QStringLiteral("Work (Current AutoBackup) ") + QString::number(i) + QStringLiteral(".bwd"),
                        100 - i);
        // Age 1000 makes these older by modification than all 21 copies, so pruning that wrongly
        // took them in by that time would pick them first.
        for (const QString& s : strangers)
            makeOldCopy(s, 1000);
        app->Prefs->BackupNumberToKeep = row.keep;
        app->FileKeeper->RemoveOldBackups(QStringLiteral("Work (Current"));
        QStringList left = backups();
        for (const QString& s : strangers) {
            EXPECT_TRUE(left.contains(s)) << s.toStdString();
            left.removeAll(s);
        }
        EXPECT_EQ(left.size(), row.left);
        EXPECT_TRUE(left.contains(QStringLiteral("Work (Current AutoBackup) 20.bwd"))) << "the newest stays";
        if (row.left == 20)
            EXPECT_FALSE(left.contains(QStringLiteral("Work (Current AutoBackup) 0.bwd"))) << "the oldest goes";
    }
}

// Whether quick copies share a birth time depends on the file system the
// test runs on; the order is decided here from given times instead.
// The moments of the last copies and of the last update check, which the
// preferences file keeps as wall-clock seconds, are read back at the offset
// of their own day: half a year later, in the other season, each is the
// moment it was taken, at each edge of the zone's clock. The file cannot
// tell the two passes of the hour the clocks go back apart: a moment of that
// hour reads as one of them.
TEST_F(Backups, StoredMomentsReadBackAtTheOffsetOfTheirOwnDay) {
    // Each field is written at an edge of the clock and read 183 days later, when a zone with two
    // seasons has its other offset. Applying the offset of the day of reading would shift the
    // moment by the difference between the two.
    const QList<ClockEdge> edges = ClockEdges();
    ASSERT_FALSE(edges.isEmpty()) << TestZone().toStdString();
    using Field = std::optional<Date> Preferences_o::*;
    const std::pair<Field, const char*> fields[] = {
        {&Preferences_o::BackupLastHourly, "BackupLastHourly"},
        {&Preferences_o::BackupLastDaily, "BackupLastDaily"},
        {&Preferences_o::BackupLastWeekly, "BackupLastWeekly"},
        {&Preferences_o::BackupLastMonthly, "BackupLastMonthly"},
        {&Preferences_o::CheckUpdatesLastCheck, "CheckUpdatesLastCheck"},
    };
    for (const ClockEdge& edge : edges) {
        const QString at = QString::fromLatin1(edge.at);
        clock->setNow(localTextMs(at));
        for (const auto& [field, name] : fields)
            (*app->Prefs).*field = Date::now();
        ASSERT_TRUE(app->Prefs->Write());
        advance(183 * 86400);
        // A fresh object is read, so that the values come from the file and not from the fields
        // set in memory above.
        Preferences_o read;
        read.Read();
        const bool repeated = QByteArray(edge.name).startsWith("autumn night");
        for (const auto& [field, name] : fields) {
            SCOPED_TRACE(QStringLiteral("%1 at %2 (%3)").arg(QLatin1String(name), QLatin1String(edge.name), at)
                             .toStdString());
            ASSERT_TRUE((read.*field).has_value());
            const Date d = *(read.*field);
            if (!repeated) {
                EXPECT_EQ(localText(d).toStdString(), at.toStdString());
                continue;
            }
            // In the repeated hour the text is compared without its end, where the two passes may
            // differ. The offset is then checked by itself: GMTOffset is in hours, so 5.5 becomes
            // 19800 s, and it has to be the one in force at the moment that was read.
            EXPECT_EQ(localText(d).left(19).toStdString(), at.left(19).toStdString());
            EXPECT_EQ(clock->localOffsetSecondsAt(qint64(d.UnixSeconds())), int(std::lround(d.GMTOffset() * 3600)))
                << "a moment the local clock showed";
        }
    }
}

// A daily copy made the evening before the clocks change is due a day of
// elapsed time later, not an hour (half an hour at Lord Howe) before or
// after: the last copy's moment comes from the preferences file read after
// the change. In a zone without changes, the evening before an ordinary day.
TEST_F(Backups, ADailyCopyIsDueADayLaterAcrossTheNightTheClocksChange) {
    const QList<ClockEdge> edges = ClockEdges();
    ASSERT_FALSE(edges.isEmpty()) << TestZone().toStdString();
    for (const ClockEdge& edge : edges) {
        // The "23:55" rows lie on the day the clocks went back, the "00:10"
        // rows on the day after they went forward.
        if (!QByteArray(edge.name).startsWith("23:55") && !QByteArray(edge.name).startsWith("00:10"))
            continue;
        const QDate day = QDate::fromString(QString::fromLatin1(edge.at).left(10), Qt::ISODate);
        const qint64 last = wallClockMs(day.addDays(-1), QTime(23, 0));
        SCOPED_TRACE(QStringLiteral("the last daily copy at %1, %2")
                         .arg(wallClockText(day.addDays(-1), QTime(23, 0)), QLatin1String(edge.name))
                         .toStdString());
        for (const QString& name : backups())
            QFile::remove(backupPath() + QLatin1Char('/') + name);
        clock->setNow(last);
        // Weekly and monthly are set too, so neither can fall due within the day that is tested.
        app->Prefs->BackupLastDaily = app->Prefs->BackupLastWeekly = app->Prefs->BackupLastMonthly = Date::now();
        ASSERT_TRUE(app->Prefs->Write());
        // 86400 - 900 is 85500 s of elapsed time. If the clocks went back an hour in between, the
        // wall shows 21:45 here for a copy made at 23:00. The 15 minute margin on either side is
        // smaller than even a half-hour shift, so an error of that size is caught.
        clock->setNow(last + (86400 - 15 * 60) * 1000);
        // The clock is moved before the reading, and a new object replaces the one in memory, so
        // the last moment has to survive the file under the later day's offset.
        app->Prefs = std::make_shared<Preferences_o>();
        app->Prefs->Read();
        app->FileKeeper->DoBackups();
        EXPECT_EQ(copiesOf(QStringLiteral("Daily")), 0) << "a quarter of an hour before the day has passed";
        advance(30 * 60);
        app->FileKeeper->DoBackups();
        EXPECT_EQ(copiesOf(QStringLiteral("Daily")), 1) << "a quarter of an hour after";
    }
}

// Each pair is asked both ways round. Two copies alike in both times must give false twice, as a
// sort needs from its comparison. In the first row a was born 4 ms earlier and goes first although
// it was modified 8 s later.
TEST(BackupOrder, TheEarlierBirthGoesFirstAndOneTickIsToldByTheModification) {
    const auto at = [](qint64 ms) { return QDateTime::fromMSecsSinceEpoch(1700000000000 + ms, Qt::UTC); };
    struct Row {
        const char* name;
        FileKeeper::CopyTimes a, b;
        bool aFirst, bFirst;
    };
    const Row rows[] = {
        {"born apart: the birth decides, whatever the modification", {at(0), at(9000)}, {at(4), at(1000)}, true,
         false},
        {"born in one tick: the earlier modification first", {at(0), at(2000)}, {at(0), at(1000)}, false, true},
        {"born in one tick, modified a millisecond apart", {at(0), at(1000)}, {at(0), at(1001)}, true, false},
        {"alike in both: neither first", {at(0), at(1000)}, {at(0), at(1000)}, false, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(FileKeeper::MadeBefore(r.a, r.b), r.aFirst);
        EXPECT_EQ(FileKeeper::MadeBefore(r.b, r.a), r.bFirst);
    }
}

TEST_F(Backups, NamesHoldOnlyCharactersAFileNameCanHoldInEveryLocale) {
    clock->setNow(wallClockMs(QDate(2026, 3, 10), QTime(12, 0)));  // noon on the wall
    for (const char* locale : {"en_US", "ja_JP", "de_DE"}) {
        SCOPED_TRACE(locale);
        QLocale::setDefault(QLocale(QString::fromLatin1(locale)));
        const QString stamp = FileKeeper::BackupStamp(Date::now());
        EXPECT_FALSE(stamp.contains(QLatin1Char('/')) || stamp.contains(QLatin1Char(':')) ||
                     stamp.contains(QLatin1Char('\\')))
            << stamp.toStdString();
        EXPECT_TRUE(stamp.contains(QStringLiteral("2026"))) << stamp.toStdString();
        // Run under each locale, as the stamp follows the default locale. The name is rebuilt from
        // the same stamp and its bytes compared, which shows that the file was really created
        // under that name.
        ASSERT_TRUE(app->FileKeeper->DoBackupThisType(QStringLiteral("Current"), FolderItem(dataPath())));
        const QString expected = QStringLiteral("Work (Current AutoBackup) ") + stamp + QStringLiteral(".bwd");
        EXPECT_EQ(bytesOf(backupPath() + QLatin1Char('/') + expected), bytesOf(dataPath()));
        // The base is given up to the kind, without the closing bracket, in the form
        // RemoveOldBackups takes. Names stamped in any of these locales must be recognised, or
        // pruning would pass them over.
        EXPECT_TRUE(FileKeeper::IsBackupOf(expected, QStringLiteral("Work (Current")));
    }
    QLocale::setDefault(QLocale(QStringLiteral("ja_JP")));
    EXPECT_EQ(FileKeeper::BackupStamp(Date::now()), QString::fromUtf8("2026年3月10日 12-00"));
    QLocale::setDefault(QLocale(QStringLiteral("de_DE")));
    EXPECT_EQ(FileKeeper::BackupStamp(Date::now()), QString::fromUtf8("10. März 2026 12-00"));
}

TEST(BackupNames, EveryCharacterAFileNameCanNotHoldIsReplaced) {
    const char* rows[] = {"/", "\\", ":", "*", "?", "\"", "<", ">", "|", "\n", "\t"};
    for (const char* c : rows) {
        SCOPED_TRACE(c);
        const QString text = QStringLiteral("a") + QString::fromLatin1(c) + QStringLiteral("b");
        EXPECT_EQ(FileKeeper::FileNameSafe(text), QStringLiteral("a-b"));
    }
    // Dots, commas, spaces and letters outside ASCII stay as they are; a localised date keeps its
    // look.
    EXPECT_EQ(FileKeeper::FileNameSafe(QString::fromUtf8("10. März 2026, 12.00")), QString::fromUtf8("10. März 2026, 12.00"));
}

// Just the last extension is split off: "my.work.data.txt" gives the base "my.work.data", the
// "txt" moves into brackets, and the copy itself ends in ".bwd".
TEST_F(Backups, CopiesEndInTheDataFileExtensionAndKeepInnerDots) {
    const QString source = dir->path() + QStringLiteral("/my.work.data.txt");
    writeText(source, "text");
    ASSERT_TRUE(app->FileKeeper->DoBackupThisType(QStringLiteral("Weekly"), FolderItem(source)));
    bool found = false;
    for (const QString& name : backups())
        found |= name.startsWith(QStringLiteral("my.work.data (txt) (Weekly AutoBackup) ")) && name.endsWith(".bwd");
    EXPECT_TRUE(found) << backups().join(", ").toStdString();
}

// "A/Work.bwd" and "B/Work.bwd" backing up into one shared folder keep
// copies of their own: one's pruning leaves every copy of the other, and
// neither overwrites the other's recovery copy.
TEST_F(Backups, FilesOfOneNameInOtherFoldersKeepTheirOwnCopiesInASharedFolder) {
    const QString shared = dir->path() + QStringLiteral("/Shared backups");
    ASSERT_TRUE(QDir().mkpath(shared));
    app->Prefs->BackupPath = shared.toUtf8();
    app->Prefs->BackupNumberToKeep = 2;
    QStringList sources;
    for (const char* folder : {"A", "B"}) {
        ASSERT_TRUE(QDir(dir->path()).mkpath(QString::fromLatin1(folder)));
        sources << dir->path() + QLatin1Char('/') + QString::fromLatin1(folder) + QStringLiteral("/Work.bwd");
        writeText(sources.last(), QByteArray("data of ") + folder);
    }
    // Counted by content, since the folder tags in the names are not known beforehand.
    const auto copiesOf = [&](const QByteArray& data) {
        int n = 0;
        for (const QString& name : QDir(shared).entryList(QDir::Files))
            n += bytesOf(shared + QLatin1Char('/') + name) == data ? 1 : 0;
        return n;
    };
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(app->FileKeeper->DoBackupThisType(QStringLiteral("Current"), FolderItem(sources[0])));
        // More than a minute passes between copies because the stamp goes down to minutes; within
        // one minute the copies would share a name. Three are made and two kept.
        advance(61);
    }
    EXPECT_EQ(copiesOf("data of A"), 2);
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(app->FileKeeper->DoBackupThisType(QStringLiteral("Current"), FolderItem(sources[1])));
        advance(61);
    }
    EXPECT_EQ(copiesOf("data of B"), 2);
    EXPECT_EQ(copiesOf("data of A"), 2) << "B's pruning deleted none of A's copies";
    // Each name carries its folder's tag; the two tags differ.
    QStringList bases;
    // Cutting each name at its kind leaves the base with the tag, eight hexadecimal digits in
    // brackets. Four copies must then come down to two different bases, one for each folder.
    for (const QString& name : QDir(shared).entryList(QDir::Files))
        bases << name.left(name.indexOf(QStringLiteral(" (Current AutoBackup)")));
    bases.removeDuplicates();
    EXPECT_EQ(bases.size(), 2) << bases.join(", ").toStdString();
    for (const QString& base : bases)
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^Work \\([0-9a-f]{8}\\)$")).match(base).hasMatch())
            << base.toStdString();
    app->Prefs->FilePath = FolderItem(sources[0]);
    // The recovery path follows the data file in the preferences, so FilePath is switched between
    // the two files and put back at the end.
    const FolderItem recoveryA = app->FileKeeper->DoBackupsGetRecoveryFolder();
    app->Prefs->FilePath = FolderItem(sources[1]);
    EXPECT_NE(app->FileKeeper->DoBackupsGetRecoveryFolder().nativePath(), recoveryA.nativePath());
    app->Prefs->FilePath = FolderItem(dataPath());
}

TEST_F(Backups, CrashRecoveryCopyIsMadeWithUnwrittenCloudChangesAndDeletedWithout) {
    const QString recovery = backupPath() + QStringLiteral("/Work (Recovery AutoBackup).bwd");
    auto web = app->ProjectKeeper->FindProject(QStringLiteral("Web"));
    // A signed-in, paused writer keeps the record in its queue.
    ASSERT_TRUE(app->Dravik->OpenDB(dir->path() + QStringLiteral("/local.sqlite")));
    app->Dravik->CurrentUserID = 1;
    app->Dravik->PauseOutboundSyncing = true;
    app->Prefs->WinPrefSyncCloud = true;
    // Syncing is switched on just while the record is queued. The erase that follows runs with it
    // off and still has to make the copy, because the queue is not empty.
    ASSERT_TRUE(app->Dravik->ReceiveBC(QVariant::fromValue<SyncableDataPtr>(web)));
    app->Prefs->WinPrefSyncCloud = false;
    File::EraseAllData();
    EXPECT_EQ(bytesOf(recovery), bytesOf(dataPath()));
    EXPECT_TRUE(Debug::WarningHistory().contains(
        QStringLiteral("Quitting with data still in DB queue. Creating extra backup.")));
    // The erase signed the account out; signed in again, the writer finds
    // that the database has no tables, so the record is refused for good and
    // dropped from the queue.
    EXPECT_EQ(app->Dravik->CurrentUserID, 0);
    app->Dravik->CurrentUserID = 1;
    app->Dravik->PauseOutboundSyncing = false;
    app->Dravik->FlushOutboundQueue();
    // The queue must be empty before the second erase, since this is the one condition that
    // changes between keeping a recovery copy and deleting it.
    ASSERT_TRUE(app->Dravik->QueueSnapshot().empty());
    app->Dravik->CloseDB();
    app->Dravik->CurrentUserID = 0;
    // The first erase dropped the records, so a file is loaded again; the recovery copy is still
    // on disk and the second erase has to remove it.
    loadNewFile();
    File::EraseAllData();
    EXPECT_FALSE(QFile::exists(recovery));
}

TEST_F(Backups, ShowBackupsOpensTheFolderOrBeepsWithoutOne) {
    app->FileKeeper->ShowBackupFolder();
    EXPECT_EQ(shell.openedFolders, QStringList{backupPath()});
    // With neither a backup folder nor a data file set there is no folder to show: one beep, and
    // the list of opened folders does not grow.
    app->Prefs->BackupPath.clear();
    app->Prefs->FilePath = FolderItem();
    app->FileKeeper->ShowBackupFolder();
    EXPECT_EQ(dialogs.beeps, 1);
    EXPECT_EQ(shell.openedFolders.size(), 1);
}

TEST_F(Backups, FileChangedByAnotherProgramIsNoticed) {
    EXPECT_FALSE(app->FileKeeper->hasFileChanged());
    // This time is earlier than the one the file was just written at, so a modification time that
    // went backwards counts as a change too, not merely a later one.
    utimbuf times{time_t(1600000000), time_t(1600000000)};
    ASSERT_EQ(::utime(dataPath().toLocal8Bit().constData(), &times), 0);
    EXPECT_TRUE(app->FileKeeper->hasFileChanged());
}

}  // namespace
