// VCDIFF decoding: hand-built deltas to their exact bytes, and every
// malformed or unsupported delta refused. Also the streams it runs on.
#include "SgTest.h"

#include "sg/sg_file.h"
#include "sg/sg_fsobj.h"
#include "sg/sg_stream.h"
#include "sg/sg_vcdiff.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using Bytes = std::vector<SG_byte>;

// Writes a VCDIFF integer from its lowest seven bits backwards, putting each higher group in front
// with the top bit set. For 300 the low group is 0x2C and the rest is 2, which gives {0x82, 0x2C}.
Bytes varint(SG_uint64 v)
{
    Bytes out;
    // Done before the loop so that 0 still yields one byte.
    out.insert(out.begin(), (SG_byte)(v & 0x7f));
    v >>= 7;
    while (v) {
        out.insert(out.begin(), (SG_byte)(0x80 | (v & 0x7f)));
        v >>= 7;
    }
    return out;
}

// The two arguments must be different vectors, because inserting a vector's own range into itself
// is not allowed.
void append(Bytes& to, const Bytes& b) { to.insert(to.end(), b.begin(), b.end()); }

Bytes str(const std::string& s) { return Bytes(s.begin(), s.end()); }

// One window; fields that tests break on purpose can be overridden.
struct Window {
    // Left at their defaults, the fields encode a valid window that produces no bytes.
    SG_uint32 S = 0;
    SG_uint64 pos = 0;
    SG_uint32 T = 0;
    Bytes data, inst, addr;
    SG_byte winIndicator = 0x01;
    SG_byte deltaIndicator = 0;
    // Added to the length field alone, so the body stays intact while its declared size is off.
    long deltaLenAdjust = 0;

    // Builds the body first because its length is written in front of it. The window that adds
    // "hello" has a body of 5 field bytes, 5 data bytes and 1 opcode, so its length field is 11
    // and the whole window takes 15 bytes.
    Bytes encode() const
    {
        Bytes body;
        append(body, varint(T));
        body.push_back(deltaIndicator);
        append(body, varint(data.size()));
        append(body, varint(inst.size()));
        append(body, varint(addr.size()));
        append(body, data);
        append(body, inst);
        append(body, addr);
        Bytes w;
        w.push_back(winIndicator);
        append(w, varint(S));
        append(w, varint(pos));
        append(w, varint(body.size() + deltaLenAdjust));
        append(w, body);
        return w;
    }
};

// The indicator is the first parameter although the version comes first in the bytes: header(0, 1)
// means version 1, not indicator 1.
Bytes header(SG_byte indicator = 0, SG_byte version = 0)
{
    return Bytes {0xD6, 0xC3, 0xC4, version, indicator};
}

// A delta whose header carries an application header before one window.
Bytes withAppHeader(const std::string& app, const Window& w)
{
    // Bit 0x04 announces an application header, which is a length and that many bytes. An empty
    // one still has its length byte, 0.
    Bytes d = header(0x04);
    append(d, varint(app.size()));
    append(d, Bytes(app.begin(), app.end()));
    append(d, w.encode());
    return d;
}

Bytes delta(std::initializer_list<Window> windows)
{
    Bytes d = header();
    for (const Window& w : windows)
        append(d, w.encode());
    return d;
}

// Opcodes of the default code table.
const SG_byte RUN0 = 0;          // RUN, size follows
// ADD(5) is opcode 6. ADD(0) is opcode 1, and the size must then be appended to the instructions
// as an integer.
SG_byte ADD(int n) { return (SG_byte)(1 + n); } // n = 1..17; ADD(0): size follows
// COPY(0, 4) is 20 and COPY(6, 4) is 116. Sizes 1 to 3 have no opcode of their own; such a copy is
// written as COPY(mode, 0) followed by the size.
SG_byte COPY(int mode, int size) { return (SG_byte)(19 + mode * 16 + (size ? size - 3 : 0)); } // size 0 or 4..18

class Vcdiff : public SgTest {
protected:
    // Decodes over memory; returns the error and the output.
    SG_error decode(const Bytes& source, const Bytes& d, Bytes& out, SG_uint32 room = 1 << 20)
    {
        // The filler makes a byte that is counted as output but was not written stand out in a
        // comparison.
        out.assign(room, 0xEE);
        SG_uint32 len = 0;
        SG_vcdiff__undeltify__in_memory(pCtx, source.data(), (SG_uint32)source.size(), out.data(), room,
                                        d.data(), (SG_uint32)d.size(), &len);
        SG_error e = takeErr();
        // After an error the output is emptied, so a test can't compare leftover bytes by mistake.
        out.resize(e == SG_ERR_OK ? len : 0);
        return e;
    }
};

