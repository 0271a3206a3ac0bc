// The settings a data file carries for itself (its default project and
// category, the moments of its last backups, the cloud user who last signed
// in, an invoice number an older program kept there) belong to that file:
// each File command that changes the file in use leaves the settings of the
// file now in use, and nothing of the file left behind stays in the lists the
// program offers (recent projects, favourites, the quick-start timers).
#include "tests/app/datafile/LifeCycleFixture.h"
#include "tests/support/LocalTimeText.h"

#include "core/text/ImportStyle.h"
#include "model/SyncKeeperState.h"
#include "model/category/Category.h"
#include "model/stores/RecentProjects.h"
#include "model/stores/SyncDeviceKeeper.h"
#include "ui/main/TimerKeeper.h"

#include <functional>

namespace {

using Answer = UserDialogs::Answer;

class FileSettingsFollowTheFileInUse : public LifeCycleFixture {
protected:
    void TearDown() override {
        SyncKeeper::LastLoggedInUserName.clear();
        LifeCycleFixture::TearDown();
    }
    // The defaults by UID and name, the four backup moments and the cloud
    // user, as one list to compare.
    QStringList settings() {
        QStringList out;
        const auto project = app->Prefs->GetDefaultProject();
        const auto category = app->Prefs->GetDefaultCat();
        out << QStringLiteral("project ") + (project ? project->UID() + u' ' + project->Name() : QStringLiteral("none"));
        out << QStringLiteral("category ") + (category ? category->UID() + u' ' + category->Name() : QStringLiteral("none"));
        for (const auto* d : {&app->Prefs->BackupLastHourly, &app->Prefs->BackupLastDaily, &app->Prefs->BackupLastWeekly,
                              &app->Prefs->BackupLastMonthly})
            out << (*d ? localText(**d) : QStringLiteral("never"));
        out << QStringLiteral("cloud user ") + SyncKeeper::LastLoggedInUserName;
        return out;
    }
    // Moments before the fixture's clock by these minutes: no backup is due,
    // so no save on the way rewrites them.
    void setMomentsMinutesAgo(int hourly, int daily, int weekly, int monthly) {
        const auto ago = [this](int minutes) {
            return Date::fromQDateTime(QDateTime::fromMSecsSinceEpoch(clock->nowMSecsSinceEpoch() - qint64(minutes) * 60000));
        };
        app->Prefs->BackupLastHourly = ago(hourly);
        app->Prefs->BackupLastDaily = ago(daily);
        app->Prefs->BackupLastWeekly = ago(weekly);
        app->Prefs->BackupLastMonthly = ago(monthly);
    }
    // A file of the user's own at `path` with a project and a category of
    // these names as its defaults, moments of its own and a cloud user; left
    // loaded.
    void ownFile(const QString& path, const QString& project, const QString& category, int minutes,
                 const QString& cloudUser) {
        app->Prefs->FilePath = FolderItem(path);
        app->CreateDefaultData();
        auto p = std::make_shared<Project>(project, QString());
        app->ProjectKeeper->AddNewProject(p, true, false);
        auto c = Category::make(category, Currency(), 0x336699, QString());
        app->CatKeeper->AddNewCategory(c, true);
        app->AfterDataCreated();
        addSession(p, 5400, project + QStringLiteral(" work"));
        app->Prefs->SetDefaultProject(p);
        app->Prefs->SetDefaultCat(c);
        setMomentsMinutesAgo(minutes, minutes * 2, minutes * 30, minutes * 60);
        SyncKeeper::LastLoggedInUserName = cloudUser;
        ASSERT_TRUE(File::SaveFile());
    }
    void openFresh(const QString& path) {
        startNewShell();
        File::FileLoaded = false;
        ASSERT_TRUE(File::OpenThisDocument(FolderItem(path)));
    }
    // The line after the block's legend: the invoice-number slot; the cloud
    // user follows seven lines on.
    static qsizetype slotLine(const QList<QByteArray>& lines) {
        return lines.indexOf("### Unused, Last hourly, daily, weekly, monthly backup. Default project and category name.") + 1;
    }
};

// A3, A4, A6, B4: Open of another file and back, Move File and New. Each
// shows the settings of the file now in use; the file left keeps its own on
// disk; a new file names its own defaults and no cloud user, also after it
// is opened again, and holds nothing of the file before it.
TEST_F(FileSettingsFollowTheFileInUse, EachFileCommandLeavesTheSettingsOfTheFileNowInUse) {
    // The moments below lie minutes before the clock, so no daily, weekly
    // or monthly copy is due on the way.
    advance(40 * 60);
    const QString other = dir->path() + QStringLiteral("/Other.bwd");
    ASSERT_NO_FATAL_FAILURE(ownFile(other, QStringLiteral("Zed"), QStringLiteral("Calls"), 20, QStringLiteral("erin@example.com")));
    const QStringList otherSettings = settings();
    startNewShell();
    File::FileLoaded = false;
    ASSERT_NO_FATAL_FAILURE(ownFile(dataPath(), QStringLiteral("Beta"), QStringLiteral("Meetings"), 7,
                                    QStringLiteral("dana@example.com")));
    const QStringList mine = settings();
    ASSERT_NE(mine, otherSettings);

    ASSERT_TRUE(app->mFileOpen(FolderItem(other)));
    EXPECT_EQ(settings(), otherSettings) << "after Open of the other file";
    ASSERT_TRUE(app->mFileOpen(FolderItem(dataPath())));
    EXPECT_EQ(settings(), mine) << "after Open of the first file again";

    const QString moved = dir->path() + QStringLiteral("/Moved.bwd");
    dialogs.answers = {Answer::Ok};
    dialogs.files = {FolderItem(moved)};
    ASSERT_TRUE(app->fileSaveAs_Action());
    ASSERT_EQ(loadedPath(), moved);
    // Every save with backups makes the current copy and moves the hourly
    // moment to it: the other settings stay the file's own.
    const auto withoutHourly = [](QStringList list) {
        list.removeAt(2);
        return list;
    };
    EXPECT_EQ(withoutHourly(settings()), withoutHourly(mine)) << "after Move File";
    ASSERT_NO_FATAL_FAILURE(openFresh(moved));
    EXPECT_EQ(withoutHourly(settings()), withoutHourly(mine)) << "the moved file opened at the next start";

    const QString fresh = dir->path() + QStringLiteral("/Fresh");
    dialogs.files = {FolderItem(fresh)};
    ASSERT_TRUE(app->mFileNew(true));
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run == 0 ? "after New" : "the new file opened at the next start");
        const auto project = app->Prefs->GetDefaultProject();
        const auto category = app->Prefs->GetDefaultCat();
        ASSERT_TRUE(project && category);
        EXPECT_EQ(project->Name(), QStringLiteral("No Project"));
        EXPECT_EQ(category->Name(), QStringLiteral("No Category"));
        EXPECT_EQ(SyncKeeper::LastLoggedInUserName, QString());
        if (run == 0)
            ASSERT_NO_FATAL_FAILURE(openFresh(fresh + QStringLiteral(".bwd")));
    }
    const QByteArray made = bytesOf(fresh + QStringLiteral(".bwd"));
    for (const char* left : {"Beta", "Meetings", "dana@example.com", "Zed", "erin@example.com"})
        EXPECT_FALSE(made.contains(left)) << left;
}

