// Sessions changed often, changed and deleted, deleted and put back: the
// change keeper's listeners (the auto-save and the cloud writer) hear each
// record once per burst in its last state, and the data file saved and
// opened by the next run holds the same sessions, notes and deletions.
#include "tests/app/datafile/LifeCycleFixture.h"

#include "core/changes/DeletedItemsKeeper.h"
#include "core/changes/SyncableData.h"
#include "model/category/Category.h"
#include "model/client/Client.h"
#include "platform/Date.h"

#include <QHash>

namespace {

class ChangesHeardOnceAndKeptByTheFile : public LifeCycleFixture {
protected:
    // What the change keeper's listeners were handed, per UID: how often,
    // and whether the record was deleted when it was handed over.
    struct Heard {
        int times = 0;
        bool deletedWhenHeard = false;
    };
    QHash<QString, Heard> heard;
    std::shared_ptr<FunctionListener> ear;

    void listen() {
        ear = std::make_shared<FunctionListener>([this](const QVariant& v) {
            if (auto s = std::dynamic_pointer_cast<Session>(v.value<SyncableDataPtr>())) {
                auto& h = heard[s->UID];
                ++h.times;
                h.deletedWhenHeard = s->Deleted();
            }
            return true;
        });
        app->ChangeKeeper->BroadcastToMe(ear);
    }
    void deliver() { app->ChangeKeeper->GetBroadcaster()->ProcessQueue(true); }
    static Date daysAgo(double days) {
        Date d = Date::now();
        d.SetTotalSeconds(d.TotalSeconds() - days * 86400.0);
        return d;
    }
};

// K1-K3 (and D1 for sessions): one burst each, before the keeper's next
// delivery step.
TEST_F(ChangesHeardOnceAndKeptByTheFile, BurstsOfChangesAndDeletionsReachTheListenersAndTheFile) {
    auto web = loadNewFile();
    listen();
    auto edited = addSession(web, 600, QStringLiteral("draft"));
    auto editedThenDeleted = addSession(web, 900, QStringLiteral("to go"));
    auto deletedAndBack = addSession(web, 1200, QStringLiteral("comes back"));
    auto backAndDeletedAgain = addSession(web, 1500, QStringLiteral("goes twice"));
    deliver();
    heard.clear();

    edited->SetComment(QStringLiteral("draft 2"));
    edited->SetComment(QStringLiteral("draft 3"));
    edited->SetComment(QStringLiteral("final notes"));
    editedThenDeleted->SetComment(QStringLiteral("to go, edited"));
    editedThenDeleted->Delete(true, nullptr, true, false);
    deletedAndBack->Delete(true, nullptr, true, false);
    deletedAndBack->UnDelete();
    backAndDeletedAgain->Delete(true, nullptr, true, false);
    backAndDeletedAgain->UnDelete();
    backAndDeletedAgain->Delete(true, nullptr, true, false);
    EXPECT_TRUE(heard.isEmpty()) << "nothing is handed over before the caller returns";
    deliver();

    const struct {
        const char* name;
        std::shared_ptr<Session> session;
        bool deleted;
    } rows[] = {
        {"edited three times", edited, false},
        {"edited then deleted", editedThenDeleted, true},
        {"deleted then put back", deletedAndBack, false},
        {"put back then deleted again", backAndDeletedAgain, true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(heard.value(row.session->UID).times, 1);
        EXPECT_EQ(heard.value(row.session->UID).deletedWhenHeard, row.deleted);
        EXPECT_EQ(app->DeletedItems->HaveUID(row.session->UID), row.deleted);
    }

    const QString uids[] = {edited->UID, editedThenDeleted->UID, deletedAndBack->UID, backAndDeletedAgain->UID};
    ASSERT_NO_FATAL_FAILURE(savedAndOpenedByTheNextRun());
    EXPECT_TRUE(byNotes(QStringLiteral("final notes")));
    EXPECT_FALSE(byNotes(QStringLiteral("draft 3")));
    EXPECT_FALSE(byNotes(QStringLiteral("to go, edited")));
    EXPECT_FALSE(byNotes(QStringLiteral("to go")));
    EXPECT_TRUE(byNotes(QStringLiteral("comes back")));
    EXPECT_FALSE(byNotes(QStringLiteral("goes twice")));
    EXPECT_FALSE(app->DeletedItems->HaveUID(uids[0]));
    EXPECT_TRUE(app->DeletedItems->HaveUID(uids[1]));
    EXPECT_FALSE(app->DeletedItems->HaveUID(uids[2]));
    EXPECT_TRUE(app->DeletedItems->HaveUID(uids[3]));
    EXPECT_EQ(sessionCount(), 3) << "the hour of Web, final notes and comes back";
}

// D1, D2: deletions a day, 149 days and 151 days old, of a client and of a
// project still held, after a save and the next run's open.
TEST_F(ChangesHeardOnceAndKeptByTheFile, TheRegistryAfterASaveAndTheNextRun) {
    auto web = loadNewFile();
    const struct {
        const char* uid;
        double daysAgo;
        bool kept;
    } rows[] = {
        {"S-11111111-1111-1111-1111-111111111111", 1, true},
        {"S-22222222-2222-2222-2222-222222222222", 149, true},
        {"S-33333333-3333-3333-3333-333333333333", 151, false},
        {"CL-44444444-4444-4444-4444-444444444444", 2, true},  // a client: never a live record the reader checks
    };
    for (const auto& row : rows)
        app->DeletedItems->AddItem(QString::fromLatin1(row.uid), daysAgo(row.daysAgo));
    const QString liveProject = web->UID();
    app->DeletedItems->AddItem(liveProject, daysAgo(3));
    ASSERT_NO_FATAL_FAILURE(savedAndOpenedByTheNextRun());
    for (const auto& row : rows) {
        SCOPED_TRACE(row.uid);
        const QString uid = QString::fromLatin1(row.uid);
        ASSERT_EQ(app->DeletedItems->HaveUID(uid), row.kept);
        if (row.kept) {
            const auto moment = app->DeletedItems->GetDateChanged(uid);
            ASSERT_TRUE(moment);
            EXPECT_NEAR(moment->TotalSeconds(), daysAgo(row.daysAgo).TotalSeconds(), 1.0);
        }
    }
    EXPECT_FALSE(app->DeletedItems->HaveUID(liveProject)) << "the project is held, so it is not deleted";
    EXPECT_EQ(app->DeletedItems->Count(), 3);
}

// L3: notes with every kind of line end and with characters that look like
// the file's own escapes come back from the file as they were typed.
TEST_F(ChangesHeardOnceAndKeptByTheFile, NotesComeBackFromTheFileAsTyped) {
    auto web = loadNewFile();
    const QString notes[] = {
        QStringLiteral("one\r\ntwo\rthree\nfour"),
        QStringLiteral("ends with a break\n"),
        QStringLiteral("C:\\new folder\\Notes and 5^r^R and ^! marks"),
        QString::fromUtf8("tab\there \u00a0no-break \u2028 separator & <b>bold</b> \xF0\x9F\x98\x80 =1+2"),
        QStringLiteral("\\n\\N^r"),
    };
    std::vector<QString> uids;
    for (const QString& n : notes)
        uids.push_back(addSession(web, 60, n)->UID);
    ASSERT_NO_FATAL_FAILURE(savedAndOpenedByTheNextRun());
    for (size_t i = 0; i < uids.size(); ++i) {
        SCOPED_TRACE(notes[i].toStdString());
        const auto s = app->SessionKeeper->GetSession(uids[i]);
        ASSERT_TRUE(s);
        EXPECT_EQ(s->Comment(), notes[i]);
    }
}

}  // namespace

namespace {

// L3 for names (added after reading): names that came with line ends from
// another computer, a phone or another program, kept by the file as they
// came, and the file's other records still read after them.
TEST_F(ChangesHeardOnceAndKeptByTheFile, NamesWithLineEndsComeBackFromTheFileAsTheyCame) {
    auto web = loadNewFile();
    const QString projectName = QStringLiteral("Acme\r\nWeb");
    const QString projectNotes = QStringLiteral("first\rsecond\nthird\r\n");
    const QString categoryName = QStringLiteral("Design\rDraft");
    const QString clientName = QStringLiteral("Lee &\nSons");
    auto acme = std::make_shared<Project>(QStringLiteral("placeholder"), QString());
    app->ProjectKeeper->AddNewProject(acme, true, false);
    acme->SetName(projectName);
    acme->SetNotes(projectNotes);
    auto cat = Category::make(QStringLiteral("x"), Currency(), 0x112233, QString());
    app->CatKeeper->AddNewCategory(cat, true);
    cat->SetName(categoryName);
    auto client = std::make_shared<Client>(QStringLiteral("y"));
    app->ClientKeeper->AddClient(client);
    client->SetName(clientName);
    acme->SetClient(client);
    const QString acmeUid = acme->UID(), catUid = cat->UID(), clientUid = client->UID();
    addSession(acme, 1800, QStringLiteral("after the names"));
    ASSERT_NO_FATAL_FAILURE(savedAndOpenedByTheNextRun());
    const auto p = app->ProjectKeeper->FindProjectByUID(acmeUid);
    ASSERT_TRUE(p);
    EXPECT_EQ(p->Name(), projectName);
    EXPECT_EQ(p->Notes(), projectNotes);
    const auto c = app->CatKeeper->FindCategoryByUID(catUid);
    ASSERT_TRUE(c);
    EXPECT_EQ(c->Name(), categoryName);
    ASSERT_TRUE(p->Client());
    EXPECT_EQ(p->Client()->Name(), clientName);
    EXPECT_TRUE(byNotes(QStringLiteral("after the names")));
    EXPECT_TRUE(byNotes(QStringLiteral("work"))) << "Web's hour";
}

}  // namespace
