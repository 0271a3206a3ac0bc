// Start to the first visible main window with a data file of 10,000
// sessions, beside KTimeTracker started on a calendar of as many time
// records, in the same run under one virtual X server (Xvfb, started here).
// Each program runs in a home prepared for it; a launch counts from the
// process start to the moment the window is viewable (for Bellwick its main
// window, told apart by its window role; for KTimeTracker any window), and
// the program is then left idle for a few seconds before its resident memory
// is read. Figures are medians of the launches. Ratios (targets):
//   start   Bellwick / KTimeTracker   at most 0.5
//   memory  Bellwick / KTimeTracker   at most 0.5
// KTimeTracker on an empty home is shown too, so that the cost of its
// records can be seen. Run it in a Release build:
// build-bench/bench/bench_MainWindowStartBench [empty folder for Bellwick's home, kept]
#include "FigureReport.h"
#include "XServerLaunch.h"

#include "app/FileLifeCycle.h"
#include "app/Shell.h"
#include "model/category/CatKeeper_o.h"
#include "model/category/Category.h"
#include "model/project/Project.h"
#include "model/session/Session.h"
#include "model/stores/ProjectKeeper_o.h"
#include "model/stores/cSessionKeeper.h"
#include "platform/Date.h"
#include "platform/files/FolderItem.h"
#include "settings/Preferences_o.h"
#include "storage/datafile/File.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace {

constexpr int kSessions = 10000;
constexpr int kProjects = 50;
constexpr int kLaunches = 5;
constexpr int kIdleMs = 3000;

using XServerLaunch::Program;

// The home's preferences name a data file of n sessions over 50 projects,
// ten minutes every fifteen, the last ones today, that the program has
// opened and saved once.
bool makeBellwickHome(const QString& home, int n) {
    const QByteArray oldHome = qgetenv("BELLWICK_HOME");
    qputenv("BELLWICK_HOME", home.toUtf8());
    bool saved = false;
    {
        Shell app;
        app.Init(Shell::Options{false});
        app.Prefs->UserName = QStringLiteral("Bench User");
        app.Prefs->UserInitials = QStringLiteral("BU");
        app.Prefs->FilePath = FolderItem(home + QStringLiteral("/Bench.bwd"));
        if (app.CreateNew()) {
            std::vector<std::shared_ptr<Project>> projects;
            for (int p = 0; p < kProjects; ++p) {
                auto project = std::make_shared<Project>(QStringLiteral("Project %1").arg(p), QString());
                app.ProjectKeeper->AddNewProject(project, false, true);
                projects.push_back(project);
            }
            const double last = Date::now().TotalSeconds() - 3600;
            for (int i = 0; i < n; ++i) {
                Date start = Date::now();
                start.SetTotalSeconds(last - double(n - 1 - i) * 900);
                projects[size_t(i % kProjects)]->AddSession(start, 600, QStringLiteral("Work item %1").arg(i),
                                                            nullptr, Currency(), Currency(), QString(), false,
                                                            false, nullptr, false, QString(), true, false);
            }
            // Opened and saved once more, as a file the program has used: the
            // sessions get what the first reading gives them (their calendar
            // identifiers), so the launches below all read the same file.
            const FolderItem file = app.Prefs->FilePath;
            if (File::SaveFileAndPrefs()) {
                File::CloseWithoutSaving(false);
                app.Event_OpenDocument(file);
                saved = File::FileLoaded && File::SaveFileAndPrefs();
            }
        }
        app.SessionKeeper->EraseAll();
        app.ProjectKeeper->EraseAll();
        app.CatKeeper->EraseAll();
        File::FileLoaded = false;
    }
    qputenv("BELLWICK_HOME", oldHome);
    return saved;
}

// KTimeTracker keeps its tasks and time records in an iCalendar file in its
// data folder: 50 tasks (to-dos) and n records (events) of ten minutes every
// fifteen, the last ones today.
bool makeKTimeTrackerHome(const QString& home, int n) {
    const QString folder = home + QStringLiteral("/.local/share/ktimetracker");
    QDir().mkpath(folder);
    QFile file(folder + QStringLiteral("/ktimetracker.ics"));
    if (!file.open(QIODevice::WriteOnly))
        return false;
    auto stamp = [](const QDateTime& t) { return t.toUTC().toString(QStringLiteral("yyyyMMdd'T'HHmmss'Z'")); };
    const QDateTime now = QDateTime::currentDateTimeUtc();
    QByteArray out = "BEGIN:VCALENDAR\r\nPRODID:-//Bellwick bench//EN\r\nVERSION:2.0\r\n";
    for (int p = 0; p < kProjects; ++p)
        out += QStringLiteral("BEGIN:VTODO\r\nDTSTAMP:%1\r\nCREATED:%1\r\nUID:bench-task-%2\r\nSUMMARY:Project %2\r\n"
                              "X-KDE-ktimetracker-totalSessionTime:0\r\nX-KDE-ktimetracker-totalTaskTime:%3\r\n"
                              "END:VTODO\r\n")
                   .arg(stamp(now))
                   .arg(p)
                   .arg(n / kProjects * 10)
                   .toUtf8();
    const QDateTime last = now.addSecs(-3600);
    for (int i = 0; i < n; ++i) {
        const QDateTime start = last.addSecs(-qint64(n - 1 - i) * 900);
        out += QStringLiteral("BEGIN:VEVENT\r\nDTSTAMP:%1\r\nUID:bench-event-%2\r\nDTSTART:%3\r\nDTEND:%4\r\n"
                              "SUMMARY:Project %5\r\nDESCRIPTION:Work item %2\r\nRELATED-TO:bench-task-%5\r\n"
                              "X-KDE-ktimetracker-duration:600\r\nEND:VEVENT\r\n")
                   .arg(stamp(now))
                   .arg(i)
                   .arg(stamp(start))
                   .arg(stamp(start.addSecs(600)))
                   .arg(i % kProjects)
                   .toUtf8();
    }
    out += "END:VCALENDAR\r\n";
    return file.write(out) == out.size();
}

