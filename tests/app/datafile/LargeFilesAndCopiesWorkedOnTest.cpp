// A data file of many thousands of sessions that a script made, through every
// writer and reader: open, save, auto-save, merge and the copy for older
// versions must each give back every session as written. Beside it, the
// copies of the data file that a user opens and works on: a backup copy
// opened with File > Open, whose own copies must never be taken for the
// original file's copies (and pruned in their place), and a data file in a
// folder another program syncs, which leaves its "conflicted copy" beside it
// and may set the file's time back.
#include "tests/app/datafile/LifeCycleFixture.h"

#include <QDateTime>
#include <QFileInfo>
#include <QRegularExpression>

#include <map>
#include <utility>

namespace {

class LargeFilesAndCopiesWorkedOn : public LifeCycleFixture {
protected:
    static constexpr int kSessions = 20000;
    static constexpr int kProjects = 40;

    // Session i: project i % 40, (i % 90 + 1) minutes, notes "n i", except
    // every 1000th, whose notes are the odd texts below by turn.
    static QString notesOf(int i) {
        static const QString odd[] = {
            QStringLiteral("###looks like a comment"), QStringLiteral("[EMPTY_LINE]"), QStringLiteral("a\r\nb"),
            QStringLiteral("NIL"),                     QStringLiteral("^r"),           QStringLiteral("\xF0\x9D\x84\x9E\tx"),
            QStringLiteral("  kept blanks  "),         QStringLiteral("########"),
        };
        if (i % 1000 == 0)
            return odd[(i / 1000) % std::size(odd)] + QStringLiteral(" ") + QString::number(i);
        return QStringLiteral("n ") + QString::number(i);
    }

    // The large file loaded (default records, 40 projects, 20,000 sessions)
    // and saved to the data file.
    void loadLargeFile() {
        app->CreateDefaultData();
        std::vector<std::shared_ptr<Project>> projects;
        for (int p = 0; p < kProjects; ++p) {
            projects.push_back(std::make_shared<Project>(QStringLiteral("Project ") + QString::number(p), QString()));
            app->ProjectKeeper->AddNewProject(projects.back(), true, false);
        }
        app->AfterDataCreated();
        for (int i = 0; i < kSessions; ++i)
            addSession(projects[i % kProjects], 60 * (i % 90 + 1), notesOf(i));
        ASSERT_TRUE(File::SaveFile());
    }

    // notes → (project name, seconds) of every visible session; a note met
    // twice is recorded under "twice".
    std::map<QString, std::pair<QString, int64_t>> sessionsHeld() const {
        std::map<QString, std::pair<QString, int64_t>> out;
        for (const auto& s : app->SessionKeeper->GetAllSessions()) {
            if (s->Invisible())
                continue;
            const auto entry = std::make_pair(s->myProject() ? s->myProject()->Name() : QString(),
                                              s->DurationNotIncludingRunningTimer());
            if (!out.emplace(s->Comment(), entry).second)
                out[QStringLiteral("twice: ") + s->Comment()] = entry;
        }
        return out;
    }

    // Checks the stores hold the script's 20,000 sessions (plus `extra`
    // sessions of other notes): each once, in its project, of its minutes,
    // and 909,300 minutes in all (222 runs of 1..90 minutes and 1..20).
    void expectEveryScriptSession(qsizetype extra = 0) {
        const auto held = sessionsHeld();
        EXPECT_EQ(qsizetype(held.size()), kSessions + extra);
        int64_t scriptSeconds = 0;
        int wrong = 0;
        for (int i = 0; i < kSessions; ++i) {
            const auto it = held.find(notesOf(i));
            const auto expected = std::make_pair(QStringLiteral("Project ") + QString::number(i % kProjects),
                                                 int64_t(60 * (i % 90 + 1)));
            if (it == held.end() || it->second != expected) {
                if (++wrong <= 5)
                    ADD_FAILURE() << "session " << i << " (" << notesOf(i).toStdString() << ") "
                                  << (it == held.end() ? "missing" : "changed: " + it->second.first.toStdString() +
                                                                         " " + std::to_string(it->second.second));
                continue;
            }
            scriptSeconds += it->second.second;
        }
        EXPECT_EQ(wrong, 0);
        EXPECT_EQ(scriptSeconds, int64_t(909300) * 60);
    }

