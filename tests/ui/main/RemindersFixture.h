#pragma once

// The timing reminders with a fake clock, frontmost state, idle time and
// sleep flag, and the in-memory notification service; tick() runs one tick
// of the reminder timer and gives what it posted.
#include "tests/sync/CloudRecordsFixture.h"

#include "core/WindowMakers.h"
#include "core/diagnostics/Debug.h"
#include "model/money/Number.h"
#include "platform/desktop/UserDialogs.h"
#include "platform/notify/NotificationService.h"
#include "platform/notify/NotificationsCenter.h"
#include "tests/support/LocalTimeText.h"
#include "tests/support/WaitUntil.h"
#include "ui/main/NotificationsBase.h"

#include <QDateTime>
#include <QLocale>
#include <QPointer>

class Reminders : public CloudRecordsFixture {
protected:
    void SetUp() override {
        CloudRecordsFixture::SetUp();
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));  // "3:15 PM"
        app->TimeFormatter = std::make_shared<Number>();
        app->Prefs->StopOthers = 0;
        dialogs.emplace();
        UserDialogs::setInstance(&*dialogs);
        NotificationsBase::ResetForTests();
        NotificationsBase::SetServiceForTests(service);
        NotificationsCenter::Frontmost = [this] { return frontmost; };
        NotificationsCenter::SystemIdleSeconds = [this] { return idle; };
        NotificationsCenter::Sleeping = [this] { return asleep; };
        at(16, 20);
        NotificationsCenter::Init();
        design = newProject(QStringLiteral("Design"));
    }
    void TearDown() override {
        NotificationsCenter::Stop();
        NotificationsCenter::Frontmost = nullptr;
        NotificationsCenter::SystemIdleSeconds = nullptr;
        NotificationsCenter::Sleeping = nullptr;
        NotificationsBase::SetServiceForTests(nullptr);
        NotificationsBase::ResetForTests();
        UserDialogs::setInstance(nullptr);
        WindowMakers::Unregister(WindowMakers::kPreferences);
        QLocale::setDefault(QLocale::c());
        CloudRecordsFixture::TearDown();
    }
    // The clock at that wall-clock time of March 2026.
    void at(int hour, int minute, int day = 10) {
        clock->setNow(wallClockMs(QDate(2026, 3, day), QTime(hour, minute)));
    }
    // One tick; the titles and bodies posted by it ("title|body").
    QStringList tick() {
        const auto before = service->shown.size();
        NotificationsCenter::ShowNextNotification();
        // Posts reach the service a tenth of a second later.
        waitUntil([&] { return service->shown.size() > before; }, 400);
        QStringList posted;
        for (auto i = before; i < service->shown.size(); ++i)
            posted << service->shown[i].title + QLatin1Char('|') + service->shown[i].body;
        return posted;
    }
    std::shared_ptr<Session> timing(const std::shared_ptr<Project>& p) {
        auto s = newSession(p, 0);
        s->StartTiming(false);
        return s;
    }

    std::shared_ptr<MemoryNotifications> service = std::make_shared<MemoryNotifications>();
    std::optional<ScriptedUserDialogs> dialogs;
    bool frontmost = false;
    double idle = 0;
    bool asleep = false;
    std::shared_ptr<Project> design;
};