// A5: another file merged brings its projects and sessions, and none of what
// that file keeps for itself: its defaults, backup moments, cloud user,
// invoice number, phones and deletions stay out, after the merge and after
// the next start.
TEST_F(FileSettingsFollowTheFileInUse, AMergeBringsRecordsAndNoneOfTheOtherFilesOwnSettings) {
    advance(40 * 60);
    const QString other = dir->path() + QStringLiteral("/Other.bwd");
    ASSERT_NO_FATAL_FAILURE(ownFile(other, QStringLiteral("Zed"), QStringLiteral("Calls"), 20, QStringLiteral("erin@example.com")));
    auto zed = app->ProjectKeeper->FindProject(QStringLiteral("Zed"));
    auto gone = addSession(zed, 600, QStringLiteral("zed gone"));
    const QString goneUID = gone->UID;
    gone->Delete(false, nullptr, false, false);
    gone.reset();
    zed.reset();
    app->SyncKeyKeeper->AddSyncKey(QStringLiteral("K-ERIN"), QStringLiteral("Erin's phone"));
    ASSERT_TRUE(File::SaveFile());
    {
        // An older program kept the invoice number in the block.
        QList<QByteArray> lines = bytesOf(other).split('\n');
        const qsizetype slot = slotLine(lines);
        ASSERT_GT(slot, 0);
        lines[slot] = "5000";
        writeText(other, lines.join('\n'));
    }
    startNewShell();
    File::FileLoaded = false;
    ASSERT_NO_FATAL_FAILURE(ownFile(dataPath(), QStringLiteral("Beta"), QStringLiteral("Meetings"), 7,
                                    QStringLiteral("dana@example.com")));
    app->Prefs->InvoiceNumber = QStringLiteral("57");
    const QStringList mine = settings();

    ImportStyle merge;
    merge.Style = 2;
    merge.DisableiCalIntegration = true;
    ASSERT_TRUE(File::ReadFile(other, merge, true));
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run == 0 ? "after the merge" : "after the next start");
        EXPECT_EQ(settings(), mine);
        EXPECT_EQ(app->Prefs->InvoiceNumber, QStringLiteral("57"));
        EXPECT_TRUE(app->ProjectKeeper->FindProject(QStringLiteral("Zed")));
        EXPECT_EQ(visibleNotes(), (QStringList{QStringLiteral("Beta work"), QStringLiteral("Zed work")}));
        EXPECT_FALSE(app->SyncKeyKeeper->GetDeviceByKey(QStringLiteral("K-ERIN")));
        if (run == 0) {
            ASSERT_TRUE(File::SaveFile());
            const QByteArray saved = bytesOf(dataPath());
            EXPECT_FALSE(saved.contains(goneUID.toUtf8())) << "the other file's deletions";
            EXPECT_FALSE(saved.contains("erin@example.com"));
            const QString invoice = app->Prefs->InvoiceNumber;
            ASSERT_NO_FATAL_FAILURE(openFresh(dataPath()));
            app->Prefs->InvoiceNumber = invoice;
        }
    }
}

