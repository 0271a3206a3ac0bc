// What a data file carries after its projects (its own settings, the paired
// phones, the deletions it remembers, the closing count) when a row of it is
// lost, doubled or moved by a copy broken off or a hand edit; and whole files
// of the oldest versions, which end after their projects. Each file opens with
// everything it holds, or is refused with a word and left byte for byte after
// the auto-save that follows: never opened as less in silence and then saved
// over without the phones or the deletions.
#include "tests/app/datafile/LifeCycleFixture.h"

#include "core/changes/DeletedItemsKeeper.h"
#include "model/category/Category.h"
#include "model/SyncKeeperState.h"
#include "model/stores/SyncDevice.h"
#include "model/stores/SyncDeviceKeeper.h"
#include "tests/support/TestFiles.h"

namespace {

class RowsAfterTheProjects : public LifeCycleFixture {
protected:
    void TearDown() override {
        SyncKeeper::LastLoggedInUserName.clear();
        LifeCycleFixture::TearDown();
    }
    QString told() const { return (fileMessages + dialogs.asked).join(QStringLiteral(" | ")); }

    // The loaded file's own state beside its records, as saved below.
    void expectEverything(const char* when, const char* defaultProject = "design",
                          int phoneAllowed = SyncDevice::Yes) {
        SCOPED_TRACE(when);
        EXPECT_EQ(visibleNotes(), (QStringList{"design work", "work"}));
        EXPECT_EQ(app->SyncKeyKeeper->GetNumberOfDevices(), 1);
        const auto phone = app->SyncKeyKeeper->GetDeviceByKey(QStringLiteral("K1"));
        ASSERT_TRUE(phone);
        EXPECT_EQ(phone->SyncAllowed, phoneAllowed);
        EXPECT_TRUE(app->DeletedItems->HaveUID(QStringLiteral("S-deleted-here")));
        EXPECT_EQ(SyncKeeper::LastLoggedInUserName, QStringLiteral("ann@example.org"));
        const auto def = app->Prefs->GetDefaultProject();
        ASSERT_TRUE(def);
        EXPECT_EQ(def->Name(), QString::fromUtf8(defaultProject));
    }

