// A member's rate stored through the controller finds her team row however
// another program wrote the address in it (blanks, no-break spaces, line
// ends, letter case in any script), and never the row of another person
// whose address only folds alike.

#include "tests/sync/cloud/CloudFixture.h"
#include "tests/support/QtPrinters.h"

#include <optional>

class TeamRatesOfRowsWrittenElsewhere : public CloudFixture {};

TEST_F(TeamRatesOfRowsWrittenElsewhere, RateReachesHerRowAndNoOther) {
    const QString nbsp(QChar(0x00A0));
    struct Case {
        const char* id;
        QString stored;  // the address as another program wrote the row
        QString given;   // the address the rate is stored under
        std::optional<Currency> rate;
        QString expected;  // the row's rate afterwards
    };
    const Case cases[] = {
        {"c09-cents", QStringLiteral("dana@x.com"), QStringLiteral("dana@x.com"), Currency::fromDouble(19.99),
         QStringLiteral("1999")},
        {"c09-half-cent", QStringLiteral("dana@x.com"), QStringLiteral("dana@x.com"), Currency::fromDouble(7.505),
         QStringLiteral("751")},
        {"c09-zero", QStringLiteral("dana@x.com"), QStringLiteral("dana@x.com"), Currency::fromUnits(0),
         QStringLiteral("0")},
        {"c09-cleared", QStringLiteral("dana@x.com"), QStringLiteral("dana@x.com"), std::nullopt,
         QStringLiteral("NULL")},
        {"c01-nbsp-after", QStringLiteral("dana@x.com") + nbsp, QStringLiteral("dana@x.com"),
         Currency::fromUnits(40), QStringLiteral("4000")},
        {"c01-nbsp-before-upper", nbsp + QStringLiteral("DANA@x.com"), QStringLiteral("dana@x.com"),
         Currency::fromUnits(40), QStringLiteral("4000")},
        {"c01-ideographic-space", QStringLiteral("dana@x.com") + QChar(0x3000), QStringLiteral("dana@x.com"),
         Currency::fromUnits(40), QStringLiteral("4000")},
        {"c01-tab-crlf", QStringLiteral("\tdana@x.com\r\n"), QStringLiteral(" Dana@X.com "),
         Currency::fromUnits(40), QStringLiteral("4000")},
        {"c01-clear-nbsp", QStringLiteral("dana@x.com") + nbsp, QStringLiteral("dana@x.com"), std::nullopt,
         QStringLiteral("NULL")},
        {"c03-sharp-s-other-person", QStringLiteral("strauss@x.de"), QString::fromUtf8("strauß@x.de"),
         Currency::fromUnits(40), QStringLiteral("1000")},
        {"c05-dotless-i-other-person", QStringLiteral("ilker@x.de"), QString::fromUtf8("ılker@x.de"),
         Currency::fromUnits(40), QStringLiteral("1000")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        peek->exec("DELETE FROM proj2emp");
        sqlite3_stmt* st = nullptr;
        ASSERT_EQ(sqlite3_prepare_v2(peek->db,
                                     "INSERT INTO proj2emp (project_guid, email, zgroup_id, allowed_to_see_others, "
                                     "allowed_to_see_rates, rate) VALUES ('P-1', ?, 9, 1, 1, '1000')",
                                     -1, &st, nullptr),
                  SQLITE_OK);
        const QByteArray stored = c.stored.toUtf8();
        sqlite3_bind_text(st, 1, stored.constData(), int(stored.size()), SQLITE_TRANSIENT);
        ASSERT_EQ(sqlite3_step(st), SQLITE_DONE);
        sqlite3_finalize(st);
        // Another project's row of the same person stays as it was.
        peek->exec("INSERT INTO proj2emp (project_guid, email, zgroup_id, allowed_to_see_others, "
                   "allowed_to_see_rates, rate) VALUES ('P-2', 'dana@x.com', 8, 1, 1, '1000')");

        dravik->SetProjectEmployeeRate(QStringLiteral("P-1"), c.given, c.rate);

        EXPECT_EQ(peek->one("SELECT ifnull(rate, 'NULL') FROM proj2emp WHERE project_guid = 'P-1'"), c.expected);
        EXPECT_EQ(peek->one("SELECT rate FROM proj2emp WHERE project_guid = 'P-2'"), QStringLiteral("1000"));
        EXPECT_EQ(peek->one("SELECT count(*) FROM proj2emp"), QStringLiteral("2"));
    }
}
