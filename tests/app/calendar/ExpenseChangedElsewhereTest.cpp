// The amount of a written expense changed on the user's other computer (its
// row comes in from the cloud) or on the paired phone: the expense's event
// here then shows the new amount, and a move of the event in the calendar
// afterwards leaves the expense at the amount it holds, not the one the event
// was first written with. The events are read with python-icalendar.
#include "tests/app/calendar/CalendarProgramFixture.h"

#include "core/changes/DataToFromSync.h"
#include "core/utils/UtilsDates.h"
#include "tests/app/SessionListListing.h"
#include "model/employee/cEmployee.h"
#include "model/session/Expense.h"
#include "model/stores/SyncDeviceKeeper.h"
#include "settings/Preferences_o.h"
#include "sync/device/XMLParser.h"
#include "tests/support/QtPrinters.h"

namespace {

class ExpenseChangedElsewhere : public CalendarProgramFixture {
protected:
    static QByteArray stamp(qint64 later) {
        return QByteArray::number(qint64(Utils::GetUnixTimeFromDate(Date::now())) + later);
    }
    static QByteArray unix(const Date& d) { return QByteArray::number(qint64(Utils::GetUnixTimeFromDate(d))); }
    void changedInTheCloud(const std::shared_ptr<Session>& e, const std::shared_ptr<Project>& p, qint64 cents) {
        auto row = std::make_shared<DataToFromSync>(QStringLiteral("Session"), false);
        row->AddDataPublic(QStringLiteral("guid"), e->UID);
        row->AddDataPublic(QStringLiteral("project_guid"), p->UID());
        row->AddDataPublic(QStringLiteral("employee_guid"), e->Employee()->UID);
        row->AddDataPublic(QStringLiteral("date"), QString::fromLatin1(unix(e->TheDate())));
        row->AddDataPublic(QStringLiteral("last_modified"), QString::fromLatin1(stamp(60)));
        row->AddDataPublic(QStringLiteral("notes"), e->Comment());
        row->AddDataPublic(QStringLiteral("expense"), cents);
        ASSERT_TRUE(app->SessionKeeper->ReceiveBC(QVariant::fromValue(row)));
        deliverPosts(*app);
    }
    void changedOnThePhone(const std::shared_ptr<Session>& e, const std::shared_ptr<Project>& p, const char* amount) {
        app->Prefs->WinPrefsSyncWifi = true;
        if (!app->SyncKeyKeeper->GetDeviceByKey(QStringLiteral("K-phone")))
            app->SyncKeyKeeper->AddSyncKey(QStringLiteral("K-phone"), QStringLiteral("Phone"));
        const QByteArray doc = "<bellwick-sync changesSince=\"1\" changesUntil=\"" + stamp(120) +
                               "\"><categories/><projects/><sessions/><expenses><e uid=\"" + e->UID.toUtf8() +
                               "\"><notes>" + e->Comment().toUtf8() + "</notes><projectUID>" + p->UID().toUtf8() +
                               "</projectUID><date>" + unix(e->TheDate()) + "</date><amount>" + amount +
                               "</amount><lastModified>" + stamp(60) +
                               "</lastModified></e></expenses><deleted-objects/></bellwick-sync>";
        auto reader = std::make_shared<XMLParser>(
            doc, app->SyncKeyKeeper->GetDeviceByKey(QStringLiteral("K-phone")), [] {}, 0);
        reader->RunHere();
        ASSERT_TRUE(reader->Applied);
        deliverPosts(*app);
    }
};

// C17: 12.50 written, then 20.00 from the cloud and from the phone.
TEST_F(ExpenseChangedElsewhere, TheEventShowsTheAmountAndAMoveThereKeepsIt) {
    const Shed made = makeShed();
    auto* keeper = dynamic_cast<CalendarKeeper*>(app->CalendarKeeper.get());
    for (const bool phone : {false, true}) {
        SCOPED_TRACE(phone ? "C17b changed on the phone" : "C17a changed on the other computer");
        // Three hours before now, so that the move below stays within today
        // in every zone: an event moved into tomorrow is read tomorrow.
        const Date earlier = Date::fromUnixSeconds(Date::now().UnixSeconds() - 3 * 3600, 0);
        auto e = made.shed->AddExpense(earlier, 0, phone ? QStringLiteral("tiles") : QStringLiteral("bricks"),
                                       nullptr, Currency::fromDouble(12.5), Currency(), QString(), true, false,
                                       nullptr, false, QString(), true);
        ASSERT_TRUE(e);
        const double start = e->TheDate().UnixSeconds();
        written(e);
        flushed(e);
        const QString before = python(pathOf(e->iCalUID())).value("summary").toString();
        ASSERT_TRUE(before.contains(QStringLiteral("12.50"))) << before.toStdString();

        if (phone)
            changedOnThePhone(e, made.shed, "20");
        else
            changedInTheCloud(e, made.shed, 2000);
        ASSERT_EQ(e->GetMoney(true, true), Currency::fromDouble(20));
        advance(5);
        flushed(e);
        QString expected = before;
        expected.replace(QStringLiteral("12.50"), QStringLiteral("20.00"));
        EXPECT_EQ(python(pathOf(e->iCalUID())).value("summary").toString().toStdString(), expected.toStdString())
            << "the calendar shows the amount the expense holds";

        // Moved two hours later there; read here.
        python(pathOf(e->iCalUID()), QStringLiteral("later"));
        advance(60);
        keeper->GetiCal(QStringLiteral("Work"))->ReadCalUpdateProjectsForced(Date());
        quiet();
        flushed(e);
        EXPECT_EQ(e->TheDate().UnixSeconds(), start + 7200);
        EXPECT_EQ(e->GetMoney(true, true), Currency::fromDouble(20)) << "not the amount first written";
        e->Delete(false, nullptr, false, false);
    }
}

}  // namespace
