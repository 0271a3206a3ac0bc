// Another person's data file merged into the open one through the merge
// window, on the real program: what is taken (records, once), what is left
// alone (the merged file, the open file's own settings, who the user is),
// what reaches the disk afterwards or comes back after a kill, which files
// the list takes, and what the windows hear when the second of two files
// fails.
#include "tests/app/merge/OtherPersonsFilesFixture.h"
#include "tests/support/QtPrinters.h"

#include "app/FileLifeCycle.h"
#include "model/DataFileOwner.h"
#include "model/employee/cEmployee.h"
#include "storage/datafile/FileKeeper.h"

#include <QCheckBox>
#include <QPushButton>
#include <QSignalSpy>

namespace {

class MergingOtherFiles : public OtherPersonsFilesFixture {
protected:
    // Sessions with these notes: how many, and whose.
    QStringList whoseSessions(const QString& notes) const {
        QStringList out;
        for (const auto& s : app->SessionKeeper->GetAllSessions())
            if (!s->Invisible() && s->Comment() == notes)
                out << (s->Employee() ? s->Employee()->GetName() : QStringLiteral("<nobody>"));
        return out;
    }
    QString header(const QByteArray& version, const QByteArray& marker, const QByteArray& owner,
                   const QString& name) {
        const QString path = dir->path() + QLatin1Char('/') + name;
        writeText(path, "###Bellwick Data File stored in file version 24 format.\n" + version + "\n" + marker +
                            "\n###This file is property of:\n" + owner + "\nXX\n[EMPTY_LINE]\n");
        return path;
    }
    // These files listed and merged.
    void merge(const QStringList& files) {
        MergeWin& w = open();
        for (const QString& f : files)
            w.DragBox->ReceiveFolder(FolderItem(f));
        w.MergeBut_Action();
    }
    QStringList rows() const {
        QStringList out;
        for (int i = 0; i < win->DragBox->count(); ++i)
            out << win->DragBox->item(i)->text();
        return out;
    }
    QStringList listed() const {
        QStringList out;
        for (const FolderItem& f : win->DragBox->Files)
            out << QFileInfo(f.nativePath()).fileName();
        return out;
    }
};

// D07-13, D07-14, D07-16: the merged records come in once however often the
// file is merged, under their own member; the user stays the current member,
// the open file keeps its own default project, and the merged file is only
// read.
TEST_F(MergingOtherFiles, RecordsComeInOnceUnderTheirOwnerAndTheMergedFileIsOnlyRead) {
    const QString dana = danasFile(QStringLiteral("Dana.bwd"), {"d1", "d2", "d3"});
    const QByteArray danaBytes = bytesOf(dana);
    const QDateTime danaTime = QFileInfo(dana).lastModified();
    auto web = loadNewFile();
    app->Prefs->DefaultProjectName = QStringLiteral("Web");

    for (int pass = 1; pass <= 2; ++pass) {
        SCOPED_TRACE(pass);
        MergeWin& w = open();
        w.DragBox->ReceiveFolder(FolderItem(dana));
        ASSERT_EQ(rows(), QStringList{QStringLiteral("Dana Lee")});
        w.MergeBut_Action();
        EXPECT_TRUE(win.isNull() || !win->isVisible()) << dialogs.asked.join(" | ").toStdString();
        delete win.data();

        for (const char* n : {"d1", "d2", "d3"})
            EXPECT_EQ(whoseSessions(QString::fromLatin1(n)), QStringList{QStringLiteral("Dana Lee")}) << n;
        EXPECT_EQ(whoseSessions(QStringLiteral("work")), QStringList{QStringLiteral("Ann Smith")});
        EXPECT_EQ(File::CurrentEmployeeName(), QStringLiteral("Ann Smith"));
        EXPECT_EQ(app->Prefs->DefaultProjectName, QStringLiteral("Web"));
        EXPECT_EQ(bytesOf(dana), danaBytes);
        EXPECT_EQ(QFileInfo(dana).lastModified(), danaTime);
    }
}

// D07-15: what a merge brought reaches the data file at the next auto-save
// and is there after a new start, though the merge itself saves nothing.
TEST_F(MergingOtherFiles, MergedSessionsAreSavedByTheNextAutoSaveAndOpenAgain) {
    const QString dana = danasFile(QStringLiteral("Dana.bwd"), {"d1", "d2"});
    loadNewFile();
    const QByteArray before = bytesOf(dataPath());
    MergeWin& w = open();
    w.DragBox->ReceiveFolder(FolderItem(dana));
    w.MergeBut_Action();
    delete win.data();
    EXPECT_EQ(bytesOf(dataPath()), before);

    advance(1800);
    app->FileKeeper->SaveChangesIfNeeded();
    EXPECT_TRUE(bytesOf(dataPath()).contains("\nd1\n"));

    startNewShell();
    ASSERT_TRUE(File::OpenThisDocument(FolderItem(dataPath())));
    EXPECT_EQ(whoseSessions(QStringLiteral("d1")), QStringList{QStringLiteral("Dana Lee")});
    EXPECT_EQ(whoseSessions(QStringLiteral("d2")), QStringList{QStringLiteral("Dana Lee")});
}

// E33-15, E33-16, E33-19: the list takes a data file under its owner's name
// and refuses, with the reason, what the merge could not read. (The user's
// own file with cloud sync on needs a signed-in member, which this program
// has not: the merge window's own tests hold that case.)
TEST_F(MergingOtherFiles, TheListTakesWhatTheMergeCanReadAndSaysWhyItRefusesTheRest) {
    loadNewFile();
    // An export saved under the name the export window suggests.
    const QString exported = dir->path() + QStringLiteral("/Bellwick Report.txt");
    writeText(exported, "\xFF\xFE" + QByteArray("M\0u\0l\0t\0i\0", 10));
    const QString csv = dir->path() + QStringLiteral("/hours.CSV");
    writeText(csv, "Design,2026-03-09,1.5\n");
    const struct {
        const char* name;
        QString path;
        bool cloud;
        QString row;        // "" when refused
        const char* told;   // the start of the message when refused
    } cases[] = {
        {"13.7 is new enough", header("13.7", "BellwickDataFile", "Dana Lee", "a.bwd"), false, "Dana Lee", ""},
        {"13.6 is too old", header("13.6", "BellwickDataFile", "Dana Lee", "b.bwd"), false, "",
         "One of your data files is from an old version"},
        {"the marker in capitals", header("24", "BELLWICKDATAFILE", "Dana Lee", "c.bwd"), false, "Dana Lee", ""},
        {"no number first", header("abc", "BellwickDataFile", "Dana Lee", "d.bwd"), false, "",
         "That file cannot be merged."},
        {"another person with cloud sync on", header("24", "BellwickDataFile", "Dana Lee", "e.bwd"), true, "",
         "Cannot import another person while cloud sync is enabled."},
        {"an exported report (E33-16)", exported, false, "", "That file cannot be merged."},
        {"a comma-separated text (E33-16)", csv, false, "", "That file cannot be merged."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        app->Prefs->WinPrefSyncCloud = c.cloud;
        MergeWin& w = open();
        dialogs = ScriptedUserDialogs();
        w.DragBox->ReceiveFolder(FolderItem(c.path));
        if (c.row.isEmpty()) {
            EXPECT_EQ(rows(), QStringList());
            EXPECT_FALSE(w.MergeBut->isEnabled());
            ASSERT_EQ(dialogs.asked.size(), 1);
            EXPECT_TRUE(dialogs.asked[0].startsWith(QLatin1String(c.told))) << dialogs.asked[0].toStdString();
        } else {
            EXPECT_EQ(rows(), QStringList{c.row});
            EXPECT_TRUE(w.MergeBut->isEnabled());
            EXPECT_EQ(dialogs.asked, QStringList());
        }
        delete win.data();
    }
    app->Prefs->WinPrefSyncCloud = false;
}

// E33-17, E33-20: rows removed from the middle take their own files with
// them, and the import reads what is left; the two options exclude each
// other.
TEST_F(MergingOtherFiles, RemovingRowsTakesTheirFilesAndTheOptionsExcludeEachOther) {
    const QString a = danasFile(QStringLiteral("A.bwd"), {"from A"});
    const QString b = danasFile(QStringLiteral("B.bwd"), {"from B"});
    const QString c = danasFile(QStringLiteral("C.bwd"), {"from C"});
    loadNewFile();
    MergeWin& w = open();
    for (const QString& p : {a, b, c})
        w.DragBox->ReceiveFolder(FolderItem(p));
    ASSERT_EQ(listed(), (QStringList{"A.bwd", "B.bwd", "C.bwd"}));
    w.DragBox->item(0)->setSelected(true);
    w.DragBox->item(2)->setSelected(true);
    w.DragBox->RemoveSelected();
    EXPECT_EQ(listed(), QStringList{"B.bwd"});
    EXPECT_EQ(rows(), QStringList{"Dana Lee"});

    w.Reassign->setChecked(true);
    w.NoSessions->setChecked(true);
    EXPECT_FALSE(w.Reassign->isChecked());
    w.NoSessions->setChecked(false);
    EXPECT_FALSE(w.Reassign->isChecked());
    EXPECT_FALSE(w.NoSessions->isChecked());

    w.MergeBut_Action();
    EXPECT_EQ(whoseSessions(QStringLiteral("from A")), QStringList());
    EXPECT_EQ(whoseSessions(QStringLiteral("from B")), QStringList{QStringLiteral("Dana Lee")});
    EXPECT_EQ(whoseSessions(QStringLiteral("from C")), QStringList());
}

// E33-18: when the second of two files fails, the first is merged, and the
// windows hear of it: a list open meanwhile must not go on showing the data
// without it.
TEST_F(MergingOtherFiles, AMergeThatFailsHalfWayStillRefreshesWhatItMerged) {
    const QString good = danasFile(QStringLiteral("Good.bwd"), {"g1", "g2"});
    const QString bad = dir->path() + QStringLiteral("/Bad.bwd");
    loadNewFile();
    {
        // Dana's file cut in the middle of its projects.
        QByteArray text = bytesOf(good);
        writeText(bad, text.left(text.indexOf("###Window Preferences:") - 200));
    }
    MergeWin& w = open();
    w.DragBox->ReceiveFolder(FolderItem(good));
    w.DragBox->ReceiveFolder(FolderItem(bad));
    ASSERT_EQ(rows().size(), 2);
    dialogs = ScriptedUserDialogs();
    QSignalSpy refreshes(app.get(), &App::allWindowsUpdateRequested);
    w.MergeBut_Action();

    EXPECT_TRUE(dialogs.asked.join(" | ").contains(QLatin1String("One of the files could not be imported.")))
        << dialogs.asked.join(" | ").toStdString();
    ASSERT_FALSE(win.isNull());
    EXPECT_TRUE(win->isVisible());
    EXPECT_EQ(whoseSessions(QStringLiteral("g1")), QStringList{QStringLiteral("Dana Lee")});
    EXPECT_GE(refreshes.count(), 1);
}

// E33-21, D07-23: the two options decide whose sessions come in and what
// else does, and what came in is there at the next start, after a save or
// after the run was killed before any save (the merge is owed to the file
// until then). Dana's file holds her "Dana Site" and a "Web" of her own at
// another rate.
TEST_F(MergingOtherFiles, TheOptionsDecideWhatComesInAndItStaysAfterASaveOrAKill) {
    const struct {
        const char* name;
        bool reassign;
        bool noSessions;
        QStringList danasNotesAre;  // whose each of Dana's sessions is
        bool danaIsAMember;
    } rows[] = {
        {"as they are", false, false, {"Dana Lee"}, true},
        {"other people's sessions become mine", true, false, {"Ann Smith"}, false},
        {"project names and categories only", false, true, {}, false},
    };
    for (const auto& row : rows) {
        for (const bool killed : {false, true}) {
            SCOPED_TRACE(std::string(row.name) + (killed ? ", killed" : ", saved"));
            const QString dana = danasFile(QStringLiteral("Dana.bwd"), {"on her site"});
            {
                // Her own "Web", at her rate, with a session, in the same file.
                app->Prefs->UserName = QStringLiteral("Dana Lee");
                app->Prefs->UserInitials = QStringLiteral("DL");
                ASSERT_TRUE(File::OpenThisDocument(FolderItem(dana)));
                auto hers = std::make_shared<Project>(QStringLiteral("Web"), QString());
                app->ProjectKeeper->AddNewProject(hers, true, false);
                hers->SetHourlyRate(Currency::fromUnits(99));
                addSession(hers, 600, QStringLiteral("on her web"));
                ASSERT_TRUE(File::SaveFile());
                startNewShell();
            }
            auto web = loadNewFile();
            web->SetHourlyRate(Currency::fromUnits(50));
            ASSERT_TRUE(File::SaveFile());

            MergeWin& w = open();
            w.DragBox->ReceiveFolder(FolderItem(dana));
            w.Reassign->setChecked(row.reassign);
            w.NoSessions->setChecked(row.noSessions);
            w.MergeBut_Action();
            delete win.data();
            if (killed) {
                ASSERT_NO_FATAL_FAILURE(killAndStart());
            } else {
                ASSERT_TRUE(File::SaveFile());
                startNewShell();
                ASSERT_TRUE(File::OpenThisDocument(FolderItem(dataPath())));
            }

            EXPECT_TRUE(app->ProjectKeeper->FindProject(QStringLiteral("Dana Site"), true));
            EXPECT_EQ(whoseSessions(QStringLiteral("on her site")), row.danasNotesAre);
            EXPECT_EQ(whoseSessions(QStringLiteral("on her web")), row.danasNotesAre);
            EXPECT_EQ(whoseSessions(QStringLiteral("work")), QStringList{QStringLiteral("Ann Smith")});
            EXPECT_EQ(bool(app->EmployeeKeeper->GetEmployeeByName(QStringLiteral("Dana Lee"), true)),
                      row.danaIsAMember);
            if (row.noSessions) {
                auto mine = app->ProjectKeeper->FindProject(QStringLiteral("Web"), true);
                ASSERT_TRUE(mine);
                EXPECT_EQ(mine->HourlyRate(), Currency::fromUnits(50)) << "an existing project is left untouched";
            }
            startNewShell();
            QFile::remove(dana);
            QFile::remove(journalPath());
        }
    }
}

// D07-24 (crossing changes): merging a file again takes what its owner
// changed since, and keeps what the user changed since; a record changed on
// both sides keeps the later change.
TEST_F(MergingOtherFiles, MergingAgainTakesTheLaterChangeOfEachSession) {
    QString dana = danasFile(QStringLiteral("Dana.bwd"), {"hers 1", "hers 2", "hers 3"});
    auto web = loadNewFile();
    auto mergeDana = [&] {
        MergeWin& w = open();
        w.DragBox->ReceiveFolder(FolderItem(dana));
        w.MergeBut_Action();
        delete win.data();
    };
    mergeDana();
    const auto merged = [&](const QString& notes) {
        for (const auto& s : app->SessionKeeper->GetAllSessions())
            if (!s->Invisible() && s->Comment() == notes)
                return s;
        return std::shared_ptr<Session>();
    };
    ASSERT_TRUE(merged("hers 1") && merged("hers 2") && merged("hers 3"));
    ASSERT_TRUE(File::SaveFile());

    // Ten minutes later Ann edits "hers 2" and "hers 3" in her copy.
    advance(600);
    merged(QStringLiteral("hers 2"))->SetComment(QStringLiteral("Ann's edit of 2"));
    merged(QStringLiteral("hers 3"))->SetComment(QStringLiteral("Ann's edit of 3"));
    ASSERT_TRUE(File::SaveFile());

    // Twenty minutes later Dana edits "hers 1" and "hers 3" in her own file.
    advance(600);
    startNewShell();
    app->Prefs->UserName = QStringLiteral("Dana Lee");
    app->Prefs->UserInitials = QStringLiteral("DL");
    ASSERT_TRUE(File::OpenThisDocument(FolderItem(dana)));
    merged(QStringLiteral("hers 1"))->SetComment(QStringLiteral("Dana's edit of 1"));
    merged(QStringLiteral("hers 3"))->SetComment(QStringLiteral("Dana's edit of 3"));
    ASSERT_TRUE(File::SaveFile());
    startNewShell();
    ASSERT_TRUE(File::OpenThisDocument(FolderItem(dataPath())));

    mergeDana();
    QStringList all;
    for (const auto& s : app->SessionKeeper->GetAllSessions())
        if (!s->Invisible())
            all << s->Comment();
    all.sort();
    EXPECT_EQ(all, (QStringList{"Ann's edit of 2", "Dana's edit of 1", "Dana's edit of 3", "work"}))
        << all.join(" | ").toStdString();
}

// D07-25: the user's own file merged into itself, or an older backup of it,
// adds nothing and undoes nothing: every record is already there, and what
// changed since the backup keeps its change.
TEST_F(MergingOtherFiles, TheUsersOwnFileOrItsBackupMergedInChangesNothing) {
    auto web = loadNewFile();
    addSession(web, 600, QStringLiteral("kept"));
    ASSERT_TRUE(File::SaveFile());
    const QString backup = dir->path() + QStringLiteral("/Work backup.bwd");
    ASSERT_TRUE(QFile::copy(dataPath(), backup));
    advance(600);
    for (const auto& s : app->SessionKeeper->GetAllSessions())
        if (s->Comment() == QLatin1String("kept"))
            s->SetComment(QStringLiteral("changed since"));
    ASSERT_TRUE(File::SaveFile());
    for (const QString& path : {dataPath(), backup}) {
        SCOPED_TRACE(path.toStdString());
        MergeWin& w = open();
        w.DragBox->ReceiveFolder(FolderItem(path));
        ASSERT_EQ(rows(), QStringList{QStringLiteral("Ann Smith")});
        w.MergeBut_Action();
        delete win.data();
        QStringList all;
        for (const auto& s : app->SessionKeeper->GetAllSessions())
            if (!s->Invisible())
                all << s->Comment();
        all.sort();
        EXPECT_EQ(all, (QStringList{"changed since", "work"})) << all.join(" | ").toStdString();
        EXPECT_EQ(app->ProjectKeeper->GetNumberofProjects(), 2) << "No Project and Web";
    }
}

// D07-26: a file that fails half way through its records is not merged in
// part: the user is told it could not be imported, and none of its records
// stand in the open data as if it had been.
TEST_F(MergingOtherFiles, AFileThatFailsHalfWayLeavesNoneOfItsRecords) {
    const QString whole = danasFile(QStringLiteral("Whole.bwd"), {"b1", "b2", "b3", "b4", "b5"});
    const QString cut = dir->path() + QStringLiteral("/Cut.bwd");
    {
        const QByteArray text = bytesOf(whole);
        const qsizetype b4 = text.indexOf("\nb4\n");
        ASSERT_GT(b4, 0);
        writeText(cut, text.left(b4 + 4));
    }
    loadNewFile();
    MergeWin& w = open();
    w.DragBox->ReceiveFolder(FolderItem(cut));
    ASSERT_EQ(rows(), QStringList{QStringLiteral("Dana Lee")});
    dialogs = ScriptedUserDialogs();
    w.MergeBut_Action();
    EXPECT_TRUE(dialogs.asked.join(" | ").contains(QLatin1String("could not be imported")))
        << dialogs.asked.join(" | ").toStdString();
    EXPECT_EQ(visibleNotes(), QStringList{QStringLiteral("work")}) << visibleNotes().join(" | ").toStdString();
    EXPECT_FALSE(app->ProjectKeeper->FindProject(QStringLiteral("Dana Site"), true));
    EXPECT_FALSE(app->EmployeeKeeper->GetEmployeeByName(QStringLiteral("Dana Lee"), true));
}

// A merged project lands on the one project of the open file that is its
// own (by exactly its name when nothing else ties them), never on a case
// twin, and a file listed twice brings its sessions once.
// Z5: the open file holds "Design" and "design"; Dana's project is named
// exactly like one of them, or like neither.
TEST_F(MergingOtherFiles, AMergedProjectJoinsTheProjectOfExactlyItsNameNotItsCaseTwin) {
    const struct {
        const char* danas;
        int joins;  // 0 "Design", 1 "design", -1 neither: a project of its own
    } rows[] = {{"design", 1}, {"Design", 0}, {"DESIGN", -1}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.danas);
        const QString dana = danasFile(QStringLiteral("Dana.bwd"), {"dana's"}, QString::fromLatin1(row.danas));
        loadNewFile();
        auto upper = std::make_shared<Project>(QStringLiteral("Design"), QString());
        auto lower = std::make_shared<Project>(QStringLiteral("design"), QString());
        app->ProjectKeeper->AddNewProject(upper, true, false);
        app->ProjectKeeper->AddNewProject(lower, true, false);
        addSession(upper, 60, QStringLiteral("upper's"));
        addSession(lower, 60, QStringLiteral("lower's"));

        merge({dana});
        EXPECT_EQ(dialogs.asked.join(" | ").toStdString(), "");
        EXPECT_EQ(notesOf(upper), row.joins == 0 ? (QStringList{"dana's", "upper's"}) : QStringList{"upper's"});
        EXPECT_EQ(notesOf(lower), row.joins == 1 ? (QStringList{"dana's", "lower's"}) : QStringList{"lower's"});
        if (row.joins < 0) {
            auto own = app->ProjectKeeper->FindProject(QStringLiteral("DESIGN"), true);
            ASSERT_TRUE(own);
            EXPECT_NE(own, upper);
            EXPECT_NE(own, lower);
            EXPECT_EQ(notesOf(own), QStringList{"dana's"});
        }
        delete win.data();
        startNewShell();
    }
}

// Z2: one file listed twice in one merge brings each of its sessions once.
TEST_F(MergingOtherFiles, AFileListedTwiceBringsItsSessionsOnce) {
    const QString dana = danasFile(QStringLiteral("Dana.bwd"), {"d1", "d2"});
    loadNewFile();
    merge({dana, dana});
    EXPECT_EQ(dialogs.asked.join(" | ").toStdString(), "");
    auto site = app->ProjectKeeper->FindProject(QStringLiteral("Dana Site"), true);
    ASSERT_TRUE(site);
    EXPECT_EQ(notesOf(site), (QStringList{"d1", "d2"}));
    ASSERT_TRUE(File::SaveFile());
    startNewShell();
    ASSERT_TRUE(File::OpenThisDocument(FolderItem(dataPath())));
    site = app->ProjectKeeper->FindProject(QStringLiteral("Dana Site"), true);
    ASSERT_TRUE(site);
    EXPECT_EQ(notesOf(site), (QStringList{"d1", "d2"}));
}

// E33-R6-A3 (added after the first cases ran): a data file of an owner whose
// name is more than plain letters is listed under that name as its program
// wrote it, and its sessions come in under the same name, after a save and
// reopen too.
TEST_F(MergingOtherFiles, AnOwnersNameIsListedAndKeptAsTheirProgramWroteIt) {
    const QString names[] = {
        QStringLiteral("José Müller 😀"),
        QStringLiteral("<b>Ann</b> & Co"),
        QStringLiteral("=SUM(A1) Lee"),
        QStringLiteral("\u05D3\u05E0\u05D4 Lee"),
        QStringLiteral("Zoë\u00A0Ngo\tTab"),
    };
    int n = 0;
    for (const QString& owner : names) {
        SCOPED_TRACE(owner.toStdString());
        const QString path = dir->path() + QStringLiteral("/owner-%1.bwd").arg(++n);
        app->Prefs->UserName = owner;
        app->Prefs->UserInitials = QStringLiteral("OW");
        app->Prefs->FilePath = FolderItem(path);
        app->CreateDefaultData();
        auto site = std::make_shared<Project>(QStringLiteral("Owner Site %1").arg(n), QString());
        app->ProjectKeeper->AddNewProject(site, true, false);
        app->AfterDataCreated();
        const QString notes = QStringLiteral("by the owner %1").arg(n);
        addSession(site, 1800, notes);
        ASSERT_TRUE(File::SaveFile());
        startNewShell();

        loadNewFile();
        ASSERT_EQ(app->Prefs->UserName, QStringLiteral("Ann Smith")) << "the file is another person's";
        MergeWin& w = open();
        w.DragBox->ReceiveFolder(FolderItem(path));
        EXPECT_EQ(rows(), QStringList{owner});
        w.MergeBut_Action();
        EXPECT_EQ(dialogs.asked.join(" | ").toStdString(), "");
        delete win.data();
        EXPECT_EQ(whoseSessions(notes), QStringList{owner});
        ASSERT_TRUE(File::SaveFile());
        startNewShell();
        ASSERT_TRUE(File::OpenThisDocument(FolderItem(dataPath())));
        EXPECT_EQ(whoseSessions(notes), QStringList{owner}) << "after a save and reopen";
        startNewShell();
        QFile::remove(journalPath());
    }
}

}  // namespace
