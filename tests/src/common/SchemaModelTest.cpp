/*
 * Loads a JSON schema of tables, columns and keys and checks what the library derives from it: SQL
 * text, column lists, diffs, reference graphs and a reduced JSON form. Tests on SchemaModel
 * compare the results as text. SchemaInSqlite goes further and runs the generated definitions and
 * validation expressions in an in-memory database, to see that values are accepted or refused as
 * the text promises. The helpers read the schema in psk, while psk2 holds a second one for a test.
 * Library calls report through pCtx, so a test that expects an error has to clear it before it
 * goes on.
 */
#include "SgTest.h"
#include "TestPaths.h"

#include "common/dvk_parse_defin.h"
#include "dnativesqlite/dnativesqlite.h"

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Fixture with the small schema already loaded in psk. Its helpers turn library results into
// std::string or vectors, and some of them also release what they are given, so a pointer passed
// to take() or strings() must not be used again.
class SchemaModel : public SgTest
{
protected:
    void SetUp() override
    {
        SgTest::SetUp();
        dvk_schema__from_json(pCtx, src_fixture("schema_small.json").c_str(), &psk);
        ASSERT_NO_SG_ERR();
        ASSERT_NE(psk, nullptr);
    }
    void TearDown() override
    {
        // Both schemas go before the base class is torn down, because these calls still need pCtx.
        // A test that never loads psk2 passes a null schema here, which nullfree has to accept.
        dvk_schema__nullfree(pCtx, &psk);
        dvk_schema__nullfree(pCtx, &psk2);
        SgTest::TearDown();
    }
    // The caller owns the result. The tests put it in psk2, where TearDown releases it; a test
    // that loads several schemas has to free the earlier one itself.
    dvk_schema* load(const char* json)
    {
        dvk_schema* p = nullptr;
        dvk_schema__from_json(pCtx, json, &p);
        EXPECT_NO_SG_ERR();
        return p;
    }
    // The definition text is not freed here, unlike the SG_string results that go through take().
    // It is copied into the returned string, so it can be kept across later calls. The helper
    // reads psk only; a test that wants it to see another schema has to swap the pointers first.
    std::string defin(const char* tbl, const char* col)
    {
        const char* psz = nullptr;
        dvk_schema__get_col_defin(pCtx, psk, tbl, col, &psz);
        EXPECT_NO_SG_ERR();
        return psz ? psz : "(null)";
    }
    // Copies the text and frees the string. The caller's pointer is passed by value and still
    // holds the old address afterwards, so it must be set to null before a call that is expected
    // to fail and leave it untouched.
    std::string take(SG_string* pstr)
    {
        std::string s = pstr ? SG_string__sz(pstr) : "(null)";
        SG_string__free(pCtx, pstr);
        return s;
    }
    std::string validation(const char* tbl, const char* col)
    {
        SG_string* pstr = nullptr;
        dvk_schema__get_col_validation_expression(pCtx, psk, tbl, col, &pstr);
        EXPECT_NO_SG_ERR();
        return take(pstr);
    }
    // Copies the array into a vector and frees it. A null array gives an empty vector, so a
    // comparison through this helper cannot tell a missing list from an empty one; where that
    // matters, the test compares the pointer itself. The method is static and therefore takes pCtx
    // as a parameter.
    static std::vector<std::string> strings(SG_context* pCtx, SG_varray* pva)
    {
        std::vector<std::string> v;
        if (!pva)
            return v;
        SG_uint32 n = 0;
        SG_varray__count(pCtx, pva, &n);
        for (SG_uint32 i = 0; i < n; i++)
        {
            const char* psz = nullptr;
            SG_varray__get__sz(pCtx, pva, i, &psz);
            v.push_back(psz);
        }
        SG_varray__free(pCtx, pva);
        return v;
    }

    dvk_schema* psk = nullptr;
    dvk_schema* psk2 = nullptr;
};

using V = std::vector<std::string>;

TEST_F(SchemaModel, TablesAndColumnsAreFoundByIdWithoutRegardToCase)
{
    SG_uint32 n = 0;
    dvk_schema__count_tbls(pCtx, psk, &n);
    EXPECT_EQ(n, 3u);
    const char* psz = nullptr;
    dvk_schema__get_tbl_name(pCtx, psk, "T3", &psz);
    EXPECT_STREQ(psz, "sessions");
    // Ids and names follow different rules. The id "T3" finds the table stored as t3, but the name
    // "Sessions" does not find "sessions". An unknown name gives null without an error, whereas an
    // unknown id, as below, is an error. The lookup hands back the id in its stored spelling.
    dvk_schema__find_tbl_by_name(pCtx, psk, "Sessions", &psz);
    EXPECT_EQ(psz, nullptr) << "names are compared exactly";
    dvk_schema__find_tbl_by_name(pCtx, psk, "sessions", &psz);
    EXPECT_STREQ(psz, "t3");
    dvk_schema__get_col_name(pCtx, psk, "t3", "C10", &psz);
    EXPECT_STREQ(psz, "code");
    SG_int64 txid = -1;
    dvk_schema__check_tbl_txid(pCtx, psk, "t2", &txid);
    EXPECT_EQ(txid, 11);
    EXPECT_NO_SG_ERR();

    dvk_schema__get_tbl_name(pCtx, psk, "NOPE", &psz);
    EXPECT_EQ(takeErr(), SG_ERR_UNSPECIFIED);
    dvk_schema__get_col_name(pCtx, psk, "t1", "c9", &psz);
    EXPECT_EQ(err(), SG_ERR_UNSPECIFIED);
    // The description is read while the error is still set. The message names both ids, which
    // tells a missing column in a known table from a missing table, the case that follows.
    EXPECT_EQ(description(), "col id 'c9' not found in tbl id 't1' in schema");
    SG_context__err_reset(pCtx);
    dvk_schema__get_col_name(pCtx, psk, "NOPE", "c1", &psz);
    EXPECT_EQ(description(), "table id 'NOPE' not found in schema");
    SG_context__err_reset(pCtx);

    // An empty schema has no tables; reading "tbls" creates it.
    psk2 = load("{}");
    dvk_schema__count_tbls(pCtx, psk2, &n);
    EXPECT_EQ(n, 0u);
    SG_string* pstr = nullptr;
    dvk_schema__to_json(pCtx, psk2, &pstr);
    EXPECT_EQ(take(pstr), "{\"tbls\":{}}");
}

