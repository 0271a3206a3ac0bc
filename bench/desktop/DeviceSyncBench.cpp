// The device sync document at 10,000 and 100,000 sessions, each figure beside
// its anchor measured in the same run:
// - "build_ratio": copying the records, completing the document and writing
//   its text, over writing the same elements with QXmlStreamWriter from plain
//   values (target: at most 2), with the builder's per-record sync-log lines
//   reaching the system log (system_log:1; written by the system log's own
//   writer thread, which "log_drain_ms" shows finishing after the build) and
//   without (system_log:0); "copy_ms": the main-thread copy alone (target
//   at 100,000: at most 50 ms); "memory_ratio": the bytes live once the text
//   exists (copy, document and text) over the text's size (target: at most 3).
// - "apply_ratio": applying a document of 10,000 new sessions over parsing it
//   alone (target: at most 10).
// - "full_ratio": a full phone's document of 10,000 to 100,000 new sessions
//   applied, over parsing it and making the sessions in a bare loop (target:
//   at most 3), and "full_growth" from 50,000 to 100,000 (at most 2.3).
// - "stall_ms": the longest the main thread went without turning its event
//   loop while a document of 10,000 (and 100,000) new sessions was parsed on
//   a worker and applied in slices (target: at most 50).
// - hostile texts: the time to refuse each, and what a refused text leaves.
// - "sync_ratio": a whole sync over loopback with a paired phone (hello,
//   clock, the desktop's document of 10,000 sessions out, the phone's of
//   10,000 new sessions in and applied) over building and applying the same
//   two documents without the network (target: at most 1.5).
// Run it in a Release build: build-bench/bench/bench_DeviceSyncBench
#include "core/App.h"
#include "core/bus/Broadcaster.h"
#include "core/changes/ChangeKeeper.h"
#include "core/changes/DeletedItemsKeeper.h"
#include "model/category/CatKeeper_o.h"
#include "model/client/ClientKeeper.h"
#include "model/project/Project.h"
#include "model/session/Session.h"
#include "model/stores/ProjectKeeper_o.h"
#include "model/stores/SyncDeviceKeeper.h"
#include "model/stores/cEmployeeKeeper.h"
#include "model/stores/cSessionKeeper.h"
#include "platform/dnssd/DnsSd.h"
#include "platform/SystemLog.h"
#include "settings/Preferences_o.h"
#include "settings/xml/xmlUtils.h"
#include "storage/datafile/File.h"
#include "sync/cloud/DravikBase.h"
#include "sync/device/MessageServer.h"
#include "sync/device/XMLParser.h"
#include "sync/device/myXMLDocSync.h"

#include "BenchApp.h"
#include "ProcMemory.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTimer>
#include <QXmlStreamWriter>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

double since(Clock::time_point t) {
    return std::chrono::duration<double>(Clock::now() - t).count();
}

std::unique_ptr<App> makeApp() {
    auto app = makeBenchApp(BenchStores::Plain);
    app->Prefs->WinPrefsSyncWifi = true;
    app->Prefs->WinPrefiPhoneSyncQuickStartProjectsOnly = false;
    app->SyncKeyKeeper = std::make_shared<SyncDeviceKeeper>();
    return app;
}

// What the anchor writes: plain values, one struct per session.
struct PlainSession {
    QString uid, notes, projectUID, categoryUID;
    Currency rate;
    Date date, lastModified;
    int64_t duration;
};

std::vector<PlainSession> plainSessions(const myXMLDocSync::Copy& copy) {
    std::vector<PlainSession> out;
    out.reserve(copy.sessions.size());
    // Copies of the texts: the views into the copy end with it.
    const auto own = [](const QString& view) { return QString(view.constData(), view.size()); };
    for (const auto& r : copy.sessions)
        out.push_back({own(copy.Uid(r)), own(copy.Notes(r)), copy.ProjectUID(r), copy.CategoryUID(r), r.money,
                       r.date, r.lastModified, r.duration});
    return out;
}

