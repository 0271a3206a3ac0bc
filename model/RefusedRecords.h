#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

class DiskIO;
struct ImportStyle;

// The one rule of every reader of the records' blocks: a record that fails
// its checks (a value of the wrong kind or out of its field's range, a block
// short of values, a record no store can take) costs only itself. It is
// refused alone: its block is kept as the file holds it, so that the next
// save writes it back unchanged; the refusal is logged and noted, so that the
// user is told which records were left; and the read goes on after the
// block. Only a block whose end is missing (a file cut short inside it) fails
// the read, as the rest of the file is gone with it. Main thread; one read at
// a time.
namespace RefusedRecords {

// What becomes of a refused record.
enum class Policy {
    Fail,  // the read fails, as before the rule: no scope is open, or a file
           // of an older format is opened (its blocks can't be written back
           // into the current layout)
    Keep,  // refused alone and kept to be written back (the working file)
    Note,  // refused alone and told, nothing kept (a file merged in)
};

// The policy for a file of that format version read in that style.
Policy PolicyFor(double version, const ImportStyle& style);

// While a scope lives the readers follow its policy. The outermost scope
// starts a read: the refusals noted before it and never taken are dropped;
// those noted while it lives stay until Take. Scopes nest (the inner one's
// policy holds until it ends; its refusals join the outer one's).
class Scope {
public:
    explicit Scope(Policy policy);
    ~Scope();
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;

private:
    Policy mBefore;
};
Policy Current();

// A refused record's lines as the file holds them, comments and its end
// line included.
struct Kept {
    QStringList lines;
};

// One refusal, for the log and the user.
struct Refusal {
    QString what;    // "a session of 12/03/2024 in “Website”"
    QString reason;  // the check that failed
    qsizetype line;  // the line of the file (from 1) the record begins at
};

// Where a record's block lies: lines [start, readEnd) are all its reader may
// take (a shorter block fails instead of running into the next record), and
// [start, keptEnd) is what is kept when it is refused. None when the block's
// end is not in the file.
struct Extent {
    qsizetype start = 0;
    qsizetype readEnd = 0;
    qsizetype keptEnd = 0;
};
using FindExtent = std::function<std::optional<Extent>(const DiskIO& io, qsizetype start)>;

// Blocks that end with their "########" line (categories, sessions).
std::optional<Extent> ToEndLine(const DiskIO& io, qsizetype start);
// A project's block: its settings are read up to their "########" line, and
// kept with its sessions up to the next "###Project" line or the menu lists.
std::optional<Extent> ToNextProject(const DiskIO& io, qsizetype start);

// Reads the record whose block begins at the first value from the read
// position. `read` reads its values and takes the record in; it throws when a
// check fails, before anything of the record is taken. Refused under Keep:
// the block's lines come back, to be written back with Write; under Note:
// nothing comes back; under Fail, or when the block's end is not in the
// file: what read threw goes on. `what` names the record for the user
// (called only on a refusal, with the block's first line).
std::optional<Kept> Read(DiskIO& io, const FindExtent& extent, const std::function<QString(qsizetype start)>& what,
                         const std::function<void()>& read);

// Notes a refusal that a reader decided itself (a part of a record it keeps
// apart): logged and told like the others.
void Note(const Refusal& refusal);

// Writes kept blocks back as they stand.
void Write(DiskIO& io, const std::vector<Kept>& kept);

// The refusals noted since the last Take, in the order they came.
std::vector<Refusal> Take();
// What the user is told of them: which records of the file (its name) were
// refused, and whether they stay in it (kept) or were left out of a merge.
QString Message(const std::vector<Refusal>& refusals, const QString& fileName, bool kept);

}  // namespace RefusedRecords
