// The sync client's small services: names, schemes, digests, URLs and the
// error texts that name a table.
#include "../SgTest.h"

#include "common/dvk_utils.h"
#include "sg/sg_varray.h"
#include "sg/sg_vhash.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {

class DvkUtils : public SgTest {};

TEST_F(DvkUtils, DbfileNames)
{
    struct Row {
        const char* name;
        const char* description; // nullptr: valid
    };
    const Row rows[] = {
        {"a", nullptr},
        {"a_1", nullptr},
        {"", "name of a dbfile cannot be an empty string"},
        {"1a", "name of a dbfile must begin with a lower case letter"},
        {"_a", "name of a dbfile must begin with a lower case letter"},
        {"aB", "name of a dbfile may contain only lower case letters, numbers, or an underscore: aB"},
        {"a-b", "name of a dbfile may contain only lower case letters, numbers, or an underscore: a-b"},
        {"a<b", "name of a dbfile may contain only lower case letters, numbers, or an underscore: a&lt;b"},
    };
    for (const Row& r : rows) {
        sg_e__validate_dbfile_name(pCtx, r.name);
        if (!r.description) {
            EXPECT_EQ(err(), SG_ERR_OK) << r.name;
        } else {
            EXPECT_EQ(err(), DVK_ERR_INVALID_DBFILE_NAME) << r.name;
            EXPECT_EQ(description(), r.description);
        }
        SG_context__err_reset(pCtx);
    }
    sg_e__validate_dbfile_name(pCtx, nullptr);
    EXPECT_EQ(takeErr(), SG_ERR_INVALIDARG);
}

TEST_F(DvkUtils, SchemeIsSortedRecursivelyButNotInsideArrays)
{
    char* canon = nullptr;
    sg_e__normalize_auth_scheme_string(pCtx, "{\"table\":\"users\",\"scheme_type\":\"table\"}", &canon);
    ASSERT_NO_SG_ERR();
    EXPECT_STREQ(canon, "{\"scheme_type\":\"table\",\"table\":\"users\"}");
    _sg_free(pCtx, canon);
    sg_e__normalize_auth_scheme_string(pCtx, "{\"z\":{\"b\":1,\"a\":2},\"l\":[{\"y\":1,\"x\":2}]}", &canon);
    ASSERT_NO_SG_ERR();
    EXPECT_STREQ(canon, "{\"l\":[{\"y\":1,\"x\":2}],\"z\":{\"a\":2,\"b\":1}}");
    _sg_free(pCtx, canon);
    canon = nullptr;
    sg_e__normalize_auth_scheme_string(pCtx, "[1]", &canon);
    EXPECT_EQ(takeErr(), SG_ERR_JSON_WRONG_TYPE);
    EXPECT_EQ(canon, nullptr);
}

TEST_F(DvkUtils, SmallPredicates)
{
    EXPECT_TRUE(is_special_column_name("z_rid"));
    EXPECT_TRUE(is_special_column_name("z_gen_add"));
    EXPECT_FALSE(is_special_column_name("Z_RID"));
    EXPECT_FALSE(is_special_column_name("z_rid2"));
    EXPECT_FALSE(is_valid_pkg_version(1));
    EXPECT_TRUE(is_valid_pkg_version(2));
    EXPECT_TRUE(is_valid_pkg_version(6));
    EXPECT_FALSE(is_valid_pkg_version(7));
}

TEST_F(DvkUtils, Sha1OfFilesAndBuffers)
{
    char hex[DVK_SHA1_HEX_BUFFER];
    sg_e__sha1_buf(pCtx, (const SG_byte*)"abc", 3, hex);
    ASSERT_NO_SG_ERR();
    EXPECT_STREQ(hex, "a9993e364706816aba3e25717850c26c9cd0d89d");

    char path[] = "/tmp/bwsync-sha1-XXXXXX";
    int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    close(fd);
    sg_e__sha1_file(pCtx, path, hex);
    ASSERT_NO_SG_ERR();
    EXPECT_STREQ(hex, "da39a3ee5e6b4b0d3255bfef95601890afd80709") << "empty input";
    std::string big(10000, 'x');
    FILE* f = fopen(path, "wb");
    fwrite(big.data(), 1, big.size(), f);
    fclose(f);
    char fromBuf[DVK_SHA1_HEX_BUFFER];
    sg_e__sha1_buf(pCtx, (const SG_byte*)big.data(), (SG_uint32)big.size(), fromBuf);
    sg_e__sha1_file(pCtx, path, hex);
    ASSERT_NO_SG_ERR();
    EXPECT_STREQ(hex, fromBuf) << "more than one 4096-byte block";
    unlink(path);
    sg_e__sha1_file(pCtx, path, hex);
    EXPECT_NE(takeErr(), SG_ERR_OK) << "a missing file";
}

