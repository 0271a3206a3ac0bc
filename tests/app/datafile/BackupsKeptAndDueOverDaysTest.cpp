// Which automatic copies a run keeps and which it deletes, when a periodic
// copy comes due (to the second, across a clock set by hand and the autumn
// night), what the copies hold, and the backup choices changed while the
// program runs. Pruning deletes outright, so every case checks what is left
// on disk, the user's own files beside the copies included.
#include "tests/app/datafile/LifeCycleFixture.h"
#include "tests/support/ImmutableMark.h"
#include "tests/support/ScopedTZ.h"

#include "model/category/Category.h"

#include <QFileInfo>

#include <dlfcn.h>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>

namespace {

// The file system gives a file its birth from the computer's clock when it
// is made, and nothing sets it again: copies made while that clock ran ahead
// are shown by answering statx for them with the birth they would have had.
std::mutex& bornLock() {
    static std::mutex m;
    return m;
}
QHash<QByteArray, qint64>& bornAt() {  // file name: seconds since 1970
    static QHash<QByteArray, qint64> births;
    return births;
}

}  // namespace

extern "C" int statx(int dirfd, const char* path, int flags, unsigned int mask, struct statx* buf) {
    using Real = int (*)(int, const char*, int, unsigned int, struct statx*);
    static const Real real = reinterpret_cast<Real>(dlsym(RTLD_NEXT, "statx"));
    const int rc = real(dirfd, path, flags, mask, buf);
    if (rc == 0) {
        const QByteArray name = QByteArray(path).mid(QByteArray(path).lastIndexOf('/') + 1);
        const std::lock_guard<std::mutex> hold(bornLock());
        if (const auto it = bornAt().constFind(name); it != bornAt().cend()) {
            buf->stx_btime.tv_sec = *it;
            buf->stx_btime.tv_nsec = 0;
            buf->stx_mask |= STATX_BTIME;
        }
    }
    return rc;
}

namespace {

class BackupsKeptAndDueOverDays : public LifeCycleFixture {
protected:
    QStringList copies(const QString& kind) const { return copiesIn(backupPath(), QStringLiteral("Work"), kind); }
    // What the copies of that kind hold, oldest first by what they hold.
    QStringList contents(const QString& kind) const {
        QStringList out;
        for (const QString& name : copies(kind))
            out << QString::fromUtf8(bytesOf(backupPath() + QLatin1Char('/') + name));
        out.sort();
        return out;
    }
    // The data file's bytes are `text`, then a run, a minute and a second later.
    void runHolding(const QString& text) {
        writeText(dataPath(), text.toUtf8());
        app->FileKeeper->DoBackups();
        advance(61);
    }
    static Date secondsFromNow(double seconds) {
        Date d = Date::now();
        d.SetTotalSeconds(d.TotalSeconds() + seconds);
        return d;
    }
    // No periodic copy due for a day.
    void periodicNotDue() {
        Preferences_o& p = *app->Prefs;
        p.BackupLastDaily = p.BackupLastWeekly = p.BackupLastMonthly = Date::now();
    }
    static QString texts(const char* prefix, int from, int to) {
        QStringList out;
        for (int i = from; i <= to; ++i)
            out << QString::fromLatin1(prefix) + QString::number(i);
        out.sort();
        return out.join(QLatin1Char(','));
    }
};

// A1, A2, A3: copies made at the number to keep, then the number changed and
// one more run. The newest stay, the Daily copies are not counted with the
// Current ones, and a number of 0 (no number) still keeps the copy just made.
TEST_F(BackupsKeptAndDueOverDays, EachRunKeepsTheNewestCopiesOfItsKind) {
    struct Row {
        const char* name;
        int runsBefore;
        int64_t keepAfter;
        QString kept;  // what the Current copies hold after the last run
    } rows[] = {
        {"A1 at the limit of 20", 20, 20, texts("t", 2, 21)},
        {"A2 lowered from 20 to 5 with 12 copies", 12, 5, texts("t", 9, 13)},
        // Round 65 read the number kept as at least one: the copy just made
        // stays, where keeping none would leave no backup at all.
        {"A3 a keep of 0", 10, 0, texts("t", 11, 11)},
    };
    loadNewFile();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        for (const QString& name : backups())
            ASSERT_TRUE(QFile::remove(backupPath() + QLatin1Char('/') + name));
        periodicNotDue();
        const QStringList daily = {QStringLiteral("Work (Daily AutoBackup) 1 Mar 2026 at 10-00.bwd"),
                                   QStringLiteral("Work (Daily AutoBackup) 2 Mar 2026 at 10-00.bwd"),
                                   QStringLiteral("Work (Daily AutoBackup) 3 Mar 2026 at 10-00.bwd")};
        for (const QString& name : daily)
            ASSERT_NO_FATAL_FAILURE(writeText(backupPath() + QLatin1Char('/') + name, "daily"));
        app->Prefs->BackupNumberToKeep = 20;
        for (int i = 1; i <= row.runsBefore; ++i)
            runHolding(QStringLiteral("t") + QString::number(i));
        ASSERT_EQ(copies(QStringLiteral("Current")).size(), row.runsBefore);
        app->Prefs->BackupNumberToKeep = row.keepAfter;
        runHolding(QStringLiteral("t") + QString::number(row.runsBefore + 1));
        EXPECT_EQ(contents(QStringLiteral("Current")).join(QLatin1Char(',')), row.kept);
        EXPECT_EQ(copies(QStringLiteral("Daily")), daily);
    }
}

