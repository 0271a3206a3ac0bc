// A session cut from a list (deleted here, held to be pasted) while a sync
// brings the other copy's change or deletion of it: pasting it back leaves
// exactly one session of its UID, in the store and in one project, with its
// hour counted once.
#include "tests/sync/model/SignedInMemberFixture.h"

#include "core/changes/DataToFromSync.h"
#include "core/utils/UtilsDates.h"

class CutSessionPastedAfterASync : public SignedInMemberFixture {
public:
    void SetUp() override {
        SignedInMemberFixture::SetUp();
        app->EmployeeKeeper->ConvertLocalEmployeeToCloud(42);
        acme = newProject(QStringLiteral("Acme"));
        other = newProject(QStringLiteral("Other"));
    }
    std::shared_ptr<DataToFromSync> changeRow(const std::shared_ptr<Session>& s, bool knownBefore) {
        auto r = std::make_shared<DataToFromSync>(QStringLiteral("Session"), false);
        const qint64 start = qint64(Utils::GetUnixTimeFromDate(s->TheDate()));
        r->AddDataPublic("guid", s->UID);
        r->AddDataPublic("project_guid", acme->UID());
        r->AddDataPublic("employee_guid", QStringLiteral("42"));
        r->AddDataPublic("date", QString::number(start));
        r->AddDataPublic("duration", QStringLiteral("3600"));
        r->AddDataPublic("last_modified", QString::number(qint64(Utils::GetUnixTimeFromDate(Date::now())) + 60));
        r->AddDataPublic("expense", QVariant());
        r->AddDataPublic("rate", QStringLiteral("0"));
        r->AddDataPublic("billed", QStringLiteral("0"));
        if (knownBefore) {
            r->LastSynced = std::make_shared<SyncTable>(*r->GetPublicData());
            (*r->LastSynced)[QStringLiteral("notes")] = QStringLiteral("the hour");
        }
        r->AddDataPublic("notes", QStringLiteral("the hour, edited there"));
        return r;
    }
    // Every session object of the UID the projects list, and the store's.
    int listed(const QString& uid) {
        int n = 0;
        for (const auto& p : app->ProjectKeeper->GetAllProjects())
            for (const auto& s : p->GetAllSessions())
                n += s && !s->Deleted() && s->UID == uid ? 1 : 0;
        return n;
    }
    int64_t seconds(const std::shared_ptr<Project>& p) {
        int64_t total = 0;
        for (const auto& s : p->GetAllSessions())
            if (s && !s->Deleted())
                total += s->DurationNotIncludingRunningTimer();
        return total;
    }
    std::shared_ptr<Project> acme, other;
};

// 06r15-C1, C2, C5
TEST_F(CutSessionPastedAfterASync, OneSessionOfTheUIDAfterThePaste) {
    enum There { Changed, ChangedUnknownBase, Deleted };
    const struct {
        const char* id;
        There there;
    } rows[] = {
        {"C1 changed there, the row known before", Changed},
        {"C5 changed there, no synced form known", ChangedUnknownBase},
        {"C2 deleted there", Deleted},
    };
    int n = 0;
    for (const auto& r : rows) {
        SCOPED_TRACE(r.id);
        auto hour = newSession(acme, 3600, QStringLiteral("the hour"));
        hour->AdjustDate(-86400 * ++n);
        flush();
        // Cut, as the list does it.
        hour->Delete(true, nullptr, true, false);
        flush();
        std::shared_ptr<DataToFromSync> row;
        if (r.there == Deleted) {
            row = std::make_shared<DataToFromSync>(QStringLiteral("Session"), true);
            row->AddDataPublic("guid", hour->UID);
        } else {
            row = changeRow(hour, r.there == Changed);
        }
        EXPECT_TRUE(app->SessionKeeper->ReceiveBC(QVariant::fromValue(row)));
        flush();

        // Paste, as the list brings a cut session back.
        hour->UnDelete();
        flush();

        const auto stored = app->SessionKeeper->GetSession(hour->UID);
        ASSERT_TRUE(stored);
        EXPECT_EQ(listed(hour->UID), 1);
        EXPECT_TRUE(stored->myProject()->HaveSession(stored));
        EXPECT_EQ(seconds(acme) + seconds(other), 3600) << "the hour once";
        EXPECT_FALSE(app->DeletedItems->HaveUID(hour->UID));
        for (const auto& s : acme->GetAllSessions())
            if (s && s->UID == hour->UID)
                s->Delete(true, nullptr, true, false);
        flush();
    }
}
