// A change made just before the data file closes or the program quits still
// reaches the change keeper's listeners (the cloud mirror among them) before
// the records are erased: closing must not drop what the user changed a
// moment before, or the cloud would never hear of a change the file kept.
#include "tests/app/datafile/LifeCycleFixture.h"
#include "core/bus/BroadcastListener.h"
#include "core/changes/ChangeKeeper.h"
#include "model/stores/StoreSnapshotSource.h"
#include "storage/datafile/FileClosing.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/WaitUntil.h"

#include <gtest/gtest.h>

#include <QPointer>
#include <QSet>
#include <QThread>

namespace {

class ChangesOwedAtAClose : public LifeCycleFixture {};

// C2, C4: each way a change reaches a session, then the file closes with
// saving, or the program quits, in the same turn of the event loop.
TEST_F(ChangesOwedAtAClose, AChangeJustBeforeTheCloseReachesTheListeners) {
    using Change = std::function<void(const std::shared_ptr<Session>&)>;
    const Change edit = [](const std::shared_ptr<Session>& s) { s->SetComment(QStringLiteral("edited at the last moment")); };
    const Change remove = [](const std::shared_ptr<Session>& s) { s->Delete(false, nullptr, true, false); };
    const std::function<bool(Shell&)> closeFile = [](Shell&) { return File::SaveAndClose(); };
    const std::function<bool(Shell&)> quit = [](Shell& shell) { return !shell.Event_CancelClose(); };
    const struct {
        const char* what;
        Change change;
        std::function<bool(Shell&)> close;
    } rows[] = {
        {"C2 notes edited, file closed", edit, closeFile},
        {"C2 deleted, file closed", remove, closeFile},
        {"C4 notes edited, program quit", edit, quit},
        {"C4 deleted, program quit", remove, quit},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        startNewShell();
        File::FileLoaded = false;
        auto web = loadNewFile();
        auto session = addSession(web, 1800, QStringLiteral("before"));
        QStringList heard;
        auto listener = std::make_shared<FunctionListener>([&heard](const QVariant& v) {
            if (auto r = v.value<SyncableDataPtr>())
                heard << r->GetUID();
            return true;
        });
        app->ChangeKeeper->BroadcastToMe(listener);
        app->ChangeKeeper->GetBroadcaster()->ProcessQueue(true);
        heard.clear();

        const QString uid = session->UID;
        row.change(session);
        ASSERT_TRUE(row.close(*app));
        EXPECT_TRUE(heard.contains(uid)) << heard.join(u' ').toStdString();
        app->ChangeKeeper->DeregisterBroadcasting(listener.get());
    }
}

// C5: the announcement of every record after a sign-in, cut short by a close
// of the file and an open again: no record of the closed file is announced
// once the file is open again (its objects are no longer the records).
TEST_F(ChangesOwedAtAClose, TheBulkAnnouncementOfAClosedFileEndsWithIt) {
    auto web = loadNewFile();
    for (int i = 0; i < 30; ++i)
        addSession(web, 60, QStringLiteral("s%1").arg(i));
    ASSERT_TRUE(File::SaveFile());
    QSet<const Session*> closedFiles;
    for (const auto& s : app->SessionKeeper->GetAllSessions())
        closedFiles.insert(s.get());

    std::atomic<int> heardBefore{0}, heardAfter{0};
    bool reopened = false;
    auto listener = std::make_shared<FunctionListener>([&](const QVariant& v) {
        const SyncableDataPtr r = v.value<SyncableDataPtr>();
        if (const auto s = std::dynamic_pointer_cast<Session>(r); s && closedFiles.contains(s.get()))
            ++(reopened ? heardAfter : heardBefore);
        return true;
    });
    app->ChangeKeeper->BroadcastToMe(listener);
    // A long rest after every 11 sessions (invisible ones among them): the
    // close comes during the first.
    app->ChangeKeeper->SetPauses({1, 60000, 10});
    StoreSnapshotSource stores;
    app->ChangeKeeper->PreloadBroadcastAllData(stores);
    QPointer<QThread> worker = app->ChangeKeeper->StartBroadcastPreloaded();
    ASSERT_TRUE(worker);
    ASSERT_TRUE(waitUntil([&] {
        app->ChangeKeeper->GetBroadcaster()->ProcessQueue(true);
        return heardBefore.load() >= 5;
    }, 20000));

    ASSERT_TRUE(File::SaveAndClose());
    reopened = true;
    ASSERT_TRUE(File::OpenThisDocument(FolderItem(dataPath())));
    EXPECT_TRUE(waitUntil([&] { return worker.isNull(); }, 20000)) << "the announcement ended";
    waitUntil([&] {
        app->ChangeKeeper->GetBroadcaster()->ProcessQueue(true);
        return false;
    }, 200);
    EXPECT_EQ(heardAfter.load(), 0);
    EXPECT_LT(heardBefore.load(), 30) << "the close came before the last session";
    app->ChangeKeeper->DeregisterBroadcasting(listener.get());
}

}  // namespace
