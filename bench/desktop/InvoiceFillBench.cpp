// Filling the shipped Standard.rtf invoice template with 1,000, 4,000 and
// 16,000 session rows through the template engine, measured in the same run
// against a plain concatenation of the same item lines (each row's block
// text with its values put in by hand). Targets: "growth" (16,000 / 4,000)
// at most 4.6, and "vs_concat" (fill / concatenation at 16,000) at most 5.
// Each measure is the best of five runs. A fill that re-scans the growing
// text for every row fails both. Run it in
// a Release build: build-bench/bench/bench_InvoiceFillBench
#include "reports/invoice/InvoiceTemplate.h"

#include <QFile>
#include <QFileInfo>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>

namespace {

QString standardTemplate() {
    const QString path = QFileInfo(QString::fromUtf8(__FILE__)).absolutePath() +
                         QStringLiteral("/../../resources/Invoice Templates/Standard.rtf");
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QStringLiteral("{\\rtf1 [total]\\page [>][date] [hours] [amount] [notes][<]}");
    return InvoiceTemplate::DecodeMacRoman(f.readAll());
}

std::vector<InvoiceTemplate::Row> rows(int n) {
    std::vector<InvoiceTemplate::Row> out;
    out.reserve(size_t(n));
    for (int i = 0; i < n; ++i) {
        InvoiceTemplate::Row r;
        r.date = QStringLiteral("3/%1/25").arg(i % 28 + 1);
        r.startTime = QStringLiteral("9:00 AM");
        r.endTime = QStringLiteral("10:30 AM");
        r.hours = QStringLiteral("1h 30m");
        r.who = QStringLiteral("Ann Smith");
        r.initials = QStringLiteral("AS");
        r.amount = QStringLiteral("$60.00");
        r.category = QStringLiteral("Design");
        r.notes = QStringLiteral("Sketches for the café, round %1\nand notes").arg(i);
        r.rate = QStringLiteral("$40.00");
        out.push_back(std::move(r));
    }
    return out;
}

double fillSeconds(const QString& tpl, int n) {
    InvoiceTemplate::Inputs in;
    in.extension = QStringLiteral(".rtf");
    in.locale = QLocale(QLocale::English, QLocale::UnitedStates);
    in.money = [](Currency c) { return c.toString(); };
    in.totalMoney = [](bool, bool, bool) { return Currency::fromUnits(100); };
    in.rows = rows(n);
    const auto t0 = std::chrono::steady_clock::now();
    const auto r = InvoiceTemplate::Fill(tpl, in);
    benchmark::DoNotOptimize(r.text.size());
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

double concatSeconds(int n) {
    const auto rs = rows(n);
    const auto t0 = std::chrono::steady_clock::now();
    QString text;
    const QString ext = QStringLiteral(".rtf");
    for (const auto& r : rs) {
        QString notes = InvoiceTemplate::Encode(r.notes, ext);
        notes.replace(QLatin1String("\\par"), QLatin1String("\\line"));
        text += InvoiceTemplate::Encode(r.date, ext) + QLatin1String("\\tab ") + InvoiceTemplate::Encode(r.startTime, ext) +
                QLatin1Char('-') + InvoiceTemplate::Encode(r.endTime, ext) + QLatin1String("\\tab ") +
                InvoiceTemplate::Encode(r.hours, ext) + QLatin1String("\\tab ") + InvoiceTemplate::Encode(r.who, ext) +
                QLatin1String(" (") + InvoiceTemplate::Encode(r.initials, ext) + QLatin1String(")\\tab ") +
                InvoiceTemplate::Encode(r.category, ext) + QLatin1String("\\tab ") + InvoiceTemplate::Encode(r.rate, ext) +
                QLatin1String("\\tab ") + InvoiceTemplate::Encode(r.amount, ext) + QLatin1String("\\tab ") + notes +
                QLatin1String("\\\n");
    }
    benchmark::DoNotOptimize(text.size());
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

void BM_InvoiceFill(benchmark::State& state) {
    const QString tpl = standardTemplate();
    // The best of the runs for each measure: on a shared machine a slow
    // run says more about the neighbours than about the fill.
    constexpr double kNone = 1e9;
    double f1 = kNone, f4 = kNone, f16 = kNone, c16 = kNone;
    for (auto _ : state) {
        f1 = std::min(f1, fillSeconds(tpl, 1000));
        f4 = std::min(f4, fillSeconds(tpl, 4000));
        f16 = std::min(f16, fillSeconds(tpl, 16000));
        c16 = std::min(c16, concatSeconds(16000));
    }
    state.counters["fill_1k_ms"] = f1 * 1000;
    state.counters["fill_4k_ms"] = f4 * 1000;
    state.counters["fill_16k_ms"] = f16 * 1000;
    state.counters["concat_16k_ms"] = c16 * 1000;
    state.counters["growth"] = f16 / f4;
    state.counters["vs_concat"] = f16 / c16;
}
BENCHMARK(BM_InvoiceFill)->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
