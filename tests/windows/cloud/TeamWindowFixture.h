#pragma once

// A signed-in controller (CloudFixture) that reaches the stand-in cloud
// account service, with the project team window opened on projects, team
// rows written straight into the local sync database, and readers of what
// the save left there and in the window's list.

#include "tests/sync/cloud/CloudFixture.h"
#include "tests/sync/cloud/StandIns.h"

#include "model/stores/cEmployeeKeeper.h"
#include "settings/Preferences_o.h"
#include "storage/datafile/File.h"
#include "ui/main/MainWindow.h"
#include "windows/team/AddEditProjectTeam.h"
#include "windows/team/ccAddEditTeam.h"

#include <QApplication>
#include <QJsonObject>
#include <QPointer>
#include <QTableWidget>

#include <memory>
#include <tuple>

class TeamWindow : public CloudFixture {
public:
    using CloudFixture::dialogs;
    using CloudFixture::dravik;
    using CloudFixture::peek;
    static void SetUpTestSuite() {
        accounts = new standins::AccountService;
        ASSERT_TRUE(accounts->start(600));
    }
    static void TearDownTestSuite() {
        delete accounts;
        accounts = nullptr;
    }
    void SetUp() override {
        CloudFixture::SetUp();
        dravik->Settings.CloudApp = accounts->base;
        dravik->Settings.ProbeURL = accounts->base + QStringLiteral("/ncsi.txt");
        dravik->Settings.ProbeName = QStringLiteral("localhost");
        dravik->Settings.ProbeAddress = QStringLiteral("127.0.0.1");
        me = app->EmployeeKeeper->GetEmployeeByUID("77");
        ASSERT_TRUE(me);
        me->Email = user;
        peek->exec("INSERT INTO employee (guid, first, last, email, zuser_id) VALUES (77, 'Ann', 'Cloud', "
                   "'ann@example.org', 77)");
        ASSERT_TRUE(dravik->isLoggedIn());
        seenBefore = accounts->seen().size();
        // Signed in: the controller hears the change keeper.
        app->ChangeKeeper->BroadcastToMe(std::static_pointer_cast<BroadcastListener>(app->Dravik));
        // A data file is open: the change keeper passes records on.
        fileWasLoaded = File::FileLoaded.load();
        File::FileLoaded = true;
    }
    void TearDown() override {
        AddEditProjectTeam::SaveWaitMs = 15000;
        window.reset();
        // A sign-in through the dialog ends with a main window open (the
        // program opens one when none is), and that window captures
        // the system colours whenever it paints: a later test in the same
        // process must not find it still open.
        QList<QPointer<QWidget>> mains;
        for (QWidget* top : QApplication::topLevelWidgets())
            if (qobject_cast<MainWindow*>(top))
                mains << top;
        for (const QPointer<QWidget>& main : mains)
            delete main.data();
        app->ChangeKeeper->DeregisterBroadcasting(app->Dravik.get());
        File::FileLoaded = fileWasLoaded;
        CloudFixture::TearDown();
    }
    // Opens the window for the projects (its opening runs at the show).
    AddEditProjectTeam& open(const QList<std::shared_ptr<Project>>& projects, bool isNew = false) {
        window = std::make_unique<AddEditProjectTeam>(projects, isNew);
        window->setAttribute(Qt::WA_DontShowOnScreen);
        window->show();
        return *window;
    }
    ccAddEditTeam& team() { return *window->ccAddEditTeam1; }
    // A team member of the account, in the team-member store.
    std::shared_ptr<cEmployee> member(const char* uid, const char* email) {
        auto m = std::make_shared<cEmployee>();
        m->UID = QString::fromLatin1(uid);
        m->FullName = QStringLiteral("Bo Cloud");
        m->Email = QString::fromLatin1(email);
        app->EmployeeKeeper->AddEmployee(m);
        return m;
    }
    void shareRows(const std::shared_ptr<Project>& p, int64_t group,
                   const QList<std::tuple<QString, int, int, QString>>& members) {
        for (const auto& [email, others, rates, rate] : members)
            peek->exec(QStringLiteral("INSERT INTO proj2emp (project_guid, email, zgroup_id, allowed_to_see_others, "
                                      "allowed_to_see_rates, rate) VALUES ('%1', '%2', %3, '%4', '%5', %6)")
                           .arg(p->UID(), email)
                           .arg(group)
                           .arg(others)
                           .arg(rates)
                           .arg(rate.isEmpty() ? QStringLiteral("NULL") : "'" + rate + "'"));
        p->SetGroup_id(group);
    }
    // The project's team rows as "email|group|others|rates|rate", sorted.
    QStringList rows(const std::shared_ptr<Project>& p) {
        QStringList out = peek->rows("SELECT email || '|' || zgroup_id || '|' || allowed_to_see_others || '|' || "
                                     "allowed_to_see_rates || '|' || ifnull(rate, '-') FROM proj2emp WHERE "
                                     "project_guid = '" +
                                     p->UID() + "'");
        out.sort();
        return out;
    }
    // The project's team rows as "email|others|rates|rate", without the
    // group the service gave.
    QStringList rowsWithoutGroup(const std::shared_ptr<Project>& p) {
        QStringList out;
        for (const QString& row : rows(p)) {
            QStringList fields = row.split('|');
            fields.removeAt(1);
            out << fields.join('|');
        }
        return out;
    }
    // The link requests the account service has seen since the test began.
    QList<QJsonObject> linkRequests() {
        QList<QJsonObject> all = accounts->seen().mid(seenBefore);
        QList<QJsonObject> out;
        for (const QJsonObject& f : all)
            if (f.contains("txtProjectGuid"))
                out << f;
        return out;
    }
    // The state of the table's rows as "email member rate seeTeam seeRates".
    QStringList listRows() {
        QStringList out;
        for (int r = 0; r < team().RowCount(); ++r)
            out << QStringLiteral("%1 %2 %3 %4 %5")
                       .arg(team().Email(r))
                       .arg(team().Checked(r, ccAddEditTeam::kMember))
                       .arg(team().Rate(r).isEmpty() ? QStringLiteral("-") : team().Rate(r))
                       .arg(team().Checked(r, ccAddEditTeam::kSeeTeam))
                       .arg(team().Checked(r, ccAddEditTeam::kSeeRates));
        return out;
    }
    QString lastAsked() const { return dialogs.asked.isEmpty() ? QString() : dialogs.asked.last(); }

    static inline standins::AccountService* accounts = nullptr;
    std::shared_ptr<cEmployee> me;
    std::unique_ptr<AddEditProjectTeam> window;
    qsizetype seenBefore = 0;
    bool fileWasLoaded = false;
};
