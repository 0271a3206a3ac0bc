// One pass of the reader: its ends, and the paired devices' dates after it.
#include "tests/sync/device/DeviceSyncFixture.h"
#include "tests/support/TestHome.h"
#include "tests/support/WaitUntil.h"

#include <QDateTime>
#include <QTimeZone>
#include <QTimer>

#include <utility>

namespace {

// These two constants put one record in each of two sections. The reader takes the categories
// before the projects, so finding C-new, P-new, both or neither afterwards tells how far a pass
// came.
const QByteArray kCategory = "<categories><category uid=\"C-new\"><name>New</name><lastModified>1773000000"
                             "</lastModified></category></categories>";
const QByteArray kProject = "<projects><project uid=\"P-new\"><name>Fresh</name><lastModified>1773000000"
                            "</lastModified></project></projects>";

// The attributes are pasted straight after the element's name, so a caller has to begin them with
// a space. Passing an empty body gives a root without children; leaving the body out gives both
// records.
QByteArray root(const QByteArray& attributes, const QByteArray& body = kCategory + kProject) {
    return "<bellwick-sync" + attributes + ">" + body + "</bellwick-sync>";
}

}  // namespace

// Phone A is the sender in these tests and phone B mostly the bystander: a pass moves A's last
// sync, while B's next-sync date goes back so that B is sent what A brought.
class ReaderPass : public DeviceSyncFixture {
protected:
    void SetUp() override {
        DeviceSyncFixture::SetUp();
        app->SyncKeyKeeper->AddSyncKey(QStringLiteral("KA"), QStringLiteral("Phone A"));
        app->SyncKeyKeeper->AddSyncKey(QStringLiteral("KB"), QStringLiteral("Phone B"));
        a = app->SyncKeyKeeper->GetDeviceByKey(QStringLiteral("KA"));
        b = app->SyncKeyKeeper->GetDeviceByKey(QStringLiteral("KB"));
        // A known last sync makes it visible whether a pass moved it, cleared it or left it alone.
        a->SetLastSynced(Date::fromUnixSeconds(1700000000, 0));
    }
    std::shared_ptr<SyncDevice> a, b;
};