TEST_F(Vcdiff, DecodesHandBuiltDeltasExactly)
{
    const Bytes source = str("0123456789abcdefghij");
    struct Row {
        const char* name;
        Bytes delta;
        std::string expected;
    };
    // The windows below are decoded against the 20-byte source, in which address 10 is 'a'. A
    // window with S left at 0 uses no source at all.
    Window add;
    add.T = 5;
    add.data = str("hello");
    add.inst = {ADD(5)};

    Window run;
    // One data byte stands for the whole run; its size of 300 takes two bytes after the opcode.
    run.T = 300;
    run.data = str("z");
    run.inst = {RUN0};
    append(run.inst, varint(300));

    Window copySelf;
    copySelf.S = 20;
    copySelf.T = 10;
    copySelf.inst = {COPY(0, 4), COPY(0, 0)};
    append(copySelf.inst, varint(6));
    copySelf.addr = {10, 0}; // "abcd" then "012345"

    // ADD "xy", then copy 8 bytes from 2 before here: the copy overlaps the
    // bytes it produces and repeats the pattern.
    Window overlap;
    // Two bytes exist when the copy starts, so here is 2 and the address is 2 - 2 = 0. The copy
    // has to go byte by byte from the front, as six of its eight bytes don't exist when it begins.
    overlap.S = 0;
    overlap.T = 10;
    overlap.data = str("xy");
    overlap.inst = {ADD(2), COPY(1, 0)};
    append(overlap.inst, varint(8));
    overlap.addr = {2};

    // COPY from source address 3, then NEAR mode 0 (slot 0 holds 3) plus 10.
    Window nearW;
    // The first copy gives "3456" and leaves 3 in the cache; the second reads from 3 + 10 = 13,
    // which gives "defg".
    nearW.S = 20;
    nearW.T = 8;
    nearW.inst = {COPY(0, 4), COPY(2, 4)};
    nearW.addr = {3, 10};

    // Combined opcode: ADD 1 + COPY 4 mode 0 (opcode 163), then COPY 4 + ADD 1 (247).
    Window combined;
    // Opcode 163 takes '!' and copies "0123"; 247 copies "ghij" from 16 and then takes '?'. Both
    // halves of a paired opcode draw on the same data and address sections, in order.
    combined.S = 20;
    combined.T = 10;
    combined.data = str("!?");
    combined.inst = {163, 247};
    combined.addr = {0, 16};

    Window second;
    // A copy of three bytes needs the form with a separate size. Address 17 counts from the start
    // of this window's segment, whatever the window before it produced.
    second.S = 20;
    second.pos = 0;
    second.T = 3;
    second.inst = {COPY(0, 0)};
    append(second.inst, varint(3));
    second.addr = {17};

    const Row rows[] = {
        {"header only", header(), ""},
        {"add", delta({add}), "hello"},
        {"run", delta({run}), std::string(300, 'z')},
        {"copy from source (self mode)", delta({copySelf}), "abcd012345"},
        {"overlapping copy (here mode)", delta({overlap}), "xyxyxyxyxy"},
        {"near cache", delta({nearW}), "3456defg"},
        {"combined opcodes", delta({combined}), "!0123ghij?"},
        {"two windows", delta({add, second}), "hellohij"},
        {"application header skipped", withAppHeader("xyz", add), "hello"},
        {"empty application header", withAppHeader("", add), "hello"},
    };
    for (const Row& r : rows) {
        Bytes out;
        EXPECT_EQ(decode(source, r.delta, out), SG_ERR_OK) << r.name << ": " << description();
        EXPECT_EQ(std::string(out.begin(), out.end()), r.expected) << r.name;
    }
}

