// Whose file a data file is when the user moves between files of two owners
// and changes their own name or initials on the General page: the owner's
// lines of each file, and the member each session bears, follow the person
// they belong to, and never the user's name typed while another person's
// file is open.
#include "tests/app/datafile/LifeCycleFixture.h"

#include "core/diagnostics/PushButtonAutoAdjust.h"
#include "model/employee/cEmployee.h"
#include "windows/preferences/Pref_win.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

using Answer = UserDialogs::Answer;

class OwnerAcrossOpensAndRenames : public LifeCycleFixture {
protected:
    void TearDown() override {
        delete Pref_win::Current();
        LifeCycleFixture::TearDown();
    }
    QString pathOf(const char* name) const { return dir->path() + QLatin1Char('/') + QString::fromUtf8(name); }

    // A data file of its own owner at `path`: "Web" with one hour whose notes
    // are `notes`. Afterwards the user is Ann Smith / AS and nothing is loaded.
    void ownersFile(const QString& path, const QString& owner, const QString& initials, const QString& notes) {
        app->Prefs->UserName = owner;
        app->Prefs->UserInitials = initials;
        File::SetCurrentEmployee(owner, initials);
        app->Prefs->FilePath = FolderItem(path);
        app->CreateDefaultData();
        auto web = std::make_shared<Project>(QStringLiteral("Web"), QString());
        app->ProjectKeeper->AddNewProject(web, true, false);
        app->AfterDataCreated();
        addSession(web, 3600, notes);
        ASSERT_TRUE(File::SaveFile());
        File::EraseAllData();
        app->Prefs->UserName = QStringLiteral("Ann Smith");
        app->Prefs->UserInitials = QStringLiteral("AS");
        File::SetCurrentEmployee(QString(), QString());
        app->Prefs->FilePath = FolderItem(dataPath());
    }
    // "notes: member name / member initials" of every visible session, sorted.
    QStringList whoseWork() const {
        QStringList out;
        for (const auto& s : app->SessionKeeper->GetAllSessions()) {
            if (s->Invisible())
                continue;
            const auto m = s->Employee();
            out << s->Comment() + QStringLiteral(": ") +
                       (m ? m->GetName() + QStringLiteral(" / ") + m->Initials() : QStringLiteral("-"));
        }
        out.sort();
        return out;
    }
    // The General page of the preferences with the name and the initials
    // typed (a null text leaves that field as it is), then OK.
    void typeOnTheGeneralPage(const QString& name, const QString& initials) {
        app->Prefs->WinPrefsCurrentPrefPane = QStringLiteral("tbGeneral");
        ASSERT_TRUE(app->Preferences_Action());
        Pref_win* w = Pref_win::Current();
        ASSERT_NE(w, nullptr);
        if (!name.isNull()) {
            w->NameField->selectAll();
            QTest::keyClicks(w->NameField, name);
        }
        if (!initials.isNull()) {
            w->InitalsField->selectAll();
            QTest::keyClicks(w->InitalsField, initials);
        }
        w->OKBut->click();
        delete Pref_win::Current();
    }
    // The file at path opened by File > Open, the owner question answered.
    void openWith(const QString& path, Answer answer) {
        dialogs.asked.clear();
        dialogs.answers = {answer};
        ASSERT_TRUE(app->mFileOpen(FolderItem(path)));
    }
};

// C6: Bob's first file made Ann's own, then Bob's second file opened as his,
// then back to the first. Each file keeps its own owner lines and its work
// bears its own person, in memory and in the file; the first file, now Ann's,
// is opened again without a question.
TEST_F(OwnerAcrossOpensAndRenames, EachFileKeepsItsOwnerAcrossOpensOfTheOther) {
    ASSERT_NO_FATAL_FAILURE(ownersFile(pathOf("Bob1.bwd"), QStringLiteral("Bob Jones"), QStringLiteral("BJ"),
                                       QStringLiteral("first")));
    ASSERT_NO_FATAL_FAILURE(ownersFile(pathOf("Bob2.bwd"), QStringLiteral("Bob Jones"), QStringLiteral("BJ"),
                                       QStringLiteral("second")));
    loadNewFile();
    ASSERT_NO_FATAL_FAILURE(openWith(pathOf("Bob1.bwd"), Answer::Alternate));  // Make This My File
    ASSERT_TRUE(File::SaveFile());
    ASSERT_NO_FATAL_FAILURE(openWith(pathOf("Bob2.bwd"), Answer::Action));  // Open
    EXPECT_TRUE(askedAbout(QStringLiteral("Opening a file that belongs to Bob Jones.")));
    EXPECT_EQ(File::CurrentEmployeeName(), QStringLiteral("Bob Jones"));
    EXPECT_EQ(File::CurrentEmployeeInitials(), QStringLiteral("BJ"));
    EXPECT_EQ(whoseWork(), QStringList{QStringLiteral("second: Bob Jones / BJ")});
    ASSERT_TRUE(File::SaveFile());
    EXPECT_EQ(ownerLines(pathOf("Bob2.bwd")), (QStringList{QStringLiteral("Bob Jones"), QStringLiteral("BJ")}));
    EXPECT_EQ(ownerLines(pathOf("Bob1.bwd")), (QStringList{QStringLiteral("Ann Smith"), QStringLiteral("AS")}));

    ASSERT_NO_FATAL_FAILURE(openWith(pathOf("Bob1.bwd"), Answer::Cancel));
    EXPECT_FALSE(askedAbout(QStringLiteral("Opening a file that belongs to")))
        << dialogs.asked.join(QStringLiteral(" | ")).toStdString();
    EXPECT_EQ(File::CurrentEmployeeName(), QStringLiteral("Ann Smith"));
    EXPECT_EQ(File::CurrentEmployeeInitials(), QStringLiteral("AS"));
    EXPECT_EQ(whoseWork(), QStringList{QStringLiteral("first: Ann Smith / AS")});
}

