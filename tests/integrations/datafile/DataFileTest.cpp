// The whole data file: what a save writes, what an open reads back, and the
// files that must be refused without a save ever waiting on a message.
#include "core/App.h"
#include "tests/integrations/datafile/WholeFileFixture.h"
#include "tests/support/FileSizeLimit.h"

#include "core/changes/DeletedItemsKeeper.h"
#include "core/diagnostics/ThreadKeeper.h"
#include "model/stores/SyncDeviceKeeper.h"
#include "platform/files/SafeFileWriter.h"
#include "storage/datafile/CurrentFile.h"
#include "storage/datafile/File.h"
#include "storage/datafile/ReadStaging.h"
#include "tests/support/TestHome.h"
#include "tests/support/WaitUntil.h"

#include <QDir>
#include <QProcessEnvironment>

#include <QCoreApplication>

#include <atomic>
#include <csignal>
#include <thread>
#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

namespace {

class DataFile : public WholeFileFixture {};

TEST_F(DataFile, AFullStoreSavedOpenedAndSavedAgainIsTheSameFile) {
    fillStores();
    ASSERT_TRUE(File::SaveFile()) << newWarnings().toStdString();
    const QByteArray first = bytesOf(path);
    const QStringList lines = QString::fromUtf8(first).split(u'\n');
    EXPECT_TRUE(lines[0].startsWith("###Bellwick Data File stored in file version 24"));
    EXPECT_EQ(lines[2], "24");
    EXPECT_EQ(lines[3], "BellwickDataFile");
    EXPECT_EQ(lines.last(), "########");
    EXPECT_FALSE(first.endsWith('\n'));
    EXPECT_GT(File::lastFileModificationDate.load(), 0);

    eraseAll();
    ASSERT_TRUE(File::ReadFile(path, ImportStyle::Open(), false)) << newWarnings().toStdString();
    flush();
    EXPECT_TRUE(asked.isEmpty()) << asked.join('|').toStdString();
    EXPECT_TRUE(app->ClientKeeper->GetByName(QStringLiteral("Zoë Ångström 日本")));
    EXPECT_TRUE(app->SyncKeyKeeper->HaveSyncKey("KEY-1"));
    EXPECT_TRUE(app->DeletedItems->HaveUID("young-uid"));
    ASSERT_TRUE(app->ProjectKeeper->FindProject("Old"));
    EXPECT_TRUE(app->ProjectKeeper->FindProject("Old")->Archived());

    EXPECT_TRUE(app->DeletedItems->HaveUID("old-uid"));
    auto bo = app->EmployeeKeeper->GetEmployeeByName(QStringLiteral("Bo Lund"));
    ASSERT_NE(bo, nullptr) << "members come back with their sessions";
    EXPECT_EQ(bo->Initials(), "BL");
    EXPECT_EQ(bo->Email, "bo@example.com");
    EXPECT_EQ(app->EmployeeKeeper->GetNumberOfEmployees(), 2);
    EXPECT_EQ(lines[lines.indexOf(QStringLiteral("###Number of Employees in File:")) + 1], "2");

    ASSERT_TRUE(File::SaveFile());
    const QByteArray second = bytesOf(path);
    EXPECT_EQ(difference(QString::fromUtf8(second).split(u'\n'), lines), "");
}

// Cases A2, A6: a file of the format before this one (each project without
// its money-visibility line) opens after the upgrade notice, and the save
// that follows writes back every record and every block as the file held it:
// the only lines that differ from the same records saved in the current
// format are the version and the lines the older format lacked.
TEST_F(DataFile, AFileOfTheFormatBeforeIsWrittenBackAsItWas) {
    fillStores();
    ASSERT_TRUE(File::SaveFile());
    const QStringList current = QString::fromUtf8(bytesOf(path)).split(u'\n');
    QStringList older;
    QList<int> lacked;  // indexes in current of the lines the older format lacks
    for (int i = 0; i < current.size(); ++i) {
        if (i + 1 < current.size() && current[i + 1] == QLatin1String("###EmployeeRates")) {
            lacked << i;
            continue;
        }
        older << current[i];
    }
    ASSERT_FALSE(lacked.isEmpty());
    ASSERT_EQ(older[2], "24");
    older[2] = QStringLiteral("23");
    writeText(path, older.join(u'\n'));

    eraseAll();
    ASSERT_TRUE(File::ReadFile(path, ImportStyle::Open(), false)) << newWarnings().toStdString();
    ASSERT_EQ(asked.size(), 1);
    EXPECT_TRUE(asked[0].startsWith("Your data is ready to be updated"));
    flush();
    auto web = app->ProjectKeeper->FindProject(QStringLiteral("Web"));
    ASSERT_NE(web, nullptr);
    qint64 seconds = 0;
    for (const auto& s : web->GetAllSessions())
        seconds += s->GetTimeUnrounded();
    EXPECT_EQ(seconds, 3600 + 1800);
    EXPECT_TRUE(app->SyncKeyKeeper->HaveSyncKey("KEY-1"));
    EXPECT_TRUE(app->DeletedItems->HaveUID("old-uid"));

    ASSERT_TRUE(File::SaveFile());
    QStringList saved = QString::fromUtf8(bytesOf(path)).split(u'\n');
    ASSERT_EQ(saved.size(), current.size()) << "the lines of the current format are all back";
    for (int i : lacked)
        saved[i] = current[i];  // what an older file never said takes the program's own value
    EXPECT_EQ(difference(saved, current), "");
}

TEST_F(DataFile, FilesThatAreRefusedBeforeAnyRecordIsRead) {
    struct Row {
        const char* what;
        QString text;
        const char* message;
    } rows[] = {
        {"empty", "", "not a valid Bellwick file"},
        {"comments only", "###one\n###two", "not a valid Bellwick file"},
        {"not a number", "twenty\nBellwickDataFile", "not a valid Bellwick file"},
        {"version 0", "0\nBellwickDataFile", "not a valid Bellwick file"},
        {"wrong magic", "24\nSomethingElse", "not a valid Bellwick file"},
        {"newer", "25\nBellwickDataFile", "from a newer version of Bellwick"},
        {"too old", "7.9", "from an old version of Bellwick"},
    };
    newProject(QStringLiteral("Open data"));
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        asked.clear();
        writeText(path, row.text);
        EXPECT_FALSE(File::ReadFile(path, ImportStyle::Open(), false));
        ASSERT_EQ(asked.size(), 1);
        EXPECT_TRUE(asked[0].contains(QString::fromLatin1(row.message))) << asked[0].toStdString();
        EXPECT_EQ(app->ProjectKeeper->GetAllProjects().size(), 1u);
    }
    asked.clear();
    EXPECT_FALSE(File::ReadFile(path + QStringLiteral(".missing"), ImportStyle::Open(), false));
    EXPECT_TRUE(asked.isEmpty()) << "a missing file is not reported here";
}