TEST_F(Vcdiff, SameCacheAfterCopyToAddress1000)
{
    // Multiplying by 7 gives 256 different values before repeating, so a copy from a wrong address
    // nearby shows. The four bytes at 1000 are 88, 95, 102 and 109.
    Bytes source(1100);
    for (size_t i = 0; i < source.size(); i++)
        source[i] = (SG_byte)(i * 7);
    Window w;
    w.S = 1100;
    w.T = 8;
    // COPY 4 from 1000 (stored in same slot 1000 % 768 = 232), then SAME mode 0 byte 232.
    w.inst = {COPY(0, 0)};
    // A size of 4 also has its own opcode; the long form used here must decode to the same copy.
    append(w.inst, varint(4));
    w.inst.push_back(COPY(6, 4));
    append(w.addr, varint(1000));
    // A SAME address is one plain byte, not an integer. 232 has its top bit set, so reading it as
    // an integer would run on past the section.
    w.addr.push_back(232);
    Bytes out;
    ASSERT_EQ(decode(source, delta({w}), out), SG_ERR_OK) << description();
    Bytes expected(source.begin() + 1000, source.begin() + 1004);
    append(expected, Bytes(source.begin() + 1000, source.begin() + 1004));
    EXPECT_EQ(out, expected);
}

TEST_F(Vcdiff, WindowOfExactlyTheMaximumSize)
{
    Window w;
    w.T = SG_VCDIFF_MAX_WINDOW;
    w.data = {'r'};
    w.inst = {RUN0};
    append(w.inst, varint(SG_VCDIFF_MAX_WINDOW));
    Bytes out;
    ASSERT_EQ(decode({}, delta({w}), out), SG_ERR_OK) << description();
    EXPECT_EQ(out.size(), (size_t)SG_VCDIFF_MAX_WINDOW);
    // The window size and the run size go up together, so the window still agrees with itself and
    // the limit is the one thing it breaks.
    w.T++;
    w.inst = {RUN0};
    append(w.inst, varint(SG_VCDIFF_MAX_WINDOW + 1));
    EXPECT_EQ(decode({}, delta({w}), out), SG_ERR_VCDIFF_UNSUPPORTED);
}

