/*
 * Checks when a timer sound is played, held back or replaced by a beep, and how the reminder times
 * are reset. The fixture installs a recording player, so requests made through Sounds land in a
 * list the tests read. With soundsLast set, a sound counts as playing until the test calls finish.
 * The remaining tests use the desktop player, a recording shell and a hand-moved clock.
 */
#include "platform/Clock.h"
#include "platform/desktop/DesktopShell.h"
#include "platform/notify/NotificationsCenter.h"
#include "platform/sound/SoundPlayer.h"
#include "platform/sound/Sounds.h"

#include <QElapsedTimer>
#include <QTest>
#include <gtest/gtest.h>

namespace {
class SoundsTest : public ::testing::Test {
protected:
    RecordingSoundPlayer player;
    // Declared after player because members are destroyed in reverse order: the installation ends
    // while the player it points to still exists.
    ScopedSoundPlayer installed{&player};
};
}  // namespace

TEST_F(SoundsTest, PlaysUnlessMutedOrTheSameSoundStillPlays) {
    player.soundsLast = true;
    Sounds::PlayStartSound(true);
    EXPECT_TRUE(player.played.empty()) << "muted";

    Sounds::PlayStartSound(false);
    ASSERT_EQ(player.played, std::vector<TimerSound>{TimerSound::Start});
    Sounds::PlayStartSound(false);
    EXPECT_EQ(player.played.size(), 1) << "a sound still playing is not started again";

    player.finish(TimerSound::Start);
    Sounds::PlayStartSound(false);
    EXPECT_EQ(player.played.size(), 2);
}

TEST_F(SoundsTest, ASoundAskedForWhileAnotherPlaysComesAfterIt) {
    player.soundsLast = true;
    Sounds::PlayStopSound(false);
    Sounds::PlayStartSound(false);
    ASSERT_EQ(player.played, std::vector<TimerSound>{TimerSound::Stop}) << "the start waits";

    // Still playing at the first retry: the start waits again.
    QTest::qWait(Sounds::kRetryDelayMs + 100);
    EXPECT_EQ(player.played, std::vector<TimerSound>{TimerSound::Stop});

    player.finish(TimerSound::Stop);
    QElapsedTimer waited;
    waited.start();
    // The waiting start is played by a later retry, not by finish itself. The limit of three
    // delays makes a lost retry fail the check below instead of hanging.
    while (player.played.size() < 2 && waited.elapsed() < 3 * Sounds::kRetryDelayMs)
        QTest::qWait(50);
    EXPECT_EQ(player.played, (std::vector<TimerSound>{TimerSound::Stop, TimerSound::Start}));
}

TEST(DesktopSoundPlayer, FallsBackToTheBeepWithoutASoundProgram) {
    const QByteArray oldPath = qgetenv("PATH");
    // PATH belongs to the whole process, so the old value is put back at the end for later tests.
    qputenv("PATH", "/nonexistent-bellwick-path");
    RecordingDesktopShell shell;
    DesktopShell::setInstance(&shell);
    {
        DesktopSoundPlayer desktop;
        EXPECT_TRUE(DesktopSoundPlayer::commandFor(TimerSound::Stop).program.isEmpty());
        desktop.play(TimerSound::Stop);
        EXPECT_EQ(shell.beeps, 1);
        EXPECT_FALSE(desktop.isPlaying(TimerSound::Stop));
    }
    // The shell is a local, so the shared pointer to it must be cleared before the test returns.
    DesktopShell::setInstance(nullptr);
    qputenv("PATH", oldPath);
}

TEST(DesktopSoundPlayer, EachSoundHasAThemeEvent) {
    for (int i = 0; i < kTimerSoundCount; ++i)
        EXPECT_FALSE(DesktopSoundPlayer::eventId(TimerSound(i)).isEmpty()) << i;
}

TEST(NotificationsCenterTest, ResetCountsBothRemindersFromNow) {
    auto clock = std::make_shared<ManualClock>(1773144000000, 0);
    ScopedClock scoped(clock);
    NotificationsCenter::ResetLastShown();
    EXPECT_EQ(NotificationsCenter::LastShownTiming(), 1773144000000);
    EXPECT_EQ(NotificationsCenter::LastShownNotTiming(), 1773144000000);
    clock->advanceMSecs(5000);
    NotificationsCenter::ResetLastShown();
    // The second reset reads the moved clock: 1773144000000 + 5000.
    EXPECT_EQ(NotificationsCenter::LastShownTiming(), 1773144005000);
}
