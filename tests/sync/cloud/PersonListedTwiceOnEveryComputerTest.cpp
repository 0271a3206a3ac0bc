// One person held twice on a shared project's team (her address in two
// letter cases, two rows with different rights and rates), one of her rows
// rewritten on one computer or the other, then a computer that signs in
// afresh: what she may see and the rate she is billed at come from the same
// row on every computer of the account.
#include "tests/sync/cloud/TwoComputers.h"

namespace {

class PersonListedTwiceOnEveryComputer : public TwoComputers {
protected:
    // The commands of this test beside carryOut's:
    //   sql|<statement>      run on the local sync database ("ok" or the error)
    //   team|<project uid>   the signed-in member's rights, then the rows in
    //                        the order every reader meets them
    QStringList carry(const QString& line) {
        const QStringList f = line.split('|');
        if (f[0] == "sql") {
            const DBResult r = dravik->DB.exec(f.value(1));
            dravik->HaveLocalChangesToUpload = true;
            return {r.ok() ? QStringLiteral("ok") : "failed: " + r.outcome.message};
        }
        if (f[0] == "team") {
            const auto rights = dravik->GetProjectPermissions(f.value(1));
            QStringList out{rights ? QStringLiteral("her rights: team %1 money %2")
                                         .arg(int(rights->seeOthers))
                                         .arg(int(rights->seeRates))
                                   : QStringLiteral("her rights: none")};
            for (const auto& row : dravik->GetEmailsForProject(f.value(1)))
                out << QStringLiteral("%1 %2 %3 %4")
                           .arg(row.email)
                           .arg(int(row.seeOthers))
                           .arg(int(row.seeRates))
                           .arg(row.rate.value_or(QStringLiteral("-")));
            return out;
        }
        return carryOut(line);
    }
    // A fresh start with no local sync database: a new computer signing in.
    void signInAsANewComputer() {
        quit();
        for (const char* suffix : {"", "-wal", "-shm"})
            QFile::remove(DravikBase::LocalDBPath(user.name) + QString::fromLatin1(suffix));
        startAgain();
    }
};

// The other computer: started by TheSameRowStandsOnEveryComputer only.
TEST_F(PersonListedTwiceOnEveryComputer, OtherComputer) {
    if (!isOther())
        GTEST_SKIP() << "started by PersonListedTwiceOnEveryComputer.TheSameRowStandsOnEveryComputer";
    serveAsOther([this](const QString& line) { return carry(line); });
}

TEST_F(PersonListedTwiceOnEveryComputer, TheSameRowStandsOnEveryComputer) {
    if (isOther())
        GTEST_SKIP();
    struct Case {
        const char* id;
        bool onThis;          // the rewrite is made on this computer (A), else on B
        const char* rewrite;  // SET clause of the update
        const char* address;  // the row rewritten
        const char* rights;   // what she holds afterwards
        const char* later;    // her row every reader takes, shown last
    } cases[] = {
        {"c01 her first row's rights rewritten here", true, "allowed_to_see_others = 0, allowed_to_see_rates = 0",
         "ann@example.org", "her rights: team 0 money 0", "ann@example.org 0 0 500"},
        {"c02 her first row's rights rewritten there", false, "allowed_to_see_others = 0, allowed_to_see_rates = 0",
         "ann@example.org", "her rights: team 0 money 0", "ann@example.org 0 0 500"},
        {"c04 her second row's rights rewritten there", false, "allowed_to_see_rates = 0", "Ann@Example.org",
         "her rights: team 1 money 0", "Ann@Example.org 1 0 900"},
        {"c05 her first row's rate rewritten here", true, "rate = '1250'", "ann@example.org",
         "her rights: team 1 money 1", "ann@example.org 1 1 1250"},
    };
    const auto uid = [](int k) { return QStringLiteral("P-twice-%1").arg(k); };
    const auto team = [&](int k) { return QStringLiteral("team|") + uid(k); };

    ASSERT_NO_FATAL_FAILURE(startServersAndSignIn(900));
    QStringList writes;
    for (int k = 0; k < int(std::size(cases)); ++k)
        writes << QStringLiteral("sql|INSERT INTO proj2emp (project_guid, email, zgroup_id, allowed_to_see_others, "
                                 "allowed_to_see_rates, rate) VALUES ('%1', 'ann@example.org', 9, 1, 1, '500'), "
                                 "('%1', 'Ann@Example.org', 9, 1, 1, '900')")
                      .arg(uid(k));
    for (const QString& w : writes)
        ASSERT_EQ(carry(w), QStringList({"ok"}));
    EXPECT_EQ(onThis({"sync"}), QStringList({"synced"}));
    startOther(QStringLiteral("PersonListedTwiceOnEveryComputer.OtherComputer"));
    EXPECT_EQ(onOther({"sync"}), QStringList({"synced"}));

    // Each case's rewrite, each on its own computer, then both sync in turn.
    for (int k = 0; k < int(std::size(cases)); ++k) {
        const QString sql = QStringLiteral("sql|UPDATE proj2emp SET %1 WHERE project_guid = '%2' AND email = '%3'")
                                .arg(QString::fromLatin1(cases[k].rewrite), uid(k),
                                     QString::fromLatin1(cases[k].address));
        EXPECT_EQ(cases[k].onThis ? carry(sql) : onOther({sql}), QStringList({"ok"})) << cases[k].id;
    }
    ASSERT_NO_FATAL_FAILURE(syncInTurn(true, 2));

    std::vector<QStringList> here, there;
    for (int k = 0; k < int(std::size(cases)); ++k) {
        SCOPED_TRACE(cases[k].id);
        here.push_back(carry(team(k)));
        there.push_back(onOther({team(k)}));
        ASSERT_EQ(here.back().size(), 3) << here.back().join('\n').toStdString();
        // The row rewritten last is her later row: she holds what it says.
        EXPECT_EQ(here.back().value(0), cases[k].rights);
        EXPECT_EQ(here.back().value(2), cases[k].later);
        EXPECT_EQ(there.back().join('\n').toStdString(), here.back().join('\n').toStdString()) << "A against B";
    }
    stopOther();

    // c03: a new computer signs in to the same account.
    ASSERT_NO_FATAL_FAILURE(signInAsANewComputer());
    for (int k = 0; k < int(std::size(cases)); ++k) {
        SCOPED_TRACE(std::string(cases[k].id) + ", c03 a new computer");
        EXPECT_EQ(carry(team(k)).join('\n').toStdString(), there[k].join('\n').toStdString());
    }
}

}  // namespace
