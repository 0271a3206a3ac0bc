#pragma once

#include "storage/journal/JournalRecovery.h"

#include <QString>

// What the user is told once a start brought back the changes of a run that
// ended without its quit (a crash, a kill, a power cut), and the question
// for each timer that was running then: keep timing, stop at the moment the
// run was last known to work, or discard the time since it started. Paused
// timers come back paused. Main thread, before the windows open; every
// question goes through UserDialogs.
namespace RecoveryNotice {

// Tells the outcome (nothing for a journal that held nothing) and takes up
// each timer as the user answers.
void Tell(const JournalRecovery::Outcome& outcome);
// With cloud sync on, before the sign-in: tells what of the last run's
// changes goes to the sync database with it (nothing when none). Timers
// with cloud sync on run on through a quit, and so through a crash.
void TellCloud(const JournalRecovery::CloudOutcome& outcome);
QString CloudExplanation(const JournalRecovery::CloudOutcome& outcome);

// The texts of the notice, for the outcome: the message, and what came back.
QString Message(const JournalRecovery::Outcome& outcome);
QString Explanation(const JournalRecovery::Outcome& outcome);
// "You were timing Online Shop since 11:30." for the timer's session.
QString TimerQuestion(const JournalFormat::TimerEntry& timer);
// A moment as the notice shows it: its time of day, with the date in front
// when it is not today.
QString MomentText(qint64 ms);

}  // namespace RecoveryNotice
