/*
 * Maps sounds to clip files and plays them through a replaceable player. The desktop player keeps
 * one voice per sound, holding its clip path, volume and child process; play finds the clip, ends
 * an overdue process, then starts a new one unless the sound is still running. No timer watches
 * the processes: the time limit is applied when play or isPlaying is called. The recording player
 * keeps the same interface with plain arrays and starts no process.
 */
#include "platform/sound/SoundPlayer.h"

#include "platform/RuntimeException.h"
#include "platform/desktop/DesktopShell.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include <algorithm>
#include <cmath>

namespace {
SoundPlayer* gInstalled = nullptr;
QString gClipFolder;

// The enum values run from 0 to 6 and index arrays of kTimerSoundCount entries, so a new sound
// must raise that count too.
size_t index(TimerSound sound) {
    return size_t(sound);
}

// The five sounds that make others wait, in the order they are tested.
constexpr TimerSound kBusySet[] = {TimerSound::Pause, TimerSound::Start, TimerSound::Resume, TimerSound::Stop,
                                   TimerSound::Tick};
}  // namespace

SoundPlayer::~SoundPlayer() = default;

void SoundPlayer::setVolume(TimerSound, int) {}

bool SoundPlayer::isAnyPlaying() const {
    // On the desktop player each test may also end an overdue process, so a hung sound stops
    // blocking here.
    for (TimerSound sound : kBusySet) {
        if (isPlaying(sound))
            return true;
    }
    return false;
}

SoundPlayer& SoundPlayer::instance() {
    if (gInstalled)
        return *gInstalled;
    // Built on first need, so no desktop player exists while an installed one answers each call.
    static DesktopSoundPlayer desktop;
    return desktop;
}

void SoundPlayer::setInstance(SoundPlayer* player) {
    gInstalled = player;
}

QString SoundPlayer::clipName(TimerSound sound) {
    switch (sound) {
    case TimerSound::Start: return QStringLiteral("starting.wav");
    case TimerSound::Pause: return QStringLiteral("pausesound.wav");
    case TimerSound::Resume: return QStringLiteral("restarting.wav");
    case TimerSound::Stop: return QStringLiteral("stopsound.wav");
    case TimerSound::Tick: return QStringLiteral("tick.wav");
    case TimerSound::Kachink: return QStringLiteral("kachink.wav");
    case TimerSound::Applause: return QStringLiteral("applause.wav");
    }
    return QString();
}

QString SoundPlayer::clipFolder() {
    // A folder that was set is returned without checking that it exists.
    if (!gClipFolder.isEmpty())
        return gClipFolder;
    QStringList roots;
    const QString fromEnv = qEnvironmentVariable("BELLWICK_RESOURCES");
    if (!fromEnv.isEmpty())
        roots << fromEnv;
    // applicationDirPath needs the application object, so these two candidates are skipped without
    // one.
    if (QCoreApplication::instance()) {
        const QString dir = QCoreApplication::applicationDirPath();
        roots << dir + QStringLiteral("/../share/bellwick") << dir + QStringLiteral("/resources");
    }
#ifdef BELLWICK_SOURCE_RESOURCES
    roots << QStringLiteral(BELLWICK_SOURCE_RESOURCES);
#endif
    for (const QString& root : roots) {
        const QString folder = QDir::cleanPath(root + QStringLiteral("/sounds"));
        if (QFileInfo(folder).isDir())
            return folder;
    }
    // With no existing folder, the first candidate is still returned, which gives the missing clip
    // error a path to name.
    return roots.isEmpty() ? QString() : QDir::cleanPath(roots.first() + QStringLiteral("/sounds"));
}

void SoundPlayer::setClipFolder(const QString& folder) {
    gClipFolder = folder;
}

// ---------------------------------------------------------------------------

DesktopSoundPlayer::DesktopSoundPlayer() = default;

DesktopSoundPlayer::~DesktopSoundPlayer() {
    for (Voice& voice : mVoices) {
        if (!voice.process)
            continue;
        // Deleting a QProcess that still runs makes Qt warn and wait on its own, so it is killed
        // first, with a wait of at most 100 ms per voice.
        if (voice.process->state() != QProcess::NotRunning) {
            voice.process->kill();
            voice.process->waitForFinished(100);
        }
        delete voice.process;
    }
}