// A10: the default project and the default category archived before a
// save: the file opens with the very defaults it was saved with, and the
// records are still archived.
TEST_F(FileSettingsFollowTheFileInUse, ArchivedDefaultsOpenAsTheyWereSaved) {
    loadNewFile();
    auto beta = std::make_shared<Project>(QStringLiteral("Beta"), QString());
    app->ProjectKeeper->AddNewProject(beta, true, false);
    addSession(beta, 600, QStringLiteral("beta work"));
    auto meetings = Category::make(QStringLiteral("Meetings"), Currency(), 0x336699, QString());
    app->CatKeeper->AddNewCategory(meetings, true);
    app->Prefs->SetDefaultProject(beta);
    app->Prefs->SetDefaultCat(meetings);
    beta->SetArchived(true);
    meetings->SetArchived(true);
    const QString betaUID = beta->UID(), meetingsUID = meetings->UID();
    beta.reset();
    meetings.reset();
    const auto project = app->Prefs->GetDefaultProject();
    const auto category = app->Prefs->GetDefaultCat();
    ASSERT_TRUE(project && category);
    const QString projectUID = project->UID(), categoryUID = category->UID();

    ASSERT_NO_FATAL_FAILURE(savedAndOpenedByTheNextRun());
    const auto projectAfter = app->Prefs->GetDefaultProject();
    const auto categoryAfter = app->Prefs->GetDefaultCat();
    ASSERT_TRUE(projectAfter && categoryAfter);
    EXPECT_EQ(projectAfter->UID(), projectUID) << projectAfter->Name().toStdString();
    EXPECT_EQ(categoryAfter->UID(), categoryUID) << categoryAfter->Name().toStdString();
    const auto betaAfter = app->ProjectKeeper->FindProjectByUID(betaUID);
    const auto meetingsAfter = app->CatKeeper->FindCategoryByUID(meetingsUID);
    ASSERT_TRUE(betaAfter && meetingsAfter);
    EXPECT_TRUE(betaAfter->Archived());
    EXPECT_TRUE(meetingsAfter->Archived());
}

