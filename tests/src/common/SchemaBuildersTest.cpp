#include "SgTest.h"

#include "common/dvk_parse_defin.h"

#include <string>

namespace {

class SchemaBuilders : public SgTest
{
protected:
    void SetUp() override
    {
        SgTest::SetUp();
        dvk_schema__new(pCtx, 3, &psk);
        ASSERT_NO_SG_ERR();
    }
    void TearDown() override
    {
        dvk_schema__nullfree(pCtx, &psk);
        SgTest::TearDown();
    }
    std::string json()
    {
        SG_string* pstr = nullptr;
        dvk_schema__to_json(pCtx, psk, &pstr);
        std::string s = pstr ? SG_string__sz(pstr) : "";
        SG_string__free(pCtx, pstr);
        return s;
    }
    std::string host_json()
    {
        if (!psk->pvh_host_internals)
            return "";
        SG_string* pstr = nullptr;
        SG_string__alloc(pCtx, &pstr);
        SG_vhash__to_json(pCtx, psk->pvh_host_internals, pstr);
        std::string s = SG_string__sz(pstr);
        SG_string__free(pCtx, pstr);
        return s;
    }
    dvk_schema* psk = nullptr;
};

TEST_F(SchemaBuilders, BuiltSchemaWritesMembersInCallOrder)
{
    dvk_schema__add_tbl(pCtx, psk, "T1", "clients", 4);
    dvk_schema__add_col(pCtx, psk, "T1", "C1", "id", 1, 0, 0);
    dvk_schema__set_col_type_identity(pCtx, psk, "t1", "c1", "pk_c");
    dvk_schema__add_col(pCtx, psk, "T1", "C2", "name", 1, 9, 2);
    dvk_schema__set_col_type_text(pCtx, psk, "t1", "c2", "Latin1_CI", nullptr, 1, 1, 1, 1, 0, 0, 0, 1, 30);
    dvk_schema__set_colcon_notnull(pCtx, psk, "t1", "c2", 1, "nn");
    dvk_schema__set_colcon_defval(pCtx, psk, "t1", "c2", 1, nullptr, "'x'");
    dvk_schema__add_colcon_check(pCtx, psk, "t1", "c2", "ck", "(length(name) > 0)");
    dvk_schema__set_filter_id(pCtx, psk, 12);
    dvk_schema__set_backend_info__indistinct_unique_nulls(pCtx, psk, 5);
    ASSERT_NO_SG_ERR();
    EXPECT_EQ(json(), "{\"compat_level\":3,\"tbls\":{\"t1\":{\"name\":\"clients\",\"txid\":4,\"cols\":{"
                      "\"c1\":{\"name\":\"id\",\"type\":{\"name\":\"identity\",\"constraint_name\":\"pk_c\"}},"
                      "\"c2\":{\"name\":\"name\",\"type\":{\"name\":\"text\",\"fixed_width\":false,\"binary\":true,"
                      "\"unicode\":true,\"width\":30},\"notnull\":{\"name\":\"nn\"},\"defval\":{\"expr\":\"'x'\"},"
                      "\"check\":[{\"expr\":\"(length(name) > 0)\",\"name\":\"ck\"}]}}}},\"filter_id\":12,"
                      "\"backend\":{\"indistinct_unique_nulls\":true}}");
    EXPECT_EQ(host_json(), "{\"col-dump-txids\":{\"T1\":{\"C2\":9}},\"col-dump-gen\":{\"T1\":{\"C2\":2}},"
                           "\"collations\":{\"t1\":{\"c2\":\"Latin1_CI\"}}}");

    // The built column reads back through the model and its SQL.
    const char* defin = nullptr;
    dvk_schema__get_col_defin(pCtx, psk, "t1", "c2", &defin);
    EXPECT_STREQ(defin, "\"name\" text COLLATE BINARY CONSTRAINT \"nn\" NOT NULL DEFAULT 'x' CONSTRAINT \"ck\" CHECK "
                        "(length(name) > 0)");
    SG_uint32 n = 0;
    dvk_schema__count_colcon_checks(pCtx, psk, "t1", "c2", &n);
    EXPECT_EQ(n, 1u);
    EXPECT_NO_SG_ERR();
}

TEST_F(SchemaBuilders, DuplicatesAndMissingContainersFail)
{
    dvk_schema__add_tbl(pCtx, psk, "Tab", "t", 0);
    ASSERT_NO_SG_ERR();
    dvk_schema__add_tbl(pCtx, psk, "TAB", "t", 0);
    EXPECT_EQ(takeErr(), SG_ERR_VHASH_DUPLICATEKEY);
    dvk_schema__add_col(pCtx, psk, "tab", "a", "a", 1, 0, 5);
    dvk_schema__add_col(pCtx, psk, "tab", "A", "a", 1, 0, 0);
    EXPECT_EQ(takeErr(), SG_ERR_VHASH_DUPLICATEKEY);
    EXPECT_EQ(host_json(), "") << "no dump txid, no host internals";
    dvk_schema__add_to_pk(pCtx, psk, "tab", "a");
    EXPECT_EQ(takeErr(), SG_ERR_VHASH_KEYNOTFOUND) << "\"pk\" must exist first";
    dvk_schema__set_pk_name(pCtx, psk, "tab", "pk");
    dvk_schema__add_to_pk(pCtx, psk, "tab", "a");
    EXPECT_NO_SG_ERR();
    dvk_schema__add_to_pk(pCtx, psk, "tab", "a");
    EXPECT_EQ(takeErr(), SG_ERR_VHASH_DUPLICATEKEY);

    // Unprepared columns are found by the column lookup but not counted.
    dvk_schema__add_col(pCtx, psk, "tab", "U", "later", 0, 0, 0);
    ASSERT_NO_SG_ERR();
    const char* name = nullptr;
    dvk_schema__get_col_name(pCtx, psk, "tab", "u", &name);
    EXPECT_STREQ(name, "later");
    SG_bool has = SG_TRUE;
    dvk_schema__has_col_id(pCtx, psk, "tab", "u", &has);
    EXPECT_FALSE(has);
    SG_uint32 n = 0;
    dvk_schema__count_cols(pCtx, psk, "tab", &n);
    EXPECT_EQ(n, 1u);
    dvk_schema__count_unprepared_cols(pCtx, psk, "tab", &n);
    EXPECT_EQ(n, 1u);
    const char* id = nullptr;
    dvk_schema__find_col_by_name(pCtx, psk, "tab", "later", &id);
    EXPECT_STREQ(id, "u");
    EXPECT_NO_SG_ERR();
}

TEST_F(SchemaBuilders, ForeignKeysAndTheirRules)
{
    dvk_schema__add_tbl(pCtx, psk, "a", "a", 1);
    dvk_schema__add_col(pCtx, psk, "a", "id", "id", 1, 0, 0);
    dvk_schema__set_col_type_identity(pCtx, psk, "a", "id", nullptr);
    dvk_schema__add_col(pCtx, psk, "a", "p", "p", 1, 0, 0);
    dvk_schema__set_col_type_simple(pCtx, psk, "a", "p", "sint64");
    ASSERT_NO_SG_ERR();
    dvk_schema__set_colcon_fk(pCtx, psk, "a", "p", 0, "k", nullptr, "A", "id", 0, nullptr, nullptr, 0);
    EXPECT_EQ(takeErr(), SG_ERR_SERVER_MISCONFIGURATION) << "same-table reference with an identity column";

    dvk_schema__add_tbl(pCtx, psk, "b", "b", 1);
    dvk_schema__add_col(pCtx, psk, "b", "x", "x", 1, 0, 0);
    dvk_schema__set_col_type_simple(pCtx, psk, "b", "x", "sint64");
    dvk_schema__create_foreignkey(pCtx, psk, "fk", "fk_name", "b", "a", 1, "CASCADE", nullptr, 2);
    dvk_schema__add_to_foreignkey(pCtx, psk, "b", "fk", "x", "id");
    ASSERT_NO_SG_ERR();
    const char* psz = nullptr;
    dvk_schema__get_foreignkey_defin(pCtx, psk, "b", "fk", &psz);
    EXPECT_STREQ(psz, "FOREIGN KEY (\"x\") REFERENCES \"a\" (\"id\") DEFERRABLE INITIALLY DEFERRED");
    SG_vhash* rules = nullptr;
    dvk_schema__get_fk_rules(pCtx, psk, "b", &rules);
    ASSERT_NE(rules, nullptr);
    dvk_schema__nevermind_foreignkey(pCtx, psk, "b", "fk");
    dvk_schema__nevermind_foreignkey(pCtx, psk, "b", "fk");
    EXPECT_NO_SG_ERR();
    SG_uint32 n = 9;
    dvk_schema__count_foreignkeys(pCtx, psk, "b", &n);
    EXPECT_EQ(n, 0u);
    dvk_schema__get_fk_rules(pCtx, psk, "b", &rules);
    SG_vhash__count(pCtx, rules, &n);
    EXPECT_EQ(n, 0u);

    dvk_schema__set_col_type_datetime(pCtx, psk, "b", "x", 3, "datetime2");
    psz = nullptr;
    dvk_schema__get_host_collation(pCtx, psk, "b", "x", &psz);
    EXPECT_EQ(psz, nullptr);
    dvk_schema__set_col_type_datetime(pCtx, psk, "b", "x", 3, "smalldatetime");
    dvk_schema__get_host_collation(pCtx, psk, "b", "x", &psz);
    EXPECT_STREQ(psz, "smalldatetime");
    EXPECT_NO_SG_ERR();
}

} // namespace
