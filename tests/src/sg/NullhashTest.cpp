// The ordered string set.
#include "SgTest.h"

#include "sg/sg_nullhash.h"
#include "sg/sg_varray.h"

#include <string>

namespace {

// Gives each test a new empty set. TearDown frees it before the base class runs, while pCtx can
// still be used.
class Nullhash : public SgTest {
protected:
    void SetUp() override
    {
        SgTest::SetUp();
        SG_nullhash__alloc(pCtx, &set);
    }
    void TearDown() override
    {
        SG_nullhash__free(pCtx, set);
        SgTest::TearDown();
    }
    std::string nth(SG_uint32 n)
    {
        const char* p = nullptr;
        SG_nullhash__get_nth(pCtx, set, n, &p);
        return p ? p : "<none>";
    }
    SG_nullhash* set = nullptr;
};

TEST_F(Nullhash, KeepsOrderAndRefusesOrIgnoresDuplicates)
{
    SG_nullhash__update(pCtx, set, "t1");
    SG_nullhash__update(pCtx, set, "t2");
    // Updating with a key already present adds nothing and does not move it: t1 stays at 0 and the
    // count at 2.
    SG_nullhash__update(pCtx, set, "t1");
    ASSERT_NO_SG_ERR();
    EXPECT_EQ(set->count, 2u);
    EXPECT_EQ(nth(0), "t1");
    EXPECT_EQ(nth(1), "t2");
    SG_nullhash__add(pCtx, set, "t1");
    EXPECT_EQ(err(), SG_ERR_VHASH_DUPLICATEKEY);
    EXPECT_EQ(description(), "t1");
    // The refused add leaves its error in the context, which would otherwise fail the
    // ASSERT_NO_SG_ERR at the end.
    SG_context__err_reset(pCtx);
    SG_bool was = SG_FALSE;
    SG_nullhash__add_if_not_present(pCtx, set, "t2", &was);
    EXPECT_TRUE(was);
    SG_nullhash__add_if_not_present(pCtx, set, "t3", &was);
    EXPECT_FALSE(was);
    EXPECT_EQ(set->count, 3u);
    // Only the first two bytes are taken, so the key stored is "ab".
    SG_nullhash__add__buflen(pCtx, set, "abcd", 2);
    SG_bool has = SG_FALSE;
    SG_nullhash__has(pCtx, set, "ab", &has);
    EXPECT_TRUE(has);
    SG_nullhash__has(pCtx, set, "abcd", &has);
    EXPECT_FALSE(has);
    ASSERT_NO_SG_ERR();
}

TEST_F(Nullhash, GrowsRemovesAndLists)
{
    for (int i = 0; i < 7; i++)
        SG_nullhash__add(pCtx, set, ("s" + std::to_string(i)).c_str());
    ASSERT_NO_SG_ERR();
    EXPECT_EQ(set->space, 32u);
    // Removal closes the gap and keeps the order, so s6 moves from index 6 to 5.
    SG_nullhash__remove(pCtx, set, "s0");
    EXPECT_EQ(nth(0), "s1");
    EXPECT_EQ(nth(1), "s2");
    SG_uint32 ndx = 0;
    SG_nullhash__indexof(pCtx, set, "s6", &ndx);
    EXPECT_EQ(ndx, 5u);
    SG_nullhash__indexof(pCtx, set, "s0", &ndx);
    // An absent key gives the largest SG_uint32 as its index, whereas removing it below is an
    // error.
    EXPECT_EQ(ndx, (SG_uint32)-1);
    SG_nullhash__remove(pCtx, set, "s0");
    EXPECT_EQ(takeErr(), SG_ERR_VHASH_KEYNOTFOUND);
    SG_bool removed = SG_TRUE;
    SG_nullhash__remove_if_present(pCtx, set, "s0", &removed);
    EXPECT_FALSE(removed);
    const char* p = nullptr;
    // Six keys remain with indexes 0 to 5, so count itself is the first index out of range.
    SG_nullhash__get_nth(pCtx, set, set->count, &p);
    EXPECT_EQ(takeErr(), SG_ERR_ARGUMENT_OUT_OF_RANGE);
    SG_varray* keys = nullptr;
    SG_nullhash__get_keys(pCtx, set, &keys);
    ASSERT_NO_SG_ERR();
    ASSERT_EQ(keys->count, 6u);
    EXPECT_STREQ(keys->aItems[5]->value.psz, "s6");
    SG_varray__free(pCtx, keys);
    // Lookup by key must still work for all the keys whose positions shifted.
    for (int i = 1; i < 7; i++) {
        SG_bool has = SG_FALSE;
        SG_nullhash__has(pCtx, set, ("s" + std::to_string(i)).c_str(), &has);
        EXPECT_TRUE(has) << i;
    }
}

} // namespace
