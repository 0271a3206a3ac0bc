// The checks the helper puts on the local tables take every value the desktop
// writes into its columns (texts of notes and names, whole numbers, rates),
// and refuse only what the server's column type cannot hold.
#include "SgTest.h"

#include "common/dvk_parse_defin.h"
#include "dnativesqlite/dnativesqlite.h"

#include <string>

namespace {

class DesktopColumnChecks : public SgTest {
protected:
    void SetUp() override
    {
        SgTest::SetUp();
        psql = dvk__get_sqlite_functions();
        ASSERT_EQ(psql->open_v2(":memory:", &psdb, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE), SQLITE_OK);
    }
    void TearDown() override
    {
        psql->close(psdb);
        SgTest::TearDown();
    }
    // A one-column table "t" of that type with its check before every insert.
    void column(const char* type, SG_int32 width)
    {
        SG_string* expr = nullptr;
        dvk_schema__get_validation_expression(pCtx, type, width, -1, "v", &expr);
        ASSERT_NO_SG_ERR();
        const std::string statements[] = {
            "DROP TABLE IF EXISTS t",
            std::string("CREATE TABLE t (\"v\" ") + dvk_abstract_type_to_sqlite_decl(type) + ")",
            std::string("CREATE TRIGGER chk BEFORE INSERT ON t BEGIN\n") + SG_string__sz(expr) + ";\nEND",
        };
        SG_string__free(pCtx, expr);
        for (const std::string& sql : statements) {
            sqlite_fun__exec(pCtx, psql, psdb, sql.c_str());
            ASSERT_NO_SG_ERR() << sql;
        }
    }
    // Inserts a text bound as a parameter, or an SQL literal; "" when taken,
    // otherwise the message of the refusal.
    std::string insertText(const std::string& text) { return insert("?", &text); }
    std::string insertLiteral(const std::string& literal) { return insert(literal, nullptr); }

    const dvk_sqlite_functions* psql = nullptr;
    sqlite3* psdb = nullptr;

private:
    std::string insert(const std::string& value, const std::string* text)
    {
        sqlite3_stmt* st = nullptr;
        const std::string sql = "INSERT INTO t VALUES (" + value + ")";
        EXPECT_EQ(psql->prepare_v2(psdb, sql.c_str(), &st), SQLITE_OK) << sql;
        if (text)
            psql->bind_text(st, 1, text->c_str());
        const int rc = psql->step(st);
        psql->finalize(st);
        return rc == SQLITE_DONE ? "" : psql->errmsg(psdb);
    }
};

std::string times(const std::string& piece, int n)
{
    std::string s;
    for (int i = 0; i < n; i++)
        s += piece;
    return s;
}

// S1: the desktop's text columns have no width; anything it holds is taken.
TEST_F(DesktopColumnChecks, NotesOfAnyContentAreTaken)
{
    column("text", 0);
    const std::string smiley = "\xf0\x9f\x98\x80";
    const char* const texts[] = {"", "one\r\ntwo\rthree\ttab", "a\xe2\x80\xa8" "b\xc2\xa0" "c", "&<b>'\"",
                                 "=1+2", "-@x", "\xd7\xa9\xd7\x9c\xd7\x95\xd7\x9d"};
    for (const char* t : texts)
        EXPECT_EQ(insertText(t), "") << t;
    EXPECT_EQ(insertText(times(smiley + "x\r\n", 5000)), "");
}

// S1: a width counts characters, a four-byte one as one.
TEST_F(DesktopColumnChecks, WidthCountsCharacters)
{
    column("text", 10);
    const std::string smiley = "\xf0\x9f\x98\x80";
    EXPECT_EQ(insertText(times(smiley, 10)), "");
    EXPECT_EQ(insertText(times(smiley, 11)), "[v] constraint violation: width exceeded: 10");
}

// S2: whole numbers and rates at their limits.
TEST_F(DesktopColumnChecks, NumbersAtTheirLimits)
{
    const struct {
        const char* type;
        const char* literal;
        bool taken;
    } rows[] = {
        {"sint64", "-9223372036854775808", true},
        {"sint64", "9223372036854775807", true},
        {"sint64", "0", true},
        {"sint64", "'12'", true},  // the column's affinity makes it a number first
        {"sint64", "'abc'", false},
        {"sint64", "1.5", false},
        {"real8", "3", true},
        {"real8", "0.1", true},
        {"real8", "-1e300", true},
        {"real8", "'x'", false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.type) + " " + row.literal);
        column(row.type, -1);
        const std::string refused = insertLiteral(row.literal);
        if (row.taken)
            EXPECT_EQ(refused, "");
        else
            EXPECT_NE(refused.find("[v] constraint violation: type mismatch"), std::string::npos) << refused;
    }
}

// F1 to F4: dates, date-times and times at leap days, the year's turn and the
// clock changes are taken; days and hours that do not exist are refused.
TEST_F(DesktopColumnChecks, DatesAndTimesAtTheirEdges)
{
    const struct {
        const char* type;
        const char* text;
        bool taken;
    } rows[] = {
        {"date", "2024-02-29", true},
        {"date", "2000-02-29", true},
        {"date", "2024-12-31", true},
        {"date", "2025-01-01", true},
        {"date", "2023-02-29", false},
        {"date", "1900-02-29", false},
        {"date", "2024-2-3", false},
        {"date", "2024-02-30", false},
        {"date", "0000-12-31", false},
        {"datetime", "2024-02-29 23:59:59", true},
        {"datetime", "2024-02-29T23:59:59.999", true},
        {"datetime", "2024-03-31 02:30:00", true},  // a wall-clock text with no zone
        {"datetime", "2024-10-27 02:30:00", true},
        {"datetime", "2024-12-31 23:59", true},
        {"datetime", "2023-02-29 00:00:00", false},
        {"datetime", "2024-12-31 24:00:00", false},
        {"datetime", "2023-02-29T10:00", false},
        {"datetime", "2024-04-31 10:00:00.123", false},
        {"datetime", "2024-12-31T24:00", false},
        {"time", "23:59:59.999", true},
        {"time", "00:00:00", true},
        {"time", "24:00:00", false},
        {"time", "12:60:00", false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.type) + " " + row.text);
        column(row.type, -1);
        const std::string refused = insertText(row.text);
        if (row.taken)
            EXPECT_EQ(refused, "");
        else
            EXPECT_NE(refused.find("[v] constraint violation: invalid"), std::string::npos) << refused;
    }
    // F1: the width counts characters of any size.
    column("text", 10);
    EXPECT_EQ(insertText(times("\xc3\xa9", 10)), "");
    EXPECT_EQ(insertText(times("a", 11)), "[v] constraint violation: width exceeded: 10");
}

} // namespace
