// What the helper writes is text from another program: it may be cut short by
// a kill, be very long, hold bytes that are not UTF-8, mix its two streams or
// put the words in an order the program does not expect. Each run must still
// be counted for what it was, and the status the Sync page shows must say why
// and survive the next start.
#include "tests/sync/cloud/CloudFixture.h"

#include "settings/Preferences_o.h"

#include <gtest/gtest.h>

namespace {

class HelperOutputOfAnyShape : public CloudFixture {
protected:
    // The status as the next start reads it from the preferences file.
    QString statusAfterARestart() {
        const QString now = status();
        const bool cloud = app->Prefs->WinPrefSyncCloud;
        EXPECT_TRUE(app->Prefs->Write());
        app->Prefs->LastCloudSyncMessage = QStringLiteral("overwritten");
        app->Prefs->Read();
        const QString back = status();
        app->Prefs->LastCloudSyncMessage = now;
        app->Prefs->WinPrefSyncCloud = cloud;
        return back;
    }
};

// Cases A2, A3, A5, A6, A7: whole cycles over outputs of odd shapes.
TEST_F(HelperOutputOfAnyShape, EachRunCountedForWhatItWasAndItsStatusKept) {
    const QByteArray longRun = QByteArray(400000, 'x') + "\nError: 1 something_odd\n";
    struct Row {
        const char* name;
        QByteArray out;
        int exitStatus;
        bool failed;
        QString statusStart;
        QString statusHolds;  // a part of the reason the user must see
    };
    const std::vector<Row> rows = {
        {"A2 marker in lower case after CR LF lines", "pulled 3 rows\r\nbwsyncok\r\n", 0, false,
         QStringLiteral("Up to date as of "), QString()},
        {"A3 marker, then an error word", "BWSYNCOK\nlater: authentication_failed\n", 0, false,
         QStringLiteral("Up to date as of "), QString()},
        {"A5 Latin-1 bytes", "Unable to open caf\xE9 db\nError: 14 cantopen\n", 1, true,
         QStringLiteral("Unable to sync: Unable to open caf"), QStringLiteral("Error: 14 cantopen")},
        {"A6 UTF-8 cut in half a character", "Erreur r\xC3\xA9seau \xE2\x82", 1, true,
         QStringLiteral("Unable to sync: Erreur r\u00E9seau"), QString()},
        {"A6 a NUL and an escape", QByteArray("Error:\0 7 \x1b[31mbad\n", 19), 1, true,
         QStringLiteral("Unable to sync: Error:"), QStringLiteral("bad")},
        {"A7 a very long output", longRun, 1, true, QStringLiteral("Unable to sync: "),
         QStringLiteral("Error: 1 something_odd")},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        app->Prefs->LastCloudSyncMessage = QStringLiteral("before");
        dravik->LastSyncFailed = false;
        dravik->SyncErrorCount = 0;
        dravik->HaveLocalChangesToUpload = true;
        helperSays(r.out, r.exitStatus);
        ASSERT_TRUE(cycle());
        EXPECT_EQ(bool(dravik->LastSyncFailed), r.failed);
        EXPECT_EQ(dravik->SyncErrorCount, r.failed ? 1 : 0);
        EXPECT_TRUE(dravik->isLoggedIn()) << "no sign-out for any of these";
        EXPECT_TRUE(status().startsWith(r.statusStart)) << status().left(200).toStdString();
        if (!r.statusHolds.isEmpty())
            EXPECT_TRUE(status().contains(r.statusHolds)) << status().right(200).toStdString();
        for (QChar c : status())
            ASSERT_FALSE(c.isSurrogate() || c == QChar(0)) << "a character no reader can take";
        EXPECT_EQ(statusAfterARestart(), status());
    }
}

// Case A1: a helper killed while it writes (its marker cut in half) is a
// failed run, and the work it was carrying is still owed.
TEST_F(HelperOutputOfAnyShape, CutShortByAKillWhileWriting) {
    helperSays("Pulling changes...\nBWSY", 0, 30);
    dravik->HaveLocalChangesToUpload = true;
    dravik->SyncNow();
    ASSERT_TRUE(dravik->SyncThreadRunning());
    ASSERT_TRUE(waitUntil([&] { return !helperFile("pid").isEmpty(); }, 10000));
    dravik->SyncHelperKill();
    ASSERT_TRUE(waitUntil([&] { return !dravik->SyncThreadRunning(); }, 20000));
    EXPECT_TRUE(dravik->LastSyncFailed);
    EXPECT_EQ(dravik->SyncErrorCount, 1);
    EXPECT_FALSE(status().startsWith(QStringLiteral("Up to date"))) << status().toStdString();
    EXPECT_NE(status(), QStringLiteral("Syncing..."));
    EXPECT_TRUE(dravik->HaveLocalChangesToUpload) << "the upload was not done";
}

// Case A10: the helper's two streams, read together: a warning on standard
// error beside the marker on standard output is a finished sync.
TEST_F(HelperOutputOfAnyShape, WarningOnStandardErrorBesideTheMarker) {
    QFile f(helperDir.filePath("both.sh"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("#!/bin/sh\ncat > /dev/null\necho 'warning: slow server' >&2\necho 'BWSYNCOK'\n"
            "echo 'warning: closing' >&2\nexit 0\n");
    f.close();
    f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    dravik->Settings.HelperPath = f.fileName();
    const QString out = dravik->DravikSyncWithProcess(user, password);
    EXPECT_EQ(out, QStringLiteral("warning: slow server\nBWSYNCOK\nwarning: closing\n"));
    EXPECT_TRUE(status().startsWith(QStringLiteral("Up to date as of "))) << status().toStdString();
    EXPECT_FALSE(dravik->PauseSyncing);
}

}  // namespace
