#include "sync/device/FSARead.h"

#include "core/App.h"
#include "core/diagnostics/Debug.h"
#include "settings/Preferences_o.h"
#include "sync/device/XMLParser.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

FSARead::FSARead(Observed filesObserved, QString syncFolder)
    : FilesObserved(std::move(filesObserved)), SyncFolder(std::move(syncFolder)) {}

void FSARead::Start(FSAQueue& queue) {
    ParentQueue = &queue;
    QueueChangedFiles(false);
}

void FSARead::QueueChangedFiles(bool includeOwnFiles) {
    try {
        if (SyncFolder.isEmpty() || !QFileInfo(SyncFolder).isDir()) {
            Debug::Warning(QStringLiteral("File sync folder does not exist (Read)."), 3);
            Finish();
            return;
        }
        App* app = App::instance();
        const QString userUID = app && app->Prefs ? app->Prefs->UserUID : QString();
        struct Ordinary {
            QString path;
            Date modified;
        };
        std::vector<Ordinary> ordinary;
        const QDir dir(SyncFolder);
        const auto items = dir.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                             QDir::Unsorted);
        for (const QFileInfo& item : items) {
            const QString name = item.fileName();
            if (name.startsWith(QLatin1Char('.')))
                continue;
            if (!includeOwnFiles && !userUID.isEmpty() && name.contains(userUID, Qt::CaseInsensitive))
                continue;
            const Date modified = Date::fromQDateTime(item.lastModified());
            const auto seen = FilesObserved->constFind(name);
            if (seen != FilesObserved->constEnd() && *seen == modified)
                continue;
            if (name.contains(QLatin1String("Master"), Qt::CaseInsensitive))
                FilesQueued.prepend(item.absoluteFilePath());
            else
                ordinary.push_back({item.absoluteFilePath(), modified});
            // Seen only once applied: a file that fails stays new to the
            // next scan.
            mScanned.insert(item.absoluteFilePath(), {name, modified});
        }
        std::stable_sort(ordinary.begin(), ordinary.end(),
                         [](const Ordinary& a, const Ordinary& b) { return a.modified < b.modified; });
        for (const auto& o : ordinary)
            FilesQueued.append(o.path);
    } catch (const std::exception& e) {
        Debug::Warning(QStringLiteral("FSARead.QueueChangedFiles"), 3, &e);
        Finish();
        return;
    }
    ProcessNextInQueue();
}

void FSARead::ProcessNextInQueue() {
    try {
        while (!FilesQueued.isEmpty()) {
            const QString path = FilesQueued.first();
            const QFileInfo info(path);
            if (!info.exists()) {
                mScanned.remove(FilesQueued.takeFirst());
                continue;
            }
            Debug::Msg(QStringLiteral("Reading file ") + path);
            if (info.isFile() && info.size() > XMLParser::DocumentSizeCap()) {
                Debug::Warning(QStringLiteral("FileSyncKeeper.Read error"), 3);
                Debug::Warning(QStringLiteral("Sync file larger than the document size cap, not read: ") + path, 3);
                mScanned.remove(FilesQueued.takeFirst());
                continue;
            }
            if (!info.isFile() || !info.isReadable()) {
                Debug::Warning(QStringLiteral("FileSyncKeeper.Read error"), 3);
                mScanned.remove(FilesQueued.takeFirst());
                continue;
            }
            Debug::Msg(QStringLiteral("PROCESSING FILE ") + info.fileName());
            // The reader keeps the action alive: a Stop meanwhile must not
            // leave the queue waiting for an action that is gone. It reads
            // the file on its worker: a large file must not hold up the
            // main thread.
            auto self = shared_from_this();
            auto reader = std::make_shared<XMLParser>(QByteArray(), nullptr, nullptr, 0);
            // Told through a weak reference: the reader must not keep itself.
            reader->NotifyWhenDone = [self, weak = std::weak_ptr<XMLParser>(reader)] {
                const auto done = weak.lock();
                self->ThreadDidFinish(done && done->Applied);
            };
            reader->SourcePath = path;
            reader->Run();
            return;
        }
        Finish();
    } catch (const std::exception& e) {
        Debug::Warning(QStringLiteral("FSARead.ProcessNextInQueue"), 3, &e);
        Finish();
    }
}

void FSARead::ThreadDidFinish(bool applied) {
    try {
        if (!FilesQueued.isEmpty()) {
            const auto scanned = mScanned.take(FilesQueued.takeFirst());
            if (applied && !scanned.name.isEmpty())
                FilesObserved->insert(scanned.name, scanned.modified);
        }
        ProcessNextInQueue();
    } catch (const std::exception& e) {
        Debug::Warning(QStringLiteral("FSARead.ThreadDidFinish"), 3, &e);
        if (ParentQueue)
            ParentQueue->Error(QStringLiteral("FSARead.ThreadDidFinish"));
    }
}

void FSARead::Finish() {
    if (ParentQueue)
        ParentQueue->ActionFinished();
}