TEST_F(DataFile, AnOlderFileAsksFirstAndCancelReadsNothing) {
    fillStores();
    ASSERT_TRUE(File::SaveFile());
    QString text = QString::fromUtf8(bytesOf(path));
    text.replace(QStringLiteral("\n24\nBellwickDataFile"), QStringLiteral("\n23\nBellwickDataFile"));
    writeText(path, text);
    eraseAll();
    answerOk = false;
    EXPECT_FALSE(File::ReadFile(path, ImportStyle::Open(), false));
    ASSERT_EQ(asked.size(), 1);
    EXPECT_TRUE(asked[0].startsWith("Your data is ready to be updated"));
    EXPECT_TRUE(app->ProjectKeeper->GetAllProjects().empty());

    // A merge of a current file: no question, records only.
    text.replace(QStringLiteral("\n23\nBellwickDataFile"), QStringLiteral("\n24\nBellwickDataFile"));
    writeText(path, text);
    asked.clear();
    ImportStyle merge;
    merge.Style = 2;
    merge.ReadWindows = false;
    EXPECT_TRUE(File::ReadFile(path, merge, true)) << newWarnings().toStdString();
    EXPECT_TRUE(asked.isEmpty()) << "a merge is not asked";
    EXPECT_FALSE(app->SyncKeyKeeper->HaveSyncKey("KEY-1")) << "a merge reads no devices";
}

