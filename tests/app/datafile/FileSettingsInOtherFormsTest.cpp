// The settings a data file carries for itself (its default project and
// category, the moments of its last backups, the cloud user who last signed
// in) through the copy for older versions, and the data file refused or held
// by another program: a file of a version this program can't take, opened or
// merged, is refused and kept; a file another program holds open and locked
// is saved whole.
#include "tests/app/datafile/LifeCycleFixture.h"
#include "tests/support/LocalTimeText.h"

#include "core/text/ImportStyle.h"
#include "model/SyncKeeperState.h"
#include "model/category/Category.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

class FileSettingsInOtherForms : public LifeCycleFixture {
protected:
    void TearDown() override {
        SyncKeeper::LastLoggedInUserName.clear();
        LifeCycleFixture::TearDown();
    }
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
    static Date at(const char* text) {
        return Date::fromQDateTime(QDateTime::fromMSecsSinceEpoch(localTextMs(QString::fromLatin1(text))));
    }
};

// C1, C2, A1, A2, A3, A4: projects "Design" and "design", categories
// "Billable" and "billable", the lower-case twins the defaults; four backup
// moments (a 29 February, the year's turn) and a cloud user with a non-BMP
// character. The copy for older versions and the data file saved after it
// each open with exactly these settings; the working file stays the one in
// use and is saved in the current format.
TEST_F(FileSettingsInOtherForms, TheCopyForOlderVersionsCarriesTheFilesOwnSettings) {
    loadNewFile();
    auto upper = std::make_shared<Project>(QStringLiteral("Design"), QString());
    auto lower = std::make_shared<Project>(QStringLiteral("design"), QString());
    app->ProjectKeeper->AddNewProject(upper, true, false);
    app->ProjectKeeper->AddNewProject(lower, true, false);
    auto Billable = Category::make(QStringLiteral("Billable"), Currency(), 0x112233, QString());
    auto billable = Category::make(QStringLiteral("billable"), Currency(), 0x445566, QString());
    app->CatKeeper->AddNewCategory(Billable, true);
    app->CatKeeper->AddNewCategory(billable, true);
    app->Prefs->SetDefaultProject(lower);
    app->Prefs->SetDefaultCat(billable);
    app->Prefs->BackupLastHourly = at("2024-02-29 23:30:00 +00:00");
    app->Prefs->BackupLastDaily = at("2024-02-29 00:00:00 +00:00");
    app->Prefs->BackupLastWeekly = at("2026-12-31 23:59:59 +00:00");
    app->Prefs->BackupLastMonthly = at("2027-01-01 00:00:00 +00:00");
    SyncKeeper::LastLoggedInUserName = QString::fromUtf8("d\xC3\xA1na+\xF0\x9D\x84\x9E@example.com");
    const QStringList expected = settings();
    ASSERT_TRUE(expected[0].endsWith(QLatin1String(" design")) && expected[1].endsWith(QLatin1String(" billable")))
        << expected.join(u'|').toStdString();
    upper.reset();
    lower.reset();
    Billable.reset();
    billable.reset();
    ASSERT_TRUE(File::SaveFile());

    const QString older = dir->path() + QStringLiteral("/Older.bwd");
    dialogs = ScriptedUserDialogs();
    dialogs.answers = {UserDialogs::Answer::Action};
    dialogs.files = {FolderItem(older)};
    app->ExportExportasVersion1_Action();
    ASSERT_TRUE(bytesOf(older).startsWith("###Bellwick Data File stored in file version 22 format."))
        << (dialogs.asked + fileMessages).join(u'|').toStdString();
    EXPECT_EQ(loadedPath(), QDir::toNativeSeparators(dataPath()));
    EXPECT_EQ(settings(), expected) << "the export changes nothing in memory";
    ASSERT_TRUE(File::SaveFile());
    EXPECT_EQ(bytesOf(dataPath()).split('\n').value(2), "24");

    for (const QString& path : {older, dataPath()}) {
        SCOPED_TRACE(path.toStdString());
        startNewShell();
        SyncKeeper::LastLoggedInUserName = QStringLiteral("someone@else.example");
        File::FileLoaded = false;
        dialogs = ScriptedUserDialogs();
        dialogs.answers = {UserDialogs::Answer::Ok};
        ASSERT_TRUE(File::OpenThisDocument(FolderItem(path)));
        EXPECT_EQ(settings(), expected);
    }
}

