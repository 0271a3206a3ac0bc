// One account on two computers; B's paired phone reports the deletion of a
// session B has not received yet (the phone had it from computer A, where it
// was made). B remembers the deletion, and the session reaches B from the
// cloud only afterwards. A deletion later than the session's last change
// stands on both computers: the session does not come back on B (from where
// it would go to the phone again) and it leaves A too. A change made on A
// after the phone's deletion is the later one, and the session stays on both.
#include "tests/sync/cloud/TwoComputers.h"

#include "core/changes/DeletedItemsKeeper.h"
#include "core/utils/UtilsDates.h"
#include "model/session/Expense.h"

namespace {

class PhoneDeletionOfWorkNotYetHere : public TwoComputers {
protected:
    QString notesOf(const QString& uid) {
        const auto s = app->SessionKeeper->GetSession(uid);
        return s && !s->Deleted() ? s->Comment() : QStringLiteral("none");
    }
    static qint64 nowUnix() { return qint64(Utils::GetUnixTimeFromDate(Date::now())); }
    // A phone's document that deletes the session, dated that many seconds ago.
    static QByteArray deletion(const QString& uid, qint64 secondsAgo) {
        const qint64 now = nowUnix();
        return QStringLiteral("<bellwick-sync version=\"1\" master=\"yes\" changesSince=\"%1\" changesUntil=\"%2\">"
                              "<categories/><projects/><sessions/><expenses/><deleted-objects>"
                              "<o uid=\"%3\" date=\"%4\"/></deleted-objects></bellwick-sync>")
            .arg(now - 3600)
            .arg(now)
            .arg(uid)
            .arg(now - secondsAgo)
            .toUtf8();
    }
};

TEST_F(PhoneDeletionOfWorkNotYetHere, OtherComputer) {
    if (!isOther())
        GTEST_SKIP() << "started by PhoneDeletionOfWorkNotYetHere.TheLaterOfDeletionAndChangeStandsOnBoth";
    // "phone-delete|<uid>|<seconds ago>": B's phone's deletion reaches B now.
    // "notes-of|<uid>": the session's notes, "none" when it is not live here.
    // "registered|<uid>": whether B's deleted-items registry holds the UID.
    // "cut|<uid>", "paste-back|<uid>": the session list's Cut of the session
    // and its Paste, which brings the cut session back where it was.
    serveAsOther([this](const QString& line) -> QStringList {
        const QStringList f = line.split('|');
        if (f[0] == "phone-delete")
            return fromPhone(deletion(f.value(1), f.value(2).toLongLong()));
        if (f[0] == "notes-of")
            return {notesOf(f.value(1))};
        if (f[0] == "registered")
            return {app->DeletedItems->HaveUID(f.value(1)) ? "yes" : "no"};
        if (f[0] == "cut" || f[0] == "paste-back") {
            // The clipboard holds the cut session itself, as the list's Cut
            // leaves it, whatever the store does with it meanwhile.
            static QHash<QString, std::shared_ptr<Session>> clipboard;
            const auto s = f[0] == "cut" ? app->SessionKeeper->GetSession(f.value(1)) : clipboard.value(f.value(1));
            if (!s)
                return {QStringLiteral("no such session")};
            if (f[0] == "cut") {
                clipboard.insert(f.value(1), s);
                s->Delete(false, nullptr, true, false);
            } else {
                s->UnDelete();
                s->Update(true, false, std::nullopt, true);
            }
            flush();
            return {};
        }
        return carryOut(line);
    });
}

// E1, E2: A makes the sessions at 100 s and syncs; A edits
// E2's at 200 s and syncs at 205 s. The phone's deletions are dated 150 s and
// reach B at 250 s, before B has synced since A made the sessions; B syncs at
// 255 s, A at 270 s, B again at 280 s.
TEST_F(PhoneDeletionOfWorkNotYetHere, TheLaterOfDeletionAndChangeStandsOnBoth) {
    if (isOther())
        GTEST_SKIP();
    const struct {
        const char* id;
        const char* notes;
        bool editedOnA;
        const char* stands;
        bool registeredOnB;
    } rows[] = {
        {"E1 deleted on the phone after its last change", "one", false, "none", true},
        {"E2 changed on A after the phone's deletion", "two", true, "A's two", false},
    };
    startServersAndSignIn(600);
    at(50);
    // B signs in while the account holds none of the sessions.
    startOther(QStringLiteral("PhoneDeletionOfWorkNotYetHere.OtherComputer"));
    ASSERT_EQ(onOther({"sync"}), QStringList{"synced"});

    at(100);
    const auto p = newProject(QStringLiteral("Shared"));
    QStringList uids;
    for (const auto& row : rows)
        uids << newSession(p, 600, QString::fromLatin1(row.notes))->UID;
    flush();
    ASSERT_TRUE(cycle()) << dravik->mLastResult.toStdString();
    at(200);
    for (const auto& row : rows)
        if (row.editedOnA)
            ASSERT_EQ(carryOut(QStringLiteral("notes|%1|A's %1").arg(QLatin1String(row.notes))), QStringList());
    flush();
    at(205);
    ASSERT_TRUE(cycle()) << dravik->mLastResult.toStdString();

    QStringList onB{QStringLiteral("at|250")};
    for (const QString& uid : uids)
        onB << QStringLiteral("phone-delete|%1|100").arg(uid);
    onB << QStringLiteral("at|255") << QStringLiteral("sync");
    const QStringList answered = onOther(onB);
    EXPECT_EQ(answered, (QStringList{"applied", "applied", "synced"})) << answered.join('\n').toStdString();

    at(270);
    ASSERT_TRUE(cycle()) << dravik->mLastResult.toStdString();
    QStringList afterwards{QStringLiteral("at|280"), QStringLiteral("sync")};
    for (const QString& uid : uids)
        afterwards << QStringLiteral("notes-of|%1").arg(uid) << QStringLiteral("registered|%1").arg(uid);
    const QStringList onBAfter = onOther(afterwards);
    at(290);
    ASSERT_TRUE(cycle()) << dravik->mLastResult.toStdString();

    ASSERT_EQ(onBAfter.size(), 1 + 2 * int(std::size(rows))) << onBAfter.join('\n').toStdString();
    EXPECT_EQ(onBAfter[0], "synced");
    for (size_t i = 0; i < std::size(rows); ++i) {
        SCOPED_TRACE(rows[i].id);
        EXPECT_EQ(onBAfter[int(1 + 2 * i)].toStdString(), rows[i].stands) << "on B, where the phone deleted it";
        EXPECT_EQ(onBAfter[int(2 + 2 * i)] == "yes", rows[i].registeredOnB) << "B's list of deleted records";
        EXPECT_EQ(notesOf(uids[int(i)]).toStdString(), rows[i].stands) << "on A, where it was made";
    }
    stopOther();
}

// E3, E4 (the same kind beside E1): the phone deletes a category and a
// project B has not received yet, dated 150 s, after A made them at 100 s;
// the deletions reach B at 250 s, before B's sync at 255 s. Neither comes
// back on B, and both leave A; the category and project made beside them
// stay on both.
TEST_F(PhoneDeletionOfWorkNotYetHere, ACategoryOrProjectDeletedOnThePhoneBeforeItArrivedStaysDeleted) {
    if (isOther())
        GTEST_SKIP();
    startServersAndSignIn(600);
    at(50);
    startOther(QStringLiteral("PhoneDeletionOfWorkNotYetHere.OtherComputer"));
    ASSERT_EQ(onOther({"sync"}), QStringList{"synced"});

    at(100);
    const struct {
        const char* id;
        QString uid;
    } rows[] = {
        {"E3 category", newCategory(QStringLiteral("PhoneGoneC"), Currency::fromCents(5000))->UID()},
        {"E4 project", newProject(QStringLiteral("PhoneGoneP"))->UID()},
    };
    ASSERT_TRUE(onThis({"category|PhoneKeptC|4000", "project|PhoneKeptP"}).isEmpty());
    flush();
    ASSERT_TRUE(cycle()) << dravik->mLastResult.toStdString();

    QStringList onB{QStringLiteral("at|250")};
    for (const auto& row : rows)
        onB << QStringLiteral("phone-delete|%1|100").arg(row.uid);
    onB << QStringLiteral("at|255") << QStringLiteral("sync");
    const QStringList answered = onOther(onB);
    EXPECT_EQ(answered, (QStringList{"applied", "applied", "synced"})) << answered.join('\n').toStdString();
    at(270);
    ASSERT_TRUE(cycle()) << dravik->mLastResult.toStdString();
    QStringList afterwards{QStringLiteral("at|280"), QStringLiteral("sync"), QStringLiteral("describe|Phone")};
    for (const auto& row : rows)
        afterwards << QStringLiteral("registered|%1").arg(row.uid);
    const QStringList onBAfter = onOther(afterwards);
    at(290);
    ASSERT_TRUE(cycle()) << dravik->mLastResult.toStdString();

    const QStringList kept{"category KeptC 4000", "project KeptP"};
    EXPECT_EQ(onBAfter, (QStringList{"synced"} + kept + QStringList{"yes", "yes"}))
        << "on B, where the phone deleted them: " << onBAfter.join('\n').toStdString();
    EXPECT_EQ(recordsNamed(QStringLiteral("Phone")), kept) << "on A, where they were made";
    stopOther();
}

// C1 (the same kind beside E1, for the other sort of work): the phone deletes
// an expense B has not received yet, dated 150 s, after A made it at 100 s;
// an expense A edits at 200 s, after that deletion, is the later word. The
// deleted one does not come back on B (its amount would be billed there and
// go back to the phone) and it leaves A; the edited one stays on both.
TEST_F(PhoneDeletionOfWorkNotYetHere, AnExpenseDeletedOnThePhoneBeforeItArrivedStaysDeleted) {
    if (isOther())
        GTEST_SKIP();
    const struct {
        const char* id;
        const char* notes;
        bool editedOnA;
        const char* stands;
        bool registeredOnB;
    } rows[] = {
        {"C1 expense deleted on the phone after its last change", "taxi", false, "none", true},
        {"C1 expense changed on A after the phone's deletion", "hotel", true, "A's hotel", false},
    };
    startServersAndSignIn(600);
    at(50);
    startOther(QStringLiteral("PhoneDeletionOfWorkNotYetHere.OtherComputer"));
    ASSERT_EQ(onOther({"sync"}), QStringList{"synced"});

    at(100);
    const auto p = newProject(QStringLiteral("Travel"));
    QStringList uids;
    for (const auto& row : rows) {
        const auto e = p->AddExpense(Date::now(), 0, QString::fromLatin1(row.notes), nullptr, Currency::fromCents(4250),
                                     Currency(), QString(), true, false, nullptr, false, QString(), true);
        ASSERT_TRUE(e) << row.id;
        uids << e->UID;
    }
    flush();
    ASSERT_TRUE(cycle()) << dravik->mLastResult.toStdString();
    at(200);
    for (const auto& row : rows)
        if (row.editedOnA)
            ASSERT_EQ(carryOut(QStringLiteral("notes|%1|A's %1").arg(QLatin1String(row.notes))), QStringList());
    flush();
    at(205);
    ASSERT_TRUE(cycle()) << dravik->mLastResult.toStdString();

    QStringList onB{QStringLiteral("at|250")};
    for (const QString& uid : uids)
        onB << QStringLiteral("phone-delete|%1|100").arg(uid);
    onB << QStringLiteral("at|255") << QStringLiteral("sync");
    const QStringList answered = onOther(onB);
    EXPECT_EQ(answered, (QStringList{"applied", "applied", "synced"})) << answered.join('\n').toStdString();

    at(270);
    ASSERT_TRUE(cycle()) << dravik->mLastResult.toStdString();
    QStringList afterwards{QStringLiteral("at|280"), QStringLiteral("sync")};
    for (const QString& uid : uids)
        afterwards << QStringLiteral("notes-of|%1").arg(uid) << QStringLiteral("registered|%1").arg(uid);
    const QStringList onBAfter = onOther(afterwards);
    at(290);
    ASSERT_TRUE(cycle()) << dravik->mLastResult.toStdString();

    ASSERT_EQ(onBAfter.size(), 1 + 2 * int(std::size(rows))) << onBAfter.join('\n').toStdString();
    EXPECT_EQ(onBAfter[0], "synced");
    for (size_t i = 0; i < std::size(rows); ++i) {
        SCOPED_TRACE(rows[i].id);
        EXPECT_EQ(onBAfter[int(1 + 2 * i)].toStdString(), rows[i].stands) << "on B, where the phone deleted it";
        EXPECT_EQ(onBAfter[int(2 + 2 * i)] == "yes", rows[i].registeredOnB) << "B's list of deleted records";
        EXPECT_EQ(notesOf(uids[int(i)]).toStdString(), rows[i].stands) << "on A, where it was made";
    }
    const auto kept = app->SessionKeeper->GetSession(uids[1]);
    ASSERT_TRUE(kept && kept->IsExpense());
    EXPECT_EQ(kept->ExpenseAmount(), Currency::fromCents(4250)) << "the edited expense keeps its amount";
    stopOther();
}

// C3 (an undo meeting the deletion's echo): both computers hold the session;
// the user cuts it on B at 250 s, B syncs at 255 s and A takes the deletion
// at 270 s. The user pastes it back on B at 275 s (the cut was a slip); after
// B's sync at 280 s and A's at 290 s it is live on both, with its notes, and
// B no longer counts it as deleted.
TEST_F(PhoneDeletionOfWorkNotYetHere, ASessionPastedBackAfterItsDeletionWentUpIsLiveOnBoth) {
    if (isOther())
        GTEST_SKIP();
    startServersAndSignIn(600);
    at(50);
    startOther(QStringLiteral("PhoneDeletionOfWorkNotYetHere.OtherComputer"));
    at(100);
    const QString uid = newSession(newProject(QStringLiteral("Shared")), 600, QStringLiteral("slip"))->UID;
    flush();
    ASSERT_TRUE(cycle()) << dravik->mLastResult.toStdString();
    ASSERT_EQ(onOther({"at|110", "sync", "notes-of|" + uid}), (QStringList{"synced", "slip"}));

    const QStringList cut = onOther({"at|250", "cut|" + uid, "at|255", "sync", "notes-of|" + uid});
    EXPECT_EQ(cut, (QStringList{"synced", "none"}));
    at(270);
    ASSERT_TRUE(cycle()) << dravik->mLastResult.toStdString();
    EXPECT_EQ(notesOf(uid), QStringLiteral("none")) << "the cut reached A";

    const QStringList back = onOther({"at|275", "paste-back|" + uid, "at|280", "sync", "notes-of|" + uid,
                                      "registered|" + uid});
    at(290);
    ASSERT_TRUE(cycle()) << dravik->mLastResult.toStdString();
    EXPECT_EQ(back, (QStringList{"synced", "slip", "no"})) << "on B, where it was pasted back";
    EXPECT_EQ(notesOf(uid), QStringLiteral("slip")) << "on A";
    stopOther();
}

}  // namespace