// A4, A5, A6: other data files' copies and the user's own files, named with
// the data file's name and "(Current", beside the copies: none of them is
// counted or deleted by the runs of Work.
TEST_F(BackupsKeptAndDueOverDays, NamesThatMerelyBeginLikeTheCopiesStay) {
    struct Row {
        const char* name;
        bool besideTheDataFile;
        int64_t keep;
        int runs;
        QStringList others;   // files with those names, each holding its own name
        bool userFolder;      // a folder "Work (Current old)" too
    } rows[] = {
        {"A4 other data files' copies", false, 2, 3,
         {QStringLiteral("Work (Current plan) (Current AutoBackup) 1 Mar 2026 at 10-00.bwd"),
          QStringLiteral("Work (Current plan) (Current AutoBackup) 2 Mar 2026 at 10-00.bwd"),
          QStringLiteral("Work (Current plan) (Current AutoBackup) 3 Mar 2026 at 10-00.bwd"),
          QStringLiteral("Work2 (Current AutoBackup) 1 Mar 2026 at 10-00.bwd"),
          QStringLiteral("Work2 (Current AutoBackup) 2 Mar 2026 at 10-00.bwd"),
          QStringLiteral("Work2 (Current AutoBackup) 3 Mar 2026 at 10-00.bwd"),
          QStringLiteral("WORK (Current AutoBackup) 1 Mar 2026 at 10-00.bwd"),
          QStringLiteral("WORK (Current AutoBackup) 2 Mar 2026 at 10-00.bwd"),
          QStringLiteral("WORK (Current AutoBackup) 3 Mar 2026 at 10-00.bwd")},
         false},
        {"A5 the user's files", false, 1, 2,
         {QStringLiteral("Work (Current budget).xlsx"), QStringLiteral("Work (Currently).bwd"),
          QStringLiteral("work (current) notes.txt")},
         true},
        {"A6 a second data file beside Work.bwd", true, 1, 2, {QStringLiteral("Work (Current draft).bwd")}, false},
    };
    loadNewFile();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const QString folder = row.besideTheDataFile ? dir->path() : backupPath();
        app->Prefs->BackupToSaveFolder = row.besideTheDataFile;
        ASSERT_EQ(QFileInfo(app->Prefs->GetBackupPath().nativePath()).canonicalFilePath(),
                  QFileInfo(folder).canonicalFilePath());
        for (const QString& name : row.others)
            ASSERT_NO_FATAL_FAILURE(writeText(folder + QLatin1Char('/') + name, name.toUtf8()));
        const QString userFolder = folder + QStringLiteral("/Work (Current old)");
        if (row.userFolder) {
            ASSERT_TRUE(QDir().mkpath(userFolder));
            ASSERT_NO_FATAL_FAILURE(writeText(userFolder + QStringLiteral("/inside.txt"), "inside"));
        }
        app->Prefs->BackupNumberToKeep = row.keep;
        for (int i = 0; i < row.runs; ++i)
            runHolding(QStringLiteral("run ") + QString::number(i));
        for (const QString& name : row.others)
            EXPECT_EQ(bytesOf(folder + QLatin1Char('/') + name), name.toUtf8()) << name.toStdString();
        if (row.userFolder)
            EXPECT_EQ(bytesOf(userFolder + QStringLiteral("/inside.txt")), "inside");
        EXPECT_EQ(copiesIn(folder, QStringLiteral("Work"), QStringLiteral("Current")).size(), size_t(row.keep));
        for (const QString& name : copiesIn(folder, QStringLiteral("Work"), QStringLiteral("Current")))
            ASSERT_TRUE(QFile::remove(folder + QLatin1Char('/') + name));
    }
}

