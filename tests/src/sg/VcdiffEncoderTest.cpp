/*
 * Checks the VCDIFF encoder by encoding source and target pairs, then decoding the delta again or
 * comparing its bytes with a known layout. The fixture's deltify() and undeltify() wrap the
 * in-memory calls, while one test goes through the file calls. random_bytes() and edit() draw
 * their inputs from a generator with a fixed seed, so a failing round comes back with the same
 * data. For the layout tests, windows_of() splits a delta into its fields by way of read_number(),
 * so that segments, opcodes and addresses can be checked apart.
 */
#include "SgTest.h"

#include "sg/sg_vcdiff.h"
#include "sg/sg_vcdiff_encoder.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<SG_byte>;

class VcdiffEncoder : public SgTest
{
protected:
    Bytes deltify(const Bytes& source, const Bytes& target)
    {
        // Room for the worst delta these tests expect: twice the target plus 64 bytes for each
        // started 1,000. A target of 1,000 bytes gets 16 + 2000 + 128 = 2144, and an empty one
        // still gets 80.
        Bytes delta(16 + target.size() * 2 + (target.size() / 1000 + 1) * 64);
        SG_uint32 len = 0;
        SG_vcdiff__deltify__in_memory(pCtx, source.data(), (SG_uint32)source.size(), target.data(),
                                      (SG_uint32)target.size(), delta.data(), (SG_uint32)delta.size(), &len);
        EXPECT_NO_SG_ERR();
        delta.resize(len);
        return delta;
    }
    Bytes undeltify(const Bytes& source, const Bytes& delta, size_t expected_len)
    {
        // The spare byte keeps out.data() on real storage when nothing is expected, and lets a
        // result that is one byte too long show up as a difference in length.
        Bytes out(expected_len + 1);
        SG_uint32 written = 0;
        SG_vcdiff__undeltify__in_memory(pCtx, source.data(), (SG_uint32)source.size(), out.data(),
                                        (SG_uint32)out.size(), delta.data(), (SG_uint32)delta.size(), &written);
        EXPECT_NO_SG_ERR();
        out.resize(written);
        return out;
    }
};

// Targets made from the source by the edits real files see: copies of source
// runs (moved around), inserted random bytes, runs of one byte, repeats of the
// target's own earlier bytes.
Bytes random_bytes(std::mt19937& rng, size_t n, int alphabet)
{
    // The alphabet must be above 0. A small one, such as 4, gives the values 0 to 3 and so many
    // short repeats.
    Bytes b(n);
    for (auto& x : b)
        x = (SG_byte)(rng() % alphabet);
    return b;
}

// Adds pieces of 1 to 300 bytes until the length is reached, then trims the overshoot. The source
// must not be empty, since its size is used as a divisor.
Bytes edit(std::mt19937& rng, const Bytes& source, size_t target_len)
{
    Bytes t;
    while (t.size() < target_len)
    {
        size_t piece = 1 + rng() % 300;
        switch (rng() % 4)
        {
        case 0: {
            size_t at = rng() % source.size();
            // A run that starts near the end of the source is cut there, so this piece may be
            // shorter than drawn.
            for (size_t i = 0; i < piece && at + i < source.size(); i++)
                t.push_back(source[at + i]);
            break;
        }
        case 1: {
            Bytes r = random_bytes(rng, piece, 256);
            t.insert(t.end(), r.begin(), r.end());
            break;
        }
        case 2:
            // The byte is drawn once and repeated, which makes this a run and not random data.
            t.insert(t.end(), piece, (SG_byte)rng());
            break;
        default:
            // With nothing in the target yet there is nothing to repeat, so the loop just draws
            // again.
            if (!t.empty())
            {
                size_t at = rng() % t.size();
                // Each push lengthens t by one, so at + i stays inside it. With t = {1, 2}, at = 1
                // and piece = 3 this appends 2, 2, 2.
                for (size_t i = 0; i < piece; i++)
                    t.push_back(t[at + i]); // may overlap what it produces
            }
        }
    }
    t.resize(target_len);
    return t;
}

TEST_F(VcdiffEncoder, RandomPairsRoundTripThroughTheDecoder)
{
    std::mt19937 rng(20261217);
    for (int round = 0; round < 60; round++)
    {
        // The first 50 rounds stay small; the last ten can go past the 131072 bytes of one window.
        // The 1 + keeps the source from being empty, while the target may be.
        size_t source_len = 1 + rng() % (round < 50 ? 5000 : 300000);
        size_t target_len = rng() % (round < 50 ? 6000 : 300000);
        Bytes source = random_bytes(rng, source_len, round % 3 == 0 ? 4 : 256);
        // Every fifth round uses a target unrelated to the source, so that there is little to
        // copy.
        Bytes target = (round % 5 == 0) ? random_bytes(rng, target_len, 256) : edit(rng, source, target_len);
        SCOPED_TRACE("round " + std::to_string(round) + " source " + std::to_string(source_len) + " target " +
                     std::to_string(target_len));
        Bytes delta = deltify(source, target);
        ASSERT_GE(delta.size(), 5u);
        EXPECT_EQ(undeltify(source, delta, target.size()), target);
    }
}