    // Replaces the whole line `line` (the n-th of its text, from 0) by `with`.
    static QByteArray replaceLine(const QByteArray& text, const QByteArray& line, const QByteArray& with) {
        QList<QByteArray> lines = text.split('\n');
        for (auto& l : lines)
            if (l == line) {
                l = with;
                break;
            }
        return lines.join('\n');
    }
};

// B1, B2, B10 and the rows doubled or out of order: a file whose projects are
// whole but whose later rows are cut, doubled or swapped.
TEST_F(RowsAfterTheProjects, ACutDoubledOrMovedRowOpensWholeOrIsRefusedAndKept) {
    auto web = loadNewFile();
    // Case twins, the lower-case one the default (found again by its name).
    auto upper = std::make_shared<Project>(QStringLiteral("Design"), QString());
    app->ProjectKeeper->AddNewProject(upper, true, false);
    auto lower = std::make_shared<Project>(QStringLiteral("design"), QString());
    app->ProjectKeeper->AddNewProject(lower, true, false);
    addSession(lower, 1800, QStringLiteral("design work"));
    app->Prefs->SetDefaultProject(lower);
    app->SyncKeyKeeper->AddSyncKey(QStringLiteral("K1"), QStringLiteral("Ann's phone"));
    app->SyncKeyKeeper->GetDeviceByKey(QStringLiteral("K1"))->SyncAllowed = SyncDevice::Yes;
    app->DeletedItems->AddItem(QStringLiteral("S-deleted-here"));
    SyncKeeper::LastLoggedInUserName = QStringLiteral("ann@example.org");
    ASSERT_TRUE(File::SaveFile());
    const QByteArray whole = bytesOf(dataPath());
    expectEverything("as saved");

    const qsizetype settings = whole.indexOf("### File Specific Preferences");
    const qsizetype devices = whole.indexOf("###Number of iOS Devices");
    const qsizetype deletions = whole.indexOf("###Recently Deleted Items:");
    const qsizetype closing = whole.indexOf("########\n###Number of Changes Awaiting");
    ASSERT_TRUE(settings > 0 && devices > settings && deletions > devices && closing > deletions);
    const QByteArray settingsBlock = whole.mid(settings, devices - settings);
    const QByteArray devicesBlock = whole.mid(devices, deletions - devices);
    const QByteArray deletionsBlock = whole.mid(deletions, closing - deletions);
    const QByteArray closingRows = whole.mid(closing);
    const QByteArray head = whole.left(settings);

    enum class Must { Open, OpenWholeOrBeRefused };
    const struct {
        const char* name;
        QByteArray text;
        Must must;
    } rows[] = {
        {"cut after the window count", head.chopped(1), Must::OpenWholeOrBeRefused},
        {"cut inside the file's settings", whole.left(settings + settingsBlock.indexOf("Reserved")),
         Must::OpenWholeOrBeRefused},
        {"cut after the file's settings", whole.left(devices - 1), Must::OpenWholeOrBeRefused},
        {"cut after the paired phones", whole.left(deletions - 1), Must::OpenWholeOrBeRefused},
        {"cut before the closing rows", whole.left(closing - 1), Must::OpenWholeOrBeRefused},
        {"the closing count and last line lost", whole.left(whole.lastIndexOf("\n0\n########")),
         Must::OpenWholeOrBeRefused},
        {"two lines added after the end", whole + "\nx\ny", Must::Open},
        {"the closing rows twice", whole + "\n" + closingRows, Must::Open},
        {"the file's settings twice", head + settingsBlock + settingsBlock + devicesBlock + deletionsBlock + closingRows,
         Must::OpenWholeOrBeRefused},
        {"the paired phones twice", head + settingsBlock + devicesBlock + devicesBlock + deletionsBlock + closingRows,
         Must::OpenWholeOrBeRefused},
        {"phones and deletions swapped", head + settingsBlock + deletionsBlock + devicesBlock + closingRows,
         Must::OpenWholeOrBeRefused},
        {"no paired phones block", head + settingsBlock + deletionsBlock + closingRows, Must::OpenWholeOrBeRefused},
        {"no deletions block", head + settingsBlock + devicesBlock + closingRows, Must::OpenWholeOrBeRefused},
        {"no file settings block", head + devicesBlock + deletionsBlock + closingRows, Must::OpenWholeOrBeRefused},
        {"no window records row", replaceLine(head, "###Window Preferences:", "").replace("\n\n0\n", "\n") +
                                      settingsBlock + devicesBlock + deletionsBlock + closingRows,
         Must::OpenWholeOrBeRefused},
        {"the window records row twice", head + "###Window Preferences:\n0\n" + settingsBlock + devicesBlock +
                                             deletionsBlock + closingRows,
         Must::OpenWholeOrBeRefused},
    };
    File::CloseWithoutSaving(false);
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const QString path = dir->path() + QStringLiteral("/edited.bwd");
        writeText(path, row.text);
        SyncKeeper::LastLoggedInUserName.clear();
        startNewShell();
        app->Prefs->FilePath = FolderItem(path);
        File::FileLoaded = false;
        fileMessages.clear();
        dialogs = ScriptedUserDialogs();
        const bool opened = File::OpenThisDocument(FolderItem(path));
        if (!opened) {
            EXPECT_EQ(row.must, Must::OpenWholeOrBeRefused) << told().toStdString();
            EXPECT_FALSE(File::FileLoaded);
            EXPECT_FALSE(told().isEmpty()) << "refused in silence";
            app->FileKeeper->SetDirty();
            app->FileKeeper->SaveChangesIfNeeded();
            EXPECT_EQ(bytesOf(path), row.text) << "the file is left for the user to mend";
            continue;
        }
        expectEverything("opened");
        // The next save and the run after it keep all of it.
        ASSERT_TRUE(File::SaveFile());
        SyncKeeper::LastLoggedInUserName.clear();
        startNewShell();
        File::FileLoaded = false;
        ASSERT_TRUE(File::OpenThisDocument(FolderItem(path)));
        expectEverything("saved and opened again");
        startNewShell();
    }
}

