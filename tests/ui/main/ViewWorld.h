#pragma once

// The world of the view tests: a main window over clients Acme (projects
// Design and Build) and Zeta (Audit) and the clientless Internal, each
// project with three sessions of 1:00 at 09:00 on 2, 9 and 15 December 2026
// (12:00 in all) by the current member; today Wednesday 16 December 2026
// 10:30 on the wall clock of whatever zone the run has (the clock follows
// the system zone, so a test that sets TZ sees its offsets); weeks from
// Sunday; every member and done session shown. The views folder starts and
// ends empty.

#include "tests/ui/main/MainWindowWorld.h"

#include "core/utils/UtilsFiles.h"
#include "model/client/Client.h"
#include "model/client/ClientKeeper.h"
#include "model/employee/cEmployee.h"
#include "model/money/Number.h"
#include "model/stores/cEmployeeKeeper.h"
#include "tests/support/WaitUntil.h"
#include "ui/controls/ModeState.h"
#include "ui/controls/UIState.h"
#include "ui/controls/ViewData.h"
#include "ui/sessionlist/SessionBox_o.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QPointer>

class ViewWorld : public MainWindowWorld {
protected:
    void SetUp() override {
        MainWindowWorld::SetUp();
        app->TimeFormatter = std::make_shared<Number>();
        clock->followSystemZone();
        setNow(2026, 12, 16, 10, 30);
        app->Prefs->WeekStartDay = 1;
        app->Prefs->ShowAllEmployeesInProjectWindow = true;
        app->Prefs->ProjectWinHideInvoicedSessions = false;
        clearViews();
        acme = app->ClientKeeper->CreateClient(QStringLiteral("Acme"));
        zeta = app->ClientKeeper->CreateClient(QStringLiteral("Zeta"));
        design->SetClient(acme);
        build = projectOf(QStringLiteral("Build"), acme);
        audit = projectOf(QStringLiteral("Audit"), zeta);
        internal = projectOf(QStringLiteral("Internal"), nullptr);
        for (const auto& p : {design, build, audit, internal})
            for (int day : {2, 9, 15})
                session(p, 2026, 12, day, 9, 0, 3600);
        flush();
    }
    void TearDown() override {
        MainWindowWorld::TearDown();
        clearViews();
    }

    // The wall clock of the run's zone.
    void setNow(int y, int m, int d, int h, int min, int s = 0) {
        clock->setNow(QDateTime(QDate(y, m, d), QTime(h, min, s), Qt::LocalTime).toMSecsSinceEpoch());
    }
    std::shared_ptr<Project> projectOf(const QString& name, const std::shared_ptr<Client>& client) {
        auto p = newProject(name);
        if (client)
            p->SetClient(client);
        return p;
    }
    std::shared_ptr<Session> session(const std::shared_ptr<Project>& p, int y, int m, int d, int h, int min,
                                     int64_t seconds, const std::shared_ptr<Category>& cat = nullptr,
                                     const std::shared_ptr<cEmployee>& member = nullptr, bool done = false) {
        return p->AddSession(Date::fromLocalFields(y, m, d, h, min), seconds,
                             QStringLiteral("%1 %2-%3 %4:%5").arg(p->Name()).arg(m).arg(d).arg(h).arg(min), cat,
                             Currency(), Currency(), QString(), true, false, member, done, QString(), true, false);
    }
    std::shared_ptr<Session> expense(const std::shared_ptr<Project>& p, int d, int64_t units) {
        return p->AddSession(Date::fromLocalFields(2026, 12, d, 11), 0, QStringLiteral("%1 expense %2").arg(p->Name()).arg(d),
                             nullptr, Currency::fromUnits(units), Currency(), QString(), true, false, nullptr, false,
                             QString(), true, true);
    }

    static FolderItem viewsFolder() {
        return Utils::GetApplicationSupportFolder().child(QStringLiteral("Views"));
    }
    static QString viewPath(const QString& name) { return viewsFolder().child(name).nativePath(); }
    static void clearViews() {
        const QString path = viewsFolder().nativePath();
        QDir(path).removeRecursively();
        QFile::remove(path);
    }
    static void writeView(const QString& name, const QByteArray& bytes) {
        QDir().mkpath(viewsFolder().nativePath());
        QFile f(viewPath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    }

    // A window in the timesheet mode, shown; with segment 5 its REPORTS
    // segment is selected as the segment bar selects it.
    void open(int64_t segment = 1) {
        window = new MainWindow(40, 40, 1100, 700, 1, 1, design);
        window->show();
        if (segment != 1)
            select(segment);
        settle();
    }
    void select(int64_t segment) {
        window->TheUIState()->GetCurrentState()->SetSegmentedLabelState(segment);
        window->TheUIState()->Update(true);
    }
    // Lets the window's deferred layout and reloads run.
    void settle() {
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
    }
    ViewData& view() { return *window->TheUIState()->GetCurrentState()->ViewData(); }
    SessionBox_o* list() { return window->SessionBox(); }
    // Seconds of the sessions the list holds, and its own total: a test
    // compares both with the hand-worked figure.
    int64_t listedSeconds() {
        int64_t sum = 0;
        for (const auto& s : list()->GetActiveSessions())
            sum += s->DurationNotIncludingRunningTimer();
        return sum;
    }
    int64_t total() { return list()->GetTotalTime(true, false); }
    // Waits for the list to hold that many seconds and total them.
    bool showsSeconds(int64_t seconds) {
        return waitUntil([&] { return listedSeconds() == seconds && total() == seconds; }, 2000);
    }
    // What the list shows, for a failure's message.
    std::string described() {
        QStringList lines;
        for (int i = 0; i < list()->RowCount(); ++i) {
            QStringList cells;
            for (int c = 0; c < 13; ++c)
                if (!list()->Cell(i, c).isEmpty())
                    cells << list()->Cell(i, c);
            lines << cells.join(QLatin1Char('|'));
        }
        return QStringLiteral("%1 s listed, total %2 s, rows:\n%3").arg(listedSeconds()).arg(total())
            .arg(lines.join(QLatin1Char('\n'))).toStdString();
    }
    QString shown(const std::optional<Date>& d) const { return d ? d->SQLDateTime() : QStringLiteral("none"); }

    std::shared_ptr<Client> acme, zeta;
    std::shared_ptr<Project> build, audit, internal;
    QPointer<MainWindow> window;
};