DesktopSoundPlayer::Command DesktopSoundPlayer::commandFor(const QString& clip, int volume) {
    const QString canberra = QStandardPaths::findExecutable(QStringLiteral("canberra-gtk-play"));
    if (!canberra.isEmpty()) {
        QStringList args{QStringLiteral("-f"), clip, QStringLiteral("-d"), QStringLiteral("Bellwick")};
        // A negative volume adds no option. 50 becomes 20 * log10(0.5), written as -6.02; 0 has no
        // finite logarithm and gets -60 instead.
        if (volume >= 0) {
            // canberra takes a gain in decibels.
            const double gain = volume == 0 ? -60.0 : 20.0 * std::log10(volume / 100.0);
            args << QStringLiteral("-V") << QString::number(gain, 'f', 2);
        }
        return {canberra, args};
    }
    const QString paplay = QStandardPaths::findExecutable(QStringLiteral("paplay"));
    if (!paplay.isEmpty()) {
        QStringList args;
        // Multiplying before dividing keeps the integer result exact enough: 50 gives 32768 and
        // 100 gives 65536.
        if (volume >= 0)
            args << QStringLiteral("--volume=%1").arg(65536 * std::clamp(volume, 0, 100) / 100);
        args << clip;
        return {paplay, args};
    }
    return {};
}

void DesktopSoundPlayer::usePlayerForTests(const QString& program, const QStringList& leadingArguments,
                                           int maxPlayMs) {
    mTestProgram = program;
    mTestArguments = leadingArguments;
    mMaxPlayMs = maxPlayMs;
}

void DesktopSoundPlayer::setVolume(TimerSound sound, int volume) {
    mVoices[index(sound)].volume = std::clamp(volume, 0, 100);
}

void DesktopSoundPlayer::endIfOverdue(Voice& voice) const {
    // Exactly mMaxPlayMs still counts as playing; with the default, the process is ended from 4001
    // ms on.
    if (voice.process && voice.process->state() != QProcess::NotRunning &&
        voice.started.elapsed() > mMaxPlayMs) {
        voice.process->kill();  // SIGKILL to the player's own process id
        // The wait lets QProcess notice the exit, so the state the caller reads next is normally
        // NotRunning.
        voice.process->waitForFinished(200);
    }
}

void DesktopSoundPlayer::play(TimerSound sound) {
    Voice& voice = mVoices[index(sound)];
    // The path and the result are kept for the life of the player, so a later setClipFolder does
    // not reach a sound already looked for.
    if (!voice.looked) {
        voice.looked = true;
        voice.clip = clipFolder() + QLatin1Char('/') + clipName(sound);
        voice.missing = !QFileInfo(voice.clip).isFile();
    }
    if (voice.missing)
        throw NilObjectException(QStringLiteral("sound clip missing: ") + voice.clip);
    // Must come before the running test, or a hung process would make this play return without a
    // sound.
    endIfOverdue(voice);
    if (voice.process && voice.process->state() != QProcess::NotRunning)
        return;
    Command command;
    if (!mTestProgram.isEmpty())
        command = {mTestProgram, mTestArguments + QStringList{voice.clip}};
    else
        command = commandFor(voice.clip, voice.volume);
    // No player program was found; the beep starts no process, so the sound does not count as
    // playing.
    if (command.program.isEmpty()) {
        DesktopShell::instance().beep();
        return;
    }
    // The process object is reused by later plays and belongs to the voice until the destructor
    // deletes it.
    if (!voice.process)
        voice.process = new QProcess();
    voice.process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    voice.process->setStandardOutputFile(QProcess::nullDevice());
    voice.process->start(command.program, command.arguments);
    voice.started.start();
    // Blocks for up to a second; a failed start beeps rather than throws.
    if (!voice.process->waitForStarted(1000))
        DesktopShell::instance().beep();
}

bool DesktopSoundPlayer::isPlaying(TimerSound sound) const {
    Voice& voice = mVoices[index(sound)];
    endIfOverdue(voice);
    return voice.process && voice.process->state() != QProcess::NotRunning;
}

// ---------------------------------------------------------------------------

void RecordingSoundPlayer::play(TimerSound sound) {
    // Thrown before anything is recorded, so played and volumes stay the same length and match by
    // position.
    if (std::find(missing.begin(), missing.end(), sound) != missing.end())
        throw NilObjectException(QStringLiteral("sound clip missing: ") + clipName(sound));
    played.push_back(sound);
    volumes.push_back(mVolume[index(sound)]);
    mPlaying[index(sound)] = soundsLast;
}

bool RecordingSoundPlayer::isPlaying(TimerSound sound) const {
    return mPlaying[index(sound)];
}

void RecordingSoundPlayer::setVolume(TimerSound sound, int volume) {
    mVolume[index(sound)] = volume;
}

void RecordingSoundPlayer::finish(TimerSound sound) {
    mPlaying[index(sound)] = false;
}

void RecordingSoundPlayer::finishAll() {
    mPlaying.fill(false);
}

// The previous player is saved before the body replaces it; null stands for the desktop one.
// Nested scopes must end in reverse order to restore correctly.
ScopedSoundPlayer::ScopedSoundPlayer(SoundPlayer* player) : mPrevious(gInstalled) {
    SoundPlayer::setInstance(player);
}

ScopedSoundPlayer::~ScopedSoundPlayer() {
    SoundPlayer::setInstance(mPrevious);
}
