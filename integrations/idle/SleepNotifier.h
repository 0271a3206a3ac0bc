#pragma once

#include <QObject>

#include <memory>
#include <optional>

class DesktopSignals;
class SleepNotifierLinux;

// The machine's sleep and wake. Sleeping is true from a going-to-sleep
// notice until the next wake; the idle poll, sync requests, change-signal
// reads and reminders hold back meanwhile. Main thread.
class SleepNotifier : public QObject {
    Q_OBJECT
public:
    // signals: the desktop's notices (null: none, so no sleep is ever seen).
    explicit SleepNotifier(DesktopSignals* signals, QObject* parent = nullptr);
    ~SleepNotifier() override;

    void GoingToSleep();
    // The machine woke after sleeping that many seconds: Sleeping clears, the
    // sleep and the idle time are logged and the idle keeper brings the
    // timers up to date.
    void WakeUp(double seconds);

    bool Sleeping = false;
    std::unique_ptr<SleepNotifierLinux> MyNotifierLinux;

Q_SIGNALS:
    // Emitted by WakeUp, after the idle keeper: waits measured on a timer
    // that stood still while the machine slept can be checked again.
    void wokeUp(double seconds);
};

// logind's PrepareForSleep(true/false): the sleep is measured on the
// boot-time clock between the two. A wake without a recorded sleep is
// logged and not passed on.
class SleepNotifierLinux : public QObject {
    Q_OBJECT
public:
    SleepNotifierLinux(SleepNotifier* parent, DesktopSignals* signals);
    // The notifier could be set up (logind answers on its bus).
    bool Valid() const { return m_valid; }
    void PrepareForSleep(bool goingToSleep);

    std::optional<double> LastSleepTime;  // boot-clock seconds
    std::optional<double> LastWakeTime;

private:
    SleepNotifier* MyParent;
    bool m_valid = false;
};