// A1: files of versions 8 to 10 carry no type mark and no owner, and end after
// their projects. Each opens, after the one notice of its update, with its
// projects and sessions, as the file of the preferences' user; the next save
// writes the current form, which the next run reads back the same.
TEST_F(RowsAfterTheProjects, TheOldestFilesOpenAsTheUsersAndComeBackTheSameAfterASave) {
    const QByteArray base = bytesOf(TestFiles::fixtures(QStringLiteral("datafile/records-v10.txt")));
    ASSERT_FALSE(base.isEmpty());
    const qsizetype designsCount = base.indexOf("[EMPTY_LINE]\n0\nSupport");
    ASSERT_GT(designsCount, 0);
    for (const char* version : {"8", "9", "10", "10.0", "9.5"}) {
        SCOPED_TRACE(version);
        // One session of 1 h 30 in "Design": seven values in version 8, the
        // billed flag after them from then on.
        QByteArray session = "1\n3855988800\n5400\n0\nold^rwork\n50\n0\nNo Category";
        if (QByteArray(version) != "8")
            session += "\nTrue";
        QByteArray fixture = base;
        fixture.replace(designsCount, strlen("[EMPTY_LINE]\n0"), "[EMPTY_LINE]\n" + session);
        startNewShell();
        app->Prefs->UserName = QStringLiteral("Pat Lee");
        app->Prefs->UserInitials = QStringLiteral("PL");
        const QByteArray text = QByteArray(version) + fixture.mid(fixture.indexOf('\n'));
        writeText(dataPath(), text);
        File::FileLoaded = false;
        File::SetCurrentEmployee(QString(), QString());
        fileMessages.clear();
        dialogs = ScriptedUserDialogs();
        ASSERT_TRUE(File::OpenThisDocument(FolderItem(dataPath()))) << told().toStdString();
        EXPECT_EQ(told().count(QStringLiteral("Your data is ready to be updated")), 1) << told().toStdString();
        EXPECT_EQ(File::CurrentEmployeeName(), QStringLiteral("Pat Lee"));
        EXPECT_EQ(File::CurrentEmployeeInitials(), QStringLiteral("PL"));
        auto check = [&](const char* when) {
            SCOPED_TRACE(when);
            auto design = app->ProjectKeeper->FindProject(QStringLiteral("Design"), true);
            auto support = app->ProjectKeeper->FindProject(QStringLiteral("Support"), true);
            ASSERT_TRUE(design);
            ASSERT_TRUE(support);
            EXPECT_EQ(support->Notes(), QStringLiteral("Call the client back first"));
            EXPECT_EQ(notesOf(design), QStringList{QStringLiteral("old\nwork")});
            ASSERT_TRUE(byNotes(QStringLiteral("old\nwork")));
            EXPECT_EQ(byNotes(QStringLiteral("old\nwork"))->DurationNotIncludingRunningTimer(), 5400);
            EXPECT_EQ(sessionCount(), 1);
        };
        check("opened");
        ASSERT_TRUE(File::SaveFile());
        const QList<QByteArray> saved = bytesOf(dataPath()).split('\n');
        ASSERT_GT(saved.size(), 6);
        EXPECT_EQ(saved[2].trimmed(), "24");
        EXPECT_EQ(saved[3].trimmed(), "BellwickDataFile");
        EXPECT_EQ(saved[5].trimmed(), "Pat Lee");
        startNewShell();
        app->Prefs->UserName = QStringLiteral("Pat Lee");
        app->Prefs->UserInitials = QStringLiteral("PL");
        File::FileLoaded = false;
        fileMessages.clear();
        dialogs = ScriptedUserDialogs();
        ASSERT_TRUE(File::OpenThisDocument(FolderItem(dataPath()))) << told().toStdString();
        EXPECT_FALSE(told().contains(QStringLiteral("ready to be updated"))) << "asked again after the update";
        check("saved and opened again");
    }
}


