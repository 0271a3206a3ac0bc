// One account on two computers, B with a paired phone, A with a phone of its
// own. B's phone deletes sessions within a minute of A's user editing some of
// them: the deletion reaches B before or after B's sync brings A's edit. Both
// computers end alike: an edit already on B when the deletion lands is later
// than the phone's deletion and keeps the session (with A's notes); one still
// on its way meets a deletion not yet synced, which stands over it, and B's
// sync log names the dropped change. A session deleted stays deleted, also
// when A's own phone later sends its stale copy back.
#include "tests/sync/cloud/TwoComputers.h"

#include "core/changes/DeletedItemsKeeper.h"
#include "core/utils/UtilsDates.h"

namespace {

class PhoneDeletionAgainstAnEditOnTheOtherComputer : public TwoComputers {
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
    // A phone's document holding its copy of the session, last changed that
    // many seconds ago, under its project.
    static QByteArray staleCopy(const QString& uid, const QString& projectUid, const QString& notes,
                                qint64 secondsAgo) {
        const qint64 now = nowUnix();
        return QStringLiteral("<bellwick-sync version=\"1\" master=\"yes\" changesSince=\"%1\" changesUntil=\"%2\">"
                              "<categories/><projects/><sessions><s uid=\"%3\"><notes>%4</notes>"
                              "<projectUID>%5</projectUID><date>%6</date><duration>600</duration>"
                              "<lastModified>%7</lastModified></s></sessions><expenses/><deleted-objects/>"
                              "</bellwick-sync>")
            .arg(now - 3600)
            .arg(now)
            .arg(uid, notes, projectUid)
            .arg(now - 7200)
            .arg(now - secondsAgo)
            .toUtf8();
    }
};

TEST_F(PhoneDeletionAgainstAnEditOnTheOtherComputer, OtherComputer) {
    if (!isOther())
        GTEST_SKIP() << "started by PhoneDeletionAgainstAnEditOnTheOtherComputer.BothEndAlikeWhicheverLandsFirst";
    // "phone-delete|<uid>|<seconds ago>": B's phone's deletion reaches B now.
    // "notes-of|<uid>": the session's notes, "none" when it is gone.
    // "registered|<uid>": whether B's deleted-items registry holds the UID.
    // "dropped|<uid>": whether B's sync log names the other copy's change of
    // the session as dropped for its deletion here.
    serveAsOther([this](const QString& line) -> QStringList {
        const QStringList f = line.split('|');
        if (f[0] == "phone-delete")
            return fromPhone(deletion(f.value(1), f.value(2).toLongLong()));
        if (f[0] == "notes-of")
            return {notesOf(f.value(1))};
        if (f[0] == "registered")
            return {app->DeletedItems->HaveUID(f.value(1)) ? "yes" : "no"};
        if (f[0] == "dropped")
            return {syncLogText().contains(f.value(1) + " was deleted here; the other copy's change") ? "yes" : "no"};
        return carryOut(line);
    });
}

// Cases P1 to P4: a session a row. A edits at 220 or 240 s
// (or not at all) and syncs at 245 s; the phone's deletion is dated 230 or
// 240 s and reaches B at 250 s, before B's sync at 255 s, or at 260 s, after
// it.
TEST_F(PhoneDeletionAgainstAnEditOnTheOtherComputer, BothEndAlikeWhicheverLandsFirst) {
    if (isOther())
        GTEST_SKIP();
    const struct {
        const char* id;
        const char* notes;
        qint64 editedOnA;  // 0: not edited
        qint64 deletedAt;
        qint64 reachesB;
        const char* stands;
        bool droppedOnB;  // B's sync log names A's change as dropped
    } rows[] = {
        {"P1 deleted, nobody edits", "one", 0, 230, 250, "none", false},
        {"P2 A's later edit not yet on B when the deletion lands", "two", 240, 230, 250, "none", true},
        {"P3 A's later edit on B before the deletion lands", "three", 240, 230, 260, "A's three", false},
        {"P4 A's earlier edit, then the deletion", "four", 220, 240, 250, "none", true},
    };
    startServersAndSignIn(600);
    at(100);
    const auto p = newProject(QStringLiteral("Shared"));
    QStringList uids;
    for (const auto& row : rows)
        uids << newSession(p, 600, QString::fromLatin1(row.notes))->UID;
    flush();
    ASSERT_TRUE(cycle()) << dravik->mLastResult.toStdString();
    startOther(QStringLiteral("PhoneDeletionAgainstAnEditOnTheOtherComputer.OtherComputer"));
    ASSERT_EQ(onOther({"sync"}), QStringList{"synced"});

    for (const qint64 t : {220, 240}) {
        at(t);
        for (const auto& row : rows)
            if (row.editedOnA == t)
                ASSERT_EQ(carryOut(QStringLiteral("notes|%1|A's %1").arg(QLatin1String(row.notes))), QStringList());
        flush();
    }
    at(245);
    ASSERT_TRUE(cycle()) << dravik->mLastResult.toStdString();

    QStringList onB;
    for (const qint64 t : {250, 260}) {
        onB << QStringLiteral("at|%1").arg(t);
        for (size_t i = 0; i < std::size(rows); ++i)
            if (rows[i].reachesB == t)
                onB << QStringLiteral("phone-delete|%1|%2").arg(uids[i]).arg(t - rows[i].deletedAt);
        onB << QStringLiteral("at|%1").arg(t + 5) << QStringLiteral("sync");
    }
    const QStringList answered = onOther(onB);
    EXPECT_EQ(answered.count(QStringLiteral("synced")), 2) << answered.join('\n').toStdString();
    EXPECT_EQ(answered.count(QStringLiteral("applied")), int(std::size(rows))) << answered.join('\n').toStdString();
    at(270);
    ASSERT_TRUE(cycle()) << dravik->mLastResult.toStdString();

    // A's own phone still holds every session as it was before all this: its
    // copy, older than each change above, brings nothing back.
    at(280);
    for (size_t i = 0; i < std::size(rows); ++i)
        EXPECT_EQ(fromPhone(staleCopy(uids[i], p->UID(), QString::fromLatin1(rows[i].notes), 280 - 150)),
                  QStringList{"applied"});
    at(290);
    ASSERT_TRUE(cycle()) << dravik->mLastResult.toStdString();

    QStringList ask{QStringLiteral("at|300"), QStringLiteral("sync")};
    for (const QString& uid : uids)
        ask << "notes-of|" + uid << "registered|" + uid << "dropped|" + uid;
    const QStringList onBNow = onOther(ask);
    ASSERT_EQ(onBNow.value(0), "synced") << onBNow.join('\n').toStdString();
    for (size_t i = 0; i < std::size(rows); ++i) {
        SCOPED_TRACE(rows[i].id);
        const bool gone = QLatin1String(rows[i].stands) == QLatin1String("none");
        EXPECT_EQ(onBNow.value(1 + 3 * int(i)).toStdString(), rows[i].stands) << "on B";
        EXPECT_EQ(notesOf(uids[i]).toStdString(), rows[i].stands) << "on A";
        EXPECT_EQ(onBNow.value(2 + 3 * int(i)).toStdString(), gone ? "yes" : "no") << "B's registry";
        EXPECT_EQ(onBNow.value(3 + 3 * int(i)).toStdString(), rows[i].droppedOnB ? "yes" : "no") << "B's sync log";
        EXPECT_EQ(app->DeletedItems->HaveUID(uids[i]), gone) << "A's registry";
    }
    stopOther();
}

}  // namespace