// C4, A6: the user's name or initials changed on the General page while a
// file is open. On the user's own file the change is the user's: their work
// and the owner lines take it, and the next run opens the file as theirs. On
// Bob's file, opened as his, it is not Bob's: his work and his owner lines
// stay his, and the user's name as typed is what Ann's own file is later
// made under.
TEST_F(OwnerAcrossOpensAndRenames, TheUsersNameTypedWhileAFileIsOpen) {
    const struct {
        const char* row;
        bool bobsFile;      // Bob's file opened as his, else the user's own
        QString name;       // typed on the General page (null: left)
        QString initials;   // typed on the General page (null: left)
        QStringList owner;  // the owner lines after the save
        QStringList work;   // whoseWork() after the save
    } rows[] = {
        {"own file, only the initials changed",
         false,
         QString(),
         QStringLiteral("AX"),
         {QStringLiteral("Ann Smith"), QStringLiteral("AX")},
         {QStringLiteral("typed: Ann Smith / AX"), QStringLiteral("work: Ann Smith / AX")}},
        {"Bob's file, the user's name changed",
         true,
         QStringLiteral("Ann Leigh"),
         QStringLiteral("AL"),
         {QStringLiteral("Bob Jones"), QStringLiteral("BJ")},
         {QStringLiteral("bob's: Bob Jones / BJ"), QStringLiteral("typed: Ann Leigh / AL")}},
        {"Bob's file, only the user's initials changed",
         true,
         QString(),
         QStringLiteral("AX"),
         {QStringLiteral("Bob Jones"), QStringLiteral("BJ")},
         {QStringLiteral("bob's: Bob Jones / BJ"), QStringLiteral("typed: Ann Smith / AX")}},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.row);
        const QString bob = pathOf("Bob.bwd");
        ASSERT_NO_FATAL_FAILURE(ownersFile(bob, QStringLiteral("Bob Jones"), QStringLiteral("BJ"),
                                           QStringLiteral("bob's")));
        auto web = loadNewFile();
        const QString path = r.bobsFile ? bob : dataPath();
        if (r.bobsFile) {
            ASSERT_NO_FATAL_FAILURE(openWith(bob, Answer::Action));
            web = app->ProjectKeeper->FindProject(QStringLiteral("Web"));
        }
        ASSERT_NO_FATAL_FAILURE(typeOnTheGeneralPage(r.name, r.initials));
        const QString user = r.name.isNull() ? QStringLiteral("Ann Smith") : r.name;
        EXPECT_EQ(app->Prefs->GetUserName(), user);
        EXPECT_EQ(app->Prefs->GetUserInitials(), r.initials);
        addSession(web, 60, QStringLiteral("typed"));
        ASSERT_TRUE(File::SaveFileAndPrefs());
        EXPECT_EQ(ownerLines(path), r.owner);
        EXPECT_EQ(whoseWork(), r.work);

        // The next run, with the preferences this one wrote, opens the file:
        // asked about only when it is Bob's, and the work is as saved.
        startAgain();
        File::FileLoaded = false;
        dialogs.asked.clear();
        dialogs.answers = {Answer::Action};
        app->Event_OpenDocument(FolderItem(path));
        ASSERT_TRUE(File::FileLoaded);
        EXPECT_EQ(askedAbout(QStringLiteral("Opening a file that belongs to")), r.bobsFile)
            << dialogs.asked.join(QStringLiteral(" | ")).toStdString();
        EXPECT_EQ(whoseWork(), r.work) << "in the next run";

        // Bob's file then made the user's own: under the name and initials
        // the user typed.
        if (r.bobsFile) {
            File::EraseAllData();
            File::FileLoaded = false;
            ASSERT_NO_FATAL_FAILURE(openWith(bob, Answer::Alternate));
            ASSERT_TRUE(File::SaveFile());
            EXPECT_EQ(ownerLines(bob), (QStringList{user, r.initials}));
        }
        File::EraseAllData();
        QFile::remove(bob);
        QFile::remove(dataPath());
        app->Prefs->UserName = QStringLiteral("Ann Smith");
        app->Prefs->UserInitials = QStringLiteral("AS");
        app->Prefs->FilePath = FolderItem(dataPath());
        startNewShell();
    }
}

