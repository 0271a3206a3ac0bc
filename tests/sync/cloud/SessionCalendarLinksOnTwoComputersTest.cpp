// One account on two computers, a project that reads a calendar: on A a
// session is linked to another event (its event, who made it, its
// fingerprint), while on B the same session's notes are edited. The link
// travels beside the session's shared columns; once both have synced, both
// copies hold A's link and B's notes, whenever A's change was made (before
// A's cycle, or while it runs). A link B changed itself, met by A's notes
// edit, stands on both.
#include "tests/model/RecordingCalendar.h"
#include "tests/sync/cloud/TwoComputers.h"
#include "tests/support/QtPrinters.h"

namespace {

class SessionCalendarLinksOnTwoComputers : public TwoComputers {
protected:
    void SetUp() override {
        TwoComputers::SetUp();
        app->CalendarKeeper = std::make_shared<RecordingCalendars>();
    }
    void TearDown() override {
        app->CalendarKeeper.reset();
        TwoComputers::TearDown();
    }
    std::shared_ptr<Session> sessionOf(const QString& uid) {
        const auto s = app->SessionKeeper->GetSession(uid);
        return s && !s->Deleted() ? s : nullptr;
    }
    // "notes|event|made here or not|fingerprint" of the session of that UID.
    QString describeLink(const QString& uid) {
        const auto s = sessionOf(uid);
        if (!s)
            return QStringLiteral("gone");
        return QStringList{s->Comment(), s->iCalUID(), s->MadeinBW() ? "ours" : "theirs", s->CalEventHash}.join('|');
    }
    // "link|<event>" (another event, made elsewhere, its fingerprint) or
    // "notes|<text>".
    QStringList change(const QString& uid, const QString& what) {
        const auto s = sessionOf(uid);
        if (!s)
            return {"no session " + uid};
        const QStringList f = what.split(':');
        if (f[0] == "link") {
            s->SetiCalUID(f.value(1));
            s->SetMadeinBW(false);
            s->CalEventHash = "hash of " + f.value(1);
            // The fingerprint has no change of its own: the link's change
            // carries it.
        } else if (f[0] == "notes") {
            s->SetComment(f.value(1));
        } else {
            return {"no change " + what};
        }
        flush();
        return {};
    }
};

TEST_F(SessionCalendarLinksOnTwoComputers, OtherComputer) {
    if (!isOther())
        GTEST_SKIP() << "started by SessionCalendarLinksOnTwoComputers.BothCopiesKeepEachSidesChange";
    // "change|<uid>|<what>" and "describe-link|<uid>" besides the common
    // commands.
    serveAsOther([this](const QString& line) -> QStringList {
        const QStringList f = line.split('|');
        if (f[0] == "change")
            return change(f.value(1), f.value(2));
        if (f[0] == "describe-link")
            return {describeLink(f.value(1))};
        return carryOut(line);
    });
}

// Cases A1 (A links the session anew while B edits its notes) and A2 (B
// links it anew while A edits its notes).
TEST_F(SessionCalendarLinksOnTwoComputers, BothCopiesKeepEachSidesChange) {
    if (isOther())
        GTEST_SKIP();
    startServersAndSignIn(600);
    struct Case {
        const char* onB;
        const char* onA;
        bool whileItRuns;
        // notes|event|made|fingerprint on both copies at the end
        const char* want;
    };
    const Case cases[] = {
        {"notes:B's notes", "link:EV-A", false, "B's notes|EV-A|theirs|hash of EV-A"},
        {"notes:B's notes", "link:EV-A", true, "B's notes|EV-A|theirs|hash of EV-A"},
        {"link:EV-B", "notes:A's notes", false, "A's notes|EV-B|theirs|hash of EV-B"},
        {"link:EV-B", "notes:A's notes", true, "A's notes|EV-B|theirs|hash of EV-B"},
    };
    const int n = int(std::size(cases));
    at(100);
    const auto p = newProject(QStringLiteral("Linked"));
    p->SetCalendar(QStringLiteral("Work"), QString(), true, false, false, std::nullopt);
    QStringList uids;
    for (int k = 0; k < n; ++k) {
        const auto s = newSession(p, 1800, QStringLiteral("linked %1").arg(k));
        ASSERT_TRUE(s);
        s->SetiCalUID(QStringLiteral("EV-first-%1").arg(k));
        s->CalEventHash = QStringLiteral("first");
        uids << s->GetUID();
    }
    flush();
    ASSERT_TRUE(cycle()) << dravik->mLastResult.toStdString();

    startOther(QStringLiteral("SessionCalendarLinksOnTwoComputers.OtherComputer"));
    QStringList onB{"sync", "describe-link|" + uids[0], "at|200"};
    for (int k = 0; k < n; ++k)
        onB << "change|" + uids[k] + "|" + cases[k].onB;
    onB << "sync";
    const QStringList pushed = onOther(onB);
    ASSERT_EQ(pushed.value(0), "synced") << pushed.join('\n').toStdString();
    ASSERT_EQ(pushed.value(1), "linked 0|EV-first-0|ours|first") << pushed.join('\n').toStdString();
    ASSERT_EQ(pushed.value(2), "synced") << pushed.join('\n').toStdString();

    ASSERT_NO_FATAL_FAILURE(changeBeforeAndWhileACycleRuns(
        n, [&](int k) { return cases[k].whileItRuns; },
        [&](int k) { ASSERT_EQ(change(uids[k], QString::fromUtf8(cases[k].onA)), QStringList{}); }));
    ASSERT_NO_FATAL_FAILURE(expectOnBoth(
        n, [&](int k) { return "describe-link|" + uids[k]; }, [&](int k) { return describeLink(uids[k]); },
        [&](int k) { return std::string(cases[k].want); },
        [&](int k) {
            return std::string("B ") + cases[k].onB + ", A " + cases[k].onA +
                   (cases[k].whileItRuns ? ", while the cycle runs" : ", before it");
        }));
    stopOther();
}

}  // namespace
