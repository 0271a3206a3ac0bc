// The sharing button saves the project dialog's fields while window
// refreshes are held back; once it is done, the session lists show the
// project as saved, as a fresh build of them does.
#include "tests/app/MainWindowProgramFixture.h"
#include "tests/app/SessionListListing.h"

#include "model/category/CatKeeper_o.h"
#include "model/category/Category.h"
#include "model/client/Client.h"
#include "model/client/ClientKeeper.h"
#include "windows/projects/ClientPopup.h"
#include "model/stores/ProjectKeeper_o.h"
#include "sync/cloud/DravikBase.h"
#include "windows/projects/NewProjectDialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPointer>

#include <functional>

namespace {

// Saves a project through the dialog's EditTeam and compares what the main window's session list
// then shows with a fresh build of the same list. Each row groups the list by project, client or
// both, edits the same project Apps in a new dialog, calls EditTeam and cancels. The listing is
// read before the edit, after the queued notifications are delivered, and after an explicit
// UpdateSessions, with deliver() run ahead of each reading. The rows build on one another: when
// the third starts, Apps is already called Zulu and belongs to Acme.
class ListsAfterTheSharingButton : public MainWindowProgram {
protected:
    bool closesAtEnd(QWidget* w) const override {
        return MainWindowProgram::closesAtEnd(w) || qobject_cast<NewProjectDialog*>(w);
    }
    // Empties the session buses, the broadcaster and the store buses, then Qt's own queue. A
    // handler may post to a bus already passed in this round, so a second pass carries that
    // follow-up.
    void deliver() {
        for (int pass = 0; pass < 2; ++pass) {
            for (const auto& s : app->SessionKeeper->GetAllSessions())
                s->Bus()->ProcessQueue(true);
            app->SessionBroadcaster->ProcessQueue(true);
            for (const auto& bus : Stores::Buses(*app))
                bus->ProcessQueue(true);
            QCoreApplication::processEvents();
        }
    }
};

TEST_F(ListsAfterTheSharingButton, ShowTheProjectAsSaved) {
    QLocale::setDefault(QLocale(QStringLiteral("en_US")));
    app->CreateDefaultData();
    auto apps = std::make_shared<Project>(QStringLiteral("Apps"), QString());
    app->ProjectKeeper->AddNewProject(apps, true, false);
    auto books = std::make_shared<Project>(QStringLiteral("Books"), QString());
    app->ProjectKeeper->AddNewProject(books, true, false);
    auto code = Category::make(QStringLiteral("Code"), Currency::fromUnits(60), 0x336699, QString());
    app->CatKeeper->AddNewCategory(code, true);
    auto acme = std::make_shared<Client>(QStringLiteral("Acme"));
    app->ClientKeeper->AddClient(acme);
    app->AfterDataCreated();
    app->Prefs->ShowDurationAs = 0;
    // The .invalid domain is reserved and does not resolve, so a probe of this address cannot find
    // a connection.
    app->Dravik->Settings.ProbeURL = QStringLiteral("http://probe.invalid/");
    for (int i = 0; i < 4; ++i)
        (i % 2 ? books : apps)
            ->AddSession(Date::fromLocalFields(2026, 3, 7 + i, 9), 1800, QStringLiteral("s%1").arg(i), code,
                         Currency(), Currency(), QString(), true, false, nullptr, false, QString(), true, false);
    const struct {
        const char* what;
        std::vector<int> kinds;  // 1 project, 12 client
        std::function<void(NewProjectDialog*)> edit;
    } rows[] = {
        {"renamed, by project", {1}, [](NewProjectDialog* d) { d->Name_f->setText(QStringLiteral("Zulu")); }},
        {"a client, by client", {12}, [&](NewProjectDialog* d) { d->ClientPop->SetPopupToThis(acme); }},
        {"renamed, by client", {12, 1}, [](NewProjectDialog* d) { d->Name_f->setText(QStringLiteral("Yak")); }},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        MainWindow* main = nullptr;
        SessionBox_o* list = mainListOfAllSessions(*app, main, row.kinds, true);
        ASSERT_NE(list, nullptr);
        list->UpdateSessions();
        deliver();
        const QString before = listing(*list);

        auto* d = new NewProjectDialog(nullptr, apps);
        d->setAttribute(Qt::WA_DeleteOnClose, false);
        d->show();
        row.edit(d);
        d->EditTeam();  // saved, then refused: no connection here
        deliver();
        EXPECT_FALSE(app->Freeze.load());
        d->Cancel_Action();
        deliver();
        // Read before UpdateSessions, so it holds what the notifications alone brought to the
        // list.
        const QString after = listing(*list);
        // Without this check the comparison below would also pass if nothing had been saved, since
        // an unchanged list equals its own rebuild.
        EXPECT_NE(after.toStdString(), before.toStdString()) << "the change reached the list";
        list->UpdateSessions();
        deliver();
        EXPECT_EQ(after.toStdString(), listing(*list).toStdString());
        delete d;
    }
}

}  // namespace
