// Another person's data file merged through the merge window, signed out,
// and what the open data file holds afterwards: the open file's own blocks
// (its paired phones, the deletions it remembers, its cloud user, its
// default project, its backup moments, the moment it was last read) stay
// its own; an archived project of the merged file stays out; a file of the
// oldest format comes in once however often it is merged; and what came in
// is in an export for older versions and in that export merged again.
#include "tests/app/merge/OtherPersonsFilesFixture.h"

#include "core/changes/DeletedItemsKeeper.h"
#include "model/SyncKeeperState.h"
#include "model/category/Category.h"
#include "model/employee/cEmployee.h"
#include "model/stores/SyncDeviceKeeper.h"
#include "storage/datafile/FileKeeper.h"

#include <QPushButton>

namespace {

class WhatAMergeTakesAndLeaves : public OtherPersonsFilesFixture {
protected:
    void TearDown() override {
        SyncKeeper::LastLoggedInUserName.clear();
        OtherPersonsFilesFixture::TearDown();
    }
    // Visible sessions as "notes member minutes", sorted.
    QStringList work() const {
        QStringList out;
        for (const auto& s : app->SessionKeeper->GetAllSessions())
            if (!s->Invisible())
                out << s->Comment() + QLatin1Char(' ') +
                           (s->Employee() ? s->Employee()->GetName() : QStringLiteral("<nobody>")) +
                           QLatin1Char(' ') + QString::number(s->GetTimeDisplay() / 60);
        out.sort();
        return out;
    }
    QStringList projectNames() const {
        QStringList out;
        for (const auto& p : app->ProjectKeeper->GetAllProjects())
            if (!p->Deleted())
                out << p->Name();
        out.sort();
        return out;
    }
};

// M13, M14, M15: Dana's file carries blocks of its own after its projects
// (her phone, a deletion, her cloud user, her default project, her backup
// moments). None of them may replace the open file's: the phone paired here
// stays the only one, the deletion of hers (the UID of a live session here)
// deletes nothing, the next auto-save does not take the file for changed by
// another program, and all of it is still so after a save and a reopen.
TEST_F(WhatAMergeTakesAndLeaves, TheOpenFilesOwnBlocksStayItsOwn) {
    // Her last daily backup ten days ago, ours ten minutes ago: no daily
    // backup comes due during the test.
    const double now = Date::now().TotalSeconds();
    const Date herBackup = Date::fromTotalSeconds(now - 10 * 86400.0, 0);
    const Date myBackup = Date::fromTotalSeconds(now - 600.0, 0);

    // Ours first, to know the UID of a session of ours that her file lists
    // as deleted.
    auto web = loadNewFile();
    const auto mine = addSession(web, 1200, QStringLiteral("mine"));
    const QString mineUID = mine->GetUID();
    ASSERT_TRUE(File::SaveFile());
    const QByteArray ours = bytesOf(dataPath());
    startNewShell();

    const QString dana = dir->path() + QStringLiteral("/Dana.bwd");
    {
        app->Prefs->UserName = QStringLiteral("Dana Lee");
        app->Prefs->UserInitials = QStringLiteral("DL");
        app->Prefs->FilePath = FolderItem(dana);
        app->CreateDefaultData();
        auto site = std::make_shared<Project>(QStringLiteral("Dana Site"), QString());
        app->ProjectKeeper->AddNewProject(site, true, false);
        app->AfterDataCreated();
        addSession(site, 2700, QStringLiteral("hers"));
        app->Prefs->SetDefaultProject(site);
        app->Prefs->BackupLastDaily = herBackup;
        app->SyncKeyKeeper->AddSyncKey(QStringLiteral("K-DANA"), QStringLiteral("Dana's phone"));
        app->DeletedItems->AddItem(mineUID);
        app->DeletedItems->AddItem(QStringLiteral("S-dana-deleted"));
        SyncKeeper::LastLoggedInUserName = QStringLiteral("dana@example.org");
        ASSERT_TRUE(File::SaveFile());
        startNewShell();
    }
    SyncKeeper::LastLoggedInUserName.clear();

    writeText(dataPath(), ours);
    ASSERT_TRUE(File::OpenThisDocument(FolderItem(dataPath())));
    app->Prefs->SetDefaultProject(app->ProjectKeeper->FindProject(QStringLiteral("Web"), true));
    app->Prefs->BackupLastDaily = myBackup;
    app->SyncKeyKeeper->AddSyncKey(QStringLiteral("K1"), QStringLiteral("Ann's phone"));
    app->SyncKeyKeeper->GetDeviceByKey(QStringLiteral("K1"))->SyncAllowed = SyncDevice::Yes;
    app->DeletedItems->AddItem(QStringLiteral("S-deleted-here"));
    SyncKeeper::LastLoggedInUserName = QStringLiteral("ann@example.org");
    ASSERT_TRUE(File::SaveFile());

    ASSERT_NO_FATAL_FAILURE(merge(dana));
    EXPECT_FALSE(File::ChangedElsewhere(dataPath())) << "the merge read another file, not ours";
    // M14: the auto-save after the merge writes what it brought, asking
    // nothing about a file changed elsewhere.
    dialogs.asked.clear();
    advance(1800);
    // The changes posted by the merge, delivered as the event loop would.
    app->ChangeKeeper->GetBroadcaster()->ProcessQueue(true);
    app->FileKeeper->SaveChangesIfNeeded();
    EXPECT_EQ(dialogs.asked.join(" | ").toStdString(), "");
    EXPECT_TRUE(bytesOf(dataPath()).contains("\nhers\n"));

    checkNowAndAfterAReopen(dataPath(), [&] {
        EXPECT_EQ(work(), (QStringList{"hers Dana Lee 45", "mine Ann Smith 20", "work Ann Smith 60"}))
            << work().join(" | ").toStdString();
        EXPECT_EQ(app->SyncKeyKeeper->GetNumberOfDevices(), 1);
        const auto phone = app->SyncKeyKeeper->GetDeviceByKey(QStringLiteral("K1"));
        ASSERT_TRUE(phone);
        EXPECT_EQ(phone->SyncAllowed, SyncDevice::Yes);
        EXPECT_TRUE(app->DeletedItems->HaveUID(QStringLiteral("S-deleted-here")));
        EXPECT_FALSE(app->DeletedItems->HaveUID(QStringLiteral("S-dana-deleted")));
        EXPECT_FALSE(app->DeletedItems->HaveUID(mineUID));
        EXPECT_EQ(SyncKeeper::LastLoggedInUserName, QStringLiteral("ann@example.org"));
        EXPECT_EQ(app->Prefs->DefaultProjectName, QStringLiteral("Web"));
        ASSERT_TRUE(app->Prefs->BackupLastDaily);
        EXPECT_EQ(app->Prefs->BackupLastDaily->TotalSeconds(), myBackup.TotalSeconds());
        EXPECT_EQ(File::CurrentEmployeeName(), QStringLiteral("Ann Smith"));
    });

}

// M21: a project Dana archived stays out of a merge with its work; her
// other project comes in with its own. After a save and a reopen the same.
TEST_F(WhatAMergeTakesAndLeaves, AnArchivedProjectOfTheMergedFileStaysOut) {
    const QString dana = danasFile(QStringLiteral("Dana.bwd"), {"live"});
    {
        app->Prefs->UserName = QStringLiteral("Dana Lee");
        app->Prefs->UserInitials = QStringLiteral("DL");
        ASSERT_TRUE(File::OpenThisDocument(FolderItem(dana)));
        auto old = std::make_shared<Project>(QStringLiteral("Dana Old"), QString());
        app->ProjectKeeper->AddNewProject(old, true, false);
        addSession(old, 3600, QStringLiteral("shelved"));
        old->SetArchived(true);
        ASSERT_TRUE(File::SaveFile());
        startNewShell();
    }
    loadNewFile();
    ASSERT_NO_FATAL_FAILURE(merge(dana));
    checkNowAndAfterAReopen(dataPath(), [&] {
        EXPECT_EQ(projectNames(), (QStringList{"Dana Site", "No Project", "Web"}))
            << projectNames().join(" | ").toStdString();
        EXPECT_EQ(work(), (QStringList{"live Dana Lee 30", "work Ann Smith 60"})) << work().join(" | ").toStdString();
    });
}

// M11: a version-10 file (no marker, no owner, no session UIDs, which a
// second merge could not tell from the first) dropped on the merge window's
// list is refused there with the old-version message; nothing of it comes
// in and the open file is as it was.
TEST_F(WhatAMergeTakesAndLeaves, AVersionTenFileIsRefusedWhereItIsDropped) {
    const QString old = dir->path() + QStringLiteral("/Old.bwd");
    writeText(old,
              "10\n"
              "0\n"                                   // categories
              "1\n"                                   // projects
              "Dana Old\n[EMPTY_LINE]\n[EMPTY_LINE]\n3855988800\n[EMPTY_LINE]\n[EMPTY_LINE]\n[EMPTY_LINE]\n"
              "2\n"                                   // its sessions: start, seconds, adjustment, notes,
              "3855988800\n3600\n0\nold one\n50\n0\n[EMPTY_LINE]\nFalse\n"  // rate, expense, category, billed
              "3855996000\n1800\n0\nold two\n50\n0\n[EMPTY_LINE]\nFalse\n"
              "1\nDana Old\n"                         // the menu
              "0\n");                                 // archived
    loadNewFile();
    const QByteArray ours = bytesOf(dataPath());
    dialogs.asked.clear();
    MergeWin& w = open();
    w.DragBox->ReceiveFolder(FolderItem(old));
    EXPECT_EQ(w.DragBox->Files.size(), 0);
    EXPECT_TRUE(dialogs.asked.join(" | ").contains(QLatin1String("from an old version of Bellwick")))
        << dialogs.asked.join(" | ").toStdString();
    EXPECT_FALSE(w.MergeBut->isEnabled());
    delete win.data();
    EXPECT_EQ(work(), QStringList{QStringLiteral("work Ann Smith 60")}) << work().join(" | ").toStdString();
    EXPECT_EQ(projectNames(), (QStringList{"No Project", "Web"})) << projectNames().join(" | ").toStdString();
    EXPECT_EQ(bytesOf(dataPath()), ours);
}

// M16, M12: what a merge brought is in the export for older versions, under
// its owner, and that export (format 22) merged into another file of the
// user's asks nothing (no update notice in a merge) and brings each session
// once.
TEST_F(WhatAMergeTakesAndLeaves, AnExportForOlderVersionsHoldsTheMergeAndMergesAgainOnce) {
    const QString dana = danasFile(QStringLiteral("Dana.bwd"), {"d1", "d2"});
    loadNewFile();
    ASSERT_NO_FATAL_FAILURE(merge(dana));
    const QString older = dir->path() + QStringLiteral("/For older.bwd");
    ASSERT_TRUE(File::SaveFileAsVersion1(older));
    ASSERT_TRUE(bytesOf(older).startsWith("###"));

    // The export merged back into the file it came from, and into itself
    // twice: nothing more.
    for (int pass = 1; pass <= 2; ++pass) {
        SCOPED_TRACE(pass);
        ASSERT_NO_FATAL_FAILURE(merge(older));
        EXPECT_EQ(work(), (QStringList{"d1 Dana Lee 30", "d2 Dana Lee 30", "work Ann Smith 60"}))
            << work().join(" | ").toStdString();
    }
    ASSERT_NO_FATAL_FAILURE(saveAndStartOn(dataPath()));
    EXPECT_EQ(work(), (QStringList{"d1 Dana Lee 30", "d2 Dana Lee 30", "work Ann Smith 60"}))
        << work().join(" | ").toStdString();
    EXPECT_EQ(projectNames(), (QStringList{"Dana Site", "No Project", "Web"}))
        << projectNames().join(" | ").toStdString();
}

// M1 (names): a project or category of Dana's whose name is ours in
// another letter case, or with blanks around it, where we hold only the one
// record of that name: her work joins our record, which keeps its name and
// rate; no second project or category appears, after a save and reopen too.
// Her session keeps the rate it brought.
TEST_F(WhatAMergeTakesAndLeaves, NamesOfAnotherCaseOrSpacingJoinOurOnlyRecord) {
    const struct {
        const char* project;
        const char* category;
    } rows[] = {{"WEB", "design"}, {" web ", "DESIGN"}, {"Web", "Design"}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.project);
        const QString dana = dir->path() + QStringLiteral("/Dana.bwd");
        {
            app->Prefs->UserName = QStringLiteral("Dana Lee");
            app->Prefs->UserInitials = QStringLiteral("DL");
            app->Prefs->FilePath = FolderItem(dana);
            app->CreateDefaultData();
            auto hers = std::make_shared<Project>(QString::fromLatin1(row.project), QString());
            app->ProjectKeeper->AddNewProject(hers, true, false);
            app->AfterDataCreated();
            auto cat = Category::make(QString::fromLatin1(row.category), Currency::fromUnits(55), 0x336699,
                                      QStringLiteral("C-HERS"));
            app->CatKeeper->AddNewCategory(cat, true);
            hers->AddSession(Date::now(), 1800, QStringLiteral("hers"), cat, Currency(), Currency(), QString(), true,
                             false, nullptr, false, QString(), true, false);
            ASSERT_TRUE(File::SaveFile());
            startNewShell();
        }
        auto web = loadNewFile();
        app->CatKeeper->AddNewCategory(
            Category::make(QStringLiteral("Design"), Currency::fromUnits(100), 0x112233, QStringLiteral("C-OURS")),
            true);
        ASSERT_TRUE(File::SaveFile());
        ASSERT_NO_FATAL_FAILURE(merge(dana));
        checkNowAndAfterAReopen(dataPath(), [&] {
            EXPECT_EQ(projectNames(), (QStringList{"No Project", "Web"})) << projectNames().join(" | ").toStdString();
            auto ours = app->ProjectKeeper->FindProject(QStringLiteral("Web"), true);
            ASSERT_TRUE(ours);
            EXPECT_EQ(notesOf(ours), (QStringList{"hers", "work"}));
            QStringList designs;
            for (const auto& c : app->CatKeeper->GetAll(true))
                if (c->Name().trimmed().compare(QStringLiteral("design"), Qt::CaseInsensitive) == 0)
                    designs << c->Name() + QLatin1Char(' ') + c->Rate().toString();
            EXPECT_EQ(designs, QStringList{QStringLiteral("Design 100")}) << designs.join(" | ").toStdString();
            const auto hers = sessionNoted(QStringLiteral("hers"));
            ASSERT_TRUE(hers);
            EXPECT_EQ(hers->TheCategory()->Name(), QStringLiteral("Design"));
            EXPECT_TRUE(hers->Rate() == Currency::fromUnits(55)) << hers->Rate().toString().toStdString();
        });
        startNewShell();
        QFile::remove(dana);
    }
}

