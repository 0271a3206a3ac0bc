#pragma once

// Six sessions over three projects and two categories, for the tests of the
// session list's totals, selection and painting.
#include "tests/ui/sessionlist/SessionListFixture.h"

#include <QItemSelectionModel>

class SessionListSample : public SessionListFixture {
public:
    // Six sessions over three projects and two categories of 60 and 30 an
    // hour: Alpha 4:30 ($210), Beta 1:15 ($52.50), Gamma 1:00 ($60).
    void SetUp() override {
        SessionListFixture::SetUp();
        alpha = newProject(QStringLiteral("Alpha"));
        beta = newProject(QStringLiteral("Beta"));
        gamma = newProject(QStringLiteral("Gamma"));
        alpha->SetMenuOrder(1);
        beta->SetMenuOrder(2);
        gamma->SetMenuOrder(3);
        design = newCategory(QStringLiteral("Design"), Currency::fromUnits(60));
        support = newCategory(QStringLiteral("Support"), Currency::fromUnits(30));
        sessions = {
            sessionAt(alpha, 2026, 3, 10, 9, 5400, QStringLiteral("kickoff"), design),
            sessionAt(beta, 2026, 3, 10, 10, 2700, QStringLiteral("calls"), support),
            sessionAt(alpha, 2026, 3, 9, 14, 7200, QStringLiteral("fix"), support),
            sessionAt(gamma, 2026, 3, 2, 8, 3600, QStringLiteral("plan"), design),
            sessionAt(beta, 2026, 2, 27, 16, 1800, QStringLiteral("review"), design),
            sessionAt(alpha, 2025, 12, 31, 9, 3600, QStringLiteral("year end"), design),
        };
    }
    QStringList build(const std::vector<int>& kinds, bool details) {
        list->SubtotalList = kinds;
        list->SubTotalShowDetails = details;
        list->SetSessions(sessions);
        list->CreateMasterSubtotal();
        return listing(*list);
    }
    // Selects exactly the lines that start with these texts or show these
    // notes ("-" picks every blank line).
    void select(const QStringList& starts) {
        list->clearSelection();
        const QStringList lines = listing(*list);
        for (int i = 0; i < lines.size(); ++i)
            for (const QString& start : starts)
                if (start == QLatin1String("-") ? lines[i] == start
                                                : lines[i].startsWith(start) || lines[i].endsWith("| " + start))
                    list->selectionModel()->select(list->model()->index(i, 0),
                                                   QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
    static QString money(const Currency& c) { return Number::Shared().FormatMoney(c, true, true); }

    std::shared_ptr<Project> alpha, beta, gamma;
    std::shared_ptr<Category> design, support;
    std::vector<std::shared_ptr<Session>> sessions;
};
