/*
 * Finds the program's own folders, copies, deletes and trashes files or whole trees, and turns
 * locations into storable text and back. The entry points for copying, deleting and trashing check
 * their input and log what goes wrong, while the recursive work sits in copyTree and deleteTree.
 * copyTree calls back into CopyFile for single files and into Equals to recognise its own output.
 * Nothing is kept between calls: a running copy hands its set of open folders and its success flag
 * down the recursion by reference.
 */
#include "core/utils/UtilsFiles.h"

#include "core/diagnostics/Debug.h"
#include "platform/RuntimeException.h"
#include "platform/UserFolders.h"
#include "platform/desktop/DesktopShell.h"
#include "platform/files/FileSystem.h"
#include "platform/files/SafeFileWriter.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QStandardPaths>
#include <QStringConverter>
#include <QUrl>

#include <cerrno>
#include <cstdio>
#include <sys/stat.h>

// UtilsSourceTree.cpp
const char* BellwickSourceResources();

namespace {

const QString kDemoFileName = QStringLiteral("Bellwick Data Sample.bwd");

// The last part of the path that UserFolders gives is dropped and Bellwick takes its place. The
// folder above has to exist already, because GetOrCreateFolder makes one level and no more;
// without it the answer is nil.
FolderItem applicationSupport() {
    const QString dataFolder = QFileInfo(UserFolders::applicationSupport()).path();
    const FolderItem data(dataFolder);
    if (!data.exists() || !data.isFolder()) {
        Debug::Warning("Could not find app support directory", 3);
        return {};
    }
    return Utils::GetOrCreateFolder(data, "Bellwick");
}

// Lists a folder's entries in name order, hidden ones included.
QStringList childNames(const QString& folder) {
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System |
                                      QDir::NoDotAndDotDot,
                                  QDir::Name);
}

// Also true for a link whose target is gone, so that deleteTree and DeleteButMoveToTrash still see
// something to remove.
bool existsOrIsLink(const FolderItem& item) {
    return item.exists() || item.isSymLink();
}

// Copies one entry and, for a folder, calls itself for the children. A failed file clears
// allCopied and the walk goes on with its siblings; nothing here sets the flag back, so the caller
// has to start it as true. foldersOnPath holds the canonical paths of the folders from the start
// down to the current one. copyMade is nil in the outermost call and below that names the top
// folder of the new copy.
FolderItem copyTree(const FolderItem& source, const FolderItem& destinationFolder,
                    const QString& newName, bool overwriteNewer, QSet<QString>& foldersOnPath, bool& allCopied,
                    const FolderItem& copyMade) {
    const FolderItem target = destinationFolder.child(newName.isEmpty() ? source.name() : newName);
    if (!source.isFolder()) {
        if (Utils::CopyFile(source, target, overwriteNewer))
            return target;
        allCopied = false;
        return FolderItem();
    }

    // A link inside the tree that leads back up would copy forever.
    const QString canonical = QFileInfo(source.nativePath()).canonicalFilePath();
    // With a link /a/loop that points to /a, the canonical path of /a/loop is /a again. That is
    // already in the set, so the branch ends here, before a folder is made for it.
    if (foldersOnPath.contains(canonical)) {
        Debug::Warning("Utils.CopyFileorFolder skipped a folder that contains itself: " +
                           source.nativePath(), 3);
        return target;
    }
    foldersOnPath.insert(canonical);

    // A copy into the source's own tree never copies itself: the folder the
    // copy is made in is passed over wherever the walk meets it (right
    // below the source, or deeper, when the copy goes into a sub-folder).
    const QStringList children = childNames(source.nativePath());
    // The children were listed before this mkdir, so a target newly made right inside the source
    // is not among them. mkdir makes a single level, which is enough below the top because a
    // folder is made before its children are visited.
    if (!target.isFolder())
        QDir().mkdir(target.nativePath());
    // Copying /a into /a/b gives the target /a/b/a. When the walk then lists /a/b, that new folder
    // shows up as a child. The target of that step is /a/b/a/b, so the first comparison misses it,
    // but it equals top and is skipped.
    const FolderItem top = copyMade.isNil() ? target : copyMade;
    for (const QString& name : children) {
        const FolderItem child = source.child(name);
        if (Utils::Equals(child, target) || Utils::Equals(child, top))
            continue;
        // The returned item is not needed: a failure further down reaches the caller through
        // allCopied. The empty name lets the child keep its own.
        copyTree(child, target, QString(), overwriteNewer, foldersOnPath, allCopied, top);
    }
    // Taken out once the folder is done, so the set describes the current branch and not every
    // folder seen. Without this, the second of two sibling links to one folder would be skipped as
    // if it were a loop.
    foldersOnPath.remove(canonical);
    return target;
}