// The upgrade notice comes in a box of its own title; every other message
// of the read in the program's.
TEST_F(DataFile, TheUpgradeNoticeHasATitleOfItsOwn) {
    fillStores();
    ASSERT_TRUE(File::SaveFile());
    const QString saved = QString::fromUtf8(bytesOf(path));
    const struct {
        const char* version;
        const char* title;
        const char* message;
    } rows[] = {{"23", "Bellwick Launch", "Your data is ready to be updated"},
                {"25", "Bellwick", "Your data file is from a newer version"}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.version);
        QString text = saved;
        writeText(path, text.replace(QStringLiteral("\n24\nBellwickDataFile"),
                                     QStringLiteral("\n") + row.version + QStringLiteral("\nBellwickDataFile")));
        eraseAll();
        QStringList titles;
        File::SetTitledAskerForTests([&](const QString& title, const QString& message, bool) {
            titles << title + QStringLiteral(": ") + message.left(40);
            return false;
        });
        File::ReadFile(path, ImportStyle::Open(), false);
        File::SetTitledAskerForTests({});
        ASSERT_EQ(titles.size(), 1);
        EXPECT_TRUE(titles[0].startsWith(QString::fromLatin1(row.title) + QStringLiteral(": ") + row.message))
            << titles[0].toStdString();
    }
}

TEST_F(DataFile, EveryCutOfASavedFileFailsClearly) {
    fillStores();
    ASSERT_TRUE(File::SaveFile());
    const QStringList lines = QString::fromUtf8(bytesOf(path)).split(u'\n');
    // The last value ("0" before the closing comment) and every other value
    // line: cut before it, the open fails.
    int cuts = 0;
    for (qsizetype keep = lines.size() - 1; keep > 2; keep -= 3) {
        while (keep > 2 && lines[keep].startsWith(QLatin1String("###")))
            --keep;
        SCOPED_TRACE(QStringLiteral("cut before line %1").arg(keep + 1).toStdString());
        eraseAll();
        writeText(path, lines.mid(0, keep).join(u'\n'));
        EXPECT_FALSE(File::ReadFile(path, ImportStyle::Open(), false));
        ++cuts;
    }
    EXPECT_GT(cuts, 20);
}

TEST_F(DataFile, SavesThatAreRefusedOrFailLeaveTheFileAsItWas) {
    fillStores();
    ASSERT_TRUE(File::SaveFile());
    const QByteArray before = bytesOf(path);
    newProject(QStringLiteral("Added later"));

    File::DontSave = true;
    EXPECT_FALSE(File::SaveFile());
    File::DontSave = false;
    app->BuginProgress = true;
    EXPECT_FALSE(File::SaveFile());
    app->BuginProgress = false;
    EXPECT_EQ(bytesOf(path), before);

    const FolderItem kept = app->Prefs->FilePath;
    app->Prefs->FilePath = FolderItem(TestHome::path() + QStringLiteral("/no such folder/data.bwd"));
    EXPECT_FALSE(File::SaveFile());
    EXPECT_TRUE(newWarnings().contains("Couldn't save to file."));
    EXPECT_EQ(app->Prefs->FilePath.nativePath(), TestHome::path() + QStringLiteral("/no such folder/data.bwd"));
    app->Prefs->FilePath = kept;

    eraseAll();
    asked.clear();
    EXPECT_FALSE(File::SaveFile());
    ASSERT_EQ(asked.size(), 1);
    EXPECT_TRUE(asked[0].contains("(No projects loaded.)"));
    EXPECT_EQ(bytesOf(path), before);
}

