// A data file's name may be as long as the file system lets a name be (255
// bytes here), and a name in Japanese or with emoji reaches that length in
// far fewer characters. The file must still be saved (its temporary adds to
// its name), its changes journaled, and its copies made: they add a kind, a
// stamp and maybe a folder's tag to its name, each kind is kept apart from
// the others, and two long names that differ only at their end keep their
// own copies, or pruning one's deletes the other's.
#include "tests/app/journal/JournalFixture.h"

#include "storage/datafile/FileDialogRules.h"

#include <QDir>

namespace {

class LongNamedDataFiles : public JournalFixture {
public:
    // Every kind due, one run of the backups for the data file in use.
    void runWithEveryKindDue(const std::shared_ptr<Project>& web, const QString& notes) {
        Date longAgo = Date::now();
        longAgo.SetTotalSeconds(longAgo.TotalSeconds() - 40 * 86400);
        app->Prefs->BackupLastDaily = app->Prefs->BackupLastWeekly = app->Prefs->BackupLastMonthly = longAgo;
        addSession(web, 60, notes);
        ASSERT_TRUE(File::SaveFile());
        app->FileKeeper->DoBackups();
    }
    // The data file at that path, loaded with the default records and a
    // project "Web", and saved; one copy of each kind kept.
    std::shared_ptr<Project> loadNewFileAt(const QString& path) {
        app->Prefs->FilePath = FolderItem(path);
        app->Prefs->BackupNumberToKeep = 1;
        return loadNewFile();
    }
};

QString repeated(const QString& piece, int bytes) {
    QString out;
    while ((out + piece).toUtf8().size() <= bytes)
        out += piece;
    return out;
}

struct LongName {
    const char* what;
    QString base;  // the name without ".bwd"
};

// H1 (added after reading the existing tests and the code): names of 250
// bytes and less, in ASCII, Japanese and emoji (non-BMP), with the data file
// beside the backups folder (no tag) and in a folder of its own (a tag).
TEST_F(LongNamedDataFiles, EveryKindIsCopiedAndPrunedForItsOwnFile) {
    const LongName names[] = {
        {"ascii", repeated(QStringLiteral("Client hours "), 240)},
        {"japanese", repeated(QStringLiteral("\u9867\u5BA2\u4F5C\u696D\u6642\u9593"), 240)},
        {"emoji", repeated(QString::fromUtf8("\xF0\x9F\x93\x85"), 248)},
    };
    QDir(dir->path()).mkdir(QStringLiteral("own"));
    for (const LongName& n : names) {
        for (const char* where : {".", "own"}) {
            SCOPED_TRACE(std::string(n.what) + " in " + where);
            const QString folder = dir->path() + QLatin1Char('/') + QString::fromLatin1(where);
            // Two files whose names differ only in their last characters.
            const QString first = folder + QLatin1Char('/') + n.base + QStringLiteral(".bwd");
            const QString second = folder + QLatin1Char('/') + n.base.left(n.base.size() - 2) +
                                   QStringLiteral("zz.bwd");
            ASSERT_LE(QFileInfo(first).fileName().toUtf8().size(), 255);
            ASSERT_LE(QFileInfo(second).fileName().toUtf8().size(), 255);
            for (const QString& f : QDir(backupPath()).entryList(QDir::Files))
                QFile::remove(backupPath() + QLatin1Char('/') + f);
            auto web = loadNewFileAt(first);
            ASSERT_NO_FATAL_FAILURE(runWithEveryKindDue(web, QStringLiteral("first file")));
            const QStringList ofFirst = backups();
            EXPECT_EQ(ofFirst.size(), 4) << ofFirst.join(" | ").toStdString();
            for (const char* kind : {"Current", "Daily", "Weekly", "Monthly"}) {
                int copies = 0;
                for (const QString& name : ofFirst)
                    copies += name.contains(QString::fromLatin1(kind) + QStringLiteral(" AutoBackup)")) &&
                                      name.endsWith(QStringLiteral(".bwd")) &&
                                      bytesOf(backupPath() + QLatin1Char('/') + name) == bytesOf(first)
                                  ? 1
                                  : 0;
                EXPECT_EQ(copies, 1) << kind;
            }

            // The second file's runs make and prune its own copies only.
            startNewShell();
            auto other = loadNewFileAt(second);
            advance(61);
            ASSERT_NO_FATAL_FAILURE(runWithEveryKindDue(other, QStringLiteral("second file")));
            advance(61);
            ASSERT_NO_FATAL_FAILURE(runWithEveryKindDue(other, QStringLiteral("second file again")));
            const QStringList all = backups();
            EXPECT_EQ(all.size(), 8) << all.join(" | ").toStdString();
            for (const QString& name : ofFirst)
                EXPECT_TRUE(all.contains(name)) << name.toStdString();
            int ofSecond = 0;
            for (const QString& name : all)
                ofSecond += bytesOf(backupPath() + QLatin1Char('/') + name) == bytesOf(second) ? 1 : 0;
            EXPECT_EQ(ofSecond, 4);
            startNewShell();
        }
    }
}

// H1 (added): the names copies begin with are cut between whole characters
// (a character beyond the BMP, a letter and its accent), never in one, and
// two long names that begin alike are told apart.
TEST(LongNamedCopyNames, AreCutBetweenCharactersAndToldApart) {
    struct Case {
        QString base;
        QString lastCharacter;
    } cases[] = {
        {repeated(QString::fromUtf8("\xF0\x9F\x93\x85"), 240), QString::fromUtf8("\xF0\x9F\x93\x85")},
        {repeated(QStringLiteral("e\u0301"), 240), QStringLiteral("e\u0301")},
        {repeated(QStringLiteral("\u9867"), 240), QStringLiteral("\u9867")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.base.toStdString());
        const QString name = FileDialogRules::CopyName(FolderItem(QStringLiteral("/d/") + c.base + ".bwd"));
        const QString other = FileDialogRules::CopyName(FolderItem(QStringLiteral("/d/") + c.base + "x.bwd"));
        EXPECT_NE(name, other);
        EXPECT_LE(name.toUtf8().size(), 120);
        const QString start = name.left(name.lastIndexOf(QStringLiteral(" (")));
        EXPECT_TRUE(c.base.startsWith(start));
        EXPECT_TRUE(start.endsWith(c.lastCharacter));
        EXPECT_GT(start.toUtf8().size(), 100);
    }
}

// H2 (added): the crash-recovery copy of a long-named file is made too.
TEST_F(LongNamedDataFiles, TheRecoveryCopyIsMade) {
    const QString path =
        dir->path() + QLatin1Char('/') + repeated(QStringLiteral("\u9867\u5BA2"), 244) + QStringLiteral(".bwd");
    loadNewFileAt(path);
    app->FileKeeper->DoBackupsCrashRecovery();
    const FolderItem copy = app->FileKeeper->DoBackupsGetRecoveryFolder();
    ASSERT_FALSE(copy.isNil());
    EXPECT_LE(copy.name().toUtf8().size(), 255);
    EXPECT_EQ(bytesOf(copy.nativePath()), bytesOf(path));
}

// H3 (added): names of exactly 255 bytes and a little less, saved twice and
// opened by the next run; nothing of the writes is left beside them.
TEST_F(LongNamedDataFiles, TheLongestNamesAreSavedAndOpenedAgain) {
    const QString names[] = {
        QString(251, QLatin1Char('w')),
        repeated(QStringLiteral("\u9867"), 251),
        repeated(QString::fromUtf8("\xF0\x9F\x93\x85"), 251),
        repeated(QStringLiteral("e\u0301"), 251),
    };
    for (const QString& base : names) {
        SCOPED_TRACE(base.toStdString());
        const QString path = dir->path() + QLatin1Char('/') + base + QStringLiteral(".bwd");
        ASSERT_LE(QFileInfo(path).fileName().toUtf8().size(), 255);
        auto web = loadNewFileAt(path);
        ASSERT_TRUE(QFileInfo::exists(path));
        addSession(web, 600, QStringLiteral("second save"));
        EXPECT_TRUE(File::SaveFile());
        startNewShell();
        ASSERT_TRUE(File::OpenThisDocument(FolderItem(path)));
        EXPECT_EQ(visibleNotes(), QStringList({"second save", "work"}));
        const QStringList hidden =
            QDir(dir->path()).entryList(QDir::Files | QDir::Hidden | QDir::System).filter(QStringLiteral(".tmp-"));
        EXPECT_TRUE(hidden.isEmpty()) << hidden.join(" | ").toStdString();
        File::SaveAndClose(false);
        startNewShell();
        QFile::remove(path);
    }
}

// H4 (added): a killed run's changes to a long-named file come back from its
// journal, and two such files that begin alike keep journals of their own.
TEST_F(LongNamedDataFiles, AKilledRunsChangesComeBack) {
    const QString base = repeated(QStringLiteral("\u9867\u5BA2"), 240);
    const QString first = dir->path() + QLatin1Char('/') + base + QStringLiteral(".bwd");
    const QString second = dir->path() + QLatin1Char('/') + base.left(base.size() - 1) + QStringLiteral("X.bwd");
    EXPECT_NE(RecoveryJournal::PathFor(first), RecoveryJournal::PathFor(second));
    for (const QString& path : {first, second}) {
        EXPECT_LE(QFileInfo(RecoveryJournal::PathFor(path)).fileName().toUtf8().size(), 255);
        EXPECT_EQ(QFileInfo(RecoveryJournal::PathFor(path)).absolutePath(), QFileInfo(path).absolutePath());
    }
    auto web = loadNewFileAt(first);
    addSession(web, 5400, QStringLiteral("Call with Dana"));
    ASSERT_NO_FATAL_FAILURE(flush());
    startNewShell();
    dialogs.asked.clear();
    ASSERT_TRUE(File::OpenThisDocument(FolderItem(first)));
    EXPECT_EQ(visibleNotes(), QStringList({"Call with Dana", "work"}));
    EXPECT_TRUE(toldOfRecovery());
}

// H5 (added): the export for older versions suggests a name that can be
// written beside a long-named data file, and accepting it writes the copy.
TEST_F(LongNamedDataFiles, TheExportForOlderVersionsCanBeWrittenWhereItSuggests) {
    const QString path = dir->path() + QLatin1Char('/') + repeated(QStringLiteral("\u9867"), 240) + ".bwd";
    loadNewFileAt(path);
    dialogs.answers = {UserDialogs::Answer::Action};
    app->ExportExportasVersion1_Action();
    ASSERT_EQ(dialogs.saveRequests.size(), 1);
    const QString suggested = dialogs.saveRequests.last().name;
    EXPECT_TRUE(suggested.endsWith(QStringLiteral(" (For Older Bellwick).bwd"))) << suggested.toStdString();
    dialogs.answers = {UserDialogs::Answer::Action};
    dialogs.files = {FolderItem(dir->path() + QLatin1Char('/') + suggested)};
    dialogs.asked.clear();
    app->ExportExportasVersion1_Action();
    EXPECT_TRUE(bytesOf(dir->path() + QLatin1Char('/') + suggested)
                    .startsWith("###Bellwick Data File stored in file version 22 format."));
    // The command's own question, and no message of a failure after it.
    ASSERT_EQ(dialogs.asked.size(), 1) << dialogs.asked.join(" | ").toStdString();
    EXPECT_TRUE(dialogs.asked.first().startsWith(QStringLiteral("Export for Older Versions of Bellwick?")));
}

}  // namespace
