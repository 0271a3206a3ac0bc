// An open of another file that fails once the loaded file was closed (a file
// cut short, an older file whose update the user declines) gives the user
// the loaded file back: all of it, not only its records. Its paired phones,
// the deletions it remembers and the last cloud user it names are what the
// next save writes; read back without them, the save would drop them for
// good (the phones asked to pair again, deleted sessions sent back by a
// phone as new ones).
#include "tests/app/datafile/LifeCycleFixture.h"

#include "core/changes/DeletedItemsKeeper.h"
#include "model/SyncKeeperState.h"
#include "model/stores/SyncDeviceKeeper.h"

namespace {

class AFailedOpenKeepsTheLoadedFileWhole : public LifeCycleFixture {
protected:
    void TearDown() override {
        SyncKeeper::LastLoggedInUserName.clear();
        LifeCycleFixture::TearDown();
    }
    // What the loaded file holds beside its records, as the user sees it.
    void expectTheFilesOwnState(const char* when) {
        SCOPED_TRACE(when);
        EXPECT_EQ(app->SyncKeyKeeper->GetNumberOfDevices(), 1);
        const auto phone = app->SyncKeyKeeper->GetDeviceByKey(QStringLiteral("K1"));
        ASSERT_TRUE(phone);
        EXPECT_EQ(phone->SyncAllowed, SyncDevice::Yes) << "the phone stays paired";
        EXPECT_TRUE(app->DeletedItems->HaveUID(QStringLiteral("S-deleted-here")));
        EXPECT_EQ(SyncKeeper::LastLoggedInUserName, QStringLiteral("ann@example.org"));
        EXPECT_EQ(visibleNotes(), (QStringList{"before the open", "work"}));
    }
};

TEST_F(AFailedOpenKeepsTheLoadedFileWhole, ItsPhonesDeletionsAndCloudUserStayAndAreSaved) {
    const struct {
        const char* name;
        // Makes the file the open fails on, from the loaded file's bytes.
        std::function<QString(AFailedOpenKeepsTheLoadedFileWhole&)> make;
        bool answer;  // the answer to the questions the open asks
    } rows[] = {
        {"F1 a file cut short",
         [](AFailedOpenKeepsTheLoadedFileWhole& t) {
             const QString path = t.dir->path() + QStringLiteral("/Cut.bwd");
             const QByteArray whole = bytesOf(t.dataPath());
             writeText(path, whole.left(whole.indexOf("before the open")));
             return path;
         },
         true},
        {"F2 an older file whose update is declined",
         [](AFailedOpenKeepsTheLoadedFileWhole& t) {
             const QString path = t.dir->path() + QStringLiteral("/Older.bwd");
             EXPECT_TRUE(File::SaveFileAsVersion1(path));
             return path;
         },
         false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        auto web = loadNewFile();
        addSession(web, 120, QStringLiteral("before the open"));
        app->SyncKeyKeeper->AddSyncKey(QStringLiteral("K1"), QStringLiteral("Ann's phone"));
        app->SyncKeyKeeper->GetDeviceByKey(QStringLiteral("K1"))->SyncAllowed = SyncDevice::Yes;
        app->DeletedItems->AddItem(QStringLiteral("S-deleted-here"));
        SyncKeeper::LastLoggedInUserName = QStringLiteral("ann@example.org");
        ASSERT_TRUE(File::SaveFile());
        const QString other = row.make(*this);

        answerFileQuestions = row.answer;
        EXPECT_FALSE(File::OpenThisDocument(FolderItem(other)));
        answerFileQuestions = true;
        ASSERT_TRUE(File::FileLoaded);
        EXPECT_EQ(loadedPath(), dataPath());
        expectTheFilesOwnState("after the failed open");

        ASSERT_NO_FATAL_FAILURE(savedAndOpenedByTheNextRun());
        expectTheFilesOwnState("after a save and the next run");
        SyncKeeper::LastLoggedInUserName.clear();
        startNewShell();
    }
}

}  // namespace