TEST_F(SchemaModel, TypesKeysAndConstraintsAreRead)
{
    // Each row pairs the schema's own type name with the SQLite storage class its values are kept
    // in. The two differ widely: decimal is stored as a scaled integer, guid as a blob, and
    // datetime as text.
    struct Row
    {
        const char* tbl;
        const char* col;
        const char* type;
        const char* storage;
    } rows[] = {
        {"t1", "c1", "identity", "integer"}, {"t1", "c3", "decimal", "integer"}, {"t3", "c7", "guid", "blob"},
        {"t2", "c4", "real8", "real"},       {"t3", "c3", "datetime", "text"},  {"t3", "c11", "loose/text", "text"},
    };
    for (const auto& r : rows)
    {
        const char* t = nullptr;
        const char* s = nullptr;
        dvk_schema__get_col_type(pCtx, psk, r.tbl, r.col, &t, &s);
        EXPECT_STREQ(t, r.type);
        EXPECT_STREQ(s, r.storage) << r.type;
    }
    // Type names are matched with case: "Text" gets no declared type here, although columns of
    // type "text" are declared as text. "host" has none either, and its validation, tested further
    // down, refuses anything but NULL.
    EXPECT_STREQ(dvk_abstract_type_to_sqlite_decl("Text"), "");
    EXPECT_STREQ(dvk_abstract_type_to_sqlite_decl("host"), "");
    EXPECT_STREQ(dvk_abstract_type_to_sqlite_decl("money4"), "int");

    SG_int32 w = 0;
    dvk_schema__get_col_type__width(pCtx, psk, "t2", "c4", &w);
    EXPECT_EQ(w, -1);
    dvk_schema__get_col_type__precision(pCtx, psk, "t1", "c3", &w);
    EXPECT_EQ(w, 5);

    SG_bool is_text = SG_TRUE, fixed = SG_TRUE;
    // 77 is a marker. For a column that is not text, the call clears is_text but leaves the width
    // as it was, so a caller must look at is_text before it uses the width. The name argument may
    // be null when it is not wanted; otherwise the call allocates the name and the caller frees
    // it.
    SG_int64 width = 77;
    dvk_schema__get_textwidth(pCtx, psk, "t3", "c9", nullptr, &is_text, &fixed, &width);
    EXPECT_FALSE(is_text);
    EXPECT_EQ(width, 77);
    char* name = nullptr;
    dvk_schema__get_textwidth(pCtx, psk, "t3", "c10", &name, &is_text, &fixed, &width);
    EXPECT_TRUE(is_text);
    EXPECT_TRUE(fixed);
    EXPECT_EQ(width, 3);
    EXPECT_STREQ(name, "code");
    _sg_free(pCtx, name);
    EXPECT_NO_SG_ERR();

    SG_uint32 n = 0;
    // Table t2 has no "pk" member, yet its identity column counts as a key of one column. The
    // definition getter answers differently and returns null for the same table, since the column
    // text already says "primary key".
    dvk_schema__count_pk_cols(pCtx, psk, "t2", &n);
    EXPECT_EQ(n, 1u) << "the identity column is the key";
    dvk_schema__count_pk_cols(pCtx, psk, "t3", &n);
    EXPECT_EQ(n, 2u);
    const char* id = nullptr;
    const char* nm = nullptr;
    // The position counts from zero, so 1 asks for the second key column, c2.
    dvk_schema__get_nth_pk_col(pCtx, psk, "t3", 1, &id, &nm);
    EXPECT_STREQ(id, "c2");
    EXPECT_STREQ(nm, "seq");
    SG_bool b = SG_FALSE;
    dvk_schema__is_col_id_in_unique(pCtx, psk, "t3", "c4", &b);
    EXPECT_TRUE(b);

    const char* fk_name = nullptr;
    const char* ref_tbl = nullptr;
    const char* on_delete = nullptr;
    // Results that are not needed may be passed as null. The delete action is available here as
    // data, while the column definition carries it only inside an SQL comment.
    dvk_schema__get_colcon_fk(pCtx, psk, "t2", "c2", &b, &fk_name, &ref_tbl, nullptr, &on_delete, nullptr);
    EXPECT_TRUE(b);
    EXPECT_STREQ(fk_name, "fk_client");
    EXPECT_STREQ(ref_tbl, "t1");
    EXPECT_STREQ(on_delete, "CASCADE");

    SG_int64 filter = 0;
    dvk_schema__get_filter_id(pCtx, psk, &filter);
    EXPECT_EQ(filter, 7);
    SG_uint32 nulls = 0;
    dvk_schema__get_backend_info__indistinct_unique_nulls(pCtx, psk, &nulls);
    EXPECT_EQ(nulls, 1u);
    EXPECT_NO_SG_ERR();
}

// Later steps compare these texts to decide whether a table must be rebuilt.
TEST_F(SchemaModel, ColumnDefinitionsAreByteExact)
{
    struct Row
    {
        const char* tbl;
        const char* col;
        const char* expected;
    } rows[] = {
        {"t1", "c1", "\"id\" integer primary key"},
        {"t1", "c2", "\"name\" text COLLATE NOCASE CONSTRAINT \"nn_name\" NOT NULL"},
        {"t1", "c3", "\"rate\" int DEFAULT 0"},
        {"t2", "c2",
         "\"client\" int CONSTRAINT \"fk_client\" REFERENCES \"clients\" (\"id\") /* (see trigger) ON DELETE CASCADE */ "
         "ON UPDATE NO ACTION DEFERRABLE INITIALLY DEFERRED"},
        {"t2", "c3", "\"started\" text"},
        {"t2", "c4", "\"it's \"\"odd\"\"\" real CONSTRAINT \"ck_odd\" CHECK (\"it's \"\"odd\"\"\" >= 0)"},
        {"t3", "c1", "\"proj\" int NOT NULL"},
        {"t3", "c2", "\"seq\" int NOT NULL"},
        {"t3", "c5", "\"flag\" int CONSTRAINT \"df_flag\" DEFAULT (1)"},
        {"t3", "c9", "\"data\" blob"},
        {"t3", "c10", "\"code\" text COLLATE RTRIM"},
        {"t3", "c11", "\"any\" text"},
    };
    for (const auto& r : rows)
        EXPECT_EQ(defin(r.tbl, r.col), r.expected) << r.tbl << "." << r.col;
}

TEST_F(SchemaModel, TableConstraintsAndListsAreByteExact)
{
    // These texts are table constraints and are appended after the columns of a CREATE TABLE. The
    // text of fk1 holds the update action but no delete action, although the schema has SET NULL
    // for it, as the listing of constraints in a later test shows.
    const char* psz = nullptr;
    dvk_schema__get_unique_defin(pCtx, psk, "t3", "u1", &psz);
    EXPECT_STREQ(psz, "UNIQUE (\"at\",\"len\")");
    dvk_schema__get_foreignkey_defin(pCtx, psk, "t3", "fk1", &psz);
    EXPECT_STREQ(psz, "FOREIGN KEY (\"proj\") REFERENCES \"projects\" (\"id\") ON UPDATE CASCADE DEFERRABLE INITIALLY "
                      "DEFERRED");
    dvk_schema__get_check_defin(pCtx, psk, "t3", "k1", &psz);
    EXPECT_STREQ(psz, "CHECK (seq >= 0)");
    dvk_schema__get_pk_defin(pCtx, psk, "t3", &psz);
    EXPECT_STREQ(psz, "PRIMARY KEY (\"proj\",\"seq\")");
    // psz still points to the key text of t3 from the call above, so the null shows that the
    // getter writes its result even when there is no key.
    dvk_schema__get_pk_defin(pCtx, psk, "t2", &psz);
    EXPECT_EQ(psz, nullptr) << "an identity column is no \"pk\" member";
    EXPECT_NO_SG_ERR();

    SG_string* pstr = nullptr;
    dvk_schema__get_col_names_comma_separated(pCtx, psk, "t2", &pstr);
    EXPECT_EQ(take(pstr), "\"id\",\"client\",\"started\",\"it's \"\"odd\"\"\"");
    dvk_schema__get_col_ids_comma_separated(pCtx, psk, "t1", &pstr);
    EXPECT_EQ(take(pstr), "\"c1\",\"c2\",\"c3\"");
    dvk_schema__get_col_names_comma_separated_and_qualified(pCtx, psk, "t1", "OLD", &pstr);
    EXPECT_EQ(take(pstr), "\"OLD\".\"id\",\"OLD\".\"name\",\"OLD\".\"rate\"");
    dvk_schema__get_col_names_comma_separated_without_pk(pCtx, psk, "t3", &pstr);
    EXPECT_EQ(take(pstr), "\"at\",\"len\",\"flag\",\"small\",\"uid\",\"pay\",\"data\",\"code\",\"any\"");
    dvk_schema__get_pk_col_names_comma_separated(pCtx, psk, "t2", &pstr);
    EXPECT_EQ(take(pstr), "\"id\"");
    // A prefix becomes part of the quoted name, as in "old_proj", while a qualifier is quoted on
    // its own and joined with a dot, as in "z$zs_new"."proj". The first makes new column names;
    // the second refers to columns of a named row or table.
    dvk_schema__get_pk_col_names_comma_separated_and_prefixed(pCtx, psk, "t3", "old_", &pstr);
    EXPECT_EQ(take(pstr), "\"old_proj\",\"old_seq\"");
    dvk_schema__get_pk_col_names_comma_separated_and_qualified(pCtx, psk, "t3", "z$zs_new", &pstr);
    EXPECT_EQ(take(pstr), "\"z$zs_new\".\"proj\",\"z$zs_new\".\"seq\"");
    EXPECT_NO_SG_ERR();

    // A fixed-width text key column is left out without leaving a comma.
    psk2 = load("{\"tbls\":{\"t\":{\"name\":\"t\",\"cols\":{"
                "\"a\":{\"name\":\"a\",\"type\":{\"name\":\"text\",\"width\":2,\"fixed_width\":true}},"
                "\"b\":{\"name\":\"b\",\"type\":{\"name\":\"sint32\"}}},"
                "\"pk\":{\"cols\":{\"a\":null,\"b\":null}}},"
                "\"e\":{\"name\":\"e\",\"cols\":{}}}}");
    // The key is made of a and b. Column a is text of fixed width and drops out, and since it
    // comes first, a comma written before the filter is applied would leave ,"b" here.
    dvk_schema__get_pk_col_names_comma_separated__no_fixed_width_cols(pCtx, psk2, "t", &pstr);
    EXPECT_EQ(take(pstr), "\"b\"");
    // A table without columns gives an empty string and not a null pointer; take() would show the
    // latter as "(null)".
    dvk_schema__get_col_names_comma_separated(pCtx, psk2, "e", &pstr);
    EXPECT_EQ(take(pstr), "");
    EXPECT_NO_SG_ERR();
}

