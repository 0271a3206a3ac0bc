// A delta from the server rebuilds the package byte for byte or is refused:
// a window that says it makes more bytes than its instructions write must
// not fill the gap with what an earlier window left in the reused buffer.
#include "SgTest.h"

#include "sg/sg_vcdiff.h"

#include <optional>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<SG_byte>;

const Bytes kHeader = {0xD6, 0xC3, 0xC4, 0x00, 0x00};

// One window over the first S bytes of the source (VCD_SOURCE), with an
// empty data section.
Bytes window(SG_byte sourceSize, SG_byte targetSize, const Bytes& inst, const Bytes& addr) {
    Bytes w = {0x01, sourceSize, 0x00};
    const Bytes rest = {targetSize, 0x00, 0x00, SG_byte(inst.size()), SG_byte(addr.size())};
    w.push_back(SG_byte(rest.size() + inst.size() + addr.size()));
    w.insert(w.end(), rest.begin(), rest.end());
    w.insert(w.end(), inst.begin(), inst.end());
    w.insert(w.end(), addr.begin(), addr.end());
    return w;
}

Bytes delta(std::initializer_list<Bytes> windows) {
    Bytes d = kHeader;
    for (const Bytes& w : windows)
        d.insert(d.end(), w.begin(), w.end());
    return d;
}

class DeltaWindows : public SgTest {
protected:
    // The target, or none after an error (taken from the context).
    std::optional<std::string> apply(const std::string& source, const Bytes& d) {
        std::vector<SG_byte> out(64);
        SG_uint32 written = 0;
        SG_vcdiff__undeltify__in_memory(pCtx, reinterpret_cast<const SG_byte*>(source.data()),
                                        SG_uint32(source.size()), out.data(), SG_uint32(out.size()), d.data(),
                                        SG_uint32(d.size()), &written);
        if (takeErr() != SG_ERR_OK)
            return std::nullopt;
        return std::string(reinterpret_cast<const char*>(out.data()), written);
    }
};

// Case V1.
TEST_F(DeltaWindows, AWindowShortOfItsTargetIsRefusedAfterAFullOne) {
    const std::string source = "abcdefghi";
    // Opcode 0x19: COPY of 9, 0x14: COPY of 4, both from address 0.
    const Bytes full = window(9, 9, {0x19}, {0x00});
    EXPECT_EQ(apply(source, delta({full})), std::optional<std::string>("abcdefghi"));
    EXPECT_EQ(apply(source, delta({full, full})), std::optional<std::string>("abcdefghiabcdefghi"));
    const std::pair<const char*, Bytes> rows[] = {
        {"four bytes written of six", window(9, 6, {0x14}, {0x00})},
        {"nothing written of six", window(9, 6, {}, {})},
    };
    for (const auto& [name, shortWindow] : rows) {
        SCOPED_TRACE(name);
        EXPECT_EQ(apply(source, delta({full, shortWindow})), std::nullopt);
    }
}

}  // namespace