TEST_F(Vcdiff, MalformedAndUnsupportedDeltasAreRefused)
{
    const Bytes source = str("0123456789");
    // The starting point is a valid window that copies four bytes from address 0. Most rows below
    // change a single property of it, so that the expected error can be traced to that change.
    auto window = [] {
        Window w;
        w.S = 10;
        w.T = 4;
        w.inst = {COPY(0, 4)};
        w.addr = {0};
        return w;
    };
    struct Row {
        const char* name;
        Bytes delta;
        SG_error expected;
    };
    std::vector<Row> rows;
    rows.push_back({"wrong magic", {0xD6, 0xC3, 0xC5, 0, 0}, SG_ERR_VCDIFF_INVALID});
    rows.push_back({"version 1", header(0, 1), SG_ERR_VCDIFF_UNSUPPORTED});
    rows.push_back({"secondary compressor", header(0x01), SG_ERR_VCDIFF_UNSUPPORTED});
    rows.push_back({"application code table", header(0x02), SG_ERR_VCDIFF_UNSUPPORTED});
    {
        // Declares five bytes of application header but holds two.
        Bytes cut = header(0x04);
        append(cut, varint(5));
        append(cut, Bytes {'a', 'b'});
        rows.push_back({"application header cut short", cut, SG_ERR_INCOMPLETEREAD});
        // Nothing follows the indicator, yet the expected error isn't a short read: the undefined
        // bit has to be noticed before the application header is read.
        rows.push_back({"application header and an undefined bit", header(0x0C), SG_ERR_VCDIFF_UNSUPPORTED});
    }
    rows.push_back({"header cut short", {0xD6, 0xC3, 0xC4, 0}, SG_ERR_INCOMPLETEREAD});
    {
        // encode() still writes S and pos, so the indicator alone is what gets the window refused.
        Window w = window(); w.winIndicator = 0x00;
        rows.push_back({"window without source", delta({w}), SG_ERR_VCDIFF_UNSUPPORTED});
        w.winIndicator = 0x02;
        rows.push_back({"target window", delta({w}), SG_ERR_VCDIFF_UNSUPPORTED});
        // Bit 0x01 names a source segment, which is supported; the added 0x04 is the reason for
        // the refusal.
        w.winIndicator = 0x05;
        rows.push_back({"window with checksum", delta({w}), SG_ERR_VCDIFF_UNSUPPORTED});
    }
    {
        Window w = window(); w.deltaIndicator = 0x01;
        rows.push_back({"compressed data section", delta({w}), SG_ERR_VCDIFF_UNSUPPORTED});
    }
    {
        // The length field says one more than the body holds, and this counts as unsupported, not
        // as invalid.
        Window w = window(); w.deltaLenAdjust = 1;
        rows.push_back({"delta encoding length does not match", delta({w}), SG_ERR_VCDIFF_UNSUPPORTED});
    }
    {
        Window w = window(); w.T = 6;
        rows.push_back({"fewer bytes than declared", delta({w}), SG_ERR_VCDIFF_INVALID});
    }
    {
        Window w = window(); w.T = 3;
        rows.push_back({"writes past the window", delta({w}), SG_ERR_VCDIFF_INVALID});
    }
    {
        // Nothing has been produced yet, so here equals S, which is 10, and the valid addresses
        // are 0 to 9.
        Window w = window(); w.addr = {10};
        rows.push_back({"copy address not below here", delta({w}), SG_ERR_VCDIFF_INVALID});
    }
    {
        // Here mode subtracts from the current position, and 10 - 11 would fall below 0.
        Window w = window(); w.inst = {COPY(1, 4)}; w.addr = {11};
        rows.push_back({"here-mode address before the window", delta({w}), SG_ERR_VCDIFF_INVALID});
    }
    {
        Window w = window(); w.inst = {COPY(6, 4)}; w.addr = {};
        rows.push_back({"same-mode byte past the addresses", delta({w}), SG_ERR_VCDIFF_INVALID});
    }
    {
        // The top bit promises another byte, but the section ends. This gives the number error,
        // while the missing plain byte in the row above gives the invalid one.
        Window w = window(); w.inst = {COPY(0, 4)}; w.addr = {0x80};
        rows.push_back({"address integer past its section", delta({w}), SG_ERR_VCDIFF_NUMBER});
    }
    {
        Window w = window(); w.inst = {ADD(4)}; w.data = str("abc"); w.addr = {};
        rows.push_back({"add past the data", delta({w}), SG_ERR_VCDIFF_INVALID});
    }
    {
        Window w = window(); w.inst = {RUN0, 4}; w.addr = {};
        rows.push_back({"run without data", delta({w}), SG_ERR_VCDIFF_INVALID});
    }
    {
        // 0x90 has its top bit set, so the size would continue past the end of the instructions.
        Window w = window(); w.inst = {ADD(0), 0x90};
        rows.push_back({"size integer past the instructions", delta({w}), SG_ERR_VCDIFF_NUMBER});
    }
    {
        // The segment wants 11 bytes from a source of 10. The delta itself is well formed, so the
        // error is the end of the source stream.
        Window w = window(); w.S = 11;
        rows.push_back({"source shorter than its segment", delta({w}), SG_ERR_EOF});
    }
    {
        Bytes d = header();
        d.push_back(0x01);
        // Ten continued bytes and a last one carry 77 bits, more than 64 can hold, whatever their
        // values are.
        append(d, Bytes(10, 0x81));
        d.push_back(0x00);
        rows.push_back({"integer of 11 bytes", d, SG_ERR_VCDIFF_NUMBER});
    }
    {
        Bytes d = header();
        d.push_back(0x01);
        // A well-formed integer of five bytes in the S field, but one more than 32 bits can hold.
        append(d, varint(1ull << 32));
        rows.push_back({"size of 2^32", d, SG_ERR_VCDIFF_NUMBER});
    }
    {
        Bytes d = delta({window()});
        // Drops the single address byte at the end of the window.
        d.resize(d.size() - 1);
        rows.push_back({"delta cut in a section", d, SG_ERR_INCOMPLETEREAD});
        // Leaves the window indicator and the one-byte S, so the delta ends where pos should
        // start.
        d.resize(header().size() + 2);
        rows.push_back({"delta cut in a field", d, SG_ERR_INCOMPLETEREAD});
    }
    for (const Row& r : rows) {
        Bytes out;
        EXPECT_EQ(decode(source, r.delta, out), r.expected) << r.name;
    }

    Bytes out;
    // The delta is valid and makes four bytes; with room for three, the buffer is the one thing at
    // fault.
    EXPECT_EQ(decode(source, delta({window()}), out, 3), SG_ERR_BUFFERTOOSMALL) << "output buffer too small";
}

