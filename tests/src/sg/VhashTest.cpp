// The ordered hash map: order, collisions, growth, removal, typed reads,
// copies, sorting, paths and JSON.
#include "SgTest.h"

#include "sg/sg_varray.h"
#include "sg/sg_vhash.h"

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Holds one empty map per test, made in SetUp() and freed in TearDown(). Tests that build further
// maps free those themselves.
class Vhash : public SgTest {
protected:
    void SetUp() override
    {
        SgTest::SetUp();
        SG_vhash__alloc(pCtx, &pvh);
    }
    void TearDown() override
    {
        SG_vhash__free(pCtx, pvh);
        SgTest::TearDown();
    }
    // Reads the pair array directly, from index 0 up, so it shows the stored order without going
    // through a lookup.
    std::vector<std::string> keys() const
    {
        std::vector<std::string> out;
        for (SG_uint32 i = 0; i < pvh->count; i++)
            out.push_back(pvh->aPairs[i].pszKey);
        return out;
    }
    std::string json(const SG_vhash* map)
    {
        SG_string* s = nullptr;
        SG_string__alloc(pCtx, &s);
        SG_vhash__to_json(pCtx, map, s);
        std::string out = SG_string__sz(s);
        SG_string__free(pCtx, s);
        return out;
    }
    bool has(const char* key)
    {
        SG_bool b = SG_FALSE;
        SG_vhash__has(pCtx, pvh, key, &b);
        return b;
    }
    SG_vhash* pvh = nullptr;
};

using Keys = std::vector<std::string>;

TEST(VhashHash, IsLookup3HashLittle)
{
    // With no bytes and a seed of 0 the function returns its starting constant. The two longer
    // checks differ in the seed alone, which must change the result.
    EXPECT_EQ(sg_vhash__hashlittle("", 0, 0), 0xdeadbeefu);
    EXPECT_EQ(sg_vhash__hashlittle("Four score and seven years ago", 30, 0), 0x17770551u);
    EXPECT_EQ(sg_vhash__hashlittle("Four score and seven years ago", 30, 1), 0xcd628161u);
}

TEST_F(Vhash, KeepsInsertionOrderThroughUpdatesAndRemoval)
{
    SG_vhash__add__int64(pCtx, pvh, "c", 1);
    SG_vhash__add__int64(pCtx, pvh, "a", 2);
    SG_vhash__add__int64(pCtx, pvh, "b", 3);
    // The update changes the type from integer to string but leaves the pair in its place.
    SG_vhash__update__string__sz(pCtx, pvh, "a", "two");
    ASSERT_NO_SG_ERR();
    EXPECT_EQ(keys(), (Keys {"c", "a", "b"}));
    EXPECT_EQ(json(pvh), "{\"c\":1,\"a\":\"two\",\"b\":3}");
    SG_vhash__remove(pCtx, pvh, "c");
    ASSERT_NO_SG_ERR();
    EXPECT_EQ(keys(), (Keys {"a", "b"}));
    SG_int32 ndx = 0;
    // Removing "c" moves the later pairs down by one, so "b" goes from index 2 to 1 and a lookup
    // must return the new index.
    SG_vhash__indexof(pCtx, pvh, "b", &ndx);
    EXPECT_EQ(ndx, 1);
    SG_vhash__indexof(pCtx, pvh, "c", &ndx);
    // For indexof a missing key is an answer, -1, whereas remove reports it as an error.
    EXPECT_EQ(ndx, -1);
    SG_vhash__remove(pCtx, pvh, "c");
    EXPECT_EQ(takeErr(), SG_ERR_VHASH_KEYNOTFOUND);
    EXPECT_EQ(description(), "");
    // Starts as true so that the check fails unless the call writes the flag.
    SG_bool removed = SG_TRUE;
    SG_vhash__remove_if_present(pCtx, pvh, "c", &removed);
    EXPECT_FALSE(removed);
    SG_vhash__add__null(pCtx, pvh, "");
    ASSERT_NO_SG_ERR() << "the empty key is a key";
    EXPECT_TRUE(has(""));
}

