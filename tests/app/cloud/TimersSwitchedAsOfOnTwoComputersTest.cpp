// A timer switched or stopped "as of" an earlier moment through the
// retroactive panel on one computer of the account, and what the other
// computer holds after a cycle on each: the ended timer with the length up
// to the moment typed, the timer switched to running from that moment, and a
// stop made there coming back here. Two whole programs, the real sync helper
// and the stand-in servers.
#include "tests/sync/cloud/TwoComputers.h"

#include "tests/support/TypeText.h"
#include "tests/ui/controls/RetroactiveWindow.h"

#include <QApplication>

namespace {

class TimersSwitchedAsOfOnTwoComputers : public TwoComputers {
protected:
    void TearDown() override {
        window.reset();
        TwoComputers::TearDown();
    }
    // The commands of this test, on either computer: "timers|<project>|
    // <base>" answers the project's visible sessions as "<start, seconds
    // past the clock's start and the base>|<seconds>[|timing][|paused]",
    // sorted; "stop|<project>"
    // stops the project's running timer, "pause|<project>" pauses it;
    // "notes-of|<project>" answers the notes of its visible sessions.
    QStringList carry(const QString& line) {
        const QStringList f = line.split('|');
        if (f[0] == QLatin1String("timers")) {
            QStringList out;
            for (const auto& s : app->SessionKeeper->GetAllSessions())
                if (s && !s->Deleted() && !s->Invisible() && s->myProject() &&
                    s->myProject()->Name() == f.value(1))
                    out << QString::number(qint64(s->TheDate().UnixSeconds()) - kStartMs / 1000 -
                                           f.value(2).toLongLong()) +
                               QLatin1Char('|') +
                               QString::number(s->GetTimeUnrounded()) +
                               (s->IsTiming() ? QStringLiteral("|timing") : QString()) +
                               (s->IsPaused() ? QStringLiteral("|paused") : QString());
            out.sort();
            return out;
        }
        if (f[0] == QLatin1String("notes-of")) {
            QStringList out;
            for (const auto& s : app->SessionKeeper->GetAllSessions())
                if (s && !s->Deleted() && !s->Invisible() && s->myProject() && s->myProject()->Name() == f.value(1))
                    out << s->Comment();
            return out;
        }
        if (f[0] == QLatin1String("pause")) {
            for (const auto& s : app->SessionKeeper->GetAllSessions())
                if (s && !s->Deleted() && s->IsTiming() && s->myProject() && s->myProject()->Name() == f.value(1)) {
                    s->Pause(true, false);
                    flush();
                    return {};
                }
            return {"no timer of " + f.value(1)};
        }
        if (f[0] == QLatin1String("stop")) {
            for (const auto& s : app->SessionKeeper->GetAllSessions())
                if (s && !s->Deleted() && s->IsTiming() && s->myProject() && s->myProject()->Name() == f.value(1)) {
                    s->StopTiming(true, false);
                    flush();
                    return {};
                }
            return {"no timer of " + f.value(1)};
        }
        return carryOut(line);
    }