// The same "s" elements written straight from plain values.
QByteArray anchorText(const std::vector<PlainSession>& sessions) {
    QByteArray bytes;
    QXmlStreamWriter xml(&bytes);
    xml.writeStartDocument();
    xml.writeStartElement(QStringLiteral("bellwick-sync"));
    xml.writeStartElement(QStringLiteral("sessions"));
    for (const auto& v : sessions) {
        xml.writeStartElement(QStringLiteral("s"));
        xml.writeAttribute(QStringLiteral("uid"), v.uid);
        xml.writeTextElement(QStringLiteral("notes"), v.notes);
        xml.writeTextElement(QStringLiteral("projectUID"), v.projectUID);
        xml.writeTextElement(QStringLiteral("categoryUID"), v.categoryUID);
        xml.writeTextElement(QStringLiteral("rate"), v.rate.toString());
        xml.writeTextElement(QStringLiteral("date"), xmlUtils::xsdDateTime(v.date));
        xml.writeTextElement(QStringLiteral("duration"), QString::number(v.duration));
        xml.writeTextElement(QStringLiteral("billed"), QStringLiteral("False"));
        xml.writeTextElement(QStringLiteral("archived"), QStringLiteral("False"));
        xml.writeTextElement(QStringLiteral("lastModified"), xmlUtils::xsdDateTime(v.lastModified));
        xml.writeTextElement(QStringLiteral("doNotRound"), QStringLiteral("True"));
        xml.writeEndElement();
    }
    xml.writeEndDocument();
    return bytes;
}

void fill(App& app, int n) {
    auto project = std::make_shared<Project>(QStringLiteral("Acme"), QStringLiteral("P-acme"));
    app.ProjectKeeper->AddNewProject(project, true, false);
    const Date start = Date::now();
    for (int i = 0; i < n; ++i)
        project->AddSession(start, 60 + i, QStringLiteral("notes of session %1 & <more>").arg(i), nullptr, Currency(),
                            Currency::fromRaw(400000), QString(), false, false, nullptr, false, QString(), true, false);
}

void empty(App& app) {
    app.SessionKeeper->EraseAll();
    app.ProjectKeeper->EraseAll();
    app.CatKeeper->EraseAll();
}

void BM_BuildBesideAnchor(benchmark::State& state) {
    auto app = makeApp();
    const int n = int(state.range(0));
    // The builder writes one sync-log line per record, and each reaches the
    // system log (a syslog call); with a second argument of 0 those calls
    // are left out, to show what the building itself costs.
    const bool systemLog = state.range(1) != 0;
    if (!systemLog)
        SystemLog::setSink([](int, const QString&) {});
    fill(*app, n);
    double build = 1e9, anchor = 1e9, copyMs = 1e9, completeMs = 1e9, drainMs = 0, memory = 0;
    for (auto _ : state) {
        const size_t before = liveBytes();
        auto t = Clock::now();
        auto copy = myXMLDocSync::Take(std::nullopt, QStringLiteral("bench"));
        copyMs = std::min(copyMs, since(t) * 1000);
        const auto c = Clock::now();
        const myXMLDocSync doc(std::move(copy));
        completeMs = std::min(completeMs, since(c) * 1000);
        const QByteArray text = doc.ToXML();
        build = std::min(build, since(t));
        // The system log's writer thread may still be writing the lines:
        // the memory is read and the anchor timed once it is done, or the
        // lines still queued would count as the document's, as many as the
        // writer happened not to have reached.
        const auto d = Clock::now();
        SystemLog::flush();
        drainMs = std::max(drainMs, since(d) * 1000);
        memory = (double(liveBytes()) - double(before)) / double(text.size());
        const auto plain = plainSessions(myXMLDocSync::Take(std::nullopt, QStringLiteral("bench")));
        SystemLog::flush();
        t = Clock::now();
        const QByteArray reference = anchorText(plain);
        anchor = std::min(anchor, since(t));
        benchmark::DoNotOptimize(reference.size());
    }
    if (!systemLog)
        SystemLog::setSink({});
    state.counters["build_ratio"] = build / anchor;
    state.counters["copy_ms"] = copyMs;
    state.counters["complete_ms"] = completeMs;
    state.counters["anchor_ms"] = anchor * 1000;
    state.counters["log_drain_ms"] = drainMs;
    state.counters["memory_ratio"] = memory;
    empty(*app);
}
BENCHMARK(BM_BuildBesideAnchor)
    ->ArgsProduct({{10000, 100000}, {1, 0}})
    ->ArgNames({"sessions", "system_log"})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

