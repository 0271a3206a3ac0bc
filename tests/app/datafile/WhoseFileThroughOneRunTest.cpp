// One run of a user moving between people's files: another person's file
// opened, a third person's merged into it, a text file imported, File > New,
// the first file opened again, a quit and the next start. After each step
// the work bears the person it belongs to, the next save goes to the file
// that is open, and every file read again names its own owner.
#include "tests/app/import/ImportFixture.h"

#include "model/employee/cEmployee.h"
#include "tests/app/merge/MergeThroughTheWindow.h"

namespace {

using Answer = UserDialogs::Answer;

class WhoseFileThroughOneRun : public ImportFixture<LifeCycleFixture> {
protected:
    void TearDown() override {
        if (MergeWin::Shared())
            MergeWin::Shared()->close();
        ImportFixture<LifeCycleFixture>::TearDown();
    }
    QString pathOf(const char* name) const { return dir->path() + QLatin1Char('/') + QString::fromUtf8(name); }

    // A data file of its owner at path: the default records and "Web" with
    // one session of these notes, timing when asked. Afterwards the user is
    // Ann Smith / AS again and nothing is loaded.
    void ownersFile(const QString& path, const QString& owner, const QString& initials, const QString& notes,
                    int64_t seconds, bool timing = false) {
        app->Prefs->UserName = owner;
        app->Prefs->UserInitials = initials;
        File::SetCurrentEmployee(owner, initials);
        app->Prefs->FilePath = FolderItem(path);
        app->CreateDefaultData();
        auto web = std::make_shared<Project>(QStringLiteral("Web"), QString());
        app->ProjectKeeper->AddNewProject(web, true, false);
        app->AfterDataCreated();
        auto s = addSession(web, seconds, notes);
        if (timing)
            s->StartTiming(false);
        ASSERT_TRUE(File::SaveFile());
        File::EraseAllData();
        app->Prefs->UserName = QStringLiteral("Ann Smith");
        app->Prefs->UserInitials = QStringLiteral("AS");
        File::SetCurrentEmployee(QString(), QString());
        app->Prefs->FilePath = FolderItem(dataPath());
    }
    // Ann's own file at dataPath(), loaded: "Web" with "ann's" half hour.
    void annsFileLoaded() {
        app->CreateDefaultData();
        auto web = std::make_shared<Project>(QStringLiteral("Web"), QString());
        app->ProjectKeeper->AddNewProject(web, true, false);
        app->AfterDataCreated();
        addSession(web, 1800, QStringLiteral("ann's"));
        ASSERT_TRUE(File::SaveFile());
    }
    void danasAndCarolsFiles(bool danasTimerRuns = false) {
        ASSERT_NO_FATAL_FAILURE(ownersFile(pathOf("Dana.bwd"), QStringLiteral("Dana Lee"), QStringLiteral("DL"),
                                           QStringLiteral("dana's"), 7200, danasTimerRuns));
        ASSERT_NO_FATAL_FAILURE(ownersFile(pathOf("Carol.bwd"), QStringLiteral("Carol Wu"), QStringLiteral("CW"),
                                           QStringLiteral("carol's"), 3600));
    }
    void openWith(const QString& path, Answer answer) {
        dialogs.asked.clear();
        dialogs.answers = {answer};
        ASSERT_TRUE(app->mFileOpen(FolderItem(path)));
    }
    // "notes: name / initials (seconds)" of every visible session, sorted.
    QStringList whoseWork() const {
        QStringList out;
        for (const auto& s : app->SessionKeeper->GetAllSessions()) {
            if (s->Invisible())
                continue;
            const auto m = s->Employee();
            out << s->Comment() + QStringLiteral(": ") +
                       (m ? m->GetName() + QStringLiteral(" / ") + m->Initials() : QStringLiteral("-")) +
                       QStringLiteral(" (") + QString::number(s->DurationNotIncludingRunningTimer()) +
                       QStringLiteral(")");
        }
        out.sort();
        return out;
    }
    QStringList members() const {
        QStringList out;
        for (const auto& m : app->EmployeeKeeper->GetAllEmployees())
            out << m->GetName() + QStringLiteral(" / ") + m->Initials();
        out.sort();
        return out;
    }
    std::shared_ptr<Project> web() const { return app->ProjectKeeper->FindProject(QStringLiteral("Web")); }
};

// A1, A5, B1, D1, D5, B6, B2: Ann opens Dana's file ("Open"), adds work,
// merges Carol's file, imports a line that names nobody, saves; then opens
// her own file again and then Dana's again. The file stays Dana's (its owner
// lines), while the work Ann does in it, typed or imported without a name,
// is Ann's: she is the one using this copy.
TEST_F(WhoseFileThroughOneRun, AnotherPersonsFileThroughAMergeAnImportAndBack) {
    ASSERT_NO_FATAL_FAILURE(danasAndCarolsFiles());
    ASSERT_NO_FATAL_FAILURE(annsFileLoaded());

    ASSERT_NO_FATAL_FAILURE(openWith(pathOf("Dana.bwd"), Answer::Action));
    EXPECT_TRUE(askedAbout(QStringLiteral("Opening a file that belongs to Dana Lee.")))
        << dialogs.asked.join(QStringLiteral(" | ")).toStdString();
    const QByteArray annsOnDisk = bytesOf(dataPath());
    EXPECT_TRUE(annsOnDisk.contains("\nann's\n"));
    EXPECT_EQ(loadedPath(), pathOf("Dana.bwd"));
    EXPECT_EQ(File::CurrentEmployeeName(), QStringLiteral("Dana Lee"));
    EXPECT_EQ(File::CurrentEmployeeInitials(), QStringLiteral("DL"));
    EXPECT_EQ(whoseWork(), QStringList{QStringLiteral("dana's: Dana Lee / DL (7200)")});

    addSession(web(), 900, QStringLiteral("typed here"));
    ASSERT_NO_FATAL_FAILURE(mergeThroughTheWindow(pathOf("Carol.bwd")));
    EXPECT_EQ(File::CurrentEmployeeName(), QStringLiteral("Dana Lee")) << "a merge keeps whose file is open";
    {
        Import w;
        w.show();
        importLines(w, {"Web\t\t1\t3/10/26\tNo Category\timported"});
    }
    const QStringList inDanas{QStringLiteral("carol's: Carol Wu / CW (3600)"),
                              QStringLiteral("dana's: Dana Lee / DL (7200)"),
                              QStringLiteral("imported: Ann Smith / AS (3600)"),
                              QStringLiteral("typed here: Ann Smith / AS (900)")};
    EXPECT_EQ(whoseWork(), inDanas);

    ASSERT_TRUE(File::SaveFile());
    EXPECT_EQ(ownerLines(pathOf("Dana.bwd")), (QStringList{QStringLiteral("Dana Lee"), QStringLiteral("DL")}));
    EXPECT_EQ(bytesOf(dataPath()), annsOnDisk) << "Dana's work went to Ann's file";

    ASSERT_NO_FATAL_FAILURE(openWith(dataPath(), Answer::Cancel));
    EXPECT_FALSE(askedAbout(QStringLiteral("Opening a file that belongs to")));
    EXPECT_EQ(File::CurrentEmployeeName(), QStringLiteral("Ann Smith"));
    EXPECT_EQ(whoseWork(), QStringList{QStringLiteral("ann's: Ann Smith / AS (1800)")});
    addSession(web(), 600, QStringLiteral("ann again"));
    ASSERT_TRUE(File::SaveFile());
    EXPECT_EQ(ownerLines(dataPath()), (QStringList{QStringLiteral("Ann Smith"), QStringLiteral("AS")}));

    ASSERT_NO_FATAL_FAILURE(openWith(pathOf("Dana.bwd"), Answer::Action));
    EXPECT_TRUE(askedAbout(QStringLiteral("Opening a file that belongs to Dana Lee.")));
    EXPECT_EQ(whoseWork(), inDanas);
}

// B3: File > New while Dana's file is open as hers: Dana's file is saved
// under her name, and the new file is Ann's alone (its one member, its owner
// lines), holding no session.
TEST_F(WhoseFileThroughOneRun, FileNewAfterAnotherPersonsFileIsTheUsersOwn) {
    ASSERT_NO_FATAL_FAILURE(danasAndCarolsFiles());
    ASSERT_NO_FATAL_FAILURE(annsFileLoaded());
    ASSERT_NO_FATAL_FAILURE(openWith(pathOf("Dana.bwd"), Answer::Action));
    addSession(web(), 900, QStringLiteral("before new"));

    dialogs.files = {FolderItem(pathOf("Fresh.bwd"))};
    ASSERT_TRUE(app->mFileNew(true));
    EXPECT_EQ(loadedPath(), pathOf("Fresh.bwd"));
    EXPECT_EQ(File::CurrentEmployeeName(), QStringLiteral("Ann Smith"));
    EXPECT_EQ(File::CurrentEmployeeInitials(), QStringLiteral("AS"));
    EXPECT_EQ(members(), QStringList{QStringLiteral("Ann Smith / AS")});
    EXPECT_EQ(sessionCount(), 0);
    EXPECT_EQ(ownerLines(pathOf("Fresh.bwd")), (QStringList{QStringLiteral("Ann Smith"), QStringLiteral("AS")}));
    EXPECT_EQ(ownerLines(pathOf("Dana.bwd")), (QStringList{QStringLiteral("Dana Lee"), QStringLiteral("DL")}));
    EXPECT_TRUE(bytesOf(pathOf("Dana.bwd")).contains("\nbefore new\n"));

    // The new file read again is still Ann's, opened without a question.
    ASSERT_NO_FATAL_FAILURE(openWith(pathOf("Fresh.bwd"), Answer::Cancel));
    EXPECT_FALSE(askedAbout(QStringLiteral("Opening a file that belongs to")));
    EXPECT_EQ(members(), QStringList{QStringLiteral("Ann Smith / AS")});
}

// B4: a quit while Dana's file is open as hers; the next start opens Dana's
// file, asking whose it is again; her work is hers, Ann's is Ann's.
TEST_F(WhoseFileThroughOneRun, TheNextStartAfterAnotherPersonsFileAsksAgain) {
    ASSERT_NO_FATAL_FAILURE(danasAndCarolsFiles());
    ASSERT_NO_FATAL_FAILURE(annsFileLoaded());
    ASSERT_NO_FATAL_FAILURE(openWith(pathOf("Dana.bwd"), Answer::Action));
    addSession(web(), 900, QStringLiteral("last of the run"));
    ASSERT_TRUE(File::SaveFile());

    dialogs.asked.clear();
    dialogs.answers = {Answer::Action};
    ASSERT_NO_FATAL_FAILURE(startAfterAQuitWritingOnlyThePreferences());
    ASSERT_TRUE(File::FileLoaded);
    EXPECT_EQ(loadedPath(), pathOf("Dana.bwd"));
    EXPECT_TRUE(askedAbout(QStringLiteral("Opening a file that belongs to Dana Lee.")))
        << dialogs.asked.join(QStringLiteral(" | ")).toStdString();
    EXPECT_EQ(File::CurrentEmployeeName(), QStringLiteral("Dana Lee"));
    EXPECT_EQ(whoseWork(), (QStringList{QStringLiteral("dana's: Dana Lee / DL (7200)"),
                                        QStringLiteral("last of the run: Ann Smith / AS (900)")}));
}

// C3: a timer saved running in Dana's file is read back stopped with its
// time so far, whichever way the file is opened; A6: "Make This My File" makes every session Ann's, the
// file saved names Ann, and it opens again without a question.
TEST_F(WhoseFileThroughOneRun, ATimerSavedRunningInAnotherPersonsFileComesBackStopped) {
    const struct {
        const char* id;
        Answer answer;
        QString work;
        QStringList members;
        QStringList savedOwner;
    } rows[] = {
        // Ann is a member beside Dana: the user of this copy, whose work
        // done here is hers.
        {"C3 Open", Answer::Action, QStringLiteral("dana's: Dana Lee / DL (7200)"),
         {QStringLiteral("Ann Smith / AS"), QStringLiteral("Dana Lee / DL")},
         {QStringLiteral("Dana Lee"), QStringLiteral("DL")}},
        {"C3 A6 Make This My File", Answer::Alternate, QStringLiteral("dana's: Ann Smith / AS (7200)"),
         {QStringLiteral("Ann Smith / AS")}, {QStringLiteral("Ann Smith"), QStringLiteral("AS")}},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.id);
        if (File::FileLoaded)
            File::EraseAllData();
        ASSERT_NO_FATAL_FAILURE(danasAndCarolsFiles(true));
        ASSERT_NO_FATAL_FAILURE(annsFileLoaded());
        ASSERT_NO_FATAL_FAILURE(openWith(pathOf("Dana.bwd"), r.answer));
        EXPECT_TRUE(askedAbout(QStringLiteral("Opening a file that belongs to Dana Lee.")));
        EXPECT_EQ(whoseWork(), QStringList{r.work});
        auto s = byNotes(QStringLiteral("dana's"));
        ASSERT_TRUE(s);
        EXPECT_FALSE(s->IsTiming());
        EXPECT_EQ(members(), r.members);

        ASSERT_TRUE(File::SaveFile());
        EXPECT_EQ(ownerLines(pathOf("Dana.bwd")), r.savedOwner);
        ASSERT_NO_FATAL_FAILURE(openWith(dataPath(), Answer::Cancel));
        ASSERT_NO_FATAL_FAILURE(openWith(pathOf("Dana.bwd"), r.answer));
        EXPECT_EQ(askedAbout(QStringLiteral("Opening a file that belongs to")), r.answer == Answer::Action);
        EXPECT_EQ(whoseWork(), QStringList{r.work});
    }
}