TEST_F(Vcdiff, WindowOfNoBytesIsPassedOverNotTheEnd)
{
    Window add;
    add.T = 2;
    add.data = str("ok");
    add.inst = {ADD(2)};
    // Encodes to the indicator, zero S and pos, a length of 5 and five zero bytes. A decoder that
    // took "no bytes produced" for the end of the stream would lose the window after it.
    Window empty;
    Bytes out;
    ASSERT_EQ(decode({}, delta({add, empty, add}), out), SG_ERR_OK);
    EXPECT_EQ(std::string(out.begin(), out.end()), "okok") << "the windows after an empty one are kept";

    // T is still 0, so even a single added byte is more than the window declares.
    Window emptyWithInstructions;
    emptyWithInstructions.data = str("x");
    emptyWithInstructions.inst = {ADD(1)};
    EXPECT_EQ(decode({}, delta({add, emptyWithInstructions}), out), SG_ERR_VCDIFF_INVALID);
}

// Gives the decoding tests a directory of their own for the calls that work on paths.
class VcdiffFiles : public Vcdiff {
protected:
    void SetUp() override
    {
        Vcdiff::SetUp();
        char tmpl[] = "/tmp/bwsync-vcdiff-XXXXXX";
        dir = mkdtemp(tmpl);
    }
    void TearDown() override
    {
        // rmdir() removes empty directories and nothing else, so a test that writes under another
        // name has to add that name here. Names that were not created are simply passed over.
        for (const char* n : {"src", "delta", "out"})
            unlink(path(n).c_str());
        rmdir(dir.c_str());
        Vcdiff::TearDown();
    }
    std::string path(const char* name) const { return dir + "/" + name; }
    // Replaces what the file held before, and closes it on return so that the library sees the
    // whole content.
    void write(const char* name, const Bytes& b)
    {
        std::ofstream f(path(name), std::ios::binary);
        f.write((const char*)b.data(), (std::streamsize)b.size());
    }
    bool exists(const char* name) const { return access(path(name).c_str(), F_OK) == 0; }
    std::string dir;
};