TEST_F(SchemaModel, ValidationExpressionsAreByteExact)
{
    // The expression is one SELECT CASE in which the first matching WHEN decides. NULL is let
    // through first, because whether it is allowed is the business of NOT NULL in the column
    // definition. Next comes the storage class, then range, width or format. RAISE(ABORT) works
    // only inside a trigger, so the text is meant for a trigger body. The first line is an SQL
    // comment, and the line break after it must stay or the SELECT would become part of the
    // comment.
    EXPECT_EQ(validation("t2", "c2"),
              "-- sint64\nSELECT CASE\nWHEN (NEW.\"client\" IS NULL) THEN 1\n"
              "WHEN (typeof(NEW.\"client\")!='integer') THEN RAISE(ABORT, '[client] constraint violation: type "
              "mismatch: sint64(integer)')\nELSE 1\nEND");
    // A real column also takes an integer, provided that it equals its own cast to real. The
    // column name appears in two quotings: with doubled double quotes as an identifier, and with a
    // doubled apostrophe inside the message, which is a string literal.
    EXPECT_EQ(validation("t2", "c4"),
              "-- real8\nSELECT CASE\nWHEN (NEW.\"it's \"\"odd\"\"\" IS NULL) THEN 1\n"
              "WHEN ( (typeof(NEW.\"it's \"\"odd\"\"\")!='real') AND ( (typeof(NEW.\"it's \"\"odd\"\"\")!='integer') OR "
              "(NEW.\"it's \"\"odd\"\"\"!=CAST(NEW.\"it's \"\"odd\"\"\" AS real)) ) ) THEN RAISE(ABORT, '[it''s "
              "\"odd\"] constraint violation: type mismatch: real8(real)')\nELSE 1\nEND");
    EXPECT_EQ(validation("t3", "c10"),
              "-- text\nSELECT CASE\nWHEN (NEW.\"code\" IS NULL) THEN 1\n"
              "WHEN (typeof(NEW.\"code\")!='text') THEN RAISE(ABORT, '[code] constraint violation: type mismatch: "
              "text(text)')\n"
              "WHEN ( length(NEW.\"code\") > 3 ) THEN RAISE(ABORT, '[code] constraint violation: width exceeded: 3')\n"
              "ELSE 1\nEND");
    // An identity column gets no type clause. It is SQLite's integer primary key, which refuses
    // other values itself with "datatype mismatch".
    EXPECT_EQ(validation("t1", "c1"), "-- identity\nSELECT CASE\nWHEN (NEW.\"id\" IS NULL) THEN 1\nELSE 1\nEND");
    // Precision is the number of digits of the stored integer. abs() removes the sign first, so
    // -12345 has five digits and passes, while 123456 has six and fails.
    EXPECT_EQ(validation("t1", "c3"),
              "-- decimal\nSELECT CASE\nWHEN (NEW.\"rate\" IS NULL) THEN 1\n"
              "WHEN (typeof(NEW.\"rate\")!='integer') THEN RAISE(ABORT, '[rate] constraint violation: type mismatch: "
              "decimal(integer)')\n"
              "WHEN ( (length(CAST (abs(NEW.\"rate\") AS TEXT)) > 5) ) THEN RAISE(ABORT, '[rate] constraint "
              "violation: precision exceeded (5)')\nELSE 1\nEND");
    // The date must have ten characters and come back unchanged from a trip through julianday().
    // For '2024-13-01' that trip yields NULL, and a comparison with NULL would not be true, so the
    // WHEN would let the value pass; coalesce() turns it into '' and the comparison then rejects
    // it. '0000-12-31' survives the trip and is caught by the lower bound.
    EXPECT_EQ(validation("t2", "c3"),
              "-- date\nSELECT CASE\nWHEN (NEW.\"started\" IS NULL) THEN 1\n"
              "WHEN (typeof(NEW.\"started\")!='text') THEN RAISE(ABORT, '[started] constraint violation: type mismatch: "
              "date(text)')\n"
              "WHEN ( (length(NEW.\"started\")!=10) OR (coalesce(date(julianday(NEW.\"started\")), '') != NEW.\"started\") OR "
              "(date(NEW.\"started\") < date(\"0001-01-01\") ) ) THEN RAISE(ABORT, '[started] constraint violation: "
              "invalid date (YYYY-MM-DD)')\nELSE 1\nEND");
    // The time text is checked in pieces. The head ends where the first length clause begins, and
    // the searches after it fix the places where clauses meet, because a line break more or less
    // changes the text.
    std::string time = validation("t3", "c4");
    EXPECT_EQ(time.substr(0, time.find("WHEN (length")),
              "-- time\nSELECT CASE\nWHEN (NEW.\"len\" IS NULL) THEN 1\nWHEN (typeof(NEW.\"len\")!='text') THEN "
              "RAISE(ABORT, '[len] constraint violation: type mismatch: time(text)')\n");
    // The eight time clauses follow each other without line breaks but the first.
    EXPECT_NE(time.find("invalid time')\nWHEN (length(NEW.\"len\")>16)"), std::string::npos);
    EXPECT_NE(time.find("invalid time')WHEN (substr(NEW.\"len\",3,1)!=':')"), std::string::npos);
    EXPECT_NE(time.find("invalid time')ELSE 1\nEND"), std::string::npos);
    // The accepted forms of a datetime are joined with OR, each as a length together with a
    // strftime() comparison. The result is cast to an integer, and 0 means that no form matched. A
    // further clause checks the date part on its own and the hour, so '2024-02-03 25:00:00' is
    // refused for its hour of 25. rtrim() is what lets trailing spaces through.
    std::string datetime = validation("t3", "c3");
    EXPECT_NE(datetime.find("WHEN (CAST( (((length(rtrim(NEW.\"at\")) = 10) AND (coalesce(strftime('%Y-%m-%d', "
                            "NEW.\"at\"), '') = rtrim(NEW.\"at\")))OR ((length"),
              std::string::npos);
    EXPECT_NE(datetime.find(") AS integer) = 0) THEN RAISE(ABORT, '[at] constraint violation: invalid datetime')"
                            "WHEN ( (coalesce(date(julianday(substr(NEW.\"at\",1,10))), '') != substr(NEW.\"at\",1,10)) OR "
                            "((length(rtrim(NEW.\"at\")) > 10) AND (cast(substr(NEW.\"at\",12,2) as integer) > 23)) ) "
                            "THEN RAISE(ABORT, '[at] constraint violation: invalid datetime')ELSE 1"),
              std::string::npos);
}

