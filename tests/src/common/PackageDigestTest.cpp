// The digest the sync sends with a package and keeps for a quarantined one is
// the SHA-1 of the whole file, whatever its length against the reading blocks.
#include "CommandOutput.h"
#include "SgTest.h"
#include "TempDir.h"

#include "common/dvk_utils.h"

#include <random>
#include <string>

namespace {

class PackageDigest : public SgTest {
protected:
    TempDir dir;
};

std::string hashlibOf(const std::string& path)
{
    return commandOutput("python3 -c \"import hashlib,sys; "
                         "print(hashlib.sha1(open(sys.argv[1],'rb').read()).hexdigest(), end='')\" " + path);
}

// H1
TEST_F(PackageDigest, FilesOfEveryLengthAroundTheBlocks)
{
    std::mt19937 rng(25);
    for (size_t size : {0, 1, 4095, 4096, 4097, 8192, 12289}) {
        SCOPED_TRACE(size);
        std::string bytes(size, '\0');
        for (char& c : bytes)
            c = (char)rng();
        const std::string path = dir.write("p" + std::to_string(size), bytes);
        char hex[41] = {};
        sg_e__sha1_file(pCtx, path.c_str(), hex);
        EXPECT_NO_SG_ERR();
        EXPECT_EQ(std::string(hex), hashlibOf(path));
        EXPECT_EQ(std::string(hex).size(), 40u);
    }
}

} // namespace
