#pragma once

// A headless App with the stores, buses and change tracking the records use,
// a clock that stands still until a test moves it, a sound player that only
// records (no desktop player is started, no retry is left pending), and
// recorders of what reaches the session bus and the change keeper's listeners.
// No cloud sync controller: the tests of the layers from sync up use
// CloudRecordsFixture, which adds it.

#include "core/App.h"
#include "core/bus/Broadcaster.h"
#include "core/changes/ChangeKeeper.h"
#include "core/changes/DeletedItemsKeeper.h"
#include "core/diagnostics/SyncLogger.h"
#include "model/DataFileOwner.h"
#include "model/category/CatKeeper_o.h"
#include "model/category/Category.h"
#include "model/client/Client.h"
#include "model/client/ClientKeeper.h"
#include "model/employee/cEmployee.h"
#include "model/project/Project.h"
#include "model/session/Expense.h"
#include "model/session/Session.h"
#include "model/stores/ProjectKeeper_o.h"
#include "model/stores/RecentProjects.h"
#include "model/stores/Stores.h"
#include "model/stores/cEmployeeKeeper.h"
#include "model/stores/cSessionKeeper.h"
#include "platform/Clock.h"
#include "platform/RuntimeException.h"
#include "platform/sound/SoundPlayer.h"
#include "settings/Preferences_o.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TestHome.h"

#include <QFile>
#include <QUuid>
#include <gtest/gtest.h>

#include <optional>

inline void PrintTo(const Currency& c, std::ostream* os) {
    *os << c.toString().toStdString();
}

class RecordsFixture : public ::testing::Test {
public:
    // The application object the test works with: the bare registry unless
    // the test's layer has the shell (WithShell).
    virtual std::unique_ptr<App> makeApp() { return std::make_unique<App>(); }

    // 2026-03-10 12:00:00 GMT.
    static constexpr qint64 kStartMs = 1773144000000;

    struct Recorder {
        QStringList posted;    // UIDs (or keys) of posts delivered
        QStringList deleted;   // UIDs of deletions delivered
        void clear() {
            posted.clear();
            deleted.clear();
        }
    };

    void SetUp() override {
        clock = std::make_shared<ManualClock>(kStartMs, 0);
        // The offsets of the zone the test runs in (TZ): the clock matrix
        // runs the date tests again under several zones.
        clock->followSystemZone();
        scopedClock.emplace(clock);
        app = makeApp();
        app->Prefs = std::make_shared<Preferences_o>();
        app->Prefs->UserName = QStringLiteral("Ann Smith");
        app->Prefs->UserInitials = QStringLiteral("AS");
        app->ChangeKeeper = std::make_shared<ChangeKeeper>();
        app->DeletedItems = std::make_shared<DeletedItemsKeeper>();
        app->SessionBroadcaster = std::make_shared<Broadcaster>();
        // Before the stores: they listen to the controller's rows when made.
        addCloud();
        syncLogPath = TestHome::path() + QStringLiteral("/sync-") +
                      QUuid::createUuid().toString(QUuid::WithoutBraces) + QStringLiteral(".txt");
        app->SyncLogger = std::make_shared<SyncLogger>(syncLogPath);
        app->EmployeeKeeper = std::make_shared<cEmployeeKeeper>();
        app->CatKeeper = CatKeeper_o::Create();
        app->ProjectKeeper = ProjectKeeper_o::Create();
        app->SessionKeeper = cSessionKeeper::Create();
        app->ClientKeeper = ClientKeeper::Create();
        app->RecentProjects = std::make_shared<RecentProjects>();
        File::FileLoaded = true;
        // The open file's owner is kept once read: every test starts with none.
        File::SetCurrentEmployee(QString(), QString());

        sessionListener = std::make_shared<FunctionListener>(
            [this](const QVariant& v) {
                if (auto s = v.value<std::shared_ptr<Session>>())
                    onBus.posted << s->UID;
                return true;
            },
            [this](const QVariant& v) {
                if (auto s = v.value<std::shared_ptr<Session>>())
                    onBus.deleted << s->UID;
            });
        app->SessionBroadcaster->Register(sessionListener);
        changeListener = std::make_shared<FunctionListener>([this](const QVariant& v) {
            if (auto r = v.value<SyncableDataPtr>())
                recorded.posted << r->GetUID();
            return true;
        });
        app->ChangeKeeper->BroadcastToMe(changeListener);
    }

    void TearDown() override {
        flush();
        app->SessionKeeper->EraseAll();
        app->ClientKeeper->EraseAll();
        app->ProjectKeeper->EraseAll();
        app->CatKeeper->EraseAll();
        app->EmployeeKeeper->EraseAll();
        File::FileLoaded = false;
        File::SetCurrentEmployee(QString(), QString());
        // What still waits on a bus can hold its store, and the store holds
        // the bus: let it go before the application object, as the shell
        // does when it goes.
        for (const auto& bus : Stores::Buses(*app))
            bus->EraseAll();
        app.reset();
        scopedClock.reset();
        QFile::remove(syncLogPath);
    }

    // The cloud sync controller, when the test's layer has one.
    virtual void addCloud() {}
    // Delivers everything waiting on the session bus, the change keeper's bus
    // and the stores' buses.
    virtual void flush() {
        app->SessionBroadcaster->ProcessQueue(true);
        app->ChangeKeeper->GetBroadcaster()->ProcessQueue(true);
        app->ProjectKeeper->myBroadcaster->ProcessQueue(true);
        app->RecentProjects->MyBroadcaster->ProcessQueue(true);
        app->CatKeeper->myBroadcaster->ProcessQueue(true);
    }
    void clearRecorders() {
        flush();
        onBus.clear();
        recorded.clear();
    }
    void advance(qint64 seconds) { clock->advanceMSecs(seconds * 1000); }

    std::shared_ptr<Project> newProject(const QString& name) {
        auto p = std::make_shared<Project>(name, QString());
        app->ProjectKeeper->AddNewProject(p, true, false);
        return p;
    }
    std::shared_ptr<Category> newCategory(const QString& name, Currency rate) {
        auto c = Category::make(name, rate, 0x112233, QString());
        app->CatKeeper->AddNewCategory(c, true);
        return c;
    }
    std::shared_ptr<Session> newSession(const std::shared_ptr<Project>& p, int64_t seconds,
                                        const QString& notes = QStringLiteral("work"),
                                        const std::shared_ptr<Category>& cat = nullptr) {
        return p->AddSession(Date::now(), seconds, notes, cat, Currency(), Currency(), QString(), true, false,
                             nullptr, false, QString(), true, false);
    }
    QString syncLogText() const {
        QFile f(syncLogPath);
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
    std::shared_ptr<cEmployee> me() { return app->EmployeeKeeper->GetCurrentEmployee(); }

    // Installed before SetUp and put back after TearDown: timer sounds of
    // every records test land here.
    RecordingSoundPlayer sounds;
    ScopedSoundPlayer installedSounds{&sounds};
    std::shared_ptr<ManualClock> clock;
    std::optional<ScopedClock> scopedClock;
    std::unique_ptr<App> app;
    QString syncLogPath;
    std::shared_ptr<FunctionListener> sessionListener;
    std::shared_ptr<FunctionListener> changeListener;
    Recorder onBus;
    Recorder recorded;
};
