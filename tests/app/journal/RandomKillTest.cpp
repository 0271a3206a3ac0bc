// A scripted day of use killed (SIGKILL) at a random moment, round after
// round, and the program started again each time: no change made longer
// than the journal's promise before the kill is lost, what comes back is
// the day as it stood after one of its steps (never half a command), and
// the data file opens whole afterwards.
#include "tests/app/journal/ProgramRuns.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/TestHome.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QEventLoop>
#include <QMap>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>
#include <optional>
#include <random>

namespace {

using namespace ProgramRuns;

// Shards of rounds: ctest runs them side by side.
constexpr int kShards = 10;
// A round's number is also its seed, so shard 3 runs rounds 63 to 83 and the ten shards together
// run 0 to 209, none twice.
constexpr int kRoundsPerShard = 21;
constexpr int kStepMs = 40;
// At one step every 40 ms the day lasts about 4800 ms, while the latest planned kill is at 3499
// ms, after about 87 steps. A longer kill delay needs more steps, or the child idles before it
// dies.
constexpr int kSteps = 120;

// ---- the day: its steps, and what the data holds after each ----

enum class Op { Add, Edit, Move, Delete, StartTimer, StopTimer, NewProject, RenameProject, MergeProjects,
                DeleteProject, RenameCategory };

struct Step {
    Op op;
    // 0 for steps about no session; real keys start at 1.
    int key = 0;      // the session a step is about
    // Also the name of a new project and, for RenameCategory, the category's present name.
    QString project;  // its project (Add, Move), the project renamed, merged away or deleted
    QString other;    // the new name, the project merged into
    int n = 0;        // an edit's number
};

struct Kept {
    QString project;
    QString notes;
    int64_t seconds = 0;
    // Set by StartTimer and not cleared by StopTimer or a later edit, so from then on the
    // session's duration is left out of the comparison.
    bool timed = false;  // its duration then depends on the timer
    bool operator==(const Kept&) const = default;
};

// What the day's sessions (those the steps made), projects and categories
// are after a number of steps, worked out without the program.
struct Day {
    QMap<int, Kept> sessions;
    // The names makeWorld() gives, already sorted. "No Project" is missing because projectNames()
    // leaves it out; "No Category" is listed below because categoryNames() does not.
    QStringList projects{QStringLiteral("Garden Shed"), QStringLiteral("Office"), QStringLiteral("Online Shop")};
    QStringList categories{QStringLiteral("Design"), QStringLiteral("Meetings"), QStringLiteral("No Category"),
                           QStringLiteral("Travel")};
    std::optional<int> timing;
    int nextKey = 1;
    int nextProject = 1;

