// What the announcement after a cloud sign-in hands to the cloud writer,
// read from the application's own stores: every record the sessions rely on
// (an archived category or project included, since the other computer needs
// it to show and bill those sessions), nothing deleted, and each record as it
// stands when it is announced, not as it stood at the snapshot.
#include "tests/model/RecordsFixture.h"

#include "model/stores/StoreSnapshotSource.h"

namespace {

class EverythingAnnouncedAtSignIn : public RecordsFixture {
protected:
    int heard(const QString& uid) const { return int(recorded.posted.count(uid)); }

    void announce() {
        StoreSnapshotSource stores;
        app->ChangeKeeper->PreloadBroadcastAllData(stores);
        app->ChangeKeeper->SetPauses({1, 1, 2000});
    }
};

// K5, K7: the records of the data file as the sign-in finds them.
TEST_F(EverythingAnnouncedAtSignIn, EveryRecordTheSessionsNeedAndNothingDeleted) {
    auto client = app->ClientKeeper->CreateClient(QStringLiteral("Globex"));
    auto design = newCategory(QStringLiteral("Design"), Currency::fromCents(9000));
    auto oldRate = newCategory(QStringLiteral("Design 2025"), Currency::fromCents(7500));
    auto acme = newProject(QStringLiteral("Acme"));
    auto finished = newProject(QStringLiteral("Finished job"));
    auto gone = newProject(QStringLiteral("Gone"));
    auto billedLastYear = newSession(acme, 3600, QStringLiteral("billed at the old rate"), oldRate);
    auto current = newSession(acme, 1800, QStringLiteral("today"), design);
    auto archivedWork = newSession(finished, 5400, QStringLiteral("kept for the report"), design);
    auto lunch = acme->AddExpense(Date::now(), 0, QStringLiteral("lunch"), oldRate, Currency::fromCents(1250),
                                  Currency(), QString(), true, false, nullptr, false, QString(), true);
    ASSERT_TRUE(client && design && oldRate && billedLastYear && current && archivedWork && lunch);
    oldRate->SetArchived(true);
    finished->SetArchived(true);
    const QString goneUid = gone->UID();
    ASSERT_TRUE(app->ProjectKeeper->Delete(gone));
    app->Prefs->DontSaveUserLoggedIn = true;
    clearRecorders();

    announce();
    app->ChangeKeeper->BroadcastPreloaded();
    flush();

    struct Row {
        const char* what;
        QString uid;
        int times;
    };
    const Row rows[] = {
        {"the client", client->GetUID(), 1},
        {"a category in use", design->GetUID(), 1},
        {"an archived category its sessions bill at", oldRate->GetUID(), 1},
        {"a project", acme->UID(), 1},
        {"an archived project with its sessions", finished->UID(), 1},
        {"a deleted project", goneUid, 0},
        {"a session at the archived category", billedLastYear->UID, 1},
        {"a session", current->UID, 1},
        {"a session of the archived project", archivedWork->UID, 1},
        {"an expense at the archived category", lunch->UID, 1},
    };
    for (const auto& row : rows)
        EXPECT_EQ(heard(row.uid), row.times) << row.what;
    EXPECT_EQ(app->ChangeKeeper->SnapshotSizes(), QList<int>({0, 0, 0, 0, 0}));
    EXPECT_FALSE(app->Prefs->DontSaveUserLoggedIn.load()) << "cloud sync is recorded as on once all went out";
}

// K6: a session edited between the snapshot and its announcement goes out as
// edited, and a session made meanwhile is announced by its own change.
TEST_F(EverythingAnnouncedAtSignIn, ARecordEditedWhileTheAnnouncementWaitsGoesOutAsEdited) {
    auto acme = newProject(QStringLiteral("Acme"));
    auto s = newSession(acme, 600, QStringLiteral("draft"));
    clearRecorders();
    announce();

    QStringList notesHeard;
    auto reader = std::make_shared<FunctionListener>([&](const QVariant& v) {
        if (auto r = std::dynamic_pointer_cast<Session>(v.value<SyncableDataPtr>()))
            notesHeard << r->Comment();
        return true;
    });
    app->ChangeKeeper->BroadcastToMe(reader);
    s->SetComment(QStringLiteral("final notes\r\nsecond line"));
    flush();
    auto later = newSession(acme, 300, QStringLiteral("made after the snapshot"));
    flush();
    notesHeard.clear();

    app->ChangeKeeper->BroadcastPreloaded();
    flush();
    ASSERT_EQ(notesHeard.size(), 1) << notesHeard.join(u'|').toStdString();
    EXPECT_EQ(notesHeard.front(), QStringLiteral("final notes\r\nsecond line"));
    EXPECT_GE(heard(later->UID), 1) << "its own change announced it";
    app->ChangeKeeper->DeregisterBroadcasting(reader.get());
}

}  // namespace
