// The one billing address of a client's two projects, changed on both of the
// owner's computers before either has synced: one changes the city through
// one project, the other the tax rate (or the city too) through the other
// project. Whichever syncs first, both copies end with both changes where
// they differ, and with the later where they meet, on both projects.
// Two whole programs, the real sync helper and the stand-in servers.
#include "tests/sync/cloud/TwoComputers.h"

#include "model/client/Client.h"
#include "model/client/ClientKeeper.h"
#include "model/client/Contact.h"

namespace {

class ClientAddressCrossing : public TwoComputers {
protected:
    // The commands of this test beside carryOut's:
    //   city|<project>|<city>      the project's billing city, as an invoice
    //                              window keeps it
    //   tax|<project>|<rate>       its first tax rate, the same way
    //   billing|<project>          "<city>|<rate>" of the project
    QStringList carry(const QString& line) {
        const QStringList f = line.split('|');
        if (f[0] == "city" || f[0] == "tax") {
            const auto p = projectNamed(f.value(1));
            if (!p || !p->Contact)
                return {"no project " + f.value(1)};
            if (f[0] == "city")
                p->Contact->City = f.value(2);
            else
                p->Contact->TaxRate = f.value(2).toDouble();
            p->BillingContactModified(false);
            flush();
            return {};
        }
        if (f[0] == "billing") {
            const auto p = projectNamed(f.value(1));
            if (!p || !p->Contact)
                return {"no project " + f.value(1)};
            return {p->Contact->City + "|" + QString::number(p->Contact->TaxRate)};
        }
        return carryOut(line);
    }
    // A carries out the lines with this test's commands too.
    QStringList mine(const QStringList& lines) {
        QStringList answer;
        for (const QString& line : lines)
            answer << carry(line);
        return answer;
    }
};

// The other computer: started by BothChangesStand only.
TEST_F(ClientAddressCrossing, OtherComputer) {
    if (!isOther())
        GTEST_SKIP() << "started by ClientAddressCrossing.BothChangesStand";
    serveAsOther([this](const QString& line) { return carry(line); });
}

// C35: A changes the city through the first project at 300, B the
// rate (or the city) through the second at 310; each syncs in turn.
TEST_F(ClientAddressCrossing, BothChangesStand) {
    if (isOther())
        GTEST_SKIP();
    ASSERT_NO_FATAL_FAILURE(startServersAndSignIn(600));
    struct Case {
        const char* id;
        const char* prefix;
        QString aDoes, bDoes;  // "city|<p>|x" or "tax|<p>|x", <p> the prefix's P1 or P2
        bool aSyncsFirst;
        QString want;  // "<city>|<rate>" of both projects on both computers
    } cases[] = {
        {"C35a other fields, A first", "xa-", "city|P1|Berlin", "tax|P2|19", true, "Berlin|19"},
        {"C35b other fields, B first", "xb-", "city|P1|Berlin", "tax|P2|19", false, "Berlin|19"},
        {"C35c one field, A first", "xc-", "city|P1|Berlin", "city|P2|Munich", true, "Munich|-1"},
        {"C35d one field, B first", "xd-", "city|P1|Berlin", "city|P2|Munich", false, "Munich|-1"},
    };
    startOther(QStringLiteral("ClientAddressCrossing.OtherComputer"));
    int t = 100;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        const QString p = QString::fromLatin1(c.prefix);
        auto named = [&](QString cmd) {
            QStringList f = cmd.split('|');
            f[1] = p + f[1];
            return f.join('|');
        };
        at(t);
        EXPECT_EQ(onThis({"client|" + p + "Acme", "project|" + p + "P1", "project|" + p + "P2",
                          "project-client|" + p + "P1|" + p + "Acme", "project-client|" + p + "P2|" + p + "Acme",
                          "sync"}),
                  QStringList{"synced"});
        EXPECT_EQ(onOther({"at|" + QString::number(t + 50), "sync"}), QStringList{"synced"});
        at(t + 200);
        EXPECT_TRUE(mine({named(c.aDoes)}).isEmpty());
        EXPECT_TRUE(onOther({"at|" + QString::number(t + 210), named(c.bDoes)}).isEmpty());
        auto aSyncs = [&](int when) {
            at(when);
            ASSERT_TRUE(cycle()) << dravik->mLastResult.toStdString();
        };
        auto bSyncs = [&](int when) {
            EXPECT_EQ(onOther({"at|" + QString::number(when), "sync"}), QStringList{"synced"});
        };
        // Each in turn, five cycles: a change that stands against the other
        // copy's goes up at its copy's next cycle.
        for (int turn = 0; turn < 5; ++turn) {
            if ((turn % 2 == 0) == c.aSyncsFirst)
                aSyncs(t + 300 + 10 * turn);
            else
                bSyncs(t + 300 + 10 * turn);
        }
        EXPECT_EQ(mine({"billing|" + p + "P1", "billing|" + p + "P2"}), (QStringList{c.want, c.want})) << "on A";
        EXPECT_EQ(onOther({"billing|" + p + "P1", "billing|" + p + "P2"}), (QStringList{c.want, c.want}))
            << "on B";
        t += 1000;
    }
    stopOther();
}

}  // namespace
