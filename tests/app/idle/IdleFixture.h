/*
 * Swaps the App's idle keeper for one whose readings, clock and away windows the test controls.
 * tick() moves the clock, writes the next reading into the source the keeper owns and runs one
 * check by hand; a window the keeper asks for comes from the MakeAwayWindow hook, which records it
 * in made. Closing a fake reports to the keeper and stamps it, and openWindows() lists those
 * without a stamp. SetUp() must have run first, because keeper(), watcher() and tick() dereference
 * their pointers unchecked.
 */
#pragma once

// A loaded App whose idle keeper reads an in-memory idle time, with the
// poll's timer stopped so that each test drives the ticks and the clock.
#include "tests/app/datafile/LifeCycleFixture.h"

#include "integrations/idle/AwayWindowHandle.h"
#include "integrations/idle/IdleKeeper.h"
#include "integrations/idle/IdleWatcher.h"
#include "integrations/idle/SleepNotifier.h"
#include "model/stores/RecentProjects.h"
#include "platform/idle/DesktopSignals.h"
#include "platform/idle/IdleTime.h"
#include "tests/support/PrivateDesktop.h"

#include <QObject>
#include <QPointer>

// An away window that records what the keeper asks of it.
class FakeAwayWindow : public QObject, public AwayWindowHandle {
public:
    FakeAwayWindow(const Date& wentIdle, std::shared_ptr<Session> session)
        : WentIdle(wentIdle), Session_(std::move(session)), Shown(Date::now()) {}
    QObject* AsObject() override { return this; }
    std::shared_ptr<Session> mySession() const override { return Session_; }
    Date DateWindowShown() const override { return Shown; }
    void BringToFront() override { ++BroughtForward; }
    void Close() override { closeWith(Date::now()); }
    void CloseRemotely(const Date& at) override {
        ClosedRemotely = true;
        closeWith(at);
    }
    // Deletion waits for the event loop, so a caller or a list from openWindows() can still use
    // the window after Close(); until then the stamp alone marks it as closed.
    void closeWith(const Date& stamp) {
        if (Shell* app = Shell::instance())
            app->IdleKeeper->WindowWasClosed(this);
        Stamp = stamp;
        deleteLater();
    }
    Date WentIdle;
    std::shared_ptr<Session> Session_;
    Date Shown;
    int BroughtForward = 0;
    bool ClosedRemotely = false;
    std::optional<Date> Stamp;
};

class IdleFixture : public LifeCycleFixture {
protected:
    void SetUp() override {
        LifeCycleFixture::SetUp();
        web = loadNewFile();
        installKeeper();
    }
    void TearDown() override {
        // A window Qt has already deleted reads as null here, and deleting null does nothing. That
        // also covers a second TearDown(), which some tests run to start afresh for each row.
        for (const auto& w : made)
            delete w.data();
        if (app->SessionKeeper)
            for (const auto& s : app->SessionKeeper->GetTimingAndPausedSessions())
                s->StopTiming(true, true);
        LifeCycleFixture::TearDown();
    }
    void installKeeper() {
        auto source = std::make_unique<MemoryIdleTime>();
        // Taken before the move, since the keeper owns the source from then on; the pointer is
        // good only while that keeper lives.
        idle = source.get();
        IdleKeeper::Sources sources;
        sources.idle = std::move(source);
        app->IdleKeeper = std::make_shared<IdleKeeper>(std::move(sources));
        watcher().stop();
        keeper().MakeAwayWindow = [this](const Date& wentIdle, const std::shared_ptr<Session>& s) {
            auto* w = new FakeAwayWindow(wentIdle, s);
            made << QPointer<FakeAwayWindow>(w);
            return w;
        };
    }
    // A keeper that reads this desktop: its idle time and its notices, the
    // poll's timer stopped.
    void useDesktop(PrivateDesktop& desktop) {
        // The new keeper has neither the in-memory source nor the MakeAwayWindow hook, so idle and
        // tick() go with installKeeper() only.
        IdleKeeper::Sources sources;
        sources.idle = IdleTime::OpenSystemSource(*desktop.bus);
        sources.signals = std::make_unique<DesktopSignals>(*desktop.bus, *desktop.bus);
        app->IdleKeeper = std::make_shared<IdleKeeper>(std::move(sources));
        watcher().stop();
    }
    IdleKeeper& keeper() { return *app->IdleKeeper; }
    IdleWatcher& watcher() { return *app->IdleKeeper->mIdleWatcher; }
    void advance(double seconds) { clock->advanceMSecs(static_cast<qint64>(seconds * 1000)); }
    // One tick: the clock moves a second and the idle time reads `reading`.
    void tick(double reading, double seconds = 1) {
        // The clock moves first, so the check sees the reading at the end of the seconds it
        // covers.
        advance(seconds);
        idle->seconds = reading;
        watcher().CheckUserAway();
    }
    std::shared_ptr<Session> timing(const std::shared_ptr<Project>& p, int64_t seconds = 3600) {
        auto s = addSession(p, seconds);
        s->StartTiming(false);
        return s;
    }
    QList<FakeAwayWindow*> openWindows() const {
        QList<FakeAwayWindow*> list;
        for (const auto& w : made)
            if (w && !w->Stamp)
                list << w.data();
        return list;
    }

    std::shared_ptr<Project> web;
    MemoryIdleTime* idle = nullptr;
    QList<QPointer<FakeAwayWindow>> made;
};
