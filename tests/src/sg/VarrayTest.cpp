// Variants and variant arrays: typed reads, comparison, copies, growth,
// removal, stable sorting that survives NaN, and helpers over arrays of maps.
#include "SgTest.h"

#include "sg/sg_varpool.h"
#include "sg/sg_varray.h"
#include "sg/sg_vhash.h"

#include <cmath>
#include <string>
#include <vector>

namespace {

// Each test gets a fresh fixture and so its own empty pva. The base set-up runs before the array
// is allocated and the base tear-down after it is freed, because both array calls need pCtx.
class Varray : public SgTest {
protected:
    void SetUp() override
    {
        SgTest::SetUp();
        SG_varray__alloc(pCtx, &pva);
    }
    void TearDown() override
    {
        SG_varray__free(pCtx, pva);
        SgTest::TearDown();
    }
    // Gives an array's JSON text for comparison. The text is copied into a std::string before the
    // SG_string that holds it is freed.
    std::string json(const SG_varray* a)
    {
        SG_string* s = nullptr;
        SG_string__alloc(pCtx, &s);
        SG_varray__to_json(pCtx, a, s);
        std::string out = SG_string__sz(s);
        SG_string__free(pCtx, s);
        return out;
    }
    SG_varray* pva = nullptr;
};

// Starts from a zeroed variant and sets only the type; the caller must then fill the value member
// that goes with that type. Text variants made here point at literals, so they must not be handed
// to anything that frees their text.
SG_variant make(SG_uint16 type)
{
    SG_variant v {};
    v.type = type;
    return v;
}

TEST_F(Varray, VariantGettersConvertOnlyWhatTheyMay)
{
    SG_variant text42 = make(SG_VARTYPE_SZ);
    text42.value.psz = "42";
    SG_variant text4x = make(SG_VARTYPE_SZ);
    text4x.value.psz = "4x";
    SG_variant dbl = make(SG_VARTYPE_DOUBLE);
    dbl.value.val_double = 3.0;
    SG_variant half = make(SG_VARTYPE_DOUBLE);
    half.value.val_double = 3.5;
    SG_variant minus1 = make(SG_VARTYPE_INT64);
    minus1.value.val_int64 = -1;

    SG_int64 i = 0;
    SG_variant__get__int64(pCtx, &text42, &i);
    EXPECT_EQ(i, 42);
    SG_variant__get__int64(pCtx, &text4x, &i);
    // err() leaves the error in the context so that description() can still be read, hence the
    // explicit reset before the next call.
    EXPECT_EQ(err(), SG_ERR_VARIANT_INVALIDTYPE);
    EXPECT_EQ(description(), "string");
    SG_context__err_reset(pCtx);
    SG_variant__get__int64(pCtx, &dbl, &i);
    EXPECT_EQ(description(), "double");
    SG_context__err_reset(pCtx);
    SG_uint64 u = 0;
    SG_variant__get__uint64(pCtx, &minus1, &u);
    // The type is an integer, but -1 has no unsigned value, so the getter refuses it instead of
    // wrapping to a huge number.
    EXPECT_EQ(takeErr(), SG_ERR_VARIANT_INVALIDTYPE);
    // A double passes here only when it is a whole number: 3.0 gives 3, while 3.5 is an error
    // rather than being cut to 3.
    SG_variant__get__int64_or_double(pCtx, &dbl, &i);
    EXPECT_EQ(i, 3);
    SG_variant__get__int64_or_double(pCtx, &half, &i);
    EXPECT_EQ(takeErr(), SG_ERR_VARIANT_INVALIDTYPE);
    double d = 0;
    SG_variant__get__double(pCtx, &minus1, &d);
    EXPECT_EQ(takeErr(), SG_ERR_VARIANT_INVALIDTYPE) << "an integer is not converted to a double";
    ASSERT_NO_SG_ERR();
}

TEST_F(Varray, VariantComparisonAndEquality)
{
    SG_variant one = make(SG_VARTYPE_INT64);
    one.value.val_int64 = 1;
    SG_variant oneD = make(SG_VARTYPE_DOUBLE);
    oneD.value.val_double = 1.0;
    SG_variant nan = make(SG_VARTYPE_DOUBLE);
    nan.value.val_double = std::nan("");
    // Same contents at another address, which separates equality by value from equality by
    // identity in the checks below.
    SG_variant nan2 = nan;
    SG_variant a = make(SG_VARTYPE_SZ);
    a.value.psz = "a";
    SG_variant b = make(SG_VARTYPE_SZ);
    b.value.psz = "b";

    // Starts as the wrong answer, so a call that never wrote its result would fail the check.
    SG_bool eq = SG_TRUE;
    SG_variant__equal(pCtx, &one, &oneD, &eq);
    EXPECT_FALSE(eq) << "an int and a double differ";
    SG_variant__equal(pCtx, &nan, &nan2, &eq);
    EXPECT_FALSE(eq);
    SG_variant__equal(pCtx, &nan, &nan, &eq);
    EXPECT_TRUE(eq) << "the same variant object";
    int c = 0;
    SG_variant__compare(pCtx, &a, &b, &c);
    EXPECT_LT(c, 0);
    // Swapping the arguments does not flip the sign when NaN is involved, so this comparison is no
    // consistent order. A sort that relies on one could misbehave; the sorting test below covers
    // that.
    SG_variant__compare(pCtx, &nan, &oneD, &c);
    EXPECT_EQ(c, -1);
    SG_variant__compare(pCtx, &oneD, &nan, &c);
    EXPECT_EQ(c, -1) << "NaN is below everything in both orders";
    // Equality answers false for an int against a double, but ordering them is an error.
    SG_variant__compare(pCtx, &one, &oneD, &c);
    EXPECT_EQ(takeErr(), SG_ERR_VARIANT_INVALIDTYPE);

    SG_variant* copy = nullptr;
    SG_variant__copy(pCtx, &a, &copy);
    ASSERT_NO_SG_ERR();
    EXPECT_STREQ(copy->value.psz, "a");
    // The copy has its own text, so freeing it leaves the source variant usable.
    EXPECT_NE(copy->value.psz, a.value.psz);
    SG_variant__free(pCtx, copy);
}

// Callers keep the pointers the pool hands out, so growth has to add a block and leave the earlier
// ones where they are. With 2 passed to the allocation, the third add opens the second block.
TEST_F(Varray, PoolBlocksNeverMove)
{
    SG_varpool* pool = nullptr;
    SG_varpool__alloc(pCtx, &pool, 2);
    SG_variant* v[3] = {};
    // Taken by reference so that the address given to the pool is the array's own slot, not a loop
    // copy.
    for (auto& p : v)
        SG_varpool__add(pCtx, pool, &p);
    ASSERT_NO_SG_ERR();
    EXPECT_EQ(pool->count_subpools, 2u);
    EXPECT_EQ(pool->count_items, 3u);
    EXPECT_EQ(v[1], v[0] + 1);
    v[0]->type = SG_VARTYPE_INT64; // still writable: the first block is alive
    SG_varpool__free(pCtx, pool);
}

TEST_F(Varray, GrowsRemovesAndFinds)
{
    for (int i = 0; i < 16; i++)
        SG_varray__append__int64(pCtx, pva, i);
    // Sixteen elements fill the space exactly; it doubles only when the seventeenth arrives.
    EXPECT_EQ(pva->space, 16u);
    SG_varray__append__int64(pCtx, pva, 16);
    EXPECT_EQ(pva->space, 32u);
    SG_bool found = SG_TRUE;
    SG_uint32 ndx = 0;
    SG_varray__find__int64(pCtx, pva, 99, &found, &ndx);
    EXPECT_FALSE(found);
    EXPECT_EQ(ndx, 17u) << "absent: the count";
    SG_varray__find__int64(pCtx, pva, 5, &found, &ndx);
    EXPECT_EQ(ndx, 5u);
    SG_varray__remove(pCtx, pva, 0);
    SG_int64 v = 0;
    SG_varray__get__int64(pCtx, pva, 0, &v);
    EXPECT_EQ(v, 1);
    // The removal moved every element down one and left 16 of them, so 15 is the last valid index.
    SG_varray__get__int64(pCtx, pva, 16, &v);
    EXPECT_EQ(takeErr(), SG_ERR_VARRAY_INDEX_OUT_OF_RANGE);
    // With both outputs null the search would have nowhere to put an answer, and it is refused
    // even though the item is present.
    SG_varray__find(pCtx, pva, pva->aItems[0], nullptr, nullptr);
    EXPECT_EQ(takeErr(), SG_ERR_INVALIDARG);

    SG_varray* single = nullptr;
    SG_varray__alloc(pCtx, &single);
    SG_vhash* child = nullptr;
    // The array owns the new map: the test never frees child, and must not use it once the element
    // is removed.
    SG_varray__appendnew__vhash(pCtx, single, &child);
    SG_varray__remove(pCtx, single, 0);
    EXPECT_EQ(single->count, 0u);
    SG_varray__append__string__sz(pCtx, single, "again");
    EXPECT_EQ(json(single), "[\"again\"]");
    SG_varray__free(pCtx, single);
    ASSERT_NO_SG_ERR();
}

int compareDoubles(SG_context* pCtx, const void* p1, const void* p2, void* data)
{
    return SG_variant_sort_callback__increasing(pCtx, p1, p2, data);
}

// NaN compares as lower in both orders, so its final place is not defined. The first half
// therefore checks only that nothing was lost or doubled, not the positions.
TEST_F(Varray, SortIsStableAndSurvivesNaN)
{
    const double values[] = {3, NAN, 1, 2, NAN, 0, 5, NAN, 4, -1, 7, 6, NAN};
    for (double d : values)
        SG_varray__append__double(pCtx, pva, d);
    SG_varray__sort(pCtx, pva, compareDoubles, nullptr);
    ASSERT_NO_SG_ERR();
    ASSERT_EQ(pva->count, 13u) << "every element is still there";
    int nans = 0;
    // The nine numbers add up to 27, all small integers that a double holds exactly, so the plain
    // equality check holds. A number overwritten by a different one would change the sum.
    double sum = 0;
    for (SG_uint32 i = 0; i < pva->count; i++) {
        if (std::isnan(pva->aItems[i]->value.val_double))
            nans++;
        else
            sum += pva->aItems[i]->value.val_double;
    }
    EXPECT_EQ(nans, 4);
    EXPECT_EQ(sum, 27.0);

    SG_varray* words = nullptr;
    SG_varray__alloc__from_json__sz(pCtx, &words, "[\"b\",\"a\",\"c\",\"a\"]");
    // The two "a" entries have the same text, so only the address tells them apart. This works
    // because the sort reorders the pointers in aItems and leaves the variants in place.
    const SG_variant* firstA = words->aItems[1];
    SG_varray__sort(pCtx, words, SG_variant_sort_callback__increasing, nullptr);
    EXPECT_EQ(json(words), "[\"a\",\"a\",\"b\",\"c\"]");
    EXPECT_EQ(words->aItems[0], firstA) << "equal elements keep their order";
    SG_varray__append__int64(pCtx, words, 1);
    SG_varray__sort(pCtx, words, SG_variant_sort_callback__increasing, nullptr);
    EXPECT_EQ(takeErr(), SG_ERR_VARIANT_INVALIDTYPE) << "mixed types: the error comes after the sort";
    // A failed sort still leaves all five elements in the array.
    EXPECT_EQ(words->count, 5u);
    SG_varray__free(pCtx, words);
}

TEST_F(Varray, IndexesAndArraysOfMaps)
{
    SG_varray* names = nullptr;
    SG_varray__alloc__from_json__sz(pCtx, &names, "[\"x\",\"y\",\"x\"]");
    SG_vhash* idx = nullptr;
    SG_varray__to_vhash_with_indexes(pCtx, names, &idx);
    // "x" stands at 0 and at 2. The strict form refuses the repeat and leaves idx null, so the
    // same variable can serve the next call.
    EXPECT_EQ(takeErr(), SG_ERR_VHASH_DUPLICATEKEY);
    EXPECT_EQ(idx, nullptr);
    SG_varray__to_vhash_with_indexes__update(pCtx, names, &idx);
    SG_int64 v = 0;
    SG_vhash__get__int64(pCtx, idx, "x", &v);
    EXPECT_EQ(v, 2) << "the last index wins";
    SG_vhash__free(pCtx, idx);
    SG_varray__free(pCtx, names);

    SG_varray* rows = nullptr;
    SG_varray__alloc__from_json__sz(pCtx, &rows, "[{\"n\":\"a\",\"v\":[1]},{\"n\":\"b\",\"v\":{\"k\":2}}]");
    SG_varray* flat = nullptr;
    // Takes the value under "v" from each map and adds it as one element, whatever its type: [1]
    // stays a nested array and is not spliced in.
    SG_vaofvh__flatten(pCtx, rows, "v", &flat);
    ASSERT_NO_SG_ERR();
    EXPECT_EQ(json(flat), "[[1],{\"k\":2}]");
    SG_varray__free(pCtx, flat);
    SG_vaofvh__flatten(pCtx, rows, "missing", &flat);
    EXPECT_EQ(err(), SG_ERR_VHASH_KEYNOTFOUND);
    EXPECT_EQ(description(), "missing");
    SG_context__err_reset(pCtx);
    const char* psz = nullptr;
    SG_vaofvh__get__sz(pCtx, rows, 1, "n", &psz);
    EXPECT_STREQ(psz, "b");
    // The row has both "n" and "v", so a null key does not say which one is wanted.
    SG_vaofvh__get__sz(pCtx, rows, 1, nullptr, &psz);
    EXPECT_EQ(takeErr(), SG_ERR_INVALIDARG) << "two pairs, no key";

    SG_varray* copy = nullptr;
    SG_varray__alloc__copy(pCtx, &copy, rows);
    // Starts false because true is expected here, so the check depends on the call having written
    // its answer.
    SG_bool eq = SG_FALSE;
    SG_varray__equal(pCtx, rows, copy, &eq);
    EXPECT_TRUE(eq);
    SG_varray__free(pCtx, copy);
    SG_varray__free(pCtx, rows);
    ASSERT_NO_SG_ERR();
}

} // namespace