TEST_F(ReaderPass, HowAPassEnds) {
    const Date earlier = Date::fromUnixSeconds(1700000000, 0);
    // The document starts at 1772000000, later than the 1771000000 B holds before each row, so
    // applying it must leave B's date alone.
    const QByteArray full = root(" version=\"1\" master=\"yes\" changesSince=\"1772000000\" changesUntil=\"1773000000\"");
    struct Row {
        const char* name;
        QByteArray text;
        std::function<void(const QString&)> beforeStep;
        bool syncOffAtStart;
        bool applied;          // the category arrived
        bool projectApplied;   // a later step too
        const char* lastSynced;  // "until", "cleared" or "kept"
        QString line;            // a warning or message the row must show
        // This is the earlier of 1771000000 and the document's changesSince if the pass took the
        // document: 1 for a changesSince of 1, and 0 where the attribute is missing. A refused
        // document leaves 1771000000 even if it names 1, as the root without children does.
        double otherDevice;      // B's next-sync date after the pass
        int64_t sizeCap = 0;     // the preference, when not the default
    };
    // The message names the wall clock of the zone: 2026-03-08 20:00:00 GMT.
    const QString until = QDateTime::fromSecsSinceEpoch(1773000000, QTimeZone::systemTimeZone())
                              .toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    const Row rows[] = {
        {"complete", full, {}, false, true, true, "until", "Received changes until: " + until, 1771000000},
        {"sync off before the start", full, {}, true, false, false, "kept", "", 1771000000},
        {"a root without children", root(" changesSince=\"1\" changesUntil=\"2\"", ""), {}, false, false, false,
         "kept", "No date parsed2", 1771000000},
        {"another root name", "<other changesSince=\"1\" changesUntil=\"2\">" + kCategory + "</other>", {}, false,
         false, false, "kept", "No date parsed1", 1771000000},
        {"no changesSince", root(" changesUntil=\"1773000000\""), {}, false, true, true, "until", "", 0},
        {"version 2, master no", root(" version=\"2\" master=\"no\" changesSince=\"1\" changesUntil=\"1773000000\""),
         {}, false, true, true, "until", "", 1},
        {"a failing step", full,
         [](const QString& step) {
             // The hook runs before the step's work, so the throw costs the category, but the pass
             // goes on and the project still arrives. The last sync is then cleared instead of
             // moved to changesUntil.
             if (step == QLatin1String("Categories"))
                 throw RuntimeException(QStringLiteral("injected"));
         },
         false, false, true, "cleared", "Sync failed with error: Categories", 1771000000},
        {"the data file closed between steps", full,
         [](const QString& step) {
             // The step already begun still finishes, so the category arrives; the closed file is
             // noticed before the projects.
             if (step == QLatin1String("Categories"))
                 File::FileLoaded = false;
         },
         false, true, false, "kept", "", 1771000000},
        {"sync switched off part-way", full,
         [this](const QString& step) {
             // Unlike the closed file, this already stops the step whose hook it runs in: not even
             // the category arrives.
             if (step == QLatin1String("Categories"))
                 app->Prefs->WinPrefsSyncWifi = false;
         },
         false, false, false, "kept", "", 1771000000},
        {"not XML", "<bellwick-sync", {}, false, false, false, "kept", "Failed to parse XML. Error code:4", 1771000000},
        {"longer than the size cap set in the preferences", full, {}, false, false, false, "kept",
         "Failed to parse XML. Error code:100", 1771000000, full.size() - 1},
        {"as long as the size cap", full, {}, false, true, true, "until", "", 1771000000, full.size()},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // Earlier rows may have moved or cleared this date, and "kept" can only be told from a
        // fixed start.
        a->SetLastSynced(earlier);
        // B has just synced: what earlier rows asked for has reached it.
        b->ChangesTaken();
        b->SetLastSynced(earlier);
        // A pass that simply wrote its own changesSince here would show as 1772000000 in the
        // complete row.
        b->SetMinDateForNextSync(Date::fromUnixSeconds(1771000000, 0));  // earlier than every changesSince
        app->Prefs->WinPrefsSyncWifi = !row.syncOffAtStart;
        app->Prefs->DeviceSyncDocumentSizeCap =
            row.sizeCap ? row.sizeCap : Preferences_o::kDeviceSyncDocumentSizeCapDefault;
        // Made anew inside the loop, so a row is checked against the lines of its own pass only.
        LogCapture log;
        int told = 0;
        auto reader = std::make_shared<XMLParser>(row.text, a, [&told] { ++told; }, 0);
        // The hook has to be in place before the run, since the first step already calls it.
        reader->BeforeStep = row.beforeStep;
        // The whole pass is over when this returns, which is why the checks below need no wait for
        // the callback.
        reader->RunHere();
        // Some hooks close the file or switch the sync off. Both are put back before the checks
        // and the clean-up, and so that the next row does not inherit them.
        File::FileLoaded = true;
        app->Prefs->WinPrefsSyncWifi = true;
        // The callback comes exactly once however the pass ends, also for a document that was
        // refused or could not be parsed.
        EXPECT_EQ(told, 1);
        EXPECT_EQ(app->CatKeeper->FindCategoryByUID(QStringLiteral("C-new")) != nullptr, row.applied);
        EXPECT_EQ(app->ProjectKeeper->FindProjectByUID(QStringLiteral("P-new")) != nullptr, row.projectApplied);
        const QString expected = QString::fromLatin1(row.lastSynced);
        // Applied to its end exactly when the dates moved on.
        EXPECT_EQ(reader->Applied, expected == QLatin1String("until"));
        if (expected == QLatin1String("until"))
            EXPECT_DOUBLE_EQ(a->LastSynced().UnixSeconds(), 1773000000.0);
        else if (expected == QLatin1String("cleared"))
            EXPECT_EQ(a->LastSynced(), Date());
        else
            EXPECT_EQ(a->LastSynced(), earlier);
        // The other device's next-sync date never moves later than it was.
        EXPECT_DOUBLE_EQ(b->GetMinDateForNextSync().UnixSeconds(), row.otherDevice);
        // The expected line may be in the debug log or among the messages, so both are searched as
        // one text.
        const QString all = log.debugLog().join(QLatin1Char('\n')) + log.msgs().join(QLatin1Char('\n'));
        EXPECT_TRUE(all.contains(row.line)) << all.toStdString();
        if (row.syncOffAtStart)
            EXPECT_TRUE(log.msgs().isEmpty() && log.debugLog().isEmpty());
        // The freeze may outlast the pass, so it is waited for before records are deleted.
        EXPECT_TRUE(waitUntil([this] { return !app->Freeze.load(); }));
        // Each row starts from the same records.
        if (auto c = app->CatKeeper->FindCategoryByUID(QStringLiteral("C-new")))
            app->CatKeeper->DeleteCategory(c, app->CatKeeper->GetNoCategory());
        if (auto p = app->ProjectKeeper->FindProjectByUID(QStringLiteral("P-new")))
            app->ProjectKeeper->Delete(p);
        // Deletions are remembered by UID, and a remembered C-new or P-new could keep the next
        // row's copies out.
        app->DeletedItems->EraseAll();
    }
}