TEST_F(VcdiffFiles, RebuildsIntoANewFileAndRemovesItOnFailure)
{
    write("src", str("0123456789"));
    // "AB" comes from the data and "6789" from address 6, together the six bytes that T declares.
    Window w;
    w.S = 10;
    w.T = 6;
    w.data = str("AB");
    w.inst = {ADD(2), COPY(0, 4)};
    w.addr = {6};
    write("delta", delta({w}));
    SG_vcdiff__undeltify__files(pCtx, path("src").c_str(), path("out").c_str(), path("delta").c_str());
    ASSERT_NO_SG_ERR();
    std::ifstream f(path("out"), std::ios::binary);
    std::string got((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    EXPECT_EQ(got, "AB6789");

    SG_vcdiff__undeltify__files(pCtx, path("src").c_str(), path("out").c_str(), path("delta").c_str());
    EXPECT_EQ(takeErr(), SG_ERR_ERRNO(EEXIST)) << "the output must be a new file";
    // Clean-up after a failure must cover just an output that the call created itself.
    EXPECT_TRUE(exists("out")) << "an existing file is left alone";
    // Without this the next call would stop at the existing file and not get as far as the bad
    // delta.
    unlink(path("out").c_str());

    // One ADD more than the window declares.
    Window bad = w;
    // The first two instructions already make six bytes and use up the data, so the third has
    // neither room nor input.
    bad.inst = {ADD(2), COPY(0, 4), ADD(1)};
    write("delta", delta({bad}));
    SG_vcdiff__undeltify__files(pCtx, path("src").c_str(), path("out").c_str(), path("delta").c_str());
    EXPECT_EQ(takeErr(), SG_ERR_VCDIFF_INVALID);
    EXPECT_FALSE(exists("out")) << "the partial output is removed";
}

// ---- streams ----

TEST_F(Vcdiff, StreamsRespectLimitsAndBuffers)
{
    const Bytes ten = str("0123456789");
    SG_readstream* rs = nullptr;
    // The stream is told of four bytes although ten are there, so reading a fifth would show a
    // bound that isn't kept.
    SG_readstream__alloc__for_buflen(pCtx, ten.data(), 4, &rs);
    SG_byte buf[16];
    SG_uint32 got = 0;
    SG_readstream__read(pCtx, rs, 10, buf, &got);
    EXPECT_EQ(got, 4u);
    // A read that gets some bytes succeeds with a short count; a read that starts at the end is an
    // error, not a count of 0.
    SG_readstream__read(pCtx, rs, 10, buf, &got);
    EXPECT_EQ(takeErr(), SG_ERR_EOF);
    SG_readstream__close(pCtx, rs);

    // A limit of 3 over 10 bytes.
    SG_readstream* limited = nullptr;
    SG_readstream__alloc__for_buflen(pCtx, ten.data(), 10, &limited);
    // The limit is set on the open stream and ends it after three bytes, though seven more are in
    // the buffer.
    limited->limit = 3;
    SG_readstream__read(pCtx, limited, 10, buf, &got);
    EXPECT_EQ(got, 3u);
    SG_readstream__read(pCtx, limited, 1, buf, &got);
    EXPECT_EQ(takeErr(), SG_ERR_EOF);
    SG_readstream__close(pCtx, limited);

    SG_byte small[4] = {0, 0, 0, 0};
    SG_writestream* ws = nullptr;
    // The array has four bytes but the stream is given three, which leaves small[3] as a guard
    // behind the end.
    SG_writestream__alloc__for_buflen(pCtx, small, 3, &ws);
    SG_writestream__write(pCtx, ws, 2, ten.data(), nullptr);
    // Two of three bytes are used, so one would still fit. The write is refused as a whole and the
    // count stays at 2.
    SG_writestream__write(pCtx, ws, 2, ten.data() + 2, nullptr);
    EXPECT_EQ(takeErr(), SG_ERR_BUFFERTOOSMALL);
    EXPECT_EQ(small[2], 0) << "nothing of the refused write lands";
    EXPECT_EQ(small[3], 0);
    SG_uint64 count = 0;
    SG_writestream__get_count(pCtx, ws, &count);
    EXPECT_EQ(count, 2u);
    SG_writestream__close(pCtx, ws);

    SG_seekreader* sr = nullptr;
    SG_seekreader__alloc__for_buflen(pCtx, ten.data(), 10, &sr);
    SG_seekreader__read(pCtx, sr, 8, 5, buf, &got);
    EXPECT_EQ(got, 2u) << "cut to the end of the window";
    // An offset past the end is a range error, while the offset exactly at the end, tried next, is
    // the end of the data.
    SG_seekreader__read(pCtx, sr, 11, 1, buf, &got);
    EXPECT_EQ(takeErr(), SG_ERR_INDEXOUTOFRANGE);
    SG_seekreader__read(pCtx, sr, 10, 1, buf, &got);
    EXPECT_EQ(takeErr(), SG_ERR_EOF);
    SG_seekreader__close(pCtx, sr);
    ASSERT_NO_SG_ERR();
}

TEST_F(VcdiffFiles, FileSeekReaderStartsAtItsBase)
{
    Bytes content(150);
    for (size_t i = 0; i < content.size(); i++)
        content[i] = (SG_byte)i;
    write("src", content);
    SG_seekreader* sr = nullptr;
    // Offsets count from the base, so with base 100 the length is 150 - 100 = 50 and offset 0
    // reads the byte at 100.
    SG_seekreader__alloc__for_file(pCtx, path("src").c_str(), 100, &sr);
    ASSERT_NO_SG_ERR();
    SG_uint64 len = 0;
    SG_seekreader__length(pCtx, sr, &len);
    EXPECT_EQ(len, 50u);
    SG_byte b[2] = {0, 0};
    SG_uint32 got = 0;
    SG_seekreader__read(pCtx, sr, 0, 2, b, &got);
    EXPECT_EQ(b[0], 100);
    EXPECT_EQ(b[1], 101);
    SG_seekreader__close(pCtx, sr);
    // Cleared after the close so that the null check below proves the failed call left no reader
    // behind.
    sr = nullptr;
    SG_seekreader__alloc__for_file(pCtx, path("src").c_str(), 151, &sr);
    EXPECT_EQ(takeErr(), SG_ERR_INDEXOUTOFRANGE);
    EXPECT_EQ(sr, nullptr);

    SG_writestream* ws = nullptr;
    // "src" exists already, and a file write stream creates new files without taking over old
    // ones.
    SG_writestream__alloc__for_file(pCtx, path("src").c_str(), &ws);
    EXPECT_EQ(takeErr(), SG_ERR_ERRNO(EEXIST));
    EXPECT_EQ(ws, nullptr);
}

} // namespace