// A3, A5 beside A1: versions 11 and 12 bring the rows after the projects
// (window records, the file's settings, here only the last cloud user, and the
// closing count); from 12 the type mark and the owner follow the version, and
// without the mark it is no data file.
TEST_F(RowsAfterTheProjects, Versions11And12ReadTheirOwnRowsAndTheTypeMark) {
    const QByteArray base = bytesOf(TestFiles::fixtures(QStringLiteral("datafile/records-v10.txt")));
    ASSERT_FALSE(base.isEmpty());
    const qsizetype designsCount = base.indexOf("[EMPTY_LINE]\n0\nSupport");
    ASSERT_GT(designsCount, 0);
    // From 11.8 each project's settings end with its calendar's five values
    // (here no calendar); a session of 12 has its identity line in front and
    // its calendar UID and sequence after the billed flag.
    auto body = [&](bool calendar) {
        QByteArray b = base.mid(base.indexOf('\n')).trimmed();
        const QByteArray none = calendar ? "\n[EMPTY_LINE]\nFalse\nFalse\nFalse\n0" : "";
        b.replace("Call the client back first\n[EMPTY_LINE]\n[EMPTY_LINE]",
                  "Call the client back first\n[EMPTY_LINE]\n[EMPTY_LINE]" + none);
        b.replace(designsCount - base.indexOf('\n') - 1, strlen("[EMPTY_LINE]\n0"),
                  "[EMPTY_LINE]" + none + (calendar ? "\n1\nSESSION" : "\n1") +
                      "\n3855988800\n5400\n0\nold work\n50\n0\nNo Category\nTrue" +
                      (calendar ? "\nCAL-old\n0" : ""));
        return "\n" + b;
    };
    const QByteArray tail = "\n###Window Preferences:\n0\n### File Specific Preferences\nann@example.org"
                            "\n########\n###Number of Changes Awaiting Cloud Sync\n0\n########";
    const struct {
        const char* name;
        QByteArray head;  // the lines before the categories
        bool opens;
    } rows[] = {
        {"11", "11", true},
        {"12 with the mark and the owner", "12\nBellwickDataFile\nAnn Smith\nAS", true},
        // Texts compare without letter case, the mark too.
        {"12 with the mark in other letters", "12\nbellwickdatafile\nAnn Smith\nAS", true},
        {"12 without the mark", "12\nAnn Smith\nAS", false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        startNewShell();
        const QByteArray text = row.head + body(QByteArray(row.head).startsWith("12")) + tail;
        writeText(dataPath(), text);
        File::FileLoaded = false;
        fileMessages.clear();
        dialogs = ScriptedUserDialogs();
        SyncKeeper::LastLoggedInUserName.clear();
        const bool opened = File::OpenThisDocument(FolderItem(dataPath()));
        if (!row.opens) {
            EXPECT_FALSE(opened);
            EXPECT_TRUE(told().contains(QStringLiteral("That file is not a valid Bellwick file."))) << told().toStdString();
            EXPECT_EQ(bytesOf(dataPath()), text);
            continue;
        }
        ASSERT_TRUE(opened) << told().toStdString();
        auto check = [&](const char* when) {
            SCOPED_TRACE(when);
            ASSERT_TRUE(byNotes(QStringLiteral("old work")));
            EXPECT_EQ(byNotes(QStringLiteral("old work"))->DurationNotIncludingRunningTimer(), 5400);
            EXPECT_TRUE(byNotes(QStringLiteral("old work"))->Ticked());
            EXPECT_EQ(sessionCount(), 1);
            EXPECT_EQ(SyncKeeper::LastLoggedInUserName, QStringLiteral("ann@example.org"));
            EXPECT_EQ(File::CurrentEmployeeName(), QStringLiteral("Ann Smith"));
        };
        check("opened");
        ASSERT_NO_FATAL_FAILURE(savedAndOpenedByTheNextRun());
        check("saved and opened again");
    }
}


// C1: what the file in use keeps beside its records (a paired phone, a
// deletion, the last cloud user, a default project) is let go when another
// file is opened or a new one made: none of it shows in the file now in use,
// none of it reaches that file's next save, and the first file, opened again,
// still has all of it.
TEST_F(RowsAfterTheProjects, NothingOfTheFileLeftReachesTheNextOne) {
    const QString other = anotherPersonsFile(dir->path() + QStringLiteral("/Other.bwd"), QStringLiteral("OnlyB"), 600);
    auto web = loadNewFile();
    auto onlyA = std::make_shared<Project>(QStringLiteral("OnlyA"), QString());
    app->ProjectKeeper->AddNewProject(onlyA, true, false);
    addSession(onlyA, 1800, QStringLiteral("design work"));
    app->Prefs->SetDefaultProject(onlyA);
    app->SyncKeyKeeper->AddSyncKey(QStringLiteral("K1"), QStringLiteral("Ann's phone"));
    app->SyncKeyKeeper->GetDeviceByKey(QStringLiteral("K1"))->SyncAllowed = SyncDevice::Yes;
    app->DeletedItems->AddItem(QStringLiteral("S-deleted-here"));
    SyncKeeper::LastLoggedInUserName = QStringLiteral("ann@example.org");
    ASSERT_TRUE(File::SaveFile());

    const struct {
        const char* name;
        std::function<bool()> command;
    } rows[] = {
        {"File > Open of another file", [&] { return app->mFileOpen(FolderItem(other)); }},
        {"File > New",
         [&] {
             dialogs.answers = {UserDialogs::Answer::Ok};
             dialogs.files = {FolderItem(dir->path() + QStringLiteral("/Fresh.bwd"))};
             return app->mFileNew(true);
         }},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        ASSERT_TRUE(row.command()) << told().toStdString();
        ASSERT_NE(loadedPath(), dataPath());
        EXPECT_EQ(app->SyncKeyKeeper->GetNumberOfDevices(), 0);
        EXPECT_FALSE(app->DeletedItems->HaveUID(QStringLiteral("S-deleted-here")));
        EXPECT_EQ(SyncKeeper::LastLoggedInUserName, QString());
        EXPECT_FALSE(app->ProjectKeeper->FindProject(QStringLiteral("OnlyA"), true));
        ASSERT_TRUE(app->Prefs->GetDefaultProject());
        EXPECT_NE(app->Prefs->GetDefaultProject()->Name(), QStringLiteral("OnlyA"));
        ASSERT_TRUE(File::SaveFile());
        const QByteArray saved = bytesOf(loadedPath());
        for (const char* left : {"K1", "Ann's phone", "S-deleted-here", "ann@example.org", "OnlyA", "design work"})
            EXPECT_FALSE(saved.contains(left)) << left;

        ASSERT_TRUE(app->mFileOpen(FolderItem(dataPath()))) << told().toStdString();
        // File > Open asks each phone of the file it opens again, by design.
        expectEverything("the first file opened again", "OnlyA", SyncDevice::Ask);
    }
}


// A5: a version-14 file's own settings hold only the invoice-number slot and
// the last cloud user; the moments of the last backups and the defaults stay
// what the preferences held. An older program's invoice number above the one
// reached is taken, a slot of 0 leaves it. The session and the cloud user come
// back the same after a save and the next run.
TEST_F(RowsAfterTheProjects, AVersion14FileTakesOnlyItsInvoiceSlotAndCloudUser) {
    const QByteArray file =
        "14\nBellwickDataFile\nAnn Smith\nAS\n1\n"
        "1\nDesign\n40\n&h00336699\nTrue\n"
        "0\n"
        "1\nWeb\nJ-7\nCo\nPe\n3855000000\n[EMPTY_LINE]\nAd\nCi\nSt\nZp\n8.25\n"
        "[EMPTY_LINE]\nFalse\nFalse\nFalse\n0\nDesign\n"
        "1\nSESSION\n3855988800\n5400\n0\nv14 work\n50\n0\nDesign\nTrue\nCAL-14\n0\nFalse\n"
        "Ann Smith\nAS\n3855900000\n"
        // The menus: regular, archived, favourites, extras.
        "1\nWeb\n0\n0\n0\n"
        "###Window Preferences:\n0\n### File Specific Preferences\n%SLOT%\ndana@example.org\n"
        "########\n###Number of Changes Awaiting Cloud Sync\n0\n########";
    const struct {
        const char* slot;
        const char* before;
        const char* after;
    } rows[] = {{"1042", "17", "1042"}, {"0", "17", "17"}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.slot);
        startNewShell();
        app->Prefs->InvoiceNumber = QString::fromLatin1(row.before);
        app->Prefs->BackupLastHourly = Date::fromTotalSeconds(3855000000.0, 0);
        QByteArray text = file;
        text.replace("%SLOT%", row.slot);
        writeText(dataPath(), text);
        File::FileLoaded = false;
        fileMessages.clear();
        dialogs = ScriptedUserDialogs();
        SyncKeeper::LastLoggedInUserName.clear();
        ASSERT_TRUE(File::OpenThisDocument(FolderItem(dataPath()))) << told().toStdString();
        EXPECT_FALSE(told().contains(QStringLiteral("belongs to"))) << told().toStdString();
        auto check = [&](const char* when) {
            SCOPED_TRACE(when);
            const auto s = byNotes(QStringLiteral("v14 work"));
            ASSERT_TRUE(s);
            EXPECT_EQ(s->DurationNotIncludingRunningTimer(), 5400);
            EXPECT_TRUE(s->Ticked());
            ASSERT_TRUE(s->TheCategory());
            EXPECT_EQ(s->TheCategory()->Name(), QStringLiteral("Design"));
            auto web = app->ProjectKeeper->FindProject(QStringLiteral("Web"), true);
            ASSERT_TRUE(web);
            EXPECT_EQ(web->JobNumber(), QStringLiteral("J-7"));
            EXPECT_EQ(SyncKeeper::LastLoggedInUserName, QStringLiteral("dana@example.org"));
        };
        check("opened");
        EXPECT_EQ(app->Prefs->InvoiceNumber, QString::fromLatin1(row.after));
        ASSERT_TRUE(app->Prefs->BackupLastHourly);
        EXPECT_EQ(app->Prefs->BackupLastHourly->TotalSeconds(), 3855000000.0) << "the file holds no backup moments";
        ASSERT_NO_FATAL_FAILURE(savedAndOpenedByTheNextRun());
        check("saved and opened again");
    }
}


