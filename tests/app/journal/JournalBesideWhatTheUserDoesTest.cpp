// The journal beside what a user does to the data file and around it: team
// members and the project menu brought back after a kill; an export for older
// versions or a backup cut by a kill at any point of their writes, which must
// leave the journal's changes for the next start; and a start that finds the
// data file put back from a backup, edited by hand or gone, which must never
// lay the journal over a file it did not begin on, nor drop it.
#include "tests/app/journal/JournalFixture.h"
#include "tests/support/ImmutableMark.h"

#include "model/category/Category.h"
#include "model/employee/cEmployee.h"
#include "model/session/Expense.h"
#include "reports/merge/ListBoxFileDrop.h"
#include "reports/merge/MergeWin.h"

#include <QDir>
#include <QFileInfo>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <vector>

namespace {

using Stage = SafeFileWriter::detail::Stage;
using JournalBesideWhatTheUserDoes = JournalFixture;

const QStringList kMenu{"", "Office", "---", "Web", "No Project"};

QStringList menuOf(App& app) {
    QStringList menu;
    app.ProjectKeeper->GetMenu(menu);
    return menu;
}

// A3, A5: a team member with a project rate, and the project menu put in
// another order with a divider, each only in the journal when the run dies.
TEST_F(JournalBesideWhatTheUserDoes, MembersAndTheProjectMenuComeBack) {
    auto web = loadNewFile();
    auto office = std::make_shared<Project>(QStringLiteral("Office"), QString());
    app->ProjectKeeper->AddNewProject(office, false, false);
    ASSERT_TRUE(File::SaveFile());

    auto dana = app->EmployeeKeeper->CreateNewEmployeeLocal(QStringLiteral("Dana Lee"), QStringLiteral("DL"));
    ASSERT_NE(dana, nullptr);
    dana->Email = QStringLiteral("dana@example.com");
    app->EmployeeKeeper->MemberKeysChanged();
    ASSERT_TRUE(web->SetEmployeeRateByEmail(QStringLiteral("dana@example.com"), Currency::fromUnits(95), false));
    // As the project manager saves a menu put in order by hand: a divider
    // after Office, then each project's place.
    office->SetdividerFollows(true);
    int64_t place = 0;
    for (const auto& p : {office, web, app->ProjectKeeper->FindProject(QStringLiteral("No Project"), true)}) {
        ASSERT_NE(p, nullptr);
        p->Freeze = true;
        p->SetMenuOrder(place++);
        p->Freeze = false;
        p->JustModified(false);
    }
    app->ProjectKeeper->ReorderMenuByMenuOrder();
    ASSERT_EQ(menuOf(*app), kMenu);
    killAndStart();

    int danas = 0;
    for (const auto& m : app->EmployeeKeeper->GetAllEmployees())
        danas += m->GetName() == QStringLiteral("Dana Lee") ? 1 : 0;
    EXPECT_EQ(danas, 1);
    const auto back = app->EmployeeKeeper->GetEmployeeByName(QStringLiteral("Dana Lee"), true);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(app->ProjectKeeper->FindProject(QStringLiteral("Web"), true)->GetEmployeeRate(back),
              Currency::fromUnits(95));
    EXPECT_EQ(menuOf(*app), kMenu);
    EXPECT_TRUE(toldOfRecovery());

    // And what came back was saved: a clean start reads it from the file.
    startFromFileOnDisk();
    EXPECT_EQ(menuOf(*app), kMenu);
    const auto again = app->EmployeeKeeper->GetEmployeeByName(QStringLiteral("Dana Lee"), true);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(app->ProjectKeeper->FindProject(QStringLiteral("Web"), true)->GetEmployeeRate(again),
              Currency::fromUnits(95));
}

// A1, A4, A6: changes and removals of records beside sessions, each only in
// the journal at the kill: an expense's amount, an expense deleted, the rate
// of one of two categories whose names differ in letter case, and a team
// member removed with her sessions.
struct RecordChange {
    const char* name;
    std::function<void(JournalFixture&, App&)> before;  // saved to the file
    std::function<void(App&)> change;                   // in the journal only
    std::function<void(App&)> check;
};

void PrintTo(const RecordChange& c, std::ostream* os) {
    *os << c.name;
}

class RecordChangesAfterAKill : public JournalFixture, public ::testing::WithParamInterface<RecordChange> {};

std::shared_ptr<Category> categoryNamed(App& a, const char* name) {
    for (const auto& c : a.CatKeeper->GetAll(true))
        if (c->Name() == QString::fromUtf8(name))
            return c;
    return nullptr;
}

TEST_P(RecordChangesAfterAKill, TheChangeIsBackAndSavedOnce) {
    const RecordChange& c = GetParam();
    loadNewFile();
    c.before(*this, *app);
    ASSERT_TRUE(File::SaveFile());
    c.change(*app);
    killAndStart();
    EXPECT_TRUE(toldOfRecovery());
    c.check(*app);
    startFromFileOnDisk();
    c.check(*app);
}

std::vector<RecordChange> recordChanges() {
    const auto web = [](App& a) { return a.ProjectKeeper->FindProject(QStringLiteral("Web"), true); };
    const auto addExpense = [web](JournalFixture&, App& a) {
        web(a)->AddExpense(Date::now(), 0, QStringLiteral("Taxi & <b>"), nullptr, Currency::fromDouble(45.5),
                           Currency(), QString(), true, false, nullptr, false, QString(), true);
    };
    const auto expense = [](App& a) -> std::shared_ptr<Session> {
        for (const auto& s : a.SessionKeeper->GetAllSessions())
            if (!s->Invisible() && s->Comment() == QStringLiteral("Taxi & <b>"))
                return s;
        return nullptr;
    };
    return {
        {"ExpenseAmount", addExpense,
         [expense](App& a) {
             auto e = expense(a);
             e->SetMoney(Currency::fromDouble(12.25));
             e->Update(false, false, std::nullopt, false);
         },
         [expense](App& a) {
             auto e = expense(a);
             ASSERT_NE(e, nullptr);
             EXPECT_EQ(e->ExpenseAmount(), Currency::fromDouble(12.25));
         }},
        {"ExpenseDeleted", addExpense, [expense](App& a) { expense(a)->Delete(false, nullptr, true, false); },
         [expense](App& a) { EXPECT_EQ(expense(a), nullptr); }},
        {"RateOfACaseTwinCategory",
         [](JournalFixture&, App& a) {
             a.CatKeeper->AddNewCategory(Category::make(QStringLiteral("Design"), Currency::fromUnits(80), 0x3366cc,
                                                        QString()),
                                         true);
             a.CatKeeper->AddNewCategory(Category::make(QStringLiteral("design"), Currency::fromUnits(40), 0x993399,
                                                        QString()),
                                         true);
         },
         [](App& a) { categoryNamed(a, "design")->SetRate(Currency::fromUnits(45)); },
         [](App& a) {
             ASSERT_NE(categoryNamed(a, "Design"), nullptr);
             ASSERT_NE(categoryNamed(a, "design"), nullptr);
             EXPECT_EQ(categoryNamed(a, "Design")->Rate(), Currency::fromUnits(80));
             EXPECT_EQ(categoryNamed(a, "design")->Rate(), Currency::fromUnits(45));
         }},
        {"MemberRemovedWithHerSessions",
         [web](JournalFixture& f, App& a) {
             auto bo = a.EmployeeKeeper->CreateNewEmployeeLocal(QStringLiteral("Bo Lund"), QStringLiteral("BL"));
             f.addSession(web(a), 1200, QStringLiteral("Bo's work"))->SetEmployee(bo);
         },
         [](App& a) {
             a.EmployeeKeeper->Remove(a.EmployeeKeeper->GetEmployeeByName(QStringLiteral("Bo Lund"), true), true);
         },
         [web](App& a) {
             EXPECT_EQ(a.EmployeeKeeper->GetEmployeeByName(QStringLiteral("Bo Lund"), true), nullptr);
             QStringList notes;
             for (const auto& s : web(a)->GetAllSessions())
                 if (!s->Invisible())
                     notes << s->Comment();
             EXPECT_EQ(notes, QStringList({"work"}));
         }},
    };
}

INSTANTIATE_TEST_SUITE_P(EachRecord, RecordChangesAfterAKill, ::testing::ValuesIn(recordChanges()),
                         [](const ::testing::TestParamInfo<RecordChange>& info) {
                             return std::string(info.param.name);
                         });

// B3, B4: the export for older versions and a backup write files of their
// own; a run killed at any point of those writes leaves the data file as last
// saved beside the journal, and the next start brings the change back once.
// The export's target is either absent or whole, never half a file.
TEST_F(JournalBesideWhatTheUserDoes, AKillDuringAnExportOrABackupLosesNoneOfTheJournal) {
    auto web = loadNewFile();
    addSession(web, 2700, QStringLiteral("typed before the export"));
    flush();
    const QString exported = dir->path() + QStringLiteral("/For the old laptop.bwd");

    std::vector<OnDisk> seen;
    ASSERT_TRUE(writeWithKillPoints([&] { return File::SaveFileAsVersion1(exported); }, seen));
    ASSERT_FALSE(seen.empty()) << "the export is written through the safe writer";
    const QByteArray whole = TestFiles::readFile(exported);
    ASSERT_TRUE(whole.contains("typed before the export"));
    EXPECT_FALSE(TestFiles::readFile(dataPath()).contains("typed before the export"))
        << "the export leaves the data file as it was";

    for (const OnDisk& at : seen) {
        SCOPED_TRACE(int(at.stage));
        startNewShell();
        ASSERT_NO_FATAL_FAILURE(leaveOnDisk(at));
        dialogs.asked.clear();
        ASSERT_TRUE(File::OpenThisDocument(FolderItem(dataPath())));
        EXPECT_EQ(notesIn(QStringLiteral("Web")), QStringList({"typed before the export", "work"}));
        EXPECT_TRUE(toldOfRecovery());
        File::EraseAllData();
    }
    // After the export, with no save between: a kill still brings it back.
    startNewShell();
    ASSERT_NO_FATAL_FAILURE(leaveOnDisk(seen.back()));
    ASSERT_TRUE(File::OpenThisDocument(FolderItem(dataPath())));
    addSession(app->ProjectKeeper->FindProject(QStringLiteral("Web")), 60, QStringLiteral("after the export"));
    flush();
    ASSERT_TRUE(File::SaveFileAsVersion1(exported));
    killAndStart();
    EXPECT_EQ(notesIn(QStringLiteral("Web")), QStringList({"after the export", "typed before the export", "work"}));
}

TEST_F(JournalBesideWhatTheUserDoes, AKillDuringBackupNowBringsTheChangeBack) {
    auto web = loadNewFile();
    addSession(web, 1800, QStringLiteral("typed before Backup Now"));
    flush();
    std::vector<OnDisk> seen;
    const QString copy = dir->path() + QStringLiteral("/Now.bwd");
    dialogs.files = {FolderItem(copy)};
    dialogs.answers = {UserDialogs::Answer::No};
    ASSERT_TRUE(writeWithKillPoints([&] { return app->mBackupNow() == Shell::BackupOutcome::Made; }, seen));
    ASSERT_TRUE(TestFiles::readFile(copy).contains("typed before Backup Now"));
    ASSERT_FALSE(seen.empty());
    for (const OnDisk& at : seen) {
        SCOPED_TRACE(int(at.stage));
        startNewShell();
        ASSERT_NO_FATAL_FAILURE(leaveOnDisk(at));
        dialogs.asked.clear();
        ASSERT_TRUE(File::OpenThisDocument(FolderItem(dataPath())));
        EXPECT_EQ(notesIn(QStringLiteral("Web")), QStringList({"typed before Backup Now", "work"}));
        const auto typed = sessionNoted(QStringLiteral("typed before Backup Now"));
        ASSERT_NE(typed, nullptr);
        EXPECT_EQ(typed->GetTimeUnrounded(), 1800);
        File::EraseAllData();
    }
}

// B1: Merge Files of two people's files, the run killed once the first is
// read and before the second is: the next start brings the first file's
// project back whole, with its one session once, and nothing of the second.
TEST_F(JournalBesideWhatTheUserDoes, AKillBetweenTheFilesOfAMergeBringsBackWholeFilesOnly) {
    const auto fileWithProject = [&](const QString& name, int64_t seconds) {
        return anotherPersonsFile(dir->path() + QLatin1Char('/') + name + QStringLiteral(".bwd"), name, seconds);
    };
    const QString a = fileWithProject(QStringLiteral("From A"), 900);
    const QString b = fileWithProject(QStringLiteral("From B"), 1200);
    loadNewFile();
    ASSERT_TRUE(File::SaveFile());
    ASSERT_FALSE(app->ProjectKeeper->FindProject(QStringLiteral("From A"), true));

    MergeWin* merge = MergeWin::ShowShared();
    ASSERT_TRUE(merge);
    merge->DragBox->ReceiveFolder(FolderItem(a));
    merge->DragBox->ReceiveFolder(FolderItem(b));
    ASSERT_EQ(merge->DragBox->Files.size(), 2);
    QByteArray journalAtTheKill;
    QByteArray dataAtTheKill;
    struct stat atTheKill {};
    int reads = 0;
    MergeWin::SetReaderForTests([&](const QString& path, const ImportStyle& style, bool keepUser) {
        if (++reads == 2) {
            // What a kill now leaves: every change heard so far on disk.
            flush();
            journalAtTheKill = TestFiles::readFile(journalPath());
            dataAtTheKill = TestFiles::readFile(dataPath());
            ::stat(QFile::encodeName(dataPath()).constData(), &atTheKill);
        }
        return File::ReadFile(path, style, keepUser);
    });
    merge->MergeBut_Action();
    QCoreApplication::processEvents();
    MergeWin::SetReaderForTests({});
    if (MergeWin::Shared())
        MergeWin::Shared()->close();
    ASSERT_EQ(reads, 2);
    ASSERT_EQ(notesIn(QStringLiteral("From B")), QStringList({"From B"})) << "the merge itself took both";
    ASSERT_FALSE(journalAtTheKill.isEmpty());

    startNewShell();
    OnDisk left{Stage::Renamed, dataAtTheKill, journalAtTheKill, atTheKill.st_mtim};
    ASSERT_NO_FATAL_FAILURE(leaveOnDisk(left));
    dialogs.asked.clear();
    ASSERT_TRUE(File::OpenThisDocument(FolderItem(dataPath())));
    EXPECT_EQ(notesIn(QStringLiteral("From A")), QStringList({"From A"}));
    const auto fromA = sessionNoted(QStringLiteral("From A"));
    ASSERT_NE(fromA, nullptr);
    EXPECT_EQ(fromA->GetTimeUnrounded(), 900);
    EXPECT_FALSE(app->ProjectKeeper->FindProject(QStringLiteral("From B"), true));
    EXPECT_EQ(sessionNoted(QStringLiteral("From B")), nullptr);
    EXPECT_EQ(notesIn(QStringLiteral("Web")), QStringList({"work"}));
}

// C2, C3: a killed run's journal beside a file whose folder takes no writes
// at the next start (a stick mounted read-only, a colleague's folder). The
// file opened read-only still shows the work the journal kept, and the
// journal, which can not be removed or replaced there, is not applied a
// second time once the folder takes writes again.
TEST_F(JournalBesideWhatTheUserDoes, AJournalBesideAFolderThatRefusesWritesIsNeitherLostNorDoubled) {
    auto web = loadNewFile();
    addSession(web, 1500, QStringLiteral("typed before the kill"));
    flush();
    startNewShell();
    ImmutableMark locked(dir->path());
    if (!locked.held())
        GTEST_SKIP() << "this file system has no immutable mark";

    dialogs.asked.clear();
    dialogs.answers = {UserDialogs::Answer::Yes, UserDialogs::Answer::Ok, UserDialogs::Answer::Ok};
    ASSERT_TRUE(File::OpenThisDocument(FolderItem(dataPath()))) << dialogs.asked.join(" | ").toStdString();
    EXPECT_TRUE(askedAbout(QStringLiteral("Open Read-Only File?"))) << dialogs.asked.join(" | ").toStdString();
    EXPECT_EQ(notesIn(QStringLiteral("Web")), QStringList({"typed before the kill", "work"}))
        << dialogs.asked.join(" | ").toStdString();
    EXPECT_TRUE(toldOfRecovery());
    EXPECT_TRUE(QFile::exists(journalPath())) << "the folder let nothing go";
    EXPECT_FALSE(TestFiles::readFile(dataPath()).contains("typed before the kill"));
    File::CloseWithoutSaving(false);

    // The folder takes writes again; the next start finds the same journal
    // and brings its work back once.
    locked.release();
    startNewShell();
    dialogs.asked.clear();
    dialogs.answers = {};
    ASSERT_TRUE(File::OpenThisDocument(FolderItem(dataPath())));
    EXPECT_EQ(notesIn(QStringLiteral("Web")), QStringList({"typed before the kill", "work"}));
    startFromFileOnDisk();
    EXPECT_EQ(notesIn(QStringLiteral("Web")), QStringList({"typed before the kill", "work"}));
}

// D7 (added after reading how a journal is named): the data file reached
// through a link (a link to the file, or to its folder), the run killed, and
// the next start opening it by the other path (the file double-clicked where
// it really is, or the preferences naming the link). Either way it is one
// file: its journal is found and the work comes back, once.
TEST_F(JournalBesideWhatTheUserDoes, AFileReachedThroughALinkFindsItsJournalByEitherPath) {
    loadNewFile();
    const QString viaFileLink = dir->path() + QStringLiteral("/Link.bwd");
    const QString linkedFolder = dir->path() + QStringLiteral("/Linked");
    ASSERT_TRUE(QFile::link(dataPath(), viaFileLink));
    ASSERT_TRUE(QFile::link(dir->path(), linkedFolder));
    const QString viaFolderLink = linkedFolder + QStringLiteral("/Work.bwd");
    const struct {
        const char* name;
        QString killedRun;
        QString nextStart;
    } rows[] = {
        {"link to the file, then the file", viaFileLink, dataPath()},
        {"the file, then the link to it", dataPath(), viaFileLink},
        {"a linked folder, then the folder", viaFolderLink, dataPath()},
    };
    int round = 0;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const QString notes = QStringLiteral("kept through a kill ") + QString::number(++round);
        startNewShell();
        dialogs.asked.clear();
        ASSERT_TRUE(File::OpenThisDocument(FolderItem(row.killedRun)));
        ASSERT_FALSE(toldOfRecovery());
        addSession(app->ProjectKeeper->FindProject(QStringLiteral("Web"), true), 60 * round, notes);
        flush();
        startNewShell();
        dialogs.asked.clear();
        ASSERT_TRUE(File::OpenThisDocument(FolderItem(row.nextStart)));
        EXPECT_TRUE(notesIn(QStringLiteral("Web")).contains(notes)) << notesIn(QStringLiteral("Web")).join(" | ").toStdString();
        EXPECT_TRUE(toldOfRecovery());
        EXPECT_TRUE(TestFiles::readFile(dataPath()).contains(notes.toUtf8())) << "what came back is saved";
        ASSERT_TRUE(File::SaveAndClose(false));
    }
    // Nothing of a journal is left beside the links once each start is done.
    EXPECT_TRUE(QDir(dir->path()).entryList({QStringLiteral(".Link.bwd.journal*")}, QDir::Files | QDir::Hidden).isEmpty());
}

