// The away question open while a paired phone's document is applied: the
// phone deletes the project picked for Move, deletes the timer's own
// project, or moves the timer's session to another project. The minutes
// away are neither lost nor booked into a project that is gone.
#include "tests/app/away/AwayFixture.h"

#include "model/stores/SyncDevice.h"
#include "model/stores/SyncDeviceKeeper.h"
#include "platform/Clock.h"
#include "sync/device/XMLParser.h"

#include <QLabel>
#include <QRadioButton>

namespace {

class AwayWindowWhileThePhoneSyncs : public AwayFixture {
public:
    std::shared_ptr<SyncDevice> pairedPhone() {
        app->SyncKeyKeeper->AddSyncKey(QStringLiteral("K-phone"), QStringLiteral("phone"));
        auto phone = app->SyncKeyKeeper->GetDeviceByKey(QStringLiteral("K-phone"));
        phone->SyncAllowed = SyncDevice::Yes;
        app->Prefs->WinPrefsSyncWifi = true;
        return phone;
    }
    // The phone's document, changed a minute ago.
    void phoneSends(const std::shared_ptr<SyncDevice>& phone, const QByteArray& projects, const QByteArray& sessions,
                    const QByteArray& deletions) {
        const qint64 unixNow = Clock::nowMSecs() / 1000;
        const QByteArray doc = "<bellwick-sync version=\"1\" master=\"yes\" changesSince=\"1000\" changesUntil=\"" +
                               QByteArray::number(unixNow) + "\"><categories></categories><projects>" + projects +
                               "</projects><sessions>" + sessions + "</sessions><expenses></expenses><deleted-objects>" +
                               deletions + "</deleted-objects></bellwick-sync>";
        auto reader = std::make_shared<XMLParser>(doc, phone, [] {}, 0);
        reader->RunHere();
        ASSERT_TRUE(reader->Applied) << reader->Error.toStdString();
        deliver();
    }
    static QByteArray minuteAgo() { return QByteArray::number(Clock::nowMSecs() / 1000 - 60); }
    static int64_t bookedIn(const std::shared_ptr<Project>& p) {
        int64_t total = 0;
        for (const auto& s : p->GetAllSessions())
            if (!s->Invisible() && !s->Deleted())
                total += s->GetTimeUnrounded();
        return total;
    }
};

// D1: Move to Print picked; the phone deletes Print; then OK. Nothing is
// booked into the deleted project and the timer keeps its minutes.
TEST_F(AwayWindowWhileThePhoneSyncs, TheProjectPickedForMoveDeletedByThePhone) {
    auto phone = pairedPhone();
    auto print = project(QStringLiteral("Print"));
    auto s = timedThenAway(3600, 1200);
    Away_win* w = onlyWindow();
    ASSERT_TRUE(w);
    w->SetCurrentProject(print);
    ASSERT_TRUE(w->PutRadio->isChecked());
    ASSERT_NO_FATAL_FAILURE(
        phoneSends(phone, {}, {}, "<o uid=\"" + print->UID().toUtf8() + "\" date=\"" + minuteAgo() + "\"/>"));
    ASSERT_TRUE(print->Deleted() || !app->ProjectKeeper->FindProjectByUID(print->UID()))
        << "the phone's deletion was not taken";
    if (!awayWindows().isEmpty())
        awayWindows().first()->OK_Action();
    deliver();
    EXPECT_EQ(bookedIn(print), 0) << "minutes booked into a deleted project";
    for (auto* open : awayWindows())
        open->pbKeep_Action();
    s->StopTiming(true, true);
    EXPECT_EQ(s->GetTimeUnrounded(), 4800) << "the minutes away were taken and booked nowhere";
}

// D2: the phone moves the timing session to Print: the window follows it,
// and Subtract takes the 20 minutes off the session now in Print.
TEST_F(AwayWindowWhileThePhoneSyncs, TheTimerMovedByThePhoneIsAnsweredWhereItIsNow) {
    auto phone = pairedPhone();
    auto print = project(QStringLiteral("Print"));
    auto s = timedThenAway(3600, 1200);
    const QString uid = s->UID;
    ASSERT_TRUE(onlyWindow());
    const QByteArray session = "<s uid=\"" + uid.toUtf8() + "\"><notes>work</notes><projectUID>" +
                               print->UID().toUtf8() + "</projectUID><date>" +
                               QByteArray::number(qint64(s->TheDate().UnixSeconds())) +
                               "</date><duration>0</duration><lastModified>" + minuteAgo() +
                               "</lastModified></s>";
    // Changed on the phone after it last reached us.
    s->Update(false, false, Date::fromUnixSeconds(double(Clock::nowMSecs() / 1000 - 120), 0), true);
    ASSERT_NO_FATAL_FAILURE(phoneSends(phone, {}, session, {}));
    ASSERT_EQ(s->myProject(), print) << "the phone's move was not taken";
    Away_win* w = onlyWindow();
    ASSERT_TRUE(w);
    w->UpdateText();
    EXPECT_TRUE(w->lMainMessage->text().contains(QStringLiteral("Print"))) << w->lMainMessage->text().toStdString();
    w->OK_Action();
    deliver();
    EXPECT_TRUE(awayWindows().isEmpty());
    s->StopTiming(true, true);
    EXPECT_EQ(s->GetTimeUnrounded(), 3600);
    ASSERT_NO_FATAL_FAILURE(saveAndReopen());
    auto again = app->SessionKeeper->GetSession(uid);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->GetTimeUnrounded(), 3600);
    EXPECT_EQ(again->myProject()->Name(), QStringLiteral("Print"));
}

}  // namespace
