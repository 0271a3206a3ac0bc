#include "ui/controls/ModeState.h"

#include "core/App.h"
#include "core/diagnostics/Debug.h"
#include "core/text/DiskIO.h"
#include "core/utils/UtilsFiles.h"
#include "platform/RuntimeException.h"
#include "storage/datafile/File.h"
#include "ui/controls/ViewData.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <set>

namespace {

// The views folder, made when missing; nil when it can be neither found nor
// made. An item of that name that is no folder is answered as it is, so that
// the reader can say so.
FolderItem viewsFolder() {
    const FolderItem support = Utils::GetApplicationSupportFolder();
    const FolderItem child = support.child(QStringLiteral("Views"));
    if (!child.isNil() && (child.exists() || child.isSymLink()) && !child.isFolder())
        return child;
    return Utils::GetOrCreateFolder(support, QStringLiteral("Views"));
}

// A view's name becomes a file name in the views folder: only a plain name
// may, so that a damaged or planted file cannot send a write elsewhere.
bool isPlainFileName(const QString& name) {
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..") &&
           !name.contains(QLatin1Char('/')) && !name.contains(QChar(0));
}

// The text a view's file holds.
QByteArray fileText(const ViewData& view) {
    return QJsonDocument(view.SaveToJSON()).toJson(QJsonDocument::Compact);
}

// The whole text of a view file as it is now; empty when it cannot be read.
QByteArray diskText(const QString& path) {
    DiskIO reader;
    if (!reader.ReadAll(path, false, 0))
        return {};
    return reader.Lines().value(0).toUtf8();
}

// The file another window saved since this one read it, with the fields
// this window changed since then (`base` as read, `ours` now) laid over it:
// each window keeps what it changed, the later one where both changed a
// field. The format version is always this program's own.
QByteArray mergedText(const QByteArray& base, const QByteArray& ours, const QByteArray& theirs) {
    const QJsonDocument theirDoc = QJsonDocument::fromJson(theirs);
    if (!theirDoc.isObject())
        return ours;
    const QJsonObject was = QJsonDocument::fromJson(base).object();
    const QJsonObject now = QJsonDocument::fromJson(ours).object();
    QJsonObject merged = theirDoc.object();
    // Views that share a file name (the back views) may have left another
    // segment's view in it: that one is replaced, not mixed in.
    for (const char* key : {"SegmentNumber", "DisplayName"})
        if (merged.value(QLatin1String(key)) != now.value(QLatin1String(key)))
            return ours;
    const auto changed = [&](const QString& key) {
        return was.contains(key) != now.contains(key) || was.value(key) != now.value(key);
    };
    const auto layOver = [&](const QString& key) {
        if (now.contains(key))
            merged.insert(key, now.value(key));
        else
            merged.remove(key);
    };
    // Keys that make one choice of the user's go together: mixed from two
    // windows they would make a choice neither made. A date range is its
    // bounds and its name (a bound of one window beside the other's name,
    // which sets both bounds anew on reading); the projects shown are the
    // clients chosen and the projects chosen among them (a project list
    // kept beside the other window's clients would show another client's
    // project under them); a list style is whether sessions and subtotal
    // rows show; a sort is its column and direction.
    const QStringList range{QStringLiteral("LowDate"), QStringLiteral("HighDate"), QStringLiteral("DateRangeString")};
    const QList<QStringList> groups{
        range,
        {QStringLiteral("ShowAllClients"), QStringLiteral("Clients"), QStringLiteral("ShowAllProjects"),
         QStringLiteral("Projects")},
        {QStringLiteral("ShowDetails"), QStringLiteral("ShowSubtotals")},
        {QStringLiteral("SortColumnDetails"), QStringLiteral("ReverseSortDetails")},
        {QStringLiteral("SortColumnSubtotals"), QStringLiteral("ReverseSortSubtotals")},
    };
    // A range kept by its name is no change of ours when only its bounds
    // moved: they followed the day, and are worked out anew on reading.
    const QString ourName = now.value(QStringLiteral("DateRangeString")).toString();
    const bool named = !ourName.isEmpty() && ourName.compare(QLatin1String("Dates"), Qt::CaseInsensitive) != 0;
    const auto groupChanged = [&](const QStringList& group) {
        if (group == range && named)
            return changed(QStringLiteral("DateRangeString"));
        return std::any_of(group.begin(), group.end(), changed);
    };
    QStringList grouped;
    for (const QStringList& group : groups) {
        grouped += group;
        if (groupChanged(group))
            for (const QString& key : group)
                layOver(key);
    }
    for (const QString& key : was.keys() + now.keys())
        if (!grouped.contains(key) && changed(key))
            layOver(key);
    merged.insert(QStringLiteral("Version"), now.value(QStringLiteral("Version")));
    return QJsonDocument(merged).toJson(QJsonDocument::Compact);
}

}  // namespace

ModeState::ModeState(UIState* parent, int64_t mode) : mMode(mode), mParent(parent) {}

ModeState::~ModeState() = default;

void ModeState::SetSegmentedLabelState(int64_t segment) {
    if (segment == mSegment)
        return;
    const int64_t previous = mSegment;
    mSegment = segment;
    SetSegment(previous, segment);
}

