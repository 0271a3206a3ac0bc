// The phone is sent only part of the work here: its own member's sessions,
// and no billed ones while billed work is not synced. A deletion it sends
// back must not take with it what it was never shown.
#include "tests/sync/device/DeviceSyncFixture.h"

class WorkThePhoneNeverSaw : public DeviceSyncFixture {
protected:
    void SetUp() override {
        DeviceSyncFixture::SetUp();
        File::FileLoaded = true;
    }
    static QByteArray deletion(const QString& uid, qint64 date) {
        return "<o uid=\"" + uid.toUtf8() + "\" date=\"" + QByteArray::number(date) + "\"/>";
    }
};

// H41-01 .. H41-03 (kind 12): the phone deletes a project; the project's
// sessions it never held stay here with their hours.
TEST_F(WorkThePhoneNeverSaw, AProjectsDeletionKeepsTheSessionsThePhoneWasNotSent) {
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