TEST_F(Vhash, DuplicateKeyIsRefusedAndLeavesTheMapAlone)
{
    SG_vhash__add__int64(pCtx, pvh, "a", 1);
    SG_vhash__add__string__sz(pCtx, pvh, "a", "x");
    // The code and its description are both copied out before the reset, because the description
    // names the key that was refused.
    SG_error e = err();
    std::string d = description();
    SG_context__err_reset(pCtx);
    EXPECT_EQ(e, SG_ERR_VHASH_DUPLICATEKEY);
    EXPECT_EQ(d, "a");
    EXPECT_EQ(pvh->count, 1u);
    SG_vhash* child = nullptr;
    SG_vhash__alloc(pCtx, &child);
    // The call sets child to null even when it fails, so the caller must not free the map
    // afterwards.
    SG_vhash__add__vhash(pCtx, pvh, "a", &child);
    EXPECT_EQ(takeErr(), SG_ERR_VHASH_DUPLICATEKEY);
    EXPECT_EQ(child, nullptr) << "ownership was taken (and the map freed, so nothing leaks)";
}

// Keys whose hashes land in the same bucket of an 8-slot map.
std::vector<std::string> collidingKeys(size_t n)
{
    std::vector<std::string> out;
    for (int i = 0; out.size() < n; i++) {
        std::string k = "key" + std::to_string(i);
        // A map of 8 slots picks the bucket from the low three bits of the hash. About one key in
        // eight lands in bucket 3, so the search ends quickly.
        if ((sg_vhash__hashlittle(k.data(), k.size(), 0) & 7) == 3)
            out.push_back(k);
    }
    return out;
}

TEST_F(Vhash, CollidingKeysAreAllFoundAndRemovable)
{
    // Five keys stay below the 8 slots, so the map doesn't grow and spread them over other
    // buckets. Key ks[i] gets the value i + 1.
    std::vector<std::string> ks = collidingKeys(5);
    // Insert in an order that is not sorted, so the chain must sort itself.
    for (size_t i = ks.size(); i > 0; i--)
        SG_vhash__add__int64(pCtx, pvh, ks[i - 1].c_str(), (SG_int64)i);
    ASSERT_NO_SG_ERR();
    ASSERT_EQ(pvh->space, 8u) << "still one bucket array of 8";
    int chain = 0;
    // Walks the bucket's chain through the map's own fields and counts the items, to prove that
    // all five keys really share it.
    for (sg_hashitem* p = pvh->aBuckets[3]; p; p = p->pNext, chain++) {
        if (p->pNext) {
            EXPECT_LT(strcmp(p->pszKey, p->pNext->pszKey), 0) << "chains are sorted by key";
        }
    }
    EXPECT_EQ(chain, 5);
    for (size_t i = 0; i < ks.size(); i++) {
        SG_int64 v = 0;
        SG_vhash__get__int64(pCtx, pvh, ks[i].c_str(), &v);
        EXPECT_EQ(v, (SG_int64)(i + 1));
    }
    SG_vhash__remove(pCtx, pvh, ks[2].c_str());
    ASSERT_NO_SG_ERR();
    EXPECT_FALSE(has(ks[2].c_str()));
    EXPECT_TRUE(has(ks[1].c_str()));
    EXPECT_TRUE(has(ks[3].c_str()));
    // Shares its beginning with a stored key, so a comparison that stopped at the shorter length
    // would wrongly find it.
    EXPECT_FALSE(has((ks[0] + "x").c_str()));
}