TEST_F(DataFile, AFullDiskFailsTheSaveAndLeavesTheFile) {
    fillStores();
    ASSERT_TRUE(File::SaveFile());
    const QByteArray before = bytesOf(path);
    newProject(QStringLiteral("Added later"));
    // Files may grow no further than 512 bytes: the write itself fails, as
    // on a full disk (EFBIG instead of the signal).
    bool saved512 = true;
    {
        FileSizeLimit limit(512);
        ASSERT_TRUE(limit.ok());
        saved512 = File::SaveFile();
    }
    EXPECT_FALSE(saved512);
    EXPECT_EQ(bytesOf(path), before);
    EXPECT_EQ(QDir(TestHome::path()).entryList(QDir::Files).filter(QStringLiteral("data-")).size(), 1)
        << "no temporary file is left beside it";
}

// Damaged and refused files, opened or merged into open data: each fails with
// a message, and the open data (records, owner, the file's own settings) is
// what it was, as a save shows byte for byte.
TEST_F(DataFile, AFileThatFailsLeavesTheOpenDataAsItWas) {
    fillStores();
    ASSERT_TRUE(File::SaveFile());
    const QByteArray before = bytesOf(path);
    const QStringList lines = QString::fromUtf8(before).split(u'\n');
    auto lineOf = [&](const QString& start, int from = 0) {
        for (qsizetype i = from; i < lines.size(); ++i)
            if (lines[i].startsWith(start))
                return int(i);
        ADD_FAILURE() << "no line " << start.toStdString();
        return 0;
    };
    const int sessionLine = lineOf(QStringLiteral("first line"));
    const int devicesLine = lineOf(QStringLiteral("Ann's phone"));
    const int lastProject = lineOf(QStringLiteral("###Project"), lineOf(QStringLiteral("Favourite")));
    auto cut = [&](int keep) { return lines.mid(0, keep).join(u'\n'); };
    auto withVersion = [&](const char* v) {
        QStringList l = lines;
        l[2] = QString::fromLatin1(v);
        return l.join(u'\n');
    };
    struct Row {
        const char* what;
        QString text;
        const char* message;
        bool afterRecords;  // a merge reads no further than the records
    } rows[] = {
        {"cut in a session's notes", cut(sessionLine + 1), "unable to read your data file", false},
        {"cut before the last project", cut(lastProject), "unable to read your data file", false},
        {"cut in the paired devices", cut(devicesLine + 1), "", true},
        {"cut before the closing count", cut(lines.size() - 2), "", true},
        {"version 25", withVersion("25"), "from a newer version", false},
        {"version 7", withVersion("7"), "from an old version", false},
        {"no magic value", QString(lines.join(u'\n')).replace(QStringLiteral("BellwickDataFile"), QStringLiteral("X")),
         "not a valid Bellwick file", false},
    };
    const QString other = TestHome::path() + QStringLiteral("/other.bwd");
    for (const bool merge : {false, true}) {
        for (const Row& row : rows) {
            if (merge && row.afterRecords)
                continue;
            SCOPED_TRACE(std::string(merge ? "merged: " : "opened: ") + row.what);
            writeText(other, row.text);
            asked.clear();
            ImportStyle style = ImportStyle::Open();
            if (merge) {
                style.Style = 2;
                style.ReadWindows = false;
            }
            EXPECT_FALSE(File::ReadFile(other, style, merge));
            if (*row.message) {
                ASSERT_EQ(asked.size(), 1);
                EXPECT_TRUE(asked[0].contains(QString::fromLatin1(row.message))) << asked[0].toStdString();
            }
            flush();
            ASSERT_TRUE(File::SaveFile());
            EXPECT_EQ(difference(QString::fromUtf8(bytesOf(path)).split(u'\n'), lines), "");
        }
    }
    // The same file whole is merged (a merge reads records only), and an
    // open of a damaged file into emptied stores leaves them empty.
    writeText(other, lines.join(u'\n'));
    ImportStyle merge;
    merge.Style = 2;
    EXPECT_TRUE(File::ReadFile(other, merge, true));
    eraseAll();
    writeText(other, cut(sessionLine + 1));
    EXPECT_FALSE(File::ReadFile(other, ImportStyle::Open(), false));
    EXPECT_EQ(app->SessionKeeper->GetSessionCount(), 0);
    EXPECT_EQ(app->ClientKeeper->Count(), 0);
    EXPECT_EQ(app->CatKeeper->FindCategory(QStringLiteral("Design"), false), nullptr);
    EXPECT_TRUE(app->ProjectKeeper->GetAllProjects().empty());
    QFile::remove(other);
}