// M9: a copy of our file in which one of our sessions was lengthened later
// (60 to 120 minutes) merged in: the session takes the later length and is
// listed once in its project, whose total is 120 + 20 minutes, not the old
// and the new hour side by side.
TEST_F(WhatAMergeTakesAndLeaves, ALaterEditOfOurSessionIsTakenAndCountedOnce) {
    auto web = loadNewFile();
    addSession(web, 1200, QStringLiteral("short"));
    ASSERT_TRUE(File::SaveFile());
    const QString copy = dir->path() + QStringLiteral("/Copy.bwd");
    ASSERT_TRUE(QFile::copy(dataPath(), copy));
    startNewShell();
    {
        advance(600);
        ASSERT_TRUE(File::OpenThisDocument(FolderItem(copy)));
        const auto s = sessionNoted(QStringLiteral("work"));
        ASSERT_TRUE(s);
        s->SetDurationNotIncludingRunningTimer(7200);
        ASSERT_TRUE(File::SaveFile());
        startNewShell();
    }
    ASSERT_TRUE(File::OpenThisDocument(FolderItem(dataPath())));
    ASSERT_NO_FATAL_FAILURE(merge(copy));
    checkNowAndAfterAReopen(dataPath(), [&] {
        EXPECT_EQ(work(), (QStringList{"short Ann Smith 20", "work Ann Smith 120"})) << work().join(" | ").toStdString();
        auto ours = app->ProjectKeeper->FindProject(QStringLiteral("Web"), true);
        ASSERT_TRUE(ours);
        EXPECT_EQ(notesOf(ours), (QStringList{"short", "work"}));
        EXPECT_EQ(ours->GetTotal(), 140 * 60.0);
    });
}