// A11, A12: the block's invoice-number slot and cloud-user line as an older
// program or a hand edit left them. Older programs kept a whole number
// there; anything else (a fraction, an exponent, a negative number) would
// number the next invoices 58.5, 1e3 or -7 and count on from there, so only
// a whole number above the one reached is taken. The cloud user reads as
// written, a
// "Reserved" line in any letter case as none; the next save and open keep
// what was read.
TEST_F(FileSettingsFollowTheFileInUse, TheInvoiceSlotAndCloudUserAsAnotherProgramLeftThem) {
    struct Row {
        const char* what;
        const char* slot;
        const char* invoiceBefore;
        const char* invoiceAfter;
        const char* userLine;
        const char* userAfter;
    } rows[] = {
        {"a number past 9,999", "10042", "57", "10042", "dana@example.com", "dana@example.com"},
        {"the slot this program writes", "0", "57", "57", "Reserved", ""},
        {"a negative number before any numbered invoice", "-7", "none yet", "none yet", "reserved", ""},
        {"digits then letters below the number", "12abc", "57", "57", "[EMPTY_LINE]", ""},
        {"a number with a fraction", "58.5", "57", "57", "Jos\xc3\xa9 \xf0\x9d\x84\x9e <b>&amp; =x",
         "Jos\xc3\xa9 \xf0\x9d\x84\x9e <b>&amp; =x"},
        {"a number in exponent form", "1e3", "57", "57", "RESERVED", ""},
    };
    loadNewFile();
    const QList<QByteArray> saved = bytesOf(dataPath()).split('\n');
    const qsizetype slot = slotLine(saved);
    ASSERT_GT(slot, 0);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        QList<QByteArray> lines = saved;
        lines[slot] = row.slot;
        lines[slot + 7] = row.userLine;
        writeText(dataPath(), lines.join('\n'));
        startNewShell();
        app->Prefs->InvoiceNumber = QString::fromLatin1(row.invoiceBefore);
        File::FileLoaded = false;
        ASSERT_TRUE(File::OpenThisDocument(FolderItem(dataPath())));
        EXPECT_EQ(app->Prefs->InvoiceNumber, QString::fromLatin1(row.invoiceAfter));
        EXPECT_EQ(SyncKeeper::LastLoggedInUserName, QString::fromUtf8(row.userAfter));
        EXPECT_EQ(visibleNotes(), QStringList{QStringLiteral("work")});
        ASSERT_TRUE(File::SaveFile());
        const QString invoice = app->Prefs->InvoiceNumber;
        startNewShell();
        app->Prefs->InvoiceNumber = invoice;
        File::FileLoaded = false;
        ASSERT_TRUE(File::OpenThisDocument(FolderItem(dataPath())));
        EXPECT_EQ(SyncKeeper::LastLoggedInUserName, QString::fromUtf8(row.userAfter)) << "the next save and open";
        EXPECT_EQ(app->Prefs->InvoiceNumber, invoice);
    }
}

