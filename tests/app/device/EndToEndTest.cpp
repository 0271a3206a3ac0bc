// From one data file to another through a sync folder: the document of
// file A's records, applied by a folder scan to an empty store, saved as file
// B and opened again, holds A's records as far as the format carries them.
#include "app/Shell.h"
#include "tests/support/WaitUntil.h"
#include "tests/app/WithShell.h"
#include "tests/sync/device/DeviceSyncFixture.h"

#include "app/FileLifeCycle.h"
#include "core/text/ImportStyle.h"
#include "platform/Clock.h"
#include "platform/MainThread.h"
#include "platform/desktop/UserDialogs.h"
#include "storage/datafile/CurrentFile.h"
#include "storage/datafile/File.h"
#include "storage/datafile/FileKeeper.h"
#include "sync/device/FSAQueue.h"
#include "sync/device/FSARead.h"
#include "tests/support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <thread>

namespace {

// The values of the records that a sync document carries, one text per record.
QStringList carried(App& app) {
    QStringList out;
    for (const auto& c : app.CatKeeper->GetAll(false))
        if (c && !c->IsNoCategory())
            out << QStringLiteral("category %1|%2|%3|%4|%5")
                       .arg(c->UID(), c->Name(), c->Rate().toString())
                       .arg(c->theColor())
                       .arg(c->MenuOrder());
    for (const auto& p : app.ProjectKeeper->GetAllProjects())
        if (p && p->Name() != QLatin1String("No Project"))
            out << QStringLiteral("project %1|%2|%3|%4|%5")
                       .arg(p->UID(), p->Name(), p->Notes())
                       .arg(p->MenuOrder())
                       // Each file has a "No Category" of its own, not sent.
                       .arg(!p->DefaultCategoryField()                  ? QString()
                            : p->DefaultCategoryField()->IsNoCategory() ? QStringLiteral("No Category")
                                                                        : p->DefaultCategoryField()->UID());
    for (const auto& s : app.SessionKeeper->GetAllSessions())
        if (s && !s->Invisible())
            out << QStringLiteral("%1 %2|%3|%4|%5|%6|%7|%8|%9")
                       .arg(s->IsExpense() ? QStringLiteral("expense") : QStringLiteral("session"), s->UID,
                            s->Comment(), s->myProject()->UID(), s->TheCategory()->UID(),
                            s->IsExpense() ? s->ExpenseAmount().toString() : s->StoredRate().toString(),
                            s->TheDate().SQLDateTime(), QString::number(s->DurationNotIncludingRunningTimer()))
                       // The desktop writes no "doNotRound" for an expense.
                       .arg(s->IsExpense() ? QString() : QString::number(s->DoNotRound()));
    out.sort();
    return out;
}

}  // namespace

// Device sync with the shell as the application object.
class DeviceSyncEndToEnd : public WithShell<DeviceSyncFixture> {};