// M9 with a move: in a copy of our file the session "work" was moved later
// from "Web" to "Admin". Merged in, it stands once, in "Admin" (the later
// change), and "Web" no longer counts its hour: one hour billed in two
// projects would be billed twice.
TEST_F(WhatAMergeTakesAndLeaves, ASessionMovedLaterInTheCopyStandsInOneProject) {
    auto web = loadNewFile();
    auto admin = std::make_shared<Project>(QStringLiteral("Admin"), QString());
    app->ProjectKeeper->AddNewProject(admin, true, false);
    addSession(admin, 1200, QStringLiteral("admin's"));
    ASSERT_TRUE(File::SaveFile());
    const QString copy = dir->path() + QStringLiteral("/Copy.bwd");
    ASSERT_TRUE(QFile::copy(dataPath(), copy));
    startNewShell();
    {
        advance(600);
        ASSERT_TRUE(File::OpenThisDocument(FolderItem(copy)));
        const auto s = sessionNoted(QStringLiteral("work"));
        ASSERT_TRUE(s);
        s->SetProject(app->ProjectKeeper->FindProject(QStringLiteral("Admin"), true), false);
        ASSERT_TRUE(File::SaveFile());
        startNewShell();
    }
    ASSERT_TRUE(File::OpenThisDocument(FolderItem(dataPath())));
    ASSERT_NO_FATAL_FAILURE(merge(copy));
    checkNowAndAfterAReopen(dataPath(), [&] {
        EXPECT_EQ(work(), (QStringList{"admin's Ann Smith 20", "work Ann Smith 60"})) << work().join(" | ").toStdString();
        auto w = app->ProjectKeeper->FindProject(QStringLiteral("Web"), true);
        auto a = app->ProjectKeeper->FindProject(QStringLiteral("Admin"), true);
        ASSERT_TRUE(w && a);
        EXPECT_EQ(notesOf(w), QStringList{});
        EXPECT_EQ(notesOf(a), (QStringList{"admin's", "work"}));
        EXPECT_EQ(w->GetTotal(), 0.0);
        EXPECT_EQ(a->GetTotal(), 80 * 60.0);
    });
}

