#pragma once

// A shown host window holding a session list stand-in, a pie chart, its
// legend, a caption label and a grouping popup, over the records fixture's
// headless App and standing clock (2026-03-10 12:00:00 GMT, a Tuesday).

#include "tests/sync/CloudRecordsFixture.h"

#include "model/employee/cEmployee.h"
#include "model/money/Number.h"
#include "reports/chart/Graph.h"
#include "reports/chart/GraphLegend.h"
#include "reports/chart/GraphSessionList.h"
#include "reports/chart/WaitToUpdate_o.h"

#include <QComboBox>
#include <QDateTime>
#include <QLabel>
#include <QTimeZone>
#include <QTreeWidget>
#include <QWidget>

#include <algorithm>
#include <functional>

// The session list as the chart sees it: the sessions it holds and which
// others it would accept.
class FakeSessionList : public QObject, public GraphSessionList {
public:
    std::vector<std::shared_ptr<Session>> held;
    std::function<bool(const std::shared_ptr<Session>&)> accepts = [](const std::shared_ptr<Session>&) {
        return false;
    };
    Graph* registered = nullptr;

    std::vector<std::shared_ptr<Session>> GetActiveSessions() override { return held; }
    bool HaveSession(const std::shared_ptr<Session>& s) override {
        return std::find(held.begin(), held.end(), s) != held.end();
    }
    bool isSessionValid(const std::shared_ptr<Session>& s) override { return accepts(s); }
    void SetGraph(Graph* graph) override { registered = graph; }
    QObject* ListObject() override { return this; }
};

// Records the grouping at the start of every pass of the update cycle.
class CountingGraph : public Graph {
public:
    using Graph::Graph;
    QList<int> passes;
    void Update() override {
        passes << ShowWhat;
        Graph::Update();
    }
};

class ChartHost : public QWidget {
public:
    ChartHost() {
        resize(420, 200);
        caption = new QLabel(this);
        caption->setGeometry(10, 2, 200, 18);
        chart = new CountingGraph(this);
        chart->setGeometry(0, 24, 160, 150);
        legend = new GraphLegend(this);
        legend->setGeometry(170, 24, 240, 150);
        popup = new QComboBox(this);
        popup->addItems({"Projects", "Categories", "Team", "Date range", "Clients"});
        popup->setGeometry(220, 2, 190, 20);
    }
    FakeSessionList list;
    QLabel* caption = nullptr;
    CountingGraph* chart = nullptr;
    GraphLegend* legend = nullptr;
    QComboBox* popup = nullptr;
};

class ChartFixture : public CloudRecordsFixture {
protected:
    void SetUp() override {
        CloudRecordsFixture::SetUp();
        app->TimeFormatter = std::make_shared<Number>();
        host = std::make_unique<ChartHost>();
        host->show();
        chart = host->chart;
        chart->SetSessionBox(&host->list, true);
        chart->SetLegend(host->legend);
        chart->SetPopup(host->popup);
        chart->myLabel = host->caption;
    }
    void TearDown() override {
        host.reset();
        CloudRecordsFixture::TearDown();
    }

    static qint64 msAt(int y, int m, int d, int h = 12) {
        return QDateTime(QDate(y, m, d), QTime(h, 0), QTimeZone::utc()).toMSecsSinceEpoch();
    }
    static Date at(int y, int m, int d, int h = 12, int mi = 0, int s = 0) {
        return Date::fromFields(y, m, d, h, mi, s, 0);
    }
    std::shared_ptr<Session> sessionAt(const std::shared_ptr<Project>& p, const Date& when, int64_t seconds) {
        return p->AddSession(when, seconds, QStringLiteral("work"), nullptr, Currency(), Currency(), QString(),
                             true, false, nullptr, false, QString(), true, false);
    }
    // A session of that many seconds at 09:00 on the clock's day, of that
    // category and team member when given.
    std::shared_ptr<Session> addOnTheDay(const std::shared_ptr<Project>& p, int64_t seconds,
                                         const std::shared_ptr<Category>& cat = nullptr,
                                         const std::shared_ptr<cEmployee>& member = nullptr) {
        return p->AddSession(at(2026, 3, 10, 9), seconds, QStringLiteral("work"), cat, Currency(), Currency(),
                             QString(), true, false, member, false, QString(), true, false);
    }
    // The legend's rows, top to bottom: the first `columns` cells of each
    // (name, share, time, slice index) joined by "|".
    QStringList legendRows(int columns = 4) const {
        QStringList out;
        for (int i = 0; i < host->legend->topLevelItemCount(); ++i) {
            const QTreeWidgetItem* row = host->legend->topLevelItem(i);
            QStringList cells;
            for (int c = 0; c < columns; ++c)
                cells << row->text(c);
            out << cells.join(QLatin1Char('|'));
        }
        return out;
    }
    // Gives the list these sessions and reloads the chart in a locked grouping.
    void countLocked(int grouping, std::vector<std::shared_ptr<Session>> sessions) {
        chart->SetMode(grouping, true);
        chart->LockShowWhat = true;
        host->list.held = std::move(sessions);
        chart->Reload();
    }

    std::unique_ptr<ChartHost> host;
    CountingGraph* chart = nullptr;
};