    std::unique_ptr<TimingWindow> window;
};

TEST_F(TimersSwitchedAsOfOnTwoComputers, OtherComputer) {
    if (!isOther())
        GTEST_SKIP() << "started by the other tests of TimersSwitchedAsOfOnTwoComputers";
    serveAsOther([this](const QString& line) { return carry(line); });
}

struct AsOfRow {
    const char* name;
    const char* tag;  // "Stop At" or "Switch"
    // A's timers after the panel's Return at 3700 s, 20 minutes ago typed,
    // and on both computers once each has synced at 3800 s.
    QStringList afterReturn;
    QStringList bothAt3800;
    // After the other computer stops the running timer at 4000 s and A
    // syncs at 4100 s (empty: nothing runs to stop).
    QStringList bothAfterTheStopThere;
};

// Case C1's echo: a timer of "W Work" from 100 s here, seen
// running there; at 3700 s "Stop as of..." or "Switch as of..." 20 minutes
// ago. Both computers then hold the timer ended at 2500 s after 2400 s; a
// switch's next timer runs from 2500 s on both, and its stop on the other
// computer comes back here with its length.
TEST_F(TimersSwitchedAsOfOnTwoComputers, BothComputersHoldTheMomentTyped) {
    if (isOther())
        GTEST_SKIP();
    const AsOfRow rows[] = {
        {"StopAsOf", "Stop At", {"100|2400"}, {"100|2400"}, {}},
        {"SwitchAsOf",
         "Switch",
         {"100|2400", "2500|1200|timing"},
         {"100|2400", "2500|1300|timing"},
         {"100|2400", "2500|1500"}},
    };
    ASSERT_NO_FATAL_FAILURE(startServersAndSignIn());
    startOther(QStringLiteral("TimersSwitchedAsOfOnTwoComputers.OtherComputer"));
    qint64 base = 0;
    for (const AsOfRow& r : rows) {
        SCOPED_TRACE(r.name);
        const QString name = QStringLiteral("W ") + QString::fromLatin1(r.name);
        const QString timers = QStringLiteral("timers|%1|%2").arg(name).arg(base);
        at(base + 50);
        onThis({QStringLiteral("project|") + name});
        const auto project = projectNamed(name);
        ASSERT_TRUE(project);
        window = std::make_unique<TimingWindow>(project);
        window->show();
        QApplication::setActiveWindow(window.get());
        at(base + 100);
        window->StartTiming(nullptr);
        flush();
        ASSERT_TRUE(cycle()) << dravik->mLastResult.toStdString();
        ASSERT_EQ(onOther({QStringLiteral("at|%1").arg(base + 150), "sync", timers}),
                  QStringList({"synced", "100|50|timing"}))
            << "the timer runs there";

        at(base + 3700);
        ASSERT_NO_FATAL_FAILURE(window->choose(QString::fromLatin1(r.tag)));
        RetypeText(window->panel->tfMinutes, QStringLiteral("20"));
        QTest::keyClick(window->panel->tfMinutes, Qt::Key_Return);
        flush();
        EXPECT_EQ(carry(timers), r.afterReturn) << "here, at once";

        at(base + 3800);
        ASSERT_TRUE(cycle()) << dravik->mLastResult.toStdString();
        EXPECT_EQ(onOther({QStringLiteral("at|%1").arg(base + 3800), "sync", timers}),
                  QStringList({"synced"}) + r.bothAt3800)
            << "there";
        ASSERT_TRUE(cycle()) << dravik->mLastResult.toStdString();
        EXPECT_EQ(carry(timers), r.bothAt3800) << "here, after the cycle that follows";

        if (!r.bothAfterTheStopThere.isEmpty()) {
            ASSERT_EQ(onOther({QStringLiteral("at|%1").arg(base + 4000), QStringLiteral("stop|") + name, "sync"}),
                      QStringList({"synced"}));
            at(base + 4100);
            ASSERT_TRUE(cycle()) << dravik->mLastResult.toStdString();
            EXPECT_EQ(carry(timers), r.bothAfterTheStopThere) << "here, after the stop there";
            EXPECT_EQ(onOther({QStringLiteral("at|%1").arg(base + 4200), "sync", timers}),
                      QStringList({"synced"}) + r.bothAfterTheStopThere)
                << "there, after the stop";
        }
        window.reset();
        base += 10000;
    }
    stopOther();
}

struct CrossingRow {
    const char* name;
    // What the other computer does to the running timer, at `there`
    // seconds, before it syncs; A cycles while its panel shows.
    const char* change;
    qint64 there;
    // Both computers' timers once the stop as of 2500 s has been synced.
    const char* both;
    const char* notes;
};

// Case C4 on two computers: the timer of "X ..." from 100 s; at
// 3700 s A shows "Stop as of..." 20 minutes ago, and before A confirms a
// cycle brings the other computer's change of that timer: its notes, or a
// pause. Both changes stand on both computers: the notes written there, the
// end at 2500 s, and no more work than was done before a pause.
TEST_F(TimersSwitchedAsOfOnTwoComputers, AStopAsOfStandsBesideTheOtherComputersChange) {
    if (isOther())
        GTEST_SKIP();
    const CrossingRow rows[] = {
        {"NotesThere", "notes|x-timer|x-timer from B", 3000, "100|2400", "x-timer from B"},
        {"PausedThereAfterTheMoment", "pause", 3000, "100|2400", "x-timer"},
        {"PausedThereBeforeTheMoment", "pause", 2000, "100|1900", "x-timer"},
    };
    ASSERT_NO_FATAL_FAILURE(startServersAndSignIn());
    startOther(QStringLiteral("TimersSwitchedAsOfOnTwoComputers.OtherComputer"));
    qint64 base = 0;
    for (const CrossingRow& r : rows) {
        SCOPED_TRACE(r.name);
        const QString name = QStringLiteral("X ") + QString::fromLatin1(r.name);
        const QString timers = QStringLiteral("timers|%1|%2").arg(name).arg(base);
        at(base + 50);
        onThis({QStringLiteral("project|") + name});
        const auto project = projectNamed(name);
        ASSERT_TRUE(project);
        window = std::make_unique<TimingWindow>(project);
        window->show();
        QApplication::setActiveWindow(window.get());
        at(base + 100);
        window->StartTiming(nullptr);
        const auto timer = window->CurrentSession();
        timer->SetComment(QStringLiteral("x-timer"));
        flush();
        ASSERT_TRUE(cycle()) << dravik->mLastResult.toStdString();
        ASSERT_EQ(onOther({QStringLiteral("at|%1").arg(base + 150), "sync", timers}),
                  QStringList({"synced", "100|50|timing"}));

        at(base + 3700);
        ASSERT_NO_FATAL_FAILURE(window->choose(QStringLiteral("Stop At")));
        RetypeText(window->panel->tfMinutes, QStringLiteral("20"));
        const QString change = QString::fromLatin1(r.change) == QLatin1String("pause")
                                   ? QStringLiteral("pause|") + name
                                   : QString::fromLatin1(r.change);
        ASSERT_EQ(onOther({QStringLiteral("at|%1").arg(base + r.there), change, "sync"}), QStringList({"synced"}));
        ASSERT_TRUE(cycle()) << dravik->mLastResult.toStdString();
        ASSERT_TRUE(window->panel->isVisible());
        QTest::keyClick(window->panel->tfMinutes, Qt::Key_Return);
        flush();

        at(base + 3800);
        ASSERT_NO_FATAL_FAILURE(syncInTurn(true, 2, base + 3800));
        const QStringList want{QString::fromLatin1(r.both)};
        EXPECT_EQ(carry(timers), want) << "here";
        EXPECT_EQ(onOther({timers}), want) << "there";
        EXPECT_EQ(timer->Comment(), QString::fromLatin1(r.notes));
        EXPECT_EQ(onOther({QStringLiteral("notes-of|") + name}), QStringList({QString::fromLatin1(r.notes)}))
            << "the notes there";
        window.reset();
        base += 10000;
    }
    stopOther();
}

}  // namespace
