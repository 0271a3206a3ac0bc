// Whose file a data file is, and whose work each of its sessions is, through
// the owner question, a save and the next run: a file opened as another
// person's stays theirs (and is asked about again), a file made the user's
// own stays the user's, a member's own rate keeps billing that member's work,
// and the user's name changed on the General page does not turn the user's
// own file into someone else's.
#include "tests/app/datafile/LifeCycleFixture.h"

#include "core/diagnostics/PushButtonAutoAdjust.h"
#include "model/employee/cEmployee.h"
#include "windows/preferences/Pref_win.h"

#include <QLineEdit>
#include <QMessageBox>
#include <QTextDocument>
#include <QTest>

namespace {

using Answer = UserDialogs::Answer;

class WhoseFileAndWhoseWork : public LifeCycleFixture {
protected:
    void TearDown() override {
        delete Pref_win::Current();
        LifeCycleFixture::TearDown();
    }
    QString bobPath() const { return dir->path() + QStringLiteral("/Bob.bwd"); }

    // Bob Jones's own file at Bob.bwd: "Web" with an hour of his work
    // ("bob's") and an hour of Dana Lee's ("dana's"), Dana billed at 40 on
    // "Web" under her address. Afterwards the user is Ann Smith again and
    // nothing is loaded.
    void makeBobsFile(const QString& initials = QStringLiteral("BJ")) {
        app->Prefs->UserName = QStringLiteral("Bob Jones");
        app->Prefs->UserInitials = initials;
        File::SetCurrentEmployee(QStringLiteral("Bob Jones"), initials);
        app->Prefs->FilePath = FolderItem(bobPath());
        app->CreateDefaultData();
        auto web = std::make_shared<Project>(QStringLiteral("Web"), QString());
        app->ProjectKeeper->AddNewProject(web, true, false);
        app->AfterDataCreated();
        addSession(web, 3600, QStringLiteral("bob's"));
        auto dana = app->EmployeeKeeper->CreateNewEmployeeLocal(QStringLiteral("Dana Lee"), QStringLiteral("DL"));
        dana->Email = QStringLiteral("dana@example.org");
        web->SetEmployeeRateByEmail(dana->Email, Currency::fromUnits(40), false);
        addSession(web, 3600, QStringLiteral("dana's"))->SetEmployee(dana);
        ASSERT_TRUE(File::SaveFile());
        File::EraseAllData();
        app->Prefs->UserName = QStringLiteral("Ann Smith");
        app->Prefs->UserInitials = QStringLiteral("AS");
        File::SetCurrentEmployee(QString(), QString());
        app->Prefs->FilePath = FolderItem(dataPath());
    }
    // "notes: member name / member initials / member rate" of every visible
    // session, sorted.
    QStringList whoseWork() const {
        QStringList out;
        for (const auto& s : app->SessionKeeper->GetAllSessions()) {
            if (s->Invisible())
                continue;
            const auto m = s->Employee();
            out << s->Comment() + QStringLiteral(": ") + (m ? m->GetName() + QStringLiteral(" / ") + m->Initials()
                                                          : QStringLiteral("-")) +
                       QStringLiteral(" / ") + s->GetEmployeeRate().toString();
        }
        out.sort();
        return out;
    }
};

// O2, O3, S4, R1, R3: Bob's file opened from Ann's with each answer, work
// added, saved (and copied for older versions), and the next run starting on
// Bob's file.
TEST_F(WhoseFileAndWhoseWork, AnotherPersonsFileThroughASaveAndTheNextRun) {
    const QString noRate = Currency::fromUnits(-1).toString();
    const QString forty = Currency::fromUnits(40).toString();
    const struct {
        const char* row;
        Answer answer;
        QStringList owner;  // the header's owner lines after the save
        bool askedAgain;    // the next run asks whose file it is
        QStringList work;   // whoseWork() after the open, the save and the next run
    } rows[] = {
        {"Open: still Bob's file",
         Answer::Action,
         {QStringLiteral("Bob Jones"), QStringLiteral("BJ")},
         true,
         {QStringLiteral("bob's: Bob Jones / BJ / ") + noRate, QStringLiteral("dana's: Dana Lee / DL / ") + forty,
          QStringLiteral("typed here: Ann Smith / AS / ") + noRate}},
        {"Make This My File: Ann's file",
         Answer::Alternate,
         {QStringLiteral("Ann Smith"), QStringLiteral("AS")},
         false,
         {QStringLiteral("bob's: Ann Smith / AS / ") + noRate, QStringLiteral("dana's: Ann Smith / AS / ") + noRate,
          QStringLiteral("typed here: Ann Smith / AS / ") + noRate}},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.row);
        ASSERT_NO_FATAL_FAILURE(makeBobsFile());
        loadNewFile();
        dialogs.asked.clear();
        dialogs.answers = {r.answer};
        ASSERT_TRUE(app->mFileOpen(FolderItem(bobPath())));
        ASSERT_TRUE(askedAbout(QStringLiteral("Opening a file that belongs to Bob Jones.")));
        addSession(app->ProjectKeeper->FindProject(QStringLiteral("Web")), 600, QStringLiteral("typed here"));
        EXPECT_EQ(whoseWork(), r.work) << "before the save";
        const QString older = dir->path() + QStringLiteral("/Older.bwd");
        ASSERT_TRUE(File::SaveFileAsVersion1(older));
        EXPECT_EQ(ownerLines(older), r.owner) << "the copy for older versions";
        ASSERT_TRUE(File::SaveFileAndPrefs());
        EXPECT_EQ(ownerLines(bobPath()), r.owner);

        startAgain();
        ASSERT_EQ(loadedPath(), bobPath());
        ASSERT_EQ(app->Prefs->GetUserName(), QStringLiteral("Ann Smith"));
        File::FileLoaded = false;
        dialogs.asked.clear();
        dialogs.answers = {Answer::Action};
        app->Event_OpenDocument(FolderItem(bobPath()));
        ASSERT_TRUE(File::FileLoaded);
        EXPECT_EQ(askedAbout(QStringLiteral("Opening a file that belongs to")), r.askedAgain)
            << dialogs.asked.join(QStringLiteral(" | ")).toStdString();
        EXPECT_EQ(whoseWork(), r.work) << "in the next run";
        EXPECT_EQ(File::CurrentEmployeeName(), r.owner[0]);
        File::EraseAllData();
        QFile::remove(bobPath());
        startNewShell();
    }
}

