/*
 * Removes one entry by path and answers 0 or the errno, after giving an installed hook the first
 * say.
 */
#include "platform/files/FileSystem.h"

#include <QFile>

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace {
std::function<std::optional<int>(const QString&)> g_removeHook;
}

namespace FileSystem {

int removeEntry(const QString& path) {
    if (g_removeHook)
        if (const std::optional<int> answer = g_removeHook(path))
            return *answer;
    const QByteArray native = QFile::encodeName(path);
    struct stat st;
    // lstat looks at the link itself, so a link to a folder goes to unlink and not to rmdir, which
    // would fail on it.
    if (::lstat(native.constData(), &st) != 0)
        return errno;
    const int rc = S_ISDIR(st.st_mode) ? ::rmdir(native.constData()) : ::unlink(native.constData());
    return rc == 0 ? 0 : errno;
}

void setRemoveHook(std::function<std::optional<int>(const QString&)> hook) {
    g_removeHook = std::move(hook);
}

}  // namespace FileSystem
