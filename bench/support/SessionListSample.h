#pragma once

#include "core/App.h"
#include "core/utils/UtilsDates.h"
#include "model/project/Project.h"
#include "model/session/Session.h"
#include "model/stores/ProjectKeeper_o.h"
#include "model/stores/cSessionKeeper.h"

#include <benchmark/benchmark.h>

#include <QHash>
#include <QString>

#include <chrono>
#include <memory>
#include <utility>
#include <vector>

// The session lists' benchmarks measure the same data: 200 projects and n
// sessions spread over two years, a few start times a day, durations of 1 to
// 240 minutes.
struct SessionListSample {
    std::vector<std::shared_ptr<Project>> projects;
    std::vector<std::shared_ptr<Session>> sessions;
};

// notesOf(i) gives the i-th session's notes (none by default).
template <class Notes = QString (*)(int)>
SessionListSample makeSessionListSample(App& app, int n, Notes notesOf = [](int) { return QString(); }) {
    SessionListSample sample;
    for (int p = 0; p < 200; ++p) {
        auto project = std::make_shared<Project>(QStringLiteral("Project %1").arg(p), QString());
        app.ProjectKeeper->AddNewProject(project, true, true);
        sample.projects.push_back(project);
    }
    sample.sessions.reserve(size_t(n));
    const Date first = Date::fromLocalFields(2025, 1, 1, 9);
    for (int i = 0; i < n; ++i) {
        Date start = first;
        start.SetTotalSeconds(first.TotalSeconds() + double(i % 730) * 86400 + double(i % 7) * 600);
        sample.sessions.push_back(sample.projects[size_t(i * 7919 % 200)]->AddSession(
            start, 60 * (1 + i % 240), notesOf(i), nullptr, Currency(), Currency(), QString(), false, false,
            nullptr, false, QString(), true, false));
    }
    return sample;
}

// Takes the sample's sessions and every project out of the stores again, so
// that the next size starts from empty stores.
inline void releaseSessionListSample(App& app, const std::vector<std::shared_ptr<Session>>& sessions) {
    for (const auto& s : sessions)
        s->Kill();
    app.SessionKeeper->EraseAll();
    app.ProjectKeeper->EraseAll();
}

// What a list's fill is measured against: one linear pass over the same
// sessions, each adding its duration and money to a sum keyed by day and
// project. Gives the pass's seconds.
inline double linearPassSeconds(const std::vector<std::shared_ptr<Session>>& sessions) {
    const auto from = std::chrono::steady_clock::now();
    QHash<QString, std::pair<int64_t, Currency>> sums;
    for (const auto& s : sessions) {
        const QString key = Utils::DayOfTheYear(s->TheDate(), true, true) + QLatin1Char('\t') + s->myProject()->Name();
        auto& sum = sums[key];
        sum.first += s->GetTimeDisplay();
        sum.second += s->GetMoney(true, true);
    }
    const auto to = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(sums.size());
    return std::chrono::duration<double>(to - from).count();
}
