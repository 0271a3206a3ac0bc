// A client filter lists and totals exactly the sessions of the chosen
// clients' projects ("No Client": of the projects without one), also those of
// a project that joins a chosen client later: within the run, and after the
// view was saved and a new window's view state read it back.
#include "tests/ui/sessionlist/SessionListFixture.h"

#include "core/utils/UtilsFiles.h"

#include <QDir>

#include <algorithm>
#include <map>

namespace {

class SessionListClientFilter : public SessionListFixture {
public:
    void SetUp() override {
        SessionListFixture::SetUp();
        views = Utils::GetApplicationSupportFolder().nativePath() + QStringLiteral("/Views");
        QDir(views).removeRecursively();
        acme = client(QStringLiteral("Acme"));
        bolt = client(QStringLiteral("Bolt"));
        app->ClientKeeper->AddClient(elsewhere);
        project(QStringLiteral("a1"), acme, false, 600);
        project(QStringLiteral("a2"), acme, false, 1200);
        project(QStringLiteral("a3"), acme, true, 1800);
        project(QStringLiteral("b1"), bolt, false, 2400);
        project(QStringLiteral("n1"), nullptr, false, 3000);
        project(QStringLiteral("n2"), nullptr, true, 3600);
    }
    void TearDown() override {
        list.reset();
        state.reset();
        QDir(views).removeRecursively();
        SessionListFixture::TearDown();
    }

    std::shared_ptr<Client> client(const QString& name) {
        auto c = std::make_shared<Client>(name);
        app->ClientKeeper->AddClient(c);
        return c;
    }
    // A project of the client (none: without a client) with one session of
    // that length, its notes the project's name.
    std::shared_ptr<Project> project(const QString& name, const std::shared_ptr<Client>& owner, bool archived,
                                     int64_t seconds) {
        auto p = newProject(name);
        p->SetClient(owner);
        p->SetArchived(archived);
        sessionAt(p, 2026, 3, 10, 9, seconds, name);
        lengths[name] = seconds;
        return p;
    }
    // A window's view state and session list, as a new main window makes
    // them: the state reads the views folder and shows the timesheet. A
    // first window's view shows every date, team member and done session.
    void openWindow(bool first) {
        list.reset();
        state = std::make_unique<UIState>();
        state->SetMode(1, false);
        if (first) {
            view().SetDateByString(QStringLiteral("All Dates"));
            view().SetShowAllEmployees(true);
            view().SetShowComplete(true);
        }
        list = makeList(true);
        list->ShowAllProjects = false;
    }
    // The list applies the view, and the buses deliver what waits.
    void settle() {
        state->Update(true);
        flush();
    }
    // The notes of the sessions listed, in name order.
    QString listed() {
        QStringList notes;
        for (const auto& s : list->GetActiveSessions())
            notes << s->Comment();
        notes.sort();
        return notes.join(QLatin1Char(' '));
    }
    int64_t lengthOf(const QString& names) const {
        int64_t total = 0;
        for (const QString& n : names.split(QLatin1Char(' '), Qt::SkipEmptyParts))
            total += lengths.at(n);
        return total;
    }

    QString views;
    std::shared_ptr<Client> acme, bolt;
    // Never chosen: a project given to it leaves every filter of the table.
    std::shared_ptr<Client> elsewhere = std::make_shared<Client>(QStringLiteral("Elsewhere"));
    std::map<QString, int64_t> lengths;
};

TEST_F(SessionListClientFilter, ExactlyTheChosenClientsSessionsAlsoOfAProjectAddedLaterAndAfterARestart) {
    struct Filter {
        const char* name;
        std::vector<std::shared_ptr<Client>> clients;
        bool noClient;
        bool archived;
        std::shared_ptr<Client> joins;  // the client the new project is given (none: no client)
        const char* before;             // listed before the new project is added
    };
    const Filter filters[] = {
        {"one client", {acme}, false, false, acme, "a1 a2"},
        {"one client, archived included", {acme}, false, true, acme, "a1 a2 a3"},
        {"two clients", {acme, bolt}, false, false, bolt, "a1 a2 b1"},
        {"two clients, archived included", {acme, bolt}, false, true, bolt, "a1 a2 a3 b1"},
        {"No Client alone", {}, true, false, nullptr, "n1"},
        {"No Client alone, archived included", {}, true, true, nullptr, "n1 n2"},
        {"No Client and a client", {acme}, true, false, acme, "a1 a2 n1"},
        {"No Client and a client, archived included", {acme}, true, true, acme, "a1 a2 a3 n1 n2"},
    };
    enum class Added { BeforeTheSave, AfterTheSave };
    int made = 0;
    for (const Filter& f : filters) {
        for (const Added added : {Added::BeforeTheSave, Added::AfterTheSave}) {
            SCOPED_TRACE(std::string(f.name) +
                         (added == Added::BeforeTheSave ? ", added before the save" : ", added after the save"));
            QDir(views).removeRecursively();
            openWindow(true);
            view().SetShowNoClient(f.noClient);
            view().SetClients(f.clients);
            view().SetShowArchived(f.archived);
            settle();
            EXPECT_FALSE(view().ShowAllClients());
            EXPECT_EQ(listed(), QLatin1String(f.before));
            EXPECT_EQ(list->GetTotalTime(true, false), lengthOf(QLatin1String(f.before)));

            const QString fresh = QStringLiteral("x%1").arg(++made);
            const QString after = QLatin1String(f.before) + QLatin1Char(' ') + fresh;
            std::shared_ptr<Project> joined;
            const auto addProject = [&] {
                joined = project(fresh, f.joins, false, 60 * made);
                settle();
                EXPECT_EQ(listed(), after) << "within the run";
                EXPECT_EQ(list->GetTotalTime(true, false), lengthOf(after)) << "within the run";
            };
            if (added == Added::BeforeTheSave)
                addProject();
            state->Save();
            if (added == Added::AfterTheSave)
                addProject();

            openWindow(false);
            settle();
            EXPECT_EQ(listed(), after) << "after the restart";
            EXPECT_EQ(list->GetTotalTime(true, false), lengthOf(after)) << "after the restart";

            // Given to a client the filter does not keep, it leaves.
            joined->SetClient(elsewhere);
            settle();
            EXPECT_EQ(listed(), QLatin1String(f.before)) << "moved to another client";
            EXPECT_EQ(list->GetTotalTime(true, false), lengthOf(QLatin1String(f.before)));
        }
    }
}

// A project choice under a client filter stays the user's: a project that
// joins the client later does not widen it, within the run or after a restart.
TEST_F(SessionListClientFilter, AProjectChoiceUnderAClientFilterStaysAsChosen) {
    openWindow(true);
    view().SetClients({acme});
    settle();
    const auto chosen = app->ProjectKeeper->FindProject(QStringLiteral("a2"), false, nullptr);
    ASSERT_TRUE(chosen);
    view().SetProjects({chosen}, false, false);
    settle();
    EXPECT_EQ(listed(), QStringLiteral("a2"));
    project(QStringLiteral("x"), acme, false, 60);
    settle();
    EXPECT_EQ(listed(), QStringLiteral("a2"));
    state->Save();
    openWindow(false);
    settle();
    EXPECT_EQ(listed(), QStringLiteral("a2"));
    EXPECT_EQ(list->GetTotalTime(true, false), 1200);
}

}  // namespace