// The SQL of a whole schema runs in SQLite: tables, constraints and the type
// triggers; then each column type accepts and rejects values.
class SchemaInSqlite : public SchemaModel
{
protected:
    // The schema is loaded first, then the database is opened. SQLite is called through the
    // function table in psql rather than directly.
    void SetUp() override
    {
        SchemaModel::SetUp();
        psql = dvk__get_sqlite_functions();
        ASSERT_EQ(psql->open_v2(":memory:", &psdb, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE), SQLITE_OK);
        // SQLite keeps this setting per connection and ignores it inside an open transaction, so
        // it is made right after opening.
        exec("PRAGMA foreign_keys=ON");
        ASSERT_NO_SG_ERR();
    }
    void TearDown() override
    {
        psql->close(psdb);
        SchemaModel::TearDown();
    }
    // A failing statement leaves its error in pCtx and does not stop the test. The caller has to
    // check or take it before the next step, and several statements may share one check at their
    // end.
    void exec(const std::string& sql)
    {
        sqlite_fun__exec(pCtx, psql, psdb, sql.c_str());
    }
    // Builds the CREATE TABLE from the parts the library supplies. SQLite's grammar wants the
    // column definitions first and the table constraints after them, so the key, uniques, foreign
    // keys and checks are appended in that order, each with a leading comma. The same psz is
    // reused for each part, which works because its text is copied into sql at once.
    std::string create_table(const char* tbl)
    {
        const char* name = nullptr;
        dvk_schema__get_tbl_name(pCtx, psk, tbl, &name);
        std::string sql = std::string("CREATE TABLE \"") + name + "\" (";
        SG_uint32 n = 0;
        dvk_schema__count_cols(pCtx, psk, tbl, &n);
        for (SG_uint32 i = 0; i < n; i++)
        {
            const char* col = nullptr;
            dvk_schema__get_nth_col_id(pCtx, psk, tbl, i, &col);
            sql += (i ? ", " : "") + defin(tbl, col);
        }
        const char* psz = nullptr;
        dvk_schema__get_pk_defin(pCtx, psk, tbl, &psz);
        // Null for a table whose key is an identity column. That column is already declared as
        // primary key, and SQLite refuses a table with two primary keys.
        if (psz)
            sql += std::string(", ") + psz;
        dvk_schema__count_uniques(pCtx, psk, tbl, &n);
        for (SG_uint32 i = 0; i < n; i++)
        {
            const char* id = nullptr;
            dvk_schema__get_nth_unique_id(pCtx, psk, tbl, i, &id);
            dvk_schema__get_unique_defin(pCtx, psk, tbl, id, &psz);
            sql += std::string(", ") + psz;
        }
        dvk_schema__count_foreignkeys(pCtx, psk, tbl, &n);
        for (SG_uint32 i = 0; i < n; i++)
        {
            const char* id = nullptr;
            dvk_schema__get_nth_foreignkey_id(pCtx, psk, tbl, i, &id);
            dvk_schema__get_foreignkey_defin(pCtx, psk, tbl, id, &psz);
            sql += std::string(", ") + psz;
        }
        dvk_schema__count_checks(pCtx, psk, tbl, &n);
        for (SG_uint32 i = 0; i < n; i++)
        {
            const char* id = nullptr;
            dvk_schema__get_nth_check_id(pCtx, psk, tbl, i, &id);
            dvk_schema__get_check_defin(pCtx, psk, tbl, id, &psz);
            sql += std::string(", ") + psz;
        }
        return sql + ")";
    }
    // Makes one BEFORE INSERT trigger for each column, named after the table and column ids, which
    // keeps the names distinct. The validation text becomes the whole body; it carries no
    // semicolon of its own, so one is added before END. The table must exist already. Updates are
    // not covered by these triggers.
    void create_triggers(const char* tbl)
    {
        const char* name = nullptr;
        dvk_schema__get_tbl_name(pCtx, psk, tbl, &name);
        SG_uint32 n = 0;
        dvk_schema__count_cols(pCtx, psk, tbl, &n);
        for (SG_uint32 i = 0; i < n; i++)
        {
            const char* col = nullptr;
            dvk_schema__get_nth_col_id(pCtx, psk, tbl, i, &col);
            exec(std::string("CREATE TRIGGER \"v_") + tbl + "_" + col + "\" BEFORE INSERT ON \"" + name +
                 "\"\nBEGIN\n\n" + validation(tbl, col) + ";\nEND");
            ASSERT_NO_SG_ERR() << tbl << "." << col;
        }
    }
    int query_int(const char* sql)
    {
        sqlite3_stmt* st = nullptr;
        // Stays the result if the statement does not compile or gives no row, so a failed query
        // cannot pass for a count or a flag of 0 or 1. Finalizing the statement is harmless in
        // that case too, since SQLite accepts a null statement there.
        int v = -999;
        if (psql->prepare_v2(psdb, sql, &st) == SQLITE_OK && psql->step(st) == SQLITE_ROW)
            v = psql->column_int(st, 0);
        psql->finalize(st);
        return v;
    }
    const dvk_sqlite_functions* psql = nullptr;
    sqlite3* psdb = nullptr;
};

TEST_F(SchemaInSqlite, WholeSchemaCreatesAndEnforces)
{
    for (const char* t : {"t1", "t2", "t3"})
    {
        exec(create_table(t));
        ASSERT_NO_SG_ERR() << create_table(t);
        create_triggers(t);
    }
    // The rows go in parents first: client 1, then project 5 that refers to it, then the session
    // that refers to the project. The foreign keys are deferred, so a missing parent would show
    // only at COMMIT, and the single check after it covers the whole batch.
    exec("BEGIN");
    exec("INSERT INTO clients (id, name) VALUES (1, 'ACME')");
    exec("INSERT INTO projects (id, client, started, \"it's \"\"odd\"\"\") VALUES (5, 1, '2024-02-03', 2.5)");
    exec("INSERT INTO sessions (proj, seq, at, len, small) VALUES (5, 0, '2024-02-03 04:05:06', '01:00:00', 3)");
    exec("COMMIT");
    ASSERT_NO_SG_ERR();
    // The insert above names neither flag nor rate, so both values come from the DEFAULT in the
    // column definitions.
    EXPECT_EQ(query_int("SELECT flag FROM sessions"), 1) << "the default of the schema applies";
    EXPECT_EQ(query_int("SELECT rate FROM clients"), 0);

    // The value -1 lies within the range of sint16, so the trigger lets it pass and CHECK (seq >=
    // 0) refuses it. SQLite keeps the primary result code in the low eight bits of an extended
    // one: a failed check is 275, and 275 & 0xff is 19, SQLITE_CONSTRAINT. Without the mask the
    // comparison would depend on which kind of constraint failed.
    exec("INSERT INTO sessions (proj, seq) VALUES (5, -1)");
    EXPECT_EQ(SG_ERR_CODE(takeErr()) & 0xff, (SG_uint32)SQLITE_CONSTRAINT) << "the table check";
    exec("INSERT INTO projects (id, \"it's \"\"odd\"\"\") VALUES (6, -1)");
    EXPECT_EQ(SG_ERR_CODE(takeErr()) & 0xff, (SG_uint32)SQLITE_CONSTRAINT) << "the column check";
    // The name is left out and thus NULL. Its validation trigger accepts NULL, so the refusal
    // comes from the NOT NULL of the column.
    exec("INSERT INTO clients (id) VALUES (2)");
    EXPECT_EQ(SG_ERR_CODE(takeErr()) & 0xff, (SG_uint32)SQLITE_CONSTRAINT) << "NOT NULL";
}