TEST_F(VcdiffEncoder, ShapesOfKnownDeltas)
{
    // An empty target is the header alone.
    Bytes source = {1, 2, 3, 4, 5};
    Bytes delta = deltify(source, {});
    EXPECT_EQ(delta, (Bytes{0xD6, 0xC3, 0xC4, 0x00, 0x00}));

    // A target equal to the source is one window with one COPY from address 0.
    Bytes same(1000);
    // The bytes repeat every 256 positions, so later source addresses match for a while too, but a
    // copy from address 0 alone covers all 1,000 bytes.
    for (size_t i = 0; i < same.size(); i++)
        same[i] = (SG_byte)(i * 31 + 7);
    delta = deltify(same, same);
    // header, indicator, S, pos, len, T, delta indicator, 0 data, 3 inst (opcode + size 1000), 1 addr
    ASSERT_EQ(delta.size(), 5u + 1 + 2 + 1 + 1 + 2 + 1 + 1 + 1 + 1 + 3 + 1);
    EXPECT_EQ(delta[5], 0x01);
    // The last four bytes are the opcode, the two-byte size and the address, which puts the opcode
    // at size - 4.
    EXPECT_EQ(delta[delta.size() - 4], 19) << "COPY mode 0 with the size following";
    EXPECT_EQ(delta.back(), 0) << "address 0";
    EXPECT_EQ(undeltify(same, delta, same.size()), same);

    // 1,000 equal bytes are one RUN: one data byte, opcode 0 and the size.
    Bytes run(1000, 0x41);
    delta = deltify(source, run);
    EXPECT_EQ(undeltify(source, delta, run.size()), run);
    // With one byte each for S and pos the delta takes 19 bytes, so the bound leaves a little
    // slack but none for storing the run as data.
    EXPECT_LT(delta.size(), 25u);

    // An empty source cannot be encoded against.
    Bytes out(64);
    SG_uint32 len = 0;
    // Just the source length is 0; the pointer and the 64 bytes of room are good, so the error can
    // come from nothing else.
    SG_vcdiff__deltify__in_memory(pCtx, source.data(), 0, run.data(), 10, out.data(), 64, &len);
    EXPECT_EQ(takeErr(), SG_ERR_VCDIFF_UNSUPPORTED);
}

