#pragma once

#include "storage/journal/JournalFormat.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <vector>

struct ImportStyle;

// Bringing back what the recovery journal kept of a run that ended without
// its quit. Main thread, when the data file has just been read as the
// working file and before its windows open.
namespace JournalRecovery {

enum class Kind {
    // No journal, or one that holds nothing the file lacks.
    Nothing,
    // The changes came back: the data file was read again with them.
    Recovered,
    // Only timers to take up: the file held everything else.
    TimersOnly,
    // A save finished after the journal's last change: the file holds it
    // all (the timers it kept may still be taken up).
    Saved,
    // The data file was changed by something else after the journal began:
    // its changes were not applied; the journal is kept in the backups.
    ChangedElsewhere,
    // The journal could not be read at all; it is kept in the backups.
    Unreadable,
    // The changes could not be applied; the data file was read as it is and
    // the journal is kept in the backups.
    Failed,
};

struct Outcome {
    Kind kind = Kind::Nothing;
    // What came back.
    int sessionsAdded = 0;
    int sessionsChanged = 0;
    int sessionsDeleted = 0;
    // Projects, categories, clients, team members or the file's settings.
    bool otherRecordsChanged = false;
    // When the last run was last known to work (ms since 1970).
    qint64 lastMomentMs = 0;
    // The timers that were running or paused, of sessions held now.
    std::vector<JournalFormat::TimerEntry> timers;
    // Records that failed their check, each left out alone, and where the
    // journal is kept as it was (also for the kinds above that keep it).
    int refused = 0;
    QString keptAs;
    // Bytes of the journal up to its last whole record.
    qint64 wholeLength = 0;
    // True when what is in memory is the data file with this journal's
    // changes, so that the journal may be gone on with.
    bool journalMatches() const { return kind == Kind::Recovered || kind == Kind::TimersOnly; }
};

// Brings back what the journal beside the data file at dataPath holds. The
// file was just read into the stores with style and takeOver; with changes
// to bring back it is read again with them (the stores are emptied in
// between). The journal itself is left on disk.
Outcome Recover(const QString& dataPath, const ImportStyle& style, bool takeOver);

// With cloud sync on, before the sign-in: what the cloud journal kept of
// changes not yet in the local sync database goes to the file of records
// the sign-in writes first (as a quit keeps its unwritten records).
struct CloudOutcome {
    // Changes handed to the sign-in.
    int changes = 0;
    // They could not be kept for it: the journal stays for the next start.
    bool failed = false;
    // Records that failed their check, each left out, and where the journal
    // is kept as it was.
    int refused = 0;
    QString keptAs;
    qint64 lastMomentMs = 0;
};
CloudOutcome RecoverCloud();

// How a timer that was running when the run ended goes on.
enum class TimerChoice { KeepRunning, StopAtEnd, Discard };
// Applies the choice to the timer's session; endMs is when the run was last
// known to work. False when the session is not held.
bool TakeUpTimer(const JournalFormat::TimerEntry& timer, TimerChoice choice, qint64 endMs);

// The text of a whole data file: the frame's pieces with, at each project's
// place, the count and the blocks of that project's sessions.
QString Assemble(const JournalFormat::Frame& frame, const QHash<QString, QStringList>& sessionsByProject);

}  // namespace JournalRecovery