TEST_F(Vhash, GrowsByFourAndKeepsEverything)
{
    // The inline storage fills up completely (a row of eight members costs no
    // allocation beyond the map), then the map grows by four.
    const char* names[] = {"a", "b", "c", "d", "e", "f", "g", "h", "i"};
    for (int i = 0; i < 8; i++)
        SG_vhash__add__int64(pCtx, pvh, names[i], i);
    // All eight slots are in use here without growth, unlike the allocated tables further down.
    EXPECT_EQ(pvh->space, 8u);
    EXPECT_EQ(pvh->aPairs, pvh->aInlinePairs) << "eight pairs fit the inline storage";
    for (int i = 0; i < 8; i++)
        EXPECT_TRUE(has(names[i])) << names[i];
    // The ninth pair makes the capacity 8 * 4 = 32 and moves the pairs out of the map. Pointers
    // into aPairs from before this are no longer good.
    SG_vhash__add__int64(pCtx, pvh, names[8], 8);
    ASSERT_NO_SG_ERR();
    EXPECT_EQ(pvh->space, 32u);
    EXPECT_NE(pvh->aPairs, pvh->aInlinePairs);
    EXPECT_EQ(keys(), (Keys {"a", "b", "c", "d", "e", "f", "g", "h", "i"}));
    for (int i = 0; i < 9; i++)
        EXPECT_TRUE(has(names[i]));
    // Allocated tables keep three quarters: the 25th pair of 32 slots grows them.
    for (int i = 9; i < 24; i++)
        SG_vhash__add__int64(pCtx, pvh, ("k" + std::to_string(i)).c_str(), i);
    // Nine letters and k9 to k23 make 24 pairs, exactly three quarters of 32. The next one takes
    // the capacity to 32 * 4 = 128.
    EXPECT_EQ(pvh->space, 32u);
    SG_vhash__add__int64(pCtx, pvh, "k24", 24);
    EXPECT_EQ(pvh->space, 128u);
    EXPECT_TRUE(has("a"));
    EXPECT_TRUE(has("k24"));

    SG_vhash* guessed = nullptr;
    // The guess is rounded up to a power of two, 10 to 16, in keeping with buckets chosen by
    // masking the hash.
    SG_vhash__alloc__params(pCtx, &guessed, 10, nullptr, nullptr);
    EXPECT_EQ(guessed->space, 16u);
    SG_vhash__free(pCtx, guessed);
    // A very large guess is held at 65536; rounding alone would have given 524288.
    SG_vhash__alloc__params(pCtx, &guessed, 300000, nullptr, nullptr);
    EXPECT_EQ(guessed->space, 65536u);
    SG_vhash__free(pCtx, guessed);
    ASSERT_NO_SG_ERR();
}

