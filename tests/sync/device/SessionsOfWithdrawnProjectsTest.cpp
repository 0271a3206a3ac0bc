// A project withdrawn from the phones (archived here, or outside the
// favourites while only favourites are synced) is sent to them as a
// deletion, and a phone drops it with the sessions it held of it. What such
// a phone sends back about those sessions is the echo of our own
// withdrawal, not the user's: the hours stay here, in their project.
#include "tests/sync/device/DeviceSyncFixture.h"

#include "model/stores/ProjectKeeper_o.h"

namespace {

class SessionsOfWithdrawnProjects : public DeviceSyncFixture {
protected:
    void SetUp() override {
        DeviceSyncFixture::SetUp();
        File::FileLoaded = true;
    }
    static QByteArray deletion(const QString& uid, qint64 date) {
        return "<o uid=\"" + uid.toUtf8() + "\" date=\"" + QByteArray::number(date) + "\"/>";
    }
};

// W41-01 .. W41-04: the phone held the session before its project
// was withdrawn; after the withdrawal it deletes the session (alone, or with
// the project, as a phone dropping a project does).
TEST_F(SessionsOfWithdrawnProjects, APhonesDeletionOfTheirSessionsKeepsTheHours) {
    const Date before = Date::fromUnixSeconds(nowUnix(-7200), 0);
    const qint64 deleted = nowUnix(-60);  // on the phone, after the withdrawal
    const struct {
        const char* id;
        const char* name;
        bool archived;
        bool favouritesOnly;
        bool favourite;
        bool withProject;  // the project's deletion in the same document
        bool stays;
    } rows[] = {
        {"W41-01", "archived project, the session's deletion", true, false, true, false, true},
        {"W41-02", "archived project, the session's and the project's deletions", true, false, true, true, true},
        {"W41-03", "not a favourite while only favourites sync", false, true, false, false, true},
        {"W41-04", "not a favourite, with the project's deletion", false, true, false, true, true},
        // The phone is sent this one: its deletion is the user's.
        {"W41-05", "a favourite while only favourites sync", false, true, true, false, false},
        {"W41-06", "an active project", false, false, false, false, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.id) + " " + row.name);
        app->Prefs->WinPrefiPhoneSyncQuickStartProjectsOnly = row.favouritesOnly;
        auto p = newProject(QStringLiteral("Project ") + QString::fromLatin1(row.id));
        auto s = newSession(p, 5400, QStringLiteral("work of ") + QString::fromLatin1(row.id));
        auto other = newSession(p, 1200, QStringLiteral("other work of ") + QString::fromLatin1(row.id));
        flush();
        s->Update(false, false, before, true);
        other->Update(false, false, before, true);
        p->SetMenuFavorite(row.favourite);
        if (row.archived)
            p->SetArchived(true);
        p->LastModified = before;
        flush();
        const QByteArray sent = myXMLDocSync(Date::fromUnixSeconds(nowUnix(-10000), 0), QStringLiteral("phone")).ToXML();
        EXPECT_EQ(sent.contains("<s uid=\"" + s->UID.toUtf8() + "\""), !row.stays) << sent.toStdString();

        QByteArray deletions = deletion(s->UID, deleted);
        if (row.withProject)
            deletions += deletion(other->UID, deleted) + deletion(p->UID(), deleted);
        auto reader = apply(doc({}, {}, {}, {}, deletions));
        flush();
        EXPECT_TRUE(reader->Error.isEmpty()) << reader->Error.toStdString();

        const bool sessionStays = app->SessionKeeper->GetSession(s->UID) == s && !s->Deleted();
        EXPECT_EQ(sessionStays, row.stays);
        if (!row.stays)
            continue;
        EXPECT_EQ(s->GetTimeUnrounded(), 5400);
        EXPECT_EQ(s->Comment(), QStringLiteral("work of ") + QString::fromLatin1(row.id));
        EXPECT_EQ(s->myProject(), p);
        EXPECT_TRUE(p->HaveSession(s));
        EXPECT_EQ(app->ProjectKeeper->FindProjectByUID(p->UID()), p);
        EXPECT_FALSE(p->Deleted());
        EXPECT_EQ(p->Archived(), row.archived);
        if (row.withProject) {
            EXPECT_EQ(app->SessionKeeper->GetSession(other->UID), other);
            EXPECT_FALSE(other->Deleted());
            EXPECT_EQ(other->GetTimeUnrounded(), 1200);
        }
        EXPECT_FALSE(app->DeletedItems->HaveUID(s->UID));
    }
}

// W41-07 .. W41-09: a session the phone holds is moved here into a
// withdrawn project. The phone is told to drop it, as it is told of billed
// work, rather than keep showing its hours under the project it left; and
// the phone's echo of that deletion leaves it here.
TEST_F(SessionsOfWithdrawnProjects, ASessionMovedIntoAWithdrawnProjectLeavesThePhone) {
    const qint64 lastSync = nowUnix(-3600);
    const struct {
        const char* id;
        const char* name;
        bool archived;
        bool favouritesOnly;
        bool withdrawn;
    } rows[] = {
        {"W41-07", "moved into an archived project", true, false, true},
        {"W41-08", "moved into a project outside the favourites", false, true, true},
        {"W41-09", "moved into an active favourite", false, true, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.id) + " " + row.name);
        app->Prefs->WinPrefiPhoneSyncQuickStartProjectsOnly = row.favouritesOnly;
        auto from = newProject(QStringLiteral("From ") + QString::fromLatin1(row.id));
        auto to = newProject(QStringLiteral("To ") + QString::fromLatin1(row.id));
        to->SetMenuFavorite(!row.favouritesOnly || !row.withdrawn);
        if (row.archived)
            to->SetArchived(true);
        auto s = newSession(from, 5400, QStringLiteral("moved work of ") + QString::fromLatin1(row.id));
        flush();
        s->Update(false, false, Date::fromUnixSeconds(lastSync - 600, 0), true);
        from->LastModified = Date::fromUnixSeconds(lastSync - 600, 0);
        to->LastModified = Date::fromUnixSeconds(lastSync - 600, 0);
        flush();
        // After the phone's last sync the user files the session away.
        s->SetProject(to, false);
        s->Update(false, false, Date::now(), true);
        flush();

        const QByteArray sent = myXMLDocSync(Date::fromUnixSeconds(lastSync, 0), QStringLiteral("phone")).ToXML();
        const QByteArray uid = s->UID.toUtf8();
        EXPECT_EQ(sent.contains("<s uid=\"" + uid + "\""), !row.withdrawn) << sent.toStdString();
        EXPECT_EQ(sent.contains("<o uid=\"" + uid + "\""), row.withdrawn) << sent.toStdString();
        if (!row.withdrawn)
            continue;

        auto reader = apply(doc({}, {}, {}, {}, deletion(s->UID, nowUnix(1))));
        flush();
        EXPECT_TRUE(reader->Error.isEmpty()) << reader->Error.toStdString();
        ASSERT_EQ(app->SessionKeeper->GetSession(s->UID), s);
        EXPECT_FALSE(s->Deleted());
        EXPECT_EQ(s->myProject(), to);
        EXPECT_EQ(s->GetTimeUnrounded(), 5400);
    }
}

}  // namespace
