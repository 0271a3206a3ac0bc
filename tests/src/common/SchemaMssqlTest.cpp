#include "SgTest.h"

#include "common/dvk_parse_defin.h"

#include <string>

namespace {

class SchemaMssql : public SgTest
{
protected:
    void SetUp() override
    {
        SgTest::SetUp();
        dvk_schema__from_json(pCtx, R"J({"tbls":{
            "o":{"name":"owners","cols":{"id":{"name":"id","type":{"name":"identity"}}}},
            "t":{"name":"t","cols":{
              "k":{"name":"k","type":{"name":"sint64"},"fk":{"ref_tbl_id":"o","ref_col_id":"id"},"mssql_col_data_type":"bigint"},
              "b":{"name":"b","type":{"name":"blob","width":0},"mssql_col_data_type":"varbinary"},
              "f":{"name":"f","type":{"name":"blob","width":8,"fixed_width":true},"mssql_col_data_type":"binary"},
              "g":{"name":"g","type":{"name":"blob","width":0,"fixed_width":false},"mssql_col_data_type":"GEOGRAPHY"},
              "s":{"name":"s","type":{"name":"text","width":5}}},
             "pk":{"cols":{"k":null,"b":null}}}}})J",
                              &psk);
        ASSERT_NO_SG_ERR();
    }
    void TearDown() override
    {
        dvk_schema__nullfree(pCtx, &psk);
        SgTest::TearDown();
    }
    std::string take(SG_string* pstr)
    {
        std::string s = pstr ? SG_string__sz(pstr) : "(null)";
        SG_string__free(pCtx, pstr);
        return s;
    }
    dvk_schema* psk = nullptr;
};

TEST_F(SchemaMssql, ConvertedNamesAndJoinConditions)
{
    EXPECT_TRUE(dvk_schema__is_mssql_spatial_col_type("GEOGRAPHY"));
    EXPECT_FALSE(dvk_schema__is_mssql_spatial_col_type("varbinary"));
    EXPECT_FALSE(dvk_schema__is_mssql_spatial_col_type(nullptr));

    SG_string* pstr = nullptr;
    dvk_schema__get_converted_col_name(pCtx, psk, "t", "b", "q", &pstr);
    EXPECT_EQ(take(pstr), "CAST(\"q\".\"b\" AS VARBINARY(MAX))");
    dvk_schema__get_converted_col_name(pCtx, psk, "t", "f", "q", &pstr);
    EXPECT_EQ(take(pstr), "\"q\".\"f\"");
    dvk_schema__get_pk_col_names_converted(pCtx, psk, "t", "q", &pstr);
    EXPECT_EQ(take(pstr), "\"q\".\"k\",CAST(\"q\".\"b\" AS VARBINARY(MAX))");
    dvk_schema__get_converted_col_name(pCtx, psk, "t", "nope", "q", &pstr);
    EXPECT_EQ(takeErr(), SG_ERR_INVALIDARG);

    dvk_schema__get_on_pk_col_names(pCtx, psk, "t", "l", "r", 1, 2, &pstr);
    EXPECT_EQ(take(pstr), "(CAST(SUBSTRING(\"l\".\"k\",3,25) AS bigint))=('S:' + CAST(\"r\".\"k\" AS varchar(25))) AND "
                          "\"l\".\"b\"=\"r\".\"b\"");
    dvk_schema__get_on_pk_col_names(pCtx, psk, "t", "l", "r", 0, 0, &pstr);
    EXPECT_EQ(take(pstr), "\"l\".\"k\"=\"r\".\"k\" AND \"l\".\"b\"=\"r\".\"b\"");

    SG_vhash* pvh = nullptr;
    dvk_schema__get_converted_col_names_as_vhash(pCtx, psk, "t", 0, &pvh);
    ASSERT_NO_SG_ERR();
    dvk_schema__get_pvh_col_names_comma_separated_and_qualified(pCtx, 2, psk, "t", pvh, "s", "x", 1, 1, &pstr);
    EXPECT_EQ(take(pstr), "('S:' + CAST(\"x\".\"k\" AS varchar(25))),CAST(\"x\".\"b\" AS VARBINARY(MAX)),"
                          "\"x\".\"f\",CAST(\"x\".\"g\" AS VARBINARY(MAX))");
    SG_vhash__free(pCtx, pvh);

    const char* psz = nullptr;
    dvk_schema__get_mssql_col_type_name(pCtx, psk, "t", "s", &psz);
    EXPECT_EQ(takeErr(), SG_ERR_VHASH_KEYNOTFOUND);
    dvk_schema__get_mssql_col_type_name(pCtx, nullptr, "t", "s", &psz);
    EXPECT_EQ(description(), "psk is null");
}

} // namespace
