// Added after reading: the session list's commands chosen just after a
// paired phone's document was applied, in the moment before the program
// lets its lists go and they show the phone's work. The phone moved s1 from
// Design to Web (and brought twelve new sessions, enough to hold the lists
// back). Mark Done on Design's subtotal row marks Design's work alone, and
// Edit > Copy of Design's rows writes Design's group as it stands: never
// s1, which is Web's now.
#include "tests/app/main/HandWorkedList.h"
#include "tests/app/main/PhonePass.h"

#include "settings/Preferences_o.h"
#include "sync/device/XMLParser.h"

#include <QApplication>
#include <QClipboard>

namespace {

class ListCommandsJustAfterAPhonePass : public HandWorkedList {
protected:
    void SetUp() override {
        HandWorkedList::SetUp();
        ASSERT_NO_FATAL_FAILURE(openHandWorkedFile());
        app->Prefs->WinPrefsSyncWifi = true;
    }
    // The phone's document, edited a minute after the copies here, applied
    // as a phone's is; back once the pass has ended, the lists still held.
    // Call under ASSERT_NO_FATAL_FAILURE.
    void phoneMovesS1ToWeb() {
        const QByteArray edited = PhoneMoment(60);
        const auto s1 = noted(QStringLiteral("s1"));
        ASSERT_TRUE(s1);
        const QByteArray web = named(QStringLiteral("Web"))->UID().toUtf8();
        const auto element = [&](const QByteArray& uid, const QByteArray& notes, qint64 start, int seconds) {
            return "<s uid=\"" + uid + "\"><notes>" + notes + "</notes><projectUID>" + web +
                   "</projectUID><categoryUID></categoryUID><date>" + QByteArray::number(start) + "</date><duration>" +
                   QByteArray::number(seconds) + "</duration><rate>0</rate><lastRound>0</lastRound><lastModified>" +
                   edited + "</lastModified></s>";
        };
        const qint64 start = qint64(s1->TheDate().UnixSeconds());
        QByteArray sessions;
        for (int i = 0; i < 12; ++i)
            sessions += element("S-phone-" + QByteArray::number(i), "phone " + QByteArray::number(i), start - 86400,
                                600);
        sessions += element(s1->UID.toUtf8(), "s1", start, 50 * 60);
        const QByteArray xml = "<bellwick-sync version=\"1\" master=\"yes\" changesSince=\"1000\" changesUntil=\"" +
                               edited + "\"><categories/><projects/><sessions>" + sessions +
                               "</sessions><expenses/><deleted-objects/></bellwick-sync>";
        bool done = false;
        auto reader = std::make_shared<XMLParser>(xml, nullptr, [&] { done = true; }, 0);
        reader->Run();
        ASSERT_TRUE(waitUntil([&] { return done; }, 20000));
        ASSERT_TRUE(reader->Applied) << reader->Error.toStdString();
        ASSERT_EQ(s1->myProject(), named(QStringLiteral("Web")));
        // The moment this is about: the program still holds its lists.
        ASSERT_TRUE(app->Freeze.load());
    }
    // Design's subtotal row, still listing s1 and s2.
    void selectDesignsRows() {
        const int design = subtotalRow(list, QStringLiteral("Design"));
        ASSERT_GE(design, 0) << text(shown(list));
        const int s1 = rowOf(list, noted(QStringLiteral("s1")));
        const int s2 = rowOf(list, noted(QStringLiteral("s2")));
        ASSERT_GT(s1, design);
        ASSERT_GT(s2, design);
        selectRows(list, {design});
    }
};

// J1: Mark Done on Design's row: s2 done; s1, Web's since the phone, open.
TEST_F(ListCommandsJustAfterAPhonePass, MarkDoneOnAProjectsRowMarksThatProjectsWorkOnly) {
    ASSERT_NO_FATAL_FAILURE(phoneMovesS1ToWeb());
    ASSERT_NO_FATAL_FAILURE(selectDesignsRows());
    ASSERT_EQ(caption("EditTickSelected"), QStringLiteral("&Mark Done"));
    ASSERT_TRUE(choose("EditTickSelected"));
    deliver();
    EXPECT_TRUE(noted(QStringLiteral("s2"))->GetTicked());
    EXPECT_FALSE(noted(QStringLiteral("s1"))->GetTicked()) << "Web's s1 marked done from Design's row";
    EXPECT_EQ(lines(list).value(subtotalRow(list, QStringLiteral("Design"))),
              QStringLiteral("Design | 0:30 | $30.00"));
    ASSERT_NO_FATAL_FAILURE(reopen());
    EXPECT_TRUE(noted(QStringLiteral("s2"))->GetTicked()) << "at the next open";
    EXPECT_FALSE(noted(QStringLiteral("s1"))->GetTicked()) << "at the next open";
}

// J2: Edit > Copy of Design's row and its lines writes Design's group as it
// is now: 0:30 $30.00 and s2's line, no line of s1.
TEST_F(ListCommandsJustAfterAPhonePass, CopyWritesTheGroupAsItStandsNow) {
    ASSERT_NO_FATAL_FAILURE(phoneMovesS1ToWeb());
    const int design = subtotalRow(list, QStringLiteral("Design"));
    ASSERT_GE(design, 0);
    selectRows(list, {design, rowOf(list, noted(QStringLiteral("s1"))), rowOf(list, noted(QStringLiteral("s2")))});
    QApplication::clipboard()->clear();
    ASSERT_TRUE(choose("EditCopy"));
    const QString copied = QApplication::clipboard()->text();
    EXPECT_TRUE(copied.contains(QStringLiteral("\nDesign\t\t\t\t\t\t0:30\t$30.00\t\t\n"))) << text(copied);
    EXPECT_TRUE(copied.contains(QStringLiteral("\t0:30\t$30.00\tReview\t\"s2\"\n"))) << text(copied);
    EXPECT_FALSE(copied.contains(QStringLiteral("\"s1\""))) << text(copied);
}

}  // namespace
