// The computer's clock set by hand (back or forward by an hour or a year)
// between saves, backups and opens, and data files whose times another
// computer or a sync tool set: no periodic copy is skipped for a year, no
// copy of other data is written over, the program's own saves are never
// taken for another program's, and another program's version is never
// written over because its time went back.
#include "tests/app/datafile/LifeCycleFixture.h"
#include "tests/support/WaitUntil.h"

#include <QDateTime>
#include <QFileInfo>

#include <cmath>

namespace {

constexpr qint64 kHour = 3600;
constexpr qint64 kDay = 86400;
constexpr qint64 kYear = 365 * kDay;

class TheClockSetByHandAroundSaves : public LifeCycleFixture {
protected:
    void SetUp() override {
        LifeCycleFixture::SetUp();
        app->FileKeeper->SetSchedulerForTests([this](int, std::function<void()> f) { pending.push_back(std::move(f)); });
    }
    void again() {
        TearDown();
        SetUp();
    }
    QStringList copies(const QString& kind) const {
        const QString start = QStringLiteral("Work (") + kind + QStringLiteral(" AutoBackup) ");
        QStringList out;
        for (const QString& name : backups())
            if (name.startsWith(start))
                out << name;
        return out;
    }
    QList<QByteArray> texts(const QString& start) const {
        QList<QByteArray> out;
        for (const QString& name : backups())
            if (name.startsWith(start))
                out << bytesOf(backupPath() + QLatin1Char('/') + name);
        return out;
    }
    static Date secondsFrom(qint64 seconds) {
        Date d = Date::now();
        d.SetTotalSeconds(d.TotalSeconds() + double(seconds));
        return d;
    }
    static void setModified(const QString& path, const QDateTime& when) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(when, QFileDevice::FileModificationTime));
    }
    QString trail() const {
        return (fileMessages + dialogs.asked).join(QStringLiteral(" | ")).append(QStringLiteral(" || ")) +
               backups().join(QStringLiteral(" | "));
    }
    std::vector<std::function<void()>> pending;
};

// A1, A2: a data file whose last periodic moments lie ahead of the clock
// (written on a computer whose clock ran a year ahead, or saved here before
// the clock was set back a year) makes its Daily, Weekly and Monthly copies
// at the first run after it is opened, and the moments become that run's.
TEST_F(TheClockSetByHandAroundSaves, MomentsAheadOfTheClockDoNotHoldTheCopiesBack) {
    const struct {
        const char* name;
        qint64 lastFromNow;  // the file's moments against the clock at the open
    } rows[] = {
        {"A1 a file from a computer a year ahead", kYear},
        {"A2 saved here, then the clock set back a year", kYear + 60},
        {"a file a week ahead", 7 * kDay},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        again();
        loadNewFile();
        {
            Preferences_o& before = *app->Prefs;
            before.BackupLastDaily = before.BackupLastWeekly = before.BackupLastMonthly = secondsFrom(row.lastFromNow);
        }
        ASSERT_TRUE(File::SaveFile());
        startNewShell();
        ASSERT_TRUE(File::OpenThisDocument(FolderItem(dataPath())));
        app->Prefs->BackupPath = backupPath().toUtf8();
        advance(5);
        app->FileKeeper->DoBackups();
        for (const char* kind : {"Daily", "Weekly", "Monthly"})
            EXPECT_EQ(copies(QString::fromLatin1(kind)).size(), 1) << kind << " " << trail().toStdString();
        const double now = Date::now().UnixSeconds();
        const Preferences_o& p = *app->Prefs;
        ASSERT_TRUE(p.BackupLastDaily && p.BackupLastWeekly && p.BackupLastMonthly);
        EXPECT_DOUBLE_EQ(app->Prefs->BackupLastDaily->UnixSeconds(), now);
        EXPECT_DOUBLE_EQ(app->Prefs->BackupLastWeekly->UnixSeconds(), now);
        EXPECT_DOUBLE_EQ(app->Prefs->BackupLastMonthly->UnixSeconds(), now);
    }
}

