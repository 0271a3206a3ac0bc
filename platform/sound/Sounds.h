#pragma once

#include "platform/sound/SoundPlayer.h"

// The timer's sounds, as the records ask for them. A sound is not played
// when the user muted sounds, nor again while that same sound still plays;
// while another sound plays, the request waits and is tried again
// kRetryDelayMs later, so that a stop and a start heard together come one
// after the other. Main thread only.
namespace Sounds {

constexpr int kRetryDelayMs = 500;

void Play(TimerSound sound, bool muted);

inline void PlayStartSound(bool muted) { Play(TimerSound::Start, muted); }
inline void PlayPauseSound(bool muted) { Play(TimerSound::Pause, muted); }
inline void PlayResumeSound(bool muted) { Play(TimerSound::Resume, muted); }
inline void PlayStopSound(bool muted) { Play(TimerSound::Stop, muted); }

}  // namespace Sounds