// M18: killed just after a merge, before any save: the next start gives back
// Dana's project with her session in the category her file brought (a new
// one here, "Research" at $80), once, and the member she is.
TEST_F(WhatAMergeTakesAndLeaves, AKillJustAfterTheMergeGivesBackItsRecordsWhole) {
    const QString dana = dir->path() + QStringLiteral("/Dana.bwd");
    {
        app->Prefs->UserName = QStringLiteral("Dana Lee");
        app->Prefs->UserInitials = QStringLiteral("DL");
        app->Prefs->FilePath = FolderItem(dana);
        app->CreateDefaultData();
        auto site = std::make_shared<Project>(QStringLiteral("Dana Site"), QString());
        app->ProjectKeeper->AddNewProject(site, true, false);
        app->AfterDataCreated();
        auto cat = Category::make(QStringLiteral("Research"), Currency::fromUnits(80), 0x336699,
                                  QStringLiteral("C-RESEARCH"));
        app->CatKeeper->AddNewCategory(cat, true);
        site->AddSession(Date::now(), 2700, QStringLiteral("hers"), cat, Currency(), Currency(), QString(), true,
                         false, nullptr, false, QString(), true, false);
        ASSERT_TRUE(File::SaveFile());
        startNewShell();
    }
    loadNewFile();
    ASSERT_NO_FATAL_FAILURE(merge(dana));
    ASSERT_NO_FATAL_FAILURE(killAndStart());
    EXPECT_EQ(work(), (QStringList{"hers Dana Lee 45", "work Ann Smith 60"})) << work().join(" | ").toStdString();
    EXPECT_EQ(projectNames(), (QStringList{"Dana Site", "No Project", "Web"})) << projectNames().join(" | ").toStdString();
    const auto hers = sessionNoted(QStringLiteral("hers"));
    ASSERT_TRUE(hers);
    EXPECT_EQ(hers->TheCategory()->Name(), QStringLiteral("Research"));
    EXPECT_TRUE(hers->TheCategory()->Rate() == Currency::fromUnits(80)) << hers->TheCategory()->Rate().toString().toStdString();
    int researches = 0;
    for (const auto& c : app->CatKeeper->GetAll(true))
        researches += c && c->Name() == QLatin1String("Research") ? 1 : 0;
    EXPECT_EQ(researches, 1);
    // And the file saved now holds it all for the run after.
    ASSERT_NO_FATAL_FAILURE(saveAndStartOn(dataPath()));
    EXPECT_EQ(work(), (QStringList{"hers Dana Lee 45", "work Ann Smith 60"})) << work().join(" | ").toStdString();
    const auto again = sessionNoted(QStringLiteral("hers"));
    ASSERT_TRUE(again);
    EXPECT_EQ(again->TheCategory()->Name(), QStringLiteral("Research"));
}

