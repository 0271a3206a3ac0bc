#include "platform/files/SafeFileWriter.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTextBoundaryFinder>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <functional>
#include <map>
#include <mutex>
#include <string_view>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace SafeFileWriter {

namespace {

std::atomic<int> gFailAt{int(detail::Step::None)};

bool failingAt(detail::Step step) {
    return gFailAt.load() == int(step);
}

std::atomic<detail::StageHook> gStageHook{nullptr};

void reached(detail::Stage stage) {
    if (const detail::StageHook hook = gStageHook.load())
        hook(stage);
}

QString errnoText(const char* what) {
    return QStringLiteral("%1: %2").arg(QLatin1String(what), QString::fromLocal8Bit(std::strerror(errno)));
}

bool writeAll(int fd, const char* p, qsizetype left) {
    while (left > 0) {
        const ssize_t n = ::write(fd, p, size_t(left));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        p += n;
        left -= n;
    }
    return true;
}

void syncFolder(const QByteArray& folder) {
    const int dfd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
}

// The access that new files at these paths (absolute, as realTarget gives
// them) are made with.
std::mutex gNewAccessLock;
std::map<QString, Access>& newAccess() {
    static std::map<QString, Access> paths;
    return paths;
}
std::optional<Access> newAccessFor(const QString& real) {
    std::lock_guard lock(gNewAccessLock);
    const auto it = newAccess().find(real);
    return it == newAccess().end() ? std::nullopt : std::optional<Access>(it->second);
}

// The file a write to `path` must replace. A symbolic link (a data file kept
// in a synced folder, say) is followed, so the rename lands on the real file
// and the link stays; a dangling link is replaced itself.
QString realTarget(const QString& path) {
    const QFileInfo target(path);
    struct stat st {};
    if (::lstat(QFile::encodeName(target.absoluteFilePath()).constData(), &st) == 0 && S_ISLNK(st.st_mode)) {
        const QString real = target.canonicalFilePath();
        if (!real.isEmpty())
            return real;
    }
    return target.absoluteFilePath();
}

// A temporary is named "." + the target's name + ".tmp-" + a random number
// in base 36 (at most seven digits and small letters).
constexpr std::string_view kTemporaryMark = ".tmp-";
constexpr size_t kMostRandomDigits = 7;

// The part of a temporary's name that names its target: the target's name,
// cut when the whole temporary's name would be longer than a name may be.
QByteArray temporaryStem(const QString& targetName) {
    return QFile::encodeName(NameWithin(targetName, kLongestName - kTemporaryRoom));
}

// The target a name of the folder is a temporary of, or "" when it is none
// of the writer's temporaries.
std::string_view targetOfTemporary(std::string_view name) {
    const size_t mark = name.rfind(kTemporaryMark);
    if (name.size() < 2 || name[0] != '.' || mark == std::string_view::npos || mark < 2)
        return {};
    const std::string_view digits = name.substr(mark + kTemporaryMark.size());
    if (digits.empty() || digits.size() > kMostRandomDigits)
        return {};
    for (const char c : digits)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z')))
            return {};
    return name.substr(1, mark - 1);
}

// Removes the temporary `name` of `folder` unless a writer holds it. A writer
// holds an exclusive lock on its temporary from its creation until it has
// been renamed over the target; the lock goes with the process, so what a
// killed writer left is free. Only a plain file of this user's is taken.
bool removeIfAbandoned(int dirFd, const char* name) {
    const int fd = ::openat(dirFd, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    bool removed = false;
    struct stat held {};
    if (::fstat(fd, &held) == 0 && S_ISREG(held.st_mode) && held.st_uid == ::geteuid() &&
        ::flock(fd, LOCK_EX | LOCK_NB) == 0) {
        // The name must still be that file: a writer that just renamed its
        // temporary away, and a new one that took the name, are left alone.
        struct stat named {};
        if (::fstatat(dirFd, name, &named, AT_SYMLINK_NOFOLLOW) == 0 && named.st_dev == held.st_dev &&
            named.st_ino == held.st_ino)
            removed = ::unlinkat(dirFd, name, 0) == 0;
    }
    ::close(fd);
    return removed;
}

int removeLeftovers(const QByteArray& folder, const std::function<bool(std::string_view target)>& isTarget) {
    const int dirFd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd < 0)
        return 0;
    // The listing takes a descriptor of its own; the removals go through dirFd.
    const int listingFd = ::fcntl(dirFd, F_DUPFD_CLOEXEC, 0);
    DIR* listing = listingFd >= 0 ? ::fdopendir(listingFd) : nullptr;
    if (!listing) {
        if (listingFd >= 0)
            ::close(listingFd);
        ::close(dirFd);
        return 0;
    }
    std::vector<QByteArray> found;
    while (const dirent* entry = ::readdir(listing)) {
        const std::string_view target = targetOfTemporary(entry->d_name);
        if (!target.empty() && (!isTarget || isTarget(target)))
            found.emplace_back(entry->d_name);
    }
    ::closedir(listing);
    int removed = 0;
    for (const QByteArray& name : found)
        removed += removeIfAbandoned(dirFd, name.constData()) ? 1 : 0;
    ::close(dirFd);
    return removed;
}

// Copies the extended attributes of the file at `from` onto the open file
// `to`, each as far as the file system and the user's rights allow.
void copyAttributes(const QByteArray& from, int to) {
    const ssize_t listSize = ::listxattr(from.constData(), nullptr, 0);
    if (listSize <= 0)
        return;
    QByteArray names(int(listSize), '\0');
    const ssize_t got = ::listxattr(from.constData(), names.data(), size_t(names.size()));
    if (got <= 0)
        return;
    for (const QByteArray& name : names.left(int(got)).split('\0')) {
        if (name.isEmpty())
            continue;
        const ssize_t valueSize = ::getxattr(from.constData(), name.constData(), nullptr, 0);
        if (valueSize < 0)
            continue;
        QByteArray value(int(valueSize), '\0');
        const ssize_t read = ::getxattr(from.constData(), name.constData(), value.data(), size_t(value.size()));
        if (read >= 0)
            (void)::fsetxattr(to, name.constData(), value.constData(), size_t(read), 0);
    }
}

struct Target {
    int mode = 0644;
    bool forceMode = false;                  // set the mode whatever the umask or the old file's
    const struct timespec* modified = nullptr;  // modification time for the new file
};

// Writes through `fill` (which returns "" or the reason it failed) into a
// fresh temporary beside the real target and renames it over that.
bool replace(const QString& path, Target how, const std::function<QString(int fd)>& fill, QString* error) {
    auto fail = [&](const QString& why) {
        if (error)
            *error = why;
        return false;
    };
    if (path.isEmpty())
        return fail(QStringLiteral("No file given"));

    const QString real = realTarget(path);
    const QByteArray targetPath = QFile::encodeName(real);
    const QByteArray folder = QFile::encodeName(QFileInfo(real).absolutePath());

    struct stat existing {};
    const bool replacing = ::stat(targetPath.constData(), &existing) == 0;
    // A named pipe or a device in the target's place (or where a link there
    // leads) belongs to something else, and a rename over it would take it
    // away. (The rename over a folder fails by itself.)
    if (replacing && !S_ISREG(existing.st_mode) && !S_ISDIR(existing.st_mode))
        return fail(QStringLiteral("Not a plain file: ") + real);
    int mode = how.mode;
    if (replacing && !how.forceMode)
        mode = int(existing.st_mode & 07777);
    const std::optional<Access> given = replacing ? std::nullopt : newAccessFor(real);
    if (given) {
        mode = int(given->mode);
        how.forceMode = true;
    }

    // A fresh name beside the target, created exclusively so that nothing else
    // can be writing to it. It begins with a dot: a reader of the folder that
    // passes over hidden items never takes a temporary left by a killed write
    // for a file of its own.
    const QByteArray targetName = temporaryStem(QFileInfo(real).fileName());
    const QByteArray hiddenBase = folder + "/." + targetName;
    QByteArray tempPath;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        tempPath = hiddenBase + kTemporaryMark.data() +
                   QByteArray::number(QRandomGenerator::global()->generate(), 36);
        fd = ::open(tempPath.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (fd < 0 && errno != EEXIST)
            return fail(errnoText("Cannot create the temporary file"));
        if (fd < 0)
            continue;
        // Held until the rename, so that a clean-up of leftovers (of this or
        // another running copy) passes over it. A clean-up that came between
        // the creation and the lock took it for a leftover and removed it:
        // the write starts again under a new name. A file system without
        // locks gives none; its temporaries are then never taken.
        struct stat created {};
        if (::flock(fd, LOCK_EX) == 0 && ::fstat(fd, &created) == 0 && created.st_nlink == 0) {
            ::close(fd);
            fd = -1;
        }
    }
    if (fd < 0)
        return fail(QStringLiteral("Cannot find a free temporary file name"));
    // The lock lasts as long as one descriptor of the file stays open: this
    // one outlives the checked close below until the rename is done.
    const int lockHolder = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
    const auto releaseLock = [&] {
        if (lockHolder >= 0)
            ::close(lockHolder);
    };
    // The replacement keeps the permissions of the file it replaces (or the
    // copy those of its source), which the umask may have narrowed at creation.
    if (given)
        (void)::fchown(fd, uid_t(-1), gid_t(given->group));
    if (replacing || how.forceMode)
        (void)::fchmod(fd, mode_t(mode));
    reached(detail::Stage::TemporaryCreated);

    const auto abandon = [&](const QString& why) {
        ::close(fd);
        ::unlink(tempPath.constData());
        releaseLock();
        return fail(why);
    };
    const QString fillError = fill(fd);
    if (!fillError.isEmpty())
        return abandon(fillError);
    if (failingAt(detail::Step::WriteData)) {
        errno = ENOSPC;
        return abandon(errnoText("Cannot write the temporary file"));
    }
    reached(detail::Stage::Written);
    if (::fsync(fd) != 0)
        return abandon(errnoText("Cannot flush the temporary file"));
    reached(detail::Stage::Flushed);
    // Then its extended attributes: an access list that lets a team member in,
    // a file manager's tags. One the file system or the user's rights refuse
    // is passed over.
    if (replacing)
        copyAttributes(targetPath, fd);
    // The replacement keeps the owner and group of the file it replaces: a
    // file shared through a team's group, or saved once by another account
    // (an administrator, the superuser), would otherwise lock the others out
    // of it. Without the right to give the file away the group alone is kept
    // when the user belongs to it. Done once the data is written, so that a
    // write killed before it leaves a temporary of this user's, which the
    // clean-up of leftovers takes; the mode is set again, as a change of owner
    // may narrow it.
    if (replacing) {
        struct stat created {};
        if (::fstat(fd, &created) == 0 &&
            (created.st_uid != existing.st_uid || created.st_gid != existing.st_gid)) {
            if (::fchown(fd, existing.st_uid, existing.st_gid) != 0 && created.st_gid != existing.st_gid)
                (void)::fchown(fd, uid_t(-1), existing.st_gid);
            (void)::fchmod(fd, mode_t(mode));
        }
    }
    if (how.modified) {
        const struct timespec times[2] = {{0, UTIME_OMIT}, *how.modified};
        (void)::futimens(fd, times);
    }
    if (::close(fd) != 0) {
        const QString why = errnoText("Cannot close the temporary file");
        ::unlink(tempPath.constData());
        releaseLock();
        return fail(why);
    }
    reached(detail::Stage::Closed);
    if (failingAt(detail::Step::Rename)) {
        ::unlink(tempPath.constData());
        releaseLock();
        errno = EIO;
        return fail(errnoText("Cannot replace the file"));
    }
    if (::rename(tempPath.constData(), targetPath.constData()) != 0) {
        const QString why = errnoText("Cannot replace the file");
        ::unlink(tempPath.constData());
        releaseLock();
        return fail(why);
    }
    releaseLock();
    reached(detail::Stage::Renamed);
    syncFolder(folder);
    reached(detail::Stage::FolderFlushed);
    // What killed writes of this target left beside it goes now.
    removeLeftovers(folder, [&](std::string_view target) { return target == targetName.constData(); });
    return true;
}

}  // namespace

