// One account on two computers, a client changed on each before either has
// seen the other's change: renamed on both; deleted on one while the other
// gives it a new project; renamed on one to the name of a client the other
// has just made. Once both have synced, both copies hold the same clients
// under the same names, and every project and session is still there.
#include "tests/sync/cloud/TwoComputers.h"
#include "tests/support/QtPrinters.h"

#include "core/changes/ChangeKeeper.h"
#include "core/text/DiskIO.h"
#include "model/client/Client.h"

namespace {

class ClientsChangedOnBothComputers : public TwoComputers {
protected:
    // The shared commands, and:
    //   client-uid|<name>|<uid>     a new client of that UID, as the client
    //                               editor makes one
    //   rename-client|<old>|<new>   the client of that name renamed
    //   delete-client|<name>        the client of that name deleted
    //   records|<prefix>            the prefix's records on one line
    QStringList carry(const QString& line) {
        const QStringList f = line.split('|');
        if (f[0] == "client-uid") {
            clientWithUID(f.value(1), f.value(2));
            flush();
            return {};
        }
        if (f[0] == "rename-client" || f[0] == "delete-client") {
            const auto k = app->ClientKeeper->ClientNamed(f.value(1)).record;
            if (!k) {
                ADD_FAILURE() << "no client " << f.value(1).toStdString();
                return {"failed: " + line};
            }
            if (f[0] == "rename-client")
                k->SetName(f.value(2));
            else
                app->ClientKeeper->Delete(k);
            flush();
            return {};
        }
        if (f[0] == "records")
            return {recordsNamed(f.value(1)).join(QStringLiteral(", "))};
        return carryOut(line);
    }
    QStringList here(const QStringList& lines) {
        QStringList answer;
        for (const QString& l : lines)
            answer << carry(l);
        return answer;
    }
    // A client of a chosen UID (the order of two clients' UIDs decides which
    // of two of one name gives way), stored and announced as a new client.
    void clientWithUID(const QString& name, const QString& uid) {
        DiskIO io;
        for (const QString& l : QStringList{uid, name} + QStringList(8, Client::kReservedLine) +
                                    QStringList{Client::kEndLine})
            io.Append(l, false);
        io.ResetCursor();
        auto client = std::make_shared<Client>();
        client->Read(io);
        app->ClientKeeper->AddClient(client);
        app->ChangeKeeper->AddChangedItem(client, true, nullptr, false, false);
    }
};

}  // namespace

TEST_F(ClientsChangedOnBothComputers, OtherComputer) {
    if (!isOther())
        GTEST_SKIP() << "started by ClientsChangedOnBothComputers.BothCopiesEndAlike";
    serveAsOther([this](const QString& line) { return carry(line); });
}