TEST_F(Vhash, TypedReadsConvertOrRefuse)
{
    // One more than a signed 32-bit integer can hold, while "min" is exactly the lowest value that
    // fits.
    SG_vhash__add__int64(pCtx, pvh, "big", 2147483648LL);
    SG_vhash__add__int64(pCtx, pvh, "min", -2147483648LL);
    SG_vhash__add__int64(pCtx, pvh, "neg", -1);
    SG_vhash__add__string__sz(pCtx, pvh, "text42", "42");
    SG_vhash__add__bool(pCtx, pvh, "flag", SG_TRUE);
    ASSERT_NO_SG_ERR();

    SG_int32 i32 = 0;
    SG_vhash__get__int32(pCtx, pvh, "big", &i32);
    EXPECT_EQ(takeErr(), SG_ERR_INTEGER_OVERFLOW);
    SG_vhash__get__int32(pCtx, pvh, "min", &i32);
    EXPECT_EQ(i32, INT32_MIN);
    SG_uint32 u32 = 0;
    SG_vhash__get__uint32(pCtx, pvh, "neg", &u32);
    EXPECT_EQ(takeErr(), SG_ERR_INTEGER_OVERFLOW);
    SG_uint64 u64 = 7;
    // The check reads put up with a missing key, not with a value that doesn't fit.
    SG_vhash__check__uint64(pCtx, pvh, "neg", &u64);
    EXPECT_EQ(takeErr(), SG_ERR_INTEGER_OVERFLOW);
    SG_vhash__check__uint64(pCtx, pvh, "absent", &u64);
    EXPECT_EQ(u64, 7u) << "absent leaves the out value";
    SG_int64 i64 = 0;
    // Text that holds a number is converted on reading, but the boolean tried next is not.
    SG_vhash__get__int64(pCtx, pvh, "text42", &i64);
    EXPECT_EQ(i64, 42);
    SG_vhash__get__int64(pCtx, pvh, "flag", &i64);
    EXPECT_EQ(takeErr(), SG_ERR_VARIANT_INVALIDTYPE);
    const char* psz = "x";
    SG_vhash__get__sz(pCtx, pvh, "absent", &psz);
    EXPECT_EQ(err(), SG_ERR_VHASH_KEYNOTFOUND);
    EXPECT_EQ(description(), "absent");
    SG_context__err_reset(pCtx);
    // The string check writes null for a missing key, while the unsigned integer check above
    // leaves the variable as it was.
    SG_vhash__check__sz(pCtx, pvh, "absent", &psz);
    EXPECT_EQ(psz, nullptr);
    // Starts at a value that isn't expected, which shows that the call writes 0 even though it
    // fails.
    SG_uint16 t = 99;
    SG_vhash__typeof(pCtx, pvh, "absent", &t);
    EXPECT_EQ(takeErr(), SG_ERR_VHASH_KEYNOTFOUND);
    EXPECT_EQ(t, 0);
    const SG_variant* pv = nullptr;
    // Indexes run from 0 to count - 1, so count itself is the first one out of range.
    SG_vhash__get_nth_pair(pCtx, pvh, pvh->count, nullptr, &pv);
    EXPECT_EQ(takeErr(), SG_ERR_ARGUMENT_OUT_OF_RANGE);
    // A missing counter starts from 0: this call stores 5 and the next makes it 7.
    SG_vhash__addtoval__int64(pCtx, pvh, "counter", 5);
    SG_vhash__addtoval__int64(pCtx, pvh, "counter", 2);
    SG_vhash__get__int64(pCtx, pvh, "counter", &i64);
    EXPECT_EQ(i64, 7);
    // Adding needs a stored integer; the conversion from text that the plain read offers doesn't
    // apply here.
    SG_vhash__addtoval__int64(pCtx, pvh, "text42", 1);
    EXPECT_EQ(takeErr(), SG_ERR_VARIANT_INVALIDTYPE);
}

TEST_F(Vhash, ReplacingAContainerFreesTheOldOne)
{
    SG_vhash* inner = nullptr;
    SG_varray* arr = nullptr;
    // The map owns the new child, and inner is a borrowed pointer for filling it. It must not be
    // freed here, nor used once the key is replaced.
    SG_vhash__addnew__vhash(pCtx, pvh, "m", &inner);
    SG_vhash__addnew__varray(pCtx, inner, "a", &arr);
    SG_varray__append__string__sz(pCtx, arr, "x");
    SG_vhash__update__int64(pCtx, pvh, "m", 3); // frees inner and arr (ASan would see a leak)
    SG_vhash* none = nullptr;
    // Handing over a null map is allowed and stores a null value under the key.
    SG_vhash__update__vhash(pCtx, pvh, "n", &none);
    ASSERT_NO_SG_ERR();
    SG_bool isNull = SG_FALSE;
    SG_vhash__check__null(pCtx, pvh, "n", &isNull);
    EXPECT_TRUE(isNull);
    EXPECT_EQ(json(pvh), "{\"m\":3,\"n\":null}");
    SG_vhash__clear(pCtx, pvh);
    SG_vhash__add__int64(pCtx, pvh, "m", 1);
    ASSERT_NO_SG_ERR() << "keys can be added again after a clear";
}

