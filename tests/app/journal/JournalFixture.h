#pragma once

// The program of LifeCycleFixture with the recovery journal beside its data
// file: changes flushed to the journal at once, a run ended as a kill ends
// it (nothing more written) and a new run started over the same home.

#include "core/bus/Broadcaster.h"
#include "core/changes/ChangeKeeper.h"
#include "storage/journal/JournalFormat.h"
#include "storage/journal/RecoveryJournal.h"
#include "tests/app/datafile/LifeCycleFixture.h"
#include "platform/files/SafeFileWriter.h"
#include "tests/support/TestFiles.h"

#include <QFile>
#include <QLocale>

#include <fcntl.h>
#include <sys/stat.h>

#include <functional>
#include <utility>
#include <vector>

class JournalFixture : public LifeCycleFixture {
public:
    void SetUp() override {
        LifeCycleFixture::SetUp();
        // Times as a person in Britain reads them: "12:00".
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
    }

    RecoveryJournal& journal() { return *app->FileKeeper->Journal(); }
    QString journalPath() const { return RecoveryJournal::PathFor(dataPath()); }
    JournalFormat::Contents journalNow() const {
        return JournalFormat::Read(TestFiles::readFile(journalPath()));
    }

    // The changes made so far are heard and written to the journal now.
    void flush() {
        app->ChangeKeeper->GetBroadcaster()->ProcessQueue(true);
        ASSERT_TRUE(journal().WriteNow());
    }
    // The run ends as a kill ends it: what the journal holds stays, nothing
    // else is written. Then the program starts again and opens its file.
    void killAndStart() {
        flush();
        startNewShell();
        dialogs.asked.clear();
        ASSERT_TRUE(File::OpenThisDocument(FolderItem(dataPath())));
    }
    // The file on disk, read by a program started after a clean end.
    void startFromFileOnDisk() {
        ASSERT_TRUE(File::SaveAndClose(false));
        startNewShell();
        dialogs.asked.clear();
        ASSERT_TRUE(File::OpenThisDocument(FolderItem(dataPath())));
    }

    // What a kill at one point of a write of the data file would leave: the
    // data file (with its time, by which the journal knows it) and the
    // journal as they are then.
    struct OnDisk {
        SafeFileWriter::detail::Stage stage;
        QByteArray data;
        QByteArray journal;
        timespec dataModified{};
    };
    // `write` (a save, or an open whose recovery saves) run, and what a kill
    // at each point of its writes would have left; whether it succeeded.
    bool writeWithKillPoints(const std::function<bool()>& write, std::vector<OnDisk>& seen) {
        points().clear();
        paths() = {dataPath(), journalPath()};
        SafeFileWriter::detail::OnStageForTests(&snapshot);
        const bool wrote = write();
        SafeFileWriter::detail::OnStageForTests(nullptr);
        seen = std::move(points());
        points().clear();
        return wrote;
    }
    // The two files put back as a kill at `at` left them, for the next start.
    void leaveOnDisk(const OnDisk& at) {
        ASSERT_NO_FATAL_FAILURE(putBack(dataPath(), at.data));
        ASSERT_NO_FATAL_FAILURE(putBack(journalPath(), at.journal));
        const timespec times[2] = {at.dataModified, at.dataModified};
        ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(dataPath()).constData(), times, 0), 0);
    }

    std::shared_ptr<Session> sessionNoted(const QString& notes) const {
        for (const auto& s : app->SessionKeeper->GetAllSessions())
            if (!s->Invisible() && s->Comment() == notes)
                return s;
        return nullptr;
    }
    QStringList notesIn(const QString& projectName) const {
        QStringList notes;
        const auto project = app->ProjectKeeper->FindProject(projectName, true);
        if (!project)
            return {QStringLiteral("<no project ") + projectName + QLatin1Char('>')};
        for (const auto& s : project->GetAllSessions())
            if (!s->Invisible())
                notes << s->Comment();
        notes.sort();
        return notes;
    }
    bool toldOfRecovery() const {
        for (const QString& q : dialogs.asked)
            if (q.startsWith(QStringLiteral("Bellwick did not quit properly last time")))
                return true;
        return false;
    }
    QString recoveryNotice() const {
        for (const QString& q : dialogs.asked)
            if (q.startsWith(QStringLiteral("Bellwick did not quit properly last time")))
                return q;
        return QString();
    }

private:
    static std::vector<OnDisk>& points() {
        static std::vector<OnDisk> seen;
        return seen;
    }
    static std::pair<QString, QString>& paths() {
        static std::pair<QString, QString> dataAndJournal;
        return dataAndJournal;
    }
    static QByteArray bytesAt(const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    static void snapshot(SafeFileWriter::detail::Stage stage) {
        struct stat st {};
        ::stat(QFile::encodeName(paths().first).constData(), &st);
        points().push_back({stage, bytesAt(paths().first), bytesAt(paths().second), st.st_mtim});
    }
    static void putBack(const QString& path, const QByteArray& bytes) {
        QFile::remove(path);
        if (bytes.isEmpty())
            return;
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
};
