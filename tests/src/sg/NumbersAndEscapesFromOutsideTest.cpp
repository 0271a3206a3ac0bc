// JSON from the server is read as what it says or refused: an integer past
// either end of the 64-bit range is never read as another integer, and a
// high surrogate escape must be followed by its low half at once.
#include "SgTest.h"

#include "sg/sg_jsonparser.h"
#include "sg/sg_variant.h"
#include "sg/sg_varray.h"
#include "sg/sg_vhash.h"

#include <string>

namespace {

class NumbersAndEscapesFromOutside : public SgTest {
protected:
    // The array of a JSON text; none after an error (kept in the context).
    SG_varray* parseArray(const std::string& json) {
        SG_vhash* vh = nullptr;
        SG_varray* va = nullptr;
        SG_veither__parse_json__buflen(pCtx, json.data(), SG_uint32(json.size()), &vh, &va);
        SG_VHASH_NULLFREE(pCtx, vh);
        return va;
    }
};

// Case J1: refused, or kept as a number of that size, never another integer.
TEST_F(NumbersAndEscapesFromOutside, IntegersPastTheRangeAreNoOtherInteger) {
    const std::pair<const char*, double> past[] = {{"[-9223372036854775809]", -9223372036854775809.0},
                                                  {"[18446744073709551617]", 18446744073709551617.0},
                                                  {"[-99999999999999999999]", -1e20}};
    for (const auto& [json, size] : past) {
        SCOPED_TRACE(json);
        SG_varray* va = parseArray(json);
        if (!va) {
            EXPECT_EQ(takeErr(), SG_ERR_JSONPARSER_SYNTAX);
            continue;
        }
        SG_uint16 type = 0;
        SG_varray__typeof(pCtx, va, 0, &type);
        if (type == SG_VARTYPE_INT64) {
            SG_int64 v = 0;
            SG_varray__get__int64(pCtx, va, 0, &v);
            ADD_FAILURE() << "read as the integer " << v;
        } else {
            double d = 0;
            SG_varray__get__double(pCtx, va, 0, &d);
            EXPECT_DOUBLE_EQ(d, size);
        }
        SG_VARRAY_NULLFREE(pCtx, va);
        takeErr();
    }
}

// Case J5: a high half followed by anything but its low half.
TEST_F(NumbersAndEscapesFromOutside, AHighSurrogateNeedsItsLowHalfAtOnce) {
    for (const char* bad : {R"(["\ud800x"])", R"(["\ud800\u0041"])", R"(["\ud800\ud800"])"}) {
        EXPECT_EQ(parseArray(bad), nullptr) << bad;
        EXPECT_EQ(takeErr(), SG_ERR_JSONPARSER_SYNTAX) << bad;
    }
}

}  // namespace