TEST_F(Vhash, DeepCopyAndOrderFreeEquality)
{
    SG_vhash* src = nullptr;
    SG_vhash__alloc__from_json__sz(pCtx, &src, "{\"a\":1,\"n\":{\"x\":[1,{\"y\":2}]},\"b\":\"s\"}");
    SG_vhash* copy = nullptr;
    SG_vhash__alloc__copy(pCtx, &copy, src);
    ASSERT_NO_SG_ERR();
    SG_bool eq = SG_FALSE;
    SG_vhash__equal(pCtx, src, copy, &eq);
    EXPECT_TRUE(eq);
    SG_vhash* n = nullptr;
    // This is the copy's own child, not a duplicate, so changing it changes the copy.
    SG_vhash__get__vhash(pCtx, copy, "n", &n);
    SG_vhash__update__int64(pCtx, n, "x", 0);
    SG_vhash__equal(pCtx, src, copy, &eq);
    EXPECT_FALSE(eq) << "the copy's nested map is its own";
    EXPECT_EQ(json(src), "{\"a\":1,\"n\":{\"x\":[1,{\"y\":2}]},\"b\":\"s\"}");

    SG_vhash* x = nullptr;
    SG_vhash* y = nullptr;
    SG_vhash__alloc__from_json__sz(pCtx, &x, "{\"a\":1,\"b\":2}");
    SG_vhash__alloc__from_json__sz(pCtx, &y, "{\"b\":2,\"a\":1}");
    SG_vhash__equal(pCtx, x, y, &eq);
    EXPECT_TRUE(eq);
    // Takes out one key and adds another, so that both maps still have two pairs and comparing the
    // counts alone can't tell them apart.
    SG_vhash__remove(pCtx, y, "a");
    SG_vhash__add__int64(pCtx, y, "c", 1);
    SG_vhash__equal(pCtx, x, y, &eq);
    EXPECT_FALSE(eq);
    ASSERT_NO_SG_ERR() << "a missing key is an answer, not an error";

    SG_vhash* some = nullptr;
    SG_vhash__alloc(pCtx, &some);
    // The null that ends the list is cast because a plain NULL may be passed as an integer in a
    // variable argument list. The missing "zz" is skipped without an error.
    SG_vhash__copy_some_items(pCtx, x, some, "b", "zz", (const char*)NULL);
    EXPECT_EQ(json(some), "{\"b\":2}");
    for (SG_vhash* m : {src, copy, x, y, some})
        SG_vhash__free(pCtx, m);
    ASSERT_NO_SG_ERR();
}

TEST_F(Vhash, SortingReordersAndKeepsLookupsWorking)
{
    for (const char* k : {"b", "A", "c", "a"})
        SG_vhash__add__int64(pCtx, pvh, k, 0);
    // Compares by byte value, so the capital 'A' (0x41) comes before 'a' (0x61).
    SG_vhash__sort(pCtx, pvh, SG_FALSE, SG_vhash_sort_callback__increasing);
    EXPECT_EQ(keys(), (Keys {"A", "a", "b", "c"}));
    SG_vhash__sort(pCtx, pvh, SG_FALSE, SG_vhash_sort_callback__decreasing);
    EXPECT_EQ(keys(), (Keys {"c", "b", "a", "A"}));
    // Starts from c, b, a, A, as the decreasing sort left it. 'a' and 'A' count as equal here, so
    // their order shows that the sort is stable.
    SG_vhash__sort(pCtx, pvh, SG_FALSE, SG_vhash_sort_callback__increasing_insensitive);
    EXPECT_EQ(keys(), (Keys {"a", "A", "b", "c"})) << "stable: a came before A";
    // Sorting moves pairs to other indexes; lookups by key must still reach them.
    for (const char* k : {"b", "A", "c", "a"})
        EXPECT_TRUE(has(k));
    SG_vhash__sort(pCtx, pvh, SG_FALSE, nullptr);
    EXPECT_EQ(takeErr(), SG_ERR_INVALIDARG);

    SG_vhash* nested = nullptr;
    SG_vhash__alloc__from_json__sz(pCtx, &nested, "{\"z\":{\"y\":1,\"x\":2},\"a\":[{\"q\":1,\"p\":2}]}");
    // The flag makes the sort go down into maps held directly as values, which is why "z" is
    // reordered inside.
    SG_vhash__sort(pCtx, nested, SG_TRUE, SG_vhash_sort_callback__increasing);
    EXPECT_EQ(json(nested), "{\"a\":[{\"q\":1,\"p\":2}],\"z\":{\"x\":2,\"y\":1}}") << "maps inside arrays keep their order";
    SG_vhash__free(pCtx, nested);
    ASSERT_NO_SG_ERR();
}