// B1: a periodic copy is due only once strictly more than its period has
// passed; its moment moves only when the copy is made.
TEST_F(BackupsKeptAndDueOverDays, APeriodicCopyIsDueStrictlyAfterItsPeriod) {
    using Field = std::optional<Date> Preferences_o::*;
    struct Row {
        const char* kind;
        Field last;
        double secondsAgo;
        bool made;
    } rows[] = {
        {"Daily", &Preferences_o::BackupLastDaily, 86400, false},
        {"Daily", &Preferences_o::BackupLastDaily, 86401, true},
        {"Weekly", &Preferences_o::BackupLastWeekly, 604800, false},
        {"Weekly", &Preferences_o::BackupLastWeekly, 604801, true},
        {"Monthly", &Preferences_o::BackupLastMonthly, 2419200, false},
        {"Monthly", &Preferences_o::BackupLastMonthly, 2419201, true},
    };
    loadNewFile();
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.kind) + " " + std::to_string(qint64(row.secondsAgo)));
        advance(120);
        periodicNotDue();
        const Date last = secondsFromNow(-row.secondsAgo);
        (*app->Prefs).*row.last = last;
        const qsizetype before = copies(QString::fromLatin1(row.kind)).size();
        app->FileKeeper->DoBackups();
        EXPECT_EQ(copies(QString::fromLatin1(row.kind)).size(), before + (row.made ? 1 : 0));
        ASSERT_TRUE(((*app->Prefs).*row.last).has_value());
        EXPECT_DOUBLE_EQ(((*app->Prefs).*row.last)->UnixSeconds(),
                         row.made ? Date::now().UnixSeconds() : last.UnixSeconds());
    }
}

// B2, B3: backup moments later than the clock (the clock set back by hand, or
// set forward a year and then back): each periodic copy is made at once and
// its moment becomes now, rather than none for days or a year.
TEST_F(BackupsKeptAndDueOverDays, MomentsAheadOfTheClockSetBackByHandAreDueAtOnce) {
    loadNewFile();
    Preferences_o& p = *app->Prefs;
    const QStringList kinds = {QStringLiteral("Daily"), QStringLiteral("Weekly"), QStringLiteral("Monthly")};
    auto expectAllMadeNow = [&](const QList<qsizetype>& before) {
        for (int i = 0; i < kinds.size(); ++i)
            EXPECT_EQ(copies(kinds[i]).size(), before[i] + 1) << kinds[i].toStdString();
        for (const auto& last : {p.BackupLastDaily, p.BackupLastWeekly, p.BackupLastMonthly}) {
            ASSERT_TRUE(last.has_value());
            EXPECT_DOUBLE_EQ(last->UnixSeconds(), Date::now().UnixSeconds());
        }
    };
    auto counts = [&] {
        QList<qsizetype> out;
        for (const QString& k : kinds)
            out << copies(k).size();
        return out;
    };
    {
        SCOPED_TRACE("B2 five days ahead");
        p.BackupLastDaily = p.BackupLastWeekly = p.BackupLastMonthly = secondsFromNow(5 * 86400.0);
        const auto before = counts();
        app->FileKeeper->DoBackups();
        expectAllMadeNow(before);
    }
    {
        SCOPED_TRACE("B3 a year forward, then back to a day after the start");
        advance(365 * 86400);
        auto before = counts();
        app->FileKeeper->DoBackups();
        expectAllMadeNow(before);
        clock->setNow(kStartMs + 86400 * 1000LL);
        before = counts();
        app->FileKeeper->DoBackups();
        expectAllMadeNow(before);
    }
}

