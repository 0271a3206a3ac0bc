// The older invoice window's fill of the shipped Standard.rtf with 4,000 and
// 16,000 rows (sessions with a bold subtotal row every tenth row) through
// the shared template engine with the older window's rules. Target:
// "growth" (16,000 / 4,000) at most 4.6, as for the newer window's fill; a
// fill that re-scans the growing text for every row fails it. Run it in a
// Release build: build-bench/bench/bench_InvoiceV1FillBench
#include "reports/invoice/InvoiceTemplate.h"

#include <QFile>
#include <QFileInfo>
#include <benchmark/benchmark.h>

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

double fillSeconds(const QString& tpl, int n) {
    InvoiceTemplate::Inputs in;
    in.olderWindow = true;
    in.extension = QStringLiteral(".rtf");
    in.locale = QLocale(QLocale::English, QLocale::UnitedStates);
    in.money = [](Currency c) { return c.toString(); };
    in.totalMoney = [](bool, bool, bool) { return Currency::fromUnits(100); };
    in.rows.reserve(size_t(n));
    for (int i = 0; i < n; ++i) {
        InvoiceTemplate::Row r;
        if (i % 10 == 0) {
            r.kind = InvoiceTemplate::RowKind::Subtotal;
            r.date = QStringLiteral("Week %1").arg(i / 10);
            r.hours = QStringLiteral("15h");
            r.amount = QStringLiteral("$600.00");
        } else {
            r.date = QStringLiteral("3/%1/25").arg(i % 28 + 1);
            r.startTime = QStringLiteral("9:00 AM");
            r.endTime = QStringLiteral("10:30 AM");
            r.hours = QStringLiteral("1h 30m");
            r.amount = QStringLiteral("$60.00");
            r.category = QStringLiteral("Design");
            r.notes = QStringLiteral("Sketches for the café, round %1\nand notes [rate]").arg(i);
            r.rate = QStringLiteral("$40.00");
        }
        in.rows.push_back(std::move(r));
    }
    const auto t0 = std::chrono::steady_clock::now();
    const auto r = InvoiceTemplate::Fill(tpl, in);
    benchmark::DoNotOptimize(r.text.size());
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

void BM_InvoiceV1Fill(benchmark::State& state) {
    const QString tpl = standardTemplate();
    double f4 = 0, f16 = 0;
    for (auto _ : state) {
        f4 = fillSeconds(tpl, 4000);
        f16 = fillSeconds(tpl, 16000);
    }
    state.counters["fill_4k_ms"] = f4 * 1000;
    state.counters["fill_16k_ms"] = f16 * 1000;
    state.counters["growth"] = f16 / f4;
}
BENCHMARK(BM_InvoiceV1Fill)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