std::optional<Access> AccessOf(const QString& path) {
    struct stat st {};
    if (path.isEmpty() || ::stat(QFile::encodeName(path).constData(), &st) != 0 || !S_ISREG(st.st_mode))
        return std::nullopt;
    return Access{unsigned(st.st_mode & 0777), unsigned(st.st_gid)};
}

void GiveAccess(const QString& path, const Access& access) {
    const QByteArray name = QFile::encodeName(path);
    (void)::chown(name.constData(), uid_t(-1), gid_t(access.group));
    (void)::chmod(name.constData(), mode_t(access.mode));
}

NewFileAccess::NewFileAccess(const QString& path, std::optional<Access> access) {
    if (path.isEmpty() || !access)
        return;
    mPath = realTarget(path);
    std::lock_guard lock(gNewAccessLock);
    mSet = newAccess().emplace(mPath, *access).second;
}

NewFileAccess::~NewFileAccess() {
    if (!mSet)
        return;
    std::lock_guard lock(gNewAccessLock);
    newAccess().erase(mPath);
}

bool Write(const QString& path, const QByteArray& data, QString* error, int mode) {
    const qsizetype half = data.size() / 2;
    return Write(path,
                 {QByteArray::fromRawData(data.constData(), half),
                  QByteArray::fromRawData(data.constData() + half, data.size() - half)},
                 error, mode);
}

