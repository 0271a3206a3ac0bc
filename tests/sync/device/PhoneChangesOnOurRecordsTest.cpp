// A phone's changes as they land on our records: which copy wins when the
// phone's clock is off, the values a session keeps (its length, its notes
// character for character), amounts no field can hold, and the record a
// change lands on when names are twins or the project was merged here.
#include "tests/sync/device/DeviceSyncFixture.h"

#include "model/project/Project.h"
#include "model/session/Expense.h"

namespace {

class PhoneChangesOnOurRecords : public DeviceSyncFixture {
protected:
    void SetUp() override {
        DeviceSyncFixture::SetUp();
        acme = newProject(QStringLiteral("Acme"));
    }
    static QByteArray escaped(const QString& text) { return text.toHtmlEscaped().toUtf8(); }
    // A phone's session element.
    static QByteArray phoneSession(const QString& uid, const QString& projectUid, qint64 edited,
                                   const QString& notes = QStringLiteral("phone"),
                                   const QByteArray& duration = "1800", const QByteArray& lastRound = "0") {
        return "<s uid=\"" + uid.toUtf8() + "\"><notes>" + escaped(notes) + "</notes><projectUID>" +
               projectUid.toUtf8() + "</projectUID><rate>10</rate><date>1773100000</date><duration>" + duration +
               "</duration><lastRound>" + lastRound + "</lastRound><lastModified>" + QByteArray::number(edited) +
               "</lastModified></s>";
    }
    static QByteArray phoneExpense(const QString& uid, const QString& projectUid, qint64 edited,
                                   const QByteArray& amount) {
        return "<e uid=\"" + uid.toUtf8() + "\"><notes>taxi</notes><projectUID>" + projectUid.toUtf8() +
               "</projectUID><date>1773100000</date><amount>" + amount + "</amount><lastModified>" +
               QByteArray::number(edited) + "</lastModified></e>";
    }
    static QByteArray phoneProject(const QString& uid, const QString& name, const QString& notes, qint64 edited) {
        return "<project uid=\"" + uid.toUtf8() + "\"><name>" + escaped(name) + "</name><notes>" + escaped(notes) +
               "</notes><menuOrder>1</menuOrder><lastModified>" + QByteArray::number(edited) +
               "</lastModified></project>";
    }
    // A session of ours whose last change was at that unix second.
    std::shared_ptr<Session> oursEditedAt(qint64 edited, const QString& notes = QStringLiteral("ours")) {
        auto s = newSession(acme, 3600, notes);
        s->Update(false, false, Date::fromUnixSeconds(edited, 0), true);
        flush();
        return s;
    }
    std::shared_ptr<Project> acme;
};

// A1, A2: the phone's stamp is moved onto our clock before the two copies
// are compared, so a phone whose clock runs ahead does not win with a change
// that is older here, and one whose clock runs behind does.
TEST_F(PhoneChangesOnOurRecords, ThePhonesClockOffsetDecidesTheNewerCopy) {
    const qint64 ours = nowUnix(-100);
    const struct {
        const char* id;
        const char* name;
        double offset;       // our clock minus the phone's
        qint64 phoneStamp;   // on the phone's clock
        const char* notes;   // ours after
        qint64 lastModified; // ours after, on our clock
    } rows[] = {
        {"A1", "phone 30 s ahead, its change 10 s before ours", -30, nowUnix(-80), "ours", nowUnix(-100)},
        {"A2", "phone 30 s behind, its change 10 s after ours", 30, nowUnix(-120), "phone", nowUnix(-90)},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.id) + " " + row.name);
        auto s = oursEditedAt(ours);
        apply(doc({}, {}, phoneSession(s->UID, acme->UID(), row.phoneStamp)), row.offset);
        flush();
        EXPECT_EQ(s->Comment(), QString::fromLatin1(row.notes));
        EXPECT_DOUBLE_EQ(s->GetLastModified().UnixSeconds(), double(row.lastModified));
    }
}

// B1, B2, B3: a new session from the phone keeps its whole seconds less the
// phone's last rounding, and its notes character for character: markup,
// tabs, characters beyond the BMP, right-to-left text, U+2028 and 20,000
// characters.
TEST_F(PhoneChangesOnOurRecords, ANewPhoneSessionKeepsItsLengthAndNotes) {
    const QString longNotes = QString(19998, QLatin1Char('a')) + QStringLiteral("\U0001D11E");
    const struct {
        const char* id;
        QString notes;
        QByteArray duration, lastRound;
        int64_t stored;
    } rows[] = {
        {"B1", QStringLiteral("plain"), "5400.9", "600", 4800},
        {"B2", QStringLiteral("<b>Fish & \"Chips\"</b>\t\u05E9\u05DC\u05D5\u05DD \U0001D11E\u2028end"), "60", "0", 60},
        {"B3", longNotes, "3600", "0", 3600},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.id);
        const QString uid = QStringLiteral("S-new-") + QString::fromLatin1(row.id);
        apply(doc({}, {}, phoneSession(uid, acme->UID(), nowUnix(), row.notes, row.duration, row.lastRound)));
        flush();
        const auto s = app->SessionKeeper->GetSession(uid);
        ASSERT_TRUE(s);
        EXPECT_EQ(s->DurationNotIncludingRunningTimer(), row.stored);
        EXPECT_EQ(s->Comment(), row.notes);
        EXPECT_EQ(s->Comment().size(), row.notes.size());
    }
    EXPECT_EQ(longNotes.size(), 20000);
}

