/*
 * Lets a test use a RecordingCalendars as the App's CalendarKeeper, work on projects and sessions,
 * and then read back as text lines what was asked of each calendar. The bindings hand out one
 * RecordingCal per name, which notes the overridden requests in order of arrival. Adding and
 * removing a project also go on to the base class; the other requests end here.
 */
#pragma once

// Calendar links that keep their readers as the real ones do and only record
// what the records ask of the calendar store.

#include "model/calendar/Cal.h"
#include "model/project/Project.h"
#include "model/session/Session.h"

#include <QStringList>

#include <map>

class RecordingCal : public Cal {
public:
    RecordingCal(const QString& name, const QString& key) : Cal(name, key) {}

    void AddProject(const std::shared_ptr<Project>& p) override {
        calls << QStringLiteral("add ") + p->Name();
        Cal::AddProject(p);
    }
    void RemoveProject(const std::shared_ptr<Project>& p) override {
        calls << QStringLiteral("remove ") + p->Name();
        Cal::RemoveProject(p);
    }
    void ReadCalUpdateProjectsForced(const Date& from) override {
        calls << QStringLiteral("read from ") + QString::number(qint64(from.TotalSeconds()));
    }
    void StartWatchCalendarForEvents(const std::optional<Date>& from) override {
        calls << QStringLiteral("watch from ") +
                     (from ? QString::number(qint64(from->TotalSeconds())) : QStringLiteral("none"));
    }
    void UpdateCalendarFromProject(const std::shared_ptr<Project>& p) override {
        calls << QStringLiteral("write all ") + p->Name();
    }
    void UpdateCalendarFromSession(const std::shared_ptr<Session>& s) override {
        // The call is noted even for a null session; sessionWrites gets an entry for a real one,
        // with the UID and deleted state as they are now, since both can change later.
        calls << QStringLiteral("write session");
        // A deleted session's write takes its event out of the calendar.
        if (s)
            sessionWrites << qMakePair(s->UID, s->Deleted());
    }
    bool DeleteAll(const std::shared_ptr<Project>& p) override {
        calls << QStringLiteral("delete all ") + p->Name();
        return deleteAllWorks;
    }
    void UpdateCalendarChangeCalendars(const QString& id, const std::shared_ptr<Project>& p) override {
        calls << QStringLiteral("move ") + p->Name() + QStringLiteral(" to ") + id;
    }
    void StopWatching() override { calls << QStringLiteral("stop watching"); }

    // Matches whole lines: after "write session", counting "write" gives 0.
    int count(const QString& call) const { return int(calls.count(call)); }

    QStringList calls;
    QList<QPair<QString, bool>> sessionWrites;  // UID, deleted at the write
    bool deleteAllWorks = true;
};

class RecordingCalendars : public CalendarBindings {
public:
    std::shared_ptr<Cal> GetOrMakeCalendar(const QString& name, const QString& key) override {
        // Noted before the refusal, so a test sees the keys of failed requests too.
        keys << key;
        if (unusable)
            return nullptr;
        // The first request for a name fixes its key: "Work" with an empty key gets "K-Work", and
        // a later request with another key returns the same calendar.
        auto& cal = cals[name];
        if (!cal)
            cal = std::make_shared<RecordingCal>(name, key.isEmpty() ? QStringLiteral("K-") + name : key);
        return cal;
    }
    // Looks up without making one; the map keeps ownership of what the pointer refers to.
    RecordingCal* cal(const QString& name) {
        auto it = cals.find(name);
        return it == cals.end() ? nullptr : it->second.get();
    }

    bool unusable = false;
    QStringList keys;
    std::map<QString, std::shared_ptr<RecordingCal>> cals;
};