// A2, A3: owners that need no question. A file named by the user in other
// letter case is opened as it stands; "Template" in any case is taken over.
TEST_F(WhoseFileThroughOneRun, OwnersThatAskNothing) {
    const struct {
        const char* id;
        const char* owner;
        const char* initials;
        QString current;       // the current member afterwards
        QString work;          // whose the file's session is afterwards
        QStringList savedOwner;  // owner lines after a save
    } rows[] = {
        {"A2 user's name in capitals", "ANN SMITH", "AS", QStringLiteral("ANN SMITH"),
         QStringLiteral("owned: ANN SMITH / AS (600)"), {QStringLiteral("ANN SMITH"), QStringLiteral("AS")}},
        {"A3 Template", "Template", "TT", QStringLiteral("Ann Smith"), QStringLiteral("owned: Ann Smith / AS (600)"),
         {QStringLiteral("Ann Smith"), QStringLiteral("AS")}},
        {"A3 TEMPLATE in capitals", "TEMPLATE", "TT", QStringLiteral("Ann Smith"),
         QStringLiteral("owned: Ann Smith / AS (600)"), {QStringLiteral("Ann Smith"), QStringLiteral("AS")}},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.id);
        if (File::FileLoaded)
            File::EraseAllData();
        ASSERT_NO_FATAL_FAILURE(ownersFile(pathOf("Owned.bwd"), QString::fromUtf8(r.owner),
                                           QString::fromUtf8(r.initials), QStringLiteral("owned"), 600));
        ASSERT_NO_FATAL_FAILURE(annsFileLoaded());
        ASSERT_NO_FATAL_FAILURE(openWith(pathOf("Owned.bwd"), Answer::Cancel));
        EXPECT_FALSE(askedAbout(QStringLiteral("Opening a file that belongs to")))
            << dialogs.asked.join(QStringLiteral(" | ")).toStdString();
        EXPECT_EQ(File::CurrentEmployeeName(), r.current);
        EXPECT_EQ(whoseWork(), QStringList{r.work});
        ASSERT_TRUE(File::SaveFile());
        EXPECT_EQ(ownerLines(pathOf("Owned.bwd")), r.savedOwner);
    }
}

