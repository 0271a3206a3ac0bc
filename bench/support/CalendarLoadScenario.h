#pragma once

// Everything at once on one calendar link: 200 write threads queued on the
// lock, a read of 2,000 events of another program, a move of a project's
// events, deletions of sessions whose writes are queued and cloud imports
// that take the lock on the main thread, handed out in small steps on the
// event loop while a 5 ms probe timer measures how late the loop runs.
//
// The calendar write test runs it for its end state (no deadlock, records
// touched on the main thread only, every write, deletion, move and import
// whole); the calendar load benchmark runs it for the lateness.
//
// It needs a running Qt application, an App with its stores and calendar
// keeper, and the memory calendar store in use with the calendars "K-WORK"
// ("Work") and "K-HOME" ("Home"), both taking events.

#include "core/App.h"
#include "core/changes/DataToFromSync.h"
#include "core/diagnostics/ThreadKeeper.h"
#include "integrations/calendar/CalMac.h"
#include "integrations/calendar/MemoryCalendarStore.h"
#include "model/category/Category.h"
#include "model/employee/cEmployee.h"
#include "model/project/Project.h"
#include "model/session/Session.h"
#include "model/stores/ProjectKeeper_o.h"
#include "model/stores/cEmployeeKeeper.h"
#include "model/stores/cSessionKeeper.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

struct CalendarLoadScenario {
    static constexpr int kWrites = 200, kDeleted = 20, kOutside = 2000, kMoved = 20, kCloud = 10;
    // How late the probe may run, less its waits for a processor (the
    // benchmark's target).
    static constexpr double kTargetLatenessMs = 50;

    // Given: the "Work" link, a project writing to it and a category.
    std::shared_ptr<MemoryCalendarStore> store;
    std::shared_ptr<CalMac> work;
    std::shared_ptr<Project> shed;
    std::shared_ptr<Category> design;

    // Made by Prepare: a project reading "Work", one writing to it whose
    // events move to "Home", the sessions written while the rest goes on
    // (every tenth of the first 200 is deleted meanwhile) and hidden
    // placeholders of the written project.
    std::shared_ptr<Project> reader, fence;
    std::vector<std::shared_ptr<Session>> moving, sessions, placeholders;
    double now = 0;

    // What Run saw.
    bool idle = false;  // every step handed out, every thread ended in time
    int recordCallsOffMainThread = 0;
    int cloudRefused = 0;
    qint64 worstLatenessMs = 0;
    double worstLatenessLessRunQueueMs = 0;

    static bool DeletedMeanwhile(int i) { return i % 10 == 0 && i / 10 < kDeleted; }

    int EventCount() const {
        return int(store->Events(Date::fromUnixSeconds(0, 0), Date::fromUnixSeconds(4e9, 0), QStringList())->size());
    }

    static std::shared_ptr<Project> NewProject(const QString& name) {
        auto p = std::make_shared<Project>(name, QString());
        App::instance()->ProjectKeeper->AddNewProject(p, true, false);
        return p;
    }
    static std::shared_ptr<Session> NewSession(const std::shared_ptr<Project>& p, int64_t seconds, const QString& notes,
                                               const std::shared_ptr<Category>& cat = nullptr) {
        return p->AddSession(Date::now(), seconds, notes, cat, Currency(), Currency(), QString(), true, false,
                             nullptr, false, QString(), true, false);
    }