// A4: the gates of versions 13 to 14 fall at fractions (the calendars from
// 13.2, the favourites menu above 13.2, the team-member count and the extras
// menu from 13.8; categories, projects and sessions gain values at their own
// steps). A file of each, written as that version wrote it, opens with its
// one session and its settings read from the right lines.
TEST_F(RowsAfterTheProjects, FilesAtEachFractionalGateOfVersion13OpenWithTheirRecords) {
    const auto fileOf = [](double v) {
        QStringList l = {QString::number(v), "BellwickDataFile", "Ann Smith", "AS"};
        if (v >= 13.8)
            l << "1";
        l << "1" << "Design" << "40" << "&h00336699";
        if (v > 13.6)
            l << "True";
        if (v >= 13.2)
            l << "0";
        l << "1" << "Web";
        if (v >= 14)
            l << "J-7";
        l << "Co" << "Pe" << "3855000000" << "[EMPTY_LINE]" << "Ad" << "Ci" << "St" << "Zp" << "8.25"
          << "[EMPTY_LINE]" << "False" << "False" << "False" << "0";
        if (v >= 13.5)
            l << "Design";
        const QStringList session = {"3855988800", "5400", "0", "gated work", "50", "0", "Design",
                                     "True", "CAL-13", "0", "False", "Ann Smith", "AS", "3855900000"};
        l << "1" << "SESSION" << session.mid(0, v <= 13.3 ? 10 : v <= 13.5 ? 11 : 14);
        l << "1" << "Web" << "0";
        if (v > 13.2)
            l << "0";
        if (v >= 13.8)
            l << "0";
        l << "###Window Preferences:" << "0" << "### File Specific Preferences" << "1042" << "dana@example.org"
          << "########" << "###Number of Changes Awaiting Cloud Sync" << "0" << "########";
        return l.join(QLatin1Char('\n')).toUtf8();
    };
    for (const double v : {13.0, 13.1, 13.2, 13.3, 13.31, 13.5, 13.6, 13.7, 13.8, 14.0}) {
        SCOPED_TRACE(v);
        startNewShell();
        app->Prefs->InvoiceNumber = QStringLiteral("17");
        writeText(dataPath(), fileOf(v));
        File::FileLoaded = false;
        fileMessages.clear();
        dialogs = ScriptedUserDialogs();
        SyncKeeper::LastLoggedInUserName.clear();
        ASSERT_TRUE(File::OpenThisDocument(FolderItem(dataPath()))) << told().toStdString();
        const auto s = byNotes(QStringLiteral("gated work"));
        ASSERT_TRUE(s);
        EXPECT_EQ(s->DurationNotIncludingRunningTimer(), 5400);
        EXPECT_TRUE(s->Ticked());
        ASSERT_TRUE(s->TheCategory());
        EXPECT_EQ(s->TheCategory()->Name(), QStringLiteral("Design"));
        EXPECT_EQ(sessionCount(), 1);
        EXPECT_EQ(app->Prefs->InvoiceNumber, QStringLiteral("1042"));
        EXPECT_EQ(SyncKeeper::LastLoggedInUserName, QStringLiteral("dana@example.org"));
        EXPECT_EQ(File::CurrentEmployeeName(), QStringLiteral("Ann Smith"));
    }
}


