// The main window's retroactive panel shown while a paired phone's document
// changes what it is about to act on: the timer it stops moved by the phone
// to another project with new notes, or the project a timer is to start in
// deleted by the phone. What the user then confirms acts on the records as
// they stand, and the next run reads the same.
#include "tests/app/main/EntryFieldsFixture.h"
#include "tests/app/main/PhonePass.h"

#include "model/stores/LiveRecord.h"
#include "settings/Preferences_o.h"

namespace {

class RetroactivePanelThroughAPhoneSync : public EntryFields {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(EntryFields::SetUp());
        app->Prefs->WinPrefsSyncWifi = true;
        support = std::make_shared<Project>(QStringLiteral("Support"), QString());
        app->ProjectKeeper->AddNewProject(support, true, false);
    }
    // The phone's document, a minute newer than every copy here, applied as
    // a phone's is: parsed on a worker, applied in slices on this thread.
    void phoneSends(const QByteArray& sessions, const QByteArray& deletions) {
        ASSERT_NO_FATAL_FAILURE(PhonePass(*app, edited(), sessions, deletions));
    }
    static QByteArray edited() { return PhoneMoment(60); }

    std::shared_ptr<Project> support;
};

}  // namespace

// Case P2: a timer on Design from 09:00; at 10:30 "Stop As Of" 10 minutes
// ago is shown when the phone moves the timer to Support with its notes.
// Done stops it at 10:20, 80 minutes, in Support with the phone's notes.
TEST_F(RetroactivePanelThroughAPhoneSync, StopAsOfStopsTheTimerWhereThePhoneMovedIt) {
    clock->setNow(localTextMs(QStringLiteral("2026-03-10 09:00:00 +01:00")));
    ASSERT_NO_FATAL_FAILURE(frontWindowOnDesign(w));
    w->StartTiming(std::shared_ptr<Session>());
    auto timer = w->CurrentSession();
    ASSERT_TRUE(timer && timer->IsTiming());
    const QString uid = timer->UID;
    clock->setNow(localTextMs(QStringLiteral("2026-03-10 10:30:00 +01:00")));
    ASSERT_NO_FATAL_FAILURE(choose(QStringLiteral("Stop At")));
    RetypeText(panel->tfMinutes, QStringLiteral("10"));

    ASSERT_NO_FATAL_FAILURE(phoneSends(
        "<s uid=\"" + uid.toUtf8() + "\"><notes>from the phone</notes><projectUID>" + support->UID().toUtf8() +
            "</projectUID><categoryUID></categoryUID><date>" +
            QByteArray::number(qint64(timer->TheDate().UnixSeconds())) +
            "</date><duration>0</duration><rate>0</rate><lastRound>0</lastRound><lastModified>" + edited() +
            "</lastModified></s>",
        {}));
    ASSERT_EQ(timer->myProject(), support);
    ASSERT_TRUE(panel->isVisible());
    QTest::keyClick(panel->tfMinutes, Qt::Key_Return);
    for (int i = 0; i < 5; ++i)
        QTest::qWait(10);

    EXPECT_FALSE(timer->IsTiming());
    EXPECT_EQ(timer->myProject(), support);
    EXPECT_EQ(localText(timer->TheDate()), QStringLiteral("2026-03-10 09:00:00 +01:00"));
    EXPECT_EQ(timer->GetTimeUnrounded(), 80 * 60);
    EXPECT_EQ(timer->Comment(), QStringLiteral("from the phone"));
    EXPECT_EQ(strayedSessions().join(QStringLiteral("; ")), QString());
    const auto back = afterQuitAndNextRun(uid);
    ASSERT_TRUE(back) << "the next run keeps the stopped timer";
    EXPECT_EQ(back->myProject() ? back->myProject()->Name() : QString(), QStringLiteral("Support"));
    EXPECT_EQ(back->GetTimeUnrounded(), 80 * 60);
    EXPECT_EQ(back->Comment(), QStringLiteral("from the phone"));
}

// Case P1: no timer; at 10:30 "Start As Of" 10 minutes ago is shown on
// Design when the phone deletes Design. Done starts no timer in the deleted
// project, Design is not brought back, and the next run has no Design.
TEST_F(RetroactivePanelThroughAPhoneSync, StartAsOfStartsNothingInAProjectThePhoneDeleted) {
    ASSERT_NO_FATAL_FAILURE(windowAt("2026-03-10 10:30:00 +01:00"));
    ASSERT_NO_FATAL_FAILURE(choose(QStringLiteral("Start At")));
    RetypeText(panel->tfMinutes, QStringLiteral("10"));
    const QString designUid = design->UID();
    // Undated: the file's Design was last changed at the start of the run,
    // after the day the clock is set to.
    ASSERT_NO_FATAL_FAILURE(phoneSends({}, "<o uid=\"" + designUid.toUtf8() + "\"/>"));
    ASSERT_EQ(app->ProjectKeeper->FindProjectByUID(designUid), nullptr) << "the phone's deletion took Design";
    if (panel->isVisible())
        QTest::keyClick(panel->tfMinutes, Qt::Key_Return);
    for (int i = 0; i < 5; ++i)
        QTest::qWait(10);

    EXPECT_EQ(app->ProjectKeeper->FindProjectByUID(designUid), nullptr) << "Design came back";
    EXPECT_EQ(strayedSessions().join(QStringLiteral("; ")), QString());
    for (const auto& s : app->SessionKeeper->GetAllSessions())
        if (s && !s->Deleted() && s->IsTiming()) {
            EXPECT_TRUE(s->myProject() && LiveRecord::IsLive(s->myProject()))
                << "a timer runs in a project the store no longer holds";
            w->StopTiming(std::shared_ptr<Session>());
        }
    afterQuitAndNextRun(QString());
    EXPECT_EQ(app->ProjectKeeper->FindProjectByUID(designUid), nullptr) << "the next run has Design again";
}