// B4, B7: the copies an auto-save tick makes hold what the file holds after
// that save, byte for byte; a second run at the same moment (the copies are
// named to the second) replaces that moment's copy with the later data.
TEST_F(BackupsKeptAndDueOverDays, ATicksCopiesHoldTheFileAsThatTickSavedIt) {
    auto web = loadNewFile();
    app->Prefs->BackupLastDaily = secondsFromNow(-2 * 86400.0);
    auto rota = addSession(web, 600, QStringLiteral("Rota 09:00"));
    app->FileKeeper->SetDirty();
    app->FileKeeper->SaveChangesIfNeeded();
    const QByteArray saved = bytesOf(dataPath());
    ASSERT_TRUE(saved.contains("Rota 09:00"));
    for (const QString& kind : {QStringLiteral("Current"), QStringLiteral("Daily")}) {
        const QStringList made = copies(kind);
        ASSERT_EQ(made.size(), 1) << kind.toStdString();
        EXPECT_EQ(bytesOf(backupPath() + QLatin1Char('/') + made.first()), saved) << kind.toStdString();
    }

    // B7: "first", then "second" within the same second.
    // 12:04:10, minutes after the tick's copy.
    clock->setNow(kStartMs + 250000);
    const QStringList beforeFirst = copies(QStringLiteral("Current"));
    rota->SetComment(QStringLiteral("first"));
    ASSERT_TRUE(File::SaveFile());
    app->FileKeeper->DoBackups();
    const QStringList afterFirst = copies(QStringLiteral("Current"));
    QStringList minutesCopy = afterFirst;
    for (const QString& name : beforeFirst)
        minutesCopy.removeOne(name);
    ASSERT_EQ(minutesCopy.size(), 1);
    rota->SetComment(QStringLiteral("second"));
    ASSERT_TRUE(File::SaveFile());
    app->FileKeeper->DoBackups();
    EXPECT_EQ(copies(QStringLiteral("Current")), afterFirst);
    const QByteArray minutes = bytesOf(backupPath() + QLatin1Char('/') + minutesCopy.first());
    EXPECT_TRUE(minutes.contains("second"));
    EXPECT_FALSE(minutes.contains("first"));
}

// B5: in Berlin across the autumn night a day is 24 real hours, 25 on the
// wall clock: 24.5 h after the last daily copy one is due, 23.5 h after not.
TEST_F(BackupsKeptAndDueOverDays, ADayAcrossTheAutumnNightIsTwentyFourRealHours) {
    ScopedTZ berlin("Europe/Berlin");
    clock->followSystemZone();
    struct Row {
        const char* name;
        qint64 runUtcMs;
        bool made;
    } rows[] = {
        {"2025-10-26 11:30 CET, 24.5 h", 1761474600000, true},
        {"2025-10-26 10:30 CET, 23.5 h", 1761471000000, false},
    };
    // 2025-10-25 12:00 CEST, 10:00 UTC.
    const double lastDaily = 1761386400;
    clock->setNow(qint64(lastDaily) * 1000 - 3600 * 1000);
    loadNewFile();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        clock->setNow(row.runUtcMs);
        periodicNotDue();
        app->Prefs->BackupLastDaily = Date::fromUnixSeconds(lastDaily, 2);
        const qsizetype before = copies(QStringLiteral("Daily")).size();
        app->FileKeeper->DoBackups();
        EXPECT_EQ(copies(QStringLiteral("Daily")).size(), before + (row.made ? 1 : 0));
    }
}

// B6: a tick whose save fails still backs up, and the copy is the file on
// disk; the work stays owed and the next tick once the disk takes writes
// saves it.
TEST_F(BackupsKeptAndDueOverDays, AFailedSavesCopyIsTheFileOnDisk) {
    auto web = loadNewFile();
    addSession(web, 60, QStringLiteral("old"));
    ASSERT_TRUE(File::SaveFile());
    addSession(web, 60, QStringLiteral("new"));
    app->FileKeeper->SetDirty();
    {
        // The folder refuses writes; the backups folder inside it does not.
        ImmutableMark readOnly(dir->path());
        if (!readOnly.held())
            GTEST_SKIP() << "no immutable mark on this file system";
        app->FileKeeper->SaveChangesIfNeeded();
    }
    const QStringList made = copies(QStringLiteral("Current"));
    ASSERT_EQ(made.size(), 1);
    const QByteArray copy = bytesOf(backupPath() + QLatin1Char('/') + made.first());
    EXPECT_TRUE(copy.contains("old"));
    EXPECT_FALSE(copy.contains("new"));
    EXPECT_FALSE(bytesOf(dataPath()).contains("new"));
    EXPECT_TRUE(app->FileKeeper->Dirty);

    advance(120);
    app->FileKeeper->SaveChangesIfNeeded();
    EXPECT_TRUE(bytesOf(dataPath()).contains("new"));
    EXPECT_FALSE(app->FileKeeper->Dirty);
}