    // The records and the other program's events. The moving project's
    // events are written first; false when they did not all arrive.
    bool Prepare() {
        reader = NewProject("Reader");
        reader->SetCalendar("Work", QString(), true, false, true, Date::now());
        fence = NewProject("Fence");
        fence->SetCalendar("Work", QString(), false, true, false, Date::now());
        for (int i = 0; i < kMoved; ++i)
            moving.push_back(NewSession(fence, 600, QString("fence %1").arg(i)));
        const int before = EventCount();
        work->UpdateCalendarFromProject(fence);
        QDeadlineTimer deadline(10000);
        while (work->WritesRunning() != 0 && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
        if (EventCount() != before + kMoved)
            return false;
        // Another program's events over the last 30 days.
        now = Date::now().UnixSeconds();
        for (int i = 0; i < kOutside; ++i) {
            MemoryCalendarStore::EventValues v;
            v.uid = QString("OUT-%1").arg(i);
            v.calendarUid = "K-WORK";
            v.title = QString("Outside %1").arg(i);
            v.start = Date::fromUnixSeconds(now - 86400.0 * (1 + i % 30) + 60 * (i / 30), 0);
            v.end = Date::fromUnixSeconds(v.start->UnixSeconds() + 1800, 0);
            store->PutEvent(v);
        }
        for (int i = 0; i < kWrites; ++i)
            sessions.push_back(NewSession(shed, 600 + i, QString("stress %1").arg(i), design));
        for (int i = 0; i < 5; ++i)
            placeholders.push_back(Session::Create(shed, QString(), true));
        return true;
    }

    // Hands the work out and runs the event loop until everything has ended
    // or the deadline passed.
    void Run(int deadlineMs = 120000) {
        const int offMainBefore = CalMac::RecordCallsOffMainThread();

        // The probe's lateness, less the time the main thread spent waiting
        // for a processor (the kernel's run-queue delay): on a loaded machine
        // the scheduler's delays are no waiting of the program's own making,
        // while work and blocking on the main thread still count.
        const auto runQueueMs = [] {
            QFile stat(QStringLiteral("/proc/thread-self/schedstat"));
            if (!stat.open(QIODevice::ReadOnly))
                return 0.0;
            return QString::fromLatin1(stat.readAll()).split(' ').value(1).toDouble() / 1e6;
        };
        QElapsedTimer clockOnWall;
        clockOnWall.start();
        qint64 lastTick = 0;
        double lastQueued = runQueueMs();
        worstLatenessMs = 0;
        worstLatenessLessRunQueueMs = 0;
        QTimer probe;
        probe.setInterval(5);
        QObject::connect(&probe, &QTimer::timeout, [&] {
            const qint64 t = clockOnWall.elapsed();
            const double queued = runQueueMs();
            worstLatenessMs = std::max(worstLatenessMs, t - lastTick - 5);
            worstLatenessLessRunQueueMs =
                std::max(worstLatenessLessRunQueueMs, double(t - lastTick - 5) - (queued - lastQueued));
            lastTick = t;
            lastQueued = queued;
        });
        probe.start();

        // Small steps, so that the probe measures waiting, not the length of
        // one step: four writes a step, the read after the first twenty
        // writes, the move a little later, a deletion of a session whose
        // write is queued every other step, and a cloud import every fifth
        // step.
        std::vector<std::function<void()>> steps;
        int deleted = 0, cloud = 0;
        for (int g = 0; g * 4 < kWrites; ++g) {
            steps.push_back([this, g] {
                for (int k = g * 4; k < g * 4 + 4; ++k)
                    work->UpdateCalendarFromSession(sessions[size_t(k)]);
            });
            if (g == 5)
                steps.push_back(
                    [this] { work->ReadCalUpdateProjectsForced(Date::fromUnixSeconds(now - 86400.0 * 40, 0)); });
            if (g == 8)
                steps.push_back([this] { work->UpdateCalendarChangeCalendars("K-HOME", fence); });
            if (g % 2 == 1 && deleted < kDeleted && deleted * 10 < g * 4)
                steps.push_back([this, d = deleted++] { sessions[size_t(d * 10)]->Delete(true, nullptr, false, false); });
            if (g % 5 == 0 && cloud < kCloud)
                steps.push_back([this, c = cloud++] { CloudImport(c); });
        }
        while (deleted < kDeleted)
            steps.push_back([this, d = deleted++] { sessions[size_t(d * 10)]->Delete(true, nullptr, false, false); });
        size_t next = 0;
        QTimer stepper;
        stepper.setInterval(2);
        QObject::connect(&stepper, &QTimer::timeout, [&] {
            if (next < steps.size())
                steps[next++]();
        });
        stepper.start();

        const auto allEnded = [&] {
            return next == steps.size() && work->WritesRunning() == 0 &&
                   (!work->ReadThread() || work->ReadThread()->isFinished()) && work->ImportsRunning() == 0 &&
                   ThreadKeeper::RegisteredCount() == 0;
        };
        QDeadlineTimer deadline(deadlineMs);
        while (!allEnded() && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        idle = allEnded();
        for (int i = 0; i < 20; ++i)
            QCoreApplication::processEvents();
        probe.stop();
        stepper.stop();
        recordCallsOffMainThread = CalMac::RecordCallsOffMainThread() - offMainBefore;
    }

private:
    // A session of the written project arriving from the cloud, two hours
    // ago: its import takes the calendar lock on the main thread.
    void CloudImport(int c) {
        auto row = std::make_shared<DataToFromSync>(QStringLiteral("Session"), false);
        const qint64 start = qint64(now) - 7200;
        row->AddDataPublic("guid", QString("CLOUD-%1").arg(c));
        row->AddDataPublic("project_guid", shed->UID());
        row->AddDataPublic("category_guid", design->UID());
        row->AddDataPublic("employee_guid", App::instance()->EmployeeKeeper->GetCurrentEmployee()->UID);
        row->AddDataPublic("date", QString::number(start));
        row->AddDataPublic("duration", QStringLiteral("900"));
        row->AddDataPublic("last_modified", QString::number(start));
        row->AddDataPublic("notes", QString("from the cloud %1").arg(c));
        row->AddDataPublic("expense", QVariant());
        row->AddDataPublic("rate", QStringLiteral("0"));
        row->AddDataPublic("billed", QStringLiteral("0"));
        if (!App::instance()->SessionKeeper->ReceiveDataToSync(row))
            ++cloudRefused;
    }
};