// The default project is the one of exactly its name, also beside projects
// whose names differ from it only in letter case or blanks.
TEST_F(DataFile, TheDefaultProjectComesBackAmongNamesakes) {
    for (const char* chosen : {"Web", "web", " Web "}) {
        SCOPED_TRACE(chosen);
        eraseAll();
        for (const char* name : {"Web", "web", " Web "})
            newProject(QString::fromLatin1(name));
        app->Prefs->SetDefaultProject(app->ProjectKeeper->FindProject(QString::fromLatin1(chosen), true));
        ASSERT_EQ(app->Prefs->GetDefaultProject()->Name(), QString::fromLatin1(chosen));
        flush();
        ASSERT_TRUE(File::SaveFile());
        eraseAll();
        ASSERT_TRUE(File::ReadFile(path, ImportStyle::Open(), false));
        ASSERT_TRUE(app->Prefs->GetDefaultProject());
        EXPECT_EQ(app->Prefs->GetDefaultProject()->Name(), QString::fromLatin1(chosen));
    }
}

// A category merged from another copy under a UID the store holds is the
// same category, renamed there or not: it is listed once, its sessions and
// the projects' defaults keep it, and whichever side changed it last gives
// its name and rate. The file saved after the merge opens with every session
// still in it.
TEST_F(DataFile, AMergedCategoryOfAHeldUIDStaysOneCategoryWithAllItsSessions) {
    struct Row {
        const char* what;
        qint64 otherCopyChangedLater;  // seconds, negative for earlier
        const char* name;
        qint64 rateUnits;
    } rows[] = {
        {"renamed later in the other copy", 3600, "Design & UX", 95},
        {"renamed earlier in the other copy", -3600, "Design", 80},
    };
    const QString other = TestHome::path() + QStringLiteral("/other copy.bwd");
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const Date changed = Date::fromTotalSeconds(Date::now().TotalSeconds() + double(row.otherCopyChangedLater),
                                                    Date::now().GMTOffset());
        // The other copy: "Design" renamed, with a session of its own.
        eraseAll();
        auto there = Category::make(QStringLiteral("Design & UX"), Currency::fromUnits(95), 0x112233,
                                    QStringLiteral("C-DESIGN"));
        app->CatKeeper->AddNewCategory(there, true);
        there->SetLastModified(changed);
        auto web = newProject(QStringLiteral("Web"));
        web->AddSession(Date::now(), 600, QStringLiteral("there"), there, Currency(), Currency(),
                        QStringLiteral("S-THERE"), true, false, nullptr, false, QStringLiteral("CAL-T"), true, false);
        flush();
        app->Prefs->FilePath = FolderItem(other);
        ASSERT_TRUE(File::SaveFile());

        // This copy: "Design" with a session and as the project's default.
        eraseAll();
        auto here = Category::make(QStringLiteral("Design"), Currency::fromUnits(80), 0x112233,
                                   QStringLiteral("C-DESIGN"));
        app->CatKeeper->AddNewCategory(here, true);
        here->SetLastModified(Date::now());
        web = newProject(QStringLiteral("Web"));
        web->SetDefaultCategory(here);
        web->AddSession(Date::now(), 600, QStringLiteral("here"), here, Currency(), Currency(),
                        QStringLiteral("S-HERE"), true, false, nullptr, false, QStringLiteral("CAL-H"), true, false);
        flush();
        app->Prefs->FilePath = FolderItem(path);

        ImportStyle merge;
        merge.Style = 2;
        ASSERT_TRUE(File::ReadFile(other, merge, true)) << newWarnings().toStdString();
        flush();
        auto check = [&](const char* when) {
            SCOPED_TRACE(when);
            const auto all = app->CatKeeper->GetAll();
            const auto design = app->CatKeeper->FindCategoryByUID(QStringLiteral("C-DESIGN"));
            ASSERT_TRUE(design);
            EXPECT_EQ(std::count_if(all.begin(), all.end(),
                                    [](const auto& c) { return c->UID() == QStringLiteral("C-DESIGN"); }),
                      1);
            EXPECT_EQ(design->Name(), QString::fromUtf8(row.name));
            EXPECT_EQ(design->Rate(), Currency::fromUnits(row.rateUnits));
            for (const char* uid : {"S-HERE", "S-THERE"}) {
                const auto s = app->SessionKeeper->GetSession(QString::fromLatin1(uid));
                ASSERT_TRUE(s) << uid;
                EXPECT_EQ(s->TheCategory(), design) << uid;
            }
            const auto project = app->ProjectKeeper->FindProject(QStringLiteral("Web"));
            ASSERT_TRUE(project);
            EXPECT_EQ(project->DefaultCategoryField(), design);
        };
        check("after the merge");
        ASSERT_TRUE(File::SaveFile());
        eraseAll();
        newWarnings();
        ASSERT_TRUE(File::ReadFile(path, ImportStyle::Open(), false));
        flush();
        check("after a save and an open");
        EXPECT_FALSE(newWarnings().contains("Bad category found on read"));
    }
    QFile::remove(other);
}

