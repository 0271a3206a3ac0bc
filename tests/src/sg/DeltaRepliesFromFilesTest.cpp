// A push reply's delta rebuilt from the files on disk, as the sync does it: a
// later window that asks for more than the package holds, or makes fewer
// bytes than it declares, is refused instead of passing on bytes left over
// from the window before.
#include "SgTest.h"
#include "TempDir.h"

#include "sg/sg_vcdiff.h"

#include <string>
#include <sys/stat.h>

namespace {

std::string varint(SG_uint64 v)
{
    std::string out(1, (char)(v & 0x7f));
    while (v >>= 7)
        out.insert(out.begin(), (char)(0x80 | (v & 0x7f)));
    return out;
}

char ADD(int n) { return (char)(1 + n); }            // ADD of 1..17 bytes
char COPY0(int n) { return (char)(19 + (n - 3)); }    // COPY, mode SELF, 4..18 bytes

std::string window(SG_uint32 S, SG_uint64 pos, SG_uint32 T, const std::string& data, const std::string& inst,
                   const std::string& addr)
{
    std::string body = varint(T) + '\0' + varint(data.size()) + varint(inst.size()) + varint(addr.size()) + data
        + inst + addr;
    return std::string(1, '\x01') + varint(S) + varint(pos) + varint(body.size()) + body;
}

const std::string kHeader("\xD6\xC3\xC4\x00\x00", 5);

class DeltaRepliesFromFiles : public SgTest {
protected:
    SG_error rebuild(const std::string& source, const std::string& delta)
    {
        const std::string src = dir.write("src", source);
        const std::string d = dir.write("delta", delta);
        ::unlink(dir.file("out").c_str());
        SG_vcdiff__undeltify__files(pCtx, src.c_str(), dir.file("out").c_str(), d.c_str());
        return takeErr();
    }
    bool outputExists() const
    {
        struct stat st;
        return ::stat(dir.file("out").c_str(), &st) == 0;
    }
    TempDir dir;
};

TEST_F(DeltaRepliesFromFiles, LaterWindowsThatCannotBeFilledAreRefused)
{
    const std::string source = "0123456789";
    // Window 1 copies "0123" from the source.
    const std::string first = window(10, 0, 4, "", std::string(1, COPY0(4)), varint(0));
    ASSERT_EQ(rebuild(source, kHeader + first), SG_ERR_OK);
    EXPECT_EQ(dir.read("out"), "0123");

    const struct {
        const char* name;
        std::string second;
    } rows[] = {
        // V2: eight source bytes from position 4 of a ten-byte source.
        {"V2 source segment past the source's end", window(8, 4, 4, "", std::string(1, COPY0(4)), varint(0))},
        // V3: declares four bytes and adds only two.
        {"V3 fewer bytes than declared", window(0, 0, 4, "xy", std::string(1, ADD(2)), "")},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_NE(rebuild(source, kHeader + first + row.second), SG_ERR_OK);
        EXPECT_FALSE(outputExists()) << "no half-rebuilt package is left";
    }
}

} // namespace
