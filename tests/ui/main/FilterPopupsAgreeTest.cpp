// The filter bar's popups driven through their real list window, as the user
// drives them: after "Select All", "Select None", a tick, or typing ended by
// Escape, Tab or a click elsewhere, the boxes drawn, the face, the view's
// filter and the sessions the list shows (and their total) all agree with
// what the user ticked. Records named like the popups' own rows ("Select
// All", "select none", "-", "New Project...", "R&D") are records like any
// other.
#include "tests/ui/controls/ViewDataFixture.h"

#include "model/employee/cEmployee.h"
#include "model/money/Number.h"
#include "model/stores/cEmployeeKeeper.h"
#include "tests/ui/main/PopupChoices.h"
#include "ui/controls/PopUpWindow.h"
#include "ui/controls/PopupMenuItem.h"
#include "ui/sessionlist/SessionBox_o.h"
#include "ui/controls/UIState.h"
#include "ui/controls/ccCustomPopup.h"
#include "ui/main/BottomMenus.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <functional>
#include <map>

namespace {

class FilterPopupsAgree : public ViewDataFixture {
public:
    void SetUp() override {
        ViewDataFixture::SetUp();
        app->TimeFormatter = std::make_shared<Number>();
        makeRecords();
        // Records named like the popups' own rows, each with its sessions.
        oddClient = std::make_shared<Client>(QStringLiteral("Select All"));
        app->ClientKeeper->AddClient(oddClient);
        newProjectNamed = project("New Project...", "P-np", oddClient, false);
        dash = project("-", "P-dash", nullptr, false);
        selectNone = project("select none", "P-sn", nullptr, false);
        rnd = Category::make(QStringLiteral("R&D"), Currency(), 0x112233, QStringLiteral("C-rnd"));
        app->CatKeeper->AddNewCategory(rnd, true);
        dashCat = Category::make(QStringLiteral("-"), Currency(), 0x112233, QStringLiteral("C-dash"));
        app->CatKeeper->AddNewCategory(dashCat, true);
        tom = cEmployee::makeLocal(QStringLiteral("Tom & Jerry"), QStringLiteral("TJ"));
        app->EmployeeKeeper->AddEmployee(tom);
        selectAllMember = cEmployee::makeLocal(QStringLiteral("Select All"), QStringLiteral("SA"));
        app->EmployeeKeeper->AddEmployee(selectAllMember);

        session(a1, 600, catX, me());
        session(a2, 1200, catY, me());
        session(a3, 1800, catX, me());
        session(b1, 2400, catY, tom);
        session(n1, 3000, rnd, me());
        session(n2, 3600, rnd, me());
        session(newProjectNamed, 60, dashCat, selectAllMember);
        session(dash, 120, rnd, tom);
        session(selectNone, 180, dashCat, me());

        state = std::make_unique<UIState>();
        state->GetCurrentState()->SetSegmentedLabelState(5);
        view().SetDateByString(QStringLiteral("All Dates"));
        view().SetShowAllEmployees(true);
        view().SetShowComplete(true);
        list = std::make_unique<SessionBox_o>(headings());
        list->Init(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
        list->InitUIState(state.get());
        list->CatsHaveAll = true;
        list->ShowAllProjects = false;
        window = std::make_unique<QWidget>();
        window->setGeometry(100, 100, 1100, 120);
        bar = new BottomMenus(window.get());
        bar->setGeometry(20, 30, 1036, 40);
        window->show();
        bar->Init(state.get(), list.get());
        settle();
    }
    void TearDown() override {
        window.reset();
        list.reset();
        state.reset();
        PopUpWindow::instance()->Close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ViewDataFixture::TearDown();
    }

    static QStringList headings() {
        QStringList h;
        for (int i = 0; i < 13; ++i)
            h << QStringLiteral("c%1").arg(i);
        return h;
    }
    ViewData& view() { return *state->GetCurrentState()->ViewData(); }
    void session(const std::shared_ptr<Project>& p, int64_t seconds, const std::shared_ptr<Category>& cat,
                 const std::shared_ptr<cEmployee>& member) {
        const QString notes = p == b1 ? QStringLiteral("b1") : p == n1 ? QStringLiteral("n1") : p->Name();
        p->AddSession(Date::fromLocalFields(2026, 3, 10, 9), seconds, notes, cat, Currency(), Currency(), QString(),
                      true, false, member, false, QString(), true, false);
        lengths[notes] = seconds;
    }
    void settle() {
        state->Update(true);
        flush();
    }
    // The notes of the sessions listed, sorted, and whether the list's total
    // is theirs.
    QString listed() {
        QStringList notes;
        int64_t total = 0;
        for (const auto& s : list->GetActiveSessions()) {
            notes << s->Comment();
            total += lengths.at(s->Comment());
        }
        notes.sort();
        EXPECT_EQ(list->GetTotalTime(true, false), total) << "the total is that of the sessions listed";
        return notes.join(QLatin1Char(' '));
    }

    // The list row whose item the predicate picks; -1 and a failure when none.
    static int rowOf(PopUpWindow* w, const std::function<bool(const PopupMenuItem&)>& pick) {
        for (int r = 0; r < w->RowCount(); ++r)
            if (auto item = w->RowItem(r); item && pick(*item))
                return r;
        ADD_FAILURE() << "no such row";
        return -1;
    }
    static void click(PopUpWindow* w, int row) {
        w->setListIndex(row);
        w->lbPopupList_CellClick(row, 0, 10, PopUpWindow::kRowHeight / 2);  // in the box: the list stays
    }
    // Every box drawn is the tick its row holds; command rows draw none.
    static void expectBoxesAsTicked(PopUpWindow* w, const std::string& name) {
        for (int r = 0; r < w->RowCount(); ++r) {
            const auto item = w->RowItem(r);
            if (!item || item->IsCommandObject())
                continue;
            const QPixmap drawn = w->lbPopupList->topLevelItem(r)->data(0, Qt::UserRole).value<QPixmap>();
            EXPECT_EQ(drawn.cacheKey(), ccCustomPopup::CreateCheckBox(item->Selected).cacheKey())
                << name << ": the box of " << item->DisplayText.toStdString();
        }
    }
    // The texts of the ticked rows, sorted.
    static QStringList ticked(const ccCustomPopup* popup) {
        QStringList out;
        for (const auto& r : popup->PopUpValues)
            if (r->Selected)
                out << r->DisplayText;
        out.sort();
        return out;
    }

    // Opens the popup's real list, runs the action while it is up, and
    // returns once the list has gone.
    void whileOpen(ccCustomPopup* popup, const QString& typed, const std::function<void(PopUpWindow*)>& action) {
        EXPECT_TRUE(PopupChoices::whileOpen(popup, typed, action));
        flush();
    }

    std::shared_ptr<Client> oddClient;
    std::shared_ptr<Project> newProjectNamed, dash, selectNone;
    std::shared_ptr<Category> rnd, dashCat;
    std::shared_ptr<cEmployee> tom, selectAllMember;
    std::map<QString, int64_t> lengths;
    std::unique_ptr<UIState> state;
    std::unique_ptr<SessionBox_o> list;
    std::unique_ptr<QWidget> window;
    BottomMenus* bar = nullptr;
};

// Sessions of archived projects are listed only while they are included.
const QString kEveryRegular = QStringLiteral("- New Project... a1 a2 b1 n1 select none");
const QString kEverySession = QStringLiteral("- New Project... a1 a2 a3 b1 n1 n2 select none");

// How the list ends.
enum class End { ClickElsewhere, Escape, Tab };

void end(PopUpWindow* w, End how) {
    switch (how) {
    case End::ClickElsewhere: w->Deactivate(); break;
    case End::Escape: QTest::keyClick(w->lbPopupList, Qt::Key_Escape); break;
    case End::Tab: QTest::keyClick(w->lbPopupList, Qt::Key_Tab); break;
    }
}

TEST_F(FilterPopupsAgree, BoxesFaceFilterAndListAgreeAfterEveryWayOfTicking) {
    using Pick = std::function<bool(const PopupMenuItem&)>;
    const auto text = [](const char* t) -> Pick {
        return [t](const PopupMenuItem& i) { return i.DisplayText == QLatin1String(t); };
    };
    const auto command = [](const char* t) -> Pick {
        return [t](const PopupMenuItem& i) { return i.IsCommandObject() && i.DisplayText == QLatin1String(t); };
    };
    const auto record = [](const char* t) -> Pick {
        return [t](const PopupMenuItem& i) {
            return i.Tag.typeId() != QMetaType::QString && i.DisplayText == QLatin1String(t);
        };
    };
    struct Case {
        const char* name;
        int popup;                    // 0 clients ... 4 options
        std::function<void()> before;  // on the view, before the list opens
        QString typed;                // opens the list by typing; empty: by a click
        std::vector<Pick> clicks;     // rows ticked in the list, in order
        End how;
        QStringList ticks;            // ticked rows when the list has gone
        const char* face;
        QString listed;
    };
    const Case cases[] = {
        // "Select All" ticks the records, never an option row.
        {"projects: Select All", 1, [] {}, {}, {command("Select All")}, End::ClickElsewhere,
         {"New Project...", "-", "select none", "a1", "a2", "Design", "Design"}, "Projects...", kEveryRegular},
        {"projects: archived included, then Select All", 1, [] {}, {},
         {text("Include Archived Projects"), command("Select All")}, End::ClickElsewhere,
         {"Include Archived Projects", "New Project...", "-", "select none", "a1", "a2", "Design", "Design"},
         "Projects...", kEverySession},
        {"projects: archived kept on, one project ticked", 1, [&] { view().SetShowArchived(true); }, {},
         {record("a2")}, End::Escape, {"Include Archived Projects", "a2"}, "Projects...", "a2 a3 n2"},
        {"options: Hide empty kept while Reverse Sort is ticked", 4,
         [&] { view().ShowZeroDurationSubtotals = false; }, {}, {text("Reverse Sort")}, End::ClickElsewhere,
         {"Hide empty", "Reverse Sort"}, "Options...", kEveryRegular},
        // Records named like command rows.
        {"clients: the client named Select All", 0, [] {}, {}, {record("Select All")}, End::ClickElsewhere,
         {"Select All"}, "Select All", "New Project..."},
        {"clients: Select All, then the record Select All unticked", 0, [] {}, {},
         {command("Select All"), record("Select All")}, End::Escape,
         {"No Client", "Acme", "Bolt"}, "Clients...", "- a1 a2 b1 n1 select none"},
        {"projects: New Project..., - and select none", 1, [] {}, {},
         {record("New Project..."), record("-"), record("select none")}, End::Tab,
         {"New Project...", "-", "select none"}, "Projects...", "- New Project... select none"},
        {"categories: R&D", 2, [] {}, {}, {record("R&D")}, End::ClickElsewhere, {"R&D"}, "R&D", "- n1"},
        {"categories: -", 2, [] {}, {}, {record("-")}, End::Escape, {"-"}, "-", "New Project... select none"},
        {"members: Select All and Tom & Jerry", 3, [] {}, {}, {record("Select All"), record("Tom & Jerry")},
         End::ClickElsewhere, {"Tom & Jerry", "Select All"}, "People...", "- New Project... b1"},
        // Typing, then leaving the list: the face shows the value again.
        {"categories: typed then Escape", 2, [&] { view().SetCategories({catY}); }, "wr", {}, End::Escape,
         {"Review"}, "Review", "a2 b1"},
        {"categories: typed then Tab", 2, [&] { view().SetCategories({catY}); }, "wr", {}, End::Tab, {"Review"},
         "Review", "a2 b1"},
        {"clients: typed then a click elsewhere", 0, [&] { view().SetClients({clientB}); }, "ac", {},
         End::ClickElsewhere, {"Bolt"}, "Bolt", "b1"},
        {"clients: typed, a tick, then Escape", 0, [&] { view().SetClients({clientB}); }, "ac",
         {record("Acme")}, End::Escape, {"Acme", "Bolt"}, "Clients...", "a1 a2 b1"},
        {"members: typed To, a tick, then Tab", 3, [] {}, "to", {record("Tom & Jerry")}, End::Tab,
         {"Tom & Jerry"}, "Tom & Jerry", "- b1"},
    };
    ccCustomPopup* const popups[] = {bar->Popup1, bar->Popup2, bar->Popup3, bar->Popup4, bar->Popup5};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        view().ShowAll();
        view().SetShowNoClient(false);
        view().SetShowArchived(false);
        view().ShowZeroDurationSubtotals = true;
        c.before();
        settle();
        ccCustomPopup* popup = popups[c.popup];
        QStringList atEnd;
        whileOpen(popup, c.typed, [&](PopUpWindow* w) {
            for (const Pick& pick : c.clicks)
                if (const int r = rowOf(w, pick); r >= 0)
                    click(w, r);
            expectBoxesAsTicked(w, c.name);
            atEnd = ticked(popup);
            end(w, c.how);
        });
        EXPECT_FALSE(PopUpWindow::instance()->isVisible());
        QStringList ticks = c.ticks;
        ticks.sort();
        EXPECT_EQ(atEnd, ticks);
        EXPECT_EQ(popup->tfEntryField->text(), QLatin1String(c.face));
        EXPECT_FALSE(popup->TextFieldIsEditing);
        EXPECT_EQ(listed(), c.listed);
        // The view holds what was ticked: the rows made again from it tick
        // the same.
        bar->PopupIsAboutToOpen(popup);
        EXPECT_EQ(ticked(popup), ticks) << "made again from the view";
    }
}

}  // namespace