void BM_ApplyBesideParse(benchmark::State& state) {
    auto app = makeApp();
    fill(*app, 10000);
    const QByteArray text = myXMLDocSync(std::nullopt, QStringLiteral("bench")).ToXML();
    double apply = 1e9, parse = 1e9;
    for (auto _ : state) {
        empty(*app);
        app->DeletedItems->EraseAll();
        app->ProjectKeeper->AddNewProject(std::make_shared<Project>(QStringLiteral("Acme"), QStringLiteral("P-acme")),
                                          true, false);
        auto t = Clock::now();
        const auto doc = myXMLDocument::Parse(text);
        parse = std::min(parse, since(t));
        benchmark::DoNotOptimize(doc.NodeCount());
        t = Clock::now();
        XMLParser reader(text, nullptr, nullptr, 0);
        reader.RunHere();
        apply = std::min(apply, since(t));
        if (app->SessionKeeper->GetSessionCount() < 10000)
            state.SkipWithError("sessions were not applied");
    }
    state.counters["apply_ratio"] = apply / parse;
    empty(*app);
}
BENCHMARK(BM_ApplyBesideParse)->Unit(benchmark::kMillisecond)->Iterations(3);

// A full phone: a document of 10,000, 50,000 and 100,000 new sessions read
// and applied (XMLParser::RunHere), beside the anchor of parsing it and
// making the same sessions in a bare loop of Project::AddSession (target
// "full_ratio" at most 3); "full_growth" over the size before (target at
// 100,000 over 50,000: at most 2.3).
void BM_FullPhone(benchmark::State& state) {
    auto app = makeApp();
    const int n = int(state.range(0));
    fill(*app, n);
    const QByteArray text = myXMLDocSync(std::nullopt, QStringLiteral("bench")).ToXML();
    // The fastest of the runs, which a busy machine disturbs least.
    double apply = 1e9, anchor = 1e9;
    for (auto _ : state) {
        const auto fresh = [&] {
            empty(*app);
            app->DeletedItems->EraseAll();
            auto project = std::make_shared<Project>(QStringLiteral("Acme"), QStringLiteral("P-acme"));
            app->ProjectKeeper->AddNewProject(project, true, false);
            return project;
        };
        auto project = fresh();
        auto t = Clock::now();
        {
            const auto doc = myXMLDocument::Parse(text);
            benchmark::DoNotOptimize(doc.NodeCount());
            const Date start = Date::now();
            for (int i = 0; i < n; ++i)
                project->AddSession(start, 60 + i, QStringLiteral("notes of session %1 & <more>").arg(i), nullptr,
                                    Currency(), Currency::fromRaw(400000), QString(), false, false, nullptr, false,
                                    QString(), true, false);
        }
        anchor = std::min(anchor, since(t));
        fresh();
        t = Clock::now();
        XMLParser reader(text, nullptr, nullptr, 0);
        reader.RunHere();
        apply = std::min(apply, since(t));
        if (app->SessionKeeper->GetSessionCount() < n)
            state.SkipWithError("sessions were not applied");
    }
    state.counters["sessions"] = n;
    state.counters["apply_ms"] = apply * 1e3;
    state.counters["anchor_ms"] = anchor * 1e3;
    state.counters["full_ratio"] = apply / anchor;
    static double previous = 0;
    if (previous > 0)
        state.counters["full_growth"] = apply / previous;
    previous = apply;
    empty(*app);
}
BENCHMARK(BM_FullPhone)->Arg(10000)->Arg(50000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(3);

void deliverAll(App& app) {
    for (int i = 0; i < 3; ++i) {
        app.SessionBroadcaster->ProcessQueue(true);
        app.ChangeKeeper->GetBroadcaster()->ProcessQueue(true);
        app.ProjectKeeper->myBroadcaster->ProcessQueue(true);
        app.CatKeeper->myBroadcaster->ProcessQueue(true);
        if (app.Dravik)
            app.Dravik->MyBroadcaster->ProcessQueue(true);
        QCoreApplication::processEvents();
    }
}

void BM_ApplyStall(benchmark::State& state) {
    auto app = makeApp();
    const int n = int(state.range(0));
    fill(*app, n);
    const QByteArray text = myXMLDocSync(std::nullopt, QStringLiteral("bench")).ToXML();
    double stall = 0;
    for (auto _ : state) {
        empty(*app);
        app->DeletedItems->EraseAll();
        app->ProjectKeeper->AddNewProject(std::make_shared<Project>(QStringLiteral("Acme"), QStringLiteral("P-acme")),
                                          true, false);
        // What emptying the stores posted is delivered first: the window
        // measured holds the pass alone.
        deliverAll(*app);
        QEventLoop loop;
        QElapsedTimer gap;
        gap.start();
        double longest = 0;
        QTimer ticker;
        ticker.setInterval(0);
        QObject::connect(&ticker, &QTimer::timeout, [&] {
            longest = std::max(longest, double(gap.nsecsElapsed()) / 1e6);
            gap.restart();
        });
        ticker.start();
        auto reader = std::make_shared<XMLParser>(text, nullptr, [&] { loop.quit(); }, 0);
        reader->Run();
        loop.exec();
        ticker.stop();
        stall = std::max(stall, longest);
        if (app->SessionKeeper->GetSessionCount() < n)
            state.SkipWithError("sessions were not applied");
    }
    state.counters["stall_ms"] = stall;
    empty(*app);
}
BENCHMARK(BM_ApplyStall)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_HostileTexts(benchmark::State& state) {
    QByteArray laughs = "<!DOCTYPE l [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">]><r>&b;</r>";
    QByteArray deep = QByteArray("<a>").repeated(100000);
    QByteArray many = "<r>" + QByteArray("<o/>").repeated(3000000) + "</r>";
    QByteArray huge = "<r>" + QByteArray(100 * 1000 * 1000, 'x') + "</r>";
    const std::pair<const char*, const QByteArray*> rows[] = {
        {"entities", &laughs}, {"depth", &deep}, {"elements", &many}, {"value", &huge}};
    for (auto _ : state) {
        for (const auto& [name, text] : rows) {
            const size_t before = liveBytes();
            const auto t = Clock::now();
            const auto doc = myXMLDocument::Parse(*text);
            state.counters[std::string(name) + "_s"] = since(t);
            // What a refused text leaves behind (its document is empty).
            state.counters[std::string(name) + "_left_MB"] = (double(liveBytes()) - double(before)) / 1e6;
            if (doc.LastErrorCode() == 0)
                state.SkipWithError("a hostile text was accepted");
        }
    }
}
BENCHMARK(BM_HostileTexts)->Unit(benchmark::kMillisecond)->Iterations(1);

