#include "platform/sound/SoundPlayer.h"

#include "platform/desktop/DesktopShell.h"

#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

namespace {
SoundPlayer* gInstalled = nullptr;

int index(TimerSound sound) {
    return int(sound);
}

// The theme file paplay can play for an event id, or "" when it is missing.
QString themeFile(const QString& id) {
    const QStringList roots = QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation);
    for (const QString& root : roots) {
        for (const char* ext : {".oga", ".ogg", ".wav"}) {
            const QString path =
                root + QStringLiteral("/sounds/freedesktop/stereo/") + id + QLatin1String(ext);
            if (QFileInfo::exists(path))
                return path;
        }
    }
    return QString();
}
}  // namespace

SoundPlayer::~SoundPlayer() = default;

bool SoundPlayer::isAnyPlaying() const {
    for (int i = 0; i < kTimerSoundCount; ++i) {
        if (isPlaying(TimerSound(i)))
            return true;
    }
    return false;
}

SoundPlayer& SoundPlayer::instance() {
    if (gInstalled)
        return *gInstalled;
    static DesktopSoundPlayer desktop;
    return desktop;
}

void SoundPlayer::setInstance(SoundPlayer* player) {
    gInstalled = player;
}

// ---------------------------------------------------------------------------

DesktopSoundPlayer::DesktopSoundPlayer() = default;

DesktopSoundPlayer::~DesktopSoundPlayer() {
    for (QProcess* p : mProcesses) {
        if (!p)
            continue;
        // A player still running at exit is left to finish on its own.
        if (p->state() != QProcess::NotRunning)
            p->waitForFinished(100);
        delete p;
    }
}

QString DesktopSoundPlayer::eventId(TimerSound sound) {
    switch (sound) {
    case TimerSound::Start:
        return QStringLiteral("device-added");
    case TimerSound::Pause:
        return QStringLiteral("dialog-information");
    case TimerSound::Resume:
        return QStringLiteral("device-added");
    case TimerSound::Stop:
        return QStringLiteral("complete");
    }
    return QStringLiteral("bell");
}

DesktopSoundPlayer::Command DesktopSoundPlayer::commandFor(TimerSound sound) {
    const QString id = eventId(sound);
    const QString canberra = QStandardPaths::findExecutable(QStringLiteral("canberra-gtk-play"));
    if (!canberra.isEmpty())
        return {canberra, {QStringLiteral("-i"), id, QStringLiteral("-d"), QStringLiteral("Bellwick")}};
    const QString paplay = QStandardPaths::findExecutable(QStringLiteral("paplay"));
    const QString file = themeFile(id);
    if (!paplay.isEmpty() && !file.isEmpty())
        return {paplay, {file}};
    return {};
}

void DesktopSoundPlayer::play(TimerSound sound) {
    const Command command = commandFor(sound);
    if (command.program.isEmpty()) {
        DesktopShell::instance().beep();
        return;
    }
    QProcess*& process = mProcesses[size_t(index(sound))];
    if (!process)
        process = new QProcess();
    if (process->state() != QProcess::NotRunning)
        return;
    process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process->setStandardOutputFile(QProcess::nullDevice());
    process->start(command.program, command.arguments);
    if (!process->waitForStarted(1000))
        DesktopShell::instance().beep();
}

bool DesktopSoundPlayer::isPlaying(TimerSound sound) const {
    const QProcess* process = mProcesses[size_t(index(sound))];
    return process && process->state() != QProcess::NotRunning;
}

// ---------------------------------------------------------------------------

void RecordingSoundPlayer::play(TimerSound sound) {
    played.push_back(sound);
    mPlaying[size_t(index(sound))] = soundsLast;
}

bool RecordingSoundPlayer::isPlaying(TimerSound sound) const {
    return mPlaying[size_t(index(sound))];
}

void RecordingSoundPlayer::finish(TimerSound sound) {
    mPlaying[size_t(index(sound))] = false;
}

void RecordingSoundPlayer::finishAll() {
    mPlaying.fill(false);
}

ScopedSoundPlayer::ScopedSoundPlayer(SoundPlayer* player) : mPrevious(gInstalled) {
    SoundPlayer::setInstance(player);
}

ScopedSoundPlayer::~ScopedSoundPlayer() {
    SoundPlayer::setInstance(mPrevious);
}
