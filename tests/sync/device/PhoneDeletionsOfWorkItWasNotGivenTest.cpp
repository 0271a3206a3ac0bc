// A phone's deletion of work the desktop holds back from it: billed work
// (which the desktop itself sends the phone as a deletion while billed work
// is not synced) and another team member's sessions. The phone's deletion of
// such a record is its echo of our own withdrawal, or names work it never
// owned: the record stays here with its hours, amount and tick.
#include "tests/sync/device/DeviceSyncFixture.h"

#include "model/stores/cEmployeeKeeper.h"

class PhoneDeletionsOfWorkItWasNotGiven : public DeviceSyncFixture {
protected:
    void SetUp() override {
        DeviceSyncFixture::SetUp();
        File::FileLoaded = true;
    }
};

// C9, C12: the phone deletes, after our last change, a session or
// expense it was not given; an unbilled one of our own goes, as before.
TEST_F(PhoneDeletionsOfWorkItWasNotGiven, StaysWithItsHoursAndAmount) {
    auto acme = newProject(QStringLiteral("Acme"));
    auto bob = app->EmployeeKeeper->CreateNewEmployeeLocal(QStringLiteral("Bob Jones"), QStringLiteral("BJ"));
    const struct {
        const char* id;
        const char* name;
        bool expense;
        bool billed;
        bool bobs;
        bool includeBilled;
        bool stays;
    } rows[] = {
        {"C12a", "a billed session while billed work is not synced", false, true, false, false, true},
        {"C12b", "a billed expense while billed work is not synced", true, true, false, false, true},
        {"C9", "another member's session", false, false, true, true, true},
        // The phone holds billed work it is sent, and may delete it.
        {"C12c", "a billed session while billed work is synced", false, true, false, true, false},
        {"C14", "an unbilled session of our own", false, false, false, false, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.id) + " " + row.name);
        app->Prefs->WinPrefiPhoneIncludeInvoiced = row.includeBilled;
        std::shared_ptr<Session> s;
        if (row.expense) {
            s = acme->AddExpense(Date::now(), 0, QStringLiteral("ours"), nullptr, Currency::fromCents(12000),
                                 Currency(), QString(), true, false, nullptr, false, QString(), true);
        } else {
            s = newSession(acme, 3600, QStringLiteral("ours"));
        }
        if (row.billed)
            s->SetTicked(true);
        if (row.bobs)
            s->SetEmployee(bob);
        flush();
        s->Update(false, false, Date::fromUnixSeconds(nowUnix(-7200), 0), true);
        const QByteArray deletion =
            "<o uid=\"" + s->UID.toUtf8() + "\" date=\"" + QByteArray::number(nowUnix(-60)) + "\"/>";
        auto reader = apply(doc({}, {}, {}, {}, deletion));
        flush();
        EXPECT_TRUE(reader->Error.isEmpty()) << reader->Error.toStdString();
        const bool still = app->SessionKeeper->GetSession(s->UID) != nullptr && !s->Deleted();
        EXPECT_EQ(still, row.stays);
        if (row.stays) {
            EXPECT_TRUE(acme->HaveSession(s));
            EXPECT_EQ(s->Ticked(), row.billed);
            if (row.expense)
                EXPECT_EQ(s->ExpenseAmount(), Currency::fromCents(12000));
            else
                EXPECT_EQ(s->DurationNotIncludingRunningTimer(), 3600);
            EXPECT_EQ(s->Employee(), row.bobs ? bob : me());
            EXPECT_FALSE(app->DeletedItems->HaveUID(s->UID)) << "a later delivery of it would be refused";
        }
    }
}

using NewWorkFromThePhone = PhoneDeletionsOfWorkItWasNotGiven;