// The three documents build on one another: the dates left by one are the starting point of the
// next.
TEST_F(ReaderPass, DatesOfTheSendingDeviceAndTheOthers) {
    const auto text = [](qint64 since) {
        return root(" changesSince=\"" + QByteArray::number(since) + "\" changesUntil=\"1773000000\"");
    };
    // B held nothing: it takes the first date of A's document.
    b->SetLastSynced(Date::fromUnixSeconds(1700000000, 0));
    apply(text(1772000000), 0, a);
    EXPECT_DOUBLE_EQ(a->LastSynced().UnixSeconds(), 1773000000.0);
    // The sender needs no earlier start for its own changes, since it already has them.
    EXPECT_FALSE(a->HasMinDateForNextSync());
    EXPECT_DOUBLE_EQ(b->GetMinDateForNextSync().UnixSeconds(), 1772000000.0);
    // A later first date leaves B's earlier one.
    apply(text(1772500000), 0, a);
    EXPECT_DOUBLE_EQ(b->GetMinDateForNextSync().UnixSeconds(), 1772000000.0);
    // A folder document has no device of its own: every device takes its
    // changes.
    apply(text(1000), 0, nullptr);
    // 1000 is earlier than what either phone held: A had no such date, and B goes back from
    // 1772000000.
    EXPECT_DOUBLE_EQ(a->GetMinDateForNextSync().UnixSeconds(), 1000.0);
    EXPECT_DOUBLE_EQ(b->GetMinDateForNextSync().UnixSeconds(), 1000.0);
    // Without a device the place of its name in the log line stays blank.
    EXPECT_TRUE(syncLogText().contains(QStringLiteral("< Receiving from . From ")));
}

TEST_F(ReaderPass, RunParsesOnAWorkerAndAppliesOnTheMainThread) {
    int told = 0;
    bool mainThread = false;
    auto reader = std::make_shared<XMLParser>(
        root(" changesSince=\"1\" changesUntil=\"1773000000\""), a,
        [&] {
            ++told;
            mainThread = QThread::currentThread() == qApp->thread();
        },
        0);
    // Unlike RunHere, this can return before the pass is done, so the callback is waited for
    // before anything is checked.
    reader->Run();
    ASSERT_TRUE(waitUntil([&] { return told == 1; }, 20000));
    EXPECT_TRUE(mainThread);
    EXPECT_TRUE(app->CatKeeper->FindCategoryByUID(QStringLiteral("C-new")));
    EXPECT_DOUBLE_EQ(a->LastSynced().UnixSeconds(), 1773000000.0);
}