// Works from the bottom up, since a directory can be removed only when it is empty. The entries
// are sorted into two lists before the first removal, so the folder is not read while it changes.
int deleteTree(const FolderItem& item, bool continueOnError) {
    if (item.isNil() || !existsOrIsLink(item))
        return 0;
    QList<FolderItem> files;
    QList<FolderItem> folders;
    if (item.isFolder() && !item.isSymLink()) {
        for (const QString& name : childNames(item.nativePath())) {
            const FolderItem child = item.child(name);
            if (child.isFolder() && !child.isSymLink())
                folders << child;
            else
                files << child;
        }
    }
    // Holds the first code that was not 0 when continueOnError is set. If a file fails with EACCES
    // and a later folder with ENOTEMPTY, the answer is EACCES.
    int kept = 0;
    for (const FolderItem& file : files) {
        const int code = FileSystem::removeEntry(file.nativePath());
        if (code != 0) {
            if (!continueOnError)
                return code;
            if (kept == 0)
                kept = code;
        }
    }
    for (const FolderItem& folder : folders) {
        const int code = deleteTree(folder, continueOnError);
        if (code != 0) {
            if (!continueOnError)
                return code;
            if (kept == 0)
                kept = code;
        }
    }
    // Something below is still there, so removing this folder would fail too, and its code would
    // hide the first cause.
    if (kept != 0)
        return kept;
    return FileSystem::removeEntry(item.nativePath());
}

// Moves the item into a Trash folder laid out as the desktop's is (the item
// under files/, a note of where it came from and when under info/), under a
// name not yet taken there. Used for the Trash inside a substitute home, which
// the desktop's own Trash would not be.
bool moveIntoTrash(const FolderItem& item, const FolderItem& trash) {
    const QString files = trash.nativePath() + "/files";
    const QString info = trash.nativePath() + "/info";
    if (!QDir().mkpath(files) || !QDir().mkpath(info))
        return false;
    // For report.txt the two parts are report and .txt, so the second name tried is "report
    // 2.txt". A name such as .profile has no extension and becomes ".profile 2".
    const QString base = Utils::NameWithoutExtension(item);
    const QString extension = item.name().mid(base.size());
    for (int n = 1; n < 1000; ++n) {
        const QString name = n == 1 ? item.name() : QStringLiteral("%1 %2%3").arg(base).arg(n).arg(extension);
        // The info file is made first and exclusively: it reserves the name.
        QFile note(info + "/" + name + ".trashinfo");
        // A name is passed over when files/ has it or when its note cannot be created, for
        // whatever reason. After 999 names the function gives up with false.
        if (QFileInfo::exists(files + "/" + name) || !note.open(QIODevice::NewOnly | QIODevice::WriteOnly))
            continue;
        // Slashes are left as they are in the encoded path: /home/me/My File.txt is noted as
        // /home/me/My%20File.txt. The date is local time.
        note.write("[Trash Info]\nPath=" + QUrl::toPercentEncoding(item.nativePath(), "/") + "\nDeletionDate=" +
                   QDateTime::currentDateTime().toString(Qt::ISODate).toUtf8() + "\n");
        // Closing writes out the buffered text, so this comes before the item appears under
        // files/.
        note.close();
        // rename works within one file system; across two it fails and the item stays where it
        // was. The note is then removed, which frees the reserved name, and no further name is
        // tried.
        if (::rename(QFile::encodeName(item.nativePath()).constData(),
                     QFile::encodeName(files + "/" + name).constData()) == 0)
            return true;
        note.remove();
        return false;
    }
    return false;
}

}  // namespace