// One value tried on one column. The literal is pasted into the INSERT as SQL, so text needs its
// own quotes and a blob its x'' form.
struct ValueCase
{
    const char* tbl;
    const char* col;
    const char* literal;
    const char* rejection; // null: accepted; else a part of the abort message
};

TEST_F(SchemaInSqlite, EachTypeAcceptsAndRejectsThroughItsValidation)
{
    // The probe table takes over a column's REFERENCES clause, but the tables it names are not
    // created in this test. With foreign keys on, inserting a client value would fail for that
    // reason and hide the result of the validation.
    exec("PRAGMA foreign_keys=OFF");
    // The numeric rows sit on both sides of a limit, such as 32767 and 32768 for sint16. The
    // column's affinity acts before the trigger sees the value: '12' arrives as an integer, but
    // 1.5 cannot become one without loss, stays real and is a type mismatch. A rejection needs
    // only a part of the message, so some rows give the column name as well and others just the
    // reason.
    const ValueCase cases[] = {
        {"t3", "c6", "255", nullptr},
        {"t3", "c6", "NULL", nullptr},
        {"t3", "c6", "256", "[small] constraint violation: out of range: uint8"},
        {"t3", "c6", "-1", "out of range: uint8"},
        {"t3", "c6", "'abc'", "[small] constraint violation: type mismatch: uint8(integer)"},
        {"t3", "c2", "32767", nullptr},
        {"t3", "c2", "-32768", nullptr},
        {"t3", "c2", "32768", "out of range: sint16"},
        {"t3", "c1", "-2147483648", nullptr},
        {"t3", "c1", "2147483648", "out of range: sint32"},
        {"t3", "c8", "2147483647", nullptr},
        {"t3", "c8", "-2147483649", "out of range: money4"},
        {"t3", "c5", "1", nullptr},
        {"t3", "c5", "2", "out of range: uint1"},
        {"t2", "c2", "9223372036854775807", nullptr},
        {"t2", "c2", "'12'", nullptr}, // the column's affinity makes it an integer first
        {"t2", "c2", "1.5", "type mismatch: sint64(integer)"},
        {"t2", "c4", "3", nullptr},
        {"t2", "c4", "3.5", nullptr},
        {"t2", "c4", "'3'", nullptr},
        {"t2", "c4", "'abc'", "[it's \"odd\"] constraint violation: type mismatch: real8(real)"},
        {"t2", "c3", "'2024-02-03'", nullptr},
        {"t2", "c3", "'2024-2-3'", "invalid date (YYYY-MM-DD)"},
        {"t2", "c3", "'0000-12-31'", "invalid date (YYYY-MM-DD)"},
        {"t2", "c3", "'2024-13-01'", "invalid date (YYYY-MM-DD)"}, // date() gives NULL for it
        {"t2", "c3", "'abcdefghij'", "invalid date (YYYY-MM-DD)"},
        {"t2", "c3", "x'00'", "type mismatch: date(text)"},
        {"t3", "c3", "'2024-02-03T04:05:06'", nullptr},
        {"t3", "c3", "'2024-02-03 04:05:06.123  '", nullptr},
        {"t3", "c3", "'2024-02-03'", nullptr},
        {"t3", "c3", "'2024-02-03 04:05'", nullptr},
        {"t3", "c3", "'2024-02-03 04:05:06.1234567'", nullptr},
        {"t3", "c3", "'2024-13-03T04:05:06'", "[at] constraint violation: invalid datetime"},
        {"t3", "c3", "'2024-02-03 25:00:00'", "invalid datetime"},
        {"t3", "c4", "'12:34:56'", nullptr},
        {"t3", "c4", "'12:34:56.789'", nullptr},
        {"t3", "c4", "'24:00:00'", "[len] constraint violation: invalid time"},
        {"t3", "c4", "'12:60:00'", "invalid time"},
        {"t3", "c4", "'1:2:3'", "invalid time"},
        {"t3", "c4", "'ab:cd:ef'", "invalid time"}, // strftime() gives NULL for it
        {"t3", "c7", "x'00112233445566778899aabbccddeeff'", nullptr},
        {"t3", "c7", "x'0011'", "must be 16 bytes (uniqueidentifier)"},
        {"t3", "c9", "x'01020304'", nullptr},
        {"t3", "c9", "x'0102030405'", "[data] constraint violation: width exceeded: 4"},
        {"t3", "c10", "'abc'", nullptr},
        {"t3", "c10", "'abcd'", "width exceeded: 3"},
        {"t1", "c2", "'abcdefghij'", nullptr},
        {"t1", "c2", "'abcdefghijk'", "[name] constraint violation: width exceeded: 10"},
        {"t1", "c3", "12345", nullptr},
        {"t1", "c3", "-12345", nullptr},
        {"t1", "c3", "123456", "precision exceeded (5)"},
        {"t1", "c3", "-123456", "precision exceeded (5)"},
        {"t3", "c11", "x'00'", nullptr},
        {"t1", "c1", "'not a number'", "datatype mismatch"}, // the integer primary key itself refuses
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.tbl) + "." + c.col + " <- " + c.literal);
        // Each case gets a new table with a single column. Dropping a table in SQLite drops its
        // triggers too, so the name probe_v is free again.
        exec("DROP TABLE IF EXISTS probe");
        exec("CREATE TABLE probe (" + defin(c.tbl, c.col) + ")");
        exec("CREATE TRIGGER probe_v BEFORE INSERT ON probe\nBEGIN\n\n" + validation(c.tbl, c.col) + ";\nEND");
        // The definitions are checked before the insert, so an error found afterwards comes from
        // the value and not from the SQL that was set up for it.
        ASSERT_NO_SG_ERR();
        exec(std::string("INSERT INTO probe VALUES (") + c.literal + ")");
        if (!c.rejection)
            EXPECT_NO_SG_ERR();
        else
        {
            // err() is used here and not takeErr(), because description() needs the error to be
            // still set. The reset after it lets the next case start without one.
            EXPECT_NE(err(), SG_ERR_OK);
            EXPECT_NE(description().find(c.rejection), std::string::npos) << description();
            SG_context__err_reset(pCtx);
        }
    }

    // A type without a declared type rejects every value but NULL.
    SG_string* pstr = nullptr;
    // The two -1 arguments stand where a width and a precision would go and mean that there is
    // none. With no storage class to compare with, the type clause matches whatever is not NULL,
    // and the message shows empty parentheses.
    dvk_schema__get_validation_expression(pCtx, "host", -1, -1, "v", &pstr);
    std::string host = take(pstr);
    exec("CREATE TABLE h (v)");
    exec("CREATE TRIGGER hv BEFORE INSERT ON h BEGIN " + host + "; END");
    exec("INSERT INTO h VALUES (NULL)");
    EXPECT_NO_SG_ERR();
    exec("INSERT INTO h VALUES (1)");
    EXPECT_NE(description().find("type mismatch: host()"), std::string::npos) << description();
}

