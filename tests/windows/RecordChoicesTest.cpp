// Every popup, menu and drawer of records, driven as the user drives it,
// over pairs of records a name alone cannot tell apart (one name twice,
// names that differ only in letter case, a name like each of the selector's
// command rows): choosing, ticking and unticking each row acts on that row's
// own record, and showing, posting or suggesting the second record shows the
// second record's row.
#include "tests/sync/CloudRecordsFixture.h"

#include "core/bus/Broadcaster.h"
#include "model/employee/cEmployee.h"
#include "model/stores/cEmployeeKeeper.h"
#include "platform/desktop/UserDialogs.h"
#include "reports/CatChanger_Report.h"
#include "reports/ProjectsMenuRep_o.h"
#include "reports/ReportDrawerListBox.h"
#include "ui/main/CatChanger_o.h"
#include "ui/main/EmployeeChanger.h"
#include "ui/main/EmployeePopup.h"
#include "ui/main/ProjectMenuResponder.h"
#include "ui/main/ProjectsMenu_o.h"
#include "ui/main/Updater.h"
#include "windows/clients/Delete_ChangeCat.h"

#include <QAction>
#include <QMenu>

#include <functional>
#include <optional>

namespace {

// Selects the factory in make, the rename in retire and the cast in a selector's callbacks, so a
// new value needs a branch in make and in retire.
enum class Kind { Project, Category, Member };

// What choosing one row did: the row, its text and the record it acted on.
struct Acted {
    // Index in the popup, menu or drawer the row was read from; the test later compares it with
    // the row that show returns.
    int row;
    QString text;
    // Null when choosing the row set or posted no single record, which the test reports as a row
    // that chose nothing.
    NamedDataPtr record;
};

// Stands in for the window behind the project popups and keeps the last project it was told of.
// Callers reset told before a pick, so a null afterwards means the pick told it nothing.
struct Responder : ProjectMenuResponder {
    std::shared_ptr<Project> told;
    void SetAllProjects() override {}
    void SetCurrentProject(const std::shared_ptr<Project>& project) override { told = project; }
};

// Supplies the records, the bus and the helpers with which one test body drives every selector.
// The selectors differ only in their choose and show callbacks; the checks on what those return
// are common to all.
class RecordChoices : public CloudRecordsFixture {
protected:
    void SetUp() override {
        CloudRecordsFixture::SetUp();
        UserDialogs::setInstance(&dialogs);
        acme = newProject(QStringLiteral("Acme"));
        old = newCategory(QStringLiteral("Old"), Currency::fromUnits(10));
        bus = std::make_shared<Broadcaster>();
        // Listens on the bus as a report would. An items message holding exactly one record leaves
        // that record in lastPosted; one with none or several sets it to null, so a row that posts
        // too much does not pass for a choice.
        heard = std::make_shared<FunctionListener>([this](const QVariant& v) {
            if (auto u = v.value<std::shared_ptr<Updater>>(); u && u->Action == Updater::kItems)
                lastPosted = u->Count() == 1 ? u->DataList->front() : nullptr;
            return true;
        });
        bus->Register(heard);
    }
    // The runner and the dialogs are installed globally but belong to this test, so both are taken
    // out before the members behind them are destroyed. The bus is emptied and the listener
    // deregistered while heard still keeps it alive.
    void TearDown() override {
        EmployeePopup::setRunner({});
        bus->EraseAll();
        bus->DeRegister(heard.get());
        UserDialogs::setInstance(nullptr);
        CloudRecordsFixture::TearDown();
    }

    // Makes a record of the kind through the route that permits a second one of the same name. The
    // result is the common base pointer, which the callbacks cast back to the concrete type where
    // they need it.
    NamedDataPtr make(Kind kind, const QString& name) {
        switch (kind) {
        case Kind::Project:
            return newProject(name);
        case Kind::Category:
            // The counter gives each category a rate of its own: with made at 0 the first gets 41,
            // the next 42. Two categories of one name therefore still differ in rate, and a mix-up
            // shows in a session's stored rate.
            return newCategory(name, Currency::fromUnits(40 + ++made));
        case Kind::Member: {
            // Two members of one name come from a team (the local command
            // refuses a second): added as an incoming member is.
            auto member = cEmployee::makeLocal(name, QStringLiteral("M%1").arg(++made));
            app->EmployeeKeeper->AddEmployee(member);
            return member;
        }
        }
        return nullptr;
    }
    // Puts the record out of the way of the next pair.
    void retire(Kind kind, const NamedDataPtr& record) {
        // The counter keeps retired names apart, and the prefix keeps them from matching any name
        // the test looks for. Renaming rather than deleting leaves the record in place as an
        // ordinary extra row.
        const QString name = QStringLiteral("zz retired %1").arg(++made);
        if (kind == Kind::Project)
            app->ProjectKeeper->RenameProject(std::dynamic_pointer_cast<Project>(record), name);
        else if (kind == Kind::Category)
            std::dynamic_pointer_cast<Category>(record)->SetName(name);
        else
            app->EmployeeKeeper->Rename(name, QStringLiteral("ZZ"), std::dynamic_pointer_cast<cEmployee>(record));
    }