// A3, A4: a last copy's moment ahead of the clock cannot say how long ago
// the copy was made, so a clock set back even an hour makes the Daily copy
// at once (the copies made in the time ahead are pruned first); the next
// one then comes a day after it, and a run within that day makes none.
TEST_F(TheClockSetByHandAroundSaves, AClockSetBackMakesTheDailyCopyThenKeepsItsDay) {
    loadNewFile();
    Preferences_o& p = *app->Prefs;
    p.BackupLastDaily = p.BackupLastWeekly = p.BackupLastMonthly = Date::now();
    const qint64 t0 = qint64(Date::now().UnixSeconds()) * 1000;

    clock->setNow(t0 - kHour * 1000);  // A3: set back an hour
    app->FileKeeper->DoBackups();
    EXPECT_EQ(copies(QStringLiteral("Daily")).size(), 1) << trail().toStdString();
    ASSERT_TRUE(p.BackupLastDaily.has_value());
    EXPECT_DOUBLE_EQ(p.BackupLastDaily->UnixSeconds(), double(t0 / 1000 - kHour));
    clock->setNow(t0 + 120 * 1000);  // set right again, within the day
    app->FileKeeper->DoBackups();
    EXPECT_EQ(copies(QStringLiteral("Daily")).size(), 1) << "none within its day: " << trail().toStdString();
    clock->setNow(t0 + (kDay - kHour + 1) * 1000);  // a day and a second after that copy
    app->FileKeeper->DoBackups();
    EXPECT_EQ(copies(QStringLiteral("Daily")).size(), 2) << trail().toStdString();
    EXPECT_EQ(copies(QStringLiteral("Weekly")).size(), 1) << "the Weekly copy came once, at the set-back";
}

// A6: a settings block whose moments are no time (from another program or
// a hand edit) opens with every session; the moments stay times, and the
// Daily copy comes at the first run more than a day later, as after new
// preferences.
TEST_F(TheClockSetByHandAroundSaves, MomentsThatAreNoTimeOpenAndKeepTheCopiesComing) {
    for (const char* odd : {"nan", "1e300", "-1e300", "inf", "[EMPTY_LINE]"}) {
        SCOPED_TRACE(odd);
        again();
        auto web = loadNewFile();
        addSession(web, 1800, QStringLiteral("second"));
        ASSERT_TRUE(File::SaveFile());
        QList<QByteArray> lines = bytesOf(dataPath()).split('\n');
        const qsizetype legend = lines.indexOf(
            "### Unused, Last hourly, daily, weekly, monthly backup. Default project and category name.");
        ASSERT_GT(legend, 0);
        for (int i = 2; i <= 5; ++i)
            lines[legend + i] = odd;
        writeText(dataPath(), lines.join('\n'));
        startNewShell();
        ASSERT_TRUE(File::OpenThisDocument(FolderItem(dataPath()))) << trail().toStdString();
        app->Prefs->BackupPath = backupPath().toUtf8();
        EXPECT_EQ(visibleNotes(), (QStringList{QStringLiteral("second"), QStringLiteral("work")}));
        ASSERT_TRUE(app->Prefs->BackupLastDaily.has_value());
        EXPECT_TRUE(std::isfinite(app->Prefs->BackupLastDaily->TotalSeconds()));
        advance(kDay + 1);
        app->FileKeeper->DoBackups();
        EXPECT_EQ(copies(QStringLiteral("Daily")).size(), 1) << trail().toStdString();
        EXPECT_DOUBLE_EQ(app->Prefs->BackupLastDaily->UnixSeconds(), Date::now().UnixSeconds());
    }
}