TEST_F(VcdiffEncoder, LargeTargetIsCutIntoWindowsAndFilesWork)
{
    std::mt19937 rng(99);
    Bytes source = random_bytes(rng, 200000, 256);
    Bytes target = edit(rng, source, 300000);

    // mkdtemp() writes the final name over the X characters, so this has to be a writable array.
    char tmpl[] = "/tmp/bwsync-vcdiff-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    std::string dir = tmpl;
    // The stream closes when the lambda returns, so the bytes are in the file before the library
    // opens it.
    auto write = [](const std::string& path, const Bytes& b) {
        std::ofstream o(path, std::ios::binary);
        o.write((const char*)b.data(), (std::streamsize)b.size());
    };
    write(dir + "/src", source);
    write(dir + "/tgt", target);
    SG_vcdiff__deltify__files(pCtx, (dir + "/src").c_str(), (dir + "/tgt").c_str(), (dir + "/delta").c_str());
    ASSERT_NO_SG_ERR();
    // The rebuilt file is the second path here, where deltify takes the target, and it must not
    // exist yet.
    SG_vcdiff__undeltify__files(pCtx, (dir + "/src").c_str(), (dir + "/out").c_str(), (dir + "/delta").c_str());
    ASSERT_NO_SG_ERR();
    std::ifstream in(dir + "/out", std::ios::binary);
    Bytes back((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(back, target);

    // A missing target leaves no delta file behind.
    SG_vcdiff__deltify__files(pCtx, (dir + "/src").c_str(), (dir + "/missing").c_str(), (dir + "/delta2").c_str());
    EXPECT_NE(takeErr(), SG_ERR_OK);
    std::ifstream none(dir + "/delta2");
    EXPECT_FALSE(none.good());
    (void)system(("rm -rf '" + dir + "'").c_str());
}

} // namespace

namespace {

// Reads one VCDIFF integer at *pos.
uint64_t read_number(const Bytes& d, size_t* pos)
{
    // Seven bits per byte, highest group first, with the top bit set on all but the last byte:
    // 0x87 0x68 gives 7 * 128 + 104 = 1000. Running off the end makes at() throw.
    uint64_t v = 0;
    for (;;)
    {
        SG_byte b = d.at((*pos)++);
        v = (v << 7) | (b & 0x7f);
        if (!(b & 0x80))
            return v;
    }
}

struct Window
{
    uint64_t S, pos, T;
    Bytes data, inst, addr;
};

// Expects well-formed encoder output without an application header; section lengths are used as
// iterator offsets without a range check.
std::vector<Window> windows_of(const Bytes& d)
{
    std::vector<Window> out;
    size_t p = 5;
    while (p < d.size())
    {
        Window w;
        EXPECT_EQ(d[p++], 0x01);
        w.S = read_number(d, &p);
        w.pos = read_number(d, &p);
        uint64_t len_delta = read_number(d, &p);
        // The declared length counts from the T field to the end of the addresses, so the start is
        // taken after the length itself has been read.
        size_t start = p;
        w.T = read_number(d, &p);
        p++; // delta indicator
        // Declarators are evaluated from left to right, so the three lengths are read in the order
        // in which they are stored.
        uint64_t ld = read_number(d, &p), li = read_number(d, &p), la = read_number(d, &p);
        w.data.assign(d.begin() + p, d.begin() + p + ld);
        p += ld;
        w.inst.assign(d.begin() + p, d.begin() + p + li);
        p += li;
        w.addr.assign(d.begin() + p, d.begin() + p + la);
        p += la;
        EXPECT_EQ(p - start, len_delta) << "the length of the delta encoding";
        out.push_back(w);
    }
    return out;
}

TEST_F(VcdiffEncoder, PairsAndCacheModes)
{
    // The bytes are 1 to 100, each once, so a run can match at one address and 0xF0 to 0xF2 match
    // nowhere.
    Bytes source(100);
    for (size_t i = 0; i < source.size(); i++)
        source[i] = (SG_byte)(i + 1);
    Bytes src_run(source.begin() + 10, source.begin() + 15); // 5 bytes

    // ADD 2 followed by COPY 5 from address 10 (NEAR 0 mode): one paired opcode.
    Bytes target = {0xF0, 0xF1};
    target.insert(target.end(), src_run.begin(), src_run.end());
    auto w = windows_of(deltify(source, target));
    ASSERT_EQ(w.size(), 1u);
    EXPECT_EQ(w[0].data, (Bytes{0xF0, 0xF1}));
    // The paired opcodes start at 163 with 12 per mode: mode 2 adds 24, ADD 2 adds 3 and COPY 5
    // adds 1, which makes 191.
    EXPECT_EQ(w[0].inst, (Bytes{163 + 12 * 2 + 3 + 1}));
    EXPECT_EQ(w[0].addr, (Bytes{10}));

    // The same address again comes from the SAME cache with one byte.
    target = src_run;
    target.push_back(0xF2);
    target.insert(target.end(), src_run.begin(), src_run.end());
    w = windows_of(deltify(source, target));
    ASSERT_EQ(w.size(), 1u);
    // COPY 5 in mode 2 is 53, ADD 1 is 2 and COPY 5 in mode 6 is 117. The table pairs an ADD with
    // a SAME mode copy at size 4 alone, so the last two stay separate.
    EXPECT_EQ(w[0].inst, (Bytes{19 + 16 * 2 + 2, 2, 19 + 16 * 6 + 2}));
    EXPECT_EQ(w[0].addr, (Bytes{10, 10}));
}

TEST_F(VcdiffEncoder, WindowsFollowTheTargetThroughTheSource)
{
    std::mt19937 rng(5);
    Bytes source = random_bytes(rng, 200000, 256);
    Bytes target = random_bytes(rng, 300000, 256);
    auto w = windows_of(deltify(source, target));
    ASSERT_EQ(w.size(), 3u);
    EXPECT_EQ(w[0].T, 131072u);
    EXPECT_EQ(w[1].T, 131072u);
    // What remains after two full windows: 300000 - 2 * 131072.
    EXPECT_EQ(w[2].T, 37856u);
    EXPECT_EQ(w[0].pos, 0u);
    EXPECT_EQ(w[0].S, 131072u);
    EXPECT_EQ(w[1].pos, 131072u);
    // The second segment starts where its window starts in the target and is cut at the end of the
    // source: 200000 - 131072 = 68928.
    EXPECT_EQ(w[1].S, 68928u);
    // The third window starts at 262144, past the end of the source, and its segment is expected
    // back at address 0 with full size.
    EXPECT_EQ(w[2].pos, 0u);
    EXPECT_EQ(w[2].S, 131072u);
}

} // namespace