// D1, D3, D4, D5: what the user did to the data file between the kill and the
// next start. Where the file is not the one the journal began on, the journal
// is not laid over it and is kept; the file's own records stand as they are.
struct FileAfterTheKill {
    const char* name;
    // Given the bytes and times of the file as the killed run left it, and
    // an older copy saved before, does to the data file what the user did.
    std::function<void(const QString& path, const QByteArray& older, const timespec& leftAt)> act;
    // Whether the journal's change may be applied (the file is still the one
    // it began on); otherwise it must be kept in the backups.
    bool mayApply;
    QStringList notesAfter;  // the Web project's notes the start must show (at least)
};

void PrintTo(const FileAfterTheKill& c, std::ostream* os) {
    *os << c.name;
}

void setTimes(const QString& path, const timespec& at) {
    const timespec times[2] = {at, at};
    ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0), 0);
}

class JournalAgainstTheFileFound : public JournalFixture, public ::testing::WithParamInterface<FileAfterTheKill> {};

TEST_P(JournalAgainstTheFileFound, TheJournalIsNeverLaidOverAnotherFileNorDropped) {
    const FileAfterTheKill& c = GetParam();
    auto web = loadNewFile();
    const QByteArray older = TestFiles::readFile(dataPath());
    addSession(web, 600, QStringLiteral("saved before the kill"));
    ASSERT_TRUE(File::SaveFile());
    addSession(app->ProjectKeeper->FindProject(QStringLiteral("Web")), 60, QStringLiteral("only in the journal"));
    flush();
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(dataPath()).constData(), &st), 0);
    startNewShell();
    ASSERT_NO_FATAL_FAILURE(c.act(dataPath(), older, st.st_mtim));

    dialogs.asked.clear();
    File::OpenThisDocument(FolderItem(dataPath()));
    bool applied = false;
    if (File::FileLoaded && app->ProjectKeeper->FindProject(QStringLiteral("Web"), true)) {
        const QStringList notes = notesIn(QStringLiteral("Web"));
        applied = notes.contains(QStringLiteral("only in the journal"));
        for (const QString& n : c.notesAfter)
            EXPECT_TRUE(notes.contains(n)) << n.toStdString() << " in " << notes.join(" | ").toStdString();
    }
    if (!c.mayApply)
        EXPECT_FALSE(applied) << "the journal laid over a file it did not begin on";
    if (!applied) {
        // Kept: beside the file still, or in the backups folder.
        bool kept = TestFiles::readFile(journalPath()).contains("only in the journal");
        for (const QString& name : QDir(backupPath()).entryList(QDir::Files))
            if (name.contains(QStringLiteral("Journal")) &&
                TestFiles::readFile(backupPath() + QLatin1Char('/') + name).contains("only in the journal"))
                kept = true;
        EXPECT_TRUE(kept) << "the journal's change is neither applied nor kept: "
                          << QDir(backupPath()).entryList(QDir::Files).join(" | ").toStdString();
    }
}

