// The small questions the program asks the local sync database about team
// rows, members and sessions, answered from rows written straight into it.
#include "tests/sync/cloud/CloudFixture.h"

#include "model/money/Currency.h"

namespace {

// Writes team, employee and session rows straight into the local sync database with SQL through
// peek, then puts each question to dravik and compares the answer with those rows. SetUp runs
// before each test, so every test starts by adding the same project P1 and the same employees; the
// permission and session tests add rows of their own. Only the rate test lets dravik write, and it
// reads the result back through peek. Several expected values rest on the exact rows of SetUp, so
// a change there must be carried into the tests.
class TeamAndSessionLookups : public CloudFixture {
protected:
    void SetUp() override {
        CloudFixture::SetUp();
        dravik->mCurrentUserName = user;
        // The rate test needs this pair: one member with a rate and one without, so a write that
        // reaches the wrong row shows up as a changed NULL.
        peek->exec("INSERT INTO proj2emp (project_guid, email, zgroup_id, allowed_to_see_others, "
                   "allowed_to_see_rates, rate) VALUES ('P1', 'dana@x.test', 5, '1', '0', '5000'), "
                   "('P1', 'bo@x.test', 5, '0', '1', NULL)");
        // Guid 601 goes in twice, on both sides of 602, so the group lookup can show that it
        // neither merges repeats nor sorts. Only 603 sits in group 4.
        peek->exec("INSERT INTO employee (guid, first, last, initials, email, zuser_id, zgroup_id) VALUES "
                   "(601, 'Dana', 'Lee', 'DL', 'dana@x.test', 601, 0), (602, '', 'Lee', 'L', 'lee@x.test', 602, 0), "
                   "(603, '', '', '', 'none@x.test', 603, 4), (601, 'Dana', 'Lee', 'DL', 'dana@x.test', 601, 0)");
    }
    // ifnull turns a missing rate into the word NULL, which keeps it apart from a missing row. Two
    // matching rows would show as two values with a comma between.
    QString rateOf(const QString& email) {
        const QStringList r = peek->rows("SELECT ifnull(rate, 'NULL') FROM proj2emp WHERE project_guid = 'P1' AND "
                                         "email = '" + email + "'");
        return r.join(',');
    }
};

TEST_F(TeamAndSessionLookups, TeamRowsOfAProjectByItsUID) {
    const struct {
        const char* id;
        const char* uid;
        const char* emails;
    } cases[] = {
        {"c07 padded", "  P1 ", "bo@x.test,dana@x.test"},
        {"c07 tab and newline", "\tP1\n", "bo@x.test,dana@x.test"},
        {"c07 none", "P9", ""},
        {"c07 case of the UID counts", "p1", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        QStringList emails;
        for (const auto& row : dravik->GetEmailsForProject(QString::fromLatin1(c.uid)))
            emails << row.email;
        // Sorted because the order of the team rows is not under test: dana is inserted before bo,
        // yet the expected text has bo first.
        emails.sort();
        EXPECT_EQ(emails.join(',').toStdString(), c.emails);
    }
}

TEST_F(TeamAndSessionLookups, MembersByAddressAndId) {
    // c08: the address as passed, blanks around it count.
    EXPECT_EQ(dravik->GetEmpByEmail("dana@x.test"), 601);
    // Unlike the project UID above, the address is not trimmed, so one trailing blank is enough to
    // miss the row and get 0.
    EXPECT_EQ(dravik->GetEmpByEmail("dana@x.test "), 0);
    EXPECT_EQ(dravik->GetEmpByEmail("nobody@x.test"), 0);
    // c09: names joined by exactly one space.
    EXPECT_EQ(dravik->GetEmpFullNameByGUID("601"), "Dana Lee");
    EXPECT_EQ(dravik->GetEmpFullNameByGUID("602"), " Lee");
    // With both names empty only the joining space is left, and it is not trimmed away.
    EXPECT_EQ(dravik->GetEmpFullNameByGUID("603"), " ");
    EXPECT_EQ(dravik->GetEmpFullNameByGUID("999"), "");
    EXPECT_EQ(dravik->GetEmpInitialsByGUID("601"), "DL");
    // c12: the group's rows in order, a member held twice listed twice.
    EXPECT_EQ(dravik->GetEmployeesForGroupID(0).join(','), "601,602,601");
    EXPECT_EQ(dravik->GetEmployeesForGroupID(4).join(','), "603");
    EXPECT_TRUE(dravik->GetEmployeesForGroupID(7).isEmpty());
    // c10: a column found whatever its letter case; no such table.
    EXPECT_TRUE(dravik->CheckColumnExists("proj2emp", "RATE"));
    // The whole name must match: "rates" is also the tail of allowed_to_see_rates, so a search for
    // part of a name would wrongly say yes.
    EXPECT_FALSE(dravik->CheckColumnExists("proj2emp", "rates"));
    EXPECT_FALSE(dravik->CheckColumnExists("nosuch", "rate"));
}

TEST_F(TeamAndSessionLookups, RatesWrittenAsWholeHundredths) {
    // The order matters. The case without a rate follows a stored 0, so it shows that a rate is
    // cleared, and the last case leaves a rate behind for the count after the loop. 0.125 is 12.5
    // hundredths and must round up to 13, where cutting off would store 12.
    const struct {
        const char* id;
        std::optional<Currency> rate;
        const char* stored;
    } cases[] = {
        {"c13 7.50", Currency::fromCents(750), "750"},
        {"c13 zero is a rate", Currency::fromCents(0), "0"},
        {"c13 none", std::nullopt, "NULL"},
        {"c13 a tenth of a cent", Currency::fromDouble(0.125), "13"},
        {"c13 huge", Currency::fromCents(99999999), "99999999"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        dravik->SetProjectEmployeeRate("P1", "dana@x.test", c.rate);
        EXPECT_EQ(rateOf("dana@x.test").toStdString(), c.stored);
        EXPECT_EQ(rateOf("bo@x.test").toStdString(), "NULL") << "another member's row";
    }
    // An address without a row changes nothing.
    dravik->SetProjectEmployeeRate("P1", "eve@x.test", Currency::fromCents(100));
    // Only dana's 99999999 from the last case counts: bo is still NULL, and a row made for eve
    // would raise this to 2.
    EXPECT_EQ(peek->rows("SELECT count(*) FROM proj2emp WHERE rate IS NOT NULL").join(','), "1");
    EXPECT_TRUE(dravik->GetHaveProjectRates());
}

TEST_F(TeamAndSessionLookups, OnlyAOneGrantsARight) {
    const struct {
        const char* id;
        const char* stored;  // SQL value of both permission columns
        bool allowed;
    } cases[] = {
        {"c14 one", "'1'", true},       {"c14 zero", "'0'", false},  {"c14 null", "NULL", false},
        {"c14 yes", "'yes'", false},    {"c14 01", "'01'", false},   {"c14 spaced", "' 1'", false},
        {"c14 integer one", "1", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        // Clears the row of the case before, since the team list below must hold exactly one.
        peek->exec("DELETE FROM proj2emp WHERE project_guid = 'P2'");
        // arg fills both %1 places with the same text. The stored values bring their own SQL
        // quotes, which is how '1' as text and a bare 1 are both tried.
        peek->exec(QStringLiteral("INSERT INTO proj2emp (project_guid, email, zgroup_id, allowed_to_see_others, "
                                  "allowed_to_see_rates) VALUES ('P2', 'ann@example.org', 5, %1, %1)")
                       .arg(QLatin1String(c.stored)));
        const auto rights = dravik->GetProjectPermissions("P2");
        ASSERT_TRUE(rights);
        EXPECT_EQ(rights->seeOthers, c.allowed);
        EXPECT_EQ(rights->seeRates, c.allowed);
        const auto rows = dravik->GetEmailsForProject("P2");
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_EQ(rows[0].seeOthers, c.allowed) << "the team list reads the same row";
        EXPECT_EQ(rows[0].seeRates, c.allowed);
    }
    // A project with no team row still gets an answer, with both rights off, rather than an empty
    // optional.
    const auto none = dravik->GetProjectPermissions("P9");
    ASSERT_TRUE(none);
    EXPECT_FALSE(none->seeOthers);
    EXPECT_FALSE(none->seeRates);
}

TEST_F(TeamAndSessionLookups, ASessionAlreadyThere) {
    // The two sessions share project and category but differ in date, notes and expense; the timed
    // one has NULL as its expense.
    peek->exec("INSERT INTO session (guid, project_guid, category_guid, date, expense, notes) VALUES "
               "('S-timed', 'P1', 'C1', 1700000000, NULL, 'Design'), "
               "('S-exp', 'P1', 'C1', 1700000100, 1234, 'Taxi')");
    const struct {
        const char* id;
        quint64 date;
        // 0 stands for no expense and matches the NULL of S-timed.
        qint64 expense;
        const char* notes;
        // Guid of a session the search must skip, so that a session can be checked for a double
        // without finding itself.
        const char* leaveOut;
        const char* found;
    } cases[] = {
        // An expense asked about is not the timed session of the same
        // second and notes: taking it for one would drop the expense.
        {"c11 timed, an amount asked", 1700000000, 1234, "Design", "", ""},
        {"c11 timed, no amount", 1700000000, 0, "Design", "", "S-timed"},
        {"c11 notes in another case", 1700000000, 0, "design", "", ""},
        {"c11 notes with a blank", 1700000000, 0, "Design ", "", ""},
        {"c11 a second later", 1700000001, 0, "Design", "", ""},
        {"c11 never itself", 1700000000, 0, "Design", "S-timed", ""},
        {"c11 same expense", 1700000100, 1234, "Taxi", "", "S-exp"},
        {"c11 other expense", 1700000100, 1235, "Taxi", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(dravik->FindSession(c.date, "P1", "C1", c.expense, QString::fromUtf8(c.notes),
                                      QString::fromLatin1(c.leaveOut))
                      .toStdString(),
                  c.found);
    }
}

}  // namespace