// Names and expressions of the server's schema cannot change what a generated
// statement does.
TEST_F(SchemaInSqlite, HostileNamesAndExpressionsStayInside)
{
    // Names and expressions are treated differently. A name, as in column a and the table, may
    // hold any characters because it is quoted. Expressions and actions go into the SQL as text,
    // so those that would end their place are refused: b closes the comment around the delete
    // action, c adds a column after a comma, d closes its parenthesis, e ends the statement, and g
    // starts a comment that would swallow what follows.
    psk2 = load(R"J({"tbls":{"t":{"name":"t\"; DROP TABLE x; --","cols":{
        "a":{"name":"x\" INT, evil INT, \"y","type":{"name":"sint32"}},
        "b":{"name":"b","type":{"name":"sint32"},"fk":{"ref_tbl_id":"t","ref_col_id":"a","on_delete":"CASCADE */, evil2 INT /*"}},
        "c":{"name":"c","type":{"name":"sint32"},"defval":{"expr":"0, evil3 INT"}},
        "d":{"name":"d","type":{"name":"sint32"},"check":[{"expr":"(1)) , CHECK ((1)"}]},
        "e":{"name":"e","type":{"name":"sint32"},"fk":{"ref_tbl_id":"t","on_update":"SET NULL; DROP TABLE x"}},
        "f":{"name":"f","type":{"name":"text'), evil"}},
        "g":{"name":"g","type":{"name":"sint32"},"defval":{"expr":"1 -- rest of line"}}},
      "check":{"k":{"expr":"1); DROP TABLE x; --"}}}}})J");
    ASSERT_NE(psk2, nullptr);
    // defin() reads psk, so the two schemas change places. Both pointers stay set, and TearDown
    // frees both.
    std::swap(psk, psk2);

    const char* psz = nullptr;
    std::string a = defin("t", "a");
    EXPECT_EQ(a, "\"x\"\" INT, evil INT, \"\"y\" int");
    exec("CREATE TABLE \"probe\" (" + a + ")");
    ASSERT_NO_SG_ERR();
    // A count of 1 shows that SQLite reads the doubled quotes as part of the name. Had they ended
    // it, evil would be a column of its own.
    EXPECT_EQ(query_int("SELECT count(*) FROM pragma_table_info('probe')"), 1) << "the hostile name is one column";

    for (const char* col : {"b", "c", "d", "e", "g"})
    {
        dvk_schema__get_col_defin(pCtx, psk, "t", col, &psz);
        EXPECT_EQ(takeErr(), SG_ERR_INVALIDARG) << col;
    }
    SG_string* pstr = nullptr;
    // The type name would appear inside the message of the expression, and it holds an apostrophe.
    // The call fails and hands out no string, so there is nothing to free.
    dvk_schema__get_col_validation_expression(pCtx, psk, "t", "f", &pstr);
    EXPECT_EQ(takeErr(), SG_ERR_INVALIDARG);
    EXPECT_EQ(pstr, nullptr);
    dvk_schema__get_check_defin(pCtx, psk, "t", "k", &psz);
    EXPECT_EQ(takeErr(), SG_ERR_INVALIDARG);
}

TEST_F(SchemaModel, IdentityRootFollowsReferencesAndEndsOnACycle)
{
    const char* t = nullptr;
    const char* c = nullptr;
    // The search follows foreign keys from column to column until it reaches an identity column.
    // From t3.c1 the key fk1 leads to t2.c1, which is the identity of t2, and there it ends; the
    // other foreign key of t2, on c2, plays no part. The second search starts at that column and
    // ends in t1.
    dvk_schema__find_ipk_root_column(pCtx, psk, "t3", "c1", &t, &c);
    EXPECT_STREQ(t, "t2");
    EXPECT_STREQ(c, "c1");
    dvk_schema__find_ipk_root_column(pCtx, psk, "t2", "c2", &t, &c);
    EXPECT_STREQ(t, "t1");
    EXPECT_STREQ(c, "c1");
    dvk_schema__find_ipk_root_column(pCtx, psk, "t1", "c2", &t, &c);
    EXPECT_EQ(t, nullptr) << "text columns have no root";
    EXPECT_NO_SG_ERR();

    psk2 = load(R"J({"tbls":{
        "a":{"name":"a","cols":{"x":{"name":"x","type":{"name":"sint64"},"fk":{"ref_tbl_id":"b","ref_col_id":"y"}}}},
        "b":{"name":"b","cols":{"y":{"name":"y","type":{"name":"sint64"}}},
             "foreignkeys":{"k":{"ref_tbl_id":"a","name":"k","cols":{"y":"x"}}}}}})J");
    // The two columns refer to each other, a.x through a key on the column and b.y through a key
    // on the table, so there is no identity to find. The search has to notice this and stop, and
    // it reports null without an error. The start value "unset" shows that the nulls were written
    // by the call.
    t = c = "unset";
    dvk_schema__find_ipk_root_column(pCtx, psk2, "a", "x", &t, &c);
    EXPECT_NO_SG_ERR();
    EXPECT_EQ(t, nullptr);
    EXPECT_EQ(c, nullptr);
}

TEST_F(SchemaModel, DiffOfTwoSchemas)
{
    psk2 = load(src_fixture("schema_small_v2.json").c_str());
    SG_varray* only1 = nullptr;
    SG_varray* only2 = nullptr;
    SG_varray* same = nullptr;
    SG_varray* changed = nullptr;
    // The four results are ids found only in the first schema, only in the second, in both and
    // equal, and in both but different. A list without entries stays null. The caller owns the
    // arrays, and strings() frees them.
    dvk_schema__diff_tbls(pCtx, psk, psk2, &only1, &only2, &same, &changed);
    ASSERT_NO_SG_ERR();
    EXPECT_EQ(only1, nullptr);
    EXPECT_EQ(strings(pCtx, only2), (V{"t4"}));
    EXPECT_EQ(strings(pCtx, same), (V{"t1", "t2"})) << "txid 10 against none is the same";
    EXPECT_EQ(strings(pCtx, changed), (V{"t3"}));

    SG_varray* both = nullptr;
    // only2 was freed by strings() above, so it is cleared before it is used for a new result.
    only1 = only2 = nullptr;
    dvk_schema__diff_cols(pCtx, psk, psk2, "t3", &only1, &only2, &both);
    ASSERT_NO_SG_ERR();
    EXPECT_EQ(strings(pCtx, only1), (V{"c3", "c4", "c5", "c6", "c7", "c8", "c9", "c10", "c11"}));
    EXPECT_EQ(strings(pCtx, only2), (V{"c12"}));
    EXPECT_EQ(strings(pCtx, both), (V{"c1", "c2"}));

    only1 = nullptr;
    // A null second schema counts as one without tables, so the tables of the first are listed as
    // found only there. Lists that are not wanted may be null.
    dvk_schema__diff_tbls(pCtx, psk, nullptr, &only1, nullptr, nullptr, nullptr);
    EXPECT_EQ(strings(pCtx, only1), (V{"t1", "t2", "t3"}));
}

