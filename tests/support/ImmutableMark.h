#pragma once

// Sets or clears the immutable mark of a file or folder, which refuses
// writes even to the superuser the tests run as; false where the file
// system has no such mark.
#include <QFile>
#include <QString>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

inline bool setImmutable(const QString& path, bool on) {
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK);
    if (fd < 0)
        return false;
    int flags = 0;
    bool ok = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    if (ok) {
        flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
        ok = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    }
    ::close(fd);
    return ok;
}

// Holds a path immutable for its life, or until released; held() is false
// where the mark could not be set.
class ImmutableMark {
public:
    explicit ImmutableMark(QString path) : path_(std::move(path)) { held_ = setImmutable(path_, true); }
    ~ImmutableMark() { release(); }
    ImmutableMark(const ImmutableMark&) = delete;
    ImmutableMark& operator=(const ImmutableMark&) = delete;
    void release() {
        if (held_)
            setImmutable(path_, false);
        held_ = false;
    }
    bool held() const { return held_; }

private:
    QString path_;
    bool held_ = false;
};