namespace {

// Each way of ticking a record in the category and project popups, with
// what may happen while the list is open: nothing, the record renamed, a
// session of the view deleted, another view brought back, filtered by
// another record. When the list has gone, the boxes drawn, the face,
// the view's filter (and the rows made again from it), the sessions listed
// and their total agree with what was ticked; once the filter is cleared
// the face shows the popup's own cue again, never a name it showed.
TEST_F(FilterPopupsAgree, EveryWayOfTickingAgreesWhateverHappensWhileTheListIsOpen) {
    enum class Way { Mouse, Space, TypedThenReturn, SelectAllThenUntick };
    enum class Meanwhile { Nothing, Rename, Deletion, ViewBack };
    struct Case {
        const char* name;
        int popup;  // 1 projects, 2 categories
        Way way;
        Meanwhile meanwhile;
        const char* face;
        QString filter;  // the chosen records' names, sorted
        QString listed;
    };
    const QString allButReview = QStringLiteral("- New Project... a1 n1 select none");
    const QString allButA2 = QStringLiteral("- New Project... a1 b1 n1 select none");
    const QString projectsButA2 = QStringLiteral("-,Design,Design,New Project...,a1,select none");
    const Case cases[] = {
        {"categories, mouse", 2, Way::Mouse, Meanwhile::Nothing, "Review", "Review", "a2 b1"},
        {"categories, mouse, renamed", 2, Way::Mouse, Meanwhile::Rename, "Critique", "Critique", "a2 b1"},
        {"categories, mouse, a session deleted", 2, Way::Mouse, Meanwhile::Deletion, "Review", "Review", "a2"},
        {"categories, mouse, a view brought back", 2, Way::Mouse, Meanwhile::ViewBack, "Review", "Review", "a2 b1"},
        {"categories, Space", 2, Way::Space, Meanwhile::Nothing, "Review", "Review", "a2 b1"},
        {"categories, Space, renamed", 2, Way::Space, Meanwhile::Rename, "Critique", "Critique", "a2 b1"},
        {"categories, Space, a session deleted", 2, Way::Space, Meanwhile::Deletion, "Review", "Review", "a2"},
        {"categories, Space, a view brought back", 2, Way::Space, Meanwhile::ViewBack, "Review", "Review", "a2 b1"},
        {"categories, typed", 2, Way::TypedThenReturn, Meanwhile::Nothing, "Review", "Review", "a2 b1"},
        {"categories, typed, renamed", 2, Way::TypedThenReturn, Meanwhile::Rename, "Critique", "Critique",
         "a2 b1"},
        {"categories, typed, a session deleted", 2, Way::TypedThenReturn, Meanwhile::Deletion, "Review", "Review",
         "a2"},
        {"categories, typed, a view brought back", 2, Way::TypedThenReturn, Meanwhile::ViewBack, "Review",
         "Review", "a2 b1"},
        {"categories, Select All then untick", 2, Way::SelectAllThenUntick, Meanwhile::Nothing, "Categories...",
         "-,No Category,R&D,Writing", allButReview},
        {"categories, Select All then untick, renamed", 2, Way::SelectAllThenUntick, Meanwhile::Rename,
         "Categories...", "-,No Category,R&D,Writing", allButReview},
        {"categories, Select All then untick, a session deleted", 2, Way::SelectAllThenUntick, Meanwhile::Deletion,
         "Categories...", "-,No Category,R&D,Writing", allButReview},
        {"categories, Select All then untick, a view brought back", 2, Way::SelectAllThenUntick,
         Meanwhile::ViewBack, "Categories...", "-,No Category,R&D,Writing", allButReview},
        {"projects, mouse", 1, Way::Mouse, Meanwhile::Nothing, "a2", "a2", "a2"},
        {"projects, mouse, renamed", 1, Way::Mouse, Meanwhile::Rename, "Zeta", "Zeta", "a2"},
        {"projects, mouse, a session deleted", 1, Way::Mouse, Meanwhile::Deletion, "a2", "a2", "a2"},
        {"projects, mouse, a view brought back", 1, Way::Mouse, Meanwhile::ViewBack, "a2", "a2", "a2"},
        {"projects, Space", 1, Way::Space, Meanwhile::Nothing, "a2", "a2", "a2"},
        {"projects, Space, renamed", 1, Way::Space, Meanwhile::Rename, "Zeta", "Zeta", "a2"},
        {"projects, Space, a session deleted", 1, Way::Space, Meanwhile::Deletion, "a2", "a2", "a2"},
        {"projects, Space, a view brought back", 1, Way::Space, Meanwhile::ViewBack, "a2", "a2", "a2"},
        {"projects, typed", 1, Way::TypedThenReturn, Meanwhile::Nothing, "a2", "a2", "a2"},
        {"projects, typed, renamed", 1, Way::TypedThenReturn, Meanwhile::Rename, "Zeta", "Zeta", "a2"},
        {"projects, typed, a session deleted", 1, Way::TypedThenReturn, Meanwhile::Deletion, "a2", "a2", "a2"},
        {"projects, typed, a view brought back", 1, Way::TypedThenReturn, Meanwhile::ViewBack, "a2", "a2", "a2"},
        {"projects, Select All then untick", 1, Way::SelectAllThenUntick, Meanwhile::Nothing, "Projects...",
         projectsButA2, allButA2},
        {"projects, Select All then untick, renamed", 1, Way::SelectAllThenUntick, Meanwhile::Rename,
         "Projects...", projectsButA2, allButA2},
        {"projects, Select All then untick, a session deleted", 1, Way::SelectAllThenUntick, Meanwhile::Deletion,
         "Projects...", projectsButA2, "- New Project... a1 n1 select none"},
        {"projects, Select All then untick, a view brought back", 1, Way::SelectAllThenUntick,
         Meanwhile::ViewBack, "Projects...", projectsButA2, allButA2},
    };
    // The session each popup's deletion takes: one the case's filter would
    // otherwise list.
    const auto sessionOf = [](const std::shared_ptr<Project>& p) { return p->Sessions.back(); };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case starts from its own records: the last one renamed or
        // deleted some.
        TearDown();
        SetUp();
        const bool projects = c.popup == 1;
        ccCustomPopup* popup = projects ? bar->Popup2 : bar->Popup3;
        const char* cue = projects ? "All Projects" : "All Categories";
        const QString target = projects ? QStringLiteral("a2") : QStringLiteral("Review");
        const auto chosenNames = [&] {
            QStringList names;
            if (projects)
                for (const auto& p : view().Projects())
                    names << p->Name();
            else
                for (const auto& cat : view().Categories())
                    names << cat->Name();
            names.sort();
            return names.join(QLatin1Char(','));
        };
        QStringList atEnd;
        whileOpen(popup, {}, [&](PopUpWindow* w) {
            switch (c.meanwhile) {
            case Meanwhile::Nothing:
                break;
            case Meanwhile::Rename:
                if (projects)
                    ASSERT_TRUE(app->ProjectKeeper->RenameProject(a2, QStringLiteral("Zeta")));
                else
                    catY->SetName(QStringLiteral("Critique"));
                flush();
                break;
            case Meanwhile::Deletion:
                sessionOf(b1)->Delete(false, nullptr, false, false);
                flush();
                break;
            case Meanwhile::ViewBack: {
                // The view of another segment, filtered by another record.
                ModeState* mode = state->GetCurrentState();
                mode->SetSegmentedLabelState(3);
                ViewData& other = view();
                other.ShowFilters = true;
                other.SetDateByString(QStringLiteral("All Dates"));
                other.SetShowAllEmployees(true);
                other.SetShowComplete(true);
                if (projects)
                    other.SetProjects({a1}, false, false);
                else
                    other.SetCategories({catX});
                settle();
                EXPECT_EQ(listed(), QStringLiteral("a1"));
                break;
            }
            }
            const auto targetRow = [&] {
                return rowOf(w, [&](const PopupMenuItem& i) {
                    return i.Tag.typeId() != QMetaType::QString && i.DisplayText == target;
                });
            };
            switch (c.way) {
            case Way::Mouse:
                click(w, targetRow());
                break;
            case Way::Space:
                w->setListIndex(targetRow());
                QTest::keyClick(w->lbPopupList, Qt::Key_Space);
                EXPECT_TRUE(w->isVisible()) << "Space keeps the list up";
                EXPECT_EQ(w->RowText(w->ListIndex()), target) << "and the highlight where it was";
                break;
            case Way::TypedThenReturn:
                QTest::keyClicks(w->lbPopupList, projects ? QStringLiteral("a2") : QStringLiteral("rev"));
                EXPECT_EQ(w->RowCount(), 1);
                break;
            case Way::SelectAllThenUntick:
                click(w, rowOf(w, [](const PopupMenuItem& i) {
                          return i.IsCommandObject() && i.DisplayText == QLatin1String("Select All");
                      }));
                click(w, targetRow());
                break;
            }
            expectBoxesAsTicked(w, c.name);
            atEnd = ticked(popup);
            if (c.way == Way::TypedThenReturn)
                QTest::keyClick(w->lbPopupList, Qt::Key_Return);
            else
                end(w, End::ClickElsewhere);
        });
        EXPECT_FALSE(PopUpWindow::instance()->isVisible());
        EXPECT_EQ(popup->tfEntryField->text(), QLatin1String(c.face));
        EXPECT_EQ(chosenNames(), c.filter);
        EXPECT_EQ(listed(), c.listed);
        // Cleared, the face is the cue, not a name it showed.
        const ViewData::ProjectList chosenProjects = view().Projects();
        const ViewData::CategoryList chosenCategories = view().Categories();
        view().ShowAll();
        settle();
        EXPECT_EQ(popup->tfEntryField->text(), QLatin1String(cue));
        // The same filter again: the rows made from the view tick what it
        // holds.
        if (projects)
            view().SetProjects(chosenProjects, false, false);
        else
            view().SetCategories(chosenCategories);
        settle();
        bar->PopupIsAboutToOpen(popup);
        EXPECT_EQ(ticked(popup).join(QLatin1Char(',')), c.filter) << "made again from the view";
        state->GetCurrentState()->SetSegmentedLabelState(5);
    }
}

}  // namespace

