// Parsing a 20 MiB JSON document with the helper's parser, side by side with
// nlohmann/json in the same run. The "ratio" counter is our time divided by
// nlohmann's on the same text; the target is at most 2.
#include "sg/sg.h"
#include "sg/sg_jsonparser.h"
#include "sg/sg_varray.h"
#include "sg/sg_vhash.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

#if __has_include(<nlohmann/json.hpp>)
#include <nlohmann/json.hpp>
#define HAVE_NLOHMANN 1
#endif

namespace {

const size_t kTarget = 20u << 20;

// Rows shaped like the helper's traffic: keyed records with texts, integers,
// doubles, flags, nulls, nested lists and escapes.
const std::string& document()
{
    static std::string doc = [] {
        std::string d;
        d.reserve(kTarget + 4096);
        d += "{\"version\":5,\"rows\":[";
        uint32_t x = 2463534242u;
        for (int i = 0; d.size() < kTarget; i++) {
            x ^= x << 13;
            x ^= x >> 17;
            x ^= x << 5;
            if (i)
                d += ',';
            d += "{\"id\":" + std::to_string(i) + ",\"rid\":\"" + std::to_string(x) + "a7f3c2\",";
            d += "\"name\":\"Project \\\"" + std::to_string(x % 1000) + "\\\" caf\xc3\xa9 \\u00e9t\\u00e9\",";
            d += "\"rate\":" + std::to_string(x % 10000) + "." + std::to_string(x % 97) + ",";
            d += "\"billable\":" + std::string(x & 1 ? "true" : "false") + ",\"note\":null,";
            d += "\"tags\":[\"a\",\"bb\",\"ccc\"," + std::to_string((int)(x % 50000) - 25000) + "],";
            d += "\"gen\":" + std::to_string(-(int64_t)(x) * 4096) + "}";
        }
        d += "]}";
        return d;
    }();
    return doc;
}

SG_uint32 oursOnce(SG_context* pCtx)
{
    const std::string& d = document();
    SG_vhash* pvh = nullptr;
    SG_varray* pva = nullptr;
    SG_varray* rows = nullptr;
    SG_uint32 count = 0;
    SG_veither__parse_json__buflen(pCtx, d.data(), (SG_uint32)d.size(), &pvh, &pva);
    if (pvh) {
        SG_vhash__get__varray(pCtx, pvh, "rows", &rows);
        count = rows ? rows->count : 0;
    }
    SG_vhash__free(pCtx, pvh);
    SG_varray__free(pCtx, pva);
    return count;
}

void BM_JsonParse_Ours(benchmark::State& state)
{
    (void)document(); // built outside the timing
    SG_context* pCtx = nullptr;
    SG_context__alloc(&pCtx);
    for (auto _ : state)
        benchmark::DoNotOptimize(oursOnce(pCtx));
    if (SG_context__has_err(pCtx))
        state.SkipWithError("parse failed");
    SG_context__free(pCtx);
    state.SetBytesProcessed((int64_t)state.iterations() * (int64_t)document().size());
}
BENCHMARK(BM_JsonParse_Ours)->Unit(benchmark::kMillisecond);

#ifdef HAVE_NLOHMANN
size_t theirsOnce()
{
    nlohmann::json j = nlohmann::json::parse(document());
    return j["rows"].size();
}

void BM_JsonParse_Nlohmann(benchmark::State& state)
{
    (void)document();
    for (auto _ : state)
        benchmark::DoNotOptimize(theirsOnce());
    state.SetBytesProcessed((int64_t)state.iterations() * (int64_t)document().size());
}
BENCHMARK(BM_JsonParse_Nlohmann)->Unit(benchmark::kMillisecond);

// Both in each iteration, alternating, so that both see the same machine load.
void BM_JsonParse_RatioToNlohmann(benchmark::State& state)
{
    using clock = std::chrono::steady_clock;
    (void)document();
    SG_context* pCtx = nullptr;
    SG_context__alloc(&pCtx);
    double ours = 0, theirs = 0;
    SG_uint32 ourRows = 0;
    size_t theirRows = 0;
    for (auto _ : state) {
        auto t0 = clock::now();
        ourRows = oursOnce(pCtx);
        auto t1 = clock::now();
        theirRows = theirsOnce();
        auto t2 = clock::now();
        ours += std::chrono::duration<double>(t1 - t0).count();
        theirs += std::chrono::duration<double>(t2 - t1).count();
    }
    // The same document read the same way, or the comparison means nothing.
    if (SG_context__has_err(pCtx) || ourRows == 0 || ourRows != theirRows)
        state.SkipWithError("the parsers disagree");
    SG_context__free(pCtx);
    state.counters["ratio"] = theirs > 0 ? ours / theirs : 0;
    state.counters["MiB"] = (double)document().size() / (1 << 20);
}
BENCHMARK(BM_JsonParse_RatioToNlohmann)->Unit(benchmark::kMillisecond)->Iterations(5);
#endif

} // namespace

BENCHMARK_MAIN();