TEST_F(DeviceSyncEndToEnd, FromFileAToFileBThroughASyncFolder) {
    app->CurrentFile = std::make_shared<CurrentFile>();
    const QString pathB = TestHome::path() + QStringLiteral("/file-b.bwd");
    app->Prefs->FilePath = FolderItem(pathB);
    File::SetAskerForTests([](const QString&, bool) { return true; });

    // File A's records.
    auto none = Category::make(QStringLiteral("No Category"), Currency(), 0, QStringLiteral("C-none"));
    app->CatKeeper->NoCategory = none;
    app->CatKeeper->AddNewCategory(none, true);
    auto design = Category::make(QStringLiteral("Design"), Currency::fromRaw(855000), 0x336699, QStringLiteral("C-d"));
    app->CatKeeper->AddNewCategory(design, true);
    design->SetMenuOrder(4);
    auto acme = std::make_shared<Project>(QStringLiteral("Acme"), QStringLiteral("P-acme"));
    app->ProjectKeeper->AddNewProject(acme, true, false);
    acme->SetDefaultCategory(design);
    acme->SetNotes(QStringLiteral("line 1\nline 2 & <more>"));
    acme->SetMenuOrder(3);
    // At the local offsets, as the records hold their dates.
    const auto local = [&](qint64 unix) {
        return Date::fromUnixSeconds(double(unix), clock->localOffsetSecondsAt(unix) / 3600.0);
    };
    acme->AddSession(local(nowUnix(-7200)), 3600, QStringLiteral("Zoë's \"work\""), design,
                     Currency(), Currency::fromRaw(455000), QStringLiteral("S-1"), true, false, nullptr, false,
                     QString(), true, false);
    acme->AddExpense(local(nowUnix(-3600)), 0, QStringLiteral("taxi"), design,
                     Currency::fromRaw(123400), Currency(), QStringLiteral("E-1"), true, false, nullptr, false,
                     QString(), true);
    flush();
    const QStringList inA = carried(*app);
    ASSERT_EQ(inA.size(), 4);

    QTemporaryDir folder(TestHome::path() + QStringLiteral("/shared-XXXXXX"));
    {
        QFile f(folder.filePath(QStringLiteral("from-A.xml")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(myXMLDocSync(std::nullopt, QStringLiteral("A")).ToXML());
    }

    // File B: empty stores, the folder scanned, saved, opened again.
    flush();
    app->SessionKeeper->EraseAll();
    app->ProjectKeeper->EraseAll();
    app->CatKeeper->EraseAll();
    app->DeletedItems->EraseAll();
    ASSERT_TRUE(carried(*app).isEmpty());
    FSAQueue queue;
    queue.AddAction(std::make_shared<FSARead>(std::make_shared<QHash<QString, Date>>(), folder.path()));
    queue.NextAction();
    ASSERT_TRUE(waitUntil([&] { return !queue.ActionInProgress; }, 20000));
    flush();
    ASSERT_TRUE(File::SaveFile());
    app->SessionKeeper->EraseAll();
    app->ProjectKeeper->EraseAll();
    app->CatKeeper->EraseAll();
    ASSERT_TRUE(File::ReadFile(pathB, ImportStyle{}, false));
    flush();
    EXPECT_EQ(carried(*app).join(QLatin1Char('\n')).toStdString(), inA.join(QLatin1Char('\n')).toStdString());
    File::SetAskerForTests({});
    QFile::remove(pathB);
}

// An auto-save asked for while a document is applied (here from a worker,
// as the change keeper's broadcast or a timer would) runs after the
// document's last element, and a large document is applied in slices with
// the event loop running in between.
TEST_F(DeviceSyncEndToEnd, AnAutoSaveAskedForDuringAPassRunsAfterItsLastElement) {
    app->CurrentFile = std::make_shared<CurrentFile>();
    const QString path = TestHome::path() + QStringLiteral("/during-pass.bwd");
    app->Prefs->FilePath = FolderItem(path);
    app->Prefs->Backup = false;
    File::SetAskerForTests([](const QString&, bool) { return true; });
    auto keeper = std::make_shared<FileKeeper>();
    // The held-back save tries again soon rather than in half a minute.
    keeper->SetSchedulerForTests([](int, std::function<void()> call) { QTimer::singleShot(2, std::move(call)); });
    auto acme = std::make_shared<Project>(QStringLiteral("Acme"), QStringLiteral("P-acme"));
    app->ProjectKeeper->AddNewProject(acme, true, false);
    constexpr int kCount = 3000;
    QByteArray sessions;
    for (int i = 0; i < kCount; ++i)
        sessions += "<s uid=\"S-" + QByteArray::number(i) +
                    "\"><projectUID>P-acme</projectUID><date>1773100000</date><duration>60</duration>"
                    "<lastModified>1773100000</lastModified></s>";
    // What the event loop saw of the pass: how many sessions had arrived at
    // each turn of a timer.
    QList<qsizetype> seen;
    QTimer watcher;
    watcher.setInterval(0);
    QObject::connect(&watcher, &QTimer::timeout, [&] { seen << qsizetype(acme->GetUboundSessions()); });
    watcher.start();
    bool asked = false;
    std::atomic<bool> done{false};
    auto reader = std::make_shared<XMLParser>(doc({}, {}, sessions), nullptr, [&] { done = true; }, 0);
    reader->BeforeStep = [&](const QString& step) {
        if (step == QLatin1String("Sessions") && !asked) {
            asked = true;
            std::thread([&] {
                MainThread::post([&] {
                    keeper->SetDirty();
                    keeper->SaveChangesIfNeeded();
                });
            }).join();
        }
    };
    reader->Run();
    ASSERT_TRUE(waitUntil([&] { return done.load(); }, 60000));
    EXPECT_FALSE(app->AvoidCPU());
    ASSERT_TRUE(waitUntil([&] { return QFile::exists(path); }));
    watcher.stop();
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray text = f.readAll();
    EXPECT_TRUE(text.contains("S-0"));
    EXPECT_TRUE(text.contains("S-" + QByteArray::number(kCount - 1)));
    EXPECT_TRUE(std::any_of(seen.begin(), seen.end(), [&](qsizetype n) { return n > 0 && n < kCount; }))
        << "the pass never let the event loop run";
    File::SetAskerForTests({});
    QFile::remove(path);
}

// A save or an export asked for on the main thread while a document is
// applied (a menu command between two slices) waits for the document's last
// element, and the event loop keeps turning while it waits.
TEST_F(DeviceSyncEndToEnd, AnExplicitSaveDuringAPassRunsAfterItsLastElement) {
    const QString path = TestHome::path() + QStringLiteral("/explicit-save.bwd");
    const QString exported = TestHome::path() + QStringLiteral("/explicit-export.bwd");
    const struct {
        const char* name;
        std::function<bool()> save;
        QString written;
    } rows[] = {
        {"save", [] { return File::SaveFile(); }, path},
        {"export for older versions", [&] { return File::SaveFileAsVersion1(exported); }, exported},
    };
    app->CurrentFile = std::make_shared<CurrentFile>();
    app->Prefs->FilePath = FolderItem(path);
    app->Prefs->Backup = false;
    File::SetAskerForTests([](const QString&, bool) { return true; });
    auto acme = std::make_shared<Project>(QStringLiteral("Acme"), QStringLiteral("P-acme"));
    app->ProjectKeeper->AddNewProject(acme, true, false);
    constexpr int kCount = 3000;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        QFile::remove(row.written);
        QByteArray sessions;
        for (int i = 0; i < kCount; ++i)
            sessions += "<s uid=\"" + QByteArray(row.name).left(4) + "-" + QByteArray::number(i) +
                        "\"><projectUID>P-acme</projectUID><date>1773100000</date><duration>60</duration>"
                        "<lastModified>1773100000</lastModified></s>";
        const qsizetype before = acme->GetUboundSessions();
        int ticks = 0;
        QTimer watcher;
        watcher.setInterval(0);
        QObject::connect(&watcher, &QTimer::timeout, [&] { ++ticks; });
        watcher.start();
        bool asked = false, saved = false, ok = false;
        int ticksWhenAsked = 0, ticksWhenSaved = 0;
        qsizetype appliedWhenSaved = 0;
        std::atomic<bool> done{false};
        auto reader = std::make_shared<XMLParser>(doc({}, {}, sessions), nullptr, [&] { done = true; }, 0);
        reader->BeforeStep = [&](const QString& step) {
            if (step != QLatin1String("Sessions") || asked)
                return;
            asked = true;
            // Run after this slice, as a menu command would.
            QTimer::singleShot(0, [&] {
                ticksWhenAsked = ticks;
                ok = row.save();
                ticksWhenSaved = ticks;
                appliedWhenSaved = acme->GetUboundSessions() - before;
                saved = true;
            });
        };
        reader->Run();
        ASSERT_TRUE(waitUntil([&] { return done.load() && saved; }, 60000));
        watcher.stop();
        EXPECT_TRUE(ok);
        EXPECT_EQ(appliedWhenSaved, kCount) << "the save came before the last element";
        EXPECT_GT(ticksWhenSaved, ticksWhenAsked) << "the main thread stood still while the save waited";
        QFile f(row.written);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray text = f.readAll();
        EXPECT_TRUE(text.contains(QByteArray(row.name).left(4) + "-" + QByteArray::number(kCount - 1)));
        EXPECT_FALSE(app->AvoidCPU());
    }
    File::SetAskerForTests({});
    QFile::remove(path);
    QFile::remove(exported);
}

// Two runs of the program: the first opens fixture data file A and writes
// its document from the zero date into a shared folder; the second, on a new
// empty data file B, has a folder queue action scan that folder and apply
// the document, saves B, and opens it again: A's categories, projects,
// sessions and expenses are there, field for field as far as the document
// carries them.
TEST(DeviceSyncTwoRuns, FileAToFileBThroughASyncFolder) {
    ScopedClock clock(std::make_shared<ManualClock>(RecordsFixture::kStartMs, 0));
    QTemporaryDir work(TestHome::path() + QStringLiteral("/two-runs-XXXXXX"));
    ASSERT_TRUE(work.isValid());
    const QString pathA = work.filePath(QStringLiteral("A.bwd"));
    const QString pathB = work.filePath(QStringLiteral("B.bwd"));
    const QString shared = work.filePath(QStringLiteral("shared"));
    ASSERT_TRUE(QDir().mkpath(shared));
    ASSERT_TRUE(QFile::copy(TestFiles::fixtures(QStringLiteral("devicesync/file-a.bwd")), pathA));
    ScriptedUserDialogs dialogs;
    UserDialogs::setInstance(&dialogs);
    File::SetAskerForTests([](const QString&, bool) { return true; });
    const auto start = [](Shell& app) {
        app.Prefs = std::make_shared<Preferences_o>();
        app.Prefs->UserName = QStringLiteral("Ann Smith");
        app.Prefs->UserInitials = QStringLiteral("AS");
        app.Init(Shell::Options{false});
        app.Prefs->WinPrefsSyncWifi = true;
        app.Prefs->WinPrefiPhoneSyncQuickStartProjectsOnly = false;
        app.Prefs->WinPrefiPhoneIncludeInvoiced = true;
    };
    const auto flushBuses = [](Shell& app) {
        for (const auto& bus : {app.SessionBroadcaster, app.ChangeKeeper->GetBroadcaster(),
                                app.ProjectKeeper->myBroadcaster, app.CatKeeper->myBroadcaster})
            bus->ProcessQueue(true);
    };

    QStringList inA;
    {
        Shell app;
        start(app);
        ASSERT_TRUE(File::OpenThisDocument(FolderItem(pathA)));
        inA = carried(app);
        ASSERT_EQ(inA.size(), 7) << inA.join(QLatin1Char('\n')).toStdString();
        QFile f(shared + QStringLiteral("/from-A.xml"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(myXMLDocSync(std::nullopt, QStringLiteral("A")).ToXML());
        f.close();
        flushBuses(app);
        File::EraseAllData();
    }
    {
        Shell app;
        start(app);
        app.CreateDefaultData();
        app.AfterDataCreated();
        app.Prefs->FilePath = FolderItem(pathB);
        const QStringList defaults = carried(app);
        FSAQueue queue;
        queue.AddAction(std::make_shared<FSARead>(std::make_shared<QHash<QString, Date>>(), shared));
        queue.NextAction();
        ASSERT_TRUE(waitUntil([&] { return !queue.ActionInProgress; }, 20000));
        flushBuses(app);
        ASSERT_TRUE(File::SaveFile());
        File::EraseAllData();
        ASSERT_TRUE(carried(app).isEmpty());
        ASSERT_TRUE(File::OpenThisDocument(FolderItem(pathB)));
        QStringList expected = inA + defaults;
        expected.sort();
        EXPECT_EQ(carried(app).join(QLatin1Char('\n')).toStdString(), expected.join(QLatin1Char('\n')).toStdString());
        flushBuses(app);
        File::EraseAllData();
    }
    File::SetAskerForTests({});
    UserDialogs::setInstance(nullptr);
}
