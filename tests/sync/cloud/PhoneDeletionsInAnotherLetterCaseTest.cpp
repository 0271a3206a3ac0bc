// One account on two computers; B's paired phone reports deletions of work B
// has not received yet, naming each record by its UID in another letter case
// than the computers use (a phone may keep UIDs in lower case). The phone's
// deletion is later than the records' last change: once the records reach B
// from the cloud they must not come back there (from where they would go to
// the phone again), and they leave A too, just as a deletion under the
// record's own spelling of the UID does. Records made beside them stay.
#include "tests/sync/cloud/TwoComputers.h"

#include "core/changes/DeletedItemsKeeper.h"
#include "core/utils/UtilsDates.h"
#include "model/session/Expense.h"

namespace {

class PhoneDeletionsInAnotherLetterCase : public TwoComputers {
protected:
    QString notesOf(const QString& uid) {
        const auto s = app->SessionKeeper->GetSession(uid);
        return s && !s->Deleted() ? s->Comment() : QStringLiteral("none");
    }
    static qint64 nowUnix() { return qint64(Utils::GetUnixTimeFromDate(Date::now())); }
    // A phone's document that deletes these UIDs, dated that many seconds ago.
    static QByteArray deletions(const QStringList& uids, qint64 secondsAgo) {
        const qint64 now = nowUnix();
        QString objects;
        for (const QString& uid : uids)
            objects += QStringLiteral("<o uid=\"%1\" date=\"%2\"/>").arg(uid).arg(now - secondsAgo);
        return QStringLiteral("<bellwick-sync version=\"1\" master=\"yes\" changesSince=\"%1\" changesUntil=\"%2\">"
                              "<categories/><projects/><sessions/><expenses/><deleted-objects>%3</deleted-objects>"
                              "</bellwick-sync>")
            .arg(now - 3600)
            .arg(now)
            .arg(objects)
            .toUtf8();
    }
};

TEST_F(PhoneDeletionsInAnotherLetterCase, OtherComputer) {
    if (!isOther())
        GTEST_SKIP() << "started by the tests of PhoneDeletionsInAnotherLetterCase";
    // "phone-delete|<uid>,<uid>...|<seconds ago>": B's phone's deletions
    // reach B now. "notes-of|<uid>": the session's notes, "none" when it is
    // not live here.
    serveAsOther([this](const QString& line) -> QStringList {
        const QStringList f = line.split('|');
        if (f[0] == "phone-delete")
            return fromPhone(deletions(f.value(1).split(','), f.value(2).toLongLong()));
        if (f[0] == "notes-of")
            return {notesOf(f.value(1))};
        return carryOut(line);
    });
}

// L1-L4: A makes a session, an expense, a category and a project at 100 s and
// syncs; the phone deletes them at 150 s under their UIDs in lower case, and
// its document reaches B at 250 s, before B has synced since. B syncs at
// 255 s, A at 270 s, B again at 280 s.
TEST_F(PhoneDeletionsInAnotherLetterCase, TheDeletionsStandOnBothComputers) {
    if (isOther())
        GTEST_SKIP();
    startServersAndSignIn(600);
    at(50);
    startOther(QStringLiteral("PhoneDeletionsInAnotherLetterCase.OtherComputer"));
    ASSERT_EQ(onOther({"sync"}), QStringList{"synced"});

    at(100);
    const auto p = newProject(QStringLiteral("LcKeptP"));
    const QString session = newSession(p, 600, QStringLiteral("lc session"))->UID;
    const auto expense = p->AddExpense(Date::now(), 0, QStringLiteral("lc taxi"), nullptr, Currency::fromCents(4250),
                                       Currency(), QString(), true, false, nullptr, false, QString(), true);
    ASSERT_TRUE(expense);
    const QString category = newCategory(QStringLiteral("LcGoneC"), Currency::fromCents(5000))->UID();
    const QString project = newProject(QStringLiteral("LcGoneP"))->UID();
    ASSERT_TRUE(onThis({"category|LcKeptC|4000"}).isEmpty());
    flush();
    ASSERT_TRUE(cycle()) << dravik->mLastResult.toStdString();
    const QStringList uids{session, expense->UID, category, project};
    for (const QString& uid : uids)
        ASSERT_NE(uid, uid.toLower());

    QStringList lower;
    for (const QString& uid : uids)
        lower << uid.toLower();
    const QStringList answered = onOther({"at|250", "phone-delete|" + lower.join(',') + "|100", "at|255", "sync"});
    EXPECT_EQ(answered, (QStringList{"applied", "synced"})) << answered.join('\n').toStdString();

    at(270);
    ASSERT_TRUE(cycle()) << dravik->mLastResult.toStdString();
    const QStringList onB = onOther({"at|280", "sync", "notes-of|" + session, "notes-of|" + expense->UID,
                                     "describe|Lc"});
    at(290);
    ASSERT_TRUE(cycle()) << dravik->mLastResult.toStdString();

    const QStringList kept{"category KeptC 4000", "project KeptP"};
    EXPECT_EQ(onB, (QStringList{"synced", "none", "none"} + kept))
        << "on B, where the phone deleted them: " << onB.join('\n').toStdString();
    EXPECT_EQ(notesOf(session), QStringLiteral("none")) << "L1 the session on A";
    EXPECT_EQ(notesOf(expense->UID), QStringLiteral("none")) << "L2 the expense on A";
    EXPECT_EQ(recordsNamed(QStringLiteral("Lc")), kept) << "L3, L4 on A";
    stopOther();
}

}  // namespace
