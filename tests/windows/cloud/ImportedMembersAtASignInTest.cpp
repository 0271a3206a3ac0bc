// Before a first cloud sign-in the user is asked to remove the team members
// imported from other people's data files, with all their sessions, "to
// continue". Those sessions go only when the sign-in does continue: a
// sign-in that ends without signing anyone in (a later question declined,
// the service refusing, no connection) leaves every imported session where
// it was, and so does the copy of the data file made before the sign-in.
#include "tests/windows/cloud/SignInFixture.h"

#include "core/utils/UtilsFiles.h"
#include "settings/Preferences_o.h"

#include <gtest/gtest.h>

namespace {

class ImportedMembersAtASignIn : public SignInFixture {
protected:
    // Dana's work, imported from her data file, beside the user's own.
    std::shared_ptr<Session> danasSession() {
        auto dana = app->EmployeeKeeper->CreateNewEmployeeLocal(QStringLiteral("Dana Lee"), QStringLiteral("DL"));
        EXPECT_TRUE(dana && dana != me());
        newSession(newProject(QStringLiteral("Own work")), 1800, QStringLiteral("mine"));
        auto hers = newSession(newProject(QStringLiteral("Dana's client")), 5400, QStringLiteral("dana's notes"));
        hers->SetEmployeeField(dana);
        flush();
        return hers;
    }
    static bool held(const std::shared_ptr<Session>& s) { return s && !s->Deleted() && !s->Invisible(); }
};

TEST_F(ImportedMembersAtASignIn, TheirSessionsGoOnlyWhenTheSignInSucceeds) {
    struct Row {
        const char* name;
        std::function<void(ImportedMembersAtASignIn&, const std::shared_ptr<Session>& hers)> arrange;
        bool signedIn;
    };
    const std::vector<Row> rows = {
        {"long notes of the user's own declined next",
         [](ImportedMembersAtASignIn& t, const std::shared_ptr<Session>&) {
             t.newSession(t.newProject(QStringLiteral("Essays")), 3600)->SetComment(QString(15001, QLatin1Char('n')));
             t.dialogs.answers << UserDialogs::Answer::No;
         },
         false},
        {"the account service answering 500",
         [](ImportedMembersAtASignIn& t, const std::shared_ptr<Session>&) {
             t.accounts.fault({{"status", 500}, {"body", "{\"error\": \"boom\"}"}});
         },
         false},
        {"no connection and no remembered account",
         [](ImportedMembersAtASignIn& t, const std::shared_ptr<Session>&) {
             t.dravik->Settings.ProbeURL = QStringLiteral("http://127.0.0.1:9/ncsi.txt");
         },
         false},
        {"the own member row missing from the account's database",
         [](ImportedMembersAtASignIn&, const std::shared_ptr<Session>&) { makeDB(kAnn, 77, false); },
         false},
        {"a sign-in that succeeds", [](ImportedMembersAtASignIn&, const std::shared_ptr<Session>&) {}, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        again();
        makeDB(kAnn, 77);
        const std::shared_ptr<Session> hers = danasSession();
        row.arrange(*this, hers);
        EXPECT_EQ(dravik->Login(kAnn, standins::UserNamed(kAnn).password), row.signedIn);
        flush();
        EXPECT_EQ(held(hers), !row.signedIn) << "Dana's session after the sign-in";
        if (!row.signedIn) {
            EXPECT_EQ(hers->Comment(), QStringLiteral("dana's notes"));
            EXPECT_EQ(hers->GetTimeUnrounded(), 5400);
            ASSERT_TRUE(hers->myProject());
            EXPECT_EQ(hers->myProject()->GetName(), QStringLiteral("Dana's client"));
            bool danaKept = false;
            for (const auto& m : app->EmployeeKeeper->GetAllEmployees())
                danaKept = danaKept || m->GetName() == QStringLiteral("Dana Lee");
            EXPECT_TRUE(danaKept) << "the imported member stays";
        }
    }
}

// The copy made before the sign-in is the data as the user had it: it holds
// the imported sessions that the sign-in then removes.
TEST_F(ImportedMembersAtASignIn, TheCopyMadeBeforeTheSignInHoldsTheirSessions) {
    makeDB(kAnn, 77);
    danasSession();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString dataFile = dir.filePath(QStringLiteral("Team Work.bwd"));
    app->Prefs->FilePath = FolderItem(dataFile);
    File::SetAskerForTests({});
    ASSERT_TRUE(File::SaveFile());
    ASSERT_TRUE(dravik->Login(kAnn, standins::UserNamed(kAnn).password));
    const QString backup =
        app->Prefs->GetBackupPath().child(QStringLiteral("Team Work (backup prior to login).bwd")).nativePath();
    QFile f(backup);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << backup.toStdString();
    const QByteArray copy = f.readAll();
    EXPECT_TRUE(copy.contains("dana's notes")) << "the imported session is in the copy";
    EXPECT_TRUE(copy.contains("Dana Lee"));
    EXPECT_TRUE(copy.contains("mine"));
}

}  // namespace
