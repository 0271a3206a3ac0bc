#pragma once

#include <QElapsedTimer>
#include <QString>
#include <QStringList>

#include <array>
#include <memory>
#include <vector>

class QProcess;

// The feedback sounds: the four of the timer, the added session, the added
// expense, and the applause at the end of the guided tour.
enum class TimerSound { Start = 0, Pause, Resume, Stop, Tick, Kachink, Applause };
constexpr int kTimerSoundCount = 7;

// What plays a sound: the desktop's sound player in the program, a recording
// stand-in in tests. Main thread only.
class SoundPlayer {
public:
    virtual ~SoundPlayer();

    // Starts playing the sound and returns at once. Throws when the sound
    // cannot be played (its clip is missing).
    virtual void play(TimerSound sound) = 0;
    // True while that sound is still playing; a sound that cannot be played
    // is never playing.
    virtual bool isPlaying(TimerSound sound) const = 0;
    // The volume (0-100) of the sound's next plays; until set, the clip's own.
    virtual void setVolume(TimerSound sound, int volume);

    // True while one of the five sounds that make others wait is playing,
    // tested in the order pause, start, resume, stop, tick. The new-expense
    // sound makes nobody wait.
    bool isAnyPlaying() const;

    // The player in use: the desktop one unless a test installed another.
    static SoundPlayer& instance();
    // Installs a player (not owned); nullptr goes back to the desktop player.
    static void setInstance(SoundPlayer* player);

    // The clip file of a sound: "starting.wav", "stopsound.wav",
    // "pausesound.wav", "restarting.wav", "tick.wav", "kachink.wav", "applause.wav".
    static QString clipName(TimerSound sound);
    // The folder of the clips: the one set, else "sounds" in the first of
    // $BELLWICK_RESOURCES, <program>/../share/bellwick, <program>/resources
    // and the source tree's resources that exists.
    static QString clipFolder();
    static void setClipFolder(const QString& folder);
};

// Plays the clips through the desktop's sound player with an argument list
// (never a shell): canberra-gtk-play, else paplay. Without either, the
// system beep sounds instead. A player counts as playing for at most
// kMaxPlayMs and is then ended by its process id, so a hung player cannot
// keep other sounds waiting for ever. A clip that is missing is looked for
// once; the sound then stays silent and never counts as playing.
class DesktopSoundPlayer : public SoundPlayer {
public:
    static constexpr int kMaxPlayMs = 4000;

    DesktopSoundPlayer();
    ~DesktopSoundPlayer() override;

    void play(TimerSound sound) override;
    bool isPlaying(TimerSound sound) const override;
    void setVolume(TimerSound sound, int volume) override;

    // The program and arguments that play the clip at the volume (-1: the
    // clip's own), or an empty program when no player is installed.
    struct Command {
        QString program;
        QStringList arguments;
    };
    static Command commandFor(const QString& clip, int volume);

    // Tests: play with this program, given these arguments and then the clip
    // path; and a shorter time limit.
    void usePlayerForTests(const QString& program, const QStringList& leadingArguments, int maxPlayMs);

private:
    struct Voice {
        QProcess* process = nullptr;
        QElapsedTimer started;
        int volume = -1;
        bool missing = false;  // the clip was not found: not looked for again
        bool looked = false;
        QString clip;
    };
    void endIfOverdue(Voice& voice) const;

    mutable std::array<Voice, kTimerSoundCount> mVoices;
    QString mTestProgram;
    QStringList mTestArguments;
    int mMaxPlayMs = kMaxPlayMs;
};

// Stand-in for tests: records what was asked to play and at what volume,
// and says a sound is playing until the test finishes it. A sound listed in
// `missing` throws when played, as a missing clip does.
class RecordingSoundPlayer : public SoundPlayer {
public:
    void play(TimerSound sound) override;
    bool isPlaying(TimerSound sound) const override;
    void setVolume(TimerSound sound, int volume) override;

    // Ends the sound (as if it had played to the end).
    void finish(TimerSound sound);
    void finishAll();

    // Every sound asked for, in order, and the volume it was played at (-1:
    // the clip's own).
    std::vector<TimerSound> played;
    std::vector<int> volumes;
    // Whether a started sound keeps playing until finish(); off, each sound
    // is over at once.
    bool soundsLast = false;
    std::vector<TimerSound> missing;

private:
    std::array<bool, kTimerSoundCount> mPlaying{};
    std::array<int, kTimerSoundCount> mVolume{-1, -1, -1, -1, -1, -1, -1};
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