// A large document is applied in slices; a second one parsed meanwhile waits
// for the first one's last element before its first.
TEST_F(ReaderPass, TwoDocumentsNeverInterleave) {
    auto acme = std::make_shared<Project>(QStringLiteral("Acme"), QStringLiteral("P-acme"));
    app->ProjectKeeper->AddNewProject(acme, true, false);
    // The count must be large enough to need several slices; a document applied in one go could
    // not be interleaved and would prove nothing.
    constexpr int kCount = 1000;
    const auto sessions = [](const char* prefix, int count) {
        QByteArray out;
        for (int i = 0; i < count; ++i)
            out += "<s uid=\"" + QByteArray(prefix) + QByteArray::number(i) +
                   "\"><projectUID>P-acme</projectUID><date>1773100000</date><lastModified>1773100000"
                   "</lastModified></s>";
        return "<sessions>" + out + "</sessions>";
    };
    const QByteArray head = " changesSince=\"1\" changesUntil=\"1773000000\"";
    const auto count = [this](const char* prefix) {
        int n = 0;
        for (const auto& s : app->SessionKeeper->GetAllSessions())
            n += s->UID.startsWith(QLatin1String(prefix)) ? 1 : 0;
        return n;
    };
    // Stays -1 if the second document's hook never ran, which the check against 1000 would catch
    // as well.
    int firstSeenBySecond = -1;
    int done = 0;
    auto first = std::make_shared<XMLParser>(root(head, sessions("S-a-", kCount)), a, [&] { ++done; }, 0);
    auto second = std::make_shared<XMLParser>(root(head, sessions("S-b-", 20)), b, [&] { ++done; }, 0);
    second->BeforeStep = [&](const QString&) { firstSeenBySecond = count("S-a-"); };
    bool started = false;
    // The hook may run more than once, and the exchange lets only its first call start the second
    // reader.
    first->BeforeStep = [&](const QString&) {
        // The second document is parsed while the first is applied.
        if (!std::exchange(started, true))
            second->Run();
    };
    first->Run();
    ASSERT_TRUE(waitUntil([&] { return done == 2; }, 60000));
    // A second document let in between two slices would have counted fewer than 1000 of the first
    // one's sessions.
    EXPECT_EQ(firstSeenBySecond, kCount);
    EXPECT_EQ(count("S-b-"), 20);
    EXPECT_DOUBLE_EQ(a->LastSynced().UnixSeconds(), 1773000000.0);
    EXPECT_DOUBLE_EQ(b->LastSynced().UnixSeconds(), 1773000000.0);
    EXPECT_FALSE(app->AvoidCPU());
}

// Another data file opened between two slices of a pass: the rest of the
// document is not applied to it, and the device's dates stay.
TEST_F(ReaderPass, AnotherDataFileOpenedBetweenSlicesGetsNothing) {
    auto acme = std::make_shared<Project>(QStringLiteral("Acme"), QStringLiteral("P-acme"));
    app->ProjectKeeper->AddNewProject(acme, true, false);
    // The pass needs a first path to begin under, so that the later change counts as another file.
    app->Prefs->FilePath = FolderItem(TestHome::path() + QStringLiteral("/first.bwd"));
    constexpr int kCount = 1000;
    QByteArray sessions;
    for (int i = 0; i < kCount; ++i)
        sessions += "<s uid=\"S-" + QByteArray::number(i) +
                    "\"><projectUID>P-acme</projectUID><date>1773100000</date><lastModified>1773100000"
                    "</lastModified></s>";
    const Date earlier = a->LastSynced();
    int done = 0;
    auto reader = std::make_shared<XMLParser>(
        root(" changesSince=\"1\" changesUntil=\"1773000000\"", "<sessions>" + sessions + "</sessions>"), a,
        [&] { ++done; }, 0);
    // The path is changed from a posted timer, not in the hook itself, so the slice being applied
    // still goes to the first file.
    reader->BeforeStep = [&](const QString&) {
        // Runs between this slice and the next, as a user's Open would.
        QTimer::singleShot(0, [this] { app->Prefs->FilePath = FolderItem(TestHome::path() + QStringLiteral("/other.bwd")); });
    };
    reader->Run();
    // The callback comes for an abandoned pass too; without it this would wait until the timeout.
    ASSERT_TRUE(waitUntil([&] { return done == 1; }, 60000));
    // None applied would mean the switch came before the first slice, and all 1000 that it went
    // unnoticed. How many fall between depends on the slicing, so no exact number is expected.
    const qsizetype applied = acme->GetUboundSessions();
    EXPECT_GT(applied, 0);
    EXPECT_LT(applied, kCount);
    // Had the date moved to 1773000000, the sessions not applied would count as received.
    EXPECT_EQ(a->LastSynced(), earlier);
    EXPECT_FALSE(app->AvoidCPU());
}