// D1, D3, D4: a first value this program can't take as its own format is
// refused with its reason, on an open and on a merge; the file keeps its
// bytes, and a merge adds nothing to the open file.
TEST_F(FileSettingsInOtherForms, AVersionThisProgramCannotTakeIsRefusedAndKept) {
    constexpr const char* kNewer = "from a newer version of Bellwick";
    constexpr const char* kOld = "from an old version of Bellwick";
    constexpr const char* kInvalid = "not a valid Bellwick file";
    const struct {
        const char* version;
        std::vector<const char*> told;  // one of these
    } rows[] = {
        {"25", {kNewer}},
        {"24.5", {kNewer}},
        {"24.000001", {kNewer}},
        {"1e300", {kNewer}},
        {"inf", {kNewer, kInvalid}},
        {"nan", {kNewer, kInvalid}},
        {"-3", {kOld, kInvalid}},
        {"7.9", {kOld}},
        {"0", {kInvalid}},
        {"abc", {kInvalid}},
        {"[EMPTY_LINE]", {kInvalid}},
    };
    loadNewFile();
    QList<QByteArray> lines = bytesOf(dataPath()).split('\n');
    ASSERT_EQ(lines[2], "24");
    const QString other = dir->path() + QStringLiteral("/Other.bwd");
    for (const auto& row : rows) {
        SCOPED_TRACE(row.version);
        lines[2] = row.version;
        const QByteArray text = lines.join('\n');
        writeText(other, text);

        startNewShell();
        File::FileLoaded = false;
        dialogs = ScriptedUserDialogs();
        fileMessages.clear();
        EXPECT_FALSE(File::OpenThisDocument(FolderItem(other)));
        QString told = (dialogs.asked + fileMessages).join(u'|');
        EXPECT_TRUE(std::any_of(row.told.begin(), row.told.end(),
                                [&](const char* t) { return told.contains(QLatin1String(t)); }))
            << told.toStdString();
        EXPECT_NE(loadedPath(), QDir::toNativeSeparators(other));
        EXPECT_EQ(bytesOf(other), text);

        File::FileLoaded = false;
        ASSERT_TRUE(File::OpenThisDocument(FolderItem(dataPath())));
        const QStringList before = visibleNotes();
        const qsizetype projects = app->ProjectKeeper->GetAllProjects().size();
        dialogs = ScriptedUserDialogs();
        fileMessages.clear();
        ImportStyle merge;
        merge.Style = 2;
        merge.DisableiCalIntegration = true;
        EXPECT_FALSE(File::ReadFile(other, merge, true));
        told = (dialogs.asked + fileMessages).join(u'|');
        EXPECT_TRUE(std::any_of(row.told.begin(), row.told.end(),
                                [&](const char* t) { return told.contains(QLatin1String(t)); }))
            << told.toStdString();
        EXPECT_EQ(visibleNotes(), before);
        EXPECT_EQ(qsizetype(app->ProjectKeeper->GetAllProjects().size()), projects);
        EXPECT_EQ(bytesOf(other), text);
    }
}

// E1: another program (a sync tool, an editor) has the data file open for
// writing and holds a lock on it while this program saves: the save goes
// through, the path holds the whole new file, and what the other program
// writes through its old handle afterwards doesn't reach it.
TEST_F(FileSettingsInOtherForms, AFileAnotherProgramHoldsOpenAndLockedIsSavedWhole) {
    enum class Lock { None, Fcntl, Flock };
    for (const Lock lock : {Lock::None, Lock::Fcntl, Lock::Flock}) {
        SCOPED_TRACE(int(lock));
        LifeCycleFixture::TearDown();
        LifeCycleFixture::SetUp();
        auto web = loadNewFile();
        const int fd = ::open(QFile::encodeName(dataPath()).constData(), O_WRONLY);
        ASSERT_GE(fd, 0);
        if (lock == Lock::Fcntl) {
            struct flock fl = {};
            fl.l_type = F_WRLCK;
            fl.l_whence = SEEK_SET;
            ASSERT_EQ(::fcntl(fd, F_SETLK, &fl), 0);
        } else if (lock == Lock::Flock) {
            ASSERT_EQ(::flock(fd, LOCK_EX | LOCK_NB), 0);
        }
        addSession(web, 1800, QStringLiteral("typed while it was held"));
        fileMessages.clear();
        EXPECT_TRUE(File::SaveFile()) << (dialogs.asked + fileMessages).join(u'|').toStdString();
        const QByteArray saved = bytesOf(dataPath());
        EXPECT_TRUE(saved.contains("typed while it was held"));
        EXPECT_TRUE(saved.endsWith("########")) << "whole";
        ASSERT_EQ(::write(fd, "JUNK", 4), 4);
        ::close(fd);
        EXPECT_EQ(bytesOf(dataPath()), saved);

        startNewShell();
        File::FileLoaded = false;
        ASSERT_TRUE(File::OpenThisDocument(FolderItem(dataPath())));
        EXPECT_EQ(visibleNotes(), (QStringList{"typed while it was held", "work"}));
    }
}

