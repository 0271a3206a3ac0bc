#pragma once

#include <QString>
#include <QStringList>

#include <array>
#include <memory>
#include <vector>

class QProcess;

// The four sounds of the timer.
enum class TimerSound { Start = 0, Pause, Resume, Stop };
constexpr int kTimerSoundCount = 4;

// What plays a sound: the desktop's sound player in the program, a recording
// stand-in in tests. Main thread only.
class SoundPlayer {
public:
    virtual ~SoundPlayer();

    // Starts playing the sound and returns at once.
    virtual void play(TimerSound sound) = 0;
    // True while that sound is still playing.
    virtual bool isPlaying(TimerSound sound) const = 0;
    // True while any sound is playing.
    bool isAnyPlaying() const;

    // The player in use: the desktop one unless a test installed another.
    static SoundPlayer& instance();
    // Installs a player (not owned); nullptr goes back to the desktop player.
    static void setInstance(SoundPlayer* player);
};

// Plays the sounds of the freedesktop sound theme through the desktop's
// player: canberra-gtk-play (by event id), else paplay (by theme file). When
// neither can play, the system beep sounds instead. The programs are started
// with an argument list, never through a shell.
class DesktopSoundPlayer : public SoundPlayer {
public:
    DesktopSoundPlayer();
    ~DesktopSoundPlayer() override;

    void play(TimerSound sound) override;
    bool isPlaying(TimerSound sound) const override;

    // The sound theme's event id used for a sound.
    static QString eventId(TimerSound sound);
    // The program and arguments that would play the sound, or an empty
    // program when no player is installed. Exposed for tests.
    struct Command {
        QString program;
        QStringList arguments;
    };
    static Command commandFor(TimerSound sound);

private:
    std::array<QProcess*, kTimerSoundCount> mProcesses{};
};

// Stand-in for tests: records what was asked to play and says a sound is
// playing until the test finishes it.
class RecordingSoundPlayer : public SoundPlayer {
public:
    void play(TimerSound sound) override;
    bool isPlaying(TimerSound sound) const override;

    // Ends the sound (as if it had played to the end).
    void finish(TimerSound sound);
    void finishAll();

    // Every sound asked for, in order.
    std::vector<TimerSound> played;
    // Whether a started sound keeps playing until finish(); off, each sound
    // is over at once.
    bool soundsLast = false;

private:
    std::array<bool, kTimerSoundCount> mPlaying{};
};

// Installs a player for the life of the object, then puts the previous back.
class ScopedSoundPlayer {
public:
    explicit ScopedSoundPlayer(SoundPlayer* player);
    ~ScopedSoundPlayer();
    ScopedSoundPlayer(const ScopedSoundPlayer&) = delete;
    ScopedSoundPlayer& operator=(const ScopedSoundPlayer&) = delete;

private:
    SoundPlayer* mPrevious;
};
