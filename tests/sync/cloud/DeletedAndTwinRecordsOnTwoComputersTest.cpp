// Two computers of one account where one copy's records meet what the other
// did to, or beside, the same records before they synced: a project deleted
// here while the other copy had changed it earlier, and a client of one name
// made on both before either signed in. Once both have synced, both copies
// hold the same records and nothing is lost that no one deleted.
#include "tests/support/QtPrinters.h"
#include "tests/sync/cloud/TwoComputers.h"

#include "model/client/Client.h"

namespace {

class DeletedAndTwinRecordsOnTwoComputers : public TwoComputers {
public:
    // The shared commands, and:
    //   sign-in                  B signs in (B's first lines run before it)
    //   cloud-off, cloud-on      cloud sync switched off (work before the
    //                            first sign-in) and on again
    //   where|<prefix>           per session of the prefix: "<notes> in
    //                            <project> of <client>", sorted
    QStringList carry(const QString& line) {
        const QStringList f = line.split('|');
        if (f[0] == "cloud-off" || f[0] == "cloud-on") {
            app->Prefs->WinPrefSyncCloud = f[0] == "cloud-on";
            // Working alone, the user is the account's own member by name.
            if (const auto me = app->EmployeeKeeper->GetEmployeeByUID(QString::number(user.id)))
                app->Prefs->UserName = me->GetName();
            return {};
        }
        if (f[0] == "sign-in") {
            signIn(server.base, accounts.base);
            return {};
        }
        if (f[0] == "where") {
            const QString prefix = f.value(1);
            QStringList out;
            for (const auto& s : app->SessionKeeper->GetAllSessions()) {
                if (s->Invisible() || !s->Comment().startsWith(prefix))
                    continue;
                const auto p = s->myProject();
                out << s->Comment().mid(prefix.size()) + " in " + (p ? p->Name().mid(prefix.size()) : "-") + " of " +
                           (p && p->Client() ? p->Client()->Name().mid(prefix.size()) : "-");
            }
            out.sort();
            return out;
        }
        return carryOut(line);
    }
    QStringList here(const QStringList& lines) {
        QStringList answer;
        for (const QString& l : lines)
            answer << carry(l);
        return answer;
    }
    void deletedAfterAnOlderChange(const QString& prefix, const QString& change);
};

}  // namespace

TEST_F(DeletedAndTwinRecordsOnTwoComputers, OtherComputer) {
    if (!isOther())
        GTEST_SKIP() << "started by the suite's two-computer tests";
    serveAsOther([this](const QString& line) { return carry(line); });
}

TEST_F(DeletedAndTwinRecordsOnTwoComputers, OtherComputerSigningInLater) {
    if (!isOther())
        GTEST_SKIP() << "started by the suite's tests of a first sign-in";
    serveAsOther([this](const QString& line) { return carry(line); }, false);
}

// B1: A and B hold project P (sessions a, b) and Q (session c). B changes P
// itself and syncs; A, later by the clock and before it has pulled B's
// change, deletes P, then syncs. The deletion is the later command: P and
// its sessions are gone on both copies, A never shows P again (empty or
// not), and so after a quit and a start. One case per change of B's, each
// under its own prefix ("{}" in the change).
void DeletedAndTwinRecordsOnTwoComputers::deletedAfterAnOlderChange(const QString& prefix, const QString& change) {
    ASSERT_NO_FATAL_FAILURE(startServersAndSignIn());
    ASSERT_TRUE(cycle()) << dravik->mLastResult.toStdString();
    startOther("DeletedAndTwinRecordsOnTwoComputers.OtherComputer");
    ASSERT_EQ(onOther({"sync"}).value(0), "synced");
    const QString p = prefix;
    ASSERT_EQ(here({"at|100", "category|" + p + "X|5000", "project|" + p + "P", "project|" + p + "Q",
                    "session|" + p + "a|" + p + "P|" + p + "X", "session|" + p + "b|" + p + "P|" + p + "X",
                    "session|" + p + "c|" + p + "Q|" + p + "X"}),
              QStringList());
    ASSERT_TRUE(cycle()) << dravik->mLastResult.toStdString();
    ASSERT_EQ(onOther({"sync"}).value(0), "synced");

    ASSERT_EQ(onOther({"at|200", QString(change).replace("{}", p), "sync"}).value(0), "synced");
    ASSERT_EQ(here({"at|300", "delete-project|" + p + "P"}), QStringList());
    // What writing the deletion announces in turn is written too before the
    // cycle, as it is long before a timed one: the cycle meets the deletion
    // and nothing after it.
    flush();
    for (int round = 0; round < 3; ++round) {
        ASSERT_TRUE(cycle()) << dravik->mLastResult.toStdString();
        ASSERT_EQ(onOther({"sync"}).value(0), "synced");
    }

    const std::string want = "category X 5000;project Q;session c|Q|X|5000|open";
    const auto check = [&](const char* when) {
        SCOPED_TRACE(when);
        EXPECT_EQ(recordsNamed(p).join(';').toStdString(), want) << "on A";
        EXPECT_EQ(onOther({"describe|" + p}).join(';').toStdString(), want) << "on B";
    };
    check("after the syncs");
    here({"quit-and-start"});
    ASSERT_EQ(onOther({"quit-and-start", "sync"}).value(0), "synced");
    ASSERT_TRUE(cycle()) << dravik->mLastResult.toStdString();
    check("after a quit and a start");
    stopOther();
}