// With no file open (as after closing one) the file is read once, straight
// into the stores: every cut of it fails and leaves nothing behind (records,
// members, owner, waiting posts), and the whole file still reads back to the
// same bytes.
TEST_F(DataFile, AFileOpenedWithNothingOpenReadsOnceAndAFailureLeavesNothing) {
    fillStores();
    ASSERT_TRUE(File::SaveFile());
    const QByteArray before = bytesOf(path);
    const QStringList lines = QString::fromUtf8(before).split(u'\n');
    auto closeFile = [&] {
        flush();
        ReadStaging::EraseWhatWasRead(*app);
        File::FileLoaded = false;
    };
    closeFile();
    ASSERT_TRUE(ReadStaging::NothingOpen(*app));
    File::SetCurrentEmployee(QStringLiteral("Before"), QStringLiteral("BF"));
    app->Prefs->DefaultProjectName = QStringLiteral("Kept");

    const QString other = TestHome::path() + QStringLiteral("/cut.bwd");
    int cuts = 0;
    for (qsizetype keep = lines.size() - 1; keep > 4; keep -= 5) {
        while (keep > 4 && lines[keep].startsWith(QLatin1String("###")))
            --keep;
        SCOPED_TRACE(QStringLiteral("cut before line %1").arg(keep + 1).toStdString());
        writeText(other, lines.mid(0, keep).join(u'\n'));
        EXPECT_FALSE(File::ReadFile(other, ImportStyle::Open(), false));
        EXPECT_TRUE(ReadStaging::NothingOpen(*app));
        EXPECT_EQ(File::CurrentEmployeeName(), "Before");
        EXPECT_EQ(app->Prefs->DefaultProjectName, "Kept");
        ++cuts;
    }
    EXPECT_GT(cuts, 20);
    QFile::remove(other);

    ASSERT_TRUE(File::ReadFile(path, ImportStyle::Open(), false)) << newWarnings().toStdString();
    EXPECT_FALSE(ReadStaging::NothingOpen(*app));
    File::FileLoaded = true;
    flush();
    ASSERT_TRUE(File::SaveFile());
    EXPECT_EQ(difference(QString::fromUtf8(bytesOf(path)).split(u'\n'), lines), "");

    // Anything open, or waiting to be told, takes the read through scratch
    // stores.
    EXPECT_FALSE(ReadStaging::NothingOpen(*app)) << "a file is loaded";
    closeFile();
    app->SessionBroadcaster->Broadcast(QVariant(1), nullptr, QStringLiteral("waiting"));
    EXPECT_FALSE(ReadStaging::NothingOpen(*app)) << "a post waits";
    app->SessionBroadcaster->EraseAll();
    ASSERT_TRUE(ReadStaging::NothingOpen(*app));
    app->SyncKeyKeeper->AddSyncKey(QStringLiteral("KEY-2"), QStringLiteral("Bo's phone"));
    EXPECT_FALSE(ReadStaging::NothingOpen(*app)) << "a paired device";
    app->SyncKeyKeeper->EraseAll();
    newProject(QStringLiteral("Only"));
    EXPECT_FALSE(ReadStaging::NothingOpen(*app)) << "a project";
}

