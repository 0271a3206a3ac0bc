// A merge leaves out the sessions of the projects the other file has
// archived: they are neither put into the store nor sent to the cloud, also
// when the archived project meets one held here (by UID, job number or
// name), and the team members only that work names are not made. Sessions held by no project would be counted by every walk over
// all sessions and reach the other copies of the account as work of
// "No Project".
#include "tests/model/datafile/DataFileFixture.h"

#include "model/stores/ProjectKeeper_o.h"

#include <set>

namespace {

class MergedShelvedProjects : public DataFileFixture {
protected:
    // Each stored session as "project|notes", with "(not held)" for a
    // session whose project the project store does not hold.
    QStringList storedSessions() {
        QStringList out;
        for (const auto& s : app->SessionKeeper->GetAllSessions()) {
            if (s->Invisible())
                continue;
            const auto p = s->myProject();
            const bool held = p && app->ProjectKeeper->FindProjectByUID(p->UID()) == p;
            out << (held ? p->Name() : QStringLiteral("(not held)")) + QLatin1Char('|') + s->Comment();
        }
        out.sort();
        return out;
    }
};

// R3-21 (added after the first cases ran)
TEST_F(MergedShelvedProjects, LeaveNoSessionInTheStoreOrTheCloud) {
    enum class Meets { Name, JobNumber, UID };
    const struct {
        const char* what;
        Meets meets;
    } rows[] = {
        {"held project of the same name", Meets::Name},
        {"held project of the same job number", Meets::JobNumber},
        {"held project of the same UID", Meets::UID},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        eraseStores();
        // The other file: an open project and two archived ones, one of
        // which this store holds too.
        auto open = newProject(QStringLiteral("Open"));
        newSession(open, 600, QStringLiteral("open work"));
        // The archived projects' work is a team mate's whom this copy does
        // not know.
        auto lee = app->EmployeeKeeper->CreateNewEmployeeLocal(QStringLiteral("Lee Park"), QStringLiteral("LP"));
        ASSERT_TRUE(lee);
        auto byLee = [&](const std::shared_ptr<Project>& p, int64_t seconds, const QString& notes) {
            return p->AddSession(Date::now(), seconds, notes, nullptr, Currency(), Currency(), QString(), true,
                                 false, lee, false, QString(), true, false);
        };
        auto shelved = newProject(QStringLiteral("Shelved"));
        shelved->SetJobNumber(QStringLiteral("J-12"));
        const auto shelvedSession = byLee(shelved, 3600, QStringLiteral("shelved work"));
        shelved->SetArchived(true);
        auto shelvedNew = newProject(QStringLiteral("Shelved new"));
        const auto shelvedNewSession = byLee(shelvedNew, 1800, QStringLiteral("other shelved work"));
        shelvedNew->SetArchived(true);
        app->ProjectKeeper->ReorderMenuByMenuOrder();
        flush();
        const QString shelvedUID = shelved->UID();
        const std::set<QString> leftOut{shelvedSession->UID, shelvedNewSession->UID};
        const QStringList file = writeStore();

        for (const int style : {1, 2}) {
            SCOPED_TRACE(style);
            // This store: the held project the archived one meets, with its
            // own hour.
            eraseStores();
            const QString heldName =
                row.meets == Meets::Name ? QStringLiteral("shelved") : QStringLiteral("Held here");
            auto held = std::make_shared<Project>(heldName, row.meets == Meets::UID ? shelvedUID : QString());
            if (row.meets == Meets::JobNumber)
                held->SetJobNumber(QStringLiteral("j-12"));
            app->ProjectKeeper->AddNewProject(held, false, false);
            newSession(held, 7200, QStringLiteral("my work"));
            clearRecorders();

            DiskIO io;
            load(io, file);
            ImportStyle merge;
            merge.Style = style;
            ASSERT_TRUE(app->CatKeeper->Read(io, 24, merge));
            ASSERT_TRUE(app->ProjectKeeper->Read(io, 24, merge)) << newWarnings().toStdString();
            flush();
            QStringList expected{heldName + "|my work", QStringLiteral("Open|open work")};
            expected.sort();
            EXPECT_EQ(storedSessions().join(" / ").toStdString(), expected.join(" / ").toStdString());
            for (const auto& uid : recorded.posted)
                EXPECT_EQ(leftOut.count(uid), 0u) << "sent to the cloud: " << uid.toStdString();
            EXPECT_FALSE(app->ProjectKeeper->FindProject(QStringLiteral("Shelved new")));
            EXPECT_FALSE(app->EmployeeKeeper->GetEmployeeByName(QStringLiteral("Lee Park")))
                << "no team member made for work that was left out";
            EXPECT_EQ(held->GetAllSessions().size(), 2u) << "the held project: its hour and its empty entry";
        }
    }
}

}  // namespace
