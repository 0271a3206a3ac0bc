// One account on two computers, B with a paired phone. A's user works before
// B's phone syncs, but A's sync brings that work to B only after the phone's
// sync. The work carries the moment A's user did it, earlier than the phone's
// last sync; B's next document for the phone must carry it all the same, or
// the phone never shows it.
#include "tests/sync/cloud/TwoComputers.h"

#include "model/stores/SyncDevice.h"
#include "model/stores/SyncDeviceKeeper.h"
#include "settings/xml/xmlUtils.h"
#include "sync/device/myXMLDocSync.h"

namespace {

class OtherComputersWorkReachesThePhone : public TwoComputers {};

TEST_F(OtherComputersWorkReachesThePhone, OtherComputer) {
    if (!isOther())
        GTEST_SKIP() << "started by OtherComputersWorkReachesThePhone.WorkSyncedInAfterThePhonesSyncIsSentToIt";
    // "phone-synced": the paired phone's sync ends now.
    // "sent-to-phone": the notes of the sessions the phone's next document
    // holds, asked as the phone does, from its last sync.
    serveAsOther([this](const QString& line) -> QStringList {
        if (!app->SyncKeyKeeper)
            app->SyncKeyKeeper = std::make_shared<SyncDeviceKeeper>();
        app->Prefs->WinPrefsSyncWifi = true;
        app->Prefs->WinPrefiPhoneSyncQuickStartProjectsOnly = false;
        if (line == "phone-synced") {
            if (!app->SyncKeyKeeper->GetDeviceByKey(QStringLiteral("K-phone")))
                app->SyncKeyKeeper->AddSyncKey(QStringLiteral("K-phone"), QStringLiteral("Phone"));
            app->SyncKeyKeeper->GetDeviceByKey(QStringLiteral("K-phone"))->SetLastSynced(Date::now());
            return {};
        }
        if (line == "sent-to-phone") {
            const auto phone = app->SyncKeyKeeper->GetDeviceByKey(QStringLiteral("K-phone"));
            if (!phone)
                return {"no phone"};
            Date since = *xmlUtils::CreateDateFromImport(
                QString::number(qint64(phone->LastSynced().UnixSeconds()) - 1), 0);
            const Date pending = phone->GetMinDateForNextSync();
            if (pending.UnixSeconds() < since.UnixSeconds())
                since = pending;
            const QByteArray sent = myXMLDocSync(since, QStringLiteral("Phone")).ToXML();
            // The sessions' notes and the projects' names that begin "s:".
            QStringList notes;
            for (const QByteArray& tag : {QByteArray("notes"), QByteArray("name")})
                for (qsizetype at = sent.indexOf("<" + tag + ">"); at >= 0;
                     at = sent.indexOf("<" + tag + ">", at + 1)) {
                    const qsizetype from = at + tag.size() + 2;
                    const QString text = QString::fromUtf8(sent.mid(from, sent.indexOf("</" + tag + ">", at) - from));
                    if (text.startsWith(QLatin1String("s:")))
                        notes << text;
                }
            notes.sort();
            return {notes.isEmpty() ? QStringLiteral("none") : notes.join(',')};
        }
        return carryOut(line);
    });
}

// Case D5 (added after the first cases ran; kinds 7 and 12): A edits one
// session's notes, adds another and renames the project at 200 s; B's phone
// syncs at 300 s; A syncs at 350 s and B at 400 s. The phone's next document
// holds all three.
TEST_F(OtherComputersWorkReachesThePhone, WorkSyncedInAfterThePhonesSyncIsSentToIt) {
    if (isOther())
        GTEST_SKIP();
    startServersAndSignIn(600);
    at(100);
    const auto p = newProject(QStringLiteral("Shared"));
    newProject(QStringLiteral("s:Other"));
    newSession(p, 1800, QStringLiteral("s:before"));
    flush();
    ASSERT_TRUE(cycle()) << dravik->mLastResult.toStdString();
    startOther(QStringLiteral("OtherComputersWorkReachesThePhone.OtherComputer"));
    ASSERT_EQ(onOther({"sync", "at|150", "phone-synced", "sent-to-phone"}), (QStringList{"synced", "none"}));

    at(200);
    ASSERT_EQ(carryOut(QStringLiteral("notes|s:before|s:edited on A")), QStringList());
    newSession(p, 900, QStringLiteral("s:new on A"));
    ASSERT_EQ(carryOut(QStringLiteral("rename-project|s:Other|s:Other renamed on A")), QStringList());
    flush();
    ASSERT_EQ(onOther({"at|300", "phone-synced"}), QStringList());
    at(350);
    ASSERT_TRUE(cycle()) << dravik->mLastResult.toStdString();
    const QStringList there = onOther({"at|400", "sync", "describe|s:", "sent-to-phone"});
    ASSERT_EQ(there.value(0), "synced");
    ASSERT_TRUE(there.contains("session edited on A|Shared|No Category|0|open") &&
                there.contains("session new on A|Shared|No Category|0|open"))
        << there.join('\n').toStdString();
    EXPECT_EQ(there.value(there.size() - 1).toStdString(), "s:Other renamed on A,s:edited on A,s:new on A");
    stopOther();
}

}  // namespace
