// The user's own name typed on the General page when another team member of
// the data file already bears it (a colleague's file merged in, say). The
// user stays the member who owns the user's sessions, in this run and after
// the file is saved and opened by the next run; the colleague keeps theirs.

#include "tests/app/datafile/LifeCycleFixture.h"

#include "model/employee/cEmployee.h"
#include "windows/preferences/Pref_win.h"

#include <QLineEdit>
#include "core/diagnostics/PushButtonAutoAdjust.h"
#include <QPushButton>
#include <QTest>

namespace {

class PrefWinNameOfAnotherMember : public LifeCycleFixture {
protected:
    void TearDown() override {
        delete Pref_win::Current();
        LifeCycleFixture::TearDown();
    }
    // The member of the one visible session with these notes.
    std::shared_ptr<cEmployee> memberOf(const QString& notes) const {
        std::shared_ptr<cEmployee> found;
        int n = 0;
        for (const auto& s : app->SessionKeeper->GetAllSessions())
            if (!s->Invisible() && s->Comment() == notes) {
                found = s->Employee();
                ++n;
            }
        EXPECT_EQ(n, 1) << notes.toStdString();
        return found;
    }
};

TEST_F(PrefWinNameOfAnotherMember, TheUserStaysTheOwnerOfTheirSessions) {
    // 39r5-G9: the colleague's name exactly, in other letter case, and with
    // a no-break space where the blank is.
    const char* const typedNames[] = {"Bob Ray", "bob ray", "Bob\u00A0Ray"};
    for (const char* typed : typedNames) {
        SCOPED_TRACE(typed);
        auto web = loadNewFile();  // one hour of "work" by Ann Smith
        auto bob = app->EmployeeKeeper->CreateNewEmployeeLocal(QStringLiteral("Bob Ray"), QStringLiteral("BR"));
        ASSERT_TRUE(bob);
        addSession(web, 1800, QStringLiteral("colleague"))->SetEmployee(bob);
        const auto ann = app->EmployeeKeeper->GetCurrentEmployee();
        ASSERT_TRUE(ann);
        ASSERT_NE(ann, bob);
        ASSERT_EQ(memberOf(QStringLiteral("work")), ann);

        app->Prefs->WinPrefsCurrentPrefPane = QStringLiteral("tbGeneral");
        ASSERT_TRUE(app->Preferences_Action());
        Pref_win* w = Pref_win::Current();
        ASSERT_NE(w, nullptr);
        w->NameField->selectAll();
        QTest::keyClicks(w->NameField, QString::fromUtf8(typed));
        w->OKBut->click();
        delete Pref_win::Current();

        // In this run the user is still the owner of "work", not Bob.
        const auto now = app->EmployeeKeeper->GetCurrentEmployee();
        ASSERT_TRUE(now);
        EXPECT_EQ(now, memberOf(QStringLiteral("work")));
        EXPECT_NE(now, memberOf(QStringLiteral("colleague")));
        EXPECT_EQ(bob->FullName, QStringLiteral("Bob Ray"));

        // The next run reads the preferences this one wrote and opens the file.
        ASSERT_TRUE(File::SaveFile());
        File::FileLoaded = false;
        startAgain();
        ASSERT_TRUE(app->mFileOpen(FolderItem(dataPath()))) << fileMessages.join(QStringLiteral(" | ")).toStdString();
        const auto next = app->EmployeeKeeper->GetCurrentEmployee();
        ASSERT_TRUE(next) << "the next run finds no current team member";
        EXPECT_EQ(next, memberOf(QStringLiteral("work"))) << "the next run makes the user another member";
        EXPECT_NE(next, memberOf(QStringLiteral("colleague"))) << "the user became the colleague";
        startNewShell();
    }
}

}  // namespace

namespace {

// 39r5-G10 (added after reading the window's close): the user's new name is
// written to the preferences file when the window closes, the data file's
// owner line at its next save. When the program ends between the two, the
// next start opens the user's own file without calling it another person's.
TEST_F(PrefWinNameOfAnotherMember, ARenameBeforeACrashStillOpensTheUsersOwnFile) {
    loadNewFile();
    const QString myUid = app->EmployeeKeeper->GetCurrentEmployee()->UID;
    app->Prefs->WinPrefsCurrentPrefPane = QStringLiteral("tbGeneral");
    ASSERT_TRUE(app->Preferences_Action());
    Pref_win* w = Pref_win::Current();
    ASSERT_NE(w, nullptr);
    w->NameField->selectAll();
    QTest::keyClicks(w->NameField, QStringLiteral("Bea Jones"));
    w->OKBut->click();
    delete Pref_win::Current();

    File::FileLoaded = false;
    startAgain();
    dialogs.answers = {UserDialogs::Answer::Cancel};
    const bool opened = app->mFileOpen(FolderItem(dataPath()));
    for (const auto& d : dialogs.dialogs)
        EXPECT_FALSE(d.message.contains(QStringLiteral("belongs to"))) << d.message.toStdString();
    ASSERT_TRUE(opened);
    const auto me = app->EmployeeKeeper->GetCurrentEmployee();
    ASSERT_TRUE(me);
    EXPECT_EQ(me->UID, myUid);
    EXPECT_EQ(me, memberOf(QStringLiteral("work")));
}

}  // namespace
