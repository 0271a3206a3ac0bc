// The program quits while a paired phone's document is being applied. What
// the next start opens must let the phone's work arrive whole: either every
// session of the document is in the file, or the phone's last sync stays
// where it was, so that its next sync sends that work again. A file that
// moved the phone's last sync on with only part of its work would lose the
// rest for good.
#include "tests/app/datafile/LifeCycleFixture.h"

#include "model/project/Project.h"
#include "model/stores/SyncDevice.h"
#include "model/stores/SyncDeviceKeeper.h"
#include "settings/xml/xmlUtils.h"
#include "sync/device/XMLParser.h"
#include "tests/support/WaitUntil.h"

#include <QTimer>

#include <atomic>

namespace {

class APhonesDocumentAtAQuit : public LifeCycleFixture {};

constexpr int kSessions = 3000;

QByteArray phoneDocument(qint64 since, qint64 until) {
    QByteArray sessions;
    for (int i = 0; i < kSessions; ++i)
        sessions += "<s uid=\"S-ph-" + QByteArray::number(i) +
                    "\"><notes>n</notes><projectUID>P-acme</projectUID><date>" + QByteArray::number(until - 7200) +
                    "</date><duration>60</duration><lastModified>" + QByteArray::number(until - 60) +
                    "</lastModified></s>";
    return "<bellwick-sync version=\"1\" master=\"no\" changesSince=\"" + QByteArray::number(since) +
           "\" changesUntil=\"" + QByteArray::number(until) + "\"><categories><category uid=\"C-ph\"><name>Phone work</name><rate>40</rate><lastModified>" +
           QByteArray::number(until - 60) +
           "</lastModified><menuOrder>5</menuOrder><color>&amp;h00336699</color></category></categories>"
           "<projects/><sessions>" +
           sessions + "</sessions><expenses><e uid=\"E-ph\"><notes>taxi</notes><projectUID>P-acme</projectUID><date>" +
           QByteArray::number(until - 3600) + "</date><amount>12.5</amount><lastModified>" +
           QByteArray::number(until - 60) + "</lastModified></e></expenses><deleted-objects/></bellwick-sync>";
}

}  // namespace

// D3: the quit comes as the reader reaches the step named, with the
// document's sessions partly applied or not yet begun.
TEST_F(APhonesDocumentAtAQuit, TheNextStartHasTheWholeDocumentOrAsksForItAgain) {
    const qint64 now = kStartMs / 1000;
    const qint64 lastSynced = now - 86400;
    for (const char* step : {"Categories", "Sessions", "Expenses"}) {
        SCOPED_TRACE(step);
        startNewShell();
        File::FileLoaded = false;
        app->CreateDefaultData();
        app->ProjectKeeper->AddNewProject(std::make_shared<Project>(QStringLiteral("Acme"), QStringLiteral("P-acme")),
                                          true, false);
        app->AfterDataCreated();
        ASSERT_TRUE(File::SaveFile());
        File::CloseWithoutSaving(false);
        app->Event_OpenDocument(FolderItem(dataPath()));
        ASSERT_TRUE(File::FileLoaded);
        app->Prefs->WinPrefsSyncWifi = true;
        app->Prefs->WinPrefSyncCloud = false;
        app->SyncKeyKeeper->AddSyncKey(QStringLiteral("K-1"), QStringLiteral("My Phone"));
        {
            auto paired = app->SyncKeyKeeper->GetDeviceByKey(QStringLiteral("K-1"));
            paired->SyncAllowed = SyncDevice::Yes;
            paired->SetLastSynced(Date::fromUnixSeconds(double(lastSynced), 0));
        }
        xmlUtils::CurrentDelta = 0;
        auto phone = app->SyncKeyKeeper->GetDeviceByKey(QStringLiteral("K-1"));
        ASSERT_TRUE(phone);
        ASSERT_EQ(qint64(phone->LastSynced().UnixSeconds()), lastSynced);

        std::atomic<bool> passEnded{false};
        bool quitAsked = false;
        bool quitDone = false;
        auto reader =
            std::make_shared<XMLParser>(phoneDocument(lastSynced, now - 30), phone, [&] { passEnded = true; }, 0);
        reader->BeforeStep = [&](const QString& at) {
            if (at != QLatin1String(step) || quitAsked)
                return;
            quitAsked = true;
            // As the quit command would come: from the event loop between
            // two slices of the pass.
            QTimer::singleShot(0, [&] {
                app->Event_CancelClose();
                quitDone = true;
            });
        };
        reader->Run();
        ASSERT_TRUE(waitUntil([&] { return quitDone && (passEnded.load() || !File::FileLoaded.load()); }, 60000));
        waitUntil([&] { return passEnded.load(); }, 5000);
        reader.reset();
        phone.reset();

        startAgain();
        File::FileLoaded = false;
        ASSERT_TRUE(File::OpenThisDocument(FolderItem(dataPath())));
        const auto again = app->SyncKeyKeeper->GetDeviceByKey(QStringLiteral("K-1"));
        ASSERT_TRUE(again);
        int arrived = 0;
        for (int i = 0; i < kSessions; ++i)
            if (app->SessionKeeper->GetSession(QStringLiteral("S-ph-%1").arg(i)))
                ++arrived;
        const bool lastOne = bool(app->SessionKeeper->GetSession(QStringLiteral("E-ph")));
        const qint64 syncedTo = qint64(again->LastSynced().UnixSeconds());
        if (syncedTo != lastSynced) {
            EXPECT_EQ(arrived, kSessions) << "the phone's last sync moved on to " << syncedTo
                                          << " with only part of its work saved";
            EXPECT_TRUE(lastOne) << "the document's expense is missing";
            EXPECT_TRUE(app->CatKeeper->FindCategoryByUID(QStringLiteral("C-ph")));
            EXPECT_EQ(syncedTo, now - 30);
        }
        EXPECT_EQ(again->SyncAllowed, SyncDevice::Yes);
    }
}