// C1: backup moments come back from the file to the second, in every zone.
TEST_F(BackupsKeptAndDueOverDays, BackupMomentsComeBackToTheSecond) {
    loadNewFile();
    using Field = std::optional<Date> Preferences_o::*;
    const std::pair<Field, double> moments[] = {
        {&Preferences_o::BackupLastHourly, 1741515330},   // 2025-03-09 10:15:30 UTC
        {&Preferences_o::BackupLastDaily, 1741478399},    // 2025-03-08 23:59:59 UTC
        {&Preferences_o::BackupLastWeekly, 1740700801},   // 2025-02-28 00:00:01 UTC
        {&Preferences_o::BackupLastMonthly, 1709208000},  // 2024-02-29 12:00:00 UTC
    };
    // Each seen at the zone's offset of its moment, as the program's own
    // moments are.
    for (const auto& [field, unix] : moments)
        (*app->Prefs).*field = Date::fromUnixSeconds(unix, Clock::localOffsetAt(qint64(unix)) / 3600.0);
    ASSERT_NO_FATAL_FAILURE(savedAndOpenedByTheNextRun());
    for (const auto& [field, unix] : moments) {
        const auto& back = (*app->Prefs).*field;
        ASSERT_TRUE(back.has_value()) << qint64(unix);
        EXPECT_DOUBLE_EQ(back->UnixSeconds(), unix);
    }
}

// C4, C5: the default project and category, each the second of two names
// that differ only in letter case, come back as that second one.
TEST_F(BackupsKeptAndDueOverDays, DefaultsAmongCaseTwinsComeBackAsChosen) {
    loadNewFile();
    auto upper = std::make_shared<Project>(QStringLiteral("Design"), QString());
    auto lower = std::make_shared<Project>(QStringLiteral("design"), QString());
    app->ProjectKeeper->AddNewProject(upper, true, false);
    app->ProjectKeeper->AddNewProject(lower, true, false);
    auto Review = Category::make(QStringLiteral("Review"), Currency(), 0, QString());
    auto review = Category::make(QStringLiteral("review"), Currency(), 0, QString());
    app->CatKeeper->AddNewCategory(Review, false);
    app->CatKeeper->AddNewCategory(review, false);
    app->Prefs->SetDefaultProject(lower);
    app->Prefs->SetDefaultCat(review);
    const QString projectUID = lower->UID(), catUID = review->UID();
    ASSERT_NO_FATAL_FAILURE(savedAndOpenedByTheNextRun());
    auto project = app->Prefs->GetDefaultProject();
    auto cat = app->Prefs->GetDefaultCat();
    ASSERT_TRUE(project && cat);
    EXPECT_EQ(project->Name(), QStringLiteral("design"));
    EXPECT_EQ(project->UID(), projectUID);
    EXPECT_EQ(cat->Name(), QStringLiteral("review"));
    EXPECT_EQ(cat->UID(), catUID);
}

// E1: the chosen backups folder removed while the program runs: the copy
// lands beside the data file, and the user's file named like one stays.
TEST_F(BackupsKeptAndDueOverDays, AChosenFolderRemovedPutsTheCopyBesideTheFile) {
    loadNewFile();
    const QString chosen = dir->path() + QStringLiteral("/Chosen");
    ASSERT_TRUE(QDir().mkpath(chosen));
    app->Prefs->SetBackupPath(FolderItem(chosen));
    app->Prefs->BackupNumberToKeep = 1;
    const QString plan = dir->path() + QStringLiteral("/Work (Current plan).txt");
    ASSERT_NO_FATAL_FAILURE(writeText(plan, "plan"));
    ASSERT_TRUE(QDir(chosen).removeRecursively());
    runHolding(QStringLiteral("after the removal"));
    const QStringList beside = copiesIn(dir->path(), QStringLiteral("Work"), QStringLiteral("Current"));
    ASSERT_EQ(beside.size(), 1) << QDir(dir->path()).entryList().join(" | ").toStdString();
    EXPECT_EQ(bytesOf(dir->path() + QLatin1Char('/') + beside.first()), "after the removal");
    EXPECT_EQ(bytesOf(plan), "plan");
}