    // The rows of a popup before its last `tail` rows (the command rows)
    // whose text is one of the names, letter case ignored.
    static std::vector<int> rowsNamed(const QStringList& names, int count, int tail,
                                      const std::function<QString(int)>& text) {
        // A record may be named exactly like a command row, so text alone cannot tell the two
        // apart; position does. With 10 rows and a tail of 3, rows 0 to 6 are looked at, and a
        // match in row 8 is the command and is left out.
        std::vector<int> rows;
        // Matching ignores case so that "Travel" and "travel" are both found whichever of the
        // names is asked for. The exact spelling is compared later, in the test.
        for (int i = 0; i < count - tail; ++i)
            if (names.contains(text(i), Qt::CaseInsensitive))
                rows.push_back(i);
        return rows;
    }
    // The user picks the row.
    static void pick(QComboBox& popup, int row) {
        // QComboBox emits activated for a user's choice but not for setCurrentIndex, so the signal
        // is sent by hand. The index is set first, so that a handler asking the popup for its
        // current row sees the picked one.
        popup.setCurrentIndex(row);
        Q_EMIT popup.activated(row);
    }
    template <class Message>
    static QVariant message(const NamedDataPtr& record) {
        // The message is wrapped as a pointer to the base Updater, because a QVariant hands back
        // the type it was given and the listener in SetUp asks for that base pointer.
        auto u = std::make_shared<Message>();
        u->DataList->push_back(record);
        return QVariant::fromValue(std::shared_ptr<Updater>(u));
    }
    // Ticks and unticks each row of the names in a drawer: a tick puts the
    // row's record alone in the message, the untick takes it out again.
    std::vector<Acted> tickEach(ReportDrawerListBox& list, const QStringList& names) {
        // The rows are found once, before the first click, so the indexes hold only as long as
        // clicking does not reorder the drawer.
        std::vector<Acted> acted;
        for (int row : rowsNamed(names, list.RowCount(), 0, [&](int i) { return list.RowName(i); })) {
            // Both the ticks and the message's records are cleared, so what the message holds
            // after the next click comes from this row alone. Otherwise a leftover record would
            // make the count 2 and the result null.
            list.RemoveAll(false);
            list.Updater->RemoveDataAll();
            list.CellClick(row, 0);
            acted.push_back({row, list.RowName(row), list.Updater->Count() == 1 ? list.Updater->DataList->front()
                                                                                 : nullptr});
            // The second click must find the same record the first one put in. If the row removed
            // a namesake instead, the count would stay at 1.
            list.CellClick(row, 0);
            EXPECT_EQ(list.Updater->Count(), 0) << "unticking row " << row << " takes its record out";
        }
        return acted;
    }
    // A drawer given the record: the row it ticks, which unticked empties
    // the message.
    int drawerShows(ReportDrawerListBox& list, const QVariant& post) {
        // The message is handed straight to the drawer instead of being posted on the bus, so no
        // other listener takes part.
        list.ReceiveBC(post);
        // Stays -1 when no row is ticked, which can equal no row index and so fails the comparison
        // in the test.
        int shown = -1;
        for (int i = 0; i < list.RowCount(); ++i)
            if (list.IsChecked(i))
                shown = shown < 0 ? i : -2;
        if (shown >= 0) {
            // The record in the message came from outside, not from a click. Unticking has to
            // recognise it as this row's own record for the count to fall to 0.
            list.CellClick(shown, 0);
            EXPECT_EQ(list.Updater->Count(), 0) << "unticking the row given takes the record given out";
        }
        return shown;
    }