TEST_F(Vhash, SortingByAFieldOfNestedMaps)
{
    SG_vhash* m = nullptr;
    SG_vhash__alloc__from_json__sz(pCtx, &m, "{\"p\":{\"n\":1,\"s\":\"b\"},\"q\":{\"n\":3,\"s\":\"c\"},\"r\":{\"n\":2,\"s\":\"a\"}}");
    // The n values are 1 for p, 3 for q and 2 for r, so descending order is q, r, p.
    SG_vhash__sort__vhash_field_int__desc(pCtx, m, "n");
    EXPECT_EQ(m->aPairs[0].pszKey, std::string("q"));
    EXPECT_EQ(m->aPairs[1].pszKey, std::string("r"));
    EXPECT_EQ(m->aPairs[2].pszKey, std::string("p"));
    SG_vhash__sort__vhash_field_sz__asc(pCtx, m, "s");
    EXPECT_EQ(m->aPairs[0].pszKey, std::string("r"));
    SG_vhash__sort__vhash_field_int__asc(pCtx, m, "n");
    EXPECT_EQ(m->aPairs[0].pszKey, std::string("p"));
    ASSERT_NO_SG_ERR();
    SG_vhash* lacking = nullptr;
    // An empty map has no field "n", so there is nothing to sort it by. The error's description
    // names the field, not the pair.
    SG_vhash__addnew__vhash(pCtx, m, "u", &lacking);
    SG_vhash__sort__vhash_field_int__asc(pCtx, m, "n");
    EXPECT_EQ(err(), SG_ERR_VHASH_KEYNOTFOUND);
    EXPECT_EQ(description(), "n");
    SG_context__err_reset(pCtx);
    for (const char* k : {"p", "q", "r", "u"}) {
        SG_bool b = SG_FALSE;
        SG_vhash__has(pCtx, m, k, &b);
        EXPECT_TRUE(b) << k << ": the map stays whole after a failed sort";
    }
    // The new value is not a map at all. "u" is removed before sorting, otherwise its missing
    // field could be the error reported.
    SG_vhash__add__int64(pCtx, m, "v", 1);
    SG_vhash__remove(pCtx, m, "u");
    SG_vhash__sort__vhash_field_int__asc(pCtx, m, "n");
    EXPECT_EQ(takeErr(), SG_ERR_VARIANT_INVALIDTYPE);
    SG_vhash__free(pCtx, m);
}

