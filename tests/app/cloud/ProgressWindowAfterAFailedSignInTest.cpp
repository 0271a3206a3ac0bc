// A sign-in through the sign-in dialog puts up the progress window ("The
// first sync will take longer...") in place of the other windows. When that
// sign-in then fails, the window must go at once, also when no data file is
// open (a sign-in from the window for no open file): left up, it tells the
// user a sync is under way that never comes.
#include "tests/app/cloud/CloudShellFixture.h"

#include "windows/cloud/wSignInProgress.h"

#include <QApplication>

namespace {

class ProgressWindowAfterAFailedSignIn : public CloudShellFixture {
public:
    void SetUp() override {
        CloudShellFixture::SetUp();
        if (HasFatalFailure())
            return;
        readyToSignIn();
        annAnswersTheSignIn();
    }
    static int progressWindowsShown() {
        int n = 0;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<wSignInProgress*>(w) && w->isVisible())
                ++n;
        return n;
    }
};

TEST_F(ProgressWindowAfterAFailedSignIn, GoesAtOnceWithOrWithoutADataFileOpen) {
    struct Row {
        const char* name;
        bool fileOpen;
    };
    const Row rows[] = {
        {"a data file open", true},
        {"no data file open (the window for no open file)", false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        if (row.fileOpen)
            loadNewFile();
        else
            File::CloseWithoutSaving(false);
        ASSERT_EQ(File::FileLoaded, row.fileOpen);
        // The account service answers, the first download of Ann's database
        // does not: the sign-in fails after the progress window came up.
        removeDB();
        d->Settings.HelperPath = QStringLiteral("/bin/false");
        EXPECT_FALSE(d->Login(QString(), QString()));
        EXPECT_EQ(app->Prefs->LastCloudSyncMessage, QStringLiteral("Could not open local database"));
        QCoreApplication::processEvents();
        EXPECT_EQ(progressWindowsShown(), 0) << "the progress window still says a sync is under way";
        EXPECT_TRUE(SyncKeeper::SignInProgressWindow.isNull());
        EXPECT_FALSE(SyncKeeper::LoginInProcess);
        readyToSignIn();
    }
}

}  // namespace