    // One way of offering records, reduced to what the test needs. The callbacks build a fresh
    // control on every call, so its rows reflect the records that exist by then, and they capture
    // the fixture, which must outlive them.
    struct Selector {
        const char* name;
        Kind kind;
        // For each text here the test makes a record of that very name. Left empty for a selector
        // without command rows, which is then tried with the two fixed pairs alone.
        QStringList commands;  // the texts of its command rows
        // Chooses each row of those names; the rows and what each did.
        std::function<std::vector<Acted>(const QStringList& names)> choose;
        // Shows the record as the selector is told to (bound session,
        // selection message, suggestion): the row then shown. None for a
        // menu that only offers.
        std::function<int(const NamedDataPtr& record)> show;
    };
    std::vector<Selector> selectors();
    // A report drawer of one kind of record, opened and on the bus; its
    // selection messages are of that kind.
    template <class Drawer, class Message>
    Selector drawer(const char* name, Kind kind) {
        // Captured by value in both callbacks, because they run after this function has returned
        // and its locals are gone.
        const auto open = [this](Drawer& list) {
            list.Event_Open();
            list.SetBroadcaster(bus);
        };
        return {name, kind, {},
                [this, open](const QStringList& names) {
                    Drawer list;
                    open(list);
                    return tickEach(list, names);
                },
                [this, open](const NamedDataPtr& record) {
                    Drawer list;
                    open(list);
                    return drawerShows(list, message<Message>(record));
                }};
    }