// Calendar bindings through a merge: our "Web" keeps the calendar it reads
// and writes, whatever Dana's "Web" is bound to; her new "Dana Site" comes in
// reading and writing no calendar (her calendar is on her computer), and so
// it stays after a save and a reopen.
TEST_F(WhatAMergeTakesAndLeaves, OurCalendarBindingStaysAndHersComesInOff) {
    const QString dana = dir->path() + QStringLiteral("/Dana.bwd");
    {
        app->Prefs->UserName = QStringLiteral("Dana Lee");
        app->Prefs->UserInitials = QStringLiteral("DL");
        app->Prefs->FilePath = FolderItem(dana);
        app->CreateDefaultData();
        auto site = std::make_shared<Project>(QStringLiteral("Dana Site"), QString());
        auto herWeb = std::make_shared<Project>(QStringLiteral("Web"), QString());
        app->ProjectKeeper->AddNewProject(site, true, false);
        app->ProjectKeeper->AddNewProject(herWeb, true, false);
        app->AfterDataCreated();
        for (const auto& p : {site, herWeb}) {
            p->SetiCalName(QStringLiteral("Dana Cal"));
            p->SetiCalRead(true);
            p->SetiCalWrite(true);
            addSession(p, 1800, QStringLiteral("hers in ") + p->Name());
        }
        ASSERT_TRUE(File::SaveFile());
        startNewShell();
    }
    auto web = loadNewFile();
    web->SetiCalName(QStringLiteral("Work"));
    web->SetiCalRead(true);
    web->SetiCalWrite(true);
    ASSERT_TRUE(File::SaveFile());
    ASSERT_NO_FATAL_FAILURE(merge(dana));
    checkNowAndAfterAReopen(dataPath(), [&] {
        const auto ours = app->ProjectKeeper->FindProject(QStringLiteral("Web"), true);
        const auto site = app->ProjectKeeper->FindProject(QStringLiteral("Dana Site"), true);
        ASSERT_TRUE(ours && site);
        EXPECT_EQ(ours->iCalName(), QStringLiteral("Work"));
        EXPECT_TRUE(ours->iCalRead());
        EXPECT_TRUE(ours->iCalWrite());
        EXPECT_FALSE(site->iCalRead());
        EXPECT_FALSE(site->iCalWrite());
        EXPECT_EQ(notesOf(ours), (QStringList{"hers in Web", "work"}));
        EXPECT_EQ(notesOf(site), QStringList{"hers in Dana Site"});
    });
}

// Dana's computer runs a day ahead, so her sessions carry a change moment of
// tomorrow. Merged once, then edited here, her unchanged file merged again
// must not undo the user's edit: nothing in her file changed since.
TEST_F(WhatAMergeTakesAndLeaves, AnUnchangedFileFromAClockAheadKeepsTheEditsMadeHere) {
    advance(86400);
    const QString dana = danasFile(QStringLiteral("Dana.bwd"), {"d1", "d2"});
    advance(-86400);
    loadNewFile();
    ASSERT_NO_FATAL_FAILURE(merge(dana));
    advance(600);
    const auto s = sessionNoted(QStringLiteral("d1"));
    ASSERT_TRUE(s);
    s->SetComment(QStringLiteral("d1, checked by Ann"));
    ASSERT_TRUE(File::SaveFile());
    ASSERT_NO_FATAL_FAILURE(merge(dana));
    checkNowAndAfterAReopen(dataPath(), [&] {
        EXPECT_EQ(visibleNotes(), (QStringList{"d1, checked by Ann", "d2", "work"}))
            << visibleNotes().join(" | ").toStdString();
    });
}

}  // namespace
