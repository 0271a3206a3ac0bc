// One record changed here and on the phone between two syncs: the later
// change decides, a deletion included, and work the phone records after a
// deletion made here is not thrown away with the record it names.
#include "tests/sync/device/DeviceSyncFixture.h"

#include <string_view>

class OneRecordChangedOnBothSides : public DeviceSyncFixture {
protected:
    void SetUp() override {
        DeviceSyncFixture::SetUp();
        File::FileLoaded = true;
    }
    static QString flipped(const QString& uid) { return uid.toLower() == uid ? uid.toUpper() : uid.toLower(); }
    static QByteArray phoneSession(const QString& uid, const QString& project, qint64 edited) {
        return "<s uid=\"" + uid.toUtf8() + "\"><notes>logged on the phone</notes><projectUID>" + project.toUtf8() +
               "</projectUID><date>" + QByteArray::number(edited - 600) +
               "</date><duration>600</duration><rate>70</rate><lastModified>" + QByteArray::number(edited) +
               "</lastModified></s>";
    }
};

// X10 (added after reading the tests): the user deletes a project here; the
// phone, not yet told, logs ten minutes on it afterwards (or before). Work
// logged after the deletion is the later change: its ten minutes stay, in
// the project brought back or under "No Project", and never vanish as work of
// an unknown project. Work logged before the deletion goes with the project.
TEST_F(OneRecordChangedOnBothSides, WorkLoggedOnThePhoneAfterItsProjectWasDeletedHereStays) {
    const struct {
        const char* id;
        qint64 logged;      // on the phone, seconds after the deletion here
        bool withProject;   // the phone also sends the project (renamed then)
        bool stays;
    } rows[] = {
        {"logged after the deletion", 60, false, true},
        {"logged after the deletion, the project renamed with it", 60, true, true},
        {"logged before the deletion", -3600, false, false},
        {"the session synced before, edited on the phone after the deletion", 60, false, true},
        {"logged after the deletion, the project's UID in other letter case", 60, false, true},
    };
    int n = 0;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.id);
        auto p = newProject(QStringLiteral("Shared %1").arg(++n));
        auto old = newSession(p, 1800, QStringLiteral("synced before"));
        flush();
        old->Update(false, false, Date::fromUnixSeconds(nowUnix(-86400), 0), true);
        const QString projectUid = p->UID();
        const QString oldUid = old->UID;
        old.reset();
        const qint64 deletedAt = qint64(Date::now().UnixSeconds());
        app->ProjectKeeper->Delete(p, std::nullopt, true);
        flush();
        p.reset();
        advance(120);
        const qint64 logged = deletedAt + row.logged;
        const bool edited = std::string_view(row.id).find("synced before") != std::string_view::npos;
        const QString uid = edited ? oldUid : QStringLiteral("S-phone-%1").arg(n);
        const QByteArray project =
            row.withProject ? "<project uid=\"" + projectUid.toUtf8() + "\"><name>Renamed " + QByteArray::number(n) +
                                  "</name><lastModified>" + QByteArray::number(logged) +
                                  "</lastModified><notes></notes><menuOrder>1</menuOrder></project>"
                            : QByteArray();
        const bool otherCase = std::string_view(row.id).find("letter case") != std::string_view::npos;
        apply(doc({}, project, phoneSession(uid, otherCase ? flipped(projectUid) : projectUid, logged)));
        flush();
        const auto s = app->SessionKeeper->GetSession(uid);
        if (!row.stays) {
            EXPECT_TRUE(!s || s->Deleted());
            continue;
        }
        ASSERT_TRUE(s && !s->Deleted()) << "the phone's later work was dropped";
        EXPECT_EQ(s->DurationNotIncludingRunningTimer(), 600);
        ASSERT_TRUE(s->myProject());
        EXPECT_TRUE(s->myProject()->HaveSession(s));
        EXPECT_FALSE(s->myProject()->Deleted());
        // Under "No Project" or its project brought back, it goes to the
        // phone again at the next sync, stamped after the phone's change.
        EXPECT_GT(s->GetLastModified().UnixSeconds(), double(logged) - 1);
        const QByteArray next =
            myXMLDocSync(Date::fromUnixSeconds(Date::now().UnixSeconds() - 1, 0), QStringLiteral("phone")).ToXML();
        EXPECT_TRUE(next.contains("<s uid=\"" + uid.toUtf8() + "\">")) << next.toStdString();
        if (edited)
            continue;
        // The session synced before the deletion stays deleted.
        const auto gone = app->SessionKeeper->GetSession(oldUid);
        EXPECT_TRUE(!gone || gone->Deleted());
    }
}