// O4: Cancel at the owner question leaves Ann's file loaded as hers: its
// next save still names her, and Bob's file is not touched.
TEST_F(WhoseFileAndWhoseWork, CancelAtTheOwnerQuestionLeavesTheUsersFileHers) {
    ASSERT_NO_FATAL_FAILURE(makeBobsFile());
    const QByteArray bobsBytes = bytesOf(bobPath());
    auto web = loadNewFile();
    addSession(web, 60, QStringLiteral("mine"));
    const QStringList before = whoseWork();
    dialogs.answers = {Answer::Cancel};
    EXPECT_FALSE(app->mFileOpen(FolderItem(bobPath())));
    EXPECT_TRUE(File::FileLoaded);
    EXPECT_EQ(loadedPath(), dataPath());
    EXPECT_EQ(whoseWork(), before);
    EXPECT_EQ(File::CurrentEmployeeName(), QStringLiteral("Ann Smith"));
    ASSERT_TRUE(File::SaveFile());
    EXPECT_EQ(ownerLines(dataPath()), (QStringList{QStringLiteral("Ann Smith"), QStringLiteral("AS")}));
    EXPECT_EQ(bytesOf(bobPath()), bobsBytes);
}

// S1, S2: the user's name changed on the General page of the preferences:
// the user's own file is saved under the new name, and the next run (with
// the preferences the last run wrote) opens it as the user's own, with no
// owner question and the user's work still the user's.
TEST_F(WhoseFileAndWhoseWork, TheUsersNameChangedInThePreferencesKeepsTheFileTheirs) {
    auto web = loadNewFile();
    app->Prefs->WinPrefsCurrentPrefPane = QStringLiteral("tbGeneral");
    ASSERT_TRUE(app->Preferences_Action());
    Pref_win* w = Pref_win::Current();
    ASSERT_NE(w, nullptr);
    w->NameField->selectAll();
    QTest::keyClicks(w->NameField, QStringLiteral("Ann Leigh"));
    w->OKBut->click();
    delete Pref_win::Current();
    ASSERT_EQ(app->Prefs->GetUserName(), QStringLiteral("Ann Leigh"));
    addSession(web, 60, QStringLiteral("after"));
    const QString noRate = Currency::fromUnits(-1).toString();
    // The initials follow the name typed.
    const QStringList work{QStringLiteral("after: Ann Leigh / AL / ") + noRate,
                           QStringLiteral("work: Ann Leigh / AL / ") + noRate};
    EXPECT_EQ(whoseWork(), work);
    EXPECT_EQ(File::CurrentEmployeeName(), QStringLiteral("Ann Leigh"));
    ASSERT_TRUE(File::SaveFileAndPrefs());
    EXPECT_EQ(ownerLines(dataPath()), (QStringList{QStringLiteral("Ann Leigh"), QStringLiteral("AL")}));

    startAgain();
    File::FileLoaded = false;
    dialogs.asked.clear();
    dialogs.answers = {Answer::Cancel};
    app->Event_OpenDocument(FolderItem(dataPath()));
    EXPECT_TRUE(dialogs.asked.isEmpty()) << dialogs.asked.join(QStringLiteral(" | ")).toStdString();
    ASSERT_TRUE(File::FileLoaded);
    EXPECT_EQ(whoseWork(), work);
}