void ModeState::SetSegment(int64_t previous, int64_t segment) {
    mView = segment > 0 ? GetSegment(segment) : nullptr;
    if (!mView)
        return;
    mView->SetFiltersAreActiveAsNeeded();
    mView->SetSegment(previous, segment);
}

::ViewData* ModeState::GetSegment(int64_t segment) {
    auto& view = mSegments[segment];
    if (!view) {
        view = std::make_unique<::ViewData>(this, segment);
        if (!mFileText.count(segment))
            mFreshText[segment] = fileText(*view);
    }
    return view.get();
}

void ModeState::Read() {
    try {
        const FolderItem folder = viewsFolder();
        if (folder.isNil()) {
            Debug::Warning(QStringLiteral("Failed to create view folder."), 4);
            return;
        }
        if (!folder.isFolder()) {
            Debug::Warning(QStringLiteral("ModeState.Read Views as not a directory!"), 3);
            return;
        }
        // In name order, so that which of two files of one segment stands,
        // and the positions in the messages, do not hang on the file system.
        const QFileInfoList items = QDir(folder.nativePath()).entryInfoList(
            QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
        // The segments whose view came from the file Write keeps it in. A
        // copy of that file under another name (a backup, an editor's or a
        // file syncer's copy) would otherwise stand over it at every start,
        // and every change the user made since would be lost.
        std::set<int64_t> fromOwnFile;
        for (qsizetype i = 0; i < items.size(); ++i) {
            const QFileInfo& item = items[i];
            const QString position = QString::number(i + 1);
            if (!item.exists() || item.isDir() || item.fileName().startsWith(QLatin1Char('.')))
                continue;
            DiskIO reader;
            if (!reader.ReadAll(item.filePath(), false, 0)) {
                Debug::Warning(QStringLiteral("ModeState.Read Couldn't read view ") + position, 3);
                continue;
            }
            try {
                auto view = std::make_unique<::ViewData>(reader.Lines().value(0), this);
                const int64_t segment = view->SegmentNumber;
                // A file that lost the view's name still holds its segment's
                // view; nameless, it would never be written again.
                if (view->DisplayName.isEmpty())
                    view->DisplayName = ::ViewData::DefaultName(segment);
                const bool ownFile = !view->DisplayName.isEmpty() &&
                                     item.fileName() == view->DisplayName + QStringLiteral(".json");
                if (!ownFile && fromOwnFile.count(segment))
                    continue;
                if (ownFile) {
                    fromOwnFile.insert(segment);
                    mFileText[segment] = fileText(*view);
                    mDiskText[segment] = reader.Lines().value(0).toUtf8();
                } else {
                    mFileText.erase(segment);
                    mDiskText.erase(segment);
                }
                // The current view stays the object the window holds.
                if (mView && mSegments.count(segment) && mSegments[segment].get() == mView)
                    mView = view.get();
                mSegments[segment] = std::move(view);
            } catch (...) {
                rethrowIfEnding(std::current_exception());
                Debug::Warning(QStringLiteral("ModeState.Read Failed to construct view ") + position, 3);
            }
        }
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QStringLiteral("ModeState.Read"), 3, std::current_exception());
    }
}

void ModeState::Write() {
    try {
        App* app = App::instance();
        if (File::DontSave || (app && app->BuginProgress))
            return;
        const FolderItem folder = viewsFolder();
        if (folder.isNil()) {
            Debug::Warning(QStringLiteral("Failed to create view folder."), 4);
            return;
        }
        // In ascending segment number: of the back views, which share one
        // file, the highest segment's stands.
        for (const auto& [segment, view] : mSegments) {
            if (!view || view->DisplayName.isEmpty())
                continue;
            if (!isPlainFileName(view->DisplayName)) {
                Debug::Warning(QStringLiteral("ModeState.Write view name is no file name: ") + view->DisplayName, 3);
                continue;
            }
            const QByteArray text = fileText(*view);
            const auto known = mFileText.find(segment);
            if (known != mFileText.end() && known->second == text)
                continue;
            const QString path = QDir(folder.nativePath()).filePath(view->DisplayName + QStringLiteral(".json"));
            QByteArray out = text;
            if (known != mFileText.end()) {
                const auto seen = mDiskText.find(segment);
                const QByteArray now = diskText(path);
                if (seen != mDiskText.end() && !now.isEmpty() && now != seen->second)
                    out = mergedText(known->second, text, now);
            } else if (const auto fresh = mFreshText.find(segment); fresh != mFreshText.end()) {
                // No file when this state read the folder: one there now was
                // saved by another window since.
                const QByteArray now = diskText(path);
                if (!now.isEmpty())
                    out = mergedText(fresh->second, text, now);
            }
            DiskIO writer;
            writer.Append(QString::fromUtf8(out), false);
            if (writer.WriteAll(path)) {
                mFileText[segment] = text;
                mDiskText[segment] = out;
                mFreshText.erase(segment);
            } else
                Debug::Warning(QStringLiteral("COULD NOT WRITE view folder. WriteAll failed"), 3);
        }
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QStringLiteral("ModeState.Write"), 3, std::current_exception());
    }
}