// B6: an amount or a length that no field can hold, sent as a newer change,
// leaves ours as it was instead of billing 1e300.
TEST_F(PhoneChangesOnOurRecords, AnAmountOrLengthBeyondItsFieldLeavesOurs) {
    apply(doc({}, {}, {}, phoneExpense(QStringLiteral("E-1"), acme->UID(), nowUnix(-60), "50")));
    flush();
    const auto expense = app->SessionKeeper->GetSession(QStringLiteral("E-1"));
    ASSERT_TRUE(expense);
    ASSERT_EQ(expense->ExpenseAmount(), Currency::fromUnits(50));
    auto session = oursEditedAt(nowUnix(-60));
    const struct {
        const char* name;
        QByteArray document;
    } rows[] = {
        {"amount 1e300", doc({}, {}, {}, phoneExpense(QStringLiteral("E-1"), acme->UID(), nowUnix(), "1e300"))},
        {"amount -1e300", doc({}, {}, {}, phoneExpense(QStringLiteral("E-1"), acme->UID(), nowUnix(), "-1e300"))},
        {"duration 1e12", doc({}, {}, phoneSession(session->UID, acme->UID(), nowUnix(), QStringLiteral("phone"),
                                                   "1e12"))},
        {"duration 1e300", doc({}, {}, phoneSession(session->UID, acme->UID(), nowUnix(), QStringLiteral("phone"),
                                                    "1e300"))},
        {"amount of 400 digits", doc({}, {}, {}, phoneExpense(QStringLiteral("E-1"), acme->UID(), nowUnix(),
                                                              QByteArray(400, '9')))},
        {"amount 1e400", doc({}, {}, {}, phoneExpense(QStringLiteral("E-1"), acme->UID(), nowUnix(), "1e400"))},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        apply(row.document);
        flush();
        EXPECT_EQ(expense->ExpenseAmount(), Currency::fromUnits(50));
        EXPECT_EQ(session->DurationNotIncludingRunningTimer(), 3600);
        EXPECT_EQ(session->Comment(), QStringLiteral("ours"));
    }
}

// A last-change stamp no date can be (past the year 9999, or too large for a
// double) claims nothing: taken as the newest stamp of all, a phone's garbled
// copy would win over every change made here.
TEST_F(PhoneChangesOnOurRecords, AStampThatIsNoDateNeverWinsOverOurChange) {
    auto session = oursEditedAt(nowUnix(-60));
    for (const QByteArray& stamp : {QByteArray("1e300"), QByteArray("1e400"), QByteArray(40, '9')}) {
        SCOPED_TRACE(stamp.toStdString());
        QByteArray element = phoneSession(session->UID, acme->UID(), 0);
        element.replace("<lastModified>0</lastModified>", "<lastModified>" + stamp + "</lastModified>");
        apply(doc({}, {}, element));
        flush();
        EXPECT_EQ(session->Comment(), QStringLiteral("ours"));
        EXPECT_EQ(session->DurationNotIncludingRunningTimer(), 3600);
    }
}

// B7: a number in exponent form is read as the number it writes, not as its
// digits before the "e": a start of "1.7731e9" is 2026-03-09, not 1970.
TEST_F(PhoneChangesOnOurRecords, ANumberInExponentFormIsReadWhole) {
    const QByteArray session = "<s uid=\"S-exp\"><notes>exp</notes><projectUID>" + acme->UID().toUtf8() +
                               "</projectUID><rate>1.25E1</rate><date>1.7731e9</date><duration>3.6e+3</duration>"
                               "<lastModified>" +
                               QByteArray::number(nowUnix()) + "</lastModified></s>";
    apply(doc({}, {}, session, phoneExpense(QStringLiteral("E-exp"), acme->UID(), nowUnix(), "2.5e1")));
    flush();
    const auto s = app->SessionKeeper->GetSession(QStringLiteral("S-exp"));
    ASSERT_TRUE(s);
    EXPECT_DOUBLE_EQ(s->TheDate().UnixSeconds(), 1773100000.0);
    EXPECT_EQ(s->DurationNotIncludingRunningTimer(), 3600);
    EXPECT_EQ(s->Rate(), Currency::fromRaw(125000));
    const auto e = app->SessionKeeper->GetSession(QStringLiteral("E-exp"));
    ASSERT_TRUE(e);
    EXPECT_EQ(e->ExpenseAmount(), Currency::fromUnits(25));
}