    // Must have the same effect as take() has on the program for the same step. A change to one
    // needs the matching change in the other, or a round fails with nothing lost.
    void apply(const Step& s) {
        switch (s.op) {
        case Op::Add:
            // Key 1 gets 120 seconds, key 89 gets 5400 and key 90 starts again at 60. take() uses
            // the same formula.
            sessions.insert(s.key, {s.project, QStringLiteral("s%1").arg(s.key), 60 * (1 + s.key % 90), false});
            break;
        case Op::Edit:
            sessions[s.key].notes = QStringLiteral("s%1 e%2").arg(s.key).arg(s.n);
            sessions[s.key].seconds = 60 * s.n;
            break;
        case Op::Move: sessions[s.key].project = s.project; break;
        case Op::Delete:
            sessions.remove(s.key);
            if (timing == s.key)
                timing.reset();
            break;
        case Op::StartTimer:
            timing = s.key;
            sessions[s.key].timed = true;
            break;
        case Op::StopTimer: timing.reset(); break;
        case Op::NewProject: projects << s.project; break;
        case Op::RenameProject:
            // The old name must be in the list; dayOf() draws it from there.
            projects.replace(projects.indexOf(s.project), s.other);
            for (Kept& k : sessions)
                if (k.project == s.project)
                    k.project = s.other;
            break;
        case Op::MergeProjects:
            projects.removeAll(s.project);
            for (Kept& k : sessions)
                if (k.project == s.project)
                    k.project = s.other;
            break;
        case Op::DeleteProject:
            projects.removeAll(s.project);
            for (auto it = sessions.begin(); it != sessions.end();) {
                if (it->project == s.project) {
                    // Sessions go with their project, and a timer running on one of them ends too.
                    // A merge, by contrast, keeps the sessions and leaves the timer running.
                    if (timing == it.key())
                        timing.reset();
                    it = sessions.erase(it);
                } else {
                    ++it;
                }
            }
            break;
        case Op::RenameCategory: categories.replace(categories.indexOf(s.project), s.other); break;
        }
        // Both lists stay sorted because differences() compares them in order with the sorted
        // lists of seenIn(), and because dayOf() picks names by index.
        projects.sort();
        categories.sort();
    }
};

Step step(Op op, int key, const QString& project = {}, const QString& other = {}, int n = 0) {
    return Step{op, key, project, other, n};
}

// The day of a seed: steps drawn so that each applies to what the day holds
// at that point.
std::vector<Step> dayOf(int seed) {
    // The child and the parent each work out the day from the same seed, so the steps are never
    // passed between them. Anything drawn here must depend on the seed alone.
    std::mt19937 random(uint32_t(seed) * 2654435761u + 17);
    // Gives 0 to n - 1; n must be above 0.
    auto pick = [&random](int n) { return int(random() % uint32_t(n)); };
    Day day;
    std::vector<Step> steps;
    while (int(steps.size()) < kSteps) {
        const int roll = pick(100);
        const QList<int> keys = day.sessions.keys();
        Step s;
        // With no session to work on the step is an Add whatever the roll, so a day begins with
        // one and the branches that pick from keys never meet an empty list.
        if (roll < 30 || keys.isEmpty()) {
            const int key = day.nextKey++;
            s = step(Op::Add, key, day.projects[pick(int(day.projects.size()))]);
        } else if (roll < 50) {
            // The number runs from 1 to 99, so an edited session lasts at least one minute.
            s = step(Op::Edit, keys[pick(int(keys.size()))], {}, {}, 1 + pick(99));
        } else if (roll < 60) {
            const int key = keys[pick(int(keys.size()))];
            s = step(Op::Move, key, day.projects[pick(int(day.projects.size()))]);
        } else if (roll < 68) {
            s = step(Op::Delete, keys[pick(int(keys.size()))]);
        } else if (roll < 76) {
            // One timer at a time: the same range of rolls stops the running timer or, when there
            // is none, starts one.
            if (day.timing)
                s = step(Op::StopTimer, *day.timing);
            else
                s = step(Op::StartTimer, keys[pick(int(keys.size()))]);
        } else if (roll < 82) {
            s = step(Op::NewProject, 0, QStringLiteral("Project %1").arg(day.nextProject++));
        } else if (roll < 88) {
            const QString from = day.projects[pick(int(day.projects.size()))];
            // Names stay unique: numbers of new projects are not reused, and a renamed project's
            // old name is gone. take() finds projects by name and relies on this.
            s = step(Op::RenameProject, 0, from, from + QStringLiteral(" (renamed)"));
        } else if (roll < 92 && day.projects.size() > 2) {
            // Merging or deleting needs three projects, so two are always left to pick from. With
            // fewer, these rolls fall through to renaming a category.
            const QString from = day.projects[pick(int(day.projects.size()))];
            QString into = from;
            while (into == from)
                into = day.projects[pick(int(day.projects.size()))];
            s = step(Op::MergeProjects, 0, from, into);
        } else if (roll < 95 && day.projects.size() > 2) {
            s = step(Op::DeleteProject, 0, day.projects[pick(int(day.projects.size()))]);
        } else {
            QStringList named = day.categories;
            named.removeAll(QStringLiteral("No Category"));
            const QString from = named[pick(int(named.size()))];
            s = step(Op::RenameCategory, 0, from, from + QLatin1Char('+'));
        }
        // Applied before the next draw, so that a later step cannot name a session or project that
        // is already gone.
        day.apply(s);
        steps.push_back(s);
    }
    return steps;
}

// What the program holds of the day, in the same terms.
struct Seen {
    QMap<int, Kept> sessions;
    QStringList projects;
    QStringList categories;
    bool timerOffered = false;
};

Seen seenIn(const App& app, bool timerOffered) {
    // Takes the key from the notes: "s12" and "s12 e7" are both session 12. The four sessions of
    // makeWorld() do not match and are passed over.
    static const QRegularExpression keyed(QStringLiteral("^s(\\d+)( e\\d+)?$"));
    Seen seen;
    for (const auto& s : app.SessionKeeper->GetAllSessions()) {
        const auto m = keyed.match(s->Comment());
        if (s->Invisible() || !m.hasMatch())
            continue;
        seen.sessions.insert(m.captured(1).toInt(),
                             {s->myProject()->Name(), s->Comment(), s->DurationNotIncludingRunningTimer(), false});
    }
    seen.projects = projectNames(app);
    seen.categories = categoryNames(app);
    seen.timerOffered = timerOffered;
    return seen;
}

// What differs between the program's data and the day's after some steps;
// "" when nothing does.
QString differences(const Seen& seen, const Day& day) {
    QStringList out;
    if (seen.projects != day.projects)
        out << QStringLiteral("projects ") + seen.projects.join(',') + QStringLiteral(" against ") +
                   day.projects.join(',');
    if (seen.categories != day.categories)
        out << QStringLiteral("categories ") + seen.categories.join(',') + QStringLiteral(" against ") +
                   day.categories.join(',');
    // A timer running at the kill shows itself by the question asked at the next start, so what is
    // compared is whether there was one, not which session it ran on.
    if (seen.timerOffered != day.timing.has_value())
        out << QStringLiteral("timer offered: ") + QString::number(seen.timerOffered);
    // The keys of both sides, so that a session found on one side only is reported too: "kept"
    // when the day has deleted it, "lost" when the program lacks it. Sorting comes first because
    // std::unique drops only neighbouring duplicates.
    QList<int> keys = seen.sessions.keys() + day.sessions.keys();
    std::sort(keys.begin(), keys.end());
    keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
    for (const int key : keys) {
        if (!seen.sessions.contains(key) || !day.sessions.contains(key)) {
            out << QStringLiteral("session s%1 %2").arg(key).arg(seen.sessions.contains(key) ? "kept" : "lost");
            continue;
        }
        Kept a = seen.sessions.value(key);
        const Kept& b = day.sessions[key];
        // Equality covers every field, so the two that cannot be compared are evened out first:
        // the duration of a session once timed, and the flag itself, which seenIn() leaves false.
        if (b.timed)
            a.seconds = b.seconds;
        a.timed = b.timed;
        if (!(a == b))
            out << QStringLiteral("session s%1: %2 %3 %4 against %5 %6 %7")
                       .arg(key)
                       .arg(a.project, a.notes)
                       .arg(a.seconds)
                       .arg(b.project, b.notes)
                       .arg(b.seconds);
    }
    return out.join(QStringLiteral("; "));
}

// ---- the child's side: this test program run again ----

std::shared_ptr<Session> byUID(App& app, const QMap<int, QString>& uids, int key) {
    return app.SessionKeeper->GetSession(uids.value(key));
}

// Steps must be taken in order from the first: the lookups are used unchecked, relying on dayOf()
// to name only what exists by then.
void take(App& app, const Step& s, QMap<int, QString>& uids) {
    auto projectNamed = [&app](const QString& name) { return app.ProjectKeeper->FindProject(name, true); };
    switch (s.op) {
    case Op::Add: {
        auto made = projectNamed(s.project)->AddSession(
            Date::fromLocalFields(2026, 3, 10, 8, 0, 0), 60 * (1 + s.key % 90), QStringLiteral("s%1").arg(s.key),
            nullptr, Currency(), Currency(), QString(), true, false, nullptr, false, QString(), true, false);
        // Later steps find the session by this UID, since its notes change with an edit.
        uids.insert(s.key, made->GetUID());
        break;
    }
    case Op::Edit: {
        auto session = byUID(app, uids, s.key);
        // Notes and duration are set by separate calls. If only one came back, say "s4 e7" without
        // its 420 seconds, the parent would see a state that belongs to no step.
        session->SetComment(QStringLiteral("s%1 e%2").arg(s.key).arg(s.n));
        session->SetTime(60 * s.n);
        session->Update(false, false, std::nullopt, false);
        break;
    }
    case Op::Move: byUID(app, uids, s.key)->SetProject(projectNamed(s.project), false); break;
    case Op::Delete: byUID(app, uids, s.key)->Delete(false, nullptr, true, false); break;
    case Op::StartTimer: byUID(app, uids, s.key)->StartTiming(false); break;
    case Op::StopTimer: byUID(app, uids, s.key)->StopTiming(true, true); break;
    case Op::NewProject:
        app.ProjectKeeper->AddNewProject(std::make_shared<Project>(s.project, QString()), false, false);
        break;
    case Op::RenameProject: app.ProjectKeeper->RenameProject(projectNamed(s.project), s.other); break;
    // The project that stays is passed first, the one merged away second: the reverse of their
    // order in Step.
    case Op::MergeProjects: app.ProjectKeeper->MergeProjects(projectNamed(s.other), projectNamed(s.project)); break;
    case Op::DeleteProject: app.ProjectKeeper->Delete(projectNamed(s.project)); break;
    case Op::RenameCategory: app.CatKeeper->FindCategory(s.project, true)->SetName(s.other); break;
    }
}

// Starts the program on $BELLWICK_DAY_FOLDER and takes the steps of the day
// of $BELLWICK_DAY_SEED, one every kStepMs, saying "step N" after each,
// until it is killed.
TEST(RandomKillChild, ScriptedDay) {
    const QString folder = qEnvironmentVariable("BELLWICK_DAY_FOLDER");
    if (folder.isEmpty())
        GTEST_SKIP() << "run by RandomKill.NoChangeOlderThanThePromiseIsLost";
    ScriptedUserDialogs dialogs;
    ScopedUserDialogs scoped(&dialogs);
    auto app = start(folder);
    ASSERT_TRUE(File::FileLoaded);
    const std::vector<Step> steps = dayOf(qEnvironmentVariableIntValue("BELLWICK_DAY_SEED"));
    QMap<int, QString> uids;
    // Said once the data file is open. The parent starts its clock on this line, so the time of
    // starting up does not count towards the kill.
    say("ready");
    QTimer pace;
    size_t next = 0;
    QObject::connect(&pace, &QTimer::timeout, [&] {
        // Out of steps, the child stays alive, as the parent requires it to be running when
        // killed.
        if (next >= steps.size())
            return;
        take(*app, steps[next], uids);
        // Said only after the step is taken, so a kill in between leaves one step done but not
        // said.
        say("step " + QByteArray::number(qulonglong(++next)));
    });
    pace.start(kStepMs);
    workUntilKilled();
}

// ---- the parent's side ----

class RandomKill : public ::testing::TestWithParam<int> {};

TEST_P(RandomKill, NoChangeOlderThanThePromiseIsLost) {
    for (int round = GetParam() * kRoundsPerShard; round < (GetParam() + 1) * kRoundsPerShard; ++round) {
        SCOPED_TRACE(round);
        QTemporaryDir dir(TestHome::path() + QStringLiteral("/day-XXXXXX"));
        ASSERT_TRUE(dir.isValid());
        makeWorld(dir.path());
        auto child = startChild(QStringLiteral("RandomKillChild.ScriptedDay"),
                                {{QStringLiteral("BELLWICK_DAY_FOLDER"), dir.path()},
                                 {QStringLiteral("BELLWICK_DAY_SEED"), QString::number(round)}});
        ASSERT_TRUE(child->waitForStarted(30000));
        QByteArray pending;
        QElapsedTimer clock;
        // The moment each step was said (ms on this process's clock).
        std::vector<qint64> said;
        bool ready = false;
        auto readLines = [&] {
            pending += child->readAllStandardOutput();
            // Output arrives in pieces: of "step 1\nste" the first line is used and "ste" waits
            // for its rest.
            for (qsizetype end; (end = pending.indexOf('\n')) >= 0; pending.remove(0, end + 1)) {
                const QByteArray line = pending.left(end);
                if (line == "ready") {
                    ready = true;
                    clock.start();
                } else if (line.startsWith("step ")) {
                    // The moment of reading, which is no earlier than the step itself, so a step's
                    // age is never overstated.
                    said.push_back(clock.elapsed());
                }
            }
        };
        ASSERT_TRUE(waitUntil(
            [&] {
                // Also ends when the child does, so that a failed start is reported at once and
                // not after a minute.
                readLines();
                return ready || child->state() == QProcess::NotRunning;
            },
            60000));
        ASSERT_TRUE(ready);
        // The kill comes anywhere from the first steps to well past the
        // promise, at a moment of its own in each round.
        std::mt19937 random(uint32_t(round) * 40503u + 7);
        const qint64 killAt = 200 + qint64(random() % 3300u);
        waitUntil(
            [&] {
                // Lines are read during the wait too; read only at the end, all steps would seem
                // to be as young as the kill.
                readLines();
                return clock.elapsed() >= killAt;
            },
            int(killAt) + 1000);
        // Measured, since the wait may overrun killAt, and taken before the kill, so that it is
        // not later than the child's death.
        const qint64 killedAt = clock.elapsed();
        ASSERT_EQ(child->state(), QProcess::Running);
        kill(*child);
        // Fetches lines written before the kill but not yet read. Their moments fall after
        // killedAt, so they raise the number of steps taken, not the number promised.
        readLines();
        // Steps said before the promise ran out must be there; steps after
        // may be, up to the one the child was taking when it died.
        int promised = 0;
        while (promised < int(said.size()) && said[size_t(promised)] <= killedAt - RecoveryJournal::kPromiseMs)
            ++promised;
        const int taken = int(said.size()) + 1;

        ScriptedUserDialogs dialogs;
        ScopedUserDialogs scoped(&dialogs);
        // Set before start(), which is where the question is asked.
        dialogs.answers = {UserDialogs::Answer::Alternate};  // a timer stops where the run ended
        auto app = start(dir.path());
        ASSERT_TRUE(File::FileLoaded);
        bool offered = false;
        for (const QString& q : dialogs.asked)
            offered = offered || q.contains(QStringLiteral("You were timing "));
        const Seen seen = seenIn(*app, offered);

        const std::vector<Step> steps = dayOf(round);
        Day day;
        for (int i = 0; i < promised; ++i)
            day.apply(steps[size_t(i)]);
        std::optional<int> matched;
        QString atPromise;
        // With 22 steps promised and 30 said, the states after 22 to 31 steps are tried in turn,
        // and one must match in full. Only the first mismatch is kept for the message.
        for (int m = promised; m <= std::min(taken, kSteps) && !matched; ++m) {
            const QString d = differences(seen, day);
            if (d.isEmpty())
                matched = m;
            else if (atPromise.isEmpty())
                atPromise = QStringLiteral("after %1 steps: ").arg(m) + d;
            // Moves the day on to m + 1 steps; after the last step there is none left to apply.
            if (m < kSteps)
                day.apply(steps[size_t(m)]);
        }
        ASSERT_TRUE(matched) << "killed at " << killedAt << " ms after " << said.size() << " steps, " << promised
                             << " of them older than the promise; " << atPromise.toStdString();

        // The data file opens whole and holds the same.
        ASSERT_TRUE(File::SaveAndClose(false));
        app.reset();
        // Cleared so that the check below sees only this start's questions: after a proper save
        // and close there must be none.
        dialogs.asked.clear();
        app = start(dir.path());
        ASSERT_TRUE(File::FileLoaded) << "the data file opens";
        EXPECT_TRUE(dialogs.asked.isEmpty());
        Seen again = seenIn(*app, offered);
        EXPECT_EQ(again.projects, seen.projects);
        EXPECT_EQ(again.categories, seen.categories);
        for (const int key : seen.sessions.keys()) {
            EXPECT_EQ(again.sessions.value(key).project, seen.sessions.value(key).project);
            EXPECT_EQ(again.sessions.value(key).notes, seen.sessions.value(key).notes);
        }
        // The loop above goes through the earlier sessions only; this also catches one that has
        // appeared since.
        EXPECT_EQ(again.sessions.keys(), seen.sessions.keys());
        ASSERT_TRUE(File::SaveAndClose(false));
        app.reset();
    }
}

// The end of Range is exclusive: shards 0 to 9.
INSTANTIATE_TEST_SUITE_P(Shards, RandomKill, ::testing::Range(0, kShards));

}  // namespace
