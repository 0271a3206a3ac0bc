#pragma once

// The program of LifeCycleFixture with the recovery journal beside its data
// file: changes flushed to the journal at once, a run ended as a kill ends
// it (nothing more written) and a new run started over the same home.

#include "core/bus/Broadcaster.h"
#include "core/changes/ChangeKeeper.h"
#include "storage/journal/JournalFormat.h"
#include "storage/journal/RecoveryJournal.h"
#include "tests/app/datafile/LifeCycleFixture.h"
#include "tests/support/TestFiles.h"

#include <QLocale>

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
};
