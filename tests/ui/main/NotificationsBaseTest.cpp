// Posting notifications: the delay kept before the service is told, the
// smallest delay, texts passed on (escaped for markup), a click reaching the
// notification centre, and no service at all.
#include "ui/main/NotificationsBase.h"

#include "core/diagnostics/Debug.h"
#include "platform/notify/NotificationService.h"
#include "platform/notify/NotificationsCenter.h"
#include "tests/support/WaitUntil.h"

#include <QElapsedTimer>
#include <gtest/gtest.h>

namespace {

class Notifications : public ::testing::Test {
protected:
    void SetUp() override {
        NotificationsBase::ResetForTests();
        NotificationsBase::SetServiceForTests(service);
    }
    void TearDown() override {
        NotificationsBase::SetServiceForTests(nullptr);
        NotificationsBase::ResetForTests();
    }
    std::shared_ptr<MemoryNotifications> service = std::make_shared<MemoryNotifications>();
};

TEST_F(Notifications, PostedAfterTheirDelayWithTheirTexts) {
    NotificationsBase::Init();
    ASSERT_TRUE(NotificationsBase::Available());

    // Delay 0 is a tenth of a second: not at once, soon after.
    NotificationsBase::SendNotification(QStringLiteral("Design being timed..."), QString(), QString(), 0);
    EXPECT_TRUE(service->shown.isEmpty()) << "never inside the call";
    ASSERT_TRUE(waitUntil([&] { return service->shown.size() == 1; }, 2000));
    EXPECT_EQ(service->shown[0].title, QStringLiteral("Design being timed..."));
    EXPECT_EQ(service->shown[0].subtitle, QString());
    EXPECT_EQ(service->shown[0].body, QString());

    // A longer delay is kept here, and markup in the body is escaped.
    QElapsedTimer waited;
    waited.start();
    NotificationsBase::SendNotification(QStringLiteral("R&D"), QStringLiteral("sub"),
                                        QStringLiteral("<b>Stopped</b> & gone"), 0.4);
    EXPECT_FALSE(waitUntil([&] { return service->shown.size() == 2; }, 200));
    ASSERT_TRUE(waitUntil([&] { return service->shown.size() == 2; }, 2000));
    EXPECT_GE(waited.elapsed(), 390);
    EXPECT_EQ(service->shown[1].title, QStringLiteral("R&D"));
    EXPECT_EQ(service->shown[1].subtitle, QStringLiteral("sub"));
    EXPECT_EQ(service->shown[1].body, QStringLiteral("&lt;b&gt;Stopped&lt;/b&gt; &amp; gone"));

    // A click on a notification reaches the notification centre.
    const int clicks = NotificationsCenter::ClicksSeen();
    service->Click();
    EXPECT_EQ(NotificationsCenter::ClicksSeen(), clicks + 1);
}

TEST_F(Notifications, NothingIsPostedWithoutAServiceOrBeforeInit) {
    const QString before = Debug::WarningHistory();
    NotificationsBase::SendNotification(QStringLiteral("early"), QString(), QString(), 0);
    EXPECT_TRUE(Debug::WarningHistory().mid(before.size()).contains(QStringLiteral("NotificationsBase.SendNotification")));

    NotificationsBase::SetServiceForTests(nullptr);
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/bellwick-no-bus");
    NotificationsBase::Init();
    EXPECT_FALSE(NotificationsBase::Available()) << "no session bus: not available";
    const QString quiet = Debug::WarningHistory();
    NotificationsBase::SendNotification(QStringLiteral("lost"), QString(), QString(), 0);
    EXPECT_FALSE(waitUntil([&] { return !service->shown.isEmpty(); }, 300));
    EXPECT_EQ(Debug::WarningHistory(), quiet) << "nothing recorded";
}

}  // namespace
