#include "platform/UserFolders.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include <sys/stat.h>
#include <unistd.h>

namespace {

QString ensured(const QString& path, QFileDevice::Permissions perms = {}) {
    QDir().mkpath(path);
    if (perms)
        QFile::setPermissions(path, perms);
    return QDir::cleanPath(path);
}

}  // namespace

namespace UserFolders {

QString overrideRoot() {
    const QString root = qEnvironmentVariable("BELLWICK_HOME");
    return root.isEmpty() ? QString() : QDir::cleanPath(QDir(root).absolutePath());
}

QString home() {
    const QString root = overrideRoot();
    return root.isEmpty() ? QDir::homePath() : root;
}

QString applicationSupport() {
    const QString root = overrideRoot();
    if (!root.isEmpty())
        return ensured(root + "/.local/share/Bellwick");
    const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    return ensured(data + "/Bellwick");
}

QString calendars() {
    const QString root = overrideRoot();
    if (!root.isEmpty())
        return QDir::cleanPath(root + "/.local/share/calendars");
    return QDir::cleanPath(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + "/calendars");
}

QString systemPreferences() {
    const QString root = overrideRoot();
    if (!root.isEmpty())
        return QDir::cleanPath(root + "/.config");
    return QDir::cleanPath(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation));
}

QString documents() {
    const QString root = overrideRoot();
    if (!root.isEmpty())
        return ensured(root + "/Documents");
    QString docs = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return QDir::cleanPath(docs.isEmpty() ? QDir::homePath() + "/Documents" : docs);
}

QString desktop() {
    const QString root = overrideRoot();
    if (!root.isEmpty())
        return ensured(root + "/Desktop");
    QString desk = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    return QDir::cleanPath(desk.isEmpty() ? QDir::homePath() + "/Desktop" : desk);
}

QString temporary() {
    const QString root = overrideRoot();
    if (!root.isEmpty())
        return ensured(root + "/tmp");
    return QDir::cleanPath(QDir::tempPath());
}

QString runtime() {
    const QFileDevice::Permissions ownerOnly =
        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;
    const QString root = overrideRoot();
    if (!root.isEmpty())
        return ensured(root + "/run", ownerOnly);
    const QString xdg = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!xdg.isEmpty() && QDir(xdg).exists())
        return QDir::cleanPath(xdg);
    return privateFolder(QDir::tempPath() + "/bellwick-" + qEnvironmentVariable("USER", "user"));
}

QString privateFolder(const QString& path) {
    const QByteArray name = QFile::encodeName(QDir::cleanPath(path));
    const bool made = ::mkdir(name.constData(), 0700) == 0;
    struct stat st {};
    if (::lstat(name.constData(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::geteuid() &&
        (made || (st.st_mode & (S_IWGRP | S_IWOTH)) == 0) &&
        ((st.st_mode & 07777) == 0700 || ::chmod(name.constData(), 0700) == 0))
        return QFile::decodeName(name);
    QByteArray fresh = name + "-XXXXXX";
    if (::mkdtemp(fresh.data()))
        return QFile::decodeName(fresh);
    return {};
}

}  // namespace UserFolders
