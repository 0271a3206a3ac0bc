// A report window standing open while a paired phone's document lengthens,
// deletes and adds sessions of the project it reports: once the pass ends
// its list and the project's subtotal show what the records hold, as a
// fresh build of the list shows it, for a document small enough to apply
// without the windows' freeze and for one large enough to apply under it.
#include "tests/app/InvoiceWindowsProgramFixture.h"
#include "tests/app/SessionListListing.h"
#include "tests/app/main/PhonePass.h"
#include "tests/support/WaitUntil.h"

#include "core/utils/UtilsDates.h"
#include "settings/Preferences_o.h"
#include "ui/sessionlist/SessionBox_o.h"

namespace {

struct Row {
    const char* name;
    int moreSessions;      // new sessions of an hour beside "four"
    const char* subtotal;  // Design's subtotal line afterwards
};
void PrintTo(const Row& r, std::ostream* os) { *os << r.name; }

class ReportWindowAfterAPhone : public InvoiceWindowsProgram, public ::testing::WithParamInterface<Row> {
protected:
    void phoneSends(const QByteArray& sessions, const QByteArray& deletions) {
        ASSERT_NO_FATAL_FAILURE(PhonePass(*app, edited(), sessions, deletions));
        deliverPosts(*app);
    }
    static QByteArray edited() { return PhoneMoment(60); }
    static QByteArray phoneSession(const QString& uid, const QString& project, int day, int seconds,
                                   const QByteArray& notes) {
        return "<s uid=\"" + uid.toUtf8() + "\"><notes>" + notes + "</notes><projectUID>" + project.toUtf8() +
               "</projectUID><categoryUID></categoryUID><date>" +
               QByteArray::number(qint64(Date::fromLocalFields(2026, 3, day, 9).UnixSeconds())) + "</date><duration>" +
               QByteArray::number(seconds) + "</duration><rate>60</rate><lastRound>0</lastRound><lastModified>" +
               edited() + "</lastModified></s>";
    }
};

}  // namespace

// Cases R1, R2: Design's "one", "two" and "three", an hour each at 60.00 on
// 2, 3 and 4 March, reported by project. The phone makes "one" two hours,
// deletes "two" and adds "four" (and more) of an hour each.
TEST_P(ReportWindowAfterAPhone, ItsListAndSubtotalShowWhatTheRecordsHold) {
    const Row& row = GetParam();
    ASSERT_NO_FATAL_FAILURE(openDesignBilledToBauer());
    app->Prefs->WinPrefsSyncWifi = true;
    const auto design = app->ProjectKeeper->FindProject(QStringLiteral("Design"));
    ASSERT_TRUE(design);
    QPointer<ReportWin> report;
    auto* rows = yearReportOn(design, true, &report);
    ASSERT_NE(rows, nullptr);
    deliverPosts(*app);
    ASSERT_TRUE(listing(*rows).contains(QStringLiteral("Design | 3h"))) << listing(*rows).toStdString();

    QByteArray sessions = phoneSession(sessionOf(design, "one")->UID, design->UID(), 2, 7200, "one") +
                          phoneSession(QStringLiteral("S-four"), design->UID(), 5, 3600, "four");
    for (int i = 0; i < row.moreSessions; ++i)
        sessions += phoneSession(QStringLiteral("S-more-%1").arg(i), design->UID(), 6 + i % 3, 3600,
                                 "more " + QByteArray::number(i));
    ASSERT_NO_FATAL_FAILURE(phoneSends(sessions, "<o uid=\"" + sessionOf(design, "two")->UID.toUtf8() + "\" date=\"" +
                                                     edited() + "\"/>"));

    const QString shown = listing(*rows);
    EXPECT_TRUE(shown.contains(QString::fromLatin1(row.subtotal))) << shown.toStdString();
    EXPECT_TRUE(shown.contains(QStringLiteral("| four"))) << shown.toStdString();
    EXPECT_FALSE(shown.contains(QStringLiteral("| two"))) << shown.toStdString();
    rows->UpdateSessions();
    deliverPosts(*app);
    EXPECT_EQ(shown.toStdString(), listing(*rows).toStdString()) << "as a fresh build shows it";
    delete report.data();
}

INSTANTIATE_TEST_SUITE_P(PhoneDocuments, ReportWindowAfterAPhone,
                         ::testing::Values(Row{"Small", 0, "S1 Design | 4h 0m | $240.00"},
                                           Row{"UnderTheFreeze", 10, "S1 Design | 14h 0m | $840.00"}),
                         [](const ::testing::TestParamInfo<Row>& i) { return std::string(i.param.name); });
