// Session rows from another copy that still names a project merged away here,
// once or more than once: the work lands in the project that holds the merged
// ones' sessions now, never in "No Project", and stays there after a save and
// reopen.

#include "tests/sync/CloudRecordsFixture.h"
#include "tests/model/datafile/DataFileFixture.h"

#include "core/changes/DataToFromSync.h"
#include "core/utils/UtilsDates.h"

namespace {

class SessionRowsOfMergedProjects : public WithCloud<DataFileFixture> {
public:
    void SetUp() override {
        WithCloud<DataFileFixture>::SetUp();
        app->Prefs->StopOthers = 0;
        me();
        app->EmployeeKeeper->ConvertLocalEmployeeToCloud(42);
        dev = newCategory(QStringLiteral("Dev"), Currency::fromUnits(60));
    }

    std::shared_ptr<DataToFromSync> row(const QString& uid, const QString& projectUID,
                                        const QString& notes, qint64 modifiedAgo) {
        auto r = std::make_shared<DataToFromSync>(QStringLiteral("Session"), false);
        const qint64 now = qint64(Utils::GetUnixTimeFromDate(Date::now()));
        r->AddDataPublic("guid", uid);
        r->AddDataPublic("project_guid", projectUID);
        r->AddDataPublic("category_guid", dev->UID());
        r->AddDataPublic("employee_guid", QStringLiteral("42"));
        r->AddDataPublic("date", QString::number(now - 7200));
        r->AddDataPublic("duration", QStringLiteral("2700"));
        r->AddDataPublic("last_modified", QString::number(now - modifiedAgo));
        r->AddDataPublic("notes", notes);
        r->AddDataPublic("expense", QVariant());
        r->AddDataPublic("rate", QStringLiteral("6000"));
        r->AddDataPublic("billed", QStringLiteral("0"));
        return r;
    }
    bool receive(const std::shared_ptr<DataToFromSync>& r) {
        const bool result = app->SessionKeeper->ReceiveBC(QVariant::fromValue(r));
        flush();
        return result;
    }
    // The name of the project holding the one visible session of these notes,
    // "(none)" when no held project has it.
    QString projectOf(const QString& notes) {
        for (const auto& p : app->ProjectKeeper->GetAllProjects())
            for (const auto& s : p->GetAllSessions())
                if (s && !s->Invisible() && s->Comment() == notes)
                    return p->Name();
        return QStringLiteral("(none)");
    }

    std::shared_ptr<Category> dev;
};

// R1, R2
TEST_F(SessionRowsOfMergedProjects, LandInTheProjectAtTheEndOfTheMerges) {
    const struct {
        const char* what;
        int merges;          // Kept 1 <- ... <- Kept n, each merged into the next
        bool heldHere;       // the session is held here already (an update)
    } rows[] = {
        {"a new session, merged once", 1, false},
        {"a new session, merged twice", 2, false},
        {"a new session, merged three times", 3, false},
        {"an update, merged twice", 2, true},
    };
    int n = 0;
    for (const auto& c : rows) {
        SCOPED_TRACE(c.what);
        ++n;
        // Distinct projects: Step n.0 is merged into Step n.1, that into Step n.2 ...
        std::vector<std::shared_ptr<Project>> chain;
        for (int i = 0; i <= c.merges; ++i)
            chain.push_back(newProject(QStringLiteral("Step %1.%2").arg(n).arg(i)));
        const QString firstUID = chain.front()->UID();
        const QString notes = QStringLiteral("work of case %1").arg(n);
        const QString uid = QStringLiteral("S-merged-%1").arg(n);
        if (c.heldHere) {
            chain.front()->AddSession(Date::now(), 600, notes, dev, Currency(), Currency(), uid, true, false,
                                      nullptr, false, QString(), true, false);
            advance(5);
        }
        for (int i = 0; i < c.merges; ++i) {
            app->ProjectKeeper->MergeProjects(chain[i + 1], chain[i]);
            flush();
        }
        const QString last = chain.back()->Name();
        if (c.heldHere)
            ASSERT_EQ(projectOf(notes), last) << "the merges moved it";
        advance(5);
        // The other copy had not heard of the merges: its row names the first
        // project, and for an update it changed the session after them.
        EXPECT_TRUE(receive(row(uid, firstUID, notes, c.heldHere ? 0 : 60)));
        EXPECT_EQ(projectOf(notes), last);
    }
    ASSERT_TRUE(projectsSavedAndReopened());
    n = 0;
    for (const auto& c : rows) {
        ++n;
        EXPECT_EQ(projectOf(QStringLiteral("work of case %1").arg(n)),
                  QStringLiteral("Step %1.%2").arg(n).arg(c.merges))
            << c.what << ", after a save and reopen";
    }
}

} // namespace
