// The phone is sent only part of the work here: its own member's sessions,
// and no billed ones while billed work is not synced (those it held are sent
// as deletions). What the phone sends back must neither take with it nor
// change what it was not given.
#include "tests/sync/device/DeviceSyncFixture.h"

class WorkWithheldFromThePhone : public DeviceSyncFixture {
protected:
    void SetUp() override {
        DeviceSyncFixture::SetUp();
        File::FileLoaded = true;
    }
    static QByteArray deletion(const QString& uid, qint64 date) {
        return "<o uid=\"" + uid.toUtf8() + "\" date=\"" + QByteArray::number(date) + "\"/>";
    }
};

// H41-01 .. H41-03: the phone deletes a project; the project's
// sessions it never held stay here with their hours.
TEST_F(WorkWithheldFromThePhone, AProjectsDeletionKeepsTheSessionsThePhoneWasNotSent) {
    const qint64 deleted = nowUnix(-3600);
    const Date before = Date::fromUnixSeconds(nowUnix(-7200), 0);
    auto bob = app->EmployeeKeeper->CreateNewEmployeeLocal(QStringLiteral("Bob"), QStringLiteral("BB"));
    const struct {
        const char* id;
        const char* name;
        bool otherMember;
        bool billed;
        bool includeBilled;
        bool stays;
    } rows[] = {
        {"H41-01", "another member's session", true, false, true, true},
        {"H41-02", "a billed session while billed work is not synced", false, true, false, true},
        // The phone held this one and deleted its project: it goes.
        {"H41-03", "my own session, sent to the phone", false, false, true, false},
        {"H41-03b", "a billed session while billed work is synced", false, true, true, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.id) + " " + row.name);
        app->Prefs->WinPrefiPhoneIncludeInvoiced = row.includeBilled;
        auto p = newProject(QStringLiteral("Project ") + row.id);
        auto s = newSession(p, 5400, QStringLiteral("notes of ") + row.id);
        if (row.otherMember)
            s->SetEmployee(bob);
        if (row.billed)
            s->SetTicked(true);
        flush();
        s->Update(false, false, before, true);
        p->LastModified = before;
        // What the phone was sent of this project.
        const QByteArray sent = myXMLDocSync(Date::fromUnixSeconds(nowUnix(-10000), 0), QStringLiteral("phone")).ToXML();
        const bool phoneHeldIt = sent.contains("<s uid=\"" + s->UID.toUtf8() + "\"");
        EXPECT_EQ(phoneHeldIt, !row.stays) << sent.toStdString();

        auto reader = apply(doc({}, {}, {}, {}, deletion(p->UID(), deleted)));
        flush();
        EXPECT_TRUE(reader->Error.isEmpty()) << reader->Error.toStdString();
        const bool sessionStays = app->SessionKeeper->GetSession(s->UID) != nullptr && !s->Deleted();
        EXPECT_EQ(sessionStays, row.stays);
        if (row.stays) {
            EXPECT_EQ(s->GetTimeUnrounded(), 5400);
            EXPECT_EQ(s->Comment(), QStringLiteral("notes of ") + row.id);
            ASSERT_TRUE(s->myProject());
            EXPECT_FALSE(s->myProject()->Deleted()) << "its hours would be counted nowhere";
            EXPECT_TRUE(s->myProject()->HaveSession(s));
            EXPECT_EQ(s->Employee(), row.otherMember ? bob : me());
            EXPECT_EQ(s->Ticked(), row.billed);
            // The phone gets the project back.
            const QByteArray next = myXMLDocSync(Date::fromUnixSeconds(nowUnix(-1), 0), QStringLiteral("phone")).ToXML();
            EXPECT_TRUE(next.contains("<project uid=\"" + p->UID().toUtf8() + "\"")) << next.toStdString();
        } else {
            EXPECT_EQ(app->ProjectKeeper->FindProjectByUID(p->UID()), nullptr);
        }
    }
}

// H41-04 .. H41-06: billed work held back from the phone is
// not changed by a copy the phone kept from before it was billed, even a
// copy edited after the billing.
TEST_F(WorkWithheldFromThePhone, BilledWorkHeldBackKeepsItsHoursAndAmount) {
    auto acme = newProject(QStringLiteral("Acme"));
    const qint64 billedAt = nowUnix(-600);
    const struct {
        const char* id;
        const char* name;
        bool expense;
        bool includeBilled;
        bool applied;
    } rows[] = {
        {"H41-04", "a billed session while billed work is not synced", false, false, false},
        {"H41-05", "a billed expense while billed work is not synced", true, false, false},
        // The phone may change billed work it is sent.
        {"H41-06", "a billed session while billed work is synced", false, true, true},
        {"H41-06b", "a billed expense while billed work is synced", true, true, true},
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
        s->SetTicked(true);
        flush();
        s->Update(false, false, Date::fromUnixSeconds(billedAt, 0), true);
        const QByteArray uid = s->UID.toUtf8();
        const QByteArray edited = QByteArray::number(nowUnix());
        const QByteArray element =
            row.expense
                ? "<e uid=\"" + uid + "\"><notes>phone</notes><projectUID>" + acme->UID().toUtf8() +
                      "</projectUID><date>" + QByteArray::number(nowUnix(-7200)) +
                      "</date><amount>45.5</amount><billed>False</billed><lastModified>" + edited +
                      "</lastModified></e>"
                : "<s uid=\"" + uid + "\"><notes>phone</notes><projectUID>" + acme->UID().toUtf8() +
                      "</projectUID><date>" + QByteArray::number(nowUnix(-7200)) +
                      "</date><duration>1800</duration><rate>0</rate><billed>False</billed><lastModified>" +
                      edited + "</lastModified></s>";
        auto reader = row.expense ? apply(doc({}, {}, {}, element)) : apply(doc({}, {}, element));
        flush();
        EXPECT_TRUE(reader->Error.isEmpty()) << reader->Error.toStdString();
        ASSERT_EQ(app->SessionKeeper->GetSession(s->UID), s);
        EXPECT_EQ(s->Comment(), row.applied ? QStringLiteral("phone") : QStringLiteral("ours"));
        if (row.expense)
            EXPECT_EQ(s->ExpenseAmount(), row.applied ? Currency::fromCents(4550) : Currency::fromCents(12000));
        else
            EXPECT_EQ(s->DurationNotIncludingRunningTimer(), row.applied ? 1800 : 3600);
        EXPECT_TRUE(s->Ticked());
        EXPECT_TRUE(acme->HaveSession(s));
    }
}
