// VCDIFF deltas as a sync server's push reply can hand them over, written
// byte by byte: every address mode, copies whose addresses wrap or point past
// what exists, sizes that overflow 32 bits, source segments outside the
// source, windows that write past or short of their target, deltas cut short.
// A refusal is sound; a crash, bytes from outside or a target taken with
// other bytes is not.
#include "SgTest.h"
#include "TempDir.h"

#include "sg/sg_vcdiff.h"

#include <rapidcheck/gtest.h>

#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<SG_byte>;

Bytes cat(std::initializer_list<Bytes> parts)
{
    Bytes out;
    for (const Bytes& p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

// A VCDIFF integer: base 128, most significant group first, the high bit set
// on every byte but the last.
Bytes vint(SG_uint64 v)
{
    Bytes b{(SG_byte)(v & 0x7F)};
    while (v >>= 7)
        b.insert(b.begin(), (SG_byte)(0x80 | (v & 0x7F)));
    return b;
}

Bytes bytesOf(const std::string& s) { return Bytes(s.begin(), s.end()); }

const Bytes kHeader = {0xD6, 0xC3, 0xC4, 0x00, 0x00};

// One VCD_SOURCE window; the delta-encoding length is counted from the target
// size on, as the format has it.
Bytes window(const Bytes& S, const Bytes& pos, const Bytes& T, const Bytes& data, const Bytes& inst, const Bytes& addr)
{
    Bytes rest = cat({T, {0x00}, vint(data.size()), vint(inst.size()), vint(addr.size()), data, inst, addr});
    return cat({{0x01}, S, pos, vint(rest.size()), rest});
}
Bytes window(SG_uint64 S, SG_uint64 pos, SG_uint64 T, const Bytes& data, const Bytes& inst, const Bytes& addr)
{
    return window(vint(S), vint(pos), vint(T), data, inst, addr);
}

// Opcodes of the default code table.
constexpr SG_byte kAddSizeFollows = 1;
constexpr SG_byte add(int n) { return (SG_byte)(1 + n); }                  // ADD 1-17
constexpr SG_byte copy(int mode, int n) { return (SG_byte)(19 + 16 * mode + (n ? n - 3 : 0)); }  // n 0 or 4-18
constexpr SG_byte kRunSizeFollows = 0;

class DeltasOutside : public SgTest {
protected:
    // Applies the delta in memory; the 16 bytes past the capacity must stay untouched.
    SG_error apply(const std::string& source, const Bytes& delta, std::string* out, SG_uint32 capacity = 300000)
    {
        std::vector<SG_byte> buf(capacity + 16, 0xEE);
        SG_uint32 written = 0;
        SG_vcdiff__undeltify__in_memory(pCtx, (const SG_byte*)source.data(), (SG_uint32)source.size(), buf.data(),
                                        capacity, delta.data(), (SG_uint32)delta.size(), &written);
        SG_error e = takeErr();
        for (SG_uint32 k = capacity; k < capacity + 16; ++k)
            EXPECT_EQ(buf[k], 0xEE) << "wrote past the output buffer";
        *out = e == SG_ERR_OK ? std::string((const char*)buf.data(), written) : "<refused>";
        if (capacity >= 300000)
            sameFromFiles(source, delta, e, *out);
        return e;
    }
    // The file form decides as the memory form does, and a refused delta
    // leaves no output file behind.
    void sameFromFiles(const std::string& source, const Bytes& delta, SG_error eMemory, const std::string& target)
    {
        TempDir dir;
        const std::string src = dir.write("source", source);
        const std::string del = dir.write("delta", std::string(delta.begin(), delta.end()));
        const std::string dst = dir.file("target");
        SG_vcdiff__undeltify__files(pCtx, src.c_str(), dst.c_str(), del.c_str());
        SG_error e = takeErr();
        EXPECT_EQ(e == SG_ERR_OK, eMemory == SG_ERR_OK) << "files and memory disagree";
        if (e == SG_ERR_OK)
            EXPECT_EQ(dir.read("target"), target);
        else
            EXPECT_FALSE(std::filesystem::exists(dst)) << "a refused delta left its output";
    }
};

// V01: deltas that decode, through every address mode and an overlapping copy.
TEST_F(DeltasOutside, V01_HandWrittenDeltasRebuildTheirTargets)
{
    const std::string source1001 = std::string(997, 'a') + "WXYZ";
    struct Row {
        const char* name;
        std::string source;
        Bytes delta;
        std::string target;
    } rows[] = {
        {"copy and add", "ABCDEFGH",
         cat({kHeader, {0x01, 0x08, 0x00, 0x0B, 0x07, 0x00, 0x03, 0x02, 0x01, 'x', 'y', 'z', 0x14, 0x04, 0x02}}),
         "CDEFxyz"},
        {"copy overlapping what it writes", "", cat({kHeader, window(0, 0, 8, bytesOf("ab"), {add(2), copy(0, 6)}, {0x00})}),
         "abababab"},
        // SELF 997, SAME slot 229 (997 mod 768), NEAR0 + 1, HERE 1013 - 12.
        {"every address mode", source1001,
         cat({kHeader, window(1001, 0, 16, {}, {copy(0, 4), copy(6, 4), copy(2, 4), copy(1, 4)},
                              {0x87, 0x65, 0xE5, 0x01, 0x0C})}),
         "WXYZWXYZXYZWWXYZ"},
        {"RUN with its size after the opcode", "", cat({kHeader, window(0, 0, 5, bytesOf("q"), {kRunSizeFollows, 0x05}, {})}),
         "qqqqq"},
        {"two windows", "ABCD",
         cat({kHeader, window(2, 2, 3, bytesOf("!"), {copy(0, 0), 0x02, add(1)}, {0x00}),
              window(1, 0, 2, bytesOf("?"), {add(1), copy(0, 0), 0x01}, {0x00})}),
         "CD!?A"},
        {"the header alone", "ABCD", kHeader, ""},
    };
    for (const auto& r : rows) {
        std::string out;
        EXPECT_EQ(apply(r.source, r.delta, &out), SG_ERR_OK) << r.name;
        EXPECT_EQ(out, r.target) << r.name;
    }
}

// V02: a COPY whose address is not below here, whatever mode or wrap brings
// it there, is refused; an address of 2^32 or more is not taken modulo 2^32.
TEST_F(DeltasOutside, V02_CopyAddressesOutsideAreRefused)
{
    const Bytes copy4 = {copy(0, 4)};
    struct Row {
        const char* name;
        Bytes delta;
    } rows[] = {
        {"SELF at here", cat({kHeader, window(4, 0, 4, {}, copy4, vint(4))})},
        {"SELF past here", cat({kHeader, window(4, 0, 4, {}, copy4, vint(5))})},
        {"SELF 2^32-1", cat({kHeader, window(4, 0, 4, {}, copy4, vint(0xFFFFFFFFull))})},
        {"SELF 2^32 (would be 0)", cat({kHeader, window(4, 0, 4, {}, copy4, vint(0x100000000ull))})},
        {"SELF 2^32+1 (would be 1)", cat({kHeader, window(4, 0, 4, {}, copy4, vint(0x100000001ull))})},
        {"SELF 2^63", cat({kHeader, window(4, 0, 4, {}, copy4, vint(0x8000000000000000ull))})},
        {"HERE before the start", cat({kHeader, window(4, 0, 4, {}, {copy(1, 4)}, vint(10))})},
        {"HERE minus 2^32 + 4 (would be 0)", cat({kHeader, window(4, 0, 4, {}, {copy(1, 4)}, vint(0x100000004ull))})},
        // near[0] = 3; then 3 + (2^32 - 2) would wrap to 1.
        {"NEAR wrapping to 1",
         cat({kHeader, window(4, 0, 5, {}, {copy(0, 0), 0x01, copy(2, 4)}, cat({vint(3), vint(0xFFFFFFFEull)}))})},
        {"SAME with no address byte", cat({kHeader, window(4, 0, 4, {}, {copy(6, 4)}, {})})},
        {"address integer running past its section", cat({kHeader, window(4, 0, 4, {}, copy4, {0x80})})},
        {"address integer of 11 bytes",
         cat({kHeader, window(4, 0, 4, {}, copy4, {0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x00})})},
    };
    for (const auto& r : rows) {
        std::string out;
        EXPECT_NE(apply("ABCD", r.delta, &out), SG_ERR_OK) << r.name << " gave " << out;
    }
    // The wrap-free neighbours decode, so the refusals above are about the address.
    std::string out;
    EXPECT_EQ(apply("ABCD", cat({kHeader, window(4, 0, 4, {}, copy4, vint(0))}), &out), SG_ERR_OK);
    EXPECT_EQ(out, "ABCD");
    EXPECT_EQ(apply("ABCD", cat({kHeader, window(4, 0, 4, {}, {copy(1, 4)}, vint(4))}), &out), SG_ERR_OK);
    EXPECT_EQ(out, "ABCD");
    EXPECT_EQ(apply("ABCD", cat({kHeader, window(4, 0, 5, {}, {copy(0, 0), 0x01, copy(2, 4)}, cat({vint(3), vint(0)}))}),
                    &out),
              SG_ERR_OK);
    EXPECT_EQ(out, "DDDDD");
}

// V03: sizes at and past 32 bits and past the window buffer.
TEST_F(DeltasOutside, V03_SizesThatOverflowAreRefused)
{
    const std::string big(262143, 's');
    struct Row {
        const char* name;
        std::string source;
        Bytes delta;
        SG_error e;  // OK for "any refusal"
    } rows[] = {
        {"S + T wraps 32 bits", "ABCD", cat({kHeader, window(0xFFFFFFFFull, 0, 2, bytesOf("ab"), {add(2)}, {})}),
         SG_ERR_VCDIFF_UNSUPPORTED},
        {"S + T one past the buffer", big + "s", cat({kHeader, window(262144, 0, 1, bytesOf("x"), {add(1)}, {})}),
         SG_ERR_VCDIFF_UNSUPPORTED},
        {"S of 2^32", "ABCD", cat({kHeader, window(0x100000000ull, 0, 1, bytesOf("x"), {add(1)}, {})}),
         SG_ERR_VCDIFF_NUMBER},
        {"T of 2^32", "ABCD", cat({kHeader, window(0, 0, 0x100000000ull, bytesOf("x"), {add(1)}, {})}),
         SG_ERR_VCDIFF_NUMBER},
        {"T of 2^32 + 3 (would be 3)", "ABCD",
         cat({kHeader, window(0, 0, 0x100000003ull, bytesOf("abc"), {add(3)}, {})}), SG_ERR_OK},
        {"ADD size 2^32 + 3 (would be 3)", "ABCD",
         cat({kHeader, window(0, 0, 3, bytesOf("abc"), cat({{kAddSizeFollows}, vint(0x100000003ull)}), {})}),
         SG_ERR_OK},
        {"COPY size 2^32 + 4 (would be 4)", "ABCD",
         cat({kHeader, window(4, 0, 4, {}, cat({{copy(0, 0)}, vint(0x100000004ull)}), {0x00})}), SG_ERR_OK},
        {"RUN size 2^32 + 2 (would be 2)", "ABCD",
         cat({kHeader, window(0, 0, 2, bytesOf("r"), cat({{kRunSizeFollows}, vint(0x100000002ull)}), {})}), SG_ERR_OK},
        {"S of 11 bytes", "ABCD",
         cat({kHeader, {0x01, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x00}}), SG_ERR_VCDIFF_NUMBER},
        {"size integer running past the instructions", "ABCD",
         cat({kHeader, window(0, 0, 3, bytesOf("abc"), {kAddSizeFollows, 0x83}, {})}), SG_ERR_OK},
    };
    for (const auto& r : rows) {
        std::string out;
        SG_error e = apply(r.source, r.delta, &out);
        if (r.e == SG_ERR_OK)
            EXPECT_NE(e, SG_ERR_OK) << r.name << " gave " << out;
        else
            EXPECT_EQ(e, r.e) << r.name << " gave " << out;
    }
    std::string out;
    EXPECT_EQ(apply(big, cat({kHeader, window(262143, 0, 1, bytesOf("x"), {add(1)}, {})}), &out), SG_ERR_OK);
    EXPECT_EQ(out, "x");
}

// V04: a source segment that lies past the source, partly or far away.
TEST_F(DeltasOutside, V04_SegmentsOutsideTheSourceAreRefused)
{
    const Bytes copy4 = {copy(0, 4)};
    struct Row {
        const char* name;
        Bytes delta;
    } rows[] = {
        {"8 bytes of a 4-byte source", cat({kHeader, window(8, 0, 8, {}, {copy(0, 8)}, vint(0))})},
        {"2 bytes from position 3", cat({kHeader, window(2, 3, 2, {}, {copy(0, 0), 0x02}, vint(0))})},
        {"position 100", cat({kHeader, window(4, 100, 4, {}, copy4, vint(0))})},
        {"position 2^32 (would be 0)", cat({kHeader, window(4, 0x100000000ull, 4, {}, copy4, vint(0))})},
        {"position 2^64 - 1", cat({kHeader, window(4, 0xFFFFFFFFFFFFFFFFull, 4, {}, copy4, vint(0))})},
        {"position of 11 bytes",
         cat({kHeader, window(vint(4), {0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x81, 0x00}, vint(4), {},
                              copy4, vint(0))})},
    };
    for (const auto& r : rows) {
        std::string out;
        EXPECT_NE(apply("ABCD", r.delta, &out), SG_ERR_OK) << r.name << " gave " << out;
    }
    std::string out;
    EXPECT_EQ(apply("ABCD", cat({kHeader, window(2, 2, 2, {}, {copy(0, 0), 0x02}, vint(0))}), &out), SG_ERR_OK);
    EXPECT_EQ(out, "CD");
}

// V05: data that runs out, output past the window, a window short of what it
// declares after a full one, a target larger than the caller's buffer.
TEST_F(DeltasOutside, V05_DataAndOutputStayInsideTheirBounds)
{
    struct Row {
        const char* name;
        Bytes delta;
        SG_error e;  // OK for "any refusal"
    } rows[] = {
        {"ADD 5 with 3 data bytes", cat({kHeader, window(0, 0, 5, bytesOf("abc"), {add(5)}, {})}), SG_ERR_VCDIFF_INVALID},
        {"RUN with no data", cat({kHeader, window(0, 0, 3, {}, {kRunSizeFollows, 0x03}, {})}), SG_ERR_VCDIFF_INVALID},
        {"ADD 3 into a target of 2", cat({kHeader, window(0, 0, 2, bytesOf("abc"), {add(3)}, {})}), SG_ERR_OK},
        {"RUN 9 into a target of 2", cat({kHeader, window(0, 0, 2, bytesOf("r"), {kRunSizeFollows, 0x09}, {})}),
         SG_ERR_OK},
        {"COPY 8 into a target of 4", cat({kHeader, window(4, 0, 4, {}, {copy(0, 8)}, vint(0))}), SG_ERR_OK},
        {"a short window after a full one",
         cat({kHeader, window(0, 0, 4, bytesOf("XXXX"), {add(4)}, {}), window(0, 0, 4, bytesOf("ab"), {add(2)}, {})}),
         SG_ERR_OK},
        {"a window with no instructions", cat({kHeader, window(0, 0, 3, {}, {}, {})}), SG_ERR_OK},
    };
    for (const auto& r : rows) {
        std::string out;
        SG_error e = apply("ABCD", r.delta, &out);
        if (r.e == SG_ERR_OK)
            EXPECT_NE(e, SG_ERR_OK) << r.name << " gave " << out;
        else
            EXPECT_EQ(e, r.e) << r.name << " gave " << out;
    }
    const Bytes copyAdd = cat({kHeader, window(8, 0, 7, bytesOf("xyz"), {copy(0, 4), add(3)}, {0x02})});
    std::string out;
    EXPECT_NE(apply("ABCDEFGH", copyAdd, &out, 6), SG_ERR_OK) << out;
    EXPECT_EQ(apply("ABCDEFGH", copyAdd, &out, 7), SG_ERR_OK);
    EXPECT_EQ(out, "CDEFxyz");
}

// V06: a delta cut at every length: only the header alone is a whole delta;
// the file form leaves no output behind for any cut one.
TEST_F(DeltasOutside, V06_ADeltaCutAnywhereIsRefusedAndLeavesNoFile)
{
    const Bytes whole = cat({kHeader, {0x01, 0x08, 0x00, 0x0B, 0x07, 0x00, 0x03, 0x02, 0x01, 'x', 'y', 'z', 0x14, 0x04, 0x02}});
    TempDir dir;
    const std::string src = dir.write("source", "ABCDEFGH");
    for (size_t n = 0; n <= whole.size(); ++n) {
        const Bytes cut(whole.begin(), whole.begin() + n);
        std::string out;
        SG_error e = apply("ABCDEFGH", cut, &out);
        if (n == kHeader.size()) {
            EXPECT_EQ(e, SG_ERR_OK);
            EXPECT_EQ(out, "");
        } else if (n == whole.size()) {
            EXPECT_EQ(e, SG_ERR_OK);
            EXPECT_EQ(out, "CDEFxyz");
        } else {
            EXPECT_NE(e, SG_ERR_OK) << "cut at " << n << " gave " << out;
        }
        const std::string delta = dir.write("delta" + std::to_string(n), std::string(cut.begin(), cut.end()));
        const std::string target = dir.file("target" + std::to_string(n));
        SG_vcdiff__undeltify__files(pCtx, src.c_str(), target.c_str(), delta.c_str());
        SG_error ef = takeErr();
        EXPECT_EQ(ef == SG_ERR_OK, e == SG_ERR_OK) << "files and memory disagree at " << n;
        if (ef != SG_ERR_OK)
            EXPECT_FALSE(std::filesystem::exists(target)) << "cut at " << n << " left its output";
        else
            EXPECT_EQ(dir.read("target" + std::to_string(n)), out);
    }
}

// V07 (added after reading the decoder): windows of random instructions,
// encoded here from the format's own rules with every opcode form (sizes in
// the opcode or after it, the paired ADD+COPY and COPY+ADD opcodes) and every
// address mode the cache allows, rebuild the target that the instructions
// spell, computed here by running them.
struct Encoder {
    // The window being built: source segment then target, as the decoder sees it.
    std::vector<SG_byte> buf;
    Bytes data, inst, addr;
    std::array<SG_uint32, 4> nearSlots{};
    SG_uint32 nextSlot = 0;
    std::array<SG_uint32, 768> same{};
    size_t S = 0;

    void add(const std::string& bytes, std::optional<Bytes> opcode = {})
    {
        if (!opcode) {
            if (bytes.size() <= 17)
                inst.push_back(add(int(bytes.size())));
            else
                inst = cat({inst, {kAddSizeFollows}, vint(bytes.size())});
        }
        data.insert(data.end(), bytes.begin(), bytes.end());
        buf.insert(buf.end(), bytes.begin(), bytes.end());
    }
    static SG_byte add(int n) { return (SG_byte)(1 + n); }
    void run(SG_byte b, size_t n)
    {
        inst = cat({inst, {kRunSizeFollows}, vint(n)});
        data.push_back(b);
        buf.insert(buf.end(), n, b);
    }
    // The address field for a mode, or nothing when the cache cannot name it that way.
    std::optional<Bytes> addressFor(int mode, SG_uint32 a) const
    {
        const SG_uint32 here = (SG_uint32)buf.size();
        if (mode == 0)
            return vint(a);
        if (mode == 1)
            return vint(here - a);
        if (mode <= 5)
            return a >= nearSlots[mode - 2] ? std::optional<Bytes>(vint(a - nearSlots[mode - 2])) : std::nullopt;
        if ((a % 768) / 256 == (SG_uint32)(mode - 6) && same[a % 768] == a)
            return Bytes{(SG_byte)(a % 256)};
        return std::nullopt;
    }
    void copy(int mode, SG_uint32 a, size_t n)
    {
        addr = cat({addr, *addressFor(mode, a)});
        for (size_t k = 0; k < n; ++k)
            buf.push_back(buf[a + k]);
        nearSlots[nextSlot] = a;
        nextSlot = (nextSlot + 1) % 4;
        same[a % 768] = a;
    }
};

RC_GTEST_PROP(DeltasRebuild, V07_RandomWindowsRebuildTheTargetTheySpell, ())
{
    const auto source = *rc::gen::container<std::string>(*rc::gen::inRange<size_t>(0, 1500), rc::gen::arbitrary<char>());
    Bytes delta = kHeader;
    std::string expected;
    const int windows = *rc::gen::inRange(1, 4);
    for (int w = 0; w < windows; ++w) {
        Encoder e;
        e.S = *rc::gen::inRange<size_t>(0, source.size() + 1);
        const size_t pos = *rc::gen::inRange<size_t>(0, source.size() - e.S + 1);
        e.buf.assign(source.begin() + pos, source.begin() + pos + e.S);
        const int steps = *rc::gen::inRange(1, 40);
        for (int k = 0; k < steps; ++k) {
            const int what = *rc::gen::inRange(0, 5);
            if (what == 0 || e.buf.empty()) {
                const auto bytes = *rc::gen::container<std::string>(*rc::gen::inRange<size_t>(1, 25), rc::gen::arbitrary<char>());
                e.add(bytes);
            } else if (what == 1) {
                e.run((SG_byte)*rc::gen::arbitrary<char>(), *rc::gen::inRange<size_t>(1, 40));
            } else {
                // A COPY, alone or paired with an ADD before or after it in one opcode.
                const SG_uint32 a = *rc::gen::inRange<SG_uint32>(0, (SG_uint32)e.buf.size());
                std::vector<int> modes;
                for (int m = 0; m <= 8; ++m)
                    if (e.addressFor(m, a))
                        modes.push_back(m);
                const int mode = *rc::gen::elementOf(modes);
                const int pairing = *rc::gen::inRange(0, 3);
                if (pairing == 1) {
                    // ADD 1-4 then COPY: sizes 4-6 for modes 0-5, size 4 for modes 6-8.
                    const auto lead = *rc::gen::container<std::string>(*rc::gen::inRange<size_t>(1, 5), rc::gen::arbitrary<char>());
                    const int n = mode <= 5 ? *rc::gen::inRange(4, 7) : 4;
                    const int addSize = (int)lead.size();
                    e.inst.push_back((SG_byte)(mode <= 5 ? 163 + 12 * mode + 3 * (addSize - 1) + (n - 4)
                                                         : 235 + 4 * (mode - 6) + (addSize - 1)));
                    e.add(lead, Bytes{});
                    // The ADD moved here on; the address must still be named the same way.
                    if (!e.addressFor(mode, a))
                        RC_DISCARD("the address cannot be named after the ADD");
                    e.copy(mode, a, (size_t)n);
                } else if (pairing == 2) {
                    // COPY 4 then ADD 1.
                    e.inst.push_back((SG_byte)(247 + mode));
                    e.copy(mode, a, 4);
                    e.add(std::string(1, (char)*rc::gen::arbitrary<char>()), Bytes{});
                } else {
                    const size_t n = *rc::gen::inRange<size_t>(1, 60);
                    if (n >= 4 && n <= 18 && *rc::gen::arbitrary<bool>())
                        e.inst.push_back((SG_byte)(19 + 16 * mode + (int)(n - 3)));
                    else
                        e.inst = cat({e.inst, {(SG_byte)(19 + 16 * mode)}, vint(n)});
                    e.copy(mode, a, n);
                }
            }
        }
        const size_t T = e.buf.size() - e.S;
        delta = cat({delta, window(e.S, pos, T, e.data, e.inst, e.addr)});
        expected.append(e.buf.begin() + (long)e.S, e.buf.end());
    }
    SG_context* c = nullptr;
    SG_context__alloc(&c);
    std::vector<SG_byte> out(expected.size() + 16, 0xEE);
    SG_uint32 written = 0;
    SG_vcdiff__undeltify__in_memory(c, (const SG_byte*)source.data(), (SG_uint32)source.size(), out.data(),
                                    (SG_uint32)expected.size(), delta.data(), (SG_uint32)delta.size(), &written);
    SG_error err = SG_ERR_OK;
    SG_context__get_err(c, &err);
    SG_context__free(c);
    RC_ASSERT(err == SG_ERR_OK);
    RC_ASSERT(std::string((const char*)out.data(), written) == expected);
}

}  // namespace