std::vector<FileAfterTheKill> filesAfterTheKill() {
    return {
        // The older backup copy put back with its own (older) time, as a
        // file manager's copy that keeps times does.
        {"RestoredFromABackup",
         [](const QString& path, const QByteArray& older, const timespec& leftAt) {
             QFile::remove(path);
             TestFiles::writeFile(path, older);
             timespec before = leftAt;
             before.tv_sec -= 3600;
             setTimes(path, before);
         },
         false, {"work"}},
        // One letter of a note changed by hand in a text editor: the same
        // size, a new time.
        {"EditedByHand",
         [](const QString& path, const QByteArray&, const timespec& leftAt) {
             QByteArray bytes = TestFiles::readFile(path);
             const qsizetype at = bytes.indexOf("saved before the kill");
             ASSERT_GE(at, 0);
             bytes[at] = 'S';
             TestFiles::writeFile(path, bytes);
             timespec later = leftAt;
             later.tv_sec += 120;
             setTimes(path, later);
         },
         false, {"Saved before the kill", "work"}},
        // The same hand edit with the file's time put back as it was: the
        // edit must stand whether or not the journal's change comes too.
        {"EditedByHandTimeKept",
         [](const QString& path, const QByteArray&, const timespec& leftAt) {
             QByteArray bytes = TestFiles::readFile(path);
             const qsizetype at = bytes.indexOf("saved before the kill");
             ASSERT_GE(at, 0);
             bytes[at] = 'S';
             TestFiles::writeFile(path, bytes);
             setTimes(path, leftAt);
         },
         true, {"Saved before the kill", "work"}},
        // The data file deleted (or its disk not there): nothing opens, and
        // the journal is not thrown away with nothing to apply it to.
        {"FileGone", [](const QString& path, const QByteArray&, const timespec&) { QFile::remove(path); }, false,
         {}},
    };
}

INSTANTIATE_TEST_SUITE_P(UserActs, JournalAgainstTheFileFound, ::testing::ValuesIn(filesAfterTheKill()),
                         [](const ::testing::TestParamInfo<FileAfterTheKill>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
