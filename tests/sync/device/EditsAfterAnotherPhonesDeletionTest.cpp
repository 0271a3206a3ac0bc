// Two phones hold one session. Phone A deletes it; phone B, not yet told,
// edits it afterwards. Whichever order their documents arrive in, the edit
// made after the deletion is the later change and stands here, as a change
// made on this computer after a phone's deletion stands; an edit made before
// the deletion is gone with it.
#include "tests/sync/device/DeviceSyncFixture.h"

// Builds the two phones' changes as raw sync XML and applies them as separate documents to a
// record both phones already held. What decides is the time carried inside each element, not the
// order of arrival. The outcome is then read back by UID from the session keeper and the deleted
// items.
class EditsAfterAnotherPhonesDeletion : public DeviceSyncFixture {
protected:
    void SetUp() override {
        DeviceSyncFixture::SetUp();
        File::FileLoaded = true;
    }
    static QByteArray deletion(const QString& uid, qint64 date) {
        return "<o uid=\"" + uid.toUtf8() + "\" date=\"" + QByteArray::number(date) + "\"/>";
    }
    // An expense goes out as an "e" element with an amount, a session as an "s" element with
    // duration and rate, and the caller must pass it in the matching argument of doc(). Only
    // lastModified varies with the row; the date stays fixed.
    static QByteArray edit(const QString& uid, const QString& project, qint64 edited, bool expense) {
        const QByteArray tag = expense ? "e" : "s";
        return "<" + tag + " uid=\"" + uid.toUtf8() + "\"><notes>edited on phone B</notes><projectUID>" +
               project.toUtf8() + "</projectUID><date>1773100000</date>" +
               (expense ? QByteArray("<amount>42.5</amount>") : QByteArray("<duration>5400</duration><rate>70</rate>")) +
               "<lastModified>" + QByteArray::number(edited) + "</lastModified></" + tag + ">";
    }
};

TEST_F(EditsAfterAnotherPhonesDeletion, TheLaterChangeStands) {
    const qint64 deleted = nowUnix(-3600);
    // With the deletion an hour back, an edit at -60 s is later and stays, while one at -7200 s is
    // earlier and goes. In the last row both times are equal, and the deletion wins the tie.
    const struct {
        const char* id;
        qint64 edited;       // on phone B
        bool deletionFirst;  // phone A's document arrives first
        bool stays;
        bool expense = false;
    } rows[] = {
        {"W17 edited after the deletion, deletion arrives first", nowUnix(-60), true, true},
        {"W17 edited after the deletion, edit arrives first", nowUnix(-60), false, true},
        {"W18 edited before the deletion, deletion arrives first", nowUnix(-7200), true, false},
        {"W18 edited before the deletion, edit arrives first", nowUnix(-7200), false, false},
        {"W17 an expense edited after the deletion, deletion arrives first", nowUnix(-60), true, true, true},
        {"W18 an expense edited in the deletion's second, deletion arrives first", deleted, true, false, true},
    };
    int n = 0;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.id);
        auto p = newProject(QStringLiteral("Shared %1").arg(++n));
        std::shared_ptr<Session> s =
            row.expense ? p->AddExpense(Date::now(), 0, QStringLiteral("as both phones had it"), nullptr,
                                        Currency::fromUnits(10), Currency(), QString(), true, false, nullptr, false,
                                        QString(), true)
                        : newSession(p, 1800, QStringLiteral("as both phones had it"));
        flush();
        // Dated a day back, our copy is older than the deletion and than the earliest edit (two
        // hours back), so both documents bring a newer change.
        s->Update(false, false, Date::fromUnixSeconds(nowUnix(-86400), 0), true);
        const QString uid = s->UID;
        s.reset();
        const QByteArray fromA = doc({}, {}, {}, {}, deletion(uid, deleted));
        const QByteArray element = edit(uid, p->UID(), row.edited, row.expense);
        const QByteArray fromB = row.expense ? doc({}, {}, {}, element) : doc({}, {}, element);
        apply(row.deletionFirst ? fromA : fromB);
        flush();
        apply(row.deletionFirst ? fromB : fromA);
        flush();
        const auto back = app->SessionKeeper->GetSession(uid);
        // A deleted record may still be found by its UID, so null and Deleted() both count as
        // gone.
        const bool live = back && !back->Deleted();
        EXPECT_EQ(live, row.stays);
        if (!live || !row.stays)
            continue;
        EXPECT_EQ(back->Comment(), QStringLiteral("edited on phone B"));
        if (row.expense) {
            EXPECT_TRUE(back->IsExpense());
            // The raw value counts ten-thousandths: 42.5 is 425000.
            EXPECT_EQ(back->ExpenseAmount(), Currency::fromRaw(425000));
        } else {
            EXPECT_EQ(back->DurationNotIncludingRunningTimer(), 5400);
            EXPECT_EQ(back->StoredRate(), Currency::fromUnits(70));
        }
        EXPECT_TRUE(p->HaveSession(back));
        // This holds for both orders: an earlier deletion's entry is lifted by the edit, and a
        // deletion arriving late leaves none.
        EXPECT_FALSE(app->DeletedItems->HaveUID(uid)) << "a later copy of it is not refused";
    }
}
