#pragma once

#include <QByteArray>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

// The one way the program writes a user's file: a new temporary file beside
// the target (created exclusively), the data written and flushed to disk, the
// temporary renamed over the target, the folder flushed. At no moment is the
// target missing or partly written: it is the old file until the rename and
// the new one after it. A target that is a symbolic link stays a link: the
// file it leads to is the one replaced. Any thread; two writers of one target
// must not run at once (the later rename wins).
//
// The temporary is named "." + the target's name + ".tmp-" + a random part,
// and its writer holds a lock on it until the rename: a write killed on the
// way leaves it behind unlocked, and that is how a leftover is told from the
// temporary of a write still running in this or another process. After each
// successful write the target's leftovers are removed.
namespace SafeFileWriter {

// Writes `data` to `path` as above. New files get `mode` (less the umask);
// an existing target keeps its permissions. On failure returns false, leaves
// the target as it was, removes the temporary file and, when `error` is given,
// says which step failed.
bool Write(const QString& path, const QByteArray& data, QString* error = nullptr, int mode = 0644);
// The same for data made in parts, written one after another: the file
// holds the parts joined, and they are never joined in memory.
bool Write(const QString& path, const std::vector<QByteArray>& parts, QString* error = nullptr, int mode = 0644);

// Copies the file at `source` to `path` the same way, reading it in blocks.
// The copy gets the source's permissions and modification time, so that a
// later "which is newer" compares edits, not copy times. Failure as Write.
bool Copy(const QString& source, const QString& path, QString* error = nullptr);

// Who may use a file: its permission bits and its group.
struct Access {
    unsigned mode = 0;
    unsigned group = 0;
};
// The access of the regular file at `path` (through links); none when there
// is no such file.
std::optional<Access> AccessOf(const QString& path);
// Gives the file at `path` that access: the group where the user belongs to
// it, then the permission bits. For a new file that holds a copy of another,
// which must be no more open than the original.
void GiveAccess(const QString& path, const Access& access);

// While it lives, a write that makes the file at `path` anew (no file is
// there yet) creates its temporary with that access, before any data goes
// into it: a copy of a private file is never open to others on the way, nor
// left so by a write killed before the access could be given afterwards.
// None leaves new files as Write makes them. Any thread.
class NewFileAccess {
public:
    NewFileAccess(const QString& path, std::optional<Access> access);
    ~NewFileAccess();
    NewFileAccess(const NewFileAccess&) = delete;
    NewFileAccess& operator=(const NewFileAccess&) = delete;

private:
    QString mPath;
    bool mSet = false;
};

// Removes the temporaries that killed writes left of the file at `path`
// (beside the file a link leads to), passing over any a running writer holds.
// Returns how many were removed. Any thread.
int RemoveLeftovers(const QString& path);

// The same for every target in `folder` whose name `isTarget` accepts, or
// for every target when none is given: for a folder whose files are all the
// program's own, and for targets whose names change from write to write.
int RemoveLeftoversIn(const QString& folder, const std::function<bool(const QString& targetName)>& isTarget = {});

// The longest name a file may have on the file systems the program runs on,
// in bytes of the file system's encoding.
inline constexpr int kLongestName = 255;
// What a temporary adds to its target's name: "." before it, ".tmp-" and up
// to seven characters after. A target's name longer than kLongestName less
// this is cut in its temporary's name, so that every name a user may give a
// file can be written.
inline constexpr int kTemporaryRoom = 13;

// The longest start of `name` that is at most `bytes` long in the file
// system's encoding, cut between two characters as a reader sees them (never
// inside a character beyond the BMP or before a combining mark).
QString NameWithin(const QString& name, int bytes);

namespace detail {
// Failure injection for tests: the write fails at this step as if the disk
// were full or the process killed. Cleared with Step::None.
enum class Step { None, WriteData, Rename };
void FailAtStepForTests(Step step);

// The points a write passes, in order, for tests that stop a writing process
// at each of them (the target must then be the old file or the new one).
enum class Stage { TemporaryCreated, PartWritten, Written, Flushed, Closed, Renamed, FolderFlushed };
using StageHook = void (*)(Stage);
void OnStageForTests(StageHook hook);
}  // namespace detail

}  // namespace SafeFileWriter
