// A project's row from the other copy meets a project this copy merged into
// another or deleted. A merged project stays merged, whenever the row's
// change was made: built again it would stand here empty beside the
// project its sessions went to, while the merge, naming its successor, moves
// them there on the other copy too. A project only deleted here comes back
// with a row changed after the deletion (the other copy sends it up again
// for sessions it holds); a row older than the deletion is the server
// handing back the other copy's change over a deletion it refused, so the
// row is dropped and the deletion goes up again.

#include "tests/sync/model/SignedInMemberFixture.h"

#include "core/changes/DataToFromSync.h"
#include "core/utils/UtilsDates.h"

class AProjectGoneHere : public SignedInMemberFixture {
public:
    void SetUp() override {
        SignedInMemberFixture::SetUp();
        // As the cloud writer reads what reaches it: the record's row at
        // delivery, when the change keeper hands it on.
        deletionsOut = std::make_shared<FunctionListener>([this](const QVariant& v) {
            const auto r = v.value<SyncableDataPtr>();
            if (r && r->SyncKind() == SyncableKind::Project)
                if (const auto exported = r->SyncExport(); exported && exported->Deleted && exported->ForCloud)
                    deletedUp << exported->GetUID();
            return true;
        });
        app->ChangeKeeper->BroadcastToMe(deletionsOut);
    }
    void TearDown() override {
        app->ChangeKeeper->DeregisterBroadcasting(deletionsOut.get());
        SignedInMemberFixture::TearDown();
    }
    std::shared_ptr<DataToFromSync> row(const QString& uid, const QString& name, qint64 age) {
        auto r = std::make_shared<DataToFromSync>(QStringLiteral("Project"), false);
        r->AddDataPublic("guid", uid);
        r->AddDataPublic("name", name);
        r->AddDataPublic("last_modified",
                         QString::number(qint64(Utils::GetUnixTimeFromDate(Date::now())) + age));
        return r;
    }
    std::shared_ptr<Project> held(const QString& name, const QString& uid) {
        auto p = std::make_shared<Project>(name, uid);
        app->ProjectKeeper->AddNewProject(p, false, false);
        return p;
    }
    QStringList names() const {
        QStringList out;
        for (const auto& p : app->ProjectKeeper->GetAllProjects())
            if (!p->Deleted() && p->Name() != "No Project")
                out << p->Name();
        out.sort();
        return out;
    }
    std::shared_ptr<FunctionListener> deletionsOut;
    QStringList deletedUp;  // UIDs of project deletions handed to the cloud writer
};

TEST_F(AProjectGoneHere, AMergedProjectStaysMergedADeletedOneMayComeBack) {
    const struct {
        const char* name;
        bool merged;      // merged into Beta here, else deleted
        qint64 rowAge;    // seconds of the row's change against now (the merge or deletion)
        bool comesBack;
        const char* left; // live projects after the row, sorted, "|" between
        bool deletionGoesUp;  // to the cloud again, made to the version the row brings
    } cases[] = {
        {"merged, renamed there before the merge", true, -120, false, "Beta", false},
        {"merged, renamed there after the merge", true, 120, false, "Beta", false},
        {"deleted, renamed there after the deletion", false, 120, true, "Alpha renamed|Beta", false},
        {"deleted, renamed there before the deletion", false, -120, false, "Beta", true},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // UIDs of their own: a merged project's successor stays known for
        // the rest of the run.
        const QString alphaUID = QStringLiteral("P-alpha%1").arg(++n);
        const QString betaUID = QStringLiteral("P-beta%1").arg(n);
        app->ProjectKeeper->EraseAll();
        app->SessionKeeper->EraseAll();
        app->DeletedItems->EraseAll();
        auto alpha = held(QStringLiteral("Alpha"), alphaUID);
        auto beta = held(QStringLiteral("Beta"), betaUID);
        auto work = newSession(alpha, 3600, QStringLiteral("alpha work"));
        if (c.merged)
            app->ProjectKeeper->MergeProjects(beta, alpha);
        else
            app->ProjectKeeper->Delete(alpha, std::nullopt, true, nullptr);
        flush();
        ASSERT_FALSE(app->ProjectKeeper->FindProjectByUID(alphaUID));
        deletedUp.clear();

        EXPECT_TRUE(app->ProjectKeeper->ReceiveBC(QVariant::fromValue(row(alphaUID, "Alpha renamed", c.rowAge))));
        flush();

        const auto back = app->ProjectKeeper->FindProjectByUID(alphaUID);
        EXPECT_EQ(bool(back), c.comesBack);
        EXPECT_EQ(names().join('|').toStdString(), c.left);
        if (!c.comesBack)
            EXPECT_TRUE(syncLogText().contains(
                c.merged ? QStringLiteral("Project ") + alphaUID + QStringLiteral(" was merged here into ") + betaUID +
                               QStringLiteral("; the other copy's change was dropped.")
                         : QStringLiteral("Project Alpha renamed ") + alphaUID +
                               QStringLiteral(" was deleted here after the other copy's change; the change was "
                                              "dropped and the deletion sent again.")))
                << syncLogText().toStdString();
        // Delivered after the row is dealt with, as the writer takes it up:
        // the deletion it hands on must still export as one.
        EXPECT_EQ(deletedUp.join(',').toStdString(), c.deletionGoesUp ? alphaUID.toStdString() : std::string());
        if (c.merged) {
            EXPECT_EQ(work->myProject(), beta) << "the merged project's session stays where the merge put it";
            EXPECT_EQ(app->ProjectKeeper->FindReplacementProject(alphaUID), beta);
        }
    }
}