// X4, X5: a session or expense the user deletes here, which the phone edits
// before or after the deletion; and the same kind of record under a project
// deleted here (X10 for expenses).
TEST_F(OneRecordChangedOnBothSides, ADeletionHereAgainstThePhonesEditOfTheRecord) {
    const struct {
        const char* id;
        bool expense;
        bool projectDeleted;  // else the record alone is deleted
        qint64 edited;        // on the phone, seconds after the deletion
        bool stays;
    } rows[] = {
        {"X4 a session edited before its deletion", false, false, -60, false},
        {"X5 a session edited after its deletion", false, false, 60, true},
        {"X5 an expense edited after its deletion", true, false, 60, true},
        {"X5 a session edited after its deletion, its UID in other letter case", false, false, 60, true},
        {"X10 a new expense logged after its project's deletion", true, true, 60, true},
    };
    int n = 0;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.id);
        auto p = newProject(QStringLiteral("Kept %1").arg(++n));
        std::shared_ptr<Session> s =
            row.expense ? p->AddExpense(Date::now(), 0, QStringLiteral("synced"), nullptr, Currency::fromUnits(10),
                                        Currency(), QString(), true, false, nullptr, false, QString(), true)
                        : newSession(p, 1800, QStringLiteral("synced"));
        flush();
        s->Update(false, false, Date::fromUnixSeconds(nowUnix(-86400), 0), true);
        const QString projectUid = p->UID();
        const QString uid = row.projectDeleted ? QStringLiteral("E-new-%1").arg(n) : s->UID;
        const qint64 deletedAt = qint64(Date::now().UnixSeconds());
        if (row.projectDeleted) {
            s.reset();
            app->ProjectKeeper->Delete(p, std::nullopt, true);
            p.reset();
        } else {
            s->Delete(false, nullptr, true, false);
            s.reset();
        }
        flush();
        advance(120);
        const qint64 edited = deletedAt + row.edited;
        const QByteArray tag = row.expense ? "e" : "s";
        const bool otherCase = std::string_view(row.id).find("letter case") != std::string_view::npos;
        const QString sentUid = otherCase ? flipped(uid) : uid;
        const QByteArray element = "<" + tag + " uid=\"" + sentUid.toUtf8() + "\"><notes>edited on the phone</notes>" +
                                   "<projectUID>" + projectUid.toUtf8() + "</projectUID><date>" +
                                   QByteArray::number(edited - 600) + "</date>" +
                                   (row.expense ? QByteArray("<amount>42.5</amount>")
                                                : QByteArray("<duration>5400</duration><rate>70</rate>")) +
                                   "<lastModified>" + QByteArray::number(edited) + "</lastModified></" + tag + ">";
        apply(row.expense ? doc({}, {}, {}, element) : doc({}, {}, element));
        flush();
        const auto now = app->SessionKeeper->GetSession(uid);
        if (!row.stays) {
            EXPECT_TRUE(!now || now->Deleted());
            EXPECT_TRUE(app->DeletedItems->HaveUID(uid));
            continue;
        }
        ASSERT_TRUE(now && !now->Deleted());
        EXPECT_EQ(now->Comment(), QStringLiteral("edited on the phone"));
        EXPECT_FALSE(app->DeletedItems->HaveUID(uid));
        if (row.expense)
            EXPECT_EQ(now->ExpenseAmount(), Currency::fromRaw(425000));
        else
            EXPECT_EQ(now->DurationNotIncludingRunningTimer(), 5400);
        ASSERT_TRUE(now->myProject());
        EXPECT_TRUE(now->myProject()->HaveSession(now));
    }
}

// X11 (added after reading the tests): a phone's deletion dated far ahead of
// our clock (a wrong clock, a stamp no clock gives) claims no date. Filed at
// that date, it would outrank every later change: another phone's edit of
// the record made after the deletion reached us would be dropped for ever.
TEST_F(OneRecordChangedOnBothSides, ADeletionDatedAheadOfOurClockDoesNotOutrankLaterEdits) {
    const char* dates[] = {"99999999999", "253402300799", "1e12"};
    int n = 0;
    for (const char* date : dates) {
        SCOPED_TRACE(date);
        auto p = newProject(QStringLiteral("Ahead %1").arg(++n));
        auto s = newSession(p, 1800, QStringLiteral("synced"));
        flush();
        s->Update(false, false, Date::fromUnixSeconds(nowUnix(-86400), 0), true);
        const QString uid = s->UID;
        s.reset();
        apply(doc({}, {}, {}, {}, "<o uid=\"" + uid.toUtf8() + "\" date=\"" + date + "\"/>"));
        flush();
        const auto filed = app->DeletedItems->GetDateChanged(uid);
        if (filed)
            EXPECT_LE(filed->UnixSeconds(), Date::now().UnixSeconds() + 60);
        advance(120);
        const qint64 edited = qint64(Date::now().UnixSeconds()) - 10;
        apply(doc({}, {},
                  "<s uid=\"" + uid.toUtf8() + "\"><notes>edited on phone B</notes><projectUID>" + p->UID().toUtf8() +
                      "</projectUID><date>" + QByteArray::number(edited - 600) +
                      "</date><duration>5400</duration><lastModified>" + QByteArray::number(edited) +
                      "</lastModified></s>"));
        flush();
        const auto now = app->SessionKeeper->GetSession(uid);
        ASSERT_TRUE(now && !now->Deleted()) << "the later edit was dropped";
        EXPECT_EQ(now->Comment(), QStringLiteral("edited on phone B"));
        EXPECT_EQ(now->DurationNotIncludingRunningTimer(), 5400);
    }
}

// X10, beside it: a project deleted here with its sessions moved to another
// project takes the phone's later work there too, not to "No Project".
TEST_F(OneRecordChangedOnBothSides, WorkLoggedOnAProjectDeletedIntoAnotherGoesThere) {
    auto gone = newProject(QStringLiteral("Gone"));
    auto kept = newProject(QStringLiteral("Kept"));
    newSession(gone, 900, QStringLiteral("moved"));
    flush();
    const QString goneUid = gone->UID();
    app->ProjectKeeper->Delete(gone, std::nullopt, true, kept);
    gone.reset();
    flush();
    advance(120);
    apply(doc({}, {}, phoneSession(QStringLiteral("S-after-move"), goneUid, qint64(Date::now().UnixSeconds()) - 60)));
    flush();
    const auto s = app->SessionKeeper->GetSession(QStringLiteral("S-after-move"));
    ASSERT_TRUE(s);
    EXPECT_EQ(s->myProject(), kept);
    EXPECT_EQ(s->DurationNotIncludingRunningTimer(), 600);
}
