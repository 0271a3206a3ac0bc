// Sessions cut from the list and pasted back with saves between, the deleted
// items of a file naming a live session in another letter case, and a
// phone's deletions taken in before an auto-save and a kill:
// what the next run opens holds the sessions the user left, each deleted or
// live as the user (or the phone) left it, and the file's list of deleted
// items says the same.
#include "tests/app/journal/JournalFixture.h"

#include "core/changes/DeletedItemsKeeper.h"
#include "model/stores/SyncDeviceKeeper.h"
#include "sync/device/XMLParser.h"
#include "tests/support/QtPrinters.h"

namespace {

class DeletionsTheNextRunHolds : public JournalFixture {
public:
    // The session list's Cut and its Paste of a cut session (brought back
    // where it was and announced as changed).
    static void cut(const std::shared_ptr<Session>& s) { s->Delete(false, nullptr, true, false); }
    void pasteBack(const std::shared_ptr<Session>& s) {
        s->UnDelete();
        s->Update(true, false, std::nullopt, true);
        app->ChangeKeeper->GetBroadcaster()->ProcessQueue(true);
    }
    // The UIDs the data file on disk lists as deleted, as its block holds
    // them (count line first).
    QStringList deletedBlockOnDisk() const {
        const QStringList lines = QString::fromUtf8(bytesOf(dataPath())).split(QLatin1Char('\n'));
        const qsizetype at = lines.indexOf(QStringLiteral("###Recently Deleted Items:"));
        if (at < 0 || at + 1 >= lines.size())
            return {QStringLiteral("no block")};
        QStringList out{lines[at + 1].trimmed()};
        const int count = lines[at + 1].trimmed().toInt();
        for (int i = 0; i < count; ++i)
            out << lines.value(at + 6 + 2 * i).trimmed();
        return out;
    }
    QString notesAndLengthOf(const QString& uid) const {
        const auto s = app->SessionKeeper->GetSession(uid);
        return s && !s->Deleted() ? s->Comment() + QLatin1Char('=') + QString::number(s->GetTimeUnrounded())
                                  : QStringLiteral("none");
    }
};

// X1-X3 (B2, B4): a cut pasted back after the file was saved; a cut saved
// twice across two runs; a paste cut again before the save.
TEST_F(DeletionsTheNextRunHolds, TheNextRunHoldsWhatTheUserLeft) {
    const struct {
        const char* id;
        std::function<void(DeletionsTheNextRunHolds&, const std::shared_ptr<Session>&)> steps;
        bool live;
    } rows[] = {
        {"X1 cut, saved, pasted back",
         [](DeletionsTheNextRunHolds& t, const std::shared_ptr<Session>& s) {
             cut(s);
             ASSERT_TRUE(File::SaveFile());
             t.advance(60);
             t.pasteBack(s);
         },
         true},
        {"X2 cut, saved, opened and saved by the next run",
         [](DeletionsTheNextRunHolds& t, const std::shared_ptr<Session>& s) {
             cut(s);
             ASSERT_NO_FATAL_FAILURE(t.savedAndOpenedByTheNextRun());
         },
         false},
        {"X3 cut, pasted back, cut again",
         [](DeletionsTheNextRunHolds& t, const std::shared_ptr<Session>& s) {
             cut(s);
             t.pasteBack(s);
             t.advance(60);
             cut(s);
         },
         false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.id);
        startNewShell();
        File::FileLoaded = false;
        auto web = loadNewFile();
        auto s = addSession(web, 1800, QStringLiteral("design review"));
        const QString uid = s->UID;
        ASSERT_TRUE(File::SaveFile());
        ASSERT_NO_FATAL_FAILURE(row.steps(*this, s));
        ASSERT_NO_FATAL_FAILURE(savedAndOpenedByTheNextRun());
        EXPECT_EQ(notesAndLengthOf(uid), row.live ? QStringLiteral("design review=1800") : QStringLiteral("none"));
        EXPECT_EQ(app->DeletedItems->HaveUID(uid), !row.live);
        EXPECT_EQ(deletedBlockOnDisk(), row.live ? QStringList{"0"} : QStringList({"1", uid}));
        EXPECT_EQ(visibleNotes(), row.live ? QStringList({"design review", "work"}) : QStringList{"work"});
    }
}

// X4 (B6): the file lists as deleted a live session's UID in lower case (a
// phone reported it so before the session reached it). The next run opens
// the session live, and its next save no longer lists it.
TEST_F(DeletionsTheNextRunHolds, ADeletionInAnotherLetterCaseOfALiveSessionIsDropped) {
    auto web = loadNewFile();
    auto s = addSession(web, 2700, QStringLiteral("kept"));
    const QString uid = s->UID;
    ASSERT_NE(uid, uid.toLower());
    app->DeletedItems->AddItem(uid.toLower(), Date::now());
    ASSERT_TRUE(File::SaveFile());
    ASSERT_EQ(deletedBlockOnDisk(), QStringList({"1", uid.toLower()}));

    ASSERT_NO_FATAL_FAILURE(savedAndOpenedByTheNextRun());
    EXPECT_EQ(notesAndLengthOf(uid), QStringLiteral("kept=2700"));
    EXPECT_FALSE(app->DeletedItems->HaveUID(uid));
    EXPECT_FALSE(app->DeletedItems->HaveUID(uid.toLower()));
    ASSERT_TRUE(File::SaveFile());
    EXPECT_EQ(deletedBlockOnDisk(), QStringList{"0"});
    ASSERT_NO_FATAL_FAILURE(savedAndOpenedByTheNextRun());
    EXPECT_EQ(notesAndLengthOf(uid), QStringLiteral("kept=2700"));
}

// X5 (added after reading): a paired phone reports a deletion of a UID this
// file never held (a session the phone made and deleted, which may still come
// from the other computer), alone or with one of a session held here. The
// auto-save's next tick, then the program ends without its quit: the next
// run remembers each deletion, and the held session stays deleted.
TEST_F(DeletionsTheNextRunHolds, APhonesDeletionsComeThroughTheAutoSave) {
    const struct {
        const char* what;
        bool heldToo;
    } rows[] = {
        {"with a session held here", true},
        {"alone", false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        startNewShell();
        File::FileLoaded = false;
        auto web = loadNewFile();
        auto held = addSession(web, 1200, QStringLiteral("on the phone"));
        const QString heldUID = held->UID;
        const QString neverHeld = QStringLiteral("S-0A1B2C3D-4E5F-4071-8293-A4B5C6D7E8F9");
        app->SyncKeyKeeper->AddSyncKey(QStringLiteral("K-phone"), QStringLiteral("phone"));
        auto phone = app->SyncKeyKeeper->GetDeviceByKey(QStringLiteral("K-phone"));
        ASSERT_TRUE(phone);
        phone->SyncAllowed = SyncDevice::Yes;
        app->Prefs->WinPrefsSyncWifi = true;

        advance(600);
        const qint64 unixNow = Clock::nowMSecs() / 1000;
        // Last changed here before the phone deleted it.
        held->Update(false, false, Date::fromUnixSeconds(double(unixNow - 300), 0), true);
        app->ChangeKeeper->GetBroadcaster()->ProcessQueue(true);
        ASSERT_TRUE(File::SaveFile());
        app->FileKeeper->Dirty = false;
        const QByteArray when = QByteArray::number(unixNow - 60);
        QByteArray deletions = "<o uid=\"" + neverHeld.toUtf8() + "\" date=\"" + when + "\"/>";
        if (row.heldToo)
            deletions += "<o uid=\"" + heldUID.toUtf8() + "\" date=\"" + when + "\"/>";
        const QByteArray doc = "<bellwick-sync version=\"1\" master=\"yes\" changesSince=\"1000\" changesUntil=\"" +
                               QByteArray::number(unixNow) +
                               "\"><categories></categories><projects></projects><sessions></sessions><expenses>"
                               "</expenses><deleted-objects>" + deletions + "</deleted-objects></bellwick-sync>";
        auto reader = std::make_shared<XMLParser>(doc, phone, [] {}, 0);
        reader->RunHere();
        ASSERT_TRUE(reader->Applied) << reader->Error.toStdString();
        app->ChangeKeeper->GetBroadcaster()->ProcessQueue(true);
        ASSERT_TRUE(app->DeletedItems->HaveUID(neverHeld));

        app->FileKeeper->SaveChangesIfNeeded();
        ASSERT_NO_FATAL_FAILURE(killAndStart());
        EXPECT_EQ(notesAndLengthOf(heldUID), row.heldToo ? QStringLiteral("none") : QStringLiteral("on the phone=1200"));
        EXPECT_EQ(app->DeletedItems->HaveUID(heldUID), row.heldToo);
        EXPECT_TRUE(app->DeletedItems->HaveUID(neverHeld)) << "the phone's deletion of a record not held here is lost";
    }
}

}  // namespace