// B1, B2: the clock set back an hour by hand: the run an hour later shows the
// same wall minute as a Current copy of other data. Neither copy is written
// over, and the newest data is in a copy.
TEST_F(TheClockSetByHandAroundSaves, ACurrentCopyOfTheSameMinuteAfterASetBackKeepsBoth) {
    auto web = loadNewFile();
    addSession(web, 600, QStringLiteral("alpha"));
    app->ChangeKeeper->GetBroadcaster()->ProcessQueue(true);
    app->FileKeeper->SetDirty();
    app->FileKeeper->Event_Action();
    const QList<QByteArray> first = texts(QStringLiteral("Work (Current AutoBackup) "));
    ASSERT_EQ(first.size(), 1) << trail().toStdString();
    ASSERT_TRUE(first[0].contains("alpha"));

    advance(-kHour + 20);  // set back an hour, and the same minute comes again
    addSession(web, 600, QStringLiteral("beta"));
    app->ChangeKeeper->GetBroadcaster()->ProcessQueue(true);
    app->FileKeeper->SetDirty();
    app->FileKeeper->Event_Action();
    advance(kHour);
    app->FileKeeper->Event_Action();  // nothing changed since: no new copy needed

    const QList<QByteArray> all = texts(QStringLiteral("Work (Current AutoBackup) "));
    EXPECT_TRUE(std::any_of(all.cbegin(), all.cend(), [](const QByteArray& t) {
        return t.contains("alpha") && !t.contains("beta");
    })) << "the copy before the set-back: " << trail().toStdString();
    EXPECT_TRUE(std::any_of(all.cbegin(), all.cend(), [](const QByteArray& t) { return t.contains("beta"); }))
        << "a copy of the newest data: " << trail().toStdString();
    EXPECT_TRUE(bytesOf(dataPath()).contains("beta"));
}

// C1, C2 and C5: the program's own saves after the clock was set back an
// hour or a year or forward a year, and a file copied in with a modification
// time a year ahead or behind: each save writes without a question and
// without keeping a copy as another program's.
TEST_F(TheClockSetByHandAroundSaves, OwnSavesAcrossAClockSetByHandAreNotAnotherProgramsChange) {
    const struct {
        const char* name;
        qint64 clockMove;        // the clock moved after the first save
        qint64 fileTimeFromNow;  // the file's time set so before the open (0: left)
    } rows[] = {
        {"C1 back an hour", -kHour, 0},
        {"C1 back a year", -kYear, 0},
        {"C2 forward a year", kYear, 0},
        {"C5 a file dated a year ahead", 0, kYear},
        {"a file dated a year ago, then the clock back an hour", -kHour, -kYear},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        again();
        auto web = loadNewFile();
        if (row.fileTimeFromNow != 0) {
            setModified(dataPath(), QDateTime::currentDateTime().addSecs(row.fileTimeFromNow));
            startNewShell();
            ASSERT_TRUE(File::OpenThisDocument(FolderItem(dataPath())));
            app->Prefs->BackupPath = backupPath().toUtf8();
            web = app->ProjectKeeper->FindProject(QStringLiteral("Web"));
            ASSERT_TRUE(web);
        }
        addSession(web, 600, QStringLiteral("before"));
        ASSERT_TRUE(File::SaveFile());
        advance(row.clockMove);
        addSession(web, 600, QStringLiteral("after"));
        app->ChangeKeeper->GetBroadcaster()->ProcessQueue(true);
        app->FileKeeper->SetDirty();
        app->FileKeeper->Event_Action();
        EXPECT_FALSE(app->FileKeeper->Dirty) << trail().toStdString();
        EXPECT_TRUE(File::SaveFile()) << trail().toStdString();
        EXPECT_TRUE(dialogs.asked.isEmpty()) << trail().toStdString();
        EXPECT_TRUE(fileMessages.isEmpty()) << trail().toStdString();
        EXPECT_TRUE(texts(QStringLiteral("Work (Changed Elsewhere")).isEmpty()) << trail().toStdString();
        ASSERT_NO_FATAL_FAILURE(savedAndOpenedByTheNextRun());
        EXPECT_EQ(visibleNotes(),
                  (QStringList{QStringLiteral("after"), QStringLiteral("before"), QStringLiteral("work")}));
    }
}

