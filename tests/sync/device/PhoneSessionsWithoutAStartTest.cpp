// A phone's session or expense whose start names no moment after 1970 is
// refused whole: it is not filed on the first of January 1970, where no
// list of this year shows its hours, and a copy here keeps its own start.
#include "tests/sync/device/DeviceSyncFixture.h"

namespace {

class PhoneSessionsWithoutAStart : public DeviceSyncFixture {};

}  // namespace

// Case C4.
TEST_F(PhoneSessionsWithoutAStart, AreRefusedAndLeaveACopyHereAsItWas) {
    auto acme = newProject(QStringLiteral("Acme"));
    const QByteArray project = acme->UID().toUtf8();
    const QByteArray lastModified = "<lastModified>" + QByteArray::number(nowUnix()) + "</lastModified>";
    const struct {
        const char* name;
        QByteArray date;  // the "date" element, or none
    } rows[] = {
        {"no date element", ""},
        {"an empty date", "<date></date>"},
        {"a date of 0", "<date>0</date>"},
        {"a negative date", "<date>-3600</date>"},
        {"a date that is no number", "<date>yesterday</date>"},
    };
    int n = 0;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        ++n;
        const QByteArray fresh = "S-new-" + QByteArray::number(n), freshExpense = "E-new-" + QByteArray::number(n);
        auto ours = newSession(acme, 1800, QStringLiteral("ours"));
        const Date start = ours->TheDate();
        ours->Update(false, false, Date::fromUnixSeconds(double(nowUnix(-3600)), 0), true);
        const auto element = [&](const char* tag, const QByteArray& uid, const QByteArray& fields) {
            return "<" + QByteArray(tag) + " uid=\"" + uid + "\"><notes>from the phone</notes><projectUID>" + project +
                   "</projectUID>" + row.date + fields + lastModified + "</" + QByteArray(tag) + ">";
        };
        auto reader = apply(doc({}, {},
                                element("s", fresh, "<duration>3600</duration>") +
                                    element("s", ours->UID.toUtf8(), "<duration>3600</duration>"),
                                element("e", freshExpense, "<amount>25</amount>")));
        EXPECT_TRUE(reader->Error.isEmpty()) << reader->Error.toStdString();
        EXPECT_FALSE(app->SessionKeeper->GetSession(QString::fromLatin1(fresh))) << "a new session";
        EXPECT_FALSE(app->SessionKeeper->GetSession(QString::fromLatin1(freshExpense))) << "a new expense";
        EXPECT_EQ(ours->TheDate(), start);
        EXPECT_EQ(ours->DurationNotIncludingRunningTimer(), 1800);
        EXPECT_EQ(ours->Comment(), QStringLiteral("ours"));
    }
}
