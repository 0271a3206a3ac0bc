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
        apply(doc({}, project, phoneSession(uid, projectUid, logged)));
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
        if (edited)
            continue;
        // The session synced before the deletion stays deleted.
        const auto gone = app->SessionKeeper->GetSession(oldUid);
        EXPECT_TRUE(!gone || gone->Deleted());
    }
}
