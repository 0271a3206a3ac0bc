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
    if (!view)
        view = std::make_unique<::ViewData>(this, segment);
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
                } else {
                    mFileText.erase(segment);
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
            DiskIO writer;
            writer.Append(QString::fromUtf8(text), false);
            if (writer.WriteAll(QDir(folder.nativePath()).filePath(view->DisplayName + QStringLiteral(".json"))))
                mFileText[segment] = text;
            else
                Debug::Warning(QStringLiteral("COULD NOT WRITE view folder. WriteAll failed"), 3);
        }
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QStringLiteral("ModeState.Write"), 3, std::current_exception());
    }
}