// S3: an owner without initials. The user's own file keeps its empty
// initials line and opens again whole; Bob's file without initials, opened
// by Ann as his and saved, does not take Ann's initials for Bob's.
TEST_F(WhoseFileAndWhoseWork, AnOwnerWithoutInitialsKeepsNone) {
    ASSERT_NO_FATAL_FAILURE(makeBobsFile());
    // The owner line without initials, as another copy of the program writes
    // it for an owner who has none.
    QByteArray bytes = bytesOf(bobPath());
    const qsizetype at = bytes.indexOf("\nBob Jones\nBJ\n");
    ASSERT_GT(at, 0);
    bytes.replace(at, 14, "\nBob Jones\n[EMPTY_LINE]\n");
    writeText(bobPath(), bytes);
    EXPECT_EQ(ownerLines(bobPath()), (QStringList{QStringLiteral("Bob Jones"), QStringLiteral("[EMPTY_LINE]")}));
    loadNewFile();
    dialogs.answers = {Answer::Action};
    ASSERT_TRUE(app->mFileOpen(FolderItem(bobPath())));
    EXPECT_EQ(File::CurrentEmployeeName(), QStringLiteral("Bob Jones"));
    EXPECT_EQ(File::CurrentEmployeeInitials(), QString()) << "Bob's owner line given Ann's initials";
    ASSERT_TRUE(File::SaveFile());
    EXPECT_EQ(ownerLines(bobPath()), (QStringList{QStringLiteral("Bob Jones"), QStringLiteral("[EMPTY_LINE]")}));
    File::CloseWithoutSaving(false);
    File::SetCurrentEmployee(QString(), QString());
    dialogs.answers = {Answer::Action};
    ASSERT_TRUE(File::OpenThisDocument(FolderItem(bobPath())));
    EXPECT_EQ(sessionCount(), 2);
}

