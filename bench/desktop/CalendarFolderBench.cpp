// The calendar store over a folder of 10,000 event files (one a file, spread
// over 2026, a tenth of them weekly rules). Counters, each beside its anchor
// measured in the same iteration:
// - "first_query_vs_parse": the first query for one month (a new store, so
//   every file is indexed) divided by parsing every file with libical
//   directly (target: at most 1.5);
// - "after_change_vs_parse": the same query once one file changed, divided
//   by that parse (target: at most 0.1);
// - "capped_rule_ms": one month of an every-second rule without end, capped
//   at 10,000 occurrences (well within a second).
// Run it in a Release build: build-bench/bench/bench_CalendarFolderBench
#include "core/App.h"
#include "integrations/calendar/FolderCalendarStore.h"
#include "platform/files/SafeFileWriter.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <libical/ical.h>

#include "BenchRun.h"

#include <chrono>
#include <limits>

namespace {

constexpr int kFiles = 10000;

QByteArray eventFile(int i, int variant = 0) {
    const QDate day = QDate(2026, 1, 1).addDays(i % 365);
    QByteArray text = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Bench//Bench//EN\r\nBEGIN:VEVENT\r\nUID:bench-" +
                      QByteArray::number(i) + "\r\nDTSTAMP:20260101T000000Z\r\nDTSTART:" +
                      day.toString("yyyyMMdd").toLatin1() + "T090000Z\r\nDTEND:" +
                      day.toString("yyyyMMdd").toLatin1() + "T100000Z\r\nSUMMARY:Work item " +
                      QByteArray::number(i) + " " + QByteArray::number(variant) +
                      "\r\nDESCRIPTION:Notes of the item\\, with some text to read\r\nLOCATION:Office\r\n";
    if (i % 10 == 0)
        text += "RRULE:FREQ=WEEKLY;COUNT=20\r\n";
    return text + "END:VEVENT\r\nEND:VCALENDAR\r\n";
}

struct Folder {
    Folder() {
        root = dir.path() + "/calendars";
        QDir().mkpath(root + "/work");
        for (int i = 0; i < kFiles; ++i) {
            QFile f(root + QString("/work/item-%1.ics").arg(i));
            f.open(QIODevice::WriteOnly);
            f.write(eventFile(i));
        }
    }
    QTemporaryDir dir;
    QString root;
};

Folder& folder() {
    static Folder f;
    return f;
}

// The anchor: read and parse every file with libical, nothing else.
void parseEveryFile() {
    const QString path = folder().root + "/work/";
    for (int i = 0; i < kFiles; ++i) {
        QFile f(path + QString("item-%1.ics").arg(i));
        f.open(QIODevice::ReadOnly);
        const QByteArray text = f.readAll();
        icalcomponent* c = icalparser_parse_string(text.constData());
        benchmark::DoNotOptimize(c);
        icalcomponent_free(c);
    }
}

const Date kMarch = Date::fromFields(2026, 3, 1, 0, 0, 0, 0);
const Date kApril = Date::fromFields(2026, 4, 1, 0, 0, 0, 0);

void BM_MonthQueryAgainstParse(benchmark::State& state) {
    const double none = std::numeric_limits<double>::max();
    double parse = none, first = none, afterChange = none;
    size_t found = 0;
    int variant = 0;
    for (auto _ : state) {
        parse = std::min(parse, secondsOf(parseEveryFile));
        const auto store = FolderCalendarStore::Open(folder().root);
        first = std::min(first, secondsOf([&] { found = store->Events(kMarch, kApril, QStringList{"work"})->size(); }));
        SafeFileWriter::Write(folder().root + "/work/item-70.ics", eventFile(70, ++variant));
        afterChange = std::min(afterChange, secondsOf([&] { store->Events(kMarch, kApril, QStringList{"work"}); }));
    }
    state.counters["events_in_month"] = double(found);
    state.counters["parse_ms"] = parse * 1e3;
    state.counters["first_query_vs_parse"] = first / parse;
    state.counters["after_change_vs_parse"] = afterChange / parse;
}
BENCHMARK(BM_MonthQueryAgainstParse)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_CappedRule(benchmark::State& state) {
    QTemporaryDir dir;
    QDir().mkpath(dir.path() + "/busy");
    QFile f(dir.path() + "/busy/tick.ics");
    f.open(QIODevice::WriteOnly);
    f.write("BEGIN:VCALENDAR\r\nBEGIN:VEVENT\r\nUID:tick\r\nDTSTART:20200101T000000Z\r\n"
            "DTEND:20200101T000001Z\r\nRRULE:FREQ=SECONDLY\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n");
    f.close();
    double best = std::numeric_limits<double>::max();
    for (auto _ : state) {
        const auto store = FolderCalendarStore::Open(dir.path());
        best = std::min(best, secondsOf([&] { store->Events(kMarch, kApril, QStringList{"busy"}); }));
    }
    state.counters["capped_rule_ms"] = best * 1e3;
}
BENCHMARK(BM_CappedRule)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
    QTemporaryDir home;
    qputenv("BELLWICK_HOME", home.path().toUtf8());
    QCoreApplication qapp(argc, argv);
    App app;
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