// B1: another person's file whose settings block names invoice number 5000
// (an older program kept it there) is merged: the open file's next invoice
// number stays the user's own, after the merge and after the next save.
TEST_F(FileSettingsInOtherForms, AMergedFilesInvoiceNumberLeavesTheUsersOwn) {
    loadNewFile();
    app->Prefs->InvoiceNumber = QStringLiteral("1042");
    const QString danas = otherFile(QStringLiteral("Dana.bwd"), QStringLiteral("dana's work"));
    QList<QByteArray> lines = bytesOf(danas).split('\n');
    const qsizetype slot =
        lines.indexOf("### Unused, Last hourly, daily, weekly, monthly backup. Default project and category name.") + 1;
    ASSERT_GT(slot, 0);
    ASSERT_EQ(lines[slot], "0");
    lines[slot] = "5000";
    writeText(danas, lines.join('\n'));

    ImportStyle merge;
    merge.Style = 2;
    merge.DisableiCalIntegration = true;
    ASSERT_TRUE(File::ReadFile(danas, merge, true));
    EXPECT_EQ(app->Prefs->InvoiceNumber, QStringLiteral("1042"));
    ASSERT_TRUE(File::SaveFile());
    EXPECT_EQ(app->Prefs->InvoiceNumber, QStringLiteral("1042"));
}

// D2 beside E1: while this program works on its data file, a newer version
// of the program (on another computer, through a shared folder) saves the
// file in its own format. Declining to save over it keeps it as it is;
// saving over it keeps the newer program's version among the backups, byte
// for byte, and the work typed here is in the file.
TEST_F(FileSettingsInOtherForms, ANewerProgramsSaveOverTheOpenFileIsKept) {
    for (const bool saveOver : {false, true}) {
        SCOPED_TRACE(saveOver ? "saved over" : "declined");
        LifeCycleFixture::TearDown();
        LifeCycleFixture::SetUp();
        auto web = loadNewFile();
        QList<QByteArray> lines = bytesOf(dataPath()).split('\n');
        ASSERT_EQ(lines[2], "24");
        lines[2] = "25";
        lines[0] = "###Bellwick Data File stored in file version 25 format.";
        writeText(dataPath(), lines.join('\n') + "\nwhat only version 25 holds");
        {
            QFile f(dataPath());
            ASSERT_TRUE(f.open(QIODevice::ReadWrite));
            ASSERT_TRUE(f.setFileTime(QDateTime::currentDateTime().addSecs(5), QFileDevice::FileModificationTime));
        }
        const QByteArray newer = bytesOf(dataPath());
        addSession(web, 120, QStringLiteral("typed here"));
        answerFileQuestions = saveOver;
        fileMessages.clear();
        const bool saved = File::SaveFile();
        EXPECT_FALSE(fileMessages.isEmpty()) << "the user is told the file changed";
        if (!saveOver) {
            EXPECT_FALSE(saved);
            EXPECT_EQ(bytesOf(dataPath()), newer);
            continue;
        }
        EXPECT_TRUE(saved);
        EXPECT_TRUE(bytesOf(dataPath()).contains("typed here"));
        bool kept = false;
        for (const QString& name : backups())
            kept = kept || bytesOf(backupPath() + u'/' + name) == newer;
        EXPECT_TRUE(kept) << backups().join(u'|').toStdString();
    }
}