// R1, R3, R4: the user's own file with a namesake of the user ("Ann Smith"
// of another address, billed at 70 on "Web") and Dana Lee (40), who is then
// removed, her work kept. Saved and read by the next run, and as the copy for
// older versions: the owner lines are the same in both; the namesake's hour
// still bills 70 and is not the user's; work typed in the next run is the
// user's own; the copy holds no member rates and opens whole.
TEST_F(WhoseFileAndWhoseWork, ANamesakeAndARemovedMemberThroughBothFormats) {
    auto web = loadNewFile();
    auto me = app->EmployeeKeeper->GetCurrentEmployee();
    ASSERT_TRUE(me);
    // A namesake as another copy of the program brings one in.
    auto twin = cEmployee::makeLocal(QStringLiteral("Ann Smith"), QStringLiteral("AS"));
    twin->UID = QStringLiteral("local.-other-ann");
    twin->UIDMadeHere = false;
    ASSERT_TRUE(app->EmployeeKeeper->AddEmployee(twin));
    ASSERT_NE(twin->UID, me->UID);
    twin->Email = QStringLiteral("other.ann@example.org");
    auto dana = app->EmployeeKeeper->CreateNewEmployeeLocal(QStringLiteral("Dana Lee"), QStringLiteral("DL"));
    dana->Email = QStringLiteral("dana@example.org");
    web->SetEmployeeRateByEmail(twin->Email, Currency::fromUnits(70), false);
    web->SetEmployeeRateByEmail(dana->Email, Currency::fromUnits(40), false);
    addSession(web, 3600, QStringLiteral("twin's"))->SetEmployee(twin);
    addSession(web, 3600, QStringLiteral("dana's"))->SetEmployee(dana);
    app->EmployeeKeeper->Remove(dana);
    const QString meUID = me->UID, twinUID = twin->UID;
    const QString noRate = Currency::fromUnits(-1).toString();
    const QString seventy = Currency::fromUnits(70).toString();
    const QString older = dir->path() + QStringLiteral("/Older.bwd");
    ASSERT_TRUE(File::SaveFileAsVersion1(older));
    ASSERT_TRUE(File::SaveFileAndPrefs());
    const QStringList owner{QStringLiteral("Ann Smith"), QStringLiteral("AS")};
    EXPECT_EQ(ownerLines(dataPath()), owner);
    EXPECT_EQ(ownerLines(older), owner);
    EXPECT_FALSE(bytesOf(older).contains("###EmployeeRates"));

    startAgain();
    File::FileLoaded = false;
    dialogs.asked.clear();
    dialogs.answers = {Answer::Cancel};
    app->Event_OpenDocument(FolderItem(dataPath()));
    ASSERT_TRUE(File::FileLoaded);
    EXPECT_TRUE(dialogs.asked.isEmpty()) << dialogs.asked.join(QStringLiteral(" | ")).toStdString();
    web = app->ProjectKeeper->FindProject(QStringLiteral("Web"));
    ASSERT_TRUE(web);
    addSession(web, 600, QStringLiteral("typed next run"));
    const auto memberOf = [this](const char* notes) {
        const auto s = byNotes(QString::fromUtf8(notes));
        return s && s->Employee() ? s->Employee()->UID : QStringLiteral("none");
    };
    EXPECT_EQ(memberOf("twin's"), twinUID);
    EXPECT_EQ(memberOf("typed next run"), meUID);
    EXPECT_EQ(memberOf("work"), meUID);
    ASSERT_TRUE(byNotes(QStringLiteral("twin's")));
    EXPECT_EQ(byNotes(QStringLiteral("twin's"))->GetEmployeeRate().toString(), seventy);
    EXPECT_EQ(byNotes(QStringLiteral("typed next run"))->GetEmployeeRate().toString(), noRate);
    EXPECT_EQ(visibleNotes(), (QStringList{QStringLiteral("dana's"), QStringLiteral("twin's"),
                                           QStringLiteral("typed next run"), QStringLiteral("work")}));

    File::CloseWithoutSaving(false);
    File::SetCurrentEmployee(QString(), QString());
    dialogs.asked.clear();
    dialogs.answers = {Answer::Ok};
    answerFileQuestions = true;
    ASSERT_TRUE(File::OpenThisDocument(FolderItem(older)));
    EXPECT_FALSE(askedAbout(QStringLiteral("Opening a file that belongs to")));
    EXPECT_EQ(visibleNotes(),
              (QStringList{QStringLiteral("dana's"), QStringLiteral("twin's"), QStringLiteral("work")}));
    EXPECT_EQ(memberOf("twin's"), twinUID);
    EXPECT_EQ(byNotes(QStringLiteral("twin's"))->GetEmployeeRate().toString(), noRate) << "rates in the older copy";
}