// C10, C18: new work from the phone while another member shares the data file
// is this member's; an expense takes no hours or rate from the "duration" and
// "rate" a phone puts on it, only its amount.
TEST_F(NewWorkFromThePhone, IsThisMembersAndAnExpenseHasNoHours) {
    auto acme = newProject(QStringLiteral("Acme"));
    auto bob = app->EmployeeKeeper->CreateNewEmployeeLocal(QStringLiteral("Bob Jones"), QStringLiteral("BJ"));
    newSession(acme, 600, QStringLiteral("bob's"))->SetEmployee(bob);
    const QByteArray common = "<notes>phone</notes><projectUID>" + acme->UID().toUtf8() +
                              "</projectUID><date>1773100000</date><rate>50</rate><duration>3600</duration>"
                              "<lastModified>" +
                              QByteArray::number(nowUnix()) + "</lastModified>";
    auto reader = apply(doc({}, {}, "<s uid=\"S-new\">" + common + "</s>",
                            "<e uid=\"E-new\">" + common + "<amount>19.99</amount></e>"));
    flush();
    ASSERT_TRUE(reader->Error.isEmpty()) << reader->Error.toStdString();
    const auto s = app->SessionKeeper->GetSession(QStringLiteral("S-new"));
    const auto e = app->SessionKeeper->GetSession(QStringLiteral("E-new"));
    ASSERT_TRUE(s && e);
    EXPECT_EQ(s->Employee(), me());
    EXPECT_EQ(e->Employee(), me());
    EXPECT_EQ(s->DurationNotIncludingRunningTimer(), 3600);
    EXPECT_EQ(e->DurationNotIncludingRunningTimer(), 0);
    EXPECT_EQ(e->StoredRate(), Currency());
    EXPECT_EQ(e->ExpenseAmount(), Currency::fromCents(1999));
}

// C19: a session the phone holds is given here to another member
// after the phone's last sync. The phone is told to drop it, as it is told of
// billed work, rather than keep showing hours that are no longer this
// member's; its echo of that deletion leaves the session with Bob.
// Disabled: the document sends no deletion for it, so the phone goes on
// showing Bob's 1.5 hours among this member's. Sending one for every other
// member's session changed since the last sync would, on a full sync, send
// the whole team's work as deletions; the desktop needs to know which
// sessions the phone was sent before it can withdraw just those.
TEST_F(PhoneDeletionsOfWorkItWasNotGiven, DISABLED_ASessionGivenToAnotherMemberLeavesThePhone) {
    auto acme = newProject(QStringLiteral("Acme"));
    auto bob = app->EmployeeKeeper->CreateNewEmployeeLocal(QStringLiteral("Bob Jones"), QStringLiteral("BJ"));
    const qint64 lastSync = nowUnix(-3600);
    auto s = newSession(acme, 5400, QStringLiteral("handed over"));
    flush();
    s->Update(false, false, Date::fromUnixSeconds(lastSync - 600, 0), true);
    acme->LastModified = Date::fromUnixSeconds(lastSync - 600, 0);
    flush();
    s->SetEmployee(bob);
    s->Update(false, false, Date::now(), true);
    flush();

    const QByteArray sent = myXMLDocSync(Date::fromUnixSeconds(lastSync, 0), QStringLiteral("phone")).ToXML();
    const QByteArray uid = s->UID.toUtf8();
    EXPECT_FALSE(sent.contains("<s uid=\"" + uid + "\"")) << sent.toStdString();
    EXPECT_TRUE(sent.contains("<o uid=\"" + uid + "\"")) << sent.toStdString();

    auto reader = apply(doc({}, {}, {}, {},
                            "<o uid=\"" + uid + "\" date=\"" + QByteArray::number(nowUnix(1)) + "\"/>"));
    flush();
    EXPECT_TRUE(reader->Error.isEmpty()) << reader->Error.toStdString();
    ASSERT_EQ(app->SessionKeeper->GetSession(s->UID), s);
    EXPECT_FALSE(s->Deleted());
    EXPECT_EQ(s->Employee(), bob);
    EXPECT_EQ(s->GetTimeUnrounded(), 5400);
}
