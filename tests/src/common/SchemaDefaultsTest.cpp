/*
 * Checks how default-value texts such as "((0))" become SQLite defaults, or nothing, or an error.
 * A table of rows goes through one helper that reduces the three outcomes to a string. The later
 * tests call the neighbouring functions directly: the yes/no check by type number, the scaling of
 * decimals, the test for a single literal and the parser for functions without arguments. They
 * share the error state in pCtx, so an expected failure is cleared before the next call.
 */
#include "SgTest.h"

#include "common/dvk_parse_defin.h"

#include <string>

namespace {

class SchemaDefaults : public SgTest
{
protected:
    // The translation, "(null)" for no default, "ERR" for a failure.
    std::string fix(const char* type, int scale, const char* text)
    {
        char* psz = nullptr;
        dvk_fix_mssql_defval(pCtx, type, scale, text, &psz);
        if (SG_context__has_err(pCtx))
        {
            // The description is saved before the reset, because the reset clears the error it is
            // read from. The next row then starts without an error.
            last_description = description();
            SG_context__err_reset(pCtx);
            return "ERR";
        }
        // A null pointer becomes "(null)" with parentheses, which keeps it apart from a translated
        // NULL: the blob row "(null)" yields the text "null".
        std::string s = psz ? psz : "(null)";
        _sg_free(pCtx, psz);
        return s;
    }
    std::string last_description;
};

TEST_F(SchemaDefaults, HostDefaultsTranslateByType)
{
    // Scaled types yield integers: money8 counts ten-thousandths, so 12.5 becomes 125000, and
    // decimal with scale 2 turns -1.25 into -125. With scale 1 the same digits would leave 12.5,
    // which is no integer, hence the error.
    const struct
    {
        const char* type;
        int scale;
        const char* text;
        const char* expected;
    } rows[] = {
        {"uint8", 0, "((0))", "0"},
        {"uint8", 0, "((256))", "(null)"},
        {"sint16", 0, "((-1))", "-1"},
        {"sint32", 0, "((2147483647))", "2147483647"},
        {"text", 0, "(N'abc')", "'abc'"},
        {"text", 0, "('abc')", "'abc'"},
        {"text", 0, "(abc)", "(null)"},
        {"sint32", 0, "(NULL)", "NULL"},
        {"blob", 0, "(null)", "null"},
        {"money8", 0, "((12.5))", "125000"},
        {"money8", 0, "((-12.5))", "-125000"},
        {"text", 0, "(N'O''Brien')", "'O''Brien'"},
        {"text", 0, "('')", "''"},
        {"sint64", 0, "((0))", "0"},
        {"decimal", 2, "((-1.25))", "-125"},
        {"decimal", 1, "((1.25))", "ERR"},
        {"datetime", 0, "(getutcdate())", "(datetime('now'))"},
        {"date", 0, "(SYSUTCDATETIME())", "(date('now'))"},
        {"time", 0, "(getutcdate())", "(time('now'))"},
        {"datetime", 0, "(getdate())", "(null)"},
        {"guid", 0, "(newid())", "(randomblob(16))"},
        {"guid", 0, "NEWID()", "(randomblob(16))"},
        {"guid", 0, "('0ABC')", "(null)"},
        {"blob", 0, "(0x0A0B)", "x'0A0B'"},
        {"blob", 0, "(0xG0A1)", "(null)"},
        {"blob", 0, "(0x0A0)", "(null)"},
        {"blob", 0, "('abc')", "(null)"},
        {"uint1", 0, "(('True'))", "1"},
        {"uint1", 0, "(('false'))", "0"},
        {"uint1", 0, "((1))", "1"},
        {"uint1", 0, "((2))", "(null)"},
        {"uint1", 0, "(('yes'))", "ERR"},
        {"real8", 0, "((1.5))", "1.5"},
        {"date", 0, "('2024-02-03')", "'2024-02-03'"},
        {"identity", 0, "((1))", "(null)"},
        {"sint32", 0, "", "(null)"},
        {"text", 0, "(())", "(null)"},
        {"text", 0, "(('a')", "(null)"},
        {"text", 0, "('a'))", "(null)"},
        {"text", 0, "('a') ; DROP TABLE x", "(null)"},
        {"money8", 0, "((92233720368547758.07))", "ERR"}, // beyond 64 bits once scaled
    };
    for (const auto& r : rows)
        EXPECT_EQ(fix(r.type, r.scale, r.text), r.expected) << r.type << " " << r.text;

    // This input is translated again because last_description keeps only the latest failure, and
    // later rows of the table fail too.
    EXPECT_EQ(fix("decimal", 1, "((1.25))"), "ERR");
    EXPECT_EQ(last_description, "problem with decimal string for scale=1: 1.25");
}

TEST_F(SchemaDefaults, LegitimacyByHostTypeNumber)
{
    EXPECT_EQ(dvk_is_defval_legit("((0))", 48, 0), 1);
    EXPECT_EQ(dvk_is_defval_legit("((256))", 48, 0), 0);
    EXPECT_EQ(dvk_is_defval_legit("(newid())", 36, 0), 1);
    EXPECT_EQ(dvk_is_defval_legit("((1.25))", 106, 1), 0) << "a failure reads as false";
    EXPECT_EQ(dvk_is_defval_legit("((0))", 999, 0), 0) << "unknown type number";
}

TEST_F(SchemaDefaults, ScaledIntegersAndConstants)
{
    SG_int64 v = 0;
    dvk_convert_decimal_constant_to_scaled_integer(pCtx, "7", 0, &v);
    EXPECT_EQ(v, 7);
    dvk_convert_decimal_constant_to_scaled_integer(pCtx, "1.5", 0, &v);
    EXPECT_EQ(takeErr(), SG_ERR_UNSPECIFIED);
    dvk_convert_decimal_constant_to_scaled_integer(pCtx, "1.2.3", 4, &v);
    EXPECT_EQ(takeErr(), SG_ERR_UNSPECIFIED);
    dvk_convert_decimal_constant_to_scaled_integer(pCtx, "1e5", 4, &v);
    EXPECT_EQ(takeErr(), SG_ERR_INT_PARSE);

    SG_int32 ok = -1;
    is_valid_constant(pCtx, "uint8", "12", &ok);
    EXPECT_EQ(ok, 1);
    is_valid_constant(pCtx, "uint8", "300", &ok);
    EXPECT_NE(description().find("out of range: uint8"), std::string::npos);
    // description() leaves the error in place, so it is reset by hand here.
    SG_context__err_reset(pCtx);
    is_valid_constant(pCtx, "uint8", "1); DROP TABLE foo; --", &ok);
    EXPECT_EQ(takeErr(), SG_ERR_INVALIDARG) << "a constant is one literal";

    char* name = nullptr;
    parse_mssql_defval_func_no_args(pCtx, "((getdate()))", &name);
    EXPECT_STREQ(name, "getdate");
    _sg_free(pCtx, name);
    // The freed pointer is cleared, as the next check expects null when the function has an
    // argument.
    name = nullptr;
    parse_mssql_defval_func_no_args(pCtx, "(getdate(1))", &name);
    EXPECT_EQ(name, nullptr);
    EXPECT_NO_SG_ERR();
}

} // namespace
