// A phone speaks for the member signed in here: its document may name a team
// member this desktop does not know; new work is still this member's.
#include "tests/sync/device/DeviceSyncFixture.h"

#include "model/stores/cEmployeeKeeper.h"

class PhoneWorkOfOtherMembers : public DeviceSyncFixture {
protected:
    void SetUp() override {
        DeviceSyncFixture::SetUp();
        File::FileLoaded = true;
        acme = newProject(QStringLiteral("Acme"));
        bob = app->EmployeeKeeper->CreateNewEmployeeLocal(QStringLiteral("Bob Jones"), QStringLiteral("BJ"));
    }
    QByteArray phoneSession(const QString& uid, const QByteArray& extra, qint64 lastModified) const {
        return "<s uid=\"" + uid.toUtf8() + "\"><notes>from the phone</notes><projectUID>" + acme->UID().toUtf8() +
               "</projectUID><rate>90</rate><date>" + QByteArray::number(nowUnix(-7200)) +
               "</date><duration>3600</duration><lastRound>600</lastRound>" + extra + "<lastModified>" +
               QByteArray::number(lastModified) + "</lastModified></s>";
    }
    std::shared_ptr<Project> acme;
    std::shared_ptr<cEmployee> bob;
};

// T1: elements naming a member unknown here are read without effect: the
// new work is this member's, its length less the phone's last rounding.
TEST_F(PhoneWorkOfOtherMembers, AMemberUnknownHereNamedByThePhone) {
    const struct {
        const char* name;
        QByteArray extra;
    } rows[] = {
        {"employee by UID", "<employeeUID>EMP-unknown</employeeUID>"},
        {"employee by name", "<employee>Carol &amp; Co</employee>"},
        {"team member of Bob's name", "<teamMember>Bob Jones</teamMember>"},
    };
    int n = 0;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const QString uid = QStringLiteral("S-unknown-member-%1").arg(++n);
        auto reader = apply(doc({}, {}, phoneSession(uid, row.extra, nowUnix(-60))));
        flush();
        EXPECT_TRUE(reader->Error.isEmpty()) << reader->Error.toStdString();
        const auto s = app->SessionKeeper->GetSession(uid);
        ASSERT_TRUE(s);
        EXPECT_EQ(s->Employee(), me());
        EXPECT_EQ(s->DurationNotIncludingRunningTimer(), 3000);
        EXPECT_EQ(s->StoredRate(), Currency::fromUnits(90));
    }
    EXPECT_EQ(app->EmployeeKeeper->GetCurrentEmployee(), me());
}
