// Records that take each other's names on one computer, or one new name on
// both, while the other computer goes on working with them: every record is
// the same record on both copies, whatever it is called, so the sessions,
// rates and clients stay with the record they belong to and nothing is
// merged, lost or moved because two records met under one name. Both copies
// end alike, and so after both programs quit and start again.
#include "tests/sync/cloud/TwoComputers.h"

namespace {

class NamesSwappedOnTwoComputers : public TwoComputers {
protected:
    // The fixture's commands and two of this suite's own: rename-client|<name>|
    // <new name> and delete-client|<name>.
    QStringList run(const QString& line) {
        const QStringList f = line.split('|');
        if (f.value(0) == QLatin1String("rename-client")) {
            const auto k = app->ClientKeeper->ClientNamed(f.value(1)).record;
            if (!k) {
                ADD_FAILURE() << "no client for: " << line.toStdString();
                return {"failed: " + line};
            }
            k->SetName(f.value(2));
            flush();
            return {};
        }
        if (f.value(0) == QLatin1String("delete-client")) {
            const auto k = app->ClientKeeper->ClientNamed(f.value(1)).record;
            if (!k) {
                ADD_FAILURE() << "no client for: " << line.toStdString();
                return {"failed: " + line};
            }
            app->ClientKeeper->Delete(k);
            flush();
            return {};
        }
        return carryOut(line);
    }
    QStringList runHere(const QStringList& lines) {
        QStringList answer;
        for (const QString& l : lines)
            answer << run(l);
        return answer;
    }
};

TEST_F(NamesSwappedOnTwoComputers, OtherComputer) {
    if (!isOther())
        GTEST_SKIP() << "started by NamesSwappedOnTwoComputers.EachRecordKeepsItsOwnWork";
    serveAsOther([this](const QString& line) { return run(line); });
}

// C14, C15. Every row starts from projects P, Q and R,
// clients K and L (P of K, Q of L), categories X (50.00) and Y (60.00), and
// sessions a and b (P, X) and c (Q, Y). A renames; meanwhile B adds session
// "new" to P with X, gives a the notes "a2" and, where the row says so,
// renames too. "{}" is the row's prefix.
TEST_F(NamesSwappedOnTwoComputers, EachRecordKeepsItsOwnWork) {
    if (isOther())
        GTEST_SKIP();
    struct Row {
        const char* name;
        QStringList onA;
        QStringList onB;  // besides the new session and the notes
        const char* want;
    };
    // clang-format off
    const std::vector<Row> rows = {
        {"projects P and Q swap names on A",
         {"rename-project|{}P|{}T", "rename-project|{}Q|{}P", "rename-project|{}T|{}Q"}, {},
         // The record that was P is now Q, with its client K and its work,
         // B's new session included.
         "category X 5000;category Y 6000;client K;client L;project P of L;project Q of K;project R;"
         "session a2|Q|X|5000|open;session b|Q|X|5000|open;session c|P|Y|6000|open;session new|Q|X|5000|open"},
        {"categories X and Y swap names on A",
         {"rename-category|{}X|{}T", "rename-category|{}Y|{}X", "rename-category|{}T|{}Y"}, {},
         // The rates go with the records: the one called Y now charges 50.00.
         "category X 6000;category Y 5000;client K;client L;project P of K;project Q of L;project R;"
         "session a2|P|Y|5000|open;session b|P|Y|5000|open;session c|Q|X|6000|open;session new|P|Y|5000|open"},
        {"clients K and L swap names on A",
         {"rename-client|{}K|{}T", "rename-client|{}L|{}K", "rename-client|{}T|{}L"}, {"project-client|{}R|{}K"},
         // B gave R the record called K there, which is the one called L now.
         "category X 5000;category Y 6000;client K;client L;project P of L;project Q of K;project R of L;"
         "session a2|P|X|5000|open;session b|P|X|5000|open;session c|Q|Y|6000|open;session new|P|X|5000|open"},
        // Two records of one name on both copies is what the users made;
        // each keeps its own work and client.
        {"P renamed S on A, Q renamed S on B",
         {"rename-project|{}P|{}S"}, {"rename-project|{}Q|{}S"},
         "category X 5000;category Y 6000;client K;client L;project R;project S of K;project S of L;"
         "session a2|S|X|5000|open;session b|S|X|5000|open;session c|S|Y|6000|open;session new|S|X|5000|open"},
        {"X renamed V on A, Y renamed V on B",
         {"rename-category|{}X|{}V"}, {"rename-category|{}Y|{}V"},
         "category V 5000;category V 6000;client K;client L;project P of K;project Q of L;project R;"
         "session a2|P|V|5000|open;session b|P|V|5000|open;session c|Q|V|6000|open;session new|P|V|5000|open"},
        // C12: a client deleted on one copy while the other gives it a
        // project. The deletion is the later change and stands; the projects
        // stay, without a client.
        {"K deleted on A, R given K on B",
         {"delete-client|{}K"}, {"project-client|{}R|{}K"},
         "category X 5000;category Y 6000;client L;project P;project Q of L;project R;"
         "session a2|P|X|5000|open;session b|P|X|5000|open;session c|Q|Y|6000|open;session new|P|X|5000|open"},
    };
    // clang-format on

    struct Case {
        const Row* row;
        bool aFirst;
        QString prefix;
    };
    std::vector<Case> cases;
    for (const bool aFirst : {true, false})
        for (const Row& r : rows)
            cases.push_back({&r, aFirst, QStringLiteral("%1%2 ").arg(aFirst ? 'A' : 'B').arg(&r - rows.data())});

    ASSERT_NO_FATAL_FAILURE(startServersAndSignIn());
    at(100);
    for (const Case& c : cases) {
        const QString& t = c.prefix;
        ASSERT_TRUE(runHere({"project|" + t + "P", "project|" + t + "Q", "project|" + t + "R", "client|" + t + "K",
                             "client|" + t + "L", "project-client|" + t + "P|" + t + "K",
                             "project-client|" + t + "Q|" + t + "L", "category|" + t + "X|5000",
                             "category|" + t + "Y|6000", "session|" + t + "a|" + t + "P|" + t + "X",
                             "session|" + t + "b|" + t + "P|" + t + "X", "session|" + t + "c|" + t + "Q|" + t + "Y"})
                        .isEmpty());
    }
    ASSERT_TRUE(cycle()) << dravik->mLastResult.toStdString();
    startOther("NamesSwappedOnTwoComputers.OtherComputer");
    {
        const QStringList seen = onOther({"sync", "describe|" + cases.front().prefix});
        ASSERT_EQ(seen.value(0), "synced") << seen.join('\n').toStdString();
        ASSERT_EQ(seen.mid(1), recordsNamed(cases.front().prefix));
    }

    const auto fill = [](const QStringList& lines, const QString& prefix) {
        QStringList out;
        for (const QString& l : lines)
            out << QString(l).replace("{}", prefix);
        return out;
    };
    const auto check = [&](const char* when) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.row->name) + (c.aFirst ? ", A syncs first, " : ", B syncs first, ") + when);
            const std::string wanted = QString::fromUtf8(c.row->want).replace(';', '\n').toStdString();
            EXPECT_EQ(recordsNamed(c.prefix).join('\n').toStdString(), wanted) << "on A";
            EXPECT_EQ(onOther({"describe|" + c.prefix}).join('\n').toStdString(), wanted) << "on B";
        }
    };

    qint64 phase = 0;
    for (const bool aFirst : {true, false}) {
        SCOPED_TRACE(aFirst ? "A syncs first" : "B syncs first");
        phase += 1000;
        QStringList onB{QStringLiteral("at|%1").arg(phase)};
        QStringList onA{QStringLiteral("at|%1").arg(phase + 100)};
        for (const Case& c : cases)
            if (c.aFirst == aFirst) {
                const QString& t = c.prefix;
                onB << "session|" + t + "new|" + t + "P|" + t + "X" << "notes|" + t + "a|" + t + "a2"
                    << fill(c.row->onB, t);
                onA << fill(c.row->onA, t);
            }
        const QStringList failed = onOther(onB);
        ASSERT_TRUE(failed.isEmpty()) << failed.join('\n').toStdString();
        ASSERT_TRUE(runHere(onA).isEmpty());
        at(phase + 200);
        // Each synced twice, the first to sync first both times.
        ASSERT_NO_FATAL_FAILURE(syncInTurn(aFirst, 2, phase + 300));
    }
    check("after both synced twice");

    ASSERT_TRUE(onThis({"quit-and-start"}).isEmpty());
    ASSERT_TRUE(onOther({"quit-and-start"}).isEmpty());
    check("after a quit and a start of both");
    stopOther();
}

}  // namespace