// A14: the block edited by hand with a line too few or too many
// (a moment deleted, a note typed in between, the whole block cut away).
// Like any damaged file, it either opens with every session and a save and
// a new open keep them, or is refused with a word to the user and left byte
// for byte after the auto-save that follows; never refused in silence.
TEST_F(FileSettingsFollowTheFileInUse, ABlockWithALineTooFewOrTooManyOpensWholeOrIsRefusedAloud) {
    struct Row {
        const char* what;
        std::function<void(QList<QByteArray>&, qsizetype slot)> edit;
    } rows[] = {
        {"the weekly moment deleted", [](QList<QByteArray>& l, qsizetype slot) { l.removeAt(slot + 3); }},
        {"a line typed after the default project",
         [](QList<QByteArray>& l, qsizetype slot) { l.insert(slot + 6, "my note"); }},
        {"the last reserved line deleted", [](QList<QByteArray>& l, qsizetype slot) { l.removeAt(slot + 10); }},
        {"the block and all after it cut away", [](QList<QByteArray>& l, qsizetype slot) { l = l.mid(0, slot - 2); }},
    };
    auto web = loadNewFile();
    addSession(web, 1800, QStringLiteral("more work"));
    ASSERT_TRUE(File::SaveFile());
    web.reset();
    const QList<QByteArray> saved = bytesOf(dataPath()).split('\n');
    const qsizetype slot = slotLine(saved);
    ASSERT_GT(slot, 0);
    const QStringList notes = {QStringLiteral("more work"), QStringLiteral("work")};
    File::CloseWithoutSaving(false);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        QList<QByteArray> lines = saved;
        row.edit(lines, slot);
        const QByteArray text = lines.join('\n');
        writeText(dataPath(), text);
        startNewShell();
        File::FileLoaded = false;
        fileMessages.clear();
        dialogs = ScriptedUserDialogs();
        const bool opened = File::OpenThisDocument(FolderItem(dataPath()));
        const QString told = (fileMessages + dialogs.asked).join(QStringLiteral(" | "));
        if (!opened) {
            EXPECT_FALSE(File::FileLoaded);
            EXPECT_FALSE(told.isEmpty()) << "a refused file is refused in silence";
            app->FileKeeper->SetDirty();
            app->FileKeeper->SaveChangesIfNeeded();
            EXPECT_EQ(bytesOf(dataPath()), text) << "the damaged file is left for the user to mend";
            continue;
        }
        EXPECT_EQ(visibleNotes(), notes);
        ASSERT_TRUE(File::SaveFile());
        ASSERT_NO_FATAL_FAILURE(openFresh(dataPath()));
        EXPECT_EQ(visibleNotes(), notes) << "the next save and open";
        File::CloseWithoutSaving(false);
    }
}

