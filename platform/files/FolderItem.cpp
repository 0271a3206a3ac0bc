/*
 * Answers questions about a location from its stored path, looking at the file system afresh at
 * each call that needs it.
 */
#include "platform/files/FolderItem.h"

#include <QDir>
#include <QFileInfo>

FolderItem::FolderItem(const QString& path) {
    // With /home/u as current folder, "a/../b/" becomes /home/u/b. The cleaning works on the text
    // alone; name() and parent() rely on there being no trailing slash.
    if (!path.isEmpty())
        m_path = QDir::cleanPath(QDir::current().absoluteFilePath(path));
}

QString FolderItem::name() const {
    return isNil() ? QString() : QFileInfo(m_path).fileName();
}

QUrl FolderItem::url() const {
    return isNil() ? QUrl() : QUrl::fromLocalFile(m_path);
}

bool FolderItem::exists() const {
    return !isNil() && QFileInfo::exists(m_path);
}

bool FolderItem::isFolder() const {
    return !isNil() && QFileInfo(m_path).isDir();
}

bool FolderItem::isSymLink() const {
    return !isNil() && QFileInfo(m_path).isSymLink();
}

QDateTime FolderItem::modificationDate() const {
    return isNil() ? QDateTime() : QFileInfo(m_path).lastModified();
}

FolderItem FolderItem::parent() const {
    if (isNil() || m_path == "/")
        return {};
    return FolderItem(QFileInfo(m_path).path());
}

FolderItem FolderItem::child(const QString& name) const {
    if (isNil())
        return {};
    // The constructor cleans the joined path, so child x of / is /x, not //x.
    return FolderItem(m_path + '/' + name);
}