// A phone's document of n new sessions of P-acme, last changed a day ago
// (so the desktop's own document does not carry them back).
QByteArray phoneDocument(int n) {
    const qint64 old = qint64(Date::now().UnixSeconds()) - 86400;
    QByteArray sessions;
    for (int i = 0; i < n; ++i)
        sessions += "<s uid=\"S-phone-" + QByteArray::number(i) + "\"><notes>from the phone " + QByteArray::number(i) +
                    "</notes><projectUID>P-acme</projectUID><date>" + QByteArray::number(old) +
                    "</date><duration>" + QByteArray::number(60 + i) + "</duration><lastModified>" +
                    QByteArray::number(old) + "</lastModified></s>";
    return "<bellwick-sync version=\"1\" master=\"no\" changesSince=\"0\" changesUntil=\"" + QByteArray::number(old) +
           "\"><categories/><projects/><sessions>" + sessions + "</sessions><expenses/><deleted-objects/></bellwick-sync>";
}

// The phone's side of one sync, on the main thread beside the server:
// hello, clock, date request, the desktop's document read, its own sent
// with the goodbye.
class BenchPhone : public QObject {
public:
    BenchPhone(quint16 port, const QByteArray& document) : mDocument(document) {
        connect(&mSocket, &QTcpSocket::connected, this, [this] { message("HelloAgainBWv1 K-bench Bench Phone"); });
        connect(&mSocket, &QTcpSocket::readyRead, this, [this] { read(); });
        mSocket.connectToHost(QHostAddress::LocalHost, port);
    }
    qint64 receivedBytes = 0;
    bool failed = false;

private:
    void message(const QByteArray& text) { mSocket.write(text + '\0'); }
    bool take(QByteArray& out) {
        const qsizetype nul = mInbox.indexOf('\0');
        if (nul < 0)
            return false;
        out = mInbox.left(nul);
        mInbox.remove(0, nul + 1);
        return true;
    }
    void read() {
        mInbox += mSocket.readAll();
        for (;;) {
            QByteArray m;
            if (mStage == 3) {
                if (mInbox.size() < mLength)
                    return;
                receivedBytes = mLength;
                mInbox.remove(0, mLength);
                mStage = 4;
                continue;
            }
            if (!take(m))
                return;
            switch (mStage) {
            case 0:
                failed = m != "HelloBWv1";
                message(QByteArray::number(qint64(Date::now().UnixSeconds())));
                break;
            case 1:
                message(QByteArray::number(qint64(Date::now().UnixSeconds()) - 3600));
                break;
            case 2:
                mLength = m.toLongLong();
                break;
            case 4:
                mSocket.write(QByteArray::number(mDocument.size()) + '\0' + mDocument + "Goodbye" + '\0');
                break;
            default:
                break;
            }
            ++mStage;
        }
    }

