// Client commands of the client windows on one of the owner's two computers
// crossing what the other does to the same client or its projects before
// either has synced: whichever syncs first, both copies end alike, every
// project stays, with its session, and no client deleted on one copy is
// brought back by the other.
// Two whole programs, the real sync helper and the stand-in servers.
#include "tests/app/WithShell.h"
#include "tests/sync/cloud/TwoComputers.h"

#include "model/client/Client.h"
#include "model/client/ClientKeeper.h"
#include "platform/desktop/UserDialogs.h"
#include "windows/clients/wClientEdit.h"
#include "windows/clients/wClientManager.h"

#include <QLineEdit>
#include <QListWidget>

namespace {

using Answer = UserDialogs::Answer;

class ClientCommandsCrossing : public WithShell<TwoComputers> {
protected:
    void SetUp() override {
        WithShell<TwoComputers>::SetUp();
        File::FileLoaded = true;
        scoped.emplace(&dialogs);
    }
    void TearDown() override {
        scoped.reset();
        WithShell<TwoComputers>::TearDown();
    }
    // The commands of this test beside carryOut's, each through its window:
    //   edit|<client>|<new name>|<project to tick or empty>   the client
    //                                                 editor opened from Edit
    //                                                 Clients, OK
    //   new|<name>|<project to tick>                  Edit Clients' New..., OK
    //   remove|<client>                               Edit Clients' Delete, Yes
    QStringList carry(const QString& line) {
        const QStringList f = line.split('|');
        if (f[0] == "edit" || f[0] == "new") {
            const auto c = f[0] == "edit" ? app->ClientKeeper->GetByName(f.value(1)) : nullptr;
            if (f[0] == "edit" && !c)
                return {"no client " + f.value(1)};
            auto* e = new wClientEdit(nullptr);
            e->SetClient(c);
            e->show();
            e->tfName->setText(f[0] == "edit" ? f.value(2) : f.value(1));
            const QString tick = f[0] == "edit" ? f.value(3) : f.value(2);
            for (int i = 0; !tick.isEmpty() && i < e->lbProjects->count(); ++i)
                if (e->lbProjects->item(i)->text() == tick)
                    e->lbProjects_CellClick(i);
            dialogs.asked.clear();
            dialogs.answers = {Answer::Action};
            e->pbOK_Action();
            delete e;
            flush();
            return {};
        }
        if (f[0] == "remove") {
            wClientManager m;
            m.show();
            bool found = false;
            for (int i = 0; i < m.lbClient->count(); ++i)
                if (m.lbClient->item(i)->text() == f.value(1)) {
                    m.lbClient->item(i)->setSelected(true);
                    found = true;
                }
            if (!found)
                return {"no row " + f.value(1)};
            dialogs.answers = {Answer::Yes};
            m.pbDelete_Action();
            flush();
            return {};
        }
        return carryOut(line);
    }
    QStringList mine(const QStringList& lines) {
        QStringList answer;
        for (const QString& line : lines)
            answer << carry(line);
        return answer;
    }
    // Each case twice, A first and B first, with records of its own:
    // what A and B do between two syncs, then five cycles in turn.
    struct Case {
        const char* id;
        QStringList made;  // on A, synced to B before either acts; names get the case's prefix
        QStringList aDoes, bDoes;
        QStringList want;  // describe of the prefix on both computers
    };
    void endAlike(const std::vector<Case>& cases) {
        ASSERT_NO_FATAL_FAILURE(startServersAndSignIn(900));
        startOther(QStringLiteral("ClientCommandsCrossing.OtherComputer"));
        int t = 100;
        int n = 0;
        for (const Case& c : cases) {
            for (const bool aFirst : {true, false}) {
                SCOPED_TRACE(std::string(c.id) + (aFirst ? ", A first" : ", B first"));
                const QString p = QStringLiteral("x%1-").arg(++n);
                // The prefix goes before every record name of a command.
                auto named = [&](const QString& cmd) {
                    QStringList f = cmd.split('|');
                    for (int i = 1; i < f.size(); ++i)
                        if (!f[i].isEmpty())
                            f[i] = p + f[i];
                    return f.join('|');
                };
                auto all = [&](const QStringList& cmds) {
                    QStringList out;
                    for (const QString& cmd : cmds)
                        out << named(cmd);
                    return out;
                };
                at(t);
                QStringList made = all(c.made);
                made << "category|" + p + "Work|5000" << "session|" + p + "w|" + p + "P1|" + p + "Work" << "sync";
                ASSERT_EQ(mine(made), QStringList{"synced"});
                ASSERT_EQ(onOther({"at|" + QString::number(t + 50), "sync"}), QStringList{"synced"});
                at(t + 200);
                EXPECT_EQ(mine(all(c.aDoes)), QStringList{});
                EXPECT_EQ(onOther(QStringList{"at|" + QString::number(t + 210)} + all(c.bDoes)), QStringList{});
                for (int turn = 0; turn < 5; ++turn) {
                    if ((turn % 2 == 0) == aFirst) {
                        at(t + 300 + 10 * turn);
                        ASSERT_TRUE(cycle()) << dravik->mLastResult.toStdString();
                    } else {
                        EXPECT_EQ(onOther({"at|" + QString::number(t + 300 + 10 * turn), "sync"}),
                                  QStringList{"synced"});
                    }
                }
                EXPECT_EQ(onThis({"describe|" + p}), c.want) << "on A";
                EXPECT_EQ(onOther({"describe|" + p}), c.want) << "on B";
                t += 1000;
            }
        }
        stopOther();
    }
    ScriptedUserDialogs dialogs;
    std::optional<ScopedUserDialogs> scoped;
};

// The other computer: started by BothCopiesEndAlike only.
TEST_F(ClientCommandsCrossing, OtherComputer) {
    if (!isOther())
        GTEST_SKIP() << "started by ClientCommandsCrossing.BothCopiesEndAlike";
    serveAsOther([this](const QString& line) { return carry(line); });
}

// C36 to C38.
TEST_F(ClientCommandsCrossing, BothCopiesEndAlike) {
    if (isOther())
        GTEST_SKIP();
    const std::vector<Case> cases = {
        {"C36 renamed here, deleted there", {"client|Acme", "project|P1", "project-client|P1|Acme"},
         {"edit|Acme|Acme Ltd|"}, {"remove|Acme"},
         {"category Work 5000", "project P1", "session w|P1|Work|5000|open"}},
        {"C37 a project ticked here, the client deleted there",
         {"client|Acme", "project|P1", "project|P2", "project-client|P1|Acme"}, {"edit|Acme|Acme|P2"},
         {"remove|Acme"}, {"category Work 5000", "project P1", "project P2", "session w|P1|Work|5000|open"}},
        {"C38 deleted here, a project given to it there", {"client|Acme", "project|P1", "project|P2"},
         {"remove|Acme"}, {"project-client|P2|Acme"},
         {"category Work 5000", "project P1", "project P2", "session w|P1|Work|5000|open"}},
    };
    endAlike(cases);
}

// C39: A renames "Acme" to "ACME" (or "Acme One"), B ten seconds
// later to "acme" (or "Acme Two").
// A user meets the earlier rename on both computers whenever the computer of
// the earlier one syncs first: a client row carries no change time, so the
// copy that syncs second takes the name already in the cloud and only its
// sync log keeps the later one. Knowing which rename is later needs a change
// time in the client rows, which every copy of the account reads and writes.
TEST_F(ClientCommandsCrossing, DISABLED_TheLaterOfTwoRenamesStands) {
    if (isOther())
        GTEST_SKIP();
    const std::vector<Case> cases = {
        {"C39 renamed in letter case on both", {"client|Acme", "project|P1", "project-client|P1|Acme"},
         {"edit|Acme|ACME|"}, {"edit|Acme|acme|"},
         {"category Work 5000", "client acme", "project P1 of acme", "session w|P1|Work|5000|open"}},
        {"C39 renamed on both", {"client|Acme", "project|P1", "project-client|P1|Acme"}, {"edit|Acme|Acme One|"},
         {"edit|Acme|Acme Two|"},
         {"category Work 5000", "client Acme Two", "project P1 of Acme Two", "session w|P1|Work|5000|open"}},
    };
    endAlike(cases);
}

}  // namespace