    ScriptedUserDialogs dialogs;
    std::shared_ptr<Project> acme;
    std::shared_ptr<Category> old;
    std::shared_ptr<Broadcaster> bus;
    std::shared_ptr<FunctionListener> heard;
    // Written by the listener in SetUp. The report popups' callbacks clear it before each pick, so
    // a pick that posts nothing cannot inherit the previous row's record.
    NamedDataPtr lastPosted;
    // Shared by make and retire and never reset within a test, so names, rates and member codes
    // built from it do not repeat.
    int made = 0;
};

std::vector<RecordChoices::Selector> RecordChoices::selectors() {
    std::vector<Selector> out;

    // The choice is read from the session the popup is bound to, not from the popup, so the check
    // covers the whole way from row to record.
    out.push_back({"main-window category popup", Kind::Category,
                   {CatChanger_o::kNewCategory, CatChanger_o::kEditMenu, QStringLiteral("Multiple things")},
                   [this](const QStringList& names) {
                       CatChanger_o popup;
                       popup.Init(true);
                       auto s = newSession(acme, 600);
                       popup.SetSession(s);
                       std::vector<Acted> acted;
                       // The last 3 rows are held back as command rows. A smaller tail would let
                       // the command "Multiple things" count as a third match when a category
                       // bears that name.
                       for (int row : rowsNamed(names, popup.count(), 3, [&](int i) { return popup.itemText(i); })) {
                           pick(popup, row);
                           acted.push_back({row, popup.itemText(row), s->TheCategory()});
                       }
                       return acted;
                   },
                   [this](const NamedDataPtr& record) {
                       const auto category = std::dynamic_pointer_cast<Category>(record);
                       auto s = newSession(acme, 600);
                       s->SetTheCategory(category);
                       // Taken before the popup sees the session. Binding must select the row
                       // without going through the path of a user's choice, which could replace
                       // the category or its rate.
                       const Currency rate = s->StoredRate();
                       CatChanger_o popup;
                       popup.Init(true);
                       popup.SetSession(s);
                       EXPECT_EQ(s->TheCategory(), category) << "showing the session changes nothing in it";
                       EXPECT_EQ(s->StoredRate(), rate);
                       return popup.currentIndex();
                   }});

    out.push_back({"main-window project popup", Kind::Project,
                   {ProjectsMenu_o::kNewProject, ProjectsMenu_o::kEditMenu},
                   [this](const QStringList& names) {
                       Responder responder;
                       ProjectsMenu_o popup;
                       popup.Init(&responder, true, QString());
                       popup.SetSession(newSession(acme, 600));
                       std::vector<Acted> acted;
                       for (int row : rowsNamed(names, popup.count(), 3, [&](int i) { return popup.itemText(i); })) {
                           // Without the reset, a row that tells the responder nothing would seem
                           // to have chosen the project of the row before.
                           responder.told.reset();
                           pick(popup, row);
                           acted.push_back({row, popup.itemText(row), responder.told});
                       }
                       return acted;
                   },
                   [this](const NamedDataPtr& record) {
                       Responder responder;
                       ProjectsMenu_o popup;
                       popup.Init(&responder, true, QString());
                       popup.SetSession(newSession(std::dynamic_pointer_cast<Project>(record), 600));
                       EXPECT_EQ(responder.told, nullptr) << "showing is no choice";
                       return popup.currentIndex();
                   }});

    out.push_back({"main-window team-member menu", Kind::Member,
                   {EmployeePopup::kEditTeam},
                   [this](const QStringList& names) {
                       EmployeePopup::SessionArray sessions{newSession(acme, 600)};
                       // Gives the session a known member to begin with; each picked row then has
                       // to replace it.
                       sessions.front()->SetEmployee(me());
                       std::vector<Acted> acted;
                       // The menu's rows: the members, a separator and "Edit Team...".
                       const QStringList offered = EmployeePopup::OfferedNames(sessions);
                       for (int row : rowsNamed(names, int(offered.size()), 0, [&](int i) { return offered[i]; })) {
                           // Takes the place of the user at the open menu by returning the action
                           // at the row. This relies on the members standing in the menu at the
                           // same indexes as in the offered names.
                           EmployeePopup::setRunner([row](QMenu& menu, int, int) { return menu.actions().at(row); });
                           // Building the popup is enough to run the menu and apply the choice;
                           // the session's member is read directly afterwards.
                           EmployeePopup popup(sessions, 0, 0);
                           acted.push_back({row, offered[row], sessions.front()->Employee()});
                       }
                       return acted;
                   },
                   nullptr});

    out.push_back({"report project popup", Kind::Project,
                   {ProjectsMenuRep_o::kAll, ProjectsMenu_o::kMultiple, ProjectsMenu_o::kNewProject,
                    ProjectsMenu_o::kEditMenu},
                   [this](const QStringList& names) {
                       ProjectsMenuRep_o popup;
                       popup.Init(nullptr, true, QString());
                       popup.SetBroadcaster(bus);
                       std::vector<Acted> acted;
                       // Report popups have more fixed rows than the main window's, hence a tail
                       // of 6 here and in the two other report popups.
                       for (int row : rowsNamed(names, popup.count(), 6, [&](int i) { return popup.itemText(i); })) {
                           lastPosted.reset();
                           pick(popup, row);
                           acted.push_back({row, popup.itemText(row), lastPosted});
                       }
                       return acted;
                   },
                   [this](const NamedDataPtr& record) {
                       ProjectsMenuRep_o popup;
                       popup.Init(nullptr, true, QString());
                       popup.SetBroadcaster(bus);
                       // The row is selected from the record in the message. With two projects
                       // named "Design" the name would fit both rows, so only identity leads to
                       // the right one.
                       popup.ReceiveBC(message<UpdaterProjects>(record));
                       return popup.currentIndex();
                   }});

    out.push_back({"report category popup", Kind::Category,
                   {CatChanger_Report::kAll, CatChanger_Report::kMultiple, CatChanger_o::kNewCategory,
                    CatChanger_o::kEditMenu},
                   [this](const QStringList& names) {
                       CatChanger_Report popup;
                       popup.SetBroadcaster(bus);
                       popup.Init(true);
                       std::vector<Acted> acted;
                       for (int row : rowsNamed(names, popup.count(), 6, [&](int i) { return popup.itemText(i); })) {
                           lastPosted.reset();
                           pick(popup, row);
                           acted.push_back({row, popup.itemText(row), lastPosted});
                       }
                       return acted;
                   },
                   [this](const NamedDataPtr& record) {
                       CatChanger_Report popup;
                       popup.SetBroadcaster(bus);
                       popup.Init(true);
                       popup.ReceiveBC(message<UpdaterCategories>(record));
                       return popup.currentIndex();
                   }});

    out.push_back({"report team-member popup", Kind::Member,
                   {EmployeeChanger::kAll, EmployeeChanger::kMultiple, EmployeeChanger::kImport,
                    EmployeeChanger::kRemove},
                   [this](const QStringList& names) {
                       EmployeeChanger popup;
                       popup.SetBroadcaster(bus);
                       popup.Update();
                       std::vector<Acted> acted;
                       for (int row : rowsNamed(names, popup.count(), 6, [&](int i) { return popup.itemText(i); })) {
                           lastPosted.reset();
                           pick(popup, row);
                           acted.push_back({row, popup.itemText(row), lastPosted});
                       }
                       return acted;
                   },
                   [this](const NamedDataPtr& record) {
                       EmployeeChanger popup;
                       popup.SetBroadcaster(bus);
                       popup.Update();
                       popup.ReceiveBC(message<UpdaterEmployees>(record));
                       return popup.currentIndex();
                   }});

    out.push_back(drawer<ReportDrawerListBoxProjects, UpdaterProjects>("project drawer", Kind::Project));
    out.push_back(drawer<ReportDrawerListBoxCat, UpdaterCategories>("category drawer", Kind::Category));
    out.push_back(drawer<ReportDrawerListBoxEmployee, UpdaterEmployees>("team-member drawer", Kind::Member));

    out.push_back({"delete-category replacement dialog", Kind::Category, {},
                   [this](const QStringList& names) {
                       // Built without a suggestion, so what OK takes comes from the row picked.
                       // The tail below is 0 because this menu is searched to its end.
                       Delete_ChangeCat dialog(old, nullptr);
                       CatChanger_o& popup = *dialog.CatMenu;
                       std::vector<Acted> acted;
                       for (int row : rowsNamed(names, popup.count(), 0, [&](int i) { return popup.itemText(i); })) {
                           pick(popup, row);
                           // OK is what moves the menu's choice into CategoryDrop, so it is run
                           // after every pick and before the record is read.
                           dialog.OkBut_Action();
                           acted.push_back({row, popup.itemText(row), dialog.CategoryDrop});
                       }
                       return acted;
                   },
                   [this](const NamedDataPtr& record) {
                       const auto suggested = std::dynamic_pointer_cast<Category>(record);
                       Delete_ChangeCat dialog(old, suggested);
                       // No row is picked here: OK has to yield the suggested record itself, and
                       // not a namesake the menu happens to show.
                       dialog.OkBut_Action();
                       EXPECT_EQ(dialog.CategoryDrop, suggested) << "OK takes the suggestion shown";
                       return dialog.CatMenu->currentIndex();
                   }});
    return out;
}

// Makes two confusable records for each selector and pair, chooses both rows, and checks that the
// rows reach two different records. It then shows the second record and expects the row that chose
// it.
TEST_F(RecordChoices, EachRowActsOnItsOwnRecord) {
    for (const Selector& selector : selectors()) {
        std::vector<std::pair<QString, QString>> pairs = {{QStringLiteral("Design"), QStringLiteral("Design")},
                                                          {QStringLiteral("Travel"), QStringLiteral("travel")}};
        // "Plain" is only a partner with an unremarkable name. A popup with three commands gives
        // five pairs: the two fixed ones and one for each command.
        for (const QString& command : selector.commands)
            pairs.emplace_back(QStringLiteral("Plain"), command);
        for (const auto& [firstName, secondName] : pairs) {
            SCOPED_TRACE(std::string(selector.name) + ": \"" + firstName.toStdString() + "\" and \"" +
                         secondName.toStdString() + "\"");
            const NamedDataPtr first = make(selector.kind, firstName);
            // Made after the first, so a lookup by name that stops at the first match would find
            // the wrong record. That is why the checks below follow the second one.
            const NamedDataPtr second = make(selector.kind, secondName);
            ASSERT_TRUE(first && second);
            const std::vector<Acted> acted = selector.choose({firstName, secondName});
            // Fewer than 2 means a record has no row; more means a command row or a record left
            // from an earlier pair was counted.
            EXPECT_EQ(acted.size(), 2u) << "a row for each record";
            std::optional<int> secondRow;
            for (const Acted& a : acted) {
                EXPECT_NE(a.record, nullptr) << "row " << a.row << " \"" << a.text.toStdString() << "\" chose nothing";
                // This tells "Travel" from "travel", but not one "Design" from the other. For
                // equal names the inequality of the two records and the search for the second one
                // decide.
                if (a.record)
                    EXPECT_EQ(NamedData::GetName(a.record), a.text) << "row " << a.row << " acted on another record";
                if (a.record && a.record == second)
                    secondRow = a.row;
            }
            if (acted.size() == 2u)
                EXPECT_NE(acted[0].record, acted[1].record) << "the two rows acted on one record";
            EXPECT_TRUE(secondRow.has_value()) << "no row reaches the second record";
            // Skipped for a selector without show, and when no row reached the second record,
            // since there is then no row to compare with.
            if (selector.show && secondRow)
                EXPECT_EQ(selector.show(second), *secondRow) << "the second record shows as its own row";
            // Names come round again: "Plain" is used once per command, and later selectors of the
            // same kind repeat "Design". Left under their names, these two would turn up as extra
            // matches.
            retire(selector.kind, first);
            retire(selector.kind, second);
            flush();
        }
    }
}

}  // namespace
