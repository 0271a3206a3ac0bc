/*
 * Checks when a timer sound plays, waits or is dropped, and how the desktop player runs an outside
 * program for it. The first tests swap in a recording player and a scheduler run by hand, so a
 * sound ends and a retry comes only when the test says so. The desktop tests use real processes
 * with a temporary clip folder and a recording shell that counts beeps. The last two tests look at
 * the clips in the resources and at the reminder times, the latter under a manual clock.
 */
#include "core/diagnostics/Debug.h"
#include "core/sound/Sounds.h"
#include "platform/Clock.h"
#include "platform/RuntimeException.h"
#include "platform/desktop/DesktopShell.h"
#include "platform/notify/NotificationsCenter.h"
#include "platform/sound/SoundPlayer.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Deferred calls the test runs by hand, with the delay each asked for.
class FakeScheduler {
public:
    FakeScheduler() {
        Sounds::setScheduler([this](int delay, std::function<void()> run) {
            pending.push_back({delay, std::move(run)});
        });
    }
    // The scheduler set above holds a pointer to this object, so it must be taken out before the
    // object goes.
    ~FakeScheduler() { Sounds::setScheduler({}); }
    // Runs what is due now (calls scheduled meanwhile wait for the next turn).
    void runPending() {
        // The calls may schedule again and so append to pending; looping over pending itself would
        // then break its iterators. The clear is needed because a moved-from vector isn't
        // guaranteed to be empty.
        auto due = std::move(pending);
        pending.clear();
        for (auto& [delay, run] : due)
            run();
    }
    std::vector<int> delays() const {
        std::vector<int> out;
        for (const auto& p : pending)
            out.push_back(p.first);
        return out;
    }
    std::vector<std::pair<int, std::function<void()>>> pending;
};

class SoundsTest : public ::testing::Test {
protected:
    // A played sound goes on counting as playing until the test calls finish or finishAll.
    void SetUp() override { player.soundsLast = true; }

    RecordingSoundPlayer player;
    // Declared after player, so it is destroyed first and never outlives the player it points to.
    ScopedSoundPlayer installed{&player};
    FakeScheduler timers;
    bool muted = false;
    // Reads muted at each call, not once, so a test can mute while a sound is already waiting.
    Sounds::MuteQuery mute = [this] { return muted; };
};

using T = TimerSound;

}  // namespace

TEST_F(SoundsTest, MutedSoundsNeitherPlayNorWaitAndAWaitingOneIsDroppedWhenMuted) {
    muted = true;
    Sounds::PlayStartSound(mute);
    EXPECT_TRUE(player.played.empty());
    EXPECT_TRUE(timers.pending.empty());

    muted = false;
    Sounds::PlayStopSound(mute);
    Sounds::PlayStartSound(mute);  // waits for the stop sound
    ASSERT_EQ(timers.pending.size(), 1);
    muted = true;
    // With the stop sound over, muting is the only thing left that can keep the start sound
    // silent.
    player.finishAll();
    timers.runPending();
    EXPECT_EQ(player.played, std::vector<T>{T::Stop}) << "muted while waiting: never heard";
    EXPECT_TRUE(timers.pending.empty());
}

TEST_F(SoundsTest, TheSameSoundIsDroppedWhileItPlaysAndOthersWaitTheirDelay) {
    Sounds::PlayAddSessionSound(mute);
    Sounds::PlayAddSessionSound(mute);
    EXPECT_EQ(player.played, std::vector<T>{T::Tick}) << "the second tick is dropped";
    EXPECT_TRUE(timers.pending.empty());

    Sounds::PlayResumeSound(mute);
    Sounds::PlayStartSound(mute);
    Sounds::PlayPauseSound(mute);
    Sounds::PlayNewExpenseSound(mute);
    EXPECT_EQ(timers.delays(), (std::vector<int>{200, 500, 500, 500})) << "resume retries after 200 ms";

    // Still busy at the retry: each waits again, with the same delay.
    timers.runPending();
    EXPECT_EQ(timers.delays(), (std::vector<int>{200, 500, 500, 500}));
    EXPECT_EQ(player.played.size(), 1);

    // The four calls run in the order they were scheduled: resume finds nothing playing and
    // starts, then the other three find resume playing and wait 500 ms again.
    player.finish(T::Tick);
    timers.runPending();
    // The resume sound goes first; the others now wait for it.
    EXPECT_EQ(player.played, (std::vector<T>{T::Tick, T::Resume}));
    EXPECT_EQ(timers.delays(), (std::vector<int>{500, 500, 500}));
}