// A6: files of 17 and 21 carry the two reserved header lines, phones, from 18
// the deletions, and a settings block of eight values (eleven from 20). Each
// opens with its session, its default project and the moments of its last
// backups read from the right lines; the next save and run keep them.
TEST_F(RowsAfterTheProjects, Versions17And21ReadTheirSettingsPhonesAndDeletions) {
    const auto fileOf = [](int v) {
        QStringList l = {QString::number(v), "BellwickDataFile", "Ann Smith", "AS", "[EMPTY_LINE]", "[EMPTY_LINE]", "1"};
        l << "1" << "Design" << "40" << "&h00336699" << "True" << "3855000000" << "1" << "C-design" << "False"
          << "False";
        if (v >= 20)
            l << "Reserved" << "R" << "R" << "R";
        l << "0";
        l << "2" << "Web" << "J-7" << "Co" << "Pe" << "3855000000" << "[EMPTY_LINE]" << "Ad" << "Ci" << "St" << "Zp"
          << "8.25" << "[EMPTY_LINE]" << "False" << "False" << "False" << "0" << "Design" << "1.5" << "10" << "75"
          << "3855700000" << "4" << "True" << "P-web" << "False" << "False" << "Reserved" << "2" << "1"
          << "&h00123456" << "12" << "a" << "b";
        l << "1" << "SESSION" << "3855988800" << "5400" << "0" << "later work" << "50" << "0" << "Design" << "True"
          << "CAL-new" << "0" << "False" << "Ann Smith" << "AS" << "3855900000" << "0" << "True" << "Reserved"
          << "False" << "3855992400" << "S-later" << "False" << "hash";
        if (v < 20)
            l << "extra 1" << "extra 2" << "Reserved";
        else
            l << "Reserved" << "Reserved" << "Reserved";
        l << "Other" << "J-8" << "Co" << "Pe" << "3855000000" << "[EMPTY_LINE]" << "Ad" << "Ci" << "St" << "Zp"
          << "8.25" << "[EMPTY_LINE]" << "False" << "False" << "False" << "0" << "Design" << "1.5" << "10" << "75"
          << "3855700000" << "5" << "True" << "P-other" << "False" << "False" << "Reserved" << "2" << "1"
          << "&h00123456" << "12" << "a" << "b" << "0";
        l << "2" << "Web" << "Other" << "0" << "0" << "0";
        l << "###Window Preferences:" << "0" << "### File Specific Preferences" << "0" << "3855100000"
          << "3855200000" << "3855300000" << "3855400000" << "Other" << "Design" << "dana@example.org";
        if (v >= 20)
            l << "Reserved" << "Reserved" << "Reserved";
        l << "###Number of iOS Devices We Sync With:" << "0";
        if (v >= 18)
            l << "###Recently Deleted Items:" << "0";
        l << "########" << "###Number of Changes Awaiting Cloud Sync" << "0" << "########";
        return l.join(QLatin1Char('\n')).toUtf8();
    };
    for (const int v : {17, 21}) {
        SCOPED_TRACE(v);
        startNewShell();
        writeText(dataPath(), fileOf(v));
        File::FileLoaded = false;
        fileMessages.clear();
        dialogs = ScriptedUserDialogs();
        SyncKeeper::LastLoggedInUserName.clear();
        ASSERT_TRUE(File::OpenThisDocument(FolderItem(dataPath()))) << told().toStdString();
        auto check = [&](const char* when) {
            SCOPED_TRACE(when);
            const auto s = byNotes(QStringLiteral("later work"));
            ASSERT_TRUE(s);
            EXPECT_EQ(s->DurationNotIncludingRunningTimer(), 5400);
            EXPECT_EQ(s->UID, QStringLiteral("S-later"));
            EXPECT_TRUE(s->Ticked());
            EXPECT_EQ(sessionCount(), 1);
            ASSERT_TRUE(app->Prefs->GetDefaultProject());
            EXPECT_EQ(app->Prefs->GetDefaultProject()->Name(), QStringLiteral("Other"));
            EXPECT_EQ(SyncKeeper::LastLoggedInUserName, QStringLiteral("dana@example.org"));
            ASSERT_TRUE(app->Prefs->BackupLastMonthly);
            EXPECT_EQ(app->Prefs->BackupLastMonthly->TotalSeconds(), 3855400000.0);
            ASSERT_TRUE(app->Prefs->BackupLastDaily);
            EXPECT_EQ(app->Prefs->BackupLastDaily->TotalSeconds(), 3855200000.0);
        };
        check("opened");
        ASSERT_NO_FATAL_FAILURE(savedAndOpenedByTheNextRun());
        check("saved and opened again");
    }
}


