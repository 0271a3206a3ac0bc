// SHA-1 of 64 MiB through the helper's hashing functions, side by side with
// OpenSSL's SHA-1 in the same run. The "ratio" counter is our time divided by
// OpenSSL's on the same buffer; the target is at most 1.3.
#include "sg/sg_hash.h"

#include <benchmark/benchmark.h>
#include <openssl/sha.h>

#include <chrono>
#include <cstring>
#include <vector>

namespace {

const size_t kSize = 64u << 20;

const std::vector<SG_byte>& buffer()
{
    static std::vector<SG_byte> buf = [] {
        std::vector<SG_byte> b(kSize);
        uint32_t x = 2463534242u;
        for (auto& c : b) {
            x ^= x << 13;
            x ^= x >> 17;
            x ^= x << 5;
            c = (SG_byte)x;
        }
        return b;
    }();
    return buf;
}

void oursOnce(char* hex)
{
    SGHASH_handle* h = nullptr;
    SGHASH_init(&h);
    // The library takes 32-bit lengths: feed the buffer in 16 MiB pieces.
    const auto& b = buffer();
    for (size_t i = 0; i < b.size(); i += 16u << 20)
        SGHASH_update(h, b.data() + i, (SG_uint32)std::min<size_t>(16u << 20, b.size() - i));
    SGHASH_final(&h, hex, 41);
}

void opensslOnce(unsigned char* digest)
{
    SHA1(buffer().data(), buffer().size(), digest);
}

void BM_Sha1_Ours(benchmark::State& state)
{
    char hex[41];
    buffer();  // fill the input before timing starts
    for (auto _ : state) {
        oursOnce(hex);
        benchmark::DoNotOptimize(hex);
    }
    state.SetBytesProcessed((int64_t)state.iterations() * (int64_t)kSize);
}

void BM_Sha1_OpenSSL(benchmark::State& state)
{
    unsigned char digest[SHA_DIGEST_LENGTH];
    buffer();
    for (auto _ : state) {
        opensslOnce(digest);
        benchmark::DoNotOptimize(digest);
    }
    state.SetBytesProcessed((int64_t)state.iterations() * (int64_t)kSize);
}

// Both in each iteration, alternating, so that both see the same machine load.
void BM_Sha1_RatioToOpenSSL(benchmark::State& state)
{
    using clock = std::chrono::steady_clock;
    char hex[41];
    unsigned char digest[SHA_DIGEST_LENGTH];
    double ours = 0, theirs = 0;
    buffer();
    for (auto _ : state) {
        auto t0 = clock::now();
        oursOnce(hex);
        auto t1 = clock::now();
        opensslOnce(digest);
        auto t2 = clock::now();
        ours += std::chrono::duration<double>(t1 - t0).count();
        theirs += std::chrono::duration<double>(t2 - t1).count();
        benchmark::DoNotOptimize(hex);
        benchmark::DoNotOptimize(digest);
    }
    // Same digest, or the comparison means nothing.
    static const char digits[] = "0123456789abcdef";
    char theirsHex[41];
    for (int i = 0; i < SHA_DIGEST_LENGTH; i++) {
        theirsHex[2 * i] = digits[digest[i] >> 4];
        theirsHex[2 * i + 1] = digits[digest[i] & 15];
    }
    theirsHex[40] = 0;
    if (strcmp(hex, theirsHex) != 0)
        state.SkipWithError("digests differ");
    state.counters["ratio"] = theirs > 0 ? ours / theirs : 0;
}

} // namespace

BENCHMARK(BM_Sha1_Ours)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Sha1_OpenSSL)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Sha1_RatioToOpenSSL)->Unit(benchmark::kMillisecond)->Iterations(10);

BENCHMARK_MAIN();
