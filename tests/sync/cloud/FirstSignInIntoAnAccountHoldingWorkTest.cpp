// A data file kept without the cloud signs in for the first time on this
// computer to an account whose other computer already holds work, some of it
// under the same project and category names. The download and the upload of
// every record of the file that follows must leave both computers with the
// account's work and the file's work besides: one project and one category of
// each name and every session once. Of two categories of one name, the one
// made later gives its rate to both, whichever side it was made on: the
// file's older copy never overrides the account's.
#include "tests/sync/cloud/TwoComputers.h"
#include "core/WindowMakers.h"

#include <QApplication>
#include <QWidget>

namespace {

class FirstSignInIntoAnAccountHoldingWork : public TwoComputers {
protected:
    // The other computer makes its work at otherAt seconds, this computer's
    // file its own at 60 s; both then hold `expected`.
    void signInOverTheAccountsWork(int otherAt, const QStringList& expected) {
        ASSERT_NO_FATAL_FAILURE(startServersAndSignIn());
        ASSERT_TRUE(cycle()) << dravik->mLastResult.toStdString();
        // This computer as one whose database of the account is gone (the
        // reset after a refused push does that), signed out, its data file
        // open.
        WindowMakers::Register(WindowMakers::kPreferences, [](const WindowMakers::Request&) { return new QWidget; });
        dravik->ClearAndReloadOnConstraintError();
        WindowMakers::Unregister(WindowMakers::kPreferences);
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->metaObject() == &QWidget::staticMetaObject)
                delete w;
        ASSERT_FALSE(dravik->isLoggedIn());
        ASSERT_TRUE(waitUntil([&] { return !dravik->SyncThreadRunning(); }, 60000));
        flush();

        startOther("FirstSignInIntoAnAccountHoldingWork.OtherComputer");
        ASSERT_EQ(onOther({"at|" + QString::number(otherAt), "project|E3 Work", "project|E3 Theirs",
                           "category|E3 Dev|5000", "session|E3 there|E3 Work|E3 Dev",
                           "session|E3 there too|E3 Theirs|E3 Dev", "sync"})
                      .join('\n'),
                  "synced");
        onThis({"at|60", "project|E3 Work", "project|E3 Mine", "category|E3 Dev|7000", "category|E3 Own|100",
                "session|E3 here|E3 Work|E3 Dev", "session|E3 here too|E3 Mine|E3 Own"});

        at(120);
        File::FileLoaded = true;
        app->Prefs->WinPrefSyncCloud = true;
        ASSERT_NO_FATAL_FAILURE(signIn(server.base, accounts.base));
        ASSERT_TRUE(cycle()) << dravik->mLastResult.toStdString();
        ASSERT_TRUE(cycle()) << dravik->mLastResult.toStdString();

        ASSERT_NO_FATAL_FAILURE(expectBothHold(QStringLiteral("E3 "), expected, 180));
        stopOther();
    }
};

TEST_F(FirstSignInIntoAnAccountHoldingWork, OtherComputer) {
    if (!isOther())
        GTEST_SKIP() << "started by the other tests of FirstSignInIntoAnAccountHoldingWork";
    serveAsOther();
}

// Case E3: the account's "Dev" (50.00) made after the file's (70.00).
TEST_F(FirstSignInIntoAnAccountHoldingWork, TheAccountsLaterCategoryKeepsItsRate) {
    if (isOther())
        GTEST_SKIP();
    ASSERT_NO_FATAL_FAILURE(signInOverTheAccountsWork(90, {
        "category Dev 5000",
        "category Own 100",
        "project Mine",
        "project Theirs",
        "project Work",
        "session here too|Mine|Own|100|open",
        "session here|Work|Dev|5000|open",
        "session there too|Theirs|Dev|5000|open",
        "session there|Work|Dev|5000|open",
    }));
}

// Case E3: the file's "Dev" (70.00) made after the account's (50.00).
TEST_F(FirstSignInIntoAnAccountHoldingWork, TheFilesLaterCategoryGivesItsRate) {
    if (isOther())
        GTEST_SKIP();
    ASSERT_NO_FATAL_FAILURE(signInOverTheAccountsWork(0, {
        "category Dev 7000",
        "category Own 100",
        "project Mine",
        "project Theirs",
        "project Work",
        "session here too|Mine|Own|100|open",
        "session here|Work|Dev|7000|open",
        "session there too|Theirs|Dev|7000|open",
        "session there|Work|Dev|7000|open",
    }));
}

}  // namespace
