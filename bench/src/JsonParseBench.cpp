// Parsing a 20 MiB JSON document with the helper's parser, side by side with
// nlohmann/json in the same run. The "ratio" counter is our time divided by
// nlohmann's on the same text; the target is at most 2. "peak_MiB" is how far
// one parse (with the freeing of its result) raises the resident memory;
// "peak_ratio" (ours over nlohmann's, taken in the ratio's runs) is at most 1.
//
// Every parse is timed in a process of its own, forked from the one that holds
// the document: the helper parses once per run, on a fresh heap, and a parse
// that follows another one in the same process finds memory still mapped that
// the other left (which once made the ratio 0.7 while the two timings said 1).
// So each benchmark and the ratio measure the same thing, and the peak of each
// parse is its own.
#include "sg/sg.h"
#include "sg/sg_jsonparser.h"
#include "sg/sg_varray.h"
#include "sg/sg_vhash.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <malloc.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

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

long statusKiB(const char* field)
{
    FILE* f = fopen("/proc/self/status", "r");
    char line[256];
    long v = -1;
    size_t n = strlen(field);
    while (f && fgets(line, sizeof(line), f))
        if (strncmp(line, field, n) == 0)
            v = strtol(line + n, nullptr, 10);
    if (f)
        fclose(f);
    return v;
}

struct Sample {
    double seconds = -1;
    double peakMiB = -1; // negative when the system cannot tell
    size_t rows = 0;     // what the parse found, to compare the parsers
};

// One call in a forked child: its time, and the growth of the resident memory
// from just before it to its peak. The parent itself never parses, so every
// child starts from the same heap.
Sample inChild(const std::function<size_t()>& fn)
{
    Sample out;
    int fds[2];
    if (pipe(fds) != 0)
        return out;
    pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        malloc_trim(0);
        FILE* f = fopen("/proc/self/clear_refs", "w");
        bool reset = f && fputs("5", f) >= 0; // "5": the peak starts again from now
        if (f)
            fclose(f);
        long base = statusKiB("VmRSS:");
        auto t0 = std::chrono::steady_clock::now();
        size_t rows = fn();
        Sample s;
        s.rows = rows;
        s.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        s.peakMiB = reset && base >= 0 ? (double)(statusKiB("VmHWM:") - base) / 1024.0 : -1;
        (void)!write(fds[1], &s, sizeof(s));
        _exit(0);
    }
    close(fds[1]);
    if (pid < 0 || read(fds[0], &out, sizeof(out)) != (ssize_t)sizeof(out))
        out = Sample();
    close(fds[0]);
    if (pid > 0)
        waitpid(pid, nullptr, 0);
    return out;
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
    double peak = 0;
    for (auto _ : state) {
        Sample s = inChild([pCtx] { return (size_t)oursOnce(pCtx); });
        if (s.seconds < 0 || s.rows == 0) {
            state.SkipWithError("parse failed");
            break;
        }
        state.SetIterationTime(s.seconds);
        peak = std::max(peak, s.peakMiB);
    }
    SG_context__free(pCtx);
    state.counters["peak_MiB"] = peak;
    state.SetBytesProcessed((int64_t)state.iterations() * (int64_t)document().size());
}
BENCHMARK(BM_JsonParse_Ours)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

#ifdef HAVE_NLOHMANN
size_t theirsOnce()
{
    nlohmann::json j = nlohmann::json::parse(document());
    return j["rows"].size();
}

void BM_JsonParse_Nlohmann(benchmark::State& state)
{
    (void)document();
    double peak = 0;
    for (auto _ : state) {
        Sample s = inChild([] { return theirsOnce(); });
        if (s.seconds < 0 || s.rows == 0) {
            state.SkipWithError("parse failed");
            break;
        }
        state.SetIterationTime(s.seconds);
        peak = std::max(peak, s.peakMiB);
    }
    state.counters["peak_MiB"] = peak;
    state.SetBytesProcessed((int64_t)state.iterations() * (int64_t)document().size());
}
BENCHMARK(BM_JsonParse_Nlohmann)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

// Both parsers in each iteration, so that both see the same machine load.
void BM_JsonParse_RatioToNlohmann(benchmark::State& state)
{
    (void)document();
    SG_context* pCtx = nullptr;
    SG_context__alloc(&pCtx);
    double ours = 0, theirs = 0, ourPeak = 0, theirPeak = 0;
    size_t ourRows = 0, theirRows = 0;
    for (auto _ : state) {
        Sample a = inChild([pCtx] { return (size_t)oursOnce(pCtx); });
        Sample b = inChild([] { return theirsOnce(); });
        ours += a.seconds;
        theirs += b.seconds;
        ourPeak = std::max(ourPeak, a.peakMiB);
        theirPeak = std::max(theirPeak, b.peakMiB);
        ourRows = a.rows;
        theirRows = b.rows;
        state.SetIterationTime(a.seconds + b.seconds);
    }
    // The same document read the same way, or the comparison means nothing.
    if (SG_context__has_err(pCtx) || ourRows == 0 || ourRows != theirRows)
        state.SkipWithError("the parsers disagree");
    SG_context__free(pCtx);
    state.counters["ratio"] = theirs > 0 ? ours / theirs : 0;
    state.counters["peak_ratio"] = theirPeak > 0 ? ourPeak / theirPeak : 0;
    state.counters["MiB"] = (double)document().size() / (1 << 20);
}
BENCHMARK(BM_JsonParse_RatioToNlohmann)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);
#endif

} // namespace

BENCHMARK_MAIN();