TEST_F(SchemaModel, LiteSchemaTextIsExact)
{
    // The set holds the ids of the tables to write out. An empty set gives an empty "tbls" and not
    // the whole schema. The caller keeps the set, which is extended between the calls and freed at
    // the end.
    SG_nullhash* set = nullptr;
    SG_nullhash__alloc(pCtx, &set);
    SG_string* pstr = nullptr;
    dvk_schema__lite(pCtx, psk, set, &pstr);
    EXPECT_EQ(take(pstr), "{\"compat_level\":1,\"tbls\":{}}");
    // t2 is added before t1, and the output keeps that order instead of the order in the schema.
    // Of each table only the txid and the column names remain.
    SG_nullhash__add(pCtx, set, "t2");
    SG_nullhash__add(pCtx, set, "t1");
    dvk_schema__lite(pCtx, psk, set, &pstr);
    EXPECT_EQ(take(pstr),
              "{\"compat_level\":1,\"tbls\":{\"t2\":{\"txid\":11,\"cols\":{\"c1\":{\"name\":\"id\"},\"c2\":{\"name\":"
              "\"client\"},\"c3\":{\"name\":\"started\"},\"c4\":{\"name\":\"it's \\\"odd\\\"\"}}},\"t1\":{\"txid\":10,"
              "\"cols\":{\"c1\":{\"name\":\"id\"},\"c2\":{\"name\":\"name\"},\"c3\":{\"name\":\"rate\"}}}}}");
    SG_nullhash__add(pCtx, set, "t9");
    // take() has freed the old string, so the pointer is cleared; the check below can then show
    // that a failing call hands out nothing. One unknown id, t9, makes the whole call fail,
    // although t1 and t2 are known.
    pstr = nullptr;
    dvk_schema__lite(pCtx, psk, set, &pstr);
    EXPECT_EQ(takeErr(), SG_ERR_UNSPECIFIED);
    EXPECT_EQ(pstr, nullptr);
    SG_nullhash__free(pCtx, set);

    psk2 = load("{\"tbls\":{\"x\":{\"name\":\"x\"}}}");
    SG_nullhash__alloc(pCtx, &set);
    SG_nullhash__add(pCtx, set, "x");
    // The table has neither a txid nor columns. They are written as 0 and an empty object, so a
    // reader of this form finds both members.
    dvk_schema__lite(pCtx, psk2, set, &pstr);
    EXPECT_EQ(take(pstr), "{\"compat_level\":1,\"tbls\":{\"x\":{\"txid\":0,\"cols\":{}}}}");
    SG_nullhash__free(pCtx, set);

    SG_vhash* pvh = nullptr;
    SG_vhash__alloc__from_json__sz(pCtx, &pvh, "{\"compat_level\":1,\"tbls\":{\"t\":{\"txid\":4,\"cols\":{\"a\":{\"name\":\"A\"}}}}}");
    SG_uint32 n = 0;
    dvk_schema_lite__count_tbls(pCtx, pvh, &n);
    EXPECT_EQ(n, 1u);
    SG_int64 txid = 0;
    dvk_schema_lite__get_tbl_txid(pCtx, pvh, "t", &txid);
    EXPECT_EQ(txid, 4);
    const char* psz = nullptr;
    dvk_schema_lite__get_col_name(pCtx, pvh, "t", "a", &psz);
    EXPECT_STREQ(psz, "A");
    EXPECT_NO_SG_ERR();
    // The table is stored as "t". The full schema finds ids without regard to case, but here "T"
    // is an error, so callers must pass ids in the stored spelling.
    dvk_schema_lite__get_tbl_txid(pCtx, pvh, "T", &txid);
    EXPECT_EQ(takeErr(), SG_ERR_VHASH_KEYNOTFOUND) << "the lite readers match ids exactly";
    SG_vhash__free(pCtx, pvh);
}


TEST_F(SchemaModel, ReferenceOrdering)
{
    // A table comes after the tables it refers to: items needs orders and orders needs customers,
    // so customers is first. Keys on the table count like keys on a column, which puts a behind c.
    // A table that refers to itself is no cycle, even if the id differs in case. A reference to
    // another table is compared exactly, so "B" is not met by b and ends in the same error as a
    // cycle.
    struct Case
    {
        const char* json;
        V order; // empty: a circular dependency
    } cases[] = {
        {R"J({"tbls":{"items":{"cols":{"o":{"type":{"name":"sint64"},"fk":{"ref_tbl_id":"orders"}}}},
                     "orders":{"cols":{"c":{"type":{"name":"sint64"},"fk":{"ref_tbl_id":"customers"}}}},
                     "customers":{"cols":{}}}})J",
         {"customers", "orders", "items"}},
        {R"J({"tbls":{"a":{"foreignkeys":{"k":{"ref_tbl_id":"c","name":"k","cols":{}}}},"b":{},"c":{}}})J",
         {"b", "c", "a"}},
        {R"J({"tbls":{"s":{"cols":{"p":{"type":{"name":"sint64"},"fk":{"ref_tbl_id":"S"}}}}}})J", {"s"}},
        {R"J({"tbls":{"a":{"cols":{"x":{"type":{"name":"sint64"},"fk":{"ref_tbl_id":"b"}}}},
                     "b":{"cols":{"x":{"type":{"name":"sint64"},"fk":{"ref_tbl_id":"a"}}}}}})J",
         {}},
        {R"J({"tbls":{"a":{"cols":{"x":{"type":{"name":"sint64"},"fk":{"ref_tbl_id":"b"}},
                                  "y":{"type":{"name":"sint64"},"fk":{"ref_tbl_id":"c"}}}},
                     "b":{"cols":{"x":{"type":{"name":"sint64"},"fk":{"ref_tbl_id":"a"}}}},
                     "c":{}}})J",
         {}},
        {R"J({"tbls":{"a":{"cols":{"x":{"type":{"name":"sint64"},"fk":{"ref_tbl_id":"B"}}}},"b":{}}})J", {}},
        {R"J({"tbls":{}})J", {}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.json);
        // Frees the schema of the previous case before its pointer is overwritten; TearDown can
        // release only the last one. In the first round there is nothing to free.
        dvk_schema__nullfree(pCtx, &psk2);
        psk2 = load(c.json);
        SG_uint32 n = 0;
        dvk_schema__count_tbls(pCtx, psk2, &n);
        SG_varray* pva = nullptr;
        dvk_schema__sort_by_references(pCtx, psk2, &pva);
        // An empty order means a cycle only if there are tables. For the schema without tables an
        // empty list is the proper result, and no error may be set.
        if (c.order.empty() && n > 0)
        {
            EXPECT_EQ(err(), SG_ERR_SERVER_MISCONFIGURATION);
            EXPECT_EQ(description(), "Foreign key constraints create a circular dependency among tables.");
            EXPECT_EQ(pva, nullptr);
            SG_context__err_reset(pCtx);
        }
        else
        {
            EXPECT_NO_SG_ERR();
            EXPECT_EQ(strings(pCtx, pva), c.order);
        }
    }
}