// A4, B5: an open that does not happen leaves the file in use: Cancel at
// the owner question keeps Ann's file loaded with its running timer; a file
// of a newer program is refused, and the next start opens Ann's file.
TEST_F(WhoseFileThroughOneRun, AnOpenThatDoesNotHappenKeepsTheFileInUse) {
    ASSERT_NO_FATAL_FAILURE(danasAndCarolsFiles());
    ASSERT_NO_FATAL_FAILURE(annsFileLoaded());
    auto timing = addSession(web(), 0, QStringLiteral("timing"));
    timing->StartTiming(false);
    dialogs.answers = {Answer::Cancel};
    EXPECT_FALSE(app->mFileOpen(FolderItem(pathOf("Dana.bwd"))));
    EXPECT_TRUE(File::FileLoaded);
    EXPECT_EQ(loadedPath(), dataPath());
    EXPECT_EQ(File::CurrentEmployeeName(), QStringLiteral("Ann Smith"));
    EXPECT_TRUE(timing->IsTiming());
    EXPECT_EQ(visibleNotes(), (QStringList{QStringLiteral("ann's"), QStringLiteral("timing")}));

    writeText(pathOf("Newer.bwd"), "25\nBellwickDataFile\nDana Lee\nDL\n");
    dialogs.answers = {Answer::Action, Answer::Ok, Answer::Ok};
    EXPECT_FALSE(app->mFileOpen(FolderItem(pathOf("Newer.bwd"))));
    EXPECT_EQ(loadedPath(), dataPath()) << "the next start's file";
    EXPECT_TRUE(bytesOf(dataPath()).contains("\ntiming\n")) << "saved before the open";
}

