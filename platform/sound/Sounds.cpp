/*
 * Filters a request before it reaches the player in use, and repeats all its tests on each retry.
 */
#include "platform/sound/Sounds.h"

#include <QCoreApplication>
#include <QTimer>

namespace Sounds {

void Play(TimerSound sound, bool muted) {
    if (muted)
        return;
    SoundPlayer& player = SoundPlayer::instance();
    if (player.isPlaying(sound))
        return;
    if (player.isAnyPlaying()) {
        // Without an application object the waiting request is dropped.
        if (QCoreApplication* app = QCoreApplication::instance())
            QTimer::singleShot(kRetryDelayMs, app, [sound, muted] { Play(sound, muted); });
        return;
    }
    player.play(sound);
}

}  // namespace Sounds
