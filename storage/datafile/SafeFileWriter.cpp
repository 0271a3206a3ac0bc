/*
 * Replaces a file's contents in one step: the data goes to a new file in the same folder, is
 * flushed to disk, and is then renamed over the target. Until that rename the target keeps its old
 * contents, and a failure after the temporary file is made removes it again. Write returns false
 * on failure and gives the reason through the optional error text. A process-wide atomic step
 * setting lets tests make the write or the rename fail on purpose.
 */
#include "storage/datafile/SafeFileWriter.h"

#include <QFileInfo>
#include <QRandomGenerator>

#include <atomic>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace SafeFileWriter {

namespace {

std::atomic<int> gFailAt{int(detail::Step::None)};

bool failingAt(detail::Step step) {
    return gFailAt.load() == int(step);
}

QString errnoText(const char* what) {
    return QStringLiteral("%1: %2").arg(QLatin1String(what), QString::fromLocal8Bit(std::strerror(errno)));
}

bool writeAll(int fd, const QByteArray& data) {
    const char* p = data.constData();
    qsizetype left = data.size();
    // One write may take fewer bytes than asked, so the loop goes on from where it stopped. A call
    // interrupted by a signal wrote nothing and is repeated.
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

}  // namespace

bool Write(const QString& path, const QByteArray& data, QString* error, int mode) {
    auto fail = [&](const QString& why) {
        if (error)
            *error = why;
        return false;
    };
    if (path.isEmpty())
        return fail(QStringLiteral("No file given"));

    const QFileInfo target(path);
    const QByteArray targetPath = QFile::encodeName(target.absoluteFilePath());
    const QByteArray folder = QFile::encodeName(target.absolutePath());

    struct stat existing {};
    const bool replacing = ::stat(targetPath.constData(), &existing) == 0;
    // The mask drops the file type bits: an st_mode of 0100644 gives 0644. The caller's mode
    // counts only for a new file.
    if (replacing)
        mode = int(existing.st_mode & 07777);

    // A fresh name beside the target, created exclusively so that nothing else
    // can be writing to it.
    QByteArray tempPath;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        tempPath = targetPath + ".tmp-" + QByteArray::number(QRandomGenerator::global()->generate(), 36);
        fd = ::open(tempPath.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        // Only a taken name is worth another try; a missing folder or a refused permission would
        // fail the same way each time.
        if (fd < 0 && errno != EEXIST)
            return fail(errnoText("Cannot create the temporary file"));
    }
    if (fd < 0)
        return fail(QStringLiteral("Cannot find a free temporary file name"));
    // The replacement keeps the permissions of the file it replaces, which the
    // umask may have narrowed at creation.
    if (replacing)
        (void)::fchmod(fd, mode_t(mode));

    const auto abandon = [&](const QString& why) {
        ::close(fd);
        ::unlink(tempPath.constData());
        return fail(why);
    };
    if (failingAt(detail::Step::WriteData)) {
        // Half the data reaches the disk, as when the disk fills up.
        writeAll(fd, data.left(data.size() / 2));
        // The half write may have succeeded, so errno is set by hand for the text built next.
        errno = ENOSPC;
        return abandon(errnoText("Cannot write the temporary file"));
    }
    if (!writeAll(fd, data))
        return abandon(errnoText("Cannot write the temporary file"));
    // The data must be on disk before the rename, or a power cut could leave the target's name on
    // incomplete contents.
    if (::fsync(fd) != 0)
        return abandon(errnoText("Cannot flush the temporary file"));
    // From here on abandon must not be used: it would close the descriptor a second time.
    if (::close(fd) != 0) {
        ::unlink(tempPath.constData());
        return fail(errnoText("Cannot close the temporary file"));
    }
    if (failingAt(detail::Step::Rename)) {
        ::unlink(tempPath.constData());
        errno = EIO;
        return fail(errnoText("Cannot replace the file"));
    }
    if (::rename(tempPath.constData(), targetPath.constData()) != 0) {
        // The text is built before unlink, which may change errno.
        const QString why = errnoText("Cannot replace the file");
        ::unlink(tempPath.constData());
        return fail(why);
    }
    // The rename is an entry in the folder, so the folder is flushed for it to outlast a power
    // cut.
    syncFolder(folder);
    return true;
}

namespace detail {

void FailAtStepForTests(Step step) {
    gFailAt.store(int(step));
}

}  // namespace detail

}  // namespace SafeFileWriter
