// A data file kept without the cloud signs in for the first time; one of its
// categories was archived (last year's rate) and its sessions still bill at
// it, as do the sessions of an archived project of a client. The upload of
// every record that follows the sign-in must carry that category too: the
// other computer of the account then shows those sessions under it, at its
// rate, and with it and the project archived there as here.
#include "tests/sync/cloud/TwoComputers.h"
#include "core/WindowMakers.h"

#include <QApplication>
#include <QWidget>

namespace {

class ArchivedCategoryAtTheFirstSignIn : public TwoComputers {
protected:
    // "archived", "live" or "none" for the category of that name.
    QString shelfOf(const QString& name) {
        const auto c = categoryNamed(name);
        return !c ? QStringLiteral("none") : c->Archived() ? QStringLiteral("archived") : QStringLiteral("live");
    }
    QStringList carry(const QString& line) {
        const QStringList f = line.split('|');
        if (f[0] == "category-shelf")
            return {shelfOf(f.value(1))};
        return carryOut(line);
    }
};

TEST_F(ArchivedCategoryAtTheFirstSignIn, OtherComputer) {
    if (!isOther())
        GTEST_SKIP() << "started by the other tests of ArchivedCategoryAtTheFirstSignIn";
    serveAsOther([this](const QString& line) { return carry(line); });
}

// K7
TEST_F(ArchivedCategoryAtTheFirstSignIn, ItsSessionsKeepItAndItsRateOnTheOtherComputer) {
    if (isOther())
        GTEST_SKIP();
    ASSERT_NO_FATAL_FAILURE(startServersAndSignIn());
    ASSERT_TRUE(cycle()) << dravik->mLastResult.toStdString();
    // This computer as one that has not signed in with its data file yet:
    // its database of the account gone, signed out, the file open.
    WindowMakers::Register(WindowMakers::kPreferences, [](const WindowMakers::Request&) { return new QWidget; });
    dravik->ClearAndReloadOnConstraintError();
    WindowMakers::Unregister(WindowMakers::kPreferences);
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->metaObject() == &QWidget::staticMetaObject)
            delete w;
    ASSERT_FALSE(dravik->isLoggedIn());
    ASSERT_TRUE(waitUntil([&] { return !dravik->SyncThreadRunning(); }, 60000));
    flush();

    onThis({"at|60", "project|K7 Work", "category|K7 Old rate|7500", "category|K7 Now|9000",
            "session|K7 last year|K7 Work|K7 Old rate", "session|K7 this year|K7 Work|K7 Now", "client|K7 Globex",
            "project|K7 Shelf", "project-client|K7 Shelf|K7 Globex", "session|K7 shelved|K7 Shelf|K7 Old rate",
            "archive|K7 Shelf"});
    const auto old = categoryNamed(QStringLiteral("K7 Old rate"));
    ASSERT_TRUE(old);
    old->SetArchived(true);
    flush();

    at(120);
    File::FileLoaded = true;
    app->Prefs->WinPrefSyncCloud = true;
    ASSERT_NO_FATAL_FAILURE(signIn(server.base, accounts.base));
    ASSERT_TRUE(cycle()) << dravik->mLastResult.toStdString();
    startOther(QStringLiteral("ArchivedCategoryAtTheFirstSignIn.OtherComputer"));
    ASSERT_NO_FATAL_FAILURE(expectBothHold(QStringLiteral("K7 "),
                                           {
                                               "category Now 9000",
                                               "category Old rate 7500",
                                               "client Globex",
                                               "project Shelf archived of Globex",
                                               "project Work",
                                               "session last year|Work|Old rate|7500|open",
                                               "session shelved|Shelf|Old rate|7500|open",
                                               "session this year|Work|Now|9000|open",
                                           },
                                           180));
    EXPECT_EQ(onOther({"category-shelf|K7 Old rate", "category-shelf|K7 Now"}), (QStringList{"archived", "live"}))
        << "put away there as here";
    stopOther();
}

}  // namespace