TEST_F(SoundsTest, TheExpenseSoundWaitsForOthersButMakesNobodyWaitAndPlaysAtEighty) {
    Sounds::PlayNewExpenseSound(mute);
    ASSERT_EQ(player.played, std::vector<T>{T::Kachink});
    EXPECT_EQ(player.volumes, std::vector<int>{80});
    // The kachink is still sounding here, as nothing has finished it, yet it doesn't count as
    // playing. That is why the start sound below needs no wait.
    EXPECT_FALSE(Sounds::isSoundPlaying());
    Sounds::PlayStartSound(mute);
    EXPECT_EQ(player.played, (std::vector<T>{T::Kachink, T::Start})) << "started at once, over it";
    EXPECT_EQ(player.volumes, (std::vector<int>{80, -1})) << "the others keep the clip's volume";

    // Ends both sounds, so that the stop sound starts at once and is the one the kachink meets.
    player.finishAll();
    Sounds::PlayStopSound(mute);
    Sounds::PlayNewExpenseSound(mute);
    EXPECT_EQ(timers.delays(), std::vector<int>{500}) << "kachink waits for the stop sound";
}

TEST_F(SoundsTest, ASoundThatCannotBePlayedIsLoggedAndTheOthersStillPlay) {
    player.missing = {T::Stop};
    Sounds::PlayStopSound(mute);
    EXPECT_TRUE(player.played.empty());
    EXPECT_TRUE(Debug::WarningHistory().contains("Sounds.PlayStopSound"));
    EXPECT_FALSE(Sounds::isSoundPlaying()) << "a sound that cannot play never counts as playing";
    Sounds::PlayStartSound(mute);
    EXPECT_EQ(player.played, std::vector<T>{T::Start});
    EXPECT_TRUE(timers.pending.empty());
}

namespace {

// A clip folder with six tiny files and a stand-in player program.
class DesktopPlayerTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(clips.isValid());
        // The spaces would split the path in two if the clip were ever passed through a shell
        // unquoted.
        folder = clips.path() + QStringLiteral("/clips with spaces");
        QDir().mkpath(folder);
        for (int i = 0; i < kTimerSoundCount; ++i) {
            QFile f(folder + QLatin1Char('/') + SoundPlayer::clipName(TimerSound(i)));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            // Four bytes are enough, since no program in these tests reads the clips.
            f.write("RIFF");
        }
        SoundPlayer::setClipFolder(folder);
        DesktopShell::setInstance(&shell);
    }
    // Both settings are shared by the whole process, and shell dies with the fixture, so its
    // pointer must be withdrawn first.
    void TearDown() override {
        SoundPlayer::setClipFolder(QString());
        DesktopShell::setInstance(nullptr);
    }

    QTemporaryDir clips;
    QString folder;
    RecordingDesktopShell shell;
};

}  // namespace

TEST_F(DesktopPlayerTest, APlayerThatNeverEndsIsEndedAfterItsTimeLimit) {
    DesktopSoundPlayer desktop;
    // The final "sh" becomes $0 of the script, so further arguments, such as a clip path, are
    // ignored by the sleep. The 300 is the time limit in milliseconds.
    desktop.usePlayerForTests(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), QStringLiteral("sleep 30"),
                                                          QStringLiteral("sh")},
                              300);
    desktop.play(TimerSound::Start);
    EXPECT_TRUE(desktop.isPlaying(TimerSound::Start));
    EXPECT_TRUE(desktop.isAnyPlaying());
    QElapsedTimer waited;
    waited.start();
    // qWait keeps the event loop running, which timers and process signals need; a plain sleep
    // would hold them up.
    while (desktop.isPlaying(TimerSound::Start) && waited.elapsed() < 5000)
        QTest::qWait(50);
    EXPECT_FALSE(desktop.isPlaying(TimerSound::Start));
    // 2000 ms leaves a slow machine ample room over the 300 ms limit, yet is far below the 30
    // seconds of the sleep.
    EXPECT_LT(waited.elapsed(), 2000) << "ended at its limit, not when the player gave up";
    EXPECT_EQ(shell.beeps, 0);
}