// O6, O7: owner lines as another program or a hand edit leaves them. A file
// whose owner has no name opens as the user's, and its next save names the
// user; an owner whose name holds markup, "&" and a character outside the
// BMP is asked about by that very name, shown as text, and keeps it in the
// file's next save after "Open".
TEST_F(WhoseFileAndWhoseWork, OwnerLinesAsOtherProgramsLeaveThem) {
    const QString odd = QString::fromUtf16(u"Bob <b>&amp; Co</b>\u00A0\U0001D11E");
    const struct {
        const char* row;
        QByteArray lines;   // the owner's two lines as written into the file
        QString askedName;  // the name the question shows; empty: not asked
        QStringList saved;  // the owner lines after the next save
    } rows[] = {
        {"no owner", "[EMPTY_LINE]\n[EMPTY_LINE]", QString(), {QStringLiteral("Ann Smith"), QStringLiteral("AS")}},
        {"markup, & and a non-BMP letter", odd.toUtf8() + "\nBJ", odd, {odd, QStringLiteral("BJ")}},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.row);
        ASSERT_NO_FATAL_FAILURE(makeBobsFile());
        QByteArray bytes = bytesOf(bobPath());
        const qsizetype at = bytes.indexOf("\nBob Jones\nBJ\n");
        ASSERT_GT(at, 0);
        bytes.replace(at + 1, 12, r.lines);
        writeText(bobPath(), bytes);
        loadNewFile();
        dialogs.asked.clear();
        dialogs.dialogs.clear();
        dialogs.answers = {Answer::Action};
        ASSERT_TRUE(app->mFileOpen(FolderItem(bobPath())));
        EXPECT_EQ(askedAbout(QStringLiteral("Opening a file that belongs to")), !r.askedName.isEmpty());
        if (!r.askedName.isEmpty()) {
            ASSERT_FALSE(dialogs.dialogs.isEmpty());
            const auto box = UserDialogs::MakeMessageBox(dialogs.dialogs.last());
            const auto shown = [&](const QString& text) {
                const bool markup = box->textFormat() == Qt::RichText ||
                                    (box->textFormat() == Qt::AutoText && Qt::mightBeRichText(text));
                if (!markup)
                    return text;
                QTextDocument doc;
                doc.setHtml(text);
                return doc.toPlainText();
            };
            EXPECT_EQ(shown(box->text()), QStringLiteral("Opening a file that belongs to ") + r.askedName +
                                              QStringLiteral("."));
            EXPECT_TRUE(shown(box->informativeText())
                            .startsWith(QStringLiteral("You may view and modify ") + r.askedName +
                                        QStringLiteral("'s sessions.")))
                << shown(box->informativeText()).toStdString();
        }
        EXPECT_EQ(sessionCount(), 2);
        ASSERT_TRUE(File::SaveFile());
        EXPECT_EQ(ownerLines(bobPath()), r.saved);
        File::EraseAllData();
        QFile::remove(bobPath());
        startNewShell();
    }
}