    QTcpSocket mSocket;
    QByteArray mDocument, mInbox;
    int mStage = 0;
    qint64 mLength = 0;
};

void BM_LoopbackSyncBesideLocal(benchmark::State& state) {
    auto app = makeApp();
    MemoryDnsSd dnssd;
    DnsSd::setInstance(&dnssd);
    const int n = int(state.range(0));
    const QByteArray incoming = phoneDocument(n);
    const auto fresh = [&] {
        empty(*app);
        app->DeletedItems->EraseAll();
        app->SyncKeyKeeper->EraseAll();
        fill(*app, n);
        app->SyncKeyKeeper->AddSyncKey(QStringLiteral("K-bench"), QStringLiteral("Bench Phone"));
        app->SyncKeyKeeper->GetDeviceByKey(QStringLiteral("K-bench"))->SyncAllowed = SyncDevice::Yes;
        deliverAll(*app);
    };
    double network = 1e9, local = 1e9;
    qint64 sentBytes = 0;
    for (auto _ : state) {
        // Without the network: the desktop's document built as the
        // connection builds it (copy here, text on a worker), the phone's
        // applied in slices.
        fresh();
        auto t = Clock::now();
        {
            auto copy = std::make_shared<myXMLDocSync::Copy>(myXMLDocSync::Take(std::nullopt, QStringLiteral("Bench Phone")));
            QByteArray text;
            QEventLoop built;
            std::thread worker([&] {
                text = myXMLDocSync(std::move(*copy)).ToXML();
                QMetaObject::invokeMethod(&built, [&] { built.quit(); }, Qt::QueuedConnection);
            });
            built.exec();
            worker.join();
            sentBytes = text.size();
            QEventLoop applied;
            auto reader = std::make_shared<XMLParser>(incoming, nullptr, [&] { applied.quit(); }, 0);
            reader->Run();
            applied.exec();
        }
        local = std::min(local, since(t));
        if (app->SessionKeeper->GetSessionCount() < 2 * n)
            state.SkipWithError("the phone's sessions were not applied locally");

        // Over loopback, through the server and a connection.
        fresh();
        const auto device = app->SyncKeyKeeper->GetDeviceByKey(QStringLiteral("K-bench"));
        MessageServer server(false, QHostAddress::LocalHost);
        if (!server.Listening()) {
            state.SkipWithError("the server does not listen");
            break;
        }
        t = Clock::now();
        {
            BenchPhone phone(server.Port(), incoming);
            QEventLoop done;
            QTimer poll;
            poll.setInterval(1);
            QObject::connect(&poll, &QTimer::timeout, [&] {
                if (phone.failed || device->LastSynced().UnixSeconds() > 0)
                    done.quit();
            });
            poll.start();
            done.exec();
            if (phone.failed || phone.receivedBytes == 0)
                state.SkipWithError("the phone's conversation failed");
        }
        network = std::min(network, since(t));
        if (app->SessionKeeper->GetSessionCount() < 2 * n)
            state.SkipWithError("the phone's sessions were not applied over the network");
        server.PrepareToClose();
        deliverAll(*app);
    }
    DnsSd::setInstance(nullptr);
    state.counters["sync_ratio"] = network / local;
    state.counters["network_ms"] = network * 1000;
    state.counters["local_ms"] = local * 1000;
    state.counters["sent_kb"] = double(sentBytes) / 1024;
    empty(*app);
}
BENCHMARK(BM_LoopbackSyncBesideLocal)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
    QTemporaryDir home;
    qputenv("BELLWICK_HOME", home.path().toUtf8());
    QCoreApplication qapp(argc, argv);
    File::FileLoaded = true;
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    File::FileLoaded = false;
    return 0;
}
