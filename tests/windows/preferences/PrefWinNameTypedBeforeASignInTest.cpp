// A name typed on the General page while cloud sync is off, and then, before
// the window closes, the user signs in to the cloud (on the Sync page of the
// same window, or through the sign-in dialog from elsewhere). With cloud sync
// on the name is the account's and is changed only online: the typed name
// must not rename the signed-in member, whose name every team mate sees.

#include "tests/windows/preferences/PrefWinFixture.h"

#include "model/employee/cEmployee.h"
#include "model/stores/cEmployeeKeeper.h"

#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

namespace {

class PrefWinNameTypedBeforeASignIn : public PrefWinFixture {
protected:
    void TearDown() override {
        app->Prefs->WinPrefSyncCloud = false;
        PrefWinFixture::TearDown();
    }
    static void typeKeys(QLineEdit* field, const QString& text) {
        field->setFocus();
        field->selectAll();
        QTest::keyClick(field, Qt::Key_Backspace);
        QTest::keyClicks(field, text);
    }
};

// 39r8-G11 (added after the first cases ran, on reading the window's close):
// typed for one user, closed as another. Neither member is renamed: the
// account's member keeps the team's name, and the local user keeps theirs.
TEST_F(PrefWinNameTypedBeforeASignIn, TheOtherUserKeepsTheirName) {
    struct Row {
        const char* name;
        bool signedInAtOpen;        // else signed in after the typing
        const char* typedName;      // nullptr: the name is left alone
        const char* typedInitials;  // nullptr: the initials are left alone
    };
    const Row rows[] = {
        {"the name typed, then signed in", false, "Bo Ek", nullptr},
        {"the name and the initials typed, then signed in", false, "Bo Ek", "BX"},
        {"the initials typed while signed in, then signed out", true, nullptr, "CX"},
    };
    app->Prefs->UserName = QStringLiteral("Ann Lee");
    app->Prefs->UserInitials = QStringLiteral("AL");
    const auto ann = me();
    ASSERT_TRUE(ann);
    auto cara = std::make_shared<cEmployee>();
    cara->UID = QStringLiteral("5150");
    app->EmployeeKeeper->AddEmployee(cara);
    const auto signIn = [this](bool on) {
        dravik->CurrentUserID = on ? 5150 : 0;
        app->Prefs->WinPrefSyncCloud = on;
    };
    const auto names = [&] {
        return QStringLiteral("%1/%2 %3/%4")
            .arg(cara->FullName, cara->Initials(), ann->FullName, ann->Initials())
            .toStdString();
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Cara is set up while she is not the current user (her initials'
        // setter would otherwise write the preferences' user name).
        ASSERT_EQ(me(), ann);
        cara->FullName = QStringLiteral("Cara Dee");
        cara->SetInitials(QStringLiteral("CD"));
        signIn(row.signedInAtOpen);
        ASSERT_EQ(me(), row.signedInAtOpen ? cara : ann);
        ASSERT_EQ(names(), "Cara Dee/CD Ann Lee/AL");
        Pref_win* w = openOn("tbGeneral");
        if (row.typedName)
            typeKeys(w->NameField, QString::fromLatin1(row.typedName));
        if (row.typedInitials)
            typeKeys(w->InitalsField, QString::fromLatin1(row.typedInitials));
        signIn(!row.signedInAtOpen);
        ASSERT_EQ(me(), row.signedInAtOpen ? ann : cara);
        QCoreApplication::processEvents();

        w->close();
        flush();
        EXPECT_EQ(names(), "Cara Dee/CD Ann Lee/AL");
        EXPECT_EQ(app->Prefs->UserName.toStdString(), "Ann Lee");
        delete w;
        signIn(false);
    }
}

}  // namespace
