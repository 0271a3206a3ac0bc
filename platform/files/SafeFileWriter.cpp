#include "platform/files/SafeFileWriter.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <functional>

#include <fcntl.h>
#include <sys/stat.h>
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
    int mode = how.mode;
    if (replacing && !how.forceMode)
        mode = int(existing.st_mode & 07777);

    // A fresh name beside the target, created exclusively so that nothing else
    // can be writing to it. It begins with a dot: a reader of the folder that
    // passes over hidden items never takes a temporary left by a killed write
    // for a file of its own.
    const QByteArray hiddenBase = folder + "/." + QFile::encodeName(QFileInfo(real).fileName());
    QByteArray tempPath;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        tempPath = hiddenBase + ".tmp-" + QByteArray::number(QRandomGenerator::global()->generate(), 36);
        fd = ::open(tempPath.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (fd < 0 && errno != EEXIST)
            return fail(errnoText("Cannot create the temporary file"));
    }
    if (fd < 0)
        return fail(QStringLiteral("Cannot find a free temporary file name"));
    // The replacement keeps the permissions of the file it replaces (or the
    // copy those of its source), which the umask may have narrowed at creation.
    if (replacing || how.forceMode)
        (void)::fchmod(fd, mode_t(mode));
    reached(detail::Stage::TemporaryCreated);

    const auto abandon = [&](const QString& why) {
        ::close(fd);
        ::unlink(tempPath.constData());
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
    if (how.modified) {
        const struct timespec times[2] = {{0, UTIME_OMIT}, *how.modified};
        (void)::futimens(fd, times);
    }
    if (::close(fd) != 0) {
        ::unlink(tempPath.constData());
        return fail(errnoText("Cannot close the temporary file"));
    }
    reached(detail::Stage::Closed);
    if (failingAt(detail::Step::Rename)) {
        ::unlink(tempPath.constData());
        errno = EIO;
        return fail(errnoText("Cannot replace the file"));
    }
    if (::rename(tempPath.constData(), targetPath.constData()) != 0) {
        const QString why = errnoText("Cannot replace the file");
        ::unlink(tempPath.constData());
        return fail(why);
    }
    reached(detail::Stage::Renamed);
    syncFolder(folder);
    reached(detail::Stage::FolderFlushed);
    return true;
}

}  // namespace

bool Write(const QString& path, const QByteArray& data, QString* error, int mode) {
    Target how;
    how.mode = mode;
    return replace(path, how, [&](int fd) {
        const qsizetype half = data.size() / 2;
        if (!writeAll(fd, data.constData(), half))
            return errnoText("Cannot write the temporary file");
        reached(detail::Stage::PartWritten);
        if (!writeAll(fd, data.constData() + half, data.size() - half))
            return errnoText("Cannot write the temporary file");
        return QString();
    }, error);
}

bool Copy(const QString& source, const QString& path, QString* error) {
    const int in = ::open(QFile::encodeName(source).constData(), O_RDONLY | O_CLOEXEC);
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

namespace detail {

void FailAtStepForTests(Step step) {
    gFailAt.store(int(step));
}

void OnStageForTests(StageHook hook) {
    gStageHook.store(hook);
}

}  // namespace detail

}  // namespace SafeFileWriter
