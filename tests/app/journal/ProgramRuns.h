#pragma once

// The program as it starts and opens its data file, in a folder of a test's
// own: for tests that end a run with SIGKILL (in a child process, this test
// program run again) and start the program again.

#include "app/Shell.h"
#include "core/changes/DeletedItemsKeeper.h"
#include "model/category/CatKeeper_o.h"
#include "model/category/Category.h"
#include "model/client/Client.h"
#include "model/client/ClientKeeper.h"
#include "model/project/Project.h"
#include "model/session/Expense.h"
#include "model/session/Session.h"
#include "model/stores/ProjectKeeper_o.h"
#include "model/stores/cSessionKeeper.h"
#include "platform/desktop/UserDialogs.h"
#include "settings/Preferences_o.h"
#include "storage/datafile/File.h"
#include "storage/datafile/FileClosing.h"
#include "storage/datafile/FileKeeper.h"
#include "storage/journal/RecoveryJournal.h"
#include "tests/support/WaitUntil.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QEventLoop>
#include <QProcess>
#include <QTimer>

#include <csignal>
#include <cstdio>
#include <memory>

namespace ProgramRuns {

inline QString dataPath(const QString& folder) {
    return folder + QStringLiteral("/Work.bwd");
}

// The program started as a user's start starts it: its settings, then the
// launch document (the data file of the folder), brought back from its
// journal when the last run ended without its quit. Without launch no data
// file is opened (for making one).
inline std::unique_ptr<Shell> start(const QString& folder, bool launch = true) {
    auto app = std::make_unique<Shell>();
    app->Prefs = std::make_shared<Preferences_o>();
    app->Prefs->UserName = QStringLiteral("Ann Smith");
    app->Prefs->UserInitials = QStringLiteral("AS");
    app->Prefs->NewUser = false;
    app->Prefs->InvoiceTemplatesHaveBeenMoved2 = true;
    app->Prefs->FilePath = FolderItem(dataPath(folder));
    QDir(folder).mkpath(QStringLiteral("Backups"));
    app->Prefs->BackupPath = (folder + QStringLiteral("/Backups")).toUtf8();
    app->Prefs->BackupToSaveFolder = false;
    Shell::Options options{false};
    options.launchDocument = launch;
    app->Init(options);
    return app;
}

// The run ends as a kill ends it: nothing is closed or saved; what the
// journal holds is all that stays.
inline void dropAsKilled(std::unique_ptr<Shell>& app) {
    if (app->SessionKeeper)
        app->SessionKeeper->EraseAll();
    app->ProjectKeeper->EraseAll();
    app->CatKeeper->EraseAll();
    File::FileLoaded = false;
    app.reset();
}

inline std::shared_ptr<Session> sessionNoted(const App& app, const QString& notes) {
    for (const auto& s : app.SessionKeeper->GetAllSessions())
        if (!s->Invisible() && s->Comment() == notes)
            return s;
    return nullptr;
}

inline QStringList notesIn(const App& app, const QString& projectName) {
    const auto project = app.ProjectKeeper->FindProject(projectName, true);
    if (!project)
        return {QStringLiteral("<no project ") + projectName + QLatin1Char('>')};
    QStringList notes;
    for (const auto& s : project->GetAllSessions())
        if (!s->Invisible())
            notes << s->Comment();
    notes.sort();
    return notes;
}

inline QStringList categoryNames(const App& app) {
    QStringList names;
    for (const auto& c : app.CatKeeper->GetAll())
        names << c->Name();
    names.sort();
    return names;
}

inline QStringList clientNames(const App& app) {
    QStringList names;
    for (const auto& c : app.ClientKeeper->GetAll())
        names << c->Name();
    names.sort();
    return names;
}

inline QStringList projectNames(const App& app) {
    QStringList names;
    for (const auto& p : app.ProjectKeeper->GetAllProjects())
        if (p->Name() != QStringLiteral("No Project"))
            names << p->Name();
    names.sort();
    return names;
}

// What the data file holds before each run: two categories in use and one
// not, two clients, three projects and four sessions.
inline void makeWorld(const QString& folder) {
    auto app = start(folder, false);
    app->CreateDefaultData();
    auto design = Category::make(QStringLiteral("Design"), Currency::fromUnits(80), 0x3366cc, QString());
    auto meetings = Category::make(QStringLiteral("Meetings"), Currency::fromUnits(60), 0xcc6633, QString());
    auto travel = Category::make(QStringLiteral("Travel"), Currency(), 0x339933, QString());
    for (const auto& c : {design, meetings, travel})
        app->CatKeeper->AddNewCategory(c, true);
    auto acme = app->ClientKeeper->CreateClient(QStringLiteral("Acme"));
    app->ClientKeeper->CreateClient(QStringLiteral("Beta Ltd"));
    auto shop = std::make_shared<Project>(QStringLiteral("Online Shop"), QString());
    auto office = std::make_shared<Project>(QStringLiteral("Office"), QString());
    auto shed = std::make_shared<Project>(QStringLiteral("Garden Shed"), QString());
    for (const auto& p : {shop, office, shed})
        app->ProjectKeeper->AddNewProject(p, false, false);
    shop->SetClient(acme);
    shed->SetClient(acme);
    app->AfterDataCreated();
    const Date nine = Date::fromLocalFields(2026, 3, 9, 9, 0, 0);
    auto add = [&](const std::shared_ptr<Project>& p, int64_t seconds, const char* notes,
                   const std::shared_ptr<Category>& c) {
        p->AddSession(nine, seconds, QString::fromUtf8(notes), c, Currency(), Currency(), QString(), true, false,
                      nullptr, false, QString(), true, false);
    };
    add(shop, 3600, "Home page layout", design);
    add(shop, 1800, "Kick-off call", meetings);
    add(office, 900, "Invoices", design);
    add(shed, 600, "Sketch", meetings);
    ASSERT_TRUE(File::SaveAndClose(false));
}

// This test program run again, for one test of it; the environment given
// is added to this process's.
inline std::unique_ptr<QProcess> startChild(const QString& test, const QList<QPair<QString, QString>>& env) {
    auto child = std::make_unique<QProcess>();
    QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
    for (const auto& [name, value] : env)
        e.insert(name, value);
    child->setProcessEnvironment(e);
    child->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child->start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=") + test});
    return child;
}

// A line for the parent, on standard output at once.
inline void say(const QByteArray& line) {
    std::fwrite(line.constData(), 1, size_t(line.size()), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

// The child works on (timers, buses, the journal) until the parent kills it;
// a parent gone leaves it no longer than two minutes.
inline void workUntilKilled() {
    QEventLoop loop;
    QTimer::singleShot(120000, &loop, &QEventLoop::quit);
    loop.exec();
}

inline void kill(QProcess& child) {
    ::kill(static_cast<pid_t>(child.processId()), SIGKILL);
    child.waitForFinished(30000);
}

// The child started for `test`, killed once it has said "changed" and the
// journal's promise has passed since. Call under ASSERT_NO_FATAL_FAILURE.
inline void runChildUntilKilledAfterItsChange(const QString& test, const QList<QPair<QString, QString>>& env) {
    auto child = startChild(test, env);
    ASSERT_TRUE(child->waitForStarted(30000));
    QByteArray said;
    ASSERT_TRUE(waitUntil(
        [&] {
            said += child->readAllStandardOutput();
            return said.contains("changed\n") || child->state() == QProcess::NotRunning;
        },
        60000));
    ASSERT_TRUE(said.contains("changed\n")) << said.constData();
    // The change was made; it is killed once the journal's promise is past.
    const QDeadlineTimer promise(RecoveryJournal::kPromiseMs);
    waitUntil([&] { return promise.hasExpired(); }, RecoveryJournal::kPromiseMs + 1000);
    ASSERT_EQ(child->state(), QProcess::Running) << "the child ended before it was killed";
    kill(*child);
}

}  // namespace ProgramRuns