namespace Utils {

FolderItem GetApplicationSupportFolder() {
    try {
        return applicationSupport();
    } catch (const std::exception& e) {
        Debug::Warning("Utils.GetApplicationSupportFolder", 3, &e);
        return {};
    }
}

FolderItem GetApplicationSupportFolderNew() {
    try {
        return applicationSupport();
    } catch (const std::exception& e) {
        Debug::Warning("Utils.GetApplicationSupportFolderNew", 5, &e);
        return {};
    }
}

FolderItem GetAppFolder() {
    try {
        const QString dir = QCoreApplication::applicationDirPath();
        return dir.isEmpty() ? FolderItem() : FolderItem(dir);
    } catch (const std::exception& e) {
        Debug::Warning("Utils.GetAppFolder", 3, &e);
        return {};
    }
}

FolderItem GetAppResourcesFolder() {
    try {
        const QString fromEnv = qEnvironmentVariable("BELLWICK_RESOURCES");
        if (!fromEnv.isEmpty())
            return FolderItem(fromEnv);
        const FolderItem app = GetAppFolder();
        if (app.isNil())
            return {};
        // The folder above the program folder serves as the prefix: a program in /opt/app/bin
        // looks in /opt/app/share/bellwick.
        const FolderItem installed = app.parent().child("share").child("bellwick");
        QList<FolderItem> candidates{installed, app.child("resources")};
        candidates << FolderItem(QString::fromUtf8(BellwickSourceResources()));
        for (const FolderItem& candidate : candidates)
            if (candidate.isFolder())
                return candidate;
        return installed;
    } catch (const std::exception& e) {
        Debug::Warning("Utils.GetAppResourcesFolder", 3, &e);
        return {};
    }
}

FolderItem GetDemoFile() {
    try {
        const FolderItem inResources = GetAppResourcesFolder().child(kDemoFileName);
        if (inResources.exists())
            return inResources;
        return FolderItem(kDemoFileName);
    } catch (...) {
        // catch (...) takes the ending exceptions as well, so they have to be thrown on first, or
        // they would stop here as a mere warning.
        rethrowIfEnding(std::current_exception());
        Debug::Warning("Utils.GetDemoFile", 3);
        return {};
    }
}

FolderItem GetTrashFolder() {
    const QString root = UserFolders::overrideRoot();
    if (!root.isEmpty())
        return FolderItem(root + "/.local/share/Trash");
    return FolderItem(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + "/Trash");
}

FolderItem GetOrCreateFolder(const FolderItem& folder, const QString& name) {
    try {
        if (folder.isNil())
            return {};
        const FolderItem child = folder.child(name);
        if (child.exists() && child.isFolder())
            return child;
        // The result of mkdir is not looked at; the isFolder test after it decides. A folder that
        // another thread or process made in the meantime thus counts as success, while a plain
        // file of that name leads to nil.
        QDir().mkdir(child.nativePath());
        if (child.isFolder())
            return child;
        Debug::Warning("Unable to create folderitem", 3);
        return {};
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::Warning("Utils.GetOrCreateFolder", 3);
        return {};
    }
}

bool CopyFile(const FolderItem& source, const FolderItem& destination, bool overwriteNewer) {
    try {
        if (destination.isNil())
            throw NilObjectException("no destination");
        if (destination.isFolder() && overwriteNewer) {
            Debug::Warning("Utils.CopyFile NOT SUPPORTED!", 3);
            return false;
        }
        if (source.isNil() || !source.exists()) {
            Debug::Warning("Utils.CopyFile. Nil passed", 3);
            return false;
        }
        // A folder as destination receives the copy inside it, under the
        // source's name; the rules for an existing file then apply there.
        const FolderItem target =
            destination.isFolder() ? destination.child(source.name()) : destination;
        // Reached when the destination folder already holds a folder with the source's name, as
        // when x.txt goes into /d and /d/x.txt is a folder. A file is not put in its place.
        if (target.isFolder()) {
            Debug::Warning("Utils.CopyFile. Copy failed", 3);
            return false;
        }
        // Equal dates let the copy go ahead; the target has to be strictly newer to be kept. That
        // case returns false without a log line, and copyTree counts it as a file not copied.
        if (target.exists() && !overwriteNewer &&
            target.modificationDate() > source.modificationDate())
            return false;

        // Written beside the destination and renamed over it only once whole.
        QString error;
        const bool copied = SafeFileWriter::Copy(source.nativePath(), target.nativePath(), &error);
        if (!copied)
            Debug::Warning("Utils.CopyFile. fromFile error code: " + error, 3);
        if (copied && target.exists())
            return true;
        Debug::Warning("Utils.CopyFile. Copy failed", 3);
        return false;
    } catch (const std::exception& e) {
        Debug::Warning("Utils.CopyFile", 3, &e);
        return false;
    }
}

FolderItem CopyFileorFolder(const FolderItem& source, const FolderItem& destinationFolder,
                            const QString& newName, bool overwriteNewer, bool* allCopied) {
    bool all = true;
    FolderItem copy;
    try {
        if (source.isNil() || destinationFolder.isNil())
            throw NilObjectException("no source or destination");
        QSet<QString> foldersOnPath;
        // The nil last argument marks the outermost call. If an exception leaves copyTree, the
        // assignment does not happen and copy stays nil, even when part of the tree has been
        // written.
        copy = copyTree(source, destinationFolder, newName, overwriteNewer, foldersOnPath, all, FolderItem());
    } catch (const std::exception& e) {
        Debug::Warning("Utils.CopyFileorFolder", 3, &e);
        all = false;
    }
    if (allCopied)
        *allCopied = all && !copy.isNil();
    return copy;
}

int DeleteFileorFolder(const FolderItem& item, bool continueOnError) {
    try {
        return deleteTree(item, continueOnError);
    } catch (const std::exception& e) {
        Debug::Warning("Utils.DeleteFileorFolder", 3, &e);
        return 0;
    }
}

bool DeleteButMoveToTrash(const FolderItem& item) {
    try {
        if (item.isNil())
            throw NilObjectException("no item to move to the Trash");
        // This throw and the one for nil are caught below, so both cases end as a log entry and
        // false.
        if (!existsOrIsLink(item))
            throw IOException("no such item: " + item.nativePath(), ENOENT);
        const bool moved = UserFolders::overrideRoot().isEmpty()
                               ? QFile::moveToTrash(item.nativePath())
                               : moveIntoTrash(item, GetTrashFolder());
        if (!moved)
            Debug::Warning("Utils.DeleteButMoveToTrash could not move " + item.nativePath(), 3);
        return moved;
    } catch (const std::exception& e) {
        Debug::Warning("Utils.DeleteButMoveToTrash", 3, &e);
        return false;
    }
}

void ShowinFinder(const FolderItem& item) {
    try {
        DesktopShell& shell = DesktopShell::instance();
        if (item.isNil() || !item.exists()) {
            shell.beep();
            Debug::Warning("Couldn't show file.  Folder doesn't exist", 3);
            return;
        }
        if (item.isFolder())
            shell.openFolderOrTell(item.nativePath());
        else
            shell.revealFileOrTell(item.nativePath());
    } catch (const std::exception& e) {
        Debug::Warning("Utils.ShowinFinder", 3, &e);
    }
}

// What follows the last dot counts, dot included: archive.tar.gz gives .gz, and a name that ends
// in a dot gives just the dot. A single leading dot makes no extension, but .config.json splits
// into three pieces and gives .json. The exception for nil goes to the caller.
QString GetExtension(const FolderItem& item) {
    if (item.isNil())
        throw NilObjectException("Utils.GetExtension of nil");
    const QStringList pieces = item.name().split('.');
    if (pieces.size() == 1)
        return {};
    if (pieces.size() == 2 && pieces.first().isEmpty())
        return {};
    return "." + pieces.last();
}

QString NameWithoutExtension(const FolderItem& item) {
    try {
        if (item.isNil())
            throw NilObjectException("Utils.NameWithoutExtension of nil");
        const QString name = item.name();
        // Cut by length from the end, so x.txt.txt becomes x.txt. The result is a true prefix of
        // the name, which moveIntoTrash relies on to find the extension.
        return name.left(name.length() - GetExtension(item).length());
    } catch (const std::exception& e) {
        Debug::Warning("Utils.NameWithoutExtension", 3, &e);
        return {};
    }
}

namespace {
// The path a location has once every link on it is followed: the deepest
// part that exists is made canonical and the rest (not made yet) appended.
QString resolvedPath(const QString& path) {
    // Each round moves the last part of head to the front of rest. If /a/link points to /data,
    // then /a/link/new/x and /a/link/new fail, /a/link resolves, and the result is /data/new/x.
    QString head = path;
    QStringList rest;
    for (;;) {
        const QString canonical = QFileInfo(head).canonicalFilePath();
        if (!canonical.isEmpty())
            return rest.isEmpty() ? canonical : canonical + QLatin1Char('/') + rest.join(QLatin1Char('/'));
        const qsizetype slash = head.lastIndexOf(QLatin1Char('/'));
        // With no slash left, or just the leading one, nothing more can be cut off. The path comes
        // back as given, and the loop is sure to end.
        if (slash <= 0)
            return path;
        rest.prepend(head.mid(slash + 1));
        head = head.left(slash);
    }
}
}  // namespace

bool Equals(const FolderItem& a, const FolderItem& b) {
    if (a.isNil() || b.isNil())
        return a.isNil() && b.isNil();
    if (a.nativePath() == b.nativePath())
        return true;
    // One file reached by two paths (a link to it, a folder reached through a
    // link, a bind mount) is still one file: two existing items are the same
    // when they are the same inode of the same device.
    struct stat sa {}, sb {};
    const QByteArray pa = QFile::encodeName(a.nativePath());
    const QByteArray pb = QFile::encodeName(b.nativePath());
    // stat follows links, so a link and its target compare as equal.
    const bool hasA = ::stat(pa.constData(), &sa) == 0;
    const bool hasB = ::stat(pb.constData(), &sb) == 0;
    if (hasA && hasB)
        return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
    if (hasA != hasB)
        return false;
    // Neither path can be looked up, so the resolved text decides.
    return resolvedPath(a.nativePath()) == resolvedPath(b.nativePath());
}

FolderItem FolderItemRead(const QString& text) {
    try {
        if (text.isEmpty() || text.compare("NIL", Qt::CaseInsensitive) == 0)
            return {};
        // Without the abort option, characters outside the Base64 alphabet would be skipped and
        // damaged text could decode to some other path. With it, such text gives empty bytes,
        // which the test below refuses.
        const QByteArray bytes = QByteArray::fromBase64(
            text.toLatin1(), QByteArray::Base64Encoding | QByteArray::AbortOnBase64DecodingErrors);
        auto decoder = QStringDecoder(QStringDecoder::Utf8);
        // The conversion to QString does the decoding, so hasError can be asked only after this
        // line.
        const QString path = decoder(bytes);
        if (bytes.isEmpty() || decoder.hasError() || !path.startsWith('/') || path.contains(QChar(0)))
            throw UnsupportedFormatException("not a stored location of this system");
        return FolderItem(path);
    } catch (const std::exception& e) {
        Debug::Warning("Utils.FolderItemRead", 3, &e);
        return {};
    }
}

QString FolderItemWrite(const FolderItem& item) {
    try {
        if (item.isNil())
            return QStringLiteral("NIL");
        const QString result = QString::fromLatin1(item.nativePath().toUtf8().toBase64());
        // Base64 makes four characters of every three bytes begun: /a becomes L2E=, and paths of
        // up to six bytes stay within eight characters and are logged. The text is returned all
        // the same.
        if (result.length() < 10)
            Debug::Warning("User data save location was unexpectantly short: " + result, 3);
        return result;
    } catch (const std::exception& e) {
        Debug::Warning("Utils.FolderItemWrite", 4, &e);
        return {};
    }
}

}  // namespace Utils