// B1, B3, and a rename onto a name the other copy just gave a new client.
// Every case starts from a client Acme of the case's prefix with project Web
// and session w (3000 an hour), made on A and synced. B makes its changes
// first and syncs; then A, later by the clock and before it has pulled them,
// makes its own (before its cycle, or while one runs); then both settle.
TEST_F(ClientsChangedOnBothComputers, BothCopiesEndAlike) {
    if (isOther())
        GTEST_SKIP();
    startServersAndSignIn(600);
    struct Case {
        const char* id;
        const char* prefix;
        QStringList onB;  // "{}" stands for the prefix
        QStringList onA;
        bool whileItRuns;
        const char* want;  // the prefix's records on both copies
    };
    const Case cases[] = {
        // A client row carries no change time: the other copy's name stands
        // on both, and A's sync log names the one dropped.
        {"B1 renamed on both", "ra ", {"rename-client|{}Acme|{}ACME GmbH"}, {"rename-client|{}Acme|{}Acme Ltd"}, false,
         "client ACME GmbH, project Web of ACME GmbH, session w|Web|Client cat|3000|open"},
        {"B1 renamed on both", "rb ", {"rename-client|{}Acme|{}ACME GmbH"}, {"rename-client|{}Acme|{}Acme Ltd"}, true,
         "client ACME GmbH, project Web of ACME GmbH, session w|Web|Client cat|3000|open"},
        {"B3 new project on B, deleted on A",
         "da ",
         {"project|{}Site", "project-client|{}Site|{}Acme", "session|{}s|{}Site|Client cat"},
         {"delete-client|{}Acme"},
         false,
         "project Site, project Web, session s|Site|Client cat|3000|open, session w|Web|Client cat|3000|open"},
        {"B3 deleted on B, new project on A",
         "db ",
         {"delete-client|{}Acme"},
         {"project|{}Site", "project-client|{}Site|{}Acme", "session|{}s|{}Site|Client cat"},
         false,
         "project Site, project Web, session s|Site|Client cat|3000|open, session w|Web|Client cat|3000|open"},
        // The new client's UID is the smaller: it gives way on both copies.
        {"renamed on A onto the name of B's new client",
         "na ",
         {"client-uid|{}Zed|CL-00000000-0000-0000-0000-000000000001"},
         {"rename-client|{}Acme|{}Zed"},
         false,
         "client Zed, client Zed (Duplicate), project Web of Zed, session w|Web|Client cat|3000|open"},
        // The new client's UID is the greater: the renamed one gives way.
        {"renamed on A onto the name of B's new client, its UID the greater",
         "nb ",
         {"client-uid|{}Zed|CL-FFFFFFFF-0000-0000-0000-000000000001"},
         {"rename-client|{}Acme|{}Zed"},
         false,
         "client Zed, client Zed (Duplicate), project Web of Zed (Duplicate), session w|Web|Client cat|3000|open"},
    };
    const int n = int(std::size(cases));
    const auto with = [](const QStringList& lines, const char* prefix) {
        QStringList out;
        for (const QString& l : lines)
            out << QString(l).replace(QStringLiteral("{}"), QString::fromUtf8(prefix));
        return out;
    };
    at(100);
    newCategory(QStringLiteral("Client cat"), Currency::fromCents(3000));
    for (const Case& c : cases) {
        // Acme's UID lies between the two chosen UIDs of the "n" cases.
        clientWithUID(QString::fromUtf8(c.prefix) + "Acme",
                      QStringLiteral("CL-80000000-0000-0000-0000-00000000000") + QString::number(&c - cases));
        here(with({"project|{}Web", "project-client|{}Web|{}Acme", "session|{}w|{}Web|Client cat"}, c.prefix));
    }
    flush();
    ASSERT_TRUE(cycle()) << dravik->mLastResult.toStdString();

    startOther(QStringLiteral("ClientsChangedOnBothComputers.OtherComputer"));
    QStringList onB{"sync", "at|200"};
    for (const Case& c : cases)
        onB << with(c.onB, c.prefix);
    onB << "sync";
    const QStringList pushed = onOther(onB);
    ASSERT_EQ(pushed.value(0), "synced") << pushed.join('\n').toStdString();
    ASSERT_EQ(pushed.value(1), "synced") << pushed.join('\n').toStdString();

    ASSERT_NO_FATAL_FAILURE(changeBeforeAndWhileACycleRuns(
        n, [&](int k) { return cases[k].whileItRuns; }, [&](int k) { here(with(cases[k].onA, cases[k].prefix)); }));
    ASSERT_NO_FATAL_FAILURE(expectOnBoth(
        n, [&](int k) { return "records|" + QString::fromUtf8(cases[k].prefix); },
        [&](int k) { return recordsNamed(QString::fromUtf8(cases[k].prefix)).join(QStringLiteral(", ")); },
        [&](int k) { return std::string(cases[k].want); },
        [&](int k) { return std::string(cases[k].id) + (cases[k].whileItRuns ? ", while the cycle runs" : ""); }));
    const QString log = syncLogText();
    for (const char* prefix : {"ra ", "rb "})
        EXPECT_TRUE(log.contains(QStringLiteral("name was changed on both copies") ) &&
                    log.contains(QStringLiteral("the change made here to \"%1Acme Ltd\" was dropped.").arg(prefix)))
            << prefix << "\n" << log.toStdString();
    stopOther();
}