// B1, B2: the lists the program offers after New and after Open of another
// file (recent projects, favourites, the quick-start timers) name nothing of
// the file left, and the other file's records are whole; the file now in use
// saved holds none of the file left's phones or deletions.
TEST_F(FileSettingsFollowTheFileInUse, NothingOfTheFileLeftStaysInTheListsOffered) {
    struct Row {
        const char* what;
        std::function<bool(LifeCycleFixture&, const QString& other)> command;
        QStringList notesAfter;
    };
    const Row rows[] = {
        {"New", [](LifeCycleFixture& f, const QString&) {
             f.dialogs.files = {FolderItem(f.dir->path() + QStringLiteral("/Fresh.bwd"))};
             return f.app->mFileNew(true);
         }, {}},
        {"Open", [](LifeCycleFixture& f, const QString& other) { return f.app->mFileOpen(FolderItem(other)); },
         {QStringLiteral("Zed")}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        LifeCycleFixture::TearDown();
        LifeCycleFixture::SetUp();
        const QString other = anotherPersonsFile(dir->path() + QStringLiteral("/Other.bwd"), QStringLiteral("Zed"), 8100);
        File::FileLoaded = false;
        loadNewFile();
        auto acme = std::make_shared<Project>(QStringLiteral("Acme"), QString());
        app->ProjectKeeper->AddNewProject(acme, true, false);
        auto s = addSession(acme, 2700, QStringLiteral("acme work"));
        app->RecentProjects->AddProject(acme);
        app->RecentProjects->AddFavorite(QStringLiteral("Acme"));
        app->TimerKeeper->AddTimerFromSession(s);
        auto gone = addSession(acme, 600, QStringLiteral("acme gone"));
        const QString goneUID = gone->UID;
        gone->Delete(false, nullptr, false, false);
        gone.reset();
        app->SyncKeyKeeper->AddSyncKey(QStringLiteral("K-ACME"), QStringLiteral("Acme phone"));
        s.reset();
        acme.reset();
        ASSERT_TRUE(File::SaveFile());
        ASSERT_TRUE(bytesOf(dataPath()).contains(goneUID.toUtf8()));

        ASSERT_TRUE(row.command(*this, other));
        EXPECT_EQ(visibleNotes(), row.notesAfter);
        EXPECT_FALSE(app->SyncKeyKeeper->GetDeviceByKey(QStringLiteral("K-ACME"))) << "the file left's phone";
        ASSERT_TRUE(File::SaveFile());
        const QByteArray nowInUse = bytesOf(loadedPath());
        EXPECT_FALSE(nowInUse.contains(goneUID.toUtf8())) << "the file left's deletions";
        EXPECT_FALSE(nowInUse.contains("K-ACME"));
        EXPECT_FALSE(nowInUse.contains("Acme"));
        for (const auto& p : app->RecentProjects->GetRecent(100))
            EXPECT_NE(p->Name(), QStringLiteral("Acme")) << "recent projects";
        for (const auto& p : app->RecentProjects->GetCurrentDisplayedProjects())
            EXPECT_NE(p->Name(), QStringLiteral("Acme")) << "displayed projects";
        EXPECT_FALSE(app->RecentProjects->GetFavorites().contains(QStringLiteral("Acme")));
        for (const auto& session : app->TimerKeeper->RecentSessionsInOrder()) {
            const auto project = session->myProject();
            EXPECT_TRUE(!project || project->Name() != QStringLiteral("Acme")) << "quick-start timers";
            EXPECT_TRUE(!project || app->ProjectKeeper->FindProjectByUID(project->UID()) == project)
                << "a timer of no project in the store";
        }
        EXPECT_FALSE(app->ProjectKeeper->FindProject(QStringLiteral("Acme")));
    }
}

// D1, D2: Show Backups with the backup folder gone from the disk, and Show
// My Data File with the data file gone: no missing place is handed to the
// file manager as if it were there.
TEST_F(FileSettingsFollowTheFileInUse, ShowBackupsAndShowMyDataFileWhenTheirPlaceIsGone) {
    loadNewFile();
    ASSERT_TRUE(QDir(backupPath()).removeRecursively());
    app->FileShowBackups_Action();
    for (const QString& shown : shell.openedFolders)
        EXPECT_TRUE(QFileInfo(shown).isDir()) << shown.toStdString();
    EXPECT_TRUE(dialogs.beeps + shell.beeps > 0 || !shell.openedFolders.isEmpty()) << "Show Backups did nothing a user sees";

    const int beepsBefore = dialogs.beeps + shell.beeps;
    const qsizetype shownBefore = shell.openedFolders.size();
    ASSERT_TRUE(QFile::remove(dataPath()));
    app->FileShowMyDataFile_Action();
    EXPECT_TRUE(shell.revealedFiles.isEmpty()) << shell.revealedFiles.join("|").toStdString();
    for (const QString& shown : shell.openedFolders)
        EXPECT_TRUE(QFileInfo(shown).isDir()) << shown.toStdString();
    EXPECT_TRUE(dialogs.beeps + shell.beeps > beepsBefore || shell.openedFolders.size() > shownBefore)
        << "Show My Data File did nothing a user sees";
}

}  // namespace