TEST_F(DesktopPlayerTest, AMissingClipIsLookedForOnceAndNeverPlays) {
    DesktopSoundPlayer desktop;
    desktop.usePlayerForTests(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), QStringLiteral("sleep 30"),
                                                          QStringLiteral("sh")},
                              300);
    QFile::remove(folder + QStringLiteral("/tick.wav"));
    EXPECT_THROW(desktop.play(TimerSound::Tick), NilObjectException);
    EXPECT_FALSE(desktop.isPlaying(TimerSound::Tick));
    // Put back, it is still not looked for again during this run.
    QFile f(folder + QStringLiteral("/tick.wav"));
    // Opening for writing creates the file again, so the second throw can only come from the
    // remembered miss.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    EXPECT_THROW(desktop.play(TimerSound::Tick), NilObjectException);
    desktop.play(TimerSound::Pause);
    EXPECT_TRUE(desktop.isPlaying(TimerSound::Pause)) << "the other sounds still play";
}

TEST_F(DesktopPlayerTest, ThePlayerGetsTheClipAsOneArgumentWithTheVolume) {
    const QByteArray oldPath = qgetenv("PATH");
    QTemporaryDir bin;
    const QString paplay = bin.path() + QStringLiteral("/paplay");
    QFile script(paplay);
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    script.write("#!/bin/sh\nexit 0\n");
    script.close();
    // A search of PATH passes over a file that isn't executable.
    script.setPermissions(QFile::ExeOwner | QFile::ReadOwner);
    // Replaces PATH instead of adding to it, so a paplay installed on the system can't be found.
    qputenv("PATH", bin.path().toUtf8());
    const QString clip = folder + QStringLiteral("/kachink.wav");
    const DesktopSoundPlayer::Command command = DesktopSoundPlayer::commandFor(clip, 80);
    EXPECT_EQ(command.program, paplay);
    // paplay counts full volume as 65536, and 80 percent of that is 52428.8, cut to 52428. A
    // volume of -1, below, adds no option at all.
    EXPECT_EQ(command.arguments, (QStringList{QStringLiteral("--volume=52428"), clip}));
    EXPECT_EQ(DesktopSoundPlayer::commandFor(clip, -1).arguments, QStringList{clip});

    qputenv("PATH", "/nonexistent-bellwick-path");
    EXPECT_TRUE(DesktopSoundPlayer::commandFor(clip, -1).program.isEmpty());
    {
        DesktopSoundPlayer desktop;
        // The clip exists and only the program is lacking, so play beeps and returns, where a
        // missing clip makes it throw.
        desktop.play(TimerSound::Stop);
        EXPECT_EQ(shell.beeps, 1) << "no sound program: the system beep";
        EXPECT_FALSE(desktop.isPlaying(TimerSound::Stop));
    }
    qputenv("PATH", oldPath);
}

TEST(SoundClips, EveryClipShipsInTheResources) {
    const QString folder = SoundPlayer::clipFolder();
    for (int i = 0; i < kTimerSoundCount; ++i) {
        QFile clip(folder + QLatin1Char('/') + SoundPlayer::clipName(TimerSound(i)));
        ASSERT_TRUE(clip.open(QIODevice::ReadOnly)) << clip.fileName().toStdString();
        // A WAV file starts with "RIFF", four bytes of size and then "WAVE" at offset 8, so 12
        // bytes show both marks.
        const QByteArray head = clip.read(12);
        EXPECT_TRUE(head.startsWith("RIFF") && head.mid(8, 4) == "WAVE") << clip.fileName().toStdString();
    }
}

TEST(NotificationsCenterTest, ResetCountsBothRemindersFromNow) {
    auto clock = std::make_shared<ManualClock>(1773144000000, 0);
    ScopedClock scoped(clock);
    NotificationsCenter::ResetLastShown();
    EXPECT_EQ(NotificationsCenter::LastShownTiming(), 1773144000000);
    EXPECT_EQ(NotificationsCenter::LastShownNotTiming(), 1773144000000);
    // Moves the clock by 5000 ms, so the second reset must replace the stored time with a later
    // one, ending in 005000.
    clock->advanceMSecs(5000);
    NotificationsCenter::ResetLastShown();
    EXPECT_EQ(NotificationsCenter::LastShownTiming(), 1773144005000);
}