// O3 (added after reading the code): "Make This My File" on Bob's file whose
// members include the user's name under other initials and in other letter
// case: every member, and so every session, bears the user's name and
// initials, in memory and after the save and the next run.
TEST_F(WhoseFileAndWhoseWork, MakeThisMyFileGivesEveryMemberTheUsersInitialsToo) {
    app->Prefs->UserName = QStringLiteral("Bob Jones");
    app->Prefs->UserInitials = QStringLiteral("BJ");
    File::SetCurrentEmployee(QStringLiteral("Bob Jones"), QStringLiteral("BJ"));
    app->Prefs->FilePath = FolderItem(bobPath());
    app->CreateDefaultData();
    auto web = std::make_shared<Project>(QStringLiteral("Web"), QString());
    app->ProjectKeeper->AddNewProject(web, true, false);
    app->AfterDataCreated();
    addSession(web, 3600, QStringLiteral("bob's"));
    int n = 0;
    for (const char* name : {"Ann Smith", "ann smith"}) {
        auto m = cEmployee::makeLocal(QString::fromUtf8(name), QStringLiteral("ZZ"));
        m->UID = QStringLiteral("local.-ann-") + QString::number(++n);
        m->UIDMadeHere = false;
        ASSERT_TRUE(app->EmployeeKeeper->AddEmployee(m));
        addSession(web, 600, QString::fromUtf8(name))->SetEmployee(m);
    }
    ASSERT_TRUE(File::SaveFile());
    File::EraseAllData();
    app->Prefs->UserName = QStringLiteral("Ann Smith");
    app->Prefs->UserInitials = QStringLiteral("AS");
    File::SetCurrentEmployee(QString(), QString());
    app->Prefs->FilePath = FolderItem(dataPath());

    loadNewFile();
    dialogs.answers = {Answer::Alternate};
    ASSERT_TRUE(app->mFileOpen(FolderItem(bobPath())));
    const QString noRate = Currency::fromUnits(-1).toString();
    const QStringList work{QStringLiteral("Ann Smith: Ann Smith / AS / ") + noRate,
                           QStringLiteral("ann smith: Ann Smith / AS / ") + noRate,
                           QStringLiteral("bob's: Ann Smith / AS / ") + noRate};
    EXPECT_EQ(whoseWork(), work);
    ASSERT_TRUE(File::SaveFileAndPrefs());
    startAgain();
    File::FileLoaded = false;
    dialogs.asked.clear();
    dialogs.answers = {Answer::Cancel};
    app->Event_OpenDocument(FolderItem(bobPath()));
    ASSERT_TRUE(File::FileLoaded);
    EXPECT_TRUE(dialogs.asked.isEmpty()) << dialogs.asked.join(QStringLiteral(" | ")).toStdString();
    EXPECT_EQ(whoseWork(), work) << "in the next run";
}

// R2, M1: Bob's file merged into Ann's, which holds a Dana Lee of its
// own (another address, billed at 90 on "Site"). Bob's "Web" joins Ann's;
// Bob's Dana keeps her work and her 40 on it, Ann's Dana hers, the owner
// stays Ann; the same after the save and the next run.
TEST_F(WhoseFileAndWhoseWork, AMergedNamesakeKeepsHerOwnWorkAndRate) {
    ASSERT_NO_FATAL_FAILURE(makeBobsFile());
    loadNewFile();
    auto site = std::make_shared<Project>(QStringLiteral("Site"), QString());
    app->ProjectKeeper->AddNewProject(site, true, false);
    auto ours = cEmployee::makeLocal(QStringLiteral("Dana Lee"), QStringLiteral("DL"));
    ours->UID = QStringLiteral("local.-our-dana");
    ours->UIDMadeHere = false;
    ours->Email = QStringLiteral("our.dana@example.org");
    ASSERT_TRUE(app->EmployeeKeeper->AddEmployee(ours));
    site->SetEmployeeRateByEmail(ours->Email, Currency::fromUnits(90), false);
    addSession(site, 3600, QStringLiteral("our dana's"))->SetEmployee(ours);
    ASSERT_TRUE(File::SaveFile());

    ImportStyle merge;
    merge.Style = 2;
    merge.DisableiCalIntegration = true;
    ASSERT_TRUE(File::ReadFile(bobPath(), merge, true));
    const auto check = [this](const char* when) {
        SCOPED_TRACE(when);
        const auto theirs = byNotes(QStringLiteral("dana's"));
        const auto ourWork = byNotes(QStringLiteral("our dana's"));
        ASSERT_TRUE(theirs && ourWork && theirs->Employee() && ourWork->Employee());
        EXPECT_EQ(theirs->Employee()->Email, QStringLiteral("dana@example.org"));
        EXPECT_EQ(ourWork->Employee()->UID, QStringLiteral("local.-our-dana"));
        EXPECT_EQ(theirs->GetEmployeeRate().toString(), Currency::fromUnits(40).toString());
        EXPECT_EQ(ourWork->GetEmployeeRate().toString(), Currency::fromUnits(90).toString());
        EXPECT_EQ(File::CurrentEmployeeName(), QStringLiteral("Ann Smith"));
        EXPECT_EQ(File::CurrentEmployeeInitials(), QStringLiteral("AS"));
    };
    check("after the merge");
    ASSERT_TRUE(File::SaveFileAndPrefs());
    EXPECT_EQ(ownerLines(dataPath()), (QStringList{QStringLiteral("Ann Smith"), QStringLiteral("AS")}));
    startAgain();
    File::FileLoaded = false;
    dialogs.answers = {Answer::Cancel};
    app->Event_OpenDocument(FolderItem(dataPath()));
    ASSERT_TRUE(File::FileLoaded);
    check("in the next run");
}