struct Figures {
    double ms = -1;
    double rssMiB = -1;
};

Figures measure(const Program& program, const QString& home, const XServerLaunch::Server& server,
                const XServerLaunch::WindowMatch& match) {
    std::vector<double> times, memory;
    for (int i = 0; i < kLaunches; ++i) {
        if (auto r = XServerLaunch::Launch(program, home, server, match, kIdleMs)) {
            times.push_back(r->ms);
            if (r->idleRssMiB > 0)
                memory.push_back(r->idleRssMiB);
        }
    }
    return {XServerLaunch::Median(times), XServerLaunch::Median(memory)};
}

void print(const char* name, const char* home, const Figures& f) {
    std::printf("%-14s %-22s first visible window %8.1f ms   idle memory %7.1f MiB\n", name, home, f.ms,
                f.rssMiB);
}

}  // namespace

int main(int argc, char** argv) {
    // The fixture is written in this process without showing anything; the
    // launched programs get the X server below.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication qapp(argc, argv);
    setvbuf(stdout, nullptr, _IOLBF, 0);
    FigureReport figures(argc, argv);

    XServerLaunch::Server server;
    if (!server.Start()) {
        std::printf("MainWindowStartBench: %s; nothing measured\n", qPrintable(server.Error));
        return server.Error.contains("not installed") ? 0 : 1;
    }

    // An empty folder given on the command line holds Bellwick's home and
    // is kept afterwards (to look into a start by hand). Options (the
    // benchmark runner's "--benchmark_out=...") are no folder.
    QTemporaryDir bellwickHome;
    QString bellwickFolder = bellwickHome.path();
    for (int i = 1; i < argc; ++i)
        if (!QByteArray(argv[i]).startsWith("--"))
            bellwickFolder = QString::fromLocal8Bit(argv[i]);
    if (!makeBellwickHome(bellwickFolder, kSessions)) {
        std::printf("MainWindowStartBench: the data file of %d sessions could not be written\n", kSessions);
        return 1;
    }
    const Program bellwick{"Bellwick", BELLWICK_PROGRAM, {}};
    const Figures ours = measure(bellwick, bellwickFolder, server, XServerLaunch::RoleIs("MainWindow"));
    print("Bellwick", "10,000 sessions", ours);

    const QString ktimetracker = QStandardPaths::findExecutable("ktimetracker");
    if (ktimetracker.isEmpty()) {
        std::printf("KTimeTracker is not installed (package ktimetracker): no ratio\n");
        return 0;
    }
    const Program anchor{"KTimeTracker", ktimetracker, {}};
    QTemporaryDir emptyHome, theirHome;
    if (!makeKTimeTrackerHome(theirHome.path(), kSessions)) {
        std::printf("MainWindowStartBench: KTimeTracker's calendar could not be written\n");
        return 1;
    }
    const Figures theirsEmpty = measure(anchor, emptyHome.path(), server, {});
    print("KTimeTracker", "empty home", theirsEmpty);
    const Figures theirs = measure(anchor, theirHome.path(), server, {});
    print("KTimeTracker", "10,000 records", theirs);
    if (ours.ms > 0 && theirs.ms > 0) {
        std::printf("ratio Bellwick / KTimeTracker: start %.2f, idle memory %.2f\n", ours.ms / theirs.ms,
                    theirs.rssMiB > 0 ? ours.rssMiB / theirs.rssMiB : -1.0);
        std::map<std::string, double> counters = {{"start_ms", ours.ms},
                                                  {"anchor_start_ms", theirs.ms},
                                                  {"start_ratio", ours.ms / theirs.ms}};
        if (ours.rssMiB > 0 && theirs.rssMiB > 0) {
            counters["memory_mib"] = ours.rssMiB;
            counters["anchor_memory_mib"] = theirs.rssMiB;
            counters["memory_ratio"] = ours.rssMiB / theirs.rssMiB;
        }
        figures.add("BM_MainWindowStart/10000", ours.ms, counters);
    }
    return 0;
}