TEST_F(Vhash, SlashPaths)
{
    // Creates the maps "a" and "b" on the way, since the map is empty at this point.
    SG_vhash__slashpath__update__string__sz(pCtx, pvh, "a/b/c", "v");
    ASSERT_NO_SG_ERR();
    EXPECT_EQ(json(pvh), "{\"a\":{\"b\":{\"c\":\"v\"}}}");
    const SG_variant* pv = nullptr;
    SG_vhash__slashpath__get__variant(pCtx, pvh, "a/b/c", &pv);
    ASSERT_NE(pv, nullptr);
    EXPECT_STREQ(pv->value.psz, "v");
    SG_vhash__slashpath__get__variant(pCtx, pvh, "a//b/c", &pv);
    ASSERT_NE(pv, nullptr) << "empty segments are skipped";
    SG_vhash__slashpath__get__variant(pCtx, pvh, "a/x/c", &pv);
    EXPECT_EQ(pv, nullptr);
    // Puts a "c" at the top level, so that a lookup which missed "x" and went on in the current
    // map would find it.
    SG_vhash__add__string__sz(pCtx, pvh, "c", "top");
    SG_vhash__slashpath__get__variant(pCtx, pvh, "x/c", &pv);
    EXPECT_EQ(pv, nullptr) << "the leaf is sought only in the map the path names";
    ASSERT_NO_SG_ERR();

    struct Bad {
        const char* path;
        const char* description;
    };
    // Empty segments are skipped inside a path, but not at its ends: a leading or trailing slash
    // is refused, each with its own description.
    const Bad bad[] = {
        {"", "*psz_path is null"},
        {"/a", "psz_path is invalid: '/' != psz_path[0] is false."},
        {"a/", "psz_path is invalid: '/' != psz_path[len-1] is false."},
    };
    for (const Bad& b : bad) {
        SG_vhash__slashpath__get__variant(pCtx, pvh, b.path, &pv);
        EXPECT_EQ(err(), SG_ERR_INVALIDARG) << b.path;
        EXPECT_EQ(description(), b.description);
        SG_context__err_reset(pCtx);
    }
    SG_vhash__slashpath__update__string__sz(pCtx, pvh, "c/d", "v");
    EXPECT_EQ(takeErr(), SG_ERR_VARIANT_INVALIDTYPE) << "a string on the way is not a map";

    SG_varray* arr = nullptr;
    SG_varray__alloc(pCtx, &arr);
    SG_varray__append__int64(pCtx, arr, 1);
    // The map takes over the array and sets the caller's pointer to null, so arr is not freed
    // here.
    SG_vhash__slashpath__update__varray(pCtx, pvh, "a/b/list", &arr);
    EXPECT_EQ(arr, nullptr);
    SG_vhash* found = nullptr;
    SG_bool bFound = SG_FALSE;
    // The names end with a cast null, as in any variable argument list. The map found is borrowed
    // from pvh and must not be freed.
    SG_vhash__path__get__vhash(pCtx, pvh, &found, &bFound, "a", "b", (const char*)NULL);
    ASSERT_NO_SG_ERR();
    EXPECT_TRUE(bFound);
    EXPECT_EQ(json(found), "{\"c\":\"v\",\"list\":[1]}");
    SG_vhash__path__get__vhash(pCtx, pvh, &found, &bFound, "a", "nope", (const char*)NULL);
    EXPECT_FALSE(bFound);
    EXPECT_EQ(found, nullptr);
    // Without a flag to write the answer to, a missing map becomes an error.
    SG_vhash__path__get__vhash(pCtx, pvh, &found, nullptr, "a", "nope", (const char*)NULL);
    EXPECT_EQ(takeErr(), SG_ERR_NOT_FOUND);
}

TEST_F(Vhash, JsonRoundTripKeepsOrderAndValues)
{
    // The large number is given as text, and the map keeps it as a string.
    const char* text = "{\"b\":[1,2.5,\"x\",null,true],\"a\":{\"n\":-3},\"big\":\"9007199254740993\"}";
    SG_vhash* m = nullptr;
    SG_vhash__alloc__from_json__sz(pCtx, &m, text);
    ASSERT_NO_SG_ERR();
    // Order and strings come back as they were, but a fraction is written with six decimals, so
    // 2.5 becomes 2.500000 and the text isn't the same byte for byte.
    EXPECT_EQ(json(m), "{\"b\":[1,2.500000,\"x\",null,true],\"a\":{\"n\":-3},\"big\":\"9007199254740993\"}");
    SG_int64 big = 0;
    SG_vhash__get__int64(pCtx, m, "big", &big);
    // The value is 2^53 + 1, which a double would round to a neighbour, so the text has to be
    // converted straight to an integer.
    EXPECT_EQ(big, 9007199254740993LL) << "beyond double precision, kept exactly";
    SG_varray* ks = nullptr;
    // Makes a separate array, in map order, which the caller has to free.
    SG_vhash__get_keys(pCtx, m, &ks);
    ASSERT_EQ(ks->count, 3u);
    EXPECT_STREQ(ks->aItems[0]->value.psz, "b");
    EXPECT_STREQ(ks->aItems[2]->value.psz, "big");
    SG_varray__free(pCtx, ks);
    SG_vhash__free(pCtx, m);
    ASSERT_NO_SG_ERR();
}

} // namespace