// The child half of the test below: opens the file named by the parent and
// saves it over the target, killing itself with SIGKILL at the stage named.
TEST_F(DataFile, DISABLED_SaveKilledAtAStage) {
    const QString source = qEnvironmentVariable("BW_SAVE_SOURCE");
    const QString target = qEnvironmentVariable("BW_SAVE_TARGET");
    const int stage = qEnvironmentVariableIntValue("BW_SAVE_STAGE");
    ASSERT_FALSE(source.isEmpty());
    eraseAll();
    ASSERT_TRUE(File::ReadFile(source, ImportStyle::Open(), false));
    app->Prefs->FilePath = FolderItem(target);
    static int killAt;
    killAt = stage;
    SafeFileWriter::detail::OnStageForTests([](SafeFileWriter::detail::Stage s) {
        if (int(s) == killAt)
            ::raise(SIGKILL);
    });
    File::SaveFile();
    ADD_FAILURE() << "the save went through stage " << stage;
}

TEST_F(DataFile, ASaveKilledAtEachStageLeavesTheOldFileOrTheNewOne) {
    fillStores();
    ASSERT_TRUE(File::SaveFile());
    const QByteArray oldBytes = bytesOf(path);
    // The new content: more records, saved elsewhere.
    newProject(QStringLiteral("Added later"));
    const QString source = TestHome::path() + QStringLiteral("/new.bwd");
    app->Prefs->FilePath = FolderItem(source);
    ASSERT_TRUE(File::SaveFile());
    app->Prefs->FilePath = FolderItem(path);
    const QByteArray newBytes = bytesOf(source);
    ASSERT_NE(oldBytes, newBytes);

    using S = SafeFileWriter::detail::Stage;
    const struct {
        S stage;
        bool renamed;
    } stages[] = {{S::TemporaryCreated, false}, {S::PartWritten, false}, {S::Written, false},
                  {S::Flushed, false},          {S::Closed, false},      {S::Renamed, true},
                  {S::FolderFlushed, true}};
    for (const auto& st : stages) {
        SCOPED_TRACE(int(st.stage));
        writeText(path, QString::fromUtf8(oldBytes));
        QStringList env = QProcessEnvironment::systemEnvironment().toStringList();
        env << QStringLiteral("BW_SAVE_SOURCE=") + source << QStringLiteral("BW_SAVE_TARGET=") + path
            << QStringLiteral("BW_SAVE_STAGE=") + QString::number(int(st.stage));
        std::vector<QByteArray> envBytes;
        for (const QString& e : env)
            envBytes.push_back(e.toLocal8Bit());
        std::vector<char*> envp;
        for (auto& e : envBytes)
            envp.push_back(e.data());
        envp.push_back(nullptr);
        QByteArray program = QCoreApplication::applicationFilePath().toLocal8Bit();
        QByteArray filter("--gtest_filter=DataFile.DISABLED_SaveKilledAtAStage");
        QByteArray disabled("--gtest_also_run_disabled_tests");
        char* argv[] = {program.data(), filter.data(), disabled.data(), nullptr};
        pid_t child = 0;
        ASSERT_EQ(posix_spawn(&child, program.constData(), nullptr, nullptr, argv, envp.data()), 0);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the child was not killed; status " << status;
        EXPECT_EQ(WTERMSIG(status), SIGKILL);
        EXPECT_EQ(bytesOf(path), st.renamed ? newBytes : oldBytes);
    }
    QFile::remove(source);
    // Each save killed before its rename left its temporary beside the
    // target; the next save removes them all.
    const QStringList temporaries{QLatin1Char('.') + QFileInfo(path).fileName() + QStringLiteral(".tmp-*")};
    EXPECT_EQ(QDir(TestHome::path()).entryList(temporaries, QDir::Files | QDir::Hidden).size(), 5);
    ASSERT_TRUE(File::SaveFile());
    EXPECT_EQ(QDir(TestHome::path()).entryList(temporaries, QDir::Files | QDir::Hidden), QStringList());
}