// C3, C6: another program's version put in place with a time set back (a
// sync tool keeping the other computer's older time), or with the very time
// of a file dated a year ahead, is never written over by the next save: the
// user is asked, and that version is kept whichever way they answer.
TEST_F(TheClockSetByHandAroundSaves, AnotherProgramsVersionDatedBackIsNotWrittenOver) {
    const struct {
        const char* name;
        qint64 fileTimeAtOpen;  // 0: the file as saved here
        bool sameTime;          // their version carries the time the file had
        qint64 theirTime;       // else: their time from the real now
    } rows[] = {
        {"C3 dated a day back", 0, false, -kDay},
        {"C3 dated a year back", 0, false, -kYear},
        {"C6 a file a year ahead, replaced at that very time", kYear, true, 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        again();
        loadNewFile();
        if (row.fileTimeAtOpen != 0)
            setModified(dataPath(), QDateTime::currentDateTime().addSecs(row.fileTimeAtOpen));
        startNewShell();
        ASSERT_TRUE(File::OpenThisDocument(FolderItem(dataPath())));
        app->Prefs->BackupPath = backupPath().toUtf8();
        const QDateTime had = QFileInfo(dataPath()).lastModified();
        QByteArray theirs = bytesOf(dataPath());
        theirs.replace("\nwork\n", "\nwork done on the other computer\n");
        ASSERT_NE(theirs, bytesOf(dataPath()));
        writeText(dataPath(), theirs);
        setModified(dataPath(), row.sameTime ? had : QDateTime::currentDateTime().addSecs(row.theirTime));

        auto web = app->ProjectKeeper->FindProject(QStringLiteral("Web"));
        addSession(web, 600, QStringLiteral("typed here"));
        answerFileQuestions = true;  // save over theirs
        File::SaveFile();
        const bool kept = bytesOf(dataPath()) == theirs ||
                          texts(QStringLiteral("Work (Changed Elsewhere AutoBackup)")).contains(theirs);
        EXPECT_TRUE(kept) << trail().toStdString();
        EXPECT_FALSE((fileMessages + dialogs.asked).isEmpty()) << "the user is told";
    }
}

// C4: a sync tool sets the data file's time back and changes nothing in it:
// the next save writes the user's change, and no data is lost either way.
TEST_F(TheClockSetByHandAroundSaves, ATimeSetBackOnAnUnchangedFileLosesNothing) {
    for (const bool answer : {true, false}) {
        SCOPED_TRACE(answer ? "saved over" : "left");
        again();
        auto web = loadNewFile();
        setModified(dataPath(), QDateTime::currentDateTime().addSecs(-kDay));
        addSession(web, 600, QStringLiteral("typed here"));
        answerFileQuestions = answer;
        File::SaveFile();
        const QList<QByteArray> unsaved = texts(QStringLiteral("Work (Unsaved Bellwick Data AutoBackup)"));
        const bool oursKept = bytesOf(dataPath()).contains("typed here") ||
                              std::any_of(unsaved.cbegin(), unsaved.cend(),
                                          [](const QByteArray& t) { return t.contains("typed here"); });
        EXPECT_TRUE(oursKept) << trail().toStdString();
        if (answer)
            EXPECT_TRUE(bytesOf(dataPath()).contains("typed here")) << trail().toStdString();
    }
}

// E1, E2: the auto-save's quiet spell after typing and its interval with the
// clock set back an hour or forward a year: the save still happens once the
// spell ends, once; the next tick with nothing new saves nothing.
TEST_F(TheClockSetByHandAroundSaves, TheAutoSaveWaitsOnlyForTheQuietSpell) {
    const struct {
        const char* name;
        qint64 move;
    } rows[] = {{"E1 back an hour while typing", -kHour}, {"E2 forward a year", kYear}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        again();
        auto web = loadNewFile();
        addSession(web, 600, QStringLiteral("typed"));
        app->ChangeKeeper->GetBroadcaster()->ProcessQueue(true);
        app->AvoidCPUforX(1);
        advance(row.move);
        app->FileKeeper->Event_Action();
        EXPECT_FALSE(bytesOf(dataPath()).contains("typed")) << "held back while the user types";
        ASSERT_TRUE(waitUntil([&] { return !app->AvoidCPU(); }, 10000));
        int rounds = 0;
        while (!pending.empty() && rounds++ < 5) {
            auto f = std::move(pending.front());
            pending.erase(pending.begin());
            f();
        }
        EXPECT_TRUE(bytesOf(dataPath()).contains("typed")) << trail().toStdString();
        EXPECT_FALSE(app->FileKeeper->Dirty);
        const QDateTime saved = QFileInfo(dataPath()).lastModified();
        const auto currents = copies(QStringLiteral("Current")).size();
        advance(1800);
        app->FileKeeper->Event_Action();
        EXPECT_EQ(QFileInfo(dataPath()).lastModified(), saved) << "nothing new: no second save";
        EXPECT_EQ(copies(QStringLiteral("Current")).size(), currents) << "and no copy";
    }
}

}  // namespace
