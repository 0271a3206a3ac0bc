// A menu order no whole number can hold (1e300, -1e300, 400 digits) names no
// place in a menu: the element that carries it changes nothing of ours, and
// its other values (a new name, a rate) are not taken either.
#include "tests/sync/device/DeviceSyncFixture.h"

#include "model/category/Category.h"
#include "model/project/Project.h"

class PhoneMenuOrdersBeyondTheirRange : public DeviceSyncFixture {};

// M1.
TEST_F(PhoneMenuOrdersBeyondTheirRange, TheElementChangesNothingOfOurs) {
    File::FileLoaded = true;
    auto design = newCategory(QStringLiteral("Design"), Currency::fromUnits(100));
    design->SetMenuOrder(4);
    design->SetLastModified(Date::fromUnixSeconds(nowUnix(-100), 0));
    auto acme = newProject(QStringLiteral("Acme"));
    acme->SetMenuOrder(5);
    acme->SetNotes(QStringLiteral("ours"));
    acme->LastModified = Date::fromUnixSeconds(nowUnix(-100), 0);
    for (const QByteArray& order : {QByteArray("1e300"), QByteArray("-1e300"), QByteArray(400, '9')}) {
        SCOPED_TRACE(order.toStdString());
        const QByteArray stamp = QByteArray::number(nowUnix());
        apply(doc("<category uid=\"" + design->UID().toUtf8() + "\"><name>Design two</name><rate>60</rate>"
                  "<lastModified>" + stamp + "</lastModified><menuOrder>" + order +
                      "</menuOrder><color>&amp;h00112233</color></category>",
                  "<project uid=\"" + acme->UID().toUtf8() + "\"><name>Acme two</name><lastModified>" + stamp +
                      "</lastModified><notes>phone</notes><menuOrder>" + order + "</menuOrder></project>"));
        flush();
        EXPECT_EQ(design->Name(), QStringLiteral("Design"));
        EXPECT_EQ(design->Rate(), Currency::fromUnits(100));
        EXPECT_EQ(design->MenuOrder(), 4);
        EXPECT_EQ(acme->Name(), QStringLiteral("Acme"));
        EXPECT_EQ(acme->Notes(), QStringLiteral("ours"));
        EXPECT_EQ(acme->MenuOrder(), 5);
    }
}