// A8: a version-23 file is this program's own form but for the money flag each
// project gained in 24. Opened after the one notice, it gives every project and
// session with its time; the save writes 24, and the next run reads the same
// without asking again.
TEST_F(RowsAfterTheProjects, AVersion23FileOpensWholeAndIsSavedInTheCurrentForm) {
    auto web = loadNewFile();
    auto other = std::make_shared<Project>(QStringLiteral("Other"), QString());
    app->ProjectKeeper->AddNewProject(other, true, false);
    addSession(web, 1800, QStringLiteral("half an hour"));
    addSession(other, 59, QStringLiteral("under a minute"));
    ASSERT_TRUE(File::SaveFile());
    QList<QByteArray> lines = bytesOf(dataPath()).split('\n');
    ASSERT_EQ(lines[2], "24");
    lines[2] = "23";
    int flags = 0;
    for (qsizetype i = lines.size() - 1; i > 0; --i)
        if (lines[i] == "###EmployeeRates") {
            ASSERT_TRUE(lines[i - 1] == "True" || lines[i - 1] == "False");
            lines.removeAt(--i);
            ++flags;
        }
    ASSERT_EQ(flags, app->ProjectKeeper->GetNumberofProjects());
    const QByteArray older = lines.join('\n');
    File::CloseWithoutSaving(false);
    startNewShell();
    writeText(dataPath(), older);
    File::FileLoaded = false;
    fileMessages.clear();
    dialogs = ScriptedUserDialogs();
    ASSERT_TRUE(File::OpenThisDocument(FolderItem(dataPath()))) << told().toStdString();
    EXPECT_EQ(told().count(QStringLiteral("Your data is ready to be updated")), 1) << told().toStdString();
    EXPECT_EQ(bytesOf(dataPath()), older) << "nothing written before the user saves";
    auto check = [&](const char* when) {
        SCOPED_TRACE(when);
        const struct {
            const char* notes;
            int64_t seconds;
        } expected[] = {{"work", 3600}, {"half an hour", 1800}, {"under a minute", 59}};
        EXPECT_EQ(sessionCount(), 3);
        for (const auto& e : expected) {
            const auto s = byNotes(QString::fromLatin1(e.notes));
            ASSERT_TRUE(s) << e.notes;
            EXPECT_EQ(s->DurationNotIncludingRunningTimer(), e.seconds) << e.notes;
        }
        const auto webRead = app->ProjectKeeper->FindProject(QStringLiteral("Web"), true);
        const auto otherRead = app->ProjectKeeper->FindProject(QStringLiteral("Other"), true);
        ASSERT_TRUE(webRead && otherRead);
        EXPECT_EQ(notesOf(webRead), (QStringList{"half an hour", "work"}));
        EXPECT_EQ(notesOf(otherRead), QStringList{QStringLiteral("under a minute")});
    };
    check("opened");
    ASSERT_TRUE(File::SaveFile());
    EXPECT_EQ(bytesOf(dataPath()).split('\n').value(2), "24");
    startNewShell();
    File::FileLoaded = false;
    fileMessages.clear();
    ASSERT_TRUE(File::OpenThisDocument(FolderItem(dataPath())));
    EXPECT_FALSE(told().contains(QStringLiteral("ready to be updated")));
    check("saved and opened again");
}

}  // namespace
