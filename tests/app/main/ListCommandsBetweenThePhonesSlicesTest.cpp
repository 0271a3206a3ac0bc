// Added after reading: the session list's commands chosen while a paired
// phone's large document is being applied, in the pauses between its slices
// that keep the windows answering. Mark Done, Delete (OK to its question)
// and Duplicate on three sessions of the hand-worked file whose older phone
// copies come at the end of the document: the commands are the later
// changes and stand, the phone's thousands of new sessions all come in, and
// the list's rows and totals are those of what the stores then hold, also at
// the next open.
#include "tests/app/main/HandWorkedList.h"
#include "tests/app/main/PhonePass.h"

#include "model/stores/cSessionKeeper.h"
#include "settings/Preferences_o.h"

#include <QTimer>

namespace {

class ListCommandsBetweenThePhonesSlices : public HandWorkedList {
protected:
    void SetUp() override {
        HandWorkedList::SetUp();
        ASSERT_NO_FATAL_FAILURE(openHandWorkedFile());
        app->Prefs->WinPrefsSyncWifi = true;
    }
    // "project: notes" of every live item but the phone's new ones, a done
    // one marked, sorted; the number of the phone's new ones apart.
    QStringList holdings(int* phones) const {
        QStringList out;
        *phones = 0;
        for (const auto& s : app->SessionKeeper->GetAllSessions()) {
            if (!s || s->Deleted() || s->Invisible())
                continue;
            if (s->Comment().startsWith(QLatin1String("phone ")))
                ++*phones;
            else
                out << s->myProject()->Name() + QStringLiteral(": ") + s->Comment() +
                           (s->GetTicked() ? QStringLiteral(" (done)") : QString());
        }
        out.sort();
        return out;
    }
    static QByteArray element(const QString& uid, const QString& projectUID, const Date& start, int seconds,
                              const QByteArray& notes, const QByteArray& edited) {
        return "<s uid=\"" + uid.toUtf8() + "\"><notes>" + notes + "</notes><projectUID>" + projectUID.toUtf8() +
               "</projectUID><categoryUID></categoryUID><date>" + QByteArray::number(qint64(start.UnixSeconds())) +
               "</date><duration>" + QByteArray::number(seconds) +
               "</duration><rate>0</rate><lastRound>0</lastRound><lastModified>" + edited + "</lastModified></s>";
    }
};

// P1: 3,000 new Web sessions of 10 minutes (0:15 each when rounded: 750
// hours), then the phone's copies of s1, s2 and s3 edited a minute ago.
// Between two slices: s1 marked done, s2 deleted, s3 duplicated.
// Afterwards Design holds s1 (done), design s3 twice (0:30), Web 751:45.
TEST_F(ListCommandsBetweenThePhonesSlices, CommandsStandAndThePhonesWorkComesIn) {
    constexpr int kPhones = 3000;
    const QByteArray edited = PhoneMoment(-60);
    const QString web = named(QStringLiteral("Web"))->UID();
    QByteArray sessions;
    for (int i = 0; i < kPhones; ++i)
        sessions += element(QStringLiteral("S-phone-%1").arg(i), web, Date::fromLocalFields(2026, 2, 1 + i % 28, 6, 0),
                            600, "phone " + QByteArray::number(i), edited);
    const auto s1 = noted(QStringLiteral("s1"));
    const auto s2 = noted(QStringLiteral("s2"));
    const auto s3 = noted(QStringLiteral("s3"));
    ASSERT_TRUE(s1 && s2 && s3);
    for (const auto& s : {s1, s2, s3})
        sessions += element(s->UID, s->myProject()->UID(), s->TheDate(), 45 * 60,
                            s->Comment().toUtf8() + " from the phone", edited);

    int phonesThen = -1;
    QTimer between;
    between.setInterval(0);
    QObject::connect(&between, &QTimer::timeout, [&] {
        if (app->DeviceSyncApplying.load() == 0 || phonesThen >= 0)
            return;
        int phones = 0;
        holdings(&phones);
        if (phones == 0)
            return;
        phonesThen = phones;
        between.stop();
        ASSERT_TRUE(selectSessions(list, {s1}));
        ASSERT_TRUE(choose("EditTickSelected"));
        ASSERT_TRUE(selectSessions(list, {s2}));
        ASSERT_TRUE(choose("EditDelete"));
        ASSERT_TRUE(selectSessions(list, {s3}));
        ASSERT_TRUE(choose("EditDuplicateSession"));
    });
    between.start();
    ASSERT_NO_FATAL_FAILURE(PhonePass(*app, edited, sessions));
    between.stop();
    deliver();
    ASSERT_GT(phonesThen, 0) << "the commands ran before the pass";
    ASSERT_LT(phonesThen, kPhones) << "the commands ran after the pass";

    const QStringList expected = {"Design: s1 (done)", "Web: s4 (done)", "Web: taxi", "design: s3", "design: s3"};
    int phones = 0;
    EXPECT_EQ(holdings(&phones), expected);
    EXPECT_EQ(phones, kPhones);
    const QStringList rows = lines(list);
    EXPECT_EQ(rows.value(subtotalRow(list, QStringLiteral("Design"))), QStringLiteral("Design | 1:00 | $90.00"));
    EXPECT_EQ(rows.value(subtotalRow(list, QStringLiteral("design"))), QStringLiteral("design | 0:30 | $45.00"));
    EXPECT_EQ(rows.value(subtotalRow(list, QStringLiteral("Web"))).section(QLatin1Char('|'), 0, 1).trimmed(),
              QStringLiteral("Web | 751:45"));
    // 1:00 + 0:30 + 751:45 = 753:15; $90.00 + $45.00 + $105.00 + $25.00.
    EXPECT_EQ(list->GetTotalTime(true, false), (753 * 60 + 15) * 60);
    EXPECT_EQ(cents(list->GetTotalMoney(true, true, true, false)), 26500);

    ASSERT_NO_FATAL_FAILURE(reopen());
    EXPECT_EQ(holdings(&phones), expected) << "at the next open";
    EXPECT_EQ(phones, kPhones) << "at the next open";
}

}  // namespace
