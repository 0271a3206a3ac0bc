// The copy-from-contacts menu built from a folder of 500 vCard files holding
// 5,000 and then 10,000 cards. A click rebuilds the menu twice (focus, then
// the mouse press), so one build is half of what a user waits for. Counters,
// each beside its anchor measured in the same run:
// - "menu_vs_split": building the menu divided by reading the same files and
//   splitting them into lines (target: at most 4);
// - "10k_over_5k": the menu at 10,000 cards divided by the menu at 5,000
//   (target: at most 2.3), printed by the 10,000-card run.
// "read_ms" is the address book read alone, without the menu.
// Run it in a Release build: build-bench/bench/bench_ContactsMenuBench
#include "platform/contacts/AddressBookContact.h"
#include "windows/projects/AddressBookPopup.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include "BenchRun.h"

#include <chrono>
#include <limits>
#include <map>

namespace {

constexpr int kFiles = 500;

QByteArray card(int i) {
    const QByteArray n = QByteArray::number(i);
    QByteArray text = "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Family" + n + ";Given" + n + ";;;\r\nFN:Given" + n +
                      " Family" + n + "\r\n";
    if (i % 3 == 0)
        text += "ORG:Company " + n + " Ltd\\, Trading;Sales\r\n";
    text += "TEL;TYPE=WORK:+44 113 496 " + n + "\r\nEMAIL:person" + n +
            "@example.org\r\nADR;TYPE=WORK:;;" + n + " Long Road\\nUnit 4;Leeds;West Yorkshire;LS1 1AA;UK\r\n"
            "NOTE:A note that is long enough to be folded over a second line of the card so the reader\r\n"
            "  has to join it\r\nEND:VCARD\r\n";
    return text;
}

struct Folder {
    explicit Folder(int cards) {
        for (int f = 0; f < kFiles; ++f) {
            QFile file(dir.filePath(QString("people-%1.vcf").arg(f, 3, 10, QChar('0'))));
            file.open(QIODevice::WriteOnly);
            for (int i = f; i < cards; i += kFiles)
                file.write(card(i));
        }
    }
    QTemporaryDir dir;
};

// The anchor: read every file and split it into lines, nothing else.
size_t readAndSplit(const QString& path) {
    size_t lines = 0;
    const QStringList names = QDir(path).entryList({"*.vcf"}, QDir::Files, QDir::Name);
    for (const QString& name : names) {
        QFile f(path + "/" + name);
        f.open(QIODevice::ReadOnly);
        lines += f.readAll().split('\n').size();
    }
    return lines;
}

std::map<int, double>& menuTimes() {
    static std::map<int, double> times;
    return times;
}

void BM_ContactsMenu(benchmark::State& state) {
    const int cards = int(state.range(0));
    Folder folder(cards);
    cAddressBookContact::SetFolder(folder.dir.path());
    AddressBookPopup popup;
    const double none = std::numeric_limits<double>::max();
    double split = none, menu = none, read = none;
    for (auto _ : state) {
        split = std::min(split, secondsOf([&] { benchmark::DoNotOptimize(readAndSplit(folder.dir.path())); }));
        read = std::min(read, secondsOf([&] { benchmark::DoNotOptimize(cAddressBookContact::GetContacts()); }));
        menu = std::min(menu, secondsOf([&] { popup.Show(); }));
    }
    menuTimes()[cards] = menu;
    state.counters["rows"] = popup.count();
    state.counters["split_ms"] = split * 1e3;
    state.counters["menu_ms"] = menu * 1e3;
    state.counters["read_ms"] = read * 1e3;
    state.counters["menu_vs_split"] = menu / split;
    if (menuTimes().count(5000) && cards == 10000)
        state.counters["10k_over_5k"] = menu / menuTimes()[5000];
    cAddressBookContact::SetFolder(QString());
}
BENCHMARK(BM_ContactsMenu)->Arg(5000)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication qapp(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