namespace {

// A view brought back (another segment's, already filtered) shows its chosen
// records on every record popup: one by its name, several by the summary,
// "No Client" alone by that name; the faces and the list say the same.
TEST_F(FilterPopupsAgree, AViewBroughtBackShowsItsChosenRecordsOnTheFaces) {
    const auto faces = [&] {
        QStringList out;
        for (ccCustomPopup* p : {bar->Popup1, bar->Popup2, bar->Popup3, bar->Popup4})
            out << p->tfEntryField->text();
        return out.join(QStringLiteral(" | ")).toStdString();
    };
    const struct {
        const char* name;
        std::function<void(ViewData&)> filter;
        const char* faces;
        QString listed;
    } views[] = {
        {"one client and one category",
         [&](ViewData& v) {
             v.SetClients({clientA});
             v.SetCategories({catY});
         },
         "Acme | All Projects | Review | All People", "a2"},
        {"two categories and one member",
         [&](ViewData& v) {
             v.SetCategories({catX, catY});
             v.SetEmployees({tom});
         },
         "All Clients | All Projects | Categories... | Tom & Jerry", "b1"},
        {"the projects without a client, two members",
         [&](ViewData& v) {
             v.SetShowNoClient(true);
             v.SetClients({});
             v.SetEmployees({tom, me()});
         },
         "No Client | All Projects | All Categories | People...", "- n1 select none"},
        {"two clients", [&](ViewData& v) { v.SetClients({clientA, clientB}); },
         "Clients... | All Projects | All Categories | All People", "a1 a2 b1"},
    };
    for (const auto& other : views) {
        SCOPED_TRACE(other.name);
        state->GetCurrentState()->SetSegmentedLabelState(5);
        view().ShowAll();
        settle();
        ASSERT_EQ(faces(), "All Clients | All Projects | All Categories | All People");
        // Another segment's view, filtered already, comes to the front.
        state->GetCurrentState()->SetSegmentedLabelState(3);
        ViewData& v = view();
        v.ShowAll();
        v.SetShowNoClient(false);
        v.ShowFilters = true;
        v.SetDateByString(QStringLiteral("All Dates"));
        v.SetShowAllEmployees(true);
        v.SetShowComplete(true);
        other.filter(v);
        settle();
        EXPECT_EQ(faces(), other.faces);
        EXPECT_EQ(listed(), other.listed);
        // Back to every record: the cues again.
        v.ShowAll();
        settle();
        EXPECT_EQ(faces(), "All Clients | All Projects | All Categories | All People");
    }
}

}  // namespace