// While a read shows its messages the file lock is free: a save (here another
// thread taking the lock) never waits on a message the user has not answered.
TEST_F(DataFile, ReadMessagesComeAfterTheFileLockIsLetGo) {
    fillStores();
    ASSERT_TRUE(File::SaveFile());
    const QStringList lines = QString::fromUtf8(bytesOf(path)).split(u'\n');
    QStringList older = lines;
    older[2] = QStringLiteral("23");
    const auto notes = std::find_if(lines.begin(), lines.end(), [](const QString& l) { return l.startsWith("first line"); });
    ASSERT_NE(notes, lines.end());
    QStringList damaged = lines.mid(0, notes - lines.begin() + 1);
    QStringList lockFreeWhenAsked;
    std::vector<std::thread> savers;
    File::SetAskerForTests([&](const QString& message, bool) {
        auto taken = std::make_shared<std::atomic<bool>>(false);
        savers.emplace_back([taken] {
            ThreadKeeper::FileActivityScope locked;
            *taken = true;
        });
        if (waitUntil([&] { return taken->load(); }, 10000))
            lockFreeWhenAsked << message.left(20);
        return true;
    });
    for (const QStringList& text : {older, damaged}) {
        writeText(path, text.join(u'\n'));
        eraseAll();
        File::ReadFile(path, ImportStyle::Open(), false);
    }
    for (auto& t : savers)
        t.join();
    // The older file is asked about, then fails on the current layout; the
    // damaged one fails in its projects.
    EXPECT_EQ(lockFreeWhenAsked,
              QStringList({"Your data is ready t", "Bellwick was unable ", "Bellwick was unable "}));
}

// A style made with no arguments reads the records only: no settings of the
// file, no devices, no modification time.
TEST_F(DataFile, APlainStyleReadsTheRecordsOnly) {
    fillStores();
    ASSERT_TRUE(File::SaveFile());
    eraseAll();
    File::lastFileModificationDate = 0;
    const ImportStyle plain;
    EXPECT_EQ(plain.Style, 0);
    EXPECT_FALSE(plain.ReadWindows || plain.DisableiCalIntegration || plain.DontImportCategories ||
                 plain.DontImportSessions || plain.ReassignAllEmployees);
    EXPECT_TRUE(File::ReadFile(path, plain, false));
    EXPECT_TRUE(app->ProjectKeeper->FindProject(QStringLiteral("Web")));
    EXPECT_FALSE(app->SyncKeyKeeper->HaveSyncKey("KEY-1"));
    EXPECT_FALSE(app->DeletedItems->HaveUID("young-uid"));
    EXPECT_EQ(File::lastFileModificationDate.load(), 0);
}

}  // namespace