// D4: "other people's sessions become mine" into Ann's own file: Carol's
// hour is Ann's, and no member Carol Wu is brought in.
TEST_F(WhoseFileThroughOneRun, AMergeThatMakesOthersSessionsTheUsers) {
    ASSERT_NO_FATAL_FAILURE(danasAndCarolsFiles());
    ASSERT_NO_FATAL_FAILURE(annsFileLoaded());
    MergeWin* merge = MergeWin::ShowShared();
    ASSERT_TRUE(merge);
    merge->Reassign->setChecked(true);
    ASSERT_NO_FATAL_FAILURE(mergeThroughTheWindow(pathOf("Carol.bwd")));
    EXPECT_EQ(whoseWork(), (QStringList{QStringLiteral("ann's: Ann Smith / AS (1800)"),
                                        QStringLiteral("carol's: Ann Smith / AS (3600)")}));
    EXPECT_EQ(members(), QStringList{QStringLiteral("Ann Smith / AS")});
    ASSERT_NO_FATAL_FAILURE(savedAndOpenedByTheNextRun());
    EXPECT_EQ(whoseWork(), (QStringList{QStringLiteral("ann's: Ann Smith / AS (1800)"),
                                        QStringLiteral("carol's: Ann Smith / AS (3600)")}));
}

}  // namespace