// M1 (added after reading the code): a rate the user keeps on the joined
// project for the same address stands; the merged file's rate does not
// replace it.
TEST_F(WhoseFileAndWhoseWork, AMergeLeavesTheRatesKeptHere) {
    ASSERT_NO_FATAL_FAILURE(makeBobsFile());
    auto web = loadNewFile();
    web->SetEmployeeRateByEmail(QStringLiteral("dana@example.org"), Currency::fromUnits(55), false);
    ASSERT_TRUE(File::SaveFile());
    ImportStyle merge;
    merge.Style = 2;
    merge.DisableiCalIntegration = true;
    ASSERT_TRUE(File::ReadFile(bobPath(), merge, true));
    const auto theirs = byNotes(QStringLiteral("dana's"));
    ASSERT_TRUE(theirs);
    EXPECT_EQ(theirs->myProject(), web);
    EXPECT_EQ(theirs->GetEmployeeRate().toString(), Currency::fromUnits(55).toString());
    ASSERT_TRUE(web->EmployeeRates);
    EXPECT_EQ(web->EmployeeRates->size(), 1);
}

// A merge of project names and categories only brings no work, and none of
// the rates the other file bills its work at.
TEST_F(WhoseFileAndWhoseWork, AMergeOfNamesOnlyBringsNoRates) {
    ASSERT_NO_FATAL_FAILURE(makeBobsFile());
    auto web = loadNewFile();
    ImportStyle merge;
    merge.Style = 2;
    merge.DisableiCalIntegration = true;
    merge.DontImportSessions = true;
    ASSERT_TRUE(File::ReadFile(bobPath(), merge, true));
    EXPECT_FALSE(byNotes(QStringLiteral("dana's")));
    EXPECT_TRUE(!web->EmployeeRates || web->EmployeeRates->isEmpty());
}

// A member of another person's file renamed by the user who opened it
// as theirs: her work and her rate go with her under the new name, and the
// file's owner stays Bob, after the save and the next run.
TEST_F(WhoseFileAndWhoseWork, AMemberRenamedInAnotherPersonsFileKeepsHerWorkAndRate) {
    ASSERT_NO_FATAL_FAILURE(makeBobsFile());
    loadNewFile();
    dialogs.answers = {Answer::Action};
    ASSERT_TRUE(app->mFileOpen(FolderItem(bobPath())));
    auto dana = app->EmployeeKeeper->GetEmployeeByName(QStringLiteral("Dana Lee"));
    ASSERT_TRUE(dana);
    app->EmployeeKeeper->Rename(QStringLiteral("Dana Ray"), QStringLiteral("DR"), dana);
    const QString noRate = Currency::fromUnits(-1).toString();
    const QStringList work{QStringLiteral("bob's: Bob Jones / BJ / ") + noRate,
                           QStringLiteral("dana's: Dana Ray / DR / ") + Currency::fromUnits(40).toString()};
    EXPECT_EQ(whoseWork(), work);
    ASSERT_TRUE(File::SaveFileAndPrefs());
    EXPECT_EQ(ownerLines(bobPath()), (QStringList{QStringLiteral("Bob Jones"), QStringLiteral("BJ")}));
    startAgain();
    File::FileLoaded = false;
    dialogs.answers = {Answer::Action};
    app->Event_OpenDocument(FolderItem(bobPath()));
    ASSERT_TRUE(File::FileLoaded);
    EXPECT_EQ(whoseWork(), work) << "in the next run";
}

}  // namespace
