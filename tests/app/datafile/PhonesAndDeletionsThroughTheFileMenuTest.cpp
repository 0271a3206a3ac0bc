// The paired phones and the deletions the program remembers belong to the
// data file they were saved in: each comes through a save and the next open
// as it was, odd phone names included; File > New, File > Open of another
// file (and back), a merge and the export for older versions each leave the
// phones and deletions that file carries, with the phones asked again where
// the file in use changed.
#include "tests/app/datafile/LifeCycleFixture.h"

#include "core/changes/DeletedItemsKeeper.h"
#include "model/category/Category.h"
#include "model/client/Client.h"
#include "model/stores/SyncDeviceKeeper.h"
#include "tests/support/QtPrinters.h"

#include <functional>

namespace {

// 2024-05-30 09:46:40 on the file's clock: a last sync the phone made.
constexpr double kSynced = 3800000000.0;

struct Phone {
    QString key;
    QString name;
    int allowed;
    double lastSynced;  // seconds since 1904; 0 for never
};

class PhonesAndDeletionsThroughTheFileMenu : public LifeCycleFixture {
public:
    void SetUp() override {
        LifeCycleFixture::SetUp();
        loadNewFile();
    }
    void pair(const Phone& p) {
        app->SyncKeyKeeper->AddSyncKey(p.key, p.name);
        auto d = app->SyncKeyKeeper->GetDeviceByKey(p.key);
        ASSERT_TRUE(d);
        d->SyncAllowed = p.allowed;
        if (p.lastSynced > 0)
            d->SetLastSynced(Date::fromTotalSeconds(p.lastSynced, 0));
    }
    // Every phone as "key|name|permission|last synced seconds", sorted.
    QStringList phones() const {
        QStringList out;
        for (const auto& d : app->SyncKeyKeeper->GetSyncDevices())
            out << d->Key + u'|' + d->DisplayName + u'|' + QString::number(d->SyncAllowed) + u'|' +
                       QString::number(qint64(d->LastSynced().TotalSeconds()));
        out.sort();
        return out;
    }
    // Which of these UIDs the program remembers as deleted.
    QStringList remembered(const QStringList& uids) const {
        QStringList out;
        for (const QString& uid : uids)
            if (app->DeletedItems->HaveUID(uid))
                out << uid;
        return out;
    }
    // The file in use saved, the program ended without its quit, and the
    // next run opening that file.
    void reopen() {
        const QString path = loadedPath();
        ASSERT_TRUE(File::SaveFile());
        startNewShell();
        app->Prefs->FilePath = FolderItem(path);
        File::FileLoaded = false;
        ASSERT_TRUE(File::OpenThisDocument(FolderItem(path)));
    }
};

// D1 to D5: whatever the phones are called, each comes back with its own key,
// name, permission and last sync; a phone called "reserved" is the only one
// let go, and the phone and the deletions after it still read.
TEST_F(PhonesAndDeletionsThroughTheFileMenu, PairedPhonesComeBackThroughASaveAndTheNextOpen) {
    QString longName(19998, u'p');
    longName += QString::fromUtf8("\xF0\x9F\x98\x80");  // a phone emoji cut would break
    struct Row {
        const char* id;
        std::vector<Phone> paired;
        QStringList expected;  // as phones() lists them
    };
    const Row rows[] = {
        {"D1 two phones", {{"kA", "Ana", 1, kSynced}, {"kB", "Bo", 0, 0}},
         {"kA|Ana|1|3800000000", "kB|Bo|0|0"}},
        {"D3 two phones of one name", {{"kA", "iPhone", 1, kSynced}, {"kB", "iPhone", 2, 0}},
         {"kA|iPhone|1|3800000000", "kB|iPhone|2|0"}},
        {"D4 markup", {{"kA", "Ana's <b>&</b>", 1, 0}}, {"kA|Ana's <b>&</b>|1|0"}},
        {"D4 empty name", {{"kA", "", 1, 0}, {"kB", "Bo", 1, 0}}, {"kA||1|0", "kB|Bo|1|0"}},
        {"D4 line separator", {{"kA", QString::fromUtf8("x\xE2\x80\xA8y"), 1, 0}},
         {QString::fromUtf8("kA|x\xE2\x80\xA8y|1|0")}},
        {"D4 20,000 characters", {{"kA", longName, 1, kSynced}}, {"kA|" + longName + "|1|3800000000"}},
        {"D5 called reserved", {{"k1", "reserved", 1, 0}, {"k2", "Cy", 1, 0}}, {"k2|Cy|1|0"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.id);
        app->SyncKeyKeeper->EraseAll();
        app->DeletedItems->AddItem(QStringLiteral("S-after-the-phones"));
        for (const Phone& p : row.paired)
            ASSERT_NO_FATAL_FAILURE(pair(p));
        ASSERT_NO_FATAL_FAILURE(reopen());
        EXPECT_EQ(phones(), row.expected);
        EXPECT_EQ(remembered({QStringLiteral("S-after-the-phones")}), QStringList{QStringLiteral("S-after-the-phones")});
    }
}

// D2: a phone that greets under a new name keeps its pairing and last sync.
TEST_F(PhonesAndDeletionsThroughTheFileMenu, APhoneRenamedKeepsItsPairing) {
    ASSERT_NO_FATAL_FAILURE(pair({"kA", "Ana", 1, kSynced}));
    ASSERT_NO_FATAL_FAILURE(reopen());
    app->SyncKeyKeeper->AddSyncKey(QStringLiteral("kA"), QStringLiteral("Ana's new phone"));
    ASSERT_NO_FATAL_FAILURE(reopen());
    EXPECT_EQ(phones(), QStringList{QStringLiteral("kA|Ana's new phone|1|3800000000")});
}

// D6 to D9, X6 to X9: File > New, File > Open of another file and back, a
// merge and the export for older versions, each against the phones and the
// deletions of the file in use afterwards. The other file B has a phone of
// its own and deletions of its own.
TEST_F(PhonesAndDeletionsThroughTheFileMenu, EachFileCommandLeavesThePhonesAndDeletionsOfTheFileInUse) {
    using Self = PhonesAndDeletionsThroughTheFileMenu;
    struct Row {
        const char* id;
        std::function<void(Self&, const QString& b)> run;
        QStringList phones;
        QStringList deletions;  // of U-a, C-a (a category), K-a (a client), U-b
    };
    const Row rows[] = {
        {"save and next open",
         [](Self& t, const QString&) { ASSERT_NO_FATAL_FAILURE(t.reopen()); },
         {"kA|Ana|1|3800000000"}, {"U-a", "C-a", "K-a"}},
        {"D6 X8 File > New",
         [](Self& t, const QString&) {
             t.dialogs.files = {FolderItem(t.dir->path() + QStringLiteral("/New.bwd"))};
             ASSERT_TRUE(t.app->mFileNew(true));
         },
         // The close before the new file forgets the old file's pairings.
         {}, {}},
        {"D7 X7 File > Open of B",
         [](Self& t, const QString& b) { ASSERT_TRUE(t.app->mFileOpen(FolderItem(b))); },
         {"kB|Bea|2|0"}, {"U-b"}},
        {"D7 X7 File > Open of B and back",
         [](Self& t, const QString& b) {
             ASSERT_TRUE(t.app->mFileOpen(FolderItem(b)));
             ASSERT_TRUE(t.app->mFileOpen(FolderItem(t.dataPath())));
         },
         {"kA|Ana|2|0"}, {"U-a", "C-a", "K-a"}},
        {"D8 X6 merge of B",
         [](Self&, const QString& b) {
             ImportStyle merge;
             merge.Style = 2;
             ASSERT_TRUE(File::ReadFile(b, merge, true));
         },
         {"kA|Ana|1|3800000000"}, {"U-a", "C-a", "K-a"}},
        {"D9 X9 export for older versions, then opened",
         [](Self& t, const QString&) {
             const QString old = t.dir->path() + QStringLiteral("/Older.bwd");
             ASSERT_TRUE(File::SaveFileAsVersion1(old));
             t.startNewShell();
             File::FileLoaded = false;
             ASSERT_TRUE(File::OpenThisDocument(FolderItem(old)));
         },
         {"kA|Ana|1|3800000000"}, {"U-a", "C-a", "K-a"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.id);
        startNewShell();
        File::FileLoaded = false;
        // B: another file with its own phone and deletion.
        app->Prefs->FilePath = FolderItem(dir->path() + QStringLiteral("/B.bwd"));
        loadNewFile();
        ASSERT_NO_FATAL_FAILURE(pair({"kB", "Bea", 1, kSynced}));
        app->DeletedItems->AddItem(QStringLiteral("U-b"));
        const QString b = loadedPath();
        ASSERT_TRUE(File::SaveAndClose(false));
        startNewShell();
        File::FileLoaded = false;
        // A: the user's file.
        loadNewFile();
        ASSERT_NO_FATAL_FAILURE(pair({"kA", "Ana", 1, kSynced}));
        app->DeletedItems->AddItem(QStringLiteral("U-a"));
        auto cat = Category::make(QStringLiteral("Gone"), Currency(), 0x336699, QString());
        app->CatKeeper->AddNewCategory(cat, true);
        auto client = app->ClientKeeper->CreateClient(QStringLiteral("Gone Ltd"));
        ASSERT_TRUE(cat && client);
        const QString catUid = cat->UID(), clientUid = client->UID();
        ASSERT_TRUE(app->CatKeeper->DeleteCategory(cat, nullptr));
        app->ClientKeeper->Delete(client);
        ASSERT_TRUE(File::SaveFile());

        ASSERT_NO_FATAL_FAILURE(row.run(*this, b));

        EXPECT_EQ(phones(), row.phones);
        QStringList expected;
        for (const QString& d : row.deletions)
            expected << (d == "C-a" ? catUid : d == "K-a" ? clientUid : d);
        EXPECT_EQ(remembered({QStringLiteral("U-a"), catUid, clientUid, QStringLiteral("U-b")}), expected);
        // What the file in use holds is what it keeps after its own save and open.
        ASSERT_NO_FATAL_FAILURE(reopen());
        EXPECT_EQ(remembered({QStringLiteral("U-a"), catUid, clientUid, QStringLiteral("U-b")}), expected);
        if (!std::string(row.id).starts_with("D8"))
            EXPECT_EQ(phones(), row.phones);
    }
}

// X1, X3, X5: a deleted session is remembered with its moment; one deleted
// and restored is not; a deletion remembered for a record the file still
// holds is let go at the open, a client's too (a live client marked deleted
// would be skipped by every sync).
TEST_F(PhonesAndDeletionsThroughTheFileMenu, DeletionsOfSessionsAndHeldRecordsThroughTheNextOpen) {
    auto web = app->ProjectKeeper->FindProject(QStringLiteral("Web"));
    auto gone = addSession(web, 600, QStringLiteral("gone"));
    auto back = addSession(web, 900, QStringLiteral("back"));
    auto held = addSession(web, 1200, QStringLiteral("held"));
    auto client = app->ClientKeeper->CreateClient(QStringLiteral("Held Ltd"));
    const QString goneUid = gone->GetUID(), backUid = back->GetUID(), heldUid = held->GetUID(), clientUid = client->UID();
    const double deletedAt = Date::now().TotalSeconds();
    gone->Delete(false, nullptr, false, false);
    back->Delete(false, nullptr, false, false);
    app->SessionKeeper->UnEraseSession(back);
    app->DeletedItems->AddItem(heldUid);
    app->DeletedItems->AddItem(clientUid);
    advance(3600);

    ASSERT_NO_FATAL_FAILURE(reopen());

    EXPECT_EQ(visibleNotes(), (QStringList{"back", "held", "work"}));
    EXPECT_EQ(remembered({goneUid, backUid, heldUid, clientUid}), (QStringList{goneUid}));
    const auto at = app->DeletedItems->GetDateChanged(goneUid);
    ASSERT_TRUE(at);
    EXPECT_EQ(qint64(at->TotalSeconds()), qint64(deletedAt));
}

// X4: at the open a deletion 150 days and a second old is let go, one of
// exactly 150 days and one of 149 kept; the next save and open keep the same.
TEST_F(PhonesAndDeletionsThroughTheFileMenu, TheAgeLimitOfDeletionsAtTheOpen) {
    const double now = Date::now().TotalSeconds();
    const double offset = Date::now().GMTOffset();
    app->DeletedItems->AddItem(QStringLiteral("U-150d1s"), Date::fromTotalSeconds(now - 12960001, offset));
    app->DeletedItems->AddItem(QStringLiteral("U-150d"), Date::fromTotalSeconds(now - 12960000, offset));
    app->DeletedItems->AddItem(QStringLiteral("U-149d"), Date::fromTotalSeconds(now - 12873600, offset));
    ASSERT_NO_FATAL_FAILURE(reopen());
    EXPECT_EQ(remembered(QStringList{"U-150d1s", "U-150d", "U-149d"}), (QStringList{"U-150d", "U-149d"}));
    ASSERT_NO_FATAL_FAILURE(reopen());
    EXPECT_EQ(remembered(QStringList{"U-150d1s", "U-150d", "U-149d"}), (QStringList{"U-150d", "U-149d"}));
}

}  // namespace
