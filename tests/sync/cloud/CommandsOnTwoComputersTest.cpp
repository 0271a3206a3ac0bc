// Every command that changes records on computer A, while computer B does
// nothing, adds a session, edits one or deletes one of the same records,
// A syncing first or B: once both have synced, both copies hold the same
// records, nothing is lost that no one deleted, every change dropped on the
// way is named in a sync log, and so it stays after both programs quit and
// start again.
#include "tests/sync/cloud/TwoComputers.h"

namespace {

class CommandsOnTwoComputers : public TwoComputers {};

// What B does meanwhile.
enum Meanwhile { Nothing, Adds, Edits, Deletes, kMeanwhile };
const char* const kMeanwhileNames[] = {"nothing", "adds a session", "edits one", "deletes one"};

// A command's row: what A does (the lines, "{}" standing for the case's
// prefix), where B's new session goes, and the records each case of B's
// ends with on both computers. Every case starts from projects P, Q and R,
// categories W (80.00, used by no session), X (50.00), Y (60.00) and
// Z (70.00), and sessions a and b (P, X) and c (Q, Y). B's edit gives a the
// notes "a2"; its new session is "new".
struct Command {
    const char* name;
    QStringList lines;
    const char* addsIn;  // "<project>|<category>" of B's new session
    // After nothing, an added session, an edit, a deletion.
    QString want[kMeanwhile];
    // A text each case's sync logs (A's and B's together) must hold, "{}"
    // for the prefix, none when nothing was dropped or kept.
    const char* logged[kMeanwhile];
};

// The categories a case ends with.
const QString kWXYZ = QStringLiteral("category W 8000;category X 5000;category Y 6000;category Z 7000;");
const QString kWYZ = QStringLiteral("category W 8000;category Y 6000;category Z 7000;");
const QString kWZ = QStringLiteral("category W 8000;category Z 7000;");
const QString kXYZ = QStringLiteral("category X 5000;category Y 6000;category Z 7000;");
const QString kWYZx = QStringLiteral("category W 8000;category Y 6000;category Z 7000;category x 5000;");
const QString kWX8550YZ = QStringLiteral("category W 8000;category X 8550;category Y 6000;category Z 7000;");

TEST_F(CommandsOnTwoComputers, OtherComputer) {
    if (!isOther())
        GTEST_SKIP() << "started by CommandsOnTwoComputers.BothCopiesEndEqualAndLoseNothing";
    serveAsOther();
}

TEST_F(CommandsOnTwoComputers, BothCopiesEndEqualAndLoseNothing) {
    if (isOther())
        GTEST_SKIP();
    // clang-format off
    const std::vector<Command> commands = {
        {"merge P into Q", {"merge-project|{}P|{}Q"}, "P|X",
         {kWXYZ + "project Q;project R;session a|Q|X|5000|open;session b|Q|X|5000|open;session c|Q|Y|6000|open",
          kWXYZ + "project Q;project R;session a|Q|X|5000|open;session b|Q|X|5000|open;session c|Q|Y|6000|open;"
          "session new|Q|X|5000|open",
          kWXYZ + "project Q;project R;session a2|Q|X|5000|open;session b|Q|X|5000|open;session c|Q|Y|6000|open",
          kWXYZ + "project Q;project R;session b|Q|X|5000|open;session c|Q|Y|6000|open"},
         {nullptr, "Project {}P ", nullptr, "{a} was deleted"}},
        {"merge P into Q, then Q into R", {"merge-project|{}P|{}Q", "merge-project|{}Q|{}R"}, "P|X",
         {kWXYZ + "project R;session a|R|X|5000|open;session b|R|X|5000|open;session c|R|Y|6000|open",
          kWXYZ + "project R;session a|R|X|5000|open;session b|R|X|5000|open;session c|R|Y|6000|open;"
          "session new|R|X|5000|open",
          kWXYZ + "project R;session a2|R|X|5000|open;session b|R|X|5000|open;session c|R|Y|6000|open",
          kWXYZ + "project R;session b|R|X|5000|open;session c|R|Y|6000|open"},
         {nullptr, "Project {}P ", nullptr, "{a} was deleted"}},
        {"delete category X, Y replacing it", {"delete-category|{}X|{}Y"}, "P|X",
         {kWYZ + "project P;project Q;project R;session a|P|Y|6000|open;session b|P|Y|6000|open;session c|Q|Y|6000|open",
          kWYZ + "project P;project Q;project R;session a|P|Y|6000|open;session b|P|Y|6000|open;session c|Q|Y|6000|open;"
          "session new|P|Y|6000|open",
          kWYZ + "project P;project Q;project R;session a2|P|Y|6000|open;session b|P|Y|6000|open;session c|Q|Y|6000|open",
          kWYZ + "project P;project Q;project R;session b|P|Y|6000|open;session c|Q|Y|6000|open"},
         {nullptr, "Category {}X ", nullptr, "{a} was deleted"}},
        {"delete category X for Y, then Y for Z", {"delete-category|{}X|{}Y", "delete-category|{}Y|{}Z"}, "P|X",
         {kWZ + "project P;project Q;project R;session a|P|Z|7000|open;session b|P|Z|7000|open;session c|Q|Z|7000|open",
          kWZ + "project P;project Q;project R;session a|P|Z|7000|open;session b|P|Z|7000|open;session c|Q|Z|7000|open;"
          "session new|P|Z|7000|open",
          kWZ + "project P;project Q;project R;session a2|P|Z|7000|open;session b|P|Z|7000|open;session c|Q|Z|7000|open",
          kWZ + "project P;project Q;project R;session b|P|Z|7000|open;session c|Q|Z|7000|open"},
         {nullptr, "Category {}X ", nullptr, "{a} was deleted"}},
        {"delete project P", {"delete-project|{}P"}, "P|X",
         {kWXYZ + "project Q;project R;session c|Q|Y|6000|open",
          kWXYZ + "project P;project Q;project R;session c|Q|Y|6000|open;session new|P|X|5000|open",
          kWXYZ + "project Q;project R;session c|Q|Y|6000|open",
          kWXYZ + "project Q;project R;session c|Q|Y|6000|open"},
         {nullptr, "Project {}P ", "{a} was deleted", nullptr}},
        {"delete the unused category W", {"delete-category|{}W|"}, "P|W",
         {kXYZ + "project P;project Q;project R;session a|P|X|5000|open;session b|P|X|5000|open;session c|Q|Y|6000|open",
          kWXYZ + "project P;project Q;project R;session a|P|X|5000|open;session b|P|X|5000|open;session c|Q|Y|6000|open;"
          "session new|P|W|8000|open",
          kXYZ + "project P;project Q;project R;session a2|P|X|5000|open;session b|P|X|5000|open;session c|Q|Y|6000|open",
          kXYZ + "project P;project Q;project R;session b|P|X|5000|open;session c|Q|Y|6000|open"},
         {nullptr, "Category {}W ", nullptr, nullptr}},
        {"archive P", {"archive|{}P"}, "P|X",
         {kWXYZ + "project P archived;project Q;project R;session a|P|X|5000|open;session b|P|X|5000|open;"
          "session c|Q|Y|6000|open",
          kWXYZ + "project P archived;project Q;project R;session a|P|X|5000|open;session b|P|X|5000|open;"
          "session c|Q|Y|6000|open;session new|P|X|5000|open",
          kWXYZ + "project P archived;project Q;project R;session a2|P|X|5000|open;session b|P|X|5000|open;"
          "session c|Q|Y|6000|open",
          kWXYZ + "project P archived;project Q;project R;session b|P|X|5000|open;session c|Q|Y|6000|open"},
         {nullptr, nullptr, nullptr, nullptr}},
        {"move a and b to Q", {"move|{}a|{}Q", "move|{}b|{}Q"}, "P|X",
         {kWXYZ + "project P;project Q;project R;session a|Q|X|5000|open;session b|Q|X|5000|open;session c|Q|Y|6000|open",
          kWXYZ + "project P;project Q;project R;session a|Q|X|5000|open;session b|Q|X|5000|open;session c|Q|Y|6000|open;"
          "session new|P|X|5000|open",
          kWXYZ + "project P;project Q;project R;session a2|Q|X|5000|open;session b|Q|X|5000|open;session c|Q|Y|6000|open",
          kWXYZ + "project P;project Q;project R;session b|Q|X|5000|open;session c|Q|Y|6000|open"},
         {nullptr, nullptr, nullptr, "{a} was deleted"}},
        {"X's rate 85.50 for its sessions", {"category-rate|{}X|8550"}, "P|X",
         {kWX8550YZ + "project P;project Q;project R;session a|P|X|8550|open;session b|P|X|8550|open;session c|Q|Y|6000|open",
          kWX8550YZ + "project P;project Q;project R;session a|P|X|8550|open;session b|P|X|8550|open;session c|Q|Y|6000|open;"
          "session new|P|X|5000|open",
          kWX8550YZ + "project P;project Q;project R;session a2|P|X|8550|open;session b|P|X|8550|open;session c|Q|Y|6000|open",
          kWX8550YZ + "project P;project Q;project R;session b|P|X|8550|open;session c|Q|Y|6000|open"},
         {nullptr, nullptr, nullptr, "{a} was deleted"}},
        {"rename P and X in letter case", {"rename-project|{}P|{}p", "rename-category|{}X|{}x"}, "P|X",
         {kWYZx + "project Q;project R;project p;session a|p|x|5000|open;session b|p|x|5000|open;session c|Q|Y|6000|open",
          kWYZx + "project Q;project R;project p;session a|p|x|5000|open;session b|p|x|5000|open;session c|Q|Y|6000|open;"
          "session new|p|x|5000|open",
          kWYZx + "project Q;project R;project p;session a2|p|x|5000|open;session b|p|x|5000|open;session c|Q|Y|6000|open",
          kWYZx + "project Q;project R;project p;session b|p|x|5000|open;session c|Q|Y|6000|open"},
         {nullptr, nullptr, nullptr, nullptr}},
        {"Mark Done a and b", {"done|{}a", "done|{}b"}, "P|X",
         {kWXYZ + "project P;project Q;project R;session a|P|X|5000|done;session b|P|X|5000|done;session c|Q|Y|6000|open",
          kWXYZ + "project P;project Q;project R;session a|P|X|5000|done;session b|P|X|5000|done;session c|Q|Y|6000|open;"
          "session new|P|X|5000|open",
          kWXYZ + "project P;project Q;project R;session a2|P|X|5000|done;session b|P|X|5000|done;session c|Q|Y|6000|open",
          kWXYZ + "project P;project Q;project R;session b|P|X|5000|done;session c|Q|Y|6000|open"},
         {nullptr, nullptr, nullptr, "{a} was deleted"}},
        {"delete sessions a and b", {"delete|{}a", "delete|{}b"}, "P|X",
         {kWXYZ + "project P;project Q;project R;session c|Q|Y|6000|open",
          kWXYZ + "project P;project Q;project R;session c|Q|Y|6000|open;session new|P|X|5000|open",
          kWXYZ + "project P;project Q;project R;session c|Q|Y|6000|open",
          kWXYZ + "project P;project Q;project R;session c|Q|Y|6000|open"},
         {nullptr, nullptr, "{a} was deleted", nullptr}},
    };
    // clang-format on

    struct Case {
        const Command* command;
        int meanwhile;
        bool aFirst;
        QString prefix;
        QString a;  // the UID of session a
    };
    std::vector<Case> cases;
    for (const bool aFirst : {true, false})
        for (const Command& c : commands)
            for (int m = 0; m < kMeanwhile; ++m)
                cases.push_back({&c, m, aFirst,
                                 QStringLiteral("%1%2%3 ").arg(aFirst ? 'A' : 'B').arg(&c - commands.data()).arg(m),
                                 {}});

    ASSERT_NO_FATAL_FAILURE(startServersAndSignIn());
    at(100);
    for (Case& c : cases) {
        const QString& t = c.prefix;
        onThis({"project|" + t + "P", "project|" + t + "Q", "project|" + t + "R", "category|" + t + "W|8000",
                "category|" + t + "X|5000", "category|" + t + "Y|6000", "category|" + t + "Z|7000",
                "session|" + t + "a|" + t + "P|" + t + "X", "session|" + t + "b|" + t + "P|" + t + "X",
                "session|" + t + "c|" + t + "Q|" + t + "Y"});
        c.a = sessionWithNotes(t + "a")->GetUID();
    }
    ASSERT_TRUE(cycle()) << dravik->mLastResult.toStdString();
    startOther("CommandsOnTwoComputers.OtherComputer");
    {
        // B holds every case's records as A made them.
        const QStringList seen = onOther({"sync", "describe|" + cases.front().prefix});
        ASSERT_EQ(seen.value(0), "synced") << seen.join('\n').toStdString();
        EXPECT_EQ(seen.mid(1), recordsNamed(cases.front().prefix));
    }

    const auto fill = [](const char* text, const Case& c) {
        return QString::fromUtf8(text).replace("{}", c.prefix).replace("{a}", c.a);
    };
    // What B does meanwhile, and what A does.
    const auto bLines = [&](const Case& c) -> QStringList {
        const QString& t = c.prefix;
        const QStringList in = QString::fromLatin1(c.command->addsIn).split('|');
        switch (c.meanwhile) {
        case Adds: return {"session|" + t + "new|" + t + in[0] + "|" + t + in[1]};
        case Edits: return {"notes|" + t + "a|" + t + "a2"};
        case Deletes: return {"delete|" + t + "a"};
        default: return {};
        }
    };
    const auto aLines = [&](const Case& c) {
        QStringList lines;
        for (const QString& l : c.command->lines)
            lines << QString(l).replace("{}", c.prefix);
        return lines;
    };
    // Both copies against the case's row, then the logs.
    const auto check = [&](const char* when) {
        for (const Case& c : cases) {
            const std::string name = std::string(c.command->name) + ", B " + kMeanwhileNames[c.meanwhile] +
                                     (c.aFirst ? ", A syncs first" : ", B syncs first") + ", " + when;
            SCOPED_TRACE(name);
            const QString wanted = QString(c.command->want[c.meanwhile]).replace(';', '\n');
            EXPECT_EQ(recordsNamed(c.prefix).join('\n').toStdString(), wanted.toStdString()) << "on A";
            EXPECT_EQ(onOther({"describe|" + c.prefix}).join('\n').toStdString(), wanted.toStdString())
                << "on B";
        }
    };
    const auto checkLogs = [&] {
        for (const Case& c : cases) {
            if (!c.command->logged[c.meanwhile])
                continue;
            SCOPED_TRACE(std::string(c.command->name) + ", B " + kMeanwhileNames[c.meanwhile] +
                         (c.aFirst ? ", A syncs first" : ", B syncs first"));
            const QString text = fill(c.command->logged[c.meanwhile], c);
            const QStringList lines = onThis({"log|" + text}) + onOther({"log|" + text});
            EXPECT_FALSE(lines.isEmpty()) << "no sync log line holds " << text.toStdString();
        }
    };

    qint64 phase = 0;
    for (const bool aFirst : {true, false}) {
        SCOPED_TRACE(aFirst ? "A syncs first" : "B syncs first");
        phase += 1000;
        // B's change first, then A's command, neither synced yet.
        QStringList onB{QStringLiteral("at|%1").arg(phase)};
        QStringList onA{QStringLiteral("at|%1").arg(phase + 100)};
        for (const Case& c : cases)
            if (c.aFirst == aFirst) {
                onB << bLines(c);
                onA << aLines(c);
            }
        const QStringList failed = onOther(onB);
        ASSERT_TRUE(failed.isEmpty()) << failed.join('\n').toStdString();
        ASSERT_TRUE(onThis(onA).isEmpty());
        at(phase + 200);
        // The first to sync, the other, and again until what each took from
        // the other has come back.
        ASSERT_NO_FATAL_FAILURE(syncInTurn(aFirst, 4, phase + 300));
    }
    check("after both synced");
    checkLogs();

    // Both programs quit and start again: each reads its records from its
    // own database, and a sync after it changes nothing.
    ASSERT_TRUE(onThis({"quit-and-start"}).isEmpty());
    ASSERT_TRUE(onOther({"quit-and-start"}).isEmpty());
    check("after a quit and a start of both");
    ASSERT_TRUE(cycle()) << dravik->mLastResult.toStdString();
    ASSERT_EQ(onOther({"sync"}).join('\n'), "synced");
    ASSERT_TRUE(cycle()) << dravik->mLastResult.toStdString();
    check("after a quit, a start and a sync of both");
    stopOther();
}

}  // namespace