    void openAgain(const QString& path) {
        startNewShell();
        File::FileLoaded = false;
        ASSERT_TRUE(File::OpenThisDocument(FolderItem(path))) << fileMessages.join(" | ").toStdString();
    }

    // One backup run a minute after the last, every kind due.
    void backupRun() {
        advance(61);
        Date longAgo = Date::now();
        longAgo.SetTotalSeconds(longAgo.TotalSeconds() - 40 * 86400);
        app->Prefs->BackupLastDaily = app->Prefs->BackupLastWeekly = app->Prefs->BackupLastMonthly = longAgo;
        app->FileKeeper->DoBackups();
    }
    QStringList backupsBeginning(const QString& start) const {
        QStringList out;
        for (const QString& name : backups())
            if (name.startsWith(start))
                out << name;
        return out;
    }

    struct WorkedOnCopy {
        QString path;                   // the copy opened and worked on
        QString copiesPrefix;           // how that copy's own copies begin
        QStringList copiesAfterItsOwnRuns;
    };
    // Three "Current" copies of Work.bwd (three to keep); the oldest opened
    // with File > Open, a session "fix" added and saved, three backup runs;
    // then Work.bwd opened again, a session added, two backup runs.
    WorkedOnCopy workOnACopyThenGoBack() {
        WorkedOnCopy out;
        auto web = loadNewFile();
        app->Prefs->BackupNumberToKeep = 3;
        for (int run = 0; run < 3; ++run) {
            addSession(web, 60, QStringLiteral("original ") + QString::number(run));
            EXPECT_TRUE(File::SaveFile());
            backupRun();
        }
        const QStringList originals = backupsBeginning(QStringLiteral("Work (Current AutoBackup) "));
        EXPECT_EQ(originals.size(), 3) << backups().join(" | ").toStdString();
        if (originals.isEmpty())
            return out;
        const QString opened = backupPath() + QLatin1Char('/') + originals.first();
        EXPECT_TRUE(File::OpenThisDocument(FolderItem(opened))) << dialogs.asked.join(" | ").toStdString();
        EXPECT_EQ(loadedPath(), opened);
        addSession(app->ProjectKeeper->FindProject(QStringLiteral("Web")), 600, QStringLiteral("fix"));
        EXPECT_TRUE(File::SaveFile());
        for (int run = 0; run < 3; ++run)
            backupRun();
        for (const QString& name : originals)
            EXPECT_TRUE(QFileInfo::exists(backupPath() + QLatin1Char('/') + name)) << name.toStdString();
        // The copy lies inside the backups folder chosen for the original, so
        // its own copies may carry a mark of its folder after its base.
        const QString base = QFileInfo(opened).completeBaseName();
        const QRegularExpression marked(QStringLiteral("^") + QRegularExpression::escape(base) +
                                        QStringLiteral(" \\([0-9a-f]{8}\\) \\(Current AutoBackup\\) "));
        out.copiesPrefix = base + QStringLiteral(" (Current AutoBackup) ");
        for (const QString& name : backups()) {
            const QRegularExpressionMatch m = marked.match(name);
            if (m.hasMatch())
                out.copiesPrefix = m.captured(0);
        }
        out.copiesAfterItsOwnRuns = backupsBeginning(out.copiesPrefix);

        EXPECT_TRUE(File::OpenThisDocument(FolderItem(dataPath())));
        addSession(app->ProjectKeeper->FindProject(QStringLiteral("Web")), 60, QStringLiteral("back on the original"));
        EXPECT_TRUE(File::SaveFile());
        backupRun();
        backupRun();
        out.path = opened;
        return out;
    }
};

// A1, A5: the large file saved and opened again by the next run; the notes
// that look like the file's own marks come back as typed.
TEST_F(LargeFilesAndCopiesWorkedOn, ALargeFileOpensWithEverySessionAsWritten) {
    ASSERT_NO_FATAL_FAILURE(loadLargeFile());
    ASSERT_NO_FATAL_FAILURE(openAgain(dataPath()));
    expectEveryScriptSession();
}

// A2: one change to the opened large file, then the auto-save's tick: the
// file holds the change and every other session unchanged.
TEST_F(LargeFilesAndCopiesWorkedOn, AnAutoSaveOfALargeFileKeepsEverySession) {
    ASSERT_NO_FATAL_FAILURE(loadLargeFile());
    ASSERT_NO_FATAL_FAILURE(openAgain(dataPath()));
    addSession(app->ProjectKeeper->FindProject(QStringLiteral("Project 7")), 45 * 60, QStringLiteral("typed today"));
    app->FileKeeper->SetDirty();
    app->FileKeeper->SaveChangesIfNeeded();
    EXPECT_FALSE(app->FileKeeper->Dirty);
    ASSERT_NO_FATAL_FAILURE(openAgain(dataPath()));
    expectEveryScriptSession(1);
    const auto held = sessionsHeld();
    ASSERT_TRUE(held.count(QStringLiteral("typed today")));
    EXPECT_EQ(held.at(QStringLiteral("typed today")), std::make_pair(QStringLiteral("Project 7"), int64_t(2700)));
}

// A3: the large file merged into a small file of the user's own (one hour
// of "Web"): every session arrives once, beside the user's own.
TEST_F(LargeFilesAndCopiesWorkedOn, ALargeFileMergedArrivesOnceAndWhole) {
    const QString large = dir->path() + QStringLiteral("/Script.bwd");
    app->Prefs->FilePath = FolderItem(large);
    ASSERT_NO_FATAL_FAILURE(loadLargeFile());
    File::EraseAllData();
    startNewShell();
    loadNewFile();
    ImportStyle merge;
    merge.Style = 2;
    merge.DisableiCalIntegration = true;
    ASSERT_TRUE(File::ReadFile(large, merge, true)) << fileMessages.join(" | ").toStdString();
    ASSERT_TRUE(File::SaveFile());
    ASSERT_NO_FATAL_FAILURE(openAgain(dataPath()));
    expectEveryScriptSession(1);
    EXPECT_EQ(sessionsHeld().at(QStringLiteral("work")), std::make_pair(QStringLiteral("Web"), int64_t(3600)));
}

// A4: the large file written for older versions and that copy opened: every
// session as written.
TEST_F(LargeFilesAndCopiesWorkedOn, ALargeFileForOlderVersionsKeepsEverySession) {
    ASSERT_NO_FATAL_FAILURE(loadLargeFile());
    const QString older = dir->path() + QStringLiteral("/Older.bwd");
    ASSERT_TRUE(File::SaveFileAsVersion1(older));
    ASSERT_NO_FATAL_FAILURE(openAgain(older));
    expectEveryScriptSession();
}

// C1, C2, C3: a "Current" copy opened with File > Open and worked on, backed
// up three times, then the original opened again and backed up twice. The
// copies of the copy are another file's and never count among the
// original's: the original keeps copies of its own name to the number to
// keep, the copy the user worked on (saved after the other two) among them
// with its work, and the copies of the copy all stay.
TEST_F(LargeFilesAndCopiesWorkedOn, ABackupOpenedAndWorkedOnKeepsItsCopiesApart) {
    const WorkedOnCopy copy = workOnACopyThenGoBack();
    ASSERT_FALSE(copy.path.isEmpty());
    const QString ofTheCopy = QFileInfo(copy.path).completeBaseName() + QStringLiteral(" (");
    QStringList ownNow;
    for (const QString& name : backupsBeginning(QStringLiteral("Work (Current AutoBackup) ")))
        if (!name.startsWith(ofTheCopy))
            ownNow << name;
    EXPECT_EQ(ownNow.size(), 3) << backups().join(" | ").toStdString();
    EXPECT_EQ(copy.copiesAfterItsOwnRuns.size(), 3) << backups().join(" | ").toStdString();
    EXPECT_EQ(backupsBeginning(copy.copiesPrefix), copy.copiesAfterItsOwnRuns);
    ASSERT_TRUE(QFileInfo::exists(copy.path)) << "the copy the user worked on was pruned";
    ASSERT_NO_FATAL_FAILURE(openAgain(copy.path));
    EXPECT_TRUE(visibleNotes().contains(QStringLiteral("fix")));
}

// B1: copies kept beside a data file in a synced folder, where the syncing
// program left conflicted copies of the data file and of one of its copies:
// the pruning takes neither for one of its own.
TEST_F(LargeFilesAndCopiesWorkedOn, ConflictedCopiesOfAnotherProgramStay) {
    auto web = loadNewFile();
    app->Prefs->BackupToSaveFolder = true;
    app->Prefs->BackupNumberToKeep = 1;
    const QString conflicted[] = {
        dir->path() + QStringLiteral("/Work (conflicted copy 2027-01-02).bwd"),
        dir->path() + QStringLiteral("/Work (Current AutoBackup) 10 Mar 2026 12-00 (Ann's conflicted copy).bwd"),
        dir->path() + QStringLiteral("/Work (Daily AutoBackup) 10 Mar 2026 12-00 (1).bwd"),
    };
    for (const QString& path : conflicted)
        writeText(path, "the syncing program's " + path.toUtf8());
    advance(3600);
    for (int run = 0; run < 3; ++run) {
        addSession(web, 60, QStringLiteral("run ") + QString::number(run));
        ASSERT_TRUE(File::SaveFile());
        backupRun();
    }
    for (const QString& path : conflicted) {
        SCOPED_TRACE(path.toStdString());
        EXPECT_EQ(bytesOf(path), "the syncing program's " + path.toUtf8());
    }
    EXPECT_TRUE(QFileInfo::exists(dataPath()));
}

// B3: the syncing program set the data file's time back (to the moment of
// the other computer's copy, 2020). A save still writes the work, the next
// run opens it, and the "Current" copy made after it holds it too.
TEST_F(LargeFilesAndCopiesWorkedOn, AFileWhoseTimeWentBackIsSavedAndCopied) {
    auto web = loadNewFile();
    backupRun();  // a "Current" copy of this minute exists already
    {
        QFile f(dataPath());
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(QDateTime(QDate(2020, 1, 1), QTime(9, 0)), QFileDevice::FileModificationTime));
    }
    addSession(web, 600, QStringLiteral("after the time went back"));
    ASSERT_TRUE(File::SaveFile()) << dialogs.asked.join(" | ").toStdString();
    {
        QFile f(dataPath());
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(QDateTime(QDate(2020, 1, 1), QTime(9, 0)), QFileDevice::FileModificationTime));
    }
    app->FileKeeper->DoBackups();  // the same minute as the copy before
    const QStringList current = backupsBeginning(QStringLiteral("Work (Current AutoBackup) "));
    ASSERT_EQ(current.size(), 1) << backups().join(" | ").toStdString();
    EXPECT_EQ(bytesOf(backupPath() + QLatin1Char('/') + current.first()), bytesOf(dataPath()))
        << "the copy of this minute holds the data as it was before the time went back";
    ASSERT_NO_FATAL_FAILURE(openAgain(dataPath()));
    EXPECT_EQ(visibleNotes(), (QStringList{QStringLiteral("after the time went back"), QStringLiteral("work")}));
}

}  // namespace
