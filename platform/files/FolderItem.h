#pragma once

#include <QDateTime>
#include <QString>
#include <QUrl>

// A reference to a file, a folder or a package by its location. It may name
// something that does not exist yet, and it may be nil (no location at all).
// A relative path is taken relative to the program's current folder when the
// reference is made. Cheap to copy; safe to use from any thread.
class FolderItem {
public:
    FolderItem() = default;                   // nil
    explicit FolderItem(const QString& path); // "" gives nil

    bool isNil() const { return m_path.isEmpty(); }
    explicit operator bool() const { return !isNil(); }

    // Absolute, cleaned path without a trailing slash ("" when nil).
    const QString& nativePath() const { return m_path; }
    // The last element of the path ("" when nil).
    QString name() const;
    // file:// URL of the location (empty when nil).
    QUrl url() const;

    bool exists() const;      // follows symbolic links
    bool isFolder() const;    // an existing folder (packages included)
    bool isSymLink() const;
    QDateTime modificationDate() const;

    FolderItem parent() const;                     // nil for nil or the root
    FolderItem child(const QString& name) const;   // nil for nil

private:
    QString m_path;
};