// D2 and its neighbours: Bob's file, whose "Web" bills Dana Lee's hour at
// his rate for her, merged into Ann's file with its own "Web". Dana's hour
// bills the rate Bob kept for her, a rate of 0 included, whatever state
// Ann's "Web" is in; a rate Ann keeps for the same address, written in
// other letter case, stands and is not doubled. The same after the save and
// the next open.
TEST_F(OwnerAcrossOpensAndRenames, AMergedMembersRateOnAJoinedProject) {
    const struct {
        const char* row;
        int bobsRate;       // Bob's rate for Dana on his "Web"
        bool archivedHere;  // Ann's "Web" archived before the merge
        bool archivedThere; // Bob's "Web" archived in his file: his work stays out
        QString ownAddress; // Ann's "Web" bills this address at 55 (empty: none)
        int billed;         // Dana's hour bills this
        qsizetype rates;    // rates kept on the project her hour is in
    } rows[] = {
        {"a rate of 0", 0, false, false, QString(), 0, 1},
        {"the joined project archived here", 40, true, false, QString(), 40, 1},
        {"the project archived in Bob's file", 40, false, true, QString(), 0, 0},
        {"her address kept here in other letter case", 40, false, false, QStringLiteral("DANA@Example.ORG"), 55, 1},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.row);
        const QString bob = pathOf("Bob.bwd");
        app->Prefs->UserName = QStringLiteral("Bob Jones");
        app->Prefs->UserInitials = QStringLiteral("BJ");
        File::SetCurrentEmployee(QStringLiteral("Bob Jones"), QStringLiteral("BJ"));
        app->Prefs->FilePath = FolderItem(bob);
        app->CreateDefaultData();
        auto bobsWeb = std::make_shared<Project>(QStringLiteral("Web"), QString());
        app->ProjectKeeper->AddNewProject(bobsWeb, true, false);
        app->AfterDataCreated();
        auto dana = app->EmployeeKeeper->CreateNewEmployeeLocal(QStringLiteral("Dana Lee"), QStringLiteral("DL"));
        dana->Email = QStringLiteral("dana@example.org");
        bobsWeb->SetEmployeeRateByEmail(dana->Email, Currency::fromUnits(r.bobsRate), false);
        addSession(bobsWeb, 3600, QStringLiteral("dana's"))->SetEmployee(dana);
        if (r.archivedThere)
            bobsWeb->SetArchived(true);
        ASSERT_TRUE(File::SaveFile());
        File::EraseAllData();
        app->Prefs->UserName = QStringLiteral("Ann Smith");
        app->Prefs->UserInitials = QStringLiteral("AS");
        File::SetCurrentEmployee(QString(), QString());
        app->Prefs->FilePath = FolderItem(dataPath());

        auto web = loadNewFile();
        if (!r.ownAddress.isEmpty())
            web->SetEmployeeRateByEmail(r.ownAddress, Currency::fromUnits(55), false);
        if (r.archivedHere)
            web->SetArchived(true);
        ASSERT_TRUE(File::SaveFile());
        ImportStyle merge;
        merge.Style = 2;
        merge.DisableiCalIntegration = true;
        ASSERT_TRUE(File::ReadFile(bob, merge, true));
        const auto check = [&](const char* when) {
            SCOPED_TRACE(when);
            const auto theirs = byNotes(QStringLiteral("dana's"));
            if (r.archivedThere) {
                EXPECT_FALSE(theirs);
                EXPECT_EQ(sessionCount(), 1);
                return;
            }
            ASSERT_TRUE(theirs && theirs->Employee() && theirs->myProject());
            EXPECT_EQ(theirs->Employee()->GetName(), QStringLiteral("Dana Lee"));
            EXPECT_EQ(theirs->GetEmployeeRate().toString(), Currency::fromUnits(r.billed).toString());
            const auto& rates = theirs->myProject()->EmployeeRates;
            EXPECT_EQ(rates ? rates->size() : 0, r.rates);
        };
        check("after the merge");
        ASSERT_TRUE(File::SaveFile());
        startNewShell();
        File::FileLoaded = false;
        ASSERT_TRUE(File::OpenThisDocument(FolderItem(dataPath())));
        check("opened again");
        File::EraseAllData();
        QFile::remove(bob);
        QFile::remove(dataPath());
        startNewShell();
    }
}

}  // namespace
