#pragma once

#include "platform/sound/SoundPlayer.h"

#include <functional>

// Audible feedback for the timing actions, the added session and the added
// expense. A sound is not played while sounds are muted, nor again while the
// same sound still plays; while a sound of the busy set plays (pause, start,
// resume, stop, tick) the request waits and is tried again after its delay
// (200 ms for the resume sound, 500 ms for the others), asking the mute
// again at every try. The new-expense sound waits for the busy set but
// makes nobody wait, and always plays at volume 80. A sound that cannot be
// played is logged under its operation's name ("Sounds.PlayStartSound", ...)
// and the caller goes on. Main thread only.
namespace Sounds {

constexpr int kRetryDelayMs = 500;
constexpr int kResumeRetryDelayMs = 200;
constexpr int kNewExpenseVolume = 80;

// Whether sounds are muted now; asked at the request and at every retry.
using MuteQuery = std::function<bool()>;

// Runs a function once after a delay on the main thread; tests install a
// recording one. An empty function puts the default (a QTimer) back.
using Scheduler = std::function<void(int delayMs, std::function<void()> run)>;
void setScheduler(Scheduler scheduler);

// True while a sound of the busy set plays.
bool isSoundPlaying();

void Play(TimerSound sound, const MuteQuery& muted);
// The same with a fixed answer to the mute question.
void Play(TimerSound sound, bool muted);

inline void PlayStartSound(const MuteQuery& muted) { Play(TimerSound::Start, muted); }
inline void PlayPauseSound(const MuteQuery& muted) { Play(TimerSound::Pause, muted); }
inline void PlayResumeSound(const MuteQuery& muted) { Play(TimerSound::Resume, muted); }
inline void PlayStopSound(const MuteQuery& muted) { Play(TimerSound::Stop, muted); }
inline void PlayAddSessionSound(const MuteQuery& muted) { Play(TimerSound::Tick, muted); }
inline void PlayNewExpenseSound(const MuteQuery& muted) { Play(TimerSound::Kachink, muted); }

// Plays the sound at once at the volume, without waiting for others (the
// expense dialog's own confirmation). Failures are logged under context.
void PlayNow(TimerSound sound, int volume, const QString& context);

}  // namespace Sounds