TEST_F(DeletedAndTwinRecordsOnTwoComputers, AProjectDeletedHereStaysDeletedAfterAnOlderArchiveThere) {
    if (isOther())
        GTEST_SKIP();
    deletedAfterAnOlderChange(QStringLiteral("B1a "), QStringLiteral("archive|{}P"));
}

TEST_F(DeletedAndTwinRecordsOnTwoComputers, AProjectDeletedHereStaysDeletedAfterAnOlderRenameThere) {
    if (isOther())
        GTEST_SKIP();
    deletedAfterAnOlderChange(QStringLiteral("B1r "), QStringLiteral("rename-project|{}P|{}Pr"));
}

// C1, C2: before either signs in, A and B each make a client Acme with a
// project Website of it and a session (a on A, b on B). Once both have
// synced: clients "Acme" and "Acme (Duplicate)", two projects Website, one
// of each client, a and b each in its own Website, nothing lost, the same on
// both copies, and so after a quit and a start. Once the two categories Dev
// have met as duplicates, each copy links A's Website to the Dev that stays;
// the later one to push had every cycle refused ("Violation of UNIQUE KEY
// constraint 'uq_PROJECT_AVAILABLE_CATEGORIES_project_guid_category_guid'").
TEST_F(DeletedAndTwinRecordsOnTwoComputers, TwoClientsOfOneNameKeepTheirOwnProjects) {
    if (isOther())
        GTEST_SKIP();
    ASSERT_TRUE(server.start(900));
    ASSERT_TRUE(accounts.start(900));
    startOther("DeletedAndTwinRecordsOnTwoComputers.OtherComputerSigningInLater");
    const QString p = QStringLiteral("C1 ");
    auto makes = [&](const QString& notes) {
        return QStringList{"client|" + p + "Acme", "project|" + p + "Website",
                           "project-client|" + p + "Website|" + p + "Acme", "category|" + p + "Dev|5000",
                           "session|" + p + notes + "|" + p + "Website|" + p + "Dev"};
    };
    ASSERT_EQ(here(QStringList{"cloud-off", "at|100"} + makes("a") + QStringList{"cloud-on"}), QStringList());
    ASSERT_EQ(onOther(QStringList{"cloud-off", "at|150"} + makes("b") + QStringList{"cloud-on"}), QStringList());
    signIn(server.base, accounts.base);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(cycle()) << dravik->mLastResult.toStdString();
    ASSERT_EQ(onOther({"sign-in"}), QStringList());
    for (int round = 0; round < 3; ++round) {
        ASSERT_TRUE(cycle()) << dravik->mLastResult.toStdString();
        ASSERT_EQ(onOther({"sync"}).value(0).toStdString(), "synced");
    }

    const auto check = [&](const char* when) {
        SCOPED_TRACE(when);
        const QStringList records = recordsNamed(p);
        EXPECT_EQ(records, (QStringList{"category Dev 5000", "client Acme", "client Acme (Duplicate)",
                                        "project Website of Acme", "project Website of Acme (Duplicate)",
                                        "session a|Website|Dev|5000|open", "session b|Website|Dev|5000|open"}))
            << "on A";
        EXPECT_EQ(onOther({"describe|" + p}), records) << "on B";
        const QStringList where = here({"where|" + p});
        ASSERT_EQ(where.size(), 2) << where.join('\n').toStdString();
        EXPECT_NE(where[0].section(" of ", 1), where[1].section(" of ", 1))
            << "a and b each in the Website of its own client: " << where.join('\n').toStdString();
        EXPECT_EQ(onOther({"where|" + p}), where) << "on B";
    };
    check("after the syncs");
    here({"quit-and-start"});
    ASSERT_EQ(onOther({"quit-and-start", "sync"}).value(0), "synced");
    ASSERT_TRUE(cycle()) << dravik->mLastResult.toStdString();
    check("after a quit and a start");
    stopOther();
}

// A and B sign in for the first time, B before A's first cycle: then each
// cycle of both succeeds: the copies never hold preferences' rows of their
// own ("Violation of UNIQUE KEY constraint 'uq_private_data_guid_prop_name'
// ... (PREFERENCES, RoundIncr)" on every cycle of the later one).
TEST_F(DeletedAndTwinRecordsOnTwoComputers, TwoFirstSignInsBeforeEitherSyncsBothSync) {
    if (isOther())
        GTEST_SKIP();
    ASSERT_TRUE(server.start(900));
    ASSERT_TRUE(accounts.start(900));
    startOther("DeletedAndTwinRecordsOnTwoComputers.OtherComputerSigningInLater");
    signIn(server.base, accounts.base);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_EQ(onOther({"sign-in"}), QStringList());
    for (int round = 0; round < 2; ++round) {
        EXPECT_TRUE(cycle()) << dravik->mLastResult.toStdString();
        EXPECT_EQ(onOther({"sync"}).value(0).toStdString(), "synced");
    }
    stopOther();
}