bool Write(const QString& path, const std::vector<QByteArray>& parts, QString* error, int mode) {
    Target how;
    how.mode = mode;
    qsizetype total = 0;
    for (const QByteArray& part : parts)
        total += part.size();
    return replace(path, how, [&](int fd) {
        // Half of the data is in the file, not yet all of it, once the
        // parts making half of it are written.
        qsizetype written = 0;
        bool halfway = false;
        for (const QByteArray& part : parts) {
            if (!halfway && written >= total / 2) {
                reached(detail::Stage::PartWritten);
                halfway = true;
            }
            if (!writeAll(fd, part.constData(), part.size()))
                return errnoText("Cannot write the temporary file");
            written += part.size();
        }
        if (!halfway)
            reached(detail::Stage::PartWritten);
        return QString();
    }, error);
}

bool Copy(const QString& source, const QString& path, QString* error) {
    // Opened without waiting: a named pipe in the source's place would
    // otherwise hold the open until some writer came. It is refused below.
    const int in = ::open(QFile::encodeName(source).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (in < 0) {
        if (error)
            *error = errnoText("Cannot open the file to copy");
        return false;
    }
    struct stat from {};
    QString why;
    if (::fstat(in, &from) != 0)
        why = errnoText("Cannot read the file to copy");
    else if (!S_ISREG(from.st_mode))
        why = QStringLiteral("Not a plain file: ") + source;
    if (why.isEmpty() && ::fcntl(in, F_SETFL, ::fcntl(in, F_GETFL) & ~O_NONBLOCK) != 0)
        why = errnoText("Cannot read the file to copy");
    if (!why.isEmpty()) {
        if (error)
            *error = why;
        ::close(in);
        return false;
    }
    Target how;
    how.mode = int(from.st_mode & 07777);
    how.forceMode = true;
    how.modified = &from.st_mtim;
    const bool copied = replace(path, how, [in](int fd) {
        char buffer[1 << 16];
        for (;;) {
            const ssize_t n = ::read(in, buffer, sizeof buffer);
            if (n == 0)
                return QString();
            if (n < 0) {
                if (errno == EINTR)
                    continue;
                return errnoText("Cannot read the file to copy");
            }
            if (!writeAll(fd, buffer, n))
                return errnoText("Cannot write the temporary file");
        }
    }, error);
    ::close(in);
    return copied;
}

int RemoveLeftovers(const QString& path) {
    if (path.isEmpty())
        return 0;
    const QString real = realTarget(path);
    const QByteArray name = temporaryStem(QFileInfo(real).fileName());
    return removeLeftovers(QFile::encodeName(QFileInfo(real).absolutePath()),
                           [&](std::string_view target) { return target == name.constData(); });
}

int RemoveLeftoversIn(const QString& folder, const std::function<bool(const QString& targetName)>& isTarget) {
    if (folder.isEmpty())
        return 0;
    return removeLeftovers(QFile::encodeName(QFileInfo(folder).absoluteFilePath()), [&](std::string_view target) {
        return !isTarget || isTarget(QFile::decodeName(QByteArray(target.data(), qsizetype(target.size()))));
    });
}

QString NameWithin(const QString& name, int bytes) {
    if (QFile::encodeName(name).size() <= bytes)
        return name;
    QTextBoundaryFinder characters(QTextBoundaryFinder::Grapheme, name);
    qsizetype end = 0;
    for (qsizetype next = characters.toNextBoundary(); next > 0; next = characters.toNextBoundary()) {
        if (QFile::encodeName(name.left(next)).size() > bytes)
            break;
        end = next;
    }
    return name.left(end);
}

namespace detail {

void FailAtStepForTests(Step step) {
    gFailAt.store(int(step));
}

void OnStageForTests(StageHook hook) {
    gStageHook.store(hook);
}

}  // namespace detail

}  // namespace SafeFileWriter