TEST_F(DvkUtils, Placeholders)
{
    struct Row {
        int n;
        const char* out;
    };
    for (const Row& r : {Row {0, "?"}, Row {1, "?"}, Row {3, "?,?,?"}}) {
        SG_string* s = nullptr;
        dvk_db__get_placeholders_n(pCtx, r.n, &s);
        EXPECT_STREQ(SG_string__sz(s), r.out);
        SG_string__free(pCtx, s);
    }
    SG_string* s = nullptr;
    dvk_db__get_placeholders_string(pCtx, "a,b,c", &s);
    EXPECT_STREQ(SG_string__sz(s), "?,?,?");
    SG_string__free(pCtx, s);
    ASSERT_NO_SG_ERR();
}

TEST_F(DvkUtils, UrlsAndQueryStrings)
{
    char* psz = nullptr;
    url_path(pCtx, "/x/y?z=1", &psz);
    EXPECT_STREQ(psz, "/x/y");
    _sg_free(pCtx, psz);
    url_query_string(pCtx, "/x/y?z=1", &psz);
    EXPECT_STREQ(psz, "?z=1");
    _sg_free(pCtx, psz);
    url_query_string(pCtx, "/x", &psz);
    EXPECT_EQ(psz, nullptr);
    url_path(pCtx, "x", &psz);
    EXPECT_EQ(err(), SG_ERR_UNSPECIFIED);
    EXPECT_EQ(description(), "invalid URL: x");
    SG_context__err_reset(pCtx);

    auto json = [&](const SG_varray* a) {
        SG_string* s = nullptr;
        SG_string__alloc(pCtx, &s);
        SG_varray__to_json(pCtx, a, s);
        std::string out = SG_string__sz(s);
        SG_string__free(pCtx, s);
        return out;
    };
    struct Row {
        const char* query;
        const char* items; // nullptr: refused
    };
    const Row rows[] = {
        {"?a=1&b=x+y%21", "[{\"n\":\"a\",\"v\":\"1\"},{\"n\":\"b\",\"v\":\"x y!\"}]"},
        {"a", "[{\"n\":\"a\"}]"},
        {"a&", "[{\"n\":\"a\"}]"},
        {"a=%zz", "[{\"n\":\"a\",\"v\":\"%zz\"}]"},
        {"=1", nullptr},
        {"a&&b", nullptr},
    };
    for (const Row& r : rows) {
        SG_varray* items = nullptr;
        parse_query_string(pCtx, r.query, &items);
        if (r.items) {
            ASSERT_NO_SG_ERR() << r.query;
            EXPECT_EQ(json(items), r.items) << r.query;
        } else {
            EXPECT_EQ(err(), SG_ERR_UNSPECIFIED) << r.query;
            EXPECT_EQ(description().rfind("invalid URL query string: ", 0), 0u) << description();
            SG_context__err_reset(pCtx);
            EXPECT_EQ(items, nullptr);
        }
        SG_varray__free(pCtx, items);
    }

    SG_varray* items = nullptr;
    parse_query_string(pCtx, "a=1&b", &items);
    SG_vhash* map = nullptr;
    build_query_string_hash(pCtx, items, &map);
    ASSERT_NO_SG_ERR();
    const char* v = nullptr;
    SG_vhash__get__sz(pCtx, map, "b", &v);
    EXPECT_STREQ(v, "");
    SG_vhash__free(pCtx, map);
    SG_varray__free(pCtx, items);
    parse_query_string(pCtx, "a=1&a=2", &items);
    build_query_string_hash(pCtx, items, &map);
    EXPECT_EQ(takeErr(), SG_ERR_VHASH_DUPLICATEKEY);
    SG_varray__free(pCtx, items);
}

TEST_F(DvkUtils, ErrorDetailsNameTheTable)
{
    struct Row {
        const char* name;
        const char* expected;
    };
    const Row rows[] = {
        {"Projects", "Error while importing the latest changes into \"Projects\" (ID t1):\ndisk full"},
        {"[x]", "Error while importing the latest changes into [x] (ID t1):\ndisk full"},
        {nullptr, "Error while importing the latest changes into table with ID=t1:\ndisk full"},
    };
    for (const Row& r : rows) {
        SG_context__err(pCtx, SG_ERR_UNSPECIFIED, __FILE__, __LINE__, "disk full");
        dvk_error__add_details(pCtx, "t1", "importing the latest changes into", r.name);
        EXPECT_EQ(description(), r.expected);
        SG_context__err_reset(pCtx);
    }
    SG_context__err__generic(pCtx, SG_ERR_UNSPECIFIED, __FILE__, __LINE__);
    dvk_error__add_details(pCtx, "t2", nullptr, "T");
    EXPECT_EQ(description(), "Error while operating on \"T\" (ID t2)") << "no old description: the sentence alone";
    SG_context__err_reset(pCtx);
    dvk_error__add_details(pCtx, "t1", nullptr, "T");
    EXPECT_EQ(err(), SG_ERR_OK);
    EXPECT_EQ(description(), "") << "no error, no change";
}

} // namespace
