#pragma once

// Calendar bindings that only record what the projects ask of them.

#include "model/calendar/Cal.h"
#include "model/project/Project.h"

#include <QStringList>

#include <map>
#include <vector>

class RecordingCal : public Cal {
public:
    explicit RecordingCal(QString name) : mName(std::move(name)) {}

    void AddProject(const std::shared_ptr<Project>& p) override {
        calls << QStringLiteral("add ") + p->Name();
        for (const auto& r : readers)
            if (r == p)
                return;
        readers.push_back(p);
    }
    void RemoveProject(const std::shared_ptr<Project>& p) override {
        calls << QStringLiteral("remove ") + p->Name();
        std::erase(readers, p);
    }
    QString GetCalName() const override { return mName; }
    void ReadCalUpdateProjectsForced(const Date& from) override {
        calls << QStringLiteral("read from ") + QString::number(from.TotalSeconds());
    }
    void StartWatchCalendarForEvents(const std::optional<Date>& from) override {
        calls << QStringLiteral("watch from ") +
                     (from ? QString::number(from->TotalSeconds()) : QStringLiteral("none"));
    }
    void UpdateCalendarFromProject(const std::shared_ptr<Project>& p) override {
        calls << QStringLiteral("write all ") + p->Name();
    }
    void UpdateCalendarFromSession(const std::shared_ptr<Session>&) override {
        calls << QStringLiteral("write session");
    }

    QStringList calls;
    std::vector<std::shared_ptr<Project>> readers;

private:
    QString mName;
};

class RecordingCalendars : public CalendarBindings {
public:
    std::shared_ptr<Cal> GetOrMakeCalendar(const QString& name, const QString& key) override {
        keys << key;
        if (unusable)
            return nullptr;
        auto& cal = cals[name];
        if (!cal)
            cal = std::make_shared<RecordingCal>(name);
        return cal;
    }
    RecordingCal* cal(const QString& name) {
        auto it = cals.find(name);
        return it == cals.end() ? nullptr : it->second.get();
    }

    bool unusable = false;
    QStringList keys;
    std::map<QString, std::shared_ptr<RecordingCal>> cals;
};