// A1, A2 beside C1: a file an older program saved names its defaults by name
// only (the lines after the cloud user read "Reserved"). With projects
// "Design" and "design" and categories "Billable" and "billable", either twin
// as the default opens as that very twin.
TEST_F(FileSettingsInOtherForms, DefaultsNamedOnlyByNameOpenAsTheTwinNamed) {
    for (const bool lowerTwin : {true, false}) {
        SCOPED_TRACE(lowerTwin ? "the lower-case twins" : "the capitalised twins");
        LifeCycleFixture::TearDown();
        LifeCycleFixture::SetUp();
        loadNewFile();
        auto upper = std::make_shared<Project>(QStringLiteral("Design"), QString());
        auto lower = std::make_shared<Project>(QStringLiteral("design"), QString());
        auto Billable = Category::make(QStringLiteral("Billable"), Currency(), 0x112233, QString());
        auto billable = Category::make(QStringLiteral("billable"), Currency(), 0x445566, QString());
        // The chosen twin is added second, so a search ignoring letter case
        // meets the other one first.
        app->ProjectKeeper->AddNewProject(lowerTwin ? upper : lower, true, false);
        app->ProjectKeeper->AddNewProject(lowerTwin ? lower : upper, true, false);
        app->CatKeeper->AddNewCategory(lowerTwin ? Billable : billable, true);
        app->CatKeeper->AddNewCategory(lowerTwin ? billable : Billable, true);
        app->Prefs->SetDefaultProject(lowerTwin ? lower : upper);
        app->Prefs->SetDefaultCat(lowerTwin ? billable : Billable);
        const QString project = (lowerTwin ? lower : upper)->UID(), category = (lowerTwin ? billable : Billable)->UID();
        upper.reset();
        lower.reset();
        Billable.reset();
        billable.reset();
        ASSERT_TRUE(File::SaveFile());

        QList<QByteArray> lines = bytesOf(dataPath()).split('\n');
        const qsizetype slot =
            lines.indexOf("### Unused, Last hourly, daily, weekly, monthly backup. Default project and category name.") + 1;
        ASSERT_GT(slot, 0);
        ASSERT_EQ(lines[slot + 5], lowerTwin ? "design" : "Design");
        ASSERT_EQ(lines[slot + 8], project.toUtf8());
        lines[slot + 8] = "Reserved";
        lines[slot + 9] = "Reserved";
        writeText(dataPath(), lines.join('\n'));

        startNewShell();
        File::FileLoaded = false;
        ASSERT_TRUE(File::OpenThisDocument(FolderItem(dataPath())));
        const auto p = app->Prefs->GetDefaultProject();
        const auto c = app->Prefs->GetDefaultCat();
        ASSERT_TRUE(p && c);
        EXPECT_EQ(p->UID(), project) << p->Name().toStdString();
        EXPECT_EQ(c->UID(), category) << c->Name().toStdString();
    }
}

// A3 from outside: the moment of the last hourly backup as another program
// or a hand edit left it. The file opens with its records; the moment is
// never one a date can't hold, the three others come back as saved, and the
// next save writes a moment the next open reads back as the same.
TEST_F(FileSettingsInOtherForms, ABackupMomentFromOutsideOpensAndSavesBackSane) {
    const char* values[] = {"nan", "-nan", "inf", "-inf", "1e300", "-1e300", "[EMPTY_LINE]", "abc", "1,5e9", "0x10"};
    loadNewFile();
    app->Prefs->BackupLastHourly = at("2026-03-10 11:00:00 +00:00");
    app->Prefs->BackupLastDaily = at("2026-03-10 00:00:00 +00:00");
    app->Prefs->BackupLastWeekly = at("2026-03-08 00:00:00 +00:00");
    app->Prefs->BackupLastMonthly = at("2026-03-01 00:00:00 +00:00");
    ASSERT_TRUE(File::SaveFile());
    const QStringList saved = settings();
    QList<QByteArray> lines = bytesOf(dataPath()).split('\n');
    const qsizetype slot =
        lines.indexOf("### Unused, Last hourly, daily, weekly, monthly backup. Default project and category name.") + 1;
    ASSERT_GT(slot, 0);
    for (const char* value : values) {
        SCOPED_TRACE(value);
        lines[slot + 1] = value;
        writeText(dataPath(), lines.join('\n'));
        startNewShell();
        File::FileLoaded = false;
        ASSERT_TRUE(File::OpenThisDocument(FolderItem(dataPath())));
        EXPECT_EQ(visibleNotes(), QStringList{QStringLiteral("work")});
        const auto& hourly = app->Prefs->BackupLastHourly;
        if (hourly)
            EXPECT_TRUE(Date::isSaneTotalSeconds(hourly->TotalSeconds())) << hourly->TotalSeconds();
        const QStringList read = settings();
        EXPECT_EQ(read.mid(3), saved.mid(3));
        ASSERT_TRUE(File::SaveFile());
        startNewShell();
        File::FileLoaded = false;
        ASSERT_TRUE(File::OpenThisDocument(FolderItem(dataPath())));
        EXPECT_EQ(settings(), read) << "the next save and open";
    }
}

}  // namespace