TEST_F(SchemaModel, FindersOfReferences)
{
    SG_vhash* pvh = nullptr;
    SG_string* pstr = nullptr;
    // The result maps each referring table to its columns and the columns they point to: t2.c2
    // refers to c1 of t1. The null argument asks for references to any column of t1.
    dvk_schema__find_singlecol_references_to(pCtx, psk, "t1", nullptr, &pvh);
    ASSERT_NE(pvh, nullptr);
    SG_string__alloc(pCtx, &pstr);
    SG_vhash__to_json(pCtx, pvh, pstr);
    EXPECT_EQ(take(pstr), "{\"t2\":{\"c2\":\"c1\"}}");
    SG_VHASH_NULLFREE(pCtx, pvh);

    // Keys declared on the table are listed by their id, fk1, and not by their name, fk_proj. The
    // inner map again leads from the referring column to the referenced one.
    dvk_schema__find_multicol_references_to(pCtx, psk, "t2", &pvh);
    SG_string__alloc(pCtx, &pstr);
    SG_vhash__to_json(pCtx, pvh, pstr);
    EXPECT_EQ(take(pstr), "{\"fk1\":{\"tbl\":\"t3\",\"cols\":{\"c1\":\"c1\"}}}");
    SG_VHASH_NULLFREE(pCtx, pvh);

    SG_int32 has = -1;
    dvk_schema__does_tbl_have_fk_constraint_with_delete_action(pCtx, psk, "t2", &has);
    EXPECT_EQ(has, 1);
    dvk_schema__does_tbl_have_fk_constraint_with_delete_action(pCtx, psk, "t1", &has);
    EXPECT_EQ(has, 0);

    SG_varray* pva = nullptr;
    // The 9 is a start value that the call has to replace. In this listing tables appear by id but
    // columns by name, so c1 of t3 is shown as "proj".
    SG_uint32 count = 9;
    dvk_schema__list_fk_constraints(pCtx, psk, "t3", nullptr, 1, &pva, &count);
    ASSERT_NO_SG_ERR();
    EXPECT_EQ(count, 1u);
    SG_string__alloc(pCtx, &pstr);
    SG_varray__to_json(pCtx, pva, pstr);
    EXPECT_EQ(take(pstr), "[{\"name\":\"fk_proj\",\"on-delete\":\"SET NULL\",\"tbl\":\"t2\",\"cols-from\":[\"proj\"],"
                          "\"cols-to\":[\"id\"],\"defvals\":[]}]");
    SG_varray__free(pCtx, pva);
    // pva still holds the address of the freed array. The null below shows that the call writes
    // the pointer even when it finds nothing, so this address does not survive.
    dvk_schema__list_fk_constraints(pCtx, psk, "t3", nullptr, 2, &pva, &count);
    EXPECT_EQ(pva, nullptr);
    EXPECT_EQ(count, 0u);

    dvk_schema__find_references_to_tbl(pCtx, psk, "t2", 0, 0, &pva, &count);
    EXPECT_EQ(count, 1u);
    SG_string__alloc(pCtx, &pstr);
    SG_varray__to_json(pCtx, pva, pstr);
    EXPECT_EQ(take(pstr), "[{\"name\":\"fk_proj\",\"tbl\":\"t3\",\"on-up\":true,\"cols-from\":[\"proj\"],\"cols-to\":["
                          "\"id\"]}]");
    SG_varray__free(pCtx, pva);

    SG_nullhash* pnh = nullptr;
    dvk_schema__list_tbls_referenced_by(pCtx, psk, "t3", &pnh);
    ASSERT_NE(pnh, nullptr);
    const char* psz = nullptr;
    SG_nullhash__get_nth(pCtx, pnh, 0, &psz);
    EXPECT_STREQ(psz, "t2");
    SG_nullhash__free(pCtx, pnh);
    // The set was freed above, so the pointer is cleared first. No table refers to t3, and the
    // result is then a null pointer and not an empty set.
    pnh = nullptr;
    dvk_schema__find_tbls_with_references_to(pCtx, psk, "t3", &pnh);
    EXPECT_EQ(pnh, nullptr);
    EXPECT_NO_SG_ERR();
}


TEST_F(SchemaModel, ReferencesToOneColumnAndDeleteDefaults)
{
    // Table c refers to p in three ways: a has its own key to id, n has a key that names no
    // column, and the table key fk2 ties b to id and a to k2. Column a therefore takes part in two
    // keys with different targets.
    psk2 = load(R"J({"tbls":{
        "p":{"name":"p","cols":{"id":{"name":"id","type":{"name":"identity"}},
                                "k2":{"name":"k2","type":{"name":"sint32"}}}},
        "c":{"name":"c","cols":{"a":{"name":"a","type":{"name":"sint64"},"defval":{"expr":"7"},
                                     "fk":{"ref_tbl_id":"p","ref_col_id":"id","name":"fa","on_delete":"SET DEFAULT"}},
                                "b":{"name":"b","type":{"name":"sint64"}},
                                "n":{"name":"n","type":{"name":"sint64"},"fk":{"ref_tbl_id":"p"}}},
             "foreignkeys":{"fk2":{"ref_tbl_id":"p","name":"f2","on_delete":"no action","on_update":"NO ACTION",
                                   "cols":{"b":"id","a":"k2"}}}}}})J");
    SG_vhash* pvh = nullptr;
    // The search joins both kinds of key: a is found through its own key and b through fk2. The
    // pair a and k2 is left out because it points to another column, and n because it names none.
    dvk_schema__find_references_to_col(pCtx, psk2, "p", "id", &pvh);
    ASSERT_NO_SG_ERR();
    SG_string* pstr = nullptr;
    SG_string__alloc(pCtx, &pstr);
    SG_vhash__to_json(pCtx, pvh, pstr);
    EXPECT_EQ(take(pstr), "{\"c\":{\"a\":\"id\",\"b\":\"id\"}}");
    SG_VHASH_NULLFREE(pCtx, pvh);

    // Without a column, a key that names no referenced column cannot be listed.
    dvk_schema__find_singlecol_references_to(pCtx, psk2, "p", nullptr, &pvh);
    EXPECT_EQ(takeErr(), SG_ERR_INVALIDARG);
    EXPECT_EQ(pvh, nullptr);

    SG_varray* pva = nullptr;
    SG_uint32 count = 0;
    // Of the three keys only fa is listed. fk2 has a delete action that does nothing, recognised
    // in lower case too, and the key on n has no delete action at all. For SET DEFAULT the entry
    // carries the default of each column, here "7"; the SET NULL entry in the test above has an
    // empty list.
    dvk_schema__list_fk_constraints(pCtx, psk2, "c", "p", 1, &pva, &count);
    ASSERT_NO_SG_ERR();
    EXPECT_EQ(count, 1u) << "\"no action\" in lower case is no delete action";
    SG_string__alloc(pCtx, &pstr);
    SG_varray__to_json(pCtx, pva, pstr);
    EXPECT_EQ(take(pstr), "[{\"name\":\"fa\",\"on-delete\":\"SET DEFAULT\",\"tbl\":\"p\",\"cols-from\":[\"a\"],"
                          "\"cols-to\":[\"id\"],\"defvals\":[\"7\"]}]");
    SG_varray__free(pCtx, pva);

    // The whole schema object copies into a map under "schema".
    SG_vhash* target = nullptr;
    // The target already has a "schema" member that is a plain number. The copy replaces it with
    // an object, which is why the next call can read it as a map.
    SG_vhash__alloc__from_json__sz(pCtx, &target, "{\"schema\":1,\"keep\":true}");
    dvk_schema__copy_into_vhash(pCtx, psk2, target, SG_TRUE);
    SG_vhash* copy = nullptr;
    SG_vhash__get__vhash(pCtx, target, "schema", &copy);
    dvk_schema* psk3 = nullptr;
    SG_vhash* copy2 = nullptr;
    // The map read from target still belongs to target. The new schema object takes over the map
    // it is given and sets the pointer to null, so it gets a copy; otherwise the same map would be
    // released twice.
    SG_vhash__alloc__copy(pCtx, &copy2, copy);
    dvk_schema__alloc__vhash(pCtx, &copy2, nullptr, &psk3);
    EXPECT_EQ(copy2, nullptr) << "the object takes the map over";
    SG_uint32 n = 0;
    dvk_schema__count_tbls(pCtx, psk3, &n);
    EXPECT_EQ(n, 2u);
    dvk_schema__nullfree(pCtx, &psk3);
    EXPECT_EQ(psk3, nullptr);
    SG_vhash__free(pCtx, target);
    EXPECT_NO_SG_ERR();
}

} // namespace
