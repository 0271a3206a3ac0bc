// Commands made on computer A while A's own sync cycle runs: the cloud
// writer holds every record they change until the cycle has ended, and
// writes them afterwards, at the next cycle or at a quit. Meanwhile B does
// nothing or edits one of the same sessions. Once both have synced, both
// copies hold what the user did, no more and no less: a merge arrives as
// moved sessions, records made and removed within the cycle never appear,
// and B's edit stands.
#include "tests/sync/cloud/TwoComputers.h"

namespace {

class CommandsWhileACycleRunsOnTwoComputers : public TwoComputers {};

const QString kWXYZ = QStringLiteral("category W 8000;category X 5000;category Y 6000;category Z 7000;");
const QString kWYZ = QStringLiteral("category W 8000;category Y 6000;category Z 7000;");
const QString kPQR = QStringLiteral("project P;project Q;project R;");

// A's lines ("{}" for the case's prefix), made while A's cycle runs, and the
// records both copies end with when B did nothing and when B gave session a
// the notes "a2" before. Every case starts from projects P, Q and R,
// categories W, X, Y and Z, and sessions a and b (P, X) and c (Q, Y).
struct Command {
    const char* name;
    QStringList lines;
    QString want[2];
};

TEST_F(CommandsWhileACycleRunsOnTwoComputers, OtherComputer) {
    if (!isOther())
        GTEST_SKIP() << "started by CommandsWhileACycleRunsOnTwoComputers.EveryChangeArrivesOnceAndNothingElse";
    serveAsOther();
}

// C1-C3, C7-C10: each command made while A's cycle runs; A then either goes
// on syncing or quits at once (the flush at quit) and starts again.
TEST_F(CommandsWhileACycleRunsOnTwoComputers, EveryChangeArrivesOnceAndNothingElse) {
    if (isOther())
        GTEST_SKIP();
    // clang-format off
    const std::vector<Command> commands = {
        {"C8 merge P into Q", {"merge-project|{}P|{}Q"},
         {kWXYZ + "project Q;project R;session a|Q|X|5000|open;session b|Q|X|5000|open;session c|Q|Y|6000|open",
          kWXYZ + "project Q;project R;session a2|Q|X|5000|open;session b|Q|X|5000|open;session c|Q|Y|6000|open"}},
        {"C9 delete category X, Y replacing it", {"delete-category|{}X|{}Y"},
         {kWYZ + kPQR + "session a|P|Y|6000|open;session b|P|Y|6000|open;session c|Q|Y|6000|open",
          kWYZ + kPQR + "session a2|P|Y|6000|open;session b|P|Y|6000|open;session c|Q|Y|6000|open"}},
        {"C3 b edited twice, moved, then moved back", {"notes|{}b|{}b1", "notes|{}b1|{}b2", "move|{}b2|{}R",
                                                      "move|{}b2|{}P"},
         {kWXYZ + kPQR + "session a|P|X|5000|open;session b2|P|X|5000|open;session c|Q|Y|6000|open",
          kWXYZ + kPQR + "session a2|P|X|5000|open;session b2|P|X|5000|open;session c|Q|Y|6000|open"}},
        {"C2 a session made and deleted", {"session|{}d|{}P|{}X", "delete|{}d"},
         {kWXYZ + kPQR + "session a|P|X|5000|open;session b|P|X|5000|open;session c|Q|Y|6000|open",
          kWXYZ + kPQR + "session a2|P|X|5000|open;session b|P|X|5000|open;session c|Q|Y|6000|open"}},
        {"C7 a new project with work, merged into Q", {"project|{}N", "session|{}n|{}N|{}Z", "merge-project|{}N|{}Q"},
         {kWXYZ + kPQR + "session a|P|X|5000|open;session b|P|X|5000|open;session c|Q|Y|6000|open;"
          "session n|Q|Z|7000|open",
          kWXYZ + kPQR + "session a2|P|X|5000|open;session b|P|X|5000|open;session c|Q|Y|6000|open;"
          "session n|Q|Z|7000|open"}},
        {"C7 a new category with a new session, deleted, X replacing it",
         {"category|{}V|9000", "session|{}e|{}P|{}V", "delete-category|{}V|{}X"},
         {kWXYZ + kPQR + "session a|P|X|5000|open;session b|P|X|5000|open;session c|Q|Y|6000|open;"
          "session e|P|X|5000|open",
          kWXYZ + kPQR + "session a2|P|X|5000|open;session b|P|X|5000|open;session c|Q|Y|6000|open;"
          "session e|P|X|5000|open"}},
        {"C1 Mark Done a and b, X's rate 85.50", {"done|{}a", "done|{}b", "category-rate|{}X|8550"},
         {"category W 8000;category X 8550;category Y 6000;category Z 7000;" + kPQR +
          "session a|P|X|8550|done;session b|P|X|8550|done;session c|Q|Y|6000|open",
          "category W 8000;category X 8550;category Y 6000;category Z 7000;" + kPQR +
          "session a2|P|X|8550|done;session b|P|X|8550|done;session c|Q|Y|6000|open"}},
    };
    // clang-format on
    struct Case {
        const Command* command;
        bool bEdits;
        bool quitsAfter;
        QString prefix;
    };
    std::vector<Case> cases;
    for (const bool quitsAfter : {false, true})
        for (const Command& c : commands)
            for (const bool bEdits : {false, true})
                cases.push_back({&c, bEdits, quitsAfter,
                                 QStringLiteral("%1%2%3 ")
                                     .arg(quitsAfter ? 'Q' : 'S')
                                     .arg(&c - commands.data())
                                     .arg(bEdits ? 'e' : 'n')});

    ASSERT_NO_FATAL_FAILURE(startServersAndSignIn());
    at(100);
    for (const Case& c : cases) {
        const QString& t = c.prefix;
        onThis({"project|" + t + "P", "project|" + t + "Q", "project|" + t + "R", "category|" + t + "W|8000",
                "category|" + t + "X|5000", "category|" + t + "Y|6000", "category|" + t + "Z|7000",
                "session|" + t + "a|" + t + "P|" + t + "X", "session|" + t + "b|" + t + "P|" + t + "X",
                "session|" + t + "c|" + t + "Q|" + t + "Y"});
    }
    ASSERT_TRUE(cycle()) << dravik->mLastResult.toStdString();
    startOther("CommandsWhileACycleRunsOnTwoComputers.OtherComputer");
    {
        const QStringList seen = onOther({"sync", "describe|" + cases.front().prefix});
        ASSERT_EQ(seen.value(0), "synced") << seen.join('\n').toStdString();
        ASSERT_EQ(seen.mid(1), recordsNamed(cases.front().prefix));
    }

    qint64 phase = 0;
    for (const bool quitsAfter : {false, true}) {
        SCOPED_TRACE(quitsAfter ? "A quits after the cycle" : "A goes on syncing");
        phase += 1000;
        // B's edits, not yet synced.
        QStringList onB{QStringLiteral("at|%1").arg(phase)};
        for (const Case& c : cases)
            if (c.quitsAfter == quitsAfter && c.bEdits)
                onB << "notes|" + c.prefix + "a|" + c.prefix + "a2";
        const QStringList failed = onOther(onB);
        ASSERT_TRUE(failed.isEmpty()) << failed.join('\n').toStdString();

        // A's commands while its cycle runs, its answers from the server late.
        at(phase + 100);
        server.request("/admin/fault", "{\"delay\": 3}");
        dravik->HaveLocalChangesToUpload = true;
        dravik->SyncNow();
        ASSERT_TRUE(waitUntil([&] { return dravik->SyncInProgress.load(); }, 10000));
        for (const Case& c : cases) {
            if (c.quitsAfter != quitsAfter)
                continue;
            QStringList lines;
            for (const QString& l : c.command->lines)
                lines << QString(l).replace("{}", c.prefix);
            const QStringList answer = onThis(lines);
            ASSERT_TRUE(answer.isEmpty()) << answer.join('\n').toStdString();
        }
        flush();
        ASSERT_TRUE(dravik->SyncInProgress.load()) << "the commands were made while the cycle ran";
        ASSERT_TRUE(waitUntil([&] { return !dravik->SyncThreadRunning(); }, 60000));
        server.request("/admin/fault", "{}");
        flush();
        if (quitsAfter) {
            ASSERT_TRUE(onThis({"quit-and-start"}).isEmpty());
        }
        at(phase + 200);
        ASSERT_NO_FATAL_FAILURE(syncInTurn(true, 4, phase + 300));
    }

    const auto check = [&](const char* when) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.command->name) + (c.bEdits ? ", B edits a" : ", B does nothing") +
                         (c.quitsAfter ? ", A quits after the cycle" : ", A goes on syncing") + ", " + when);
            const QString wanted = QString(c.command->want[c.bEdits ? 1 : 0]).replace(';', '\n');
            EXPECT_EQ(recordsNamed(c.prefix).join('\n').toStdString(), wanted.toStdString()) << "on A";
            EXPECT_EQ(onOther({"describe|" + c.prefix}).join('\n').toStdString(), wanted.toStdString())
                << "on B";
        }
    };
    check("after both synced");
    ASSERT_TRUE(onThis({"quit-and-start"}).isEmpty());
    ASSERT_TRUE(onOther({"quit-and-start"}).isEmpty());
    check("after a quit and a start of both");
    stopOther();
}

}  // namespace