// F1: backups switched off: the tick still saves, and no copy of any kind is
// made anywhere.
TEST_F(BackupsKeptAndDueOverDays, BackupsSwitchedOffStillSaveAndCopyNothing) {
    auto web = loadNewFile();
    app->Prefs->BackupLastDaily = app->Prefs->BackupLastWeekly = app->Prefs->BackupLastMonthly =
        secondsFromNow(-40 * 86400.0);
    app->Prefs->Backup = false;
    const QStringList inBackups = backups();
    const QStringList beside = QDir(dir->path()).entryList(QDir::Files);
    addSession(web, 60, QStringLiteral("while off"));
    app->FileKeeper->SetDirty();
    app->FileKeeper->SaveChangesIfNeeded();
    EXPECT_TRUE(bytesOf(dataPath()).contains("while off"));
    EXPECT_EQ(backups(), inBackups);
    EXPECT_EQ(QDir(dir->path()).entryList(QDir::Files), beside);
}

// F2: Daily off for three days of runs keeps its moment; switched on, the
// next run makes a Daily copy at once.
TEST_F(BackupsKeptAndDueOverDays, ADailyCopySwitchedBackOnIsMadeAtOnce) {
    loadNewFile();
    periodicNotDue();
    const double last = app->Prefs->BackupLastDaily->UnixSeconds();
    app->Prefs->BackupDaily = false;
    for (int day = 0; day < 3; ++day) {
        advance(86400);
        app->FileKeeper->DoBackups();
    }
    EXPECT_TRUE(copies(QStringLiteral("Daily")).isEmpty());
    EXPECT_DOUBLE_EQ(app->Prefs->BackupLastDaily->UnixSeconds(), last);
    app->Prefs->BackupDaily = true;
    advance(60);
    app->FileKeeper->DoBackups();
    EXPECT_EQ(copies(QStringLiteral("Daily")).size(), 1);
    EXPECT_DOUBLE_EQ(app->Prefs->BackupLastDaily->UnixSeconds(), Date::now().UnixSeconds());
}

// The computer's clock ran a year ahead while five copies were made, then
// was set right: each copy made since is born before those five. The copy a
// run makes holds the file as it is, and it stays; the copies from the year
// ahead, made before it in truth, go first, the earliest of them first.
TEST_F(BackupsKeptAndDueOverDays, CopiesMadeWhileTheClockRanAheadGoBeforeTheNewOnes) {
    loadNewFile();
    periodicNotDue();
    app->Prefs->BackupNumberToKeep = 5;
    const qint64 aYearOn = QDateTime::currentSecsSinceEpoch() + 365 * 86400;
    for (int i = 1; i <= 5; ++i)
        runHolding(QStringLiteral("ahead") + QString::number(i));
    const QStringList ahead = copies(QStringLiteral("Current"));
    ASSERT_EQ(ahead.size(), 5);
    {
        const std::lock_guard<std::mutex> hold(bornLock());
        for (int i = 0; i < 5; ++i)
            bornAt().insert(ahead[i].toUtf8(), aYearOn + i * 60);
    }
    const struct {
        const char* id;
        const char* kept;  // what the Current copies hold after the run
    } runs[] = {
        {"the first run after the clock was set right", "ahead2,ahead3,ahead4,ahead5,now1"},
        {"the second", "ahead3,ahead4,ahead5,now1,now2"},
        {"the third", "ahead4,ahead5,now1,now2,now3"},
    };
    int n = 0;
    for (const auto& run : runs) {
        SCOPED_TRACE(run.id);
        runHolding(QStringLiteral("now") + QString::number(++n));
        EXPECT_EQ(contents(QStringLiteral("Current")).join(QLatin1Char(',')).toStdString(), run.kept);
    }
    const std::lock_guard<std::mutex> hold(bornLock());
    bornAt().clear();
}

}  // namespace
