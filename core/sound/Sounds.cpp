/*
 * Plays timer sounds through the one shared SoundPlayer, putting off a request that meets a busy
 * player. A postponed request is a fresh call to Play after a delay, so each try repeats the
 * checks from the start. Exceptions end in a logged warning unless rethrowIfEnding throws them on.
 */
#include "core/sound/Sounds.h"

#include "core/diagnostics/Debug.h"
#include "platform/RuntimeException.h"

#include <QCoreApplication>
#include <QTimer>

namespace Sounds {

namespace {
Scheduler gScheduler;

void schedule(int delayMs, std::function<void()> run) {
    if (gScheduler) {
        gScheduler(delayMs, std::move(run));
        return;
    }
    // The application is the timer's context, so a pending retry dies with it; with no application
    // the request is dropped.
    if (QCoreApplication* app = QCoreApplication::instance())
        QTimer::singleShot(delayMs, app, std::move(run));
}

QString operationName(TimerSound sound) {
    switch (sound) {
    case TimerSound::Start: return QStringLiteral("Sounds.PlayStartSound");
    case TimerSound::Pause: return QStringLiteral("Sounds.PlayPauseSound");
    case TimerSound::Resume: return QStringLiteral("Sounds.PlayResumeSound");
    case TimerSound::Stop: return QStringLiteral("Sounds.PlayStopSound");
    case TimerSound::Tick: return QStringLiteral("Sounds.PlayAddSessionSound");
    case TimerSound::Kachink: return QStringLiteral("Sounds.PlayNewExpenseSound");
    case TimerSound::Applause: return QStringLiteral("Sounds.PlayApplause");
    }
    return QStringLiteral("Sounds.Play");
}
}  // namespace

void setScheduler(Scheduler scheduler) {
    gScheduler = std::move(scheduler);
}

bool isSoundPlaying() {
    return SoundPlayer::instance().isAnyPlaying();
}

void Play(TimerSound sound, const MuteQuery& muted) {
    try {
        if (muted && muted())
            return;
        SoundPlayer& player = SoundPlayer::instance();
        // Checked before the busy test, or a repeat of a busy-set sound would be postponed instead
        // of dropped.
        if (player.isPlaying(sound))
            return;  // dropped, not delayed
        if (isSoundPlaying()) {
            // Waiting requests keep no order: Stop asked at 0 ms and Resume at 100 ms retry at 500
            // and 300, so Resume may play first.
            const int delay = sound == TimerSound::Resume ? kResumeRetryDelayMs : kRetryDelayMs;
            schedule(delay, [sound, muted] { Play(sound, muted); });
            return;
        }
        // PlayNow may have set another volume for this sound on the shared player.
        if (sound == TimerSound::Kachink)
            player.setVolume(sound, kNewExpenseVolume);
        player.play(sound);
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(operationName(sound), 3, std::current_exception());
    }
}

void Play(TimerSound sound, bool muted) {
    Play(sound, MuteQuery([muted] { return muted; }));
}

// Asks no mute question; a caller that respects muting must check first.
void PlayNow(TimerSound sound, int volume, const QString& context) {
    try {
        SoundPlayer& player = SoundPlayer::instance();
        player.setVolume(sound, volume);
        player.play(sound);
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(context, 3, std::current_exception());
    }
}

}  // namespace Sounds