// A3: a phone's change to a session that is being timed (or paused) here
// takes the phone's notes and keeps the time the timer has run: the phone
// sent the length it knew before, and its last rounding of that length.
TEST_F(PhoneChangesOnOurRecords, APhonesChangeToATimedSessionKeepsTheTimedTime) {
    for (const bool paused : {false, true}) {
        SCOPED_TRACE(paused ? "paused" : "timing");
        auto s = newSession(acme, 0, QStringLiteral("ours"));
        s->StartTiming(false);
        // Timed 600 s, or 200 s and paused since.
        const int64_t timed = paused ? 200 : 600;
        advance(timed);
        if (paused)
            s->Pause(true, true);
        advance(600 - timed);
        flush();
        // Edited on the phone while the timer ran here.
        apply(doc({}, {}, phoneSession(s->UID, acme->UID(), nowUnix(300), QStringLiteral("phone"), "400", "100")));
        flush();
        EXPECT_EQ(s->Comment(), QStringLiteral("phone"));
        EXPECT_EQ(s->IsTiming(), !paused);
        EXPECT_EQ(s->IsPaused(), paused);
        EXPECT_EQ(s->DurationNotIncludingRunningTimer() + s->GetActiveTimerDuration(), timed);
        s->StopTiming(true, true);
        EXPECT_EQ(s->DurationNotIncludingRunningTimer(), timed);
        advance(-600);
    }
}

// D1: of two projects whose names differ only in letter case, a phone's new
// project takes over the one of its exact name; the other is left alone.
TEST_F(PhoneChangesOnOurRecords, APhonesProjectTakesOverTheTwinOfItsExactName) {
    for (const char* sent : {"design", "Design"}) {
        SCOPED_TRACE(sent);
        auto upper = newProject(QStringLiteral("Design"));
        upper->SetNotes(QStringLiteral("upper"));
        auto lower = newProject(QStringLiteral("design"));
        lower->SetNotes(QStringLiteral("lower"));
        const QString upperUid = upper->UID(), lowerUid = lower->UID();
        const bool takesLower = QString::fromLatin1(sent) == QLatin1String("design");
        apply(doc({}, phoneProject(QStringLiteral("P9"), QString::fromLatin1(sent), QStringLiteral("phone"),
                                   nowUnix(60))));
        flush();
        const auto taken = takesLower ? lower : upper;
        const auto other = takesLower ? upper : lower;
        EXPECT_EQ(taken->UID(), QStringLiteral("P9"));
        EXPECT_EQ(taken->Notes(), QStringLiteral("phone"));
        EXPECT_EQ(other->UID(), takesLower ? upperUid : lowerUid);
        EXPECT_EQ(other->Notes(), takesLower ? QStringLiteral("upper") : QStringLiteral("lower"));
        EXPECT_EQ(other->Name(), takesLower ? QStringLiteral("Design") : QStringLiteral("design"));
        app->ProjectKeeper->Delete(upper);
        app->ProjectKeeper->Delete(lower);
        app->DeletedItems->EraseAll();
        flush();
    }
}

// D2, D3: a phone still names a project that was merged here (once, or
// merged on into a third): its changed session and its new one land in the
// project the sessions went to, instead of being ignored as of an unknown
// project.
TEST_F(PhoneChangesOnOurRecords, APhonesSessionOfAMergedProjectLandsInItsTarget) {
    for (const bool twice : {false, true}) {
        SCOPED_TRACE(twice ? "D3 merged twice" : "D2 merged once");
        auto a = newProject(QStringLiteral("Alpha"));
        auto b = newProject(QStringLiteral("Beta"));
        auto c = newProject(QStringLiteral("Gamma"));
        auto s = newSession(a, 3600, QStringLiteral("ours"));
        s->Update(false, false, Date::fromUnixSeconds(nowUnix(-600), 0), true);
        const QString alphaUid = a->UID();
        app->ProjectKeeper->MergeProjects(b, a);
        flush();
        if (twice) {
            app->ProjectKeeper->MergeProjects(c, b);
            flush();
        }
        const auto target = twice ? c : b;
        ASSERT_TRUE(target->HaveSession(s));
        apply(doc({}, {},
                  phoneSession(s->UID, alphaUid, nowUnix()) +
                      phoneSession(QStringLiteral("S-new-") + (twice ? "2" : "1"), alphaUid, nowUnix(),
                                   QStringLiteral("new on the phone"))));
        flush();
        EXPECT_EQ(s->Comment(), QStringLiteral("phone"));
        EXPECT_TRUE(target->HaveSession(s));
        const auto added = app->SessionKeeper->GetSession(QStringLiteral("S-new-") + (twice ? "2" : "1"));
        ASSERT_TRUE(added);
        EXPECT_EQ(added->myProject(), target);
        EXPECT_EQ(added->Comment(), QStringLiteral("new on the phone"));
    }
}

}  // namespace
