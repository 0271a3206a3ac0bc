// The filter bar: the rows its popups are filled with for a view, what a
// choice in a popup does to the current view and the popup's face, its
// commands and check boxes, the typed and named date ranges, and how it
// follows the view state's posts and lays itself out.
#include "tests/ui/ShellRecorder.h"
#include "tests/ui/controls/ViewDataFixture.h"

#include "core/WindowMakers.h"
#include "core/utils/UtilsDates.h"
#include "core/bus/BroadcastListener.h"
#include "platform/SystemLog.h"
#include "platform/desktop/ColourScheme.h"
#include "platform/desktop/UserDialogs.h"
#include "ui/controls/CalendarPicker.h"
#include "ui/controls/PopUpWindow.h"
#include "ui/controls/PopupMenuItem.h"
#include "tests/support/LogCapture.h"
#include "ui/controls/UIState.h"
#include "ui/controls/ccCustomPopup.h"
#include "ui/main/BottomMenus.h"
#include "ui/main/DateMenu.h"
#include "ui/main/DateTextField.h"

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <functional>

// Puts a real bar in a real window, joined to a real view state, and replaces only what surrounds
// it: the colour scheme source and the makers of the windows it can open. Tests drive it by direct
// calls to the bar, by a popup's report, or by posting the state, then read the view, the popups'
// faces and two records kept here. Those records are the count of posts and the names of windows
// asked for. Nearly all tests compare a count taken before an act with the one after it, so set-up
// posts do not disturb them.
class FilterBarTest : public WithShellRecorder<ViewDataFixture> {
public:
    void SetUp() override {
        ViewDataFixture::SetUp();
        makeRecords();
        scheme = std::make_shared<ColourScheme::StandInSource>();
        ColourScheme::setSource(scheme);
        // The whole table of makers is copied before any entry is replaced, since the replacements
        // below capture this test object. TearDown puts the copy back, or a later test in the same
        // process would call into an object that is gone.
        savedMakers = WindowMakers::detail::makers();
        for (const QString& name : {WindowMakers::kClientEdit, WindowMakers::kClientManager,
                                    WindowMakers::kNewCategoryDialog, WindowMakers::kNewProjectDialog,
                                    WindowMakers::kProjectManager, WindowMakers::kCategoryManager,
                                    WindowMakers::kEmployeeManagerLocal, WindowMakers::kEmployeeManagerCloud})
            WindowMakers::Register(name, [this, name](const WindowMakers::Request&) -> QWidget* {
                // Only the name is noted and null is returned, so a window command leaves a trace
                // in the test without a dialog being built or a modal loop being entered.
                opened << name;
                return nullptr;
            });
        window = std::make_unique<QWidget>();
        window->resize(1100, 120);
        // The window is the bar's parent and owns it. The plain pointer is therefore valid until
        // TearDown resets the window, and nothing deletes the bar by itself.
        bar = new BottomMenus(window.get());
        bar->setGeometry(20, 30, 1036, 40);
        window->show();
        state = std::make_unique<UIState>();
        // The segment is chosen before Init hands the state to the bar. The tests reach their view
        // through GetCurrentState, so this choice decides which view data they all read and
        // change.
        state->GetCurrentState()->SetSegmentedLabelState(5);
        bar->Init(state.get(), nullptr);
        // The listener is subscribed after Init, so the count covers what happens from here on.
        // Tests that expect zero posts rely on a bar that has been initialised but has not yet
        // been sent its first post.
        listener = std::make_shared<FunctionListener>([this](const QVariant&) {
            // Counting comes before the throw, so a post whose subscriber fails is still counted
            // as one. The last check of AChoiceSetsTheViewTheFaceAndPostsOnce needs this.
            ++posts;
            if (throwInPost)
                throw std::runtime_error("subscriber failed");
            return false;
        });
        state->Subscribe(listener);
    }
    void TearDown() override {
        // The window goes first and takes the bar with it, because the bar was given a plain
        // pointer to the state. The state may go only once nothing on screen can still use it.
        window.reset();
        state.reset();
        WindowMakers::detail::makers() = savedMakers;
        ColourScheme::setSource(nullptr);
        ViewDataFixture::TearDown();
    }
    ViewData& view() { return *state->GetCurrentState()->ViewData(); }
    // The bar as after a post of the current view, without posting.
    void bind() { bar->CurrentMode = state->GetCurrentState(); }

    // One line per row: text, tag (a record's name in brackets), tick "x",
    // divider "/".
    static QString describe(const PopupMenuItem& row) {
        // A string tag is tested first, then each record type in turn. QVariant::value gives an
        // empty pointer for a type it does not hold, so a wrong guess falls through to the next. A
        // row whose tag matches none of them keeps an empty text here, as the date rows do.
        QString tag;
        if (row.Tag.typeId() == QMetaType::QString)
            tag = row.Tag.toString();
        else if (auto c = row.Tag.value<std::shared_ptr<Client>>())
            tag = QStringLiteral("[client]");
        else if (auto p = row.Tag.value<std::shared_ptr<Project>>())
            tag = QStringLiteral("[project]");
        else if (auto k = row.Tag.value<std::shared_ptr<Category>>())
            tag = QStringLiteral("[category]");
        else if (auto e = row.Tag.value<std::shared_ptr<cEmployee>>())
            tag = QStringLiteral("[member]");
        // Both bars are written even when tag and tick are empty, which keeps the columns apart. A
        // ticked client followed by a divider reads "Acme|[client]|x/", and an untagged, unticked
        // row with a divider reads "Today||/".
        return row.DisplayText + QLatin1Char('|') + tag + (row.Selected ? QStringLiteral("|x") : QStringLiteral("|")) +
               (row.DividerFollows ? QStringLiteral("/") : QString());
    }
    static QStringList rows(const ccCustomPopup* popup) {
        QStringList out;
        for (const auto& r : popup->PopUpValues)
            out << describe(*r);
        return out;
    }
    static QString face(const ccCustomPopup* popup) { return popup->tfEntryField->text(); }

    // The user leaves exactly the rows of these texts ticked and closes the
    // list: the popup reports as it does after a multiple choice.
    void choose(ccCustomPopup* popup, const QStringList& ticked) {
        // Each row's tick is set or removed, so ticks left by the filler do not survive unless
        // they are listed. Rows are matched by their exact text: two rows of the same text are
        // ticked together, and a text that no row has is ignored without a failure. The rows must
        // have been filled before this is called.
        for (const auto& r : popup->PopUpValues)
            r->Selected = ticked.contains(r->DisplayText);
        popup->ChangeNotification();
    }

    // Shared with ColourScheme, so a test that changes dark here changes what the bar is told. The
    // bar learns of it only through AppearanceChange, which the tests call themselves.
    std::shared_ptr<ColourScheme::StandInSource> scheme;
    QHash<QString, WindowMakers::Maker> savedMakers;
    // The windows the bar opened itself, by maker name.
    QStringList opened;
    // Those, then what the bar asked the shell to open.
    QStringList reached() const { return opened + asked; }
    std::unique_ptr<QWidget> window;
    BottomMenus* bar = nullptr;
    std::unique_ptr<UIState> state;
    std::shared_ptr<FunctionListener> listener;
    int posts = 0;
    // Makes the listener throw after it has counted, to stand for a subscriber that fails in the
    // middle of a post.
    bool throwInPost = false;
};

// Calls the filler directly on popups of its own, with no post and no opening of a list, so the
// rows and the face come from the stores and the view data alone. The table shows the rule for the
// "Clear" row: it is there once something is chosen or an extra option is on, and absent when
// there is nothing to clear.
TEST_F(FilterBarTest, RecordPopupsAreFilledFromTheStoresAndTheView) {
    auto bob = cEmployee::makeLocal(QStringLiteral("Bob Jones"), QStringLiteral("BJ"));
    app->EmployeeKeeper->AddEmployee(bob);
    auto catZ = Category::make(QStringLiteral("Old"), Currency(), 0x112233, QStringLiteral("C-z"));
    app->CatKeeper->AddNewCategory(catZ, true);
    // Archived only after it has been added, so the store holds it and its absence from the
    // category rows shows that the filler leaves it out.
    catZ->SetArchived(true);
    bind();

    // One filling: the setting is applied to a view that has just been reset, then the popup is
    // filled as the given kind. The face is the text in the entry field after that filling, before
    // any post has refreshed it.
    struct Row {
        const char* name;
        const char* kind;
        std::function<void()> setting;
        QStringList rows;
        const char* face;
    };
    // The closing rows are the same whatever is chosen. The divider before them sits on the last
    // record's row, which is why "Bolt" carries a slash in each client list below while "Acme"
    // does not.
    const QStringList clientTail = {"New Client...|ACTION: New Client|", "Edit Clients...|ACTION: Edit Clients|"};
    const QStringList projectTail = {"New Project...|ACTION: New Project|", "Edit Projects...|ACTION: Edit Projects|"};
    const Row table[] = {
        {"clients, all shown", "Client", [] {},
         QStringList{"Select All|ACTION: All Clients|/", "No Client|SHOW PROJECTS WITHOUT A CLIENT|",
                     "Acme|[client]|", "Bolt|[client]|/"} +
             clientTail,
         "All Clients"},
        {"one client chosen", "Client", [&] { view().SetClients({clientA}); },
         QStringList{"Clear|ACTION: No clients|", "Select All|ACTION: All Clients|/",
                     "No Client|SHOW PROJECTS WITHOUT A CLIENT|", "Acme|[client]|x", "Bolt|[client]|/"} +
             clientTail,
         "Acme"},
        {"two clients chosen: no value set", "Client", [&] { view().SetClients({clientB, clientA}); },
         QStringList{"Clear|ACTION: No clients|", "Select All|ACTION: All Clients|/",
                     "No Client|SHOW PROJECTS WITHOUT A CLIENT|", "Acme|[client]|x", "Bolt|[client]|x/"} +
             clientTail,
         "All Clients"},
        {"only projects without a client", "Client",
         [&] {
             view().SetClients({});
             view().SetShowNoClient(true);
         },
         QStringList{"Clear|ACTION: No clients|", "Select All|ACTION: All Clients|/",
                     "No Client|SHOW PROJECTS WITHOUT A CLIENT|x", "Acme|[client]|", "Bolt|[client]|/"} +
             clientTail,
         "All Clients"},
        {"categories: a divider in the middle, archived left out", "Category", [&] { catX->SetDividerFollows(true); },
         {"Select All|ACTION: All Categories|/", "No Category|[category]|", "Writing|[category]|/", "Review|[category]|/",
          "New Category...|ACTION: New Category|", "Edit Categories...|ACTION: Edit Categories|"},
         "All Categories"},
        {"one category chosen", "Category", [&] { view().SetCategories({catY}); },
         {"Clear|ACTION: No Categories|", "Select All|ACTION: All Categories|/", "No Category|[category]|",
          "Writing|[category]|",
          "Review|[category]|x/", "New Category...|ACTION: New Category|",
          "Edit Categories...|ACTION: Edit Categories|"},
         "Review"},
        {"team: one closing row", "Employee", [] {},
         {"Select All|ACTION: All employees|/", me()->GetName() + "|[member]|", "Bob Jones|[member]|/", "Edit Team...|ACTION: Edit Employees|"},
         "All People"},
        {"projects of all clients, two chosen", "Project", [&] { view().SetProjects({a2, a1}, false, false); },
         QStringList{"Clear|ACTION: No Projects|", "Select All|ACTION: All Projects|/",
                     "Include Archived Projects|ACTION-CHECKBOX: ARCHIVED|/", "a1|[project]|x", "a2|[project]|x",
                     "Design|[project]|", "Design|[project]|/"} +
             projectTail,
         "All Projects"},
        {"archived included, no project chosen", "Project", [&] { view().SetShowArchived(true); },
         QStringList{"Clear|ACTION: No Projects|", "Select All|ACTION: All Projects|/",
                     "Include Archived Projects|ACTION-CHECKBOX: ARCHIVED|x/", "a1|[project]|", "a2|[project]|",
                     "Design|[project]|", "Design|[project]|/"} +
             projectTail,
         "All Projects"},
        // The client's projects follow the client: none of them is chosen,
        // so none is ticked and there is nothing to clear.
        {"exactly one project listed takes its name", "Project", [&] { view().SetClients({clientB}); },
         QStringList{"Select All|ACTION: All Projects|/",
                     "Include Archived Projects|ACTION-CHECKBOX: ARCHIVED|/", "Design|[project]|/"} +
             projectTail,
         "Design"},
    };
    for (const Row& row : table) {
        // All rows of the table share one view and one catX, so whatever an earlier row may have
        // changed is set back here. The row's own setting has to come after this, and before the
        // filling.
        view().ShowAll();
        view().SetShowNoClient(false);
        view().SetShowArchived(false);
        catX->SetDividerFollows(false);
        // A new popup for each row starts without values or an override, so neither the rows nor
        // the face can be left over from the row before. It is shown at once because the check
        // below asks whether filling leaves it visible.
        auto* popup = new ccCustomPopup(window.get());
        popup->show();
        row.setting();
        bar->SetThisPopup(popup, QLatin1String(row.kind));
        EXPECT_EQ(rows(popup), row.rows) << row.name;
        EXPECT_EQ(face(popup), QLatin1String(row.face)) << row.name;
        EXPECT_TRUE(popup->MultipleSelection) << row.name;
        EXPECT_TRUE(popup->isVisibleTo(window.get())) << row.name;
        // Filling again gives the same rows, not a doubled list.
        bar->SetThisPopup(popup, QString::fromLatin1(row.kind).toLower());
        // The second filling gave the kind in lower case, so this one comparison covers two rules:
        // letter case does not matter, and a filling replaces the rows instead of adding to them.
        EXPECT_EQ(rows(popup), row.rows) << row.name << " (filled twice, kind in lower case)";
        delete popup;
    }
    // The last row of the table is of the project kind, so the bar remembered that popup before it
    // was deleted. The pointer has to read null now, or a later project refresh would reach a
    // widget that no longer exists.
    EXPECT_TRUE(bar->ProjectPopup.isNull()) << "the popup last filled as projects is gone";
}

TEST_F(FilterBarTest, NoClientsInTheStoreLeaveTheNoClientRowWithADivider) {
    // The projects let go of their clients before the client store is emptied, so none of these
    // four still names a client that the store has dropped.
    for (const auto& p : {a1, a2, a3, b1})
        p->SetClient(nullptr);
    app->ClientKeeper->EraseAll();
    bind();
    bar->SetThisPopup(bar->Popup1, QStringLiteral("Client"));
    // With no client row to carry it, the divider that separates the records from the closing rows
    // falls on "No Client". In the filled store that same row has none, and the last client has
    // it.
    EXPECT_EQ(rows(bar->Popup1),
              (QStringList{"Select All|ACTION: All Clients|/", "No Client|SHOW PROJECTS WITHOUT A CLIENT|/",
                           "New Client...|ACTION: New Client|", "Edit Clients...|ACTION: Edit Clients|"}));
}

// Rebuilds is read as a counter of real rebuilding. An empty list and an equal list must leave it
// alone, and a different one must raise it by exactly one.
TEST_F(FilterBarTest, SetMenusRebuildsOnlyForANewList) {
    state->Update(true);
    ASSERT_EQ(bar->MenuTypes.join(','), BottomMenus::kDefaultTypes);
    const int rebuilds = bar->Rebuilds;

    bar->SetMenus(QString());
    EXPECT_FALSE(bar->isVisibleTo(window.get())) << "empty: the bar hides";
    EXPECT_EQ(bar->MenuTypes.join(','), BottomMenus::kDefaultTypes) << "and keeps its list";
    // The empty list has just hidden the bar. It is shown again because isVisibleTo also looks at
    // the parents in between, and the popup checks further down would otherwise depend on the
    // bar's own state.
    bar->show();

    bar->SetMenus(BottomMenus::kDefaultTypes.toUpper());
    EXPECT_EQ(bar->Rebuilds, rebuilds) << "the same list in other letter case";

    // Seven kinds are given although the bar has six popups. The list is kept as it was given,
    // with the surplus entry, and the rebuild still counts once.
    bar->SetMenus(QStringLiteral("Client,Project,Category,Employee,Include,Date,Extra"));
    EXPECT_EQ(bar->Rebuilds, rebuilds + 1);
    EXPECT_EQ(bar->MenuTypes.size(), 7);

    const QString mark = Debug::WarningHistory();
    // The blank after the comma makes the second entry " Project", which is not a known kind. That
    // is why the expected warning has two blanks before the word: one ends the message text and
    // the other belongs to the entry.
    bar->SetMenus(QStringLiteral("Client, Project"));
    EXPECT_EQ(bar->MenuTypes, (QStringList{"Client", " Project"})) << "entries are not trimmed";
    EXPECT_TRUE(logSince(mark).contains(QStringLiteral("BottomMenus.SetThisPopup wrong what  Project")));
    EXPECT_TRUE(bar->Popup2->isVisibleTo(window.get())) << "an unknown kind still shows the popup";
    EXPECT_FALSE(bar->Popup3->isVisibleTo(window.get()));
}

// Ticks on "Sessions" and "Expenses" mean "only these". With both shown neither is ticked, and
// hiding expenses ticks "Sessions". "Clear" heads the list when something is hidden, but not for a
// reversed sort, although the face changes to "Options..." in both cases.
TEST_F(FilterBarTest, IncludePopupShowsTheViewsOptions) {
    bind();
    struct Row {
        const char* name;
        std::function<void(ViewData&)> setting;
        QStringList rows;
        const char* face;
    };
    const QString sessions = QStringLiteral("Sessions|ACTION-CHECKBOX: Sessions|");
    const Row table[] = {
        {"defaults", [](ViewData&) {},
         {sessions, "Expenses|ACTION-CHECKBOX: Expenses|/", "Hide empty|ACTION-CHECKBOX: ShowZeroDurationSubtotals|",
          "Hide 'Done'|ACTION-CHECKBOX: Complete|/", "Reverse Sort|ACTION-CHECKBOX: Reverse|"},
         "Options"},
        {"expenses hidden", [](ViewData& v) { v.SetShowExpenses(false); },
         {"Clear|ACTION: Show All|/", sessions + "x", "Expenses|ACTION-CHECKBOX: Expenses|/",
          "Hide empty|ACTION-CHECKBOX: ShowZeroDurationSubtotals|", "Hide 'Done'|ACTION-CHECKBOX: Complete|/",
          "Reverse Sort|ACTION-CHECKBOX: Reverse|"},
         "Options..."},
        {"reverse sort only", [](ViewData& v) { v.ReverseSortDetails = true; },
         {sessions, "Expenses|ACTION-CHECKBOX: Expenses|/", "Hide empty|ACTION-CHECKBOX: ShowZeroDurationSubtotals|",
          "Hide 'Done'|ACTION-CHECKBOX: Complete|/", "Reverse Sort|ACTION-CHECKBOX: Reverse|x"},
         "Options..."},
    };
    for (const Row& row : table) {
        // The four options that the rows can alter are set back before each row, since the view is
        // shared. The row's setting is applied after them.
        view().SetShowSessions(true);
        view().SetShowExpenses(true);
        view().SetShowComplete(true);
        view().ReverseSortDetails = false;
        row.setting(view());
        auto* popup = new ccCustomPopup(window.get());
        popup->show();
        // The second round fills the same popup again and must give the same rows and face, so
        // neither the "Clear" row nor the face text may depend on what the first filling left.
        for (int twice = 0; twice < 2; ++twice) {
            bar->SetThisPopup(popup, QStringLiteral("Include"));
            EXPECT_EQ(rows(popup), row.rows) << row.name << " fill " << twice;
            EXPECT_EQ(face(popup), QLatin1String(row.face)) << row.name;
        }
        EXPECT_EQ(bar->IncludePopup.data(), popup);
        delete popup;
    }
    // The date kind has its own short filling. Its rows carry no tag, so a choice among them can
    // be told only by its text or its position.
    bar->SetThisPopup(bar->Popup6, QStringLiteral("Date"));
    EXPECT_EQ(rows(bar->Popup6), (QStringList{"All Dates||/", "Today||/"}));
    EXPECT_EQ(bar->Popup6->CueText(), QStringLiteral("Date"));
}

namespace {
QString names(const std::vector<std::shared_ptr<Client>>& list) {
    QStringList out;
    for (const auto& c : list)
        out << c->Name();
    return out.join(',');
}
}  // namespace

// The view's filters as one line, read from the real view.
static QString filters(ViewData& v) {
    QStringList cats, members;
    // A null entry is written as "nil" instead of being followed, so an odd filter shows up as a
    // readable difference in the comparison and not as a crash.
    for (const auto& c : v.Categories())
        cats << (c ? c->Name() : QStringLiteral("nil"));
    for (const auto& e : v.Employees())
        members << (e ? e->GetName() : QStringLiteral("nil"));
    // The first arg call fills the nine lowest places and the second the remaining six; the empty
    // strings only hold a place. The letters after "rows" stand for sessions, expenses, complete,
    // reversed sort and zero durations. "SEC-Z" thus means that everything is shown and the sort
    // is not reversed. Projects appear only as "all" or "some", so a test that cares which ones
    // are held has to read the list itself.
    return QStringLiteral("clients %1%2%3 cats %4%5 people %6%7 projects %8%9%10 rows %11%12%13%14%15")
        .arg(v.ShowAllClients() ? "all" : "[" + names(v.Clients()) + "]", v.ShowNoClient() ? "+none" : "",
             QString(), v.ShowAllCategories() ? "all" : "[" + cats.join(',') + "]", QString(),
             v.ShowAllEmployees() ? "all" : "[" + members.join(',') + "]", QString(),
             v.ShowAllProjects() ? QStringLiteral("all") : QStringLiteral("some"),
             v.ShowArchived() ? "+archived" : "")
        .arg(QString(), v.ShowSessions() ? "S" : "-", v.ShowExpenses() ? "E" : "-", v.ShowComplete() ? "C" : "-",
             v.ReverseSortDetails ? "R" : "-", v.ShowZeroDurationSubtotals ? "Z" : "-");
}

// Takes each case through the whole path: the view is set, posted, the popup refilled, ticks are
// made and reported, and the popup refreshes itself. Whatever the choice changes, subscribers must
// hear of it exactly once, including when two commands run from one report.
TEST_F(FilterBarTest, AChoiceSetsTheViewTheFaceAndPostsOnce) {
    auto bob = cEmployee::makeLocal(QStringLiteral("Bob Jones"), QStringLiteral("BJ"));
    app->EmployeeKeeper->AddEmployee(bob);
    // Builds a row by hand for the cases where the popup's own filling could not give the wanted
    // mix, such as two ticked commands at once or a tag in other letter case.
    auto item = [](const QString& text, const QVariant& tag, bool selected) {
        auto i = std::make_shared<PopupMenuItem>();
        i->DisplayText = text;
        i->Tag = tag;
        i->Selected = selected;
        return i;
    };
    struct Row {
        const char* name;
        int popup;                      // 1 to 5
        std::function<void()> before;   // on the view, before the post that shows it
        QStringList ticked;             // rows left ticked in the popup's own rows
        std::function<BottomMenus::Items()> custom;  // or rows made here
        QString filters;
        const char* face;
        // Tells whether the project popup's override is empty afterwards. A client choice has to
        // clear it, because the project list follows the client, while a choice of categories,
        // people or options leaves it.
        bool projectsCleared;
        QStringList reached;
    };
    const QString all = QStringLiteral("clients all cats all people all projects all rows SEC-Z");
    // A client filter narrows the projects with it, so those rows read "projects some" even though
    // no project was chosen. The summary "Clients..." appears for any choice that is not exactly
    // one client, "No Client" alone included.
    const Row table[] = {
        {"one client", 1, [] {}, {"Acme"}, nullptr, "clients [Acme] cats all people all projects some rows SEC-Z",
         "Acme", true, {}},
        {"two clients", 1, [] {}, {"Bolt", "Acme"}, nullptr,
         "clients [Acme,Bolt] cats all people all projects some rows SEC-Z", "Clients...", true, {}},
        {"no client ticked", 1, [&] { view().SetClients({clientA}); }, {}, nullptr, all, "All Clients", true, {}},
        // "No Client" alone is a filter: the projects without a client.
        {"only No Client", 1, [] {}, {"No Client"}, nullptr,
         "clients []+none cats all people all projects some rows SEC-Z", "Clients...", true, {}},
        // Two choices: the summary, whatever the face showed before.
        {"A and No Client while the face shows A", 1, [&] { view().SetClients({clientA}); }, {"Acme", "No Client"},
         nullptr, "clients [Acme]+none cats all people all projects some rows SEC-Z", "Clients...", true, {}},
        {"two categories", 3, [] {}, {"Writing", "Review"}, nullptr,
         "clients all cats [Writing,Review] people all projects all rows SEC-Z", "Categories...", false, {}},
        {"one team member", 4, [] {}, {"Bob Jones"}, nullptr,
         "clients all cats all people [Bob Jones] projects all rows SEC-Z", "Bob Jones", false, {}},
        {"two team members", 4, [] {}, {"Bob Jones", me()->GetName()}, nullptr,
         "clients all cats all people [" + me()->GetName() + ",Bob Jones] projects all rows SEC-Z", "People...",
         false, {}},
        {"a project with archived ones included", 2, [] {}, {"a1", "Include Archived Projects"}, nullptr,
         "clients all cats all people all projects some+archived rows SEC-Z", "Projects...", false, {}},
        // The filler's "Options..." (a text no row has) went with the
        // options: everything shows, and the face is the cue again.
        {"include popup, nothing ticked", 5, [&] { view().SetShowExpenses(false); }, {}, nullptr, all, "Options",
         false, {}},
        {"expenses only", 5, [] {}, {"Expenses"}, nullptr,
         "clients all cats all people all projects all rows -EC-Z", "Options...", false, {}},
        {"two command rows, both run", 3, [&] { view().SetCategories({catX}); }, {},
         [&] {
             // The ticked commands are carried out in order: the first empties the category
             // filter, which held catX, and the second asks for the editor. The second tag is in
             // lower case and still has to be understood. "Writing" is in the list but unticked,
             // so it must not come back as a filter.
             return BottomMenus::Items{item("Writing", QVariant::fromValue(catX), false),
                                       item("Clear", QStringLiteral("ACTION: No Categories"), true),
                                       item("Edit Categories...", QStringLiteral("ACTION: edit categories"), true)};
         },
         all, "All Categories", true, {"mEditCategoriesMenu"}},
        // The list unticks every other row when a command row is clicked:
        // an editor asked for leaves the filter, and the faces are read
        // from the view again.
        {"a command row alone leaves the client filter", 1, [&] { view().SetClients({clientA}); },
         {"Edit Clients..."}, nullptr, "clients [Acme] cats all people all projects some rows SEC-Z", "Acme", true,
         {WindowMakers::kClientManager}},
        {"No Client tag in other letter case", 1, [] {}, {},
         [&] {
             return BottomMenus::Items{item("Acme", QVariant::fromValue(clientA), false),
                                       item("No Client", QStringLiteral("show projects without a client"), true)};
         },
         "clients []+none cats all people all projects some rows SEC-Z", "Clients...", true, {}},
        // No project ticked under a client filter: the client's projects, not all.
        {"no project ticked under a client filter", 2,
         [&] {
             // The client is set before the project because setting clients derives the project
             // list anew. In the other order the choice of a1 would be lost before the test began.
             view().SetClients({clientA});
             view().SetProjects({a1}, false, false);
         },
         {}, nullptr, "clients [Acme] cats all people all projects some rows SEC-Z", "All Projects", true, {}},
    };
    for (const Row& row : table) {
        view().ShowAll();
        view().SetShowNoClient(false);
        view().SetShowArchived(false);
        view().SetShowSessions(true);
        view().SetShowExpenses(true);
        view().SetShowComplete(true);
        row.before();
        // The post makes the bar show the prepared view, and the call after the next refills the
        // popup as opening it would. Both belong before the ticking, which needs current rows, and
        // before the counters are read, so that they are not counted.
        state->Update(true);
        ccCustomPopup* popup = bar->PopupAt(row.popup - 1);
        bar->PopupIsAboutToOpen(popup);
        // The mark is put on after the post and the refill, either of which may write to the
        // faces, so a change to it can come only from the choice. For the project popup itself it
        // is cleared, since that popup's own face is what is being checked.
        bar->Popup2->OverrideText = QStringLiteral("Mark");
        if (row.popup == 2)
            bar->Popup2->OverrideText.clear();
        opened.clear();
        asked.clear();
        const int before = posts;
        const int rebuilds = bar->Rebuilds;
        // Hand-made rows go straight into MenuChanged. The others go through the popup's own
        // report, which also covers the way from the popup to the bar.
        if (row.custom)
            bar->MenuChanged(row.custom(), popup);
        else
            choose(popup, row.ticked);
        popup->Update();  // the popup's own refresh after it reported
        EXPECT_EQ(posts - before, 1) << row.name;
        EXPECT_FALSE(bar->Freeze) << row.name;
        EXPECT_EQ(filters(view()), row.filters) << row.name;
        EXPECT_EQ(face(popup), QLatin1String(row.face)) << row.name;
        EXPECT_EQ(bar->Popup2->OverrideText.isEmpty(), row.projectsCleared) << row.name;
        EXPECT_EQ(reached(), row.reached) << row.name;
        // The expected number of rebuilds is the number of windows asked for: none for a plain
        // filter choice and one where an editor was opened.
        EXPECT_EQ(bar->Rebuilds - rebuilds, row.reached.size()) << row.name << ": a window command rebuilds once";
    }

    // The same A and "No Client" while the face shows "Clients...": the same
    // summary.
    view().ShowAll();
    // The view has two clients and the face shows the summary before the choice, unlike the
    // table's case where the face showed "Acme". The result must not depend on which of the two
    // stood there.
    view().SetClients({clientA, clientB});
    state->Update(true);
    bar->PopupIsAboutToOpen(bar->Popup1);
    bar->Popup1->OverrideText = QStringLiteral("Clients...");
    bar->Popup1->Update();
    choose(bar->Popup1, {"Acme", "No Client"});
    bar->Popup1->Update();
    EXPECT_EQ(face(bar->Popup1), QStringLiteral("Clients..."));

    // Nothing to report: nothing changes, nothing is posted.
    const int before = posts;
    const QString was = filters(view());
    // An empty list of rows means that nothing was reported, which differs from a list whose rows
    // are all unticked. The latter resets the filter, as the case "no client ticked" shows.
    bar->MenuChanged({}, bar->Popup1);
    EXPECT_EQ(posts, before);
    EXPECT_EQ(filters(view()), was);

    // A subscriber failing during the post leaves the bar unfrozen.
    throwInPost = true;
    // The exception has to be caught on the way, or it would leave this test here. Freeze must be
    // released on that path as well, because a frozen bar ignores every later post.
    choose(bar->Popup3, {"Review"});
    throwInPost = false;
    EXPECT_FALSE(bar->Freeze);
    EXPECT_EQ(posts, before + 1);
}

// Calls the two steps behind MenuChanged one at a time, so each option and command is checked
// without the popup's rows. Several boxes are read the other way round: a tick on "Complete" or
// "ShowZeroDurationSubtotals" switches that part of the view off, while "Reverse" and "ARCHIVED"
// switch theirs on.
TEST_F(FilterBarTest, CheckBoxesAndCommands) {
    auto row = [](const QString& tag, bool selected) {
        auto i = std::make_shared<PopupMenuItem>();
        i->DisplayText = tag;
        i->Tag = tag;
        i->Selected = selected;
        return i;
    };
    // Makes the tag that the option rows carry, so box("Expenses", true) is a ticked row tagged
    // "ACTION-CHECKBOX: Expenses".
    auto box = [&](const char* option, bool selected) {
        return row(QStringLiteral("ACTION-CHECKBOX: ") + QLatin1String(option), selected);
    };
    bind();
    state->Update(true);
    struct Case {
        const char* name;
        std::function<void()> act;
        QString filters;
        // Compared with the override itself and not with the visible face, since an empty override
        // means that the popup falls back on its cue text.
        const char* override;  // the Include popup's face text set, "" none
    };
    const QString all = QStringLiteral("clients all cats all people all projects all rows SEC-Z");
    const Case table[] = {
        {"both unmarked: both shown again",
         [&] { bar->MenuChangedActionCheckbox({box("Sessions", false), box("Expenses", false)}, bar->Popup5); }, all,
         ""},
        {"only Expenses",
         [&] { bar->MenuChangedActionCheckbox({box("Sessions", false), box("Expenses", true)}, bar->Popup5); },
         "clients all cats all people all projects all rows -EC-Z", "Options..."},
        {"Hide 'Done' marked", [&] { bar->MenuChangedActionCheckbox({box("Complete", true)}, bar->Popup5); },
         "clients all cats all people all projects all rows SE--Z", "Options..."},
        // Every option left off: the face has no option to announce.
        {"Hide 'Done' unmarked", [&] { bar->MenuChangedActionCheckbox({box("Complete", false)}, bar->Popup5); }, all,
         ""},
        {"Hide 'Done' unmarked beside Reverse Sort",
         [&] { bar->MenuChangedActionCheckbox({box("Complete", false), box("Reverse", true)}, bar->Popup5); },
         "clients all cats all people all projects all rows SECRZ", "Options..."},
        {"Hide empty", [&] { bar->MenuChangedActionCheckbox({box("ShowZeroDurationSubtotals", true)}, bar->Popup5); },
         "clients all cats all people all projects all rows SEC--", ""},
        {"Reverse Sort", [&] { bar->MenuChangedActionCheckbox({box("Reverse", true)}, bar->Popup5); },
         "clients all cats all people all projects all rows SECRZ", ""},
        {"ARCHIVED marked", [&] { bar->MenuChangedActionCheckbox({box("ARCHIVED", true)}, bar->Popup5); },
         "clients all cats all people all projects all+archived rows SEC-Z", "Projects..."},
        {"ARCHIVED unmarked",
         [&] {
             // Archived projects are switched on first, because the table's loop has just switched
             // them off and unticking the box would otherwise prove nothing.
             view().SetShowArchived(true);
             bar->MenuChangedActionCheckbox({box("ARCHIVED", false)}, bar->Popup5);
         },
         all, ""},
        {"No clients in other case",
         [&] {
             view().SetClients({clientA});
             bar->MenuChangedAction(QStringLiteral("ACTION: No clients"), bar->Popup1);
         },
         all, ""},
        {"Show All after unmarked boxes",
         [&] {
             view().SetShowComplete(false);
             // The two unticked boxes and the command arrive in one report. After "Show All"
             // nothing may stay hidden, so the completed entries that were hidden just above have
             // to show again.
             bar->MenuChanged({box("Sessions", false), box("Complete", false), row("ACTION: Show All", true)},
                              bar->Popup5);
         },
         all, ""},
        {"No Employees posts at once",
         [&] {
             // This case counts inside its own act, because the command is called without
             // MenuChanged around it and therefore has to do its posting itself.
             view().SetEmployees({me()});
             const int before = posts;
             bar->MenuChangedAction(QStringLiteral("ACTION: No employees"), bar->Popup4);
             EXPECT_EQ(posts - before, 1);
         },
         all, ""},
    };
    for (const Case& c : table) {
        view().ShowAll();
        view().SetShowArchived(false);
        view().SetShowSessions(true);
        view().SetShowExpenses(true);
        view().SetShowComplete(true);
        // Both reverse flags are set back together, as they have to agree after every case: one
        // box drives the order of the details and that of the subtotals.
        view().ReverseSortDetails = view().ReverseSortSubtotals = false;
        view().ShowZeroDurationSubtotals = true;
        bar->Popup5->OverrideText.clear();
        c.act();
        EXPECT_EQ(filters(view()), c.filters) << c.name;
        EXPECT_EQ(bar->Popup5->OverrideText, QLatin1String(c.override)) << c.name;
        EXPECT_EQ(view().ReverseSortSubtotals, view().ReverseSortDetails) << c.name;
    }

    // "No Projects": archived off before the project list is derived again.
    view().SetClients({clientA});
    // The view is left with Acme as its client, one chosen project and archived ones on. "No
    // Projects" must undo the last two and keep the first, giving all of Acme's regular projects.
    // If the list were derived while archived was still on, a3 would be in it.
    view().SetProjects({a1}, false, false);
    view().SetShowArchived(true);
    bar->MenuChangedAction(QStringLiteral("ACTION: No Projects"), bar->Popup2);
    EXPECT_FALSE(view().ShowArchived());
    EXPECT_EQ(names(view().Projects()), QStringLiteral("a1 a2")) << "Acme's regular projects, no archived a3";

    // An unknown action: logged, nothing else, laid out again.
    const QString mark = Debug::WarningHistory();
    // The first popup is moved out of place so that a layout pass can be seen. The pass leaves it
    // where it is and lines the others up after it, so the second one has to land at 300 plus the
    // first one's measured width plus 5.
    bar->Popup1->move(300, 5);
    const QString was = filters(view());
    bar->MenuChangedAction(QStringLiteral("ACTION: Fly Away"), bar->Popup5);
    EXPECT_TRUE(logSince(mark).contains(QStringLiteral("BottomMenus.MenuChangedAction No action taken for Fly Away")));
    EXPECT_EQ(filters(view()), was);
    EXPECT_EQ(bar->Popup2->x(), 300 + bar->Popup1->GetActualWidth() + 5) << "the bar was laid out again";

    // Each window command reaches the registry (or, for the managers the shell
    // chooses, the shell) once and rebuilds the bar once.
    struct Command {
        const char* tag;
        QString window;
    };
    // "New Category" stands here twice so that asking for the same window again is seen to reach
    // its maker again. The category and employee editors come through the shell under menu names,
    // the others through the makers under window names, and reached() joins both.
    const Command commands[] = {
        {"ACTION: New Client", WindowMakers::kClientEdit},
        {"ACTION: Edit Clients", WindowMakers::kClientManager},
        {"ACTION: New Category", WindowMakers::kNewCategoryDialog},
        {"ACTION: New Category", WindowMakers::kNewCategoryDialog},
        {"ACTION: Edit Categories", "mEditCategoriesMenu"},
        {"ACTION: New Project", WindowMakers::kNewProjectDialog},
        {"ACTION: Edit Projects", WindowMakers::kProjectManager},
        {"ACTION: Edit Employees", "mEditEmployeeMenu"},
    };
    for (const Command& c : commands) {
        opened.clear();
        asked.clear();
        const int rebuilds = bar->Rebuilds;
        bar->MenuChangedAction(QLatin1String(c.tag), bar->Popup1);
        EXPECT_EQ(reached(), QStringList{c.window}) << c.tag;
        EXPECT_EQ(bar->Rebuilds - rebuilds, 1) << c.tag;
    }
}

// Adds ways to enter dates as the user does: typing into a field, or choosing a named range in the
// date menu. Results are read from the view's two bounds, not from the fields, so the whole way
// from key to view is covered.
class FilterBarDatesTest : public FilterBarTest {
public:
    // The user types the day into the field and presses Return.
    void type(DateTextField* field, const QString& text) {
        field->setFocus();
        // Selecting everything first makes the typed text replace what the field shows. Without it
        // the keys would be added to the old text and Return would hand over a mixture.
        field->selectAll();
        QTest::keyClicks(field, text);
        QTest::keyClick(field, Qt::Key_Return);
    }
    void choose(const QString& range) {
        for (qsizetype i = 0; i < bar->DatePop->PopUpValues.size(); ++i)
            if (bar->DatePop->PopUpValues[i]->DisplayText == range) {
                // The date menu takes a single choice, so the position is set instead of ticks.
                // This choose hides the base class's version with the same name, which ticks rows
                // and suits only the other popups.
                bar->DatePop->CurrentValueIndex = i;
                bar->DatePop->ChangeNotification();
                return;
            }
        // Reports a misspelt range as a failure but does not stop the test. The checks that follow
        // then run against the range that was there before.
        ADD_FAILURE() << "no range " << range.toStdString();
    }
    QString bounds() { return show(view().LowDate) + " - " + show(view().HighDate); }
};

TEST_F(FilterBarDatesTest, ADateTypedBeforeTheFirstPostChangesNoView) {
    const QString mark = Debug::WarningHistory();
    const QString was = bounds();
    type(bar->fromDate, QStringLiteral("Dec 14"));
    // Without a first post the bar has no current view to write to. The typed day must then give a
    // single warning and neither a change nor a post, even though the state's own view data
    // already exist.
    EXPECT_EQ(logSince(mark).count(QStringLiteral("BottomMenus.MenuChangedDate")), 1);
    EXPECT_EQ(bounds(), was);
    EXPECT_EQ(posts, 0);
}

// Each case starts from a known range, types one day and checks the view, the number of posts, the
// range name, the menu's face and the stored preference. A day past the other bound pulls that
// bound along: typing Dec 22 as the first day of a week that ends on Dec 19 gives Dec 22 from
// midnight to its last second, never a reversed range.
TEST_F(FilterBarDatesTest, TypedDaysMoveTheBoundsOnlyWhenTheyDiffer) {
    struct Row {
        const char* name;
        bool first;  // typed into "from", else "to"
        const char* typed;
        QString bounds;
        int posts;
        // The view's name and the menu's face can differ. A typed bound empties the name, while
        // the face is found from the dates, so Dec 6 to Dec 12 shows "Last Week" with an empty
        // name.
        const char* range;   // the view's range name after
        const char* face;    // the date menu's face after
    };
    const Row table[] = {
        {"first day equal to the view's", true, "Dec 13", "2026-12-13 00:00:00 - 2026-12-19 23:59:59", 0,
         "This Week", "This Week"},
        {"first day within the week", true, "Dec 15", "2026-12-15 00:00:00 - 2026-12-19 23:59:59", 1, "", "Dates"},
        {"last day", false, "Dec 18", "2026-12-13 00:00:00 - 2026-12-18 23:59:59", 1, "", "Dates"},
        {"first day after the last", true, "Dec 22", "2026-12-22 00:00:00 - 2026-12-22 23:59:59", 1, "", "Dates"},
        {"last day before the first", false, "Dec 10", "2026-12-10 00:00:00 - 2026-12-10 23:59:59", 1, "", "Dates"},
        {"a last day making last week", false, "Dec 12", "2026-12-06 00:00:00 - 2026-12-12 23:59:59", 1, "",
         "Last Week"},
    };
    for (const Row& row : table) {
        if (QLatin1String(row.name) == QLatin1String("a last day making last week")) {
            // A two-week span that ends on Dec 19 is set by hand, so that typing Dec 12 as the
            // last day leaves exactly the week before the current one.
            view().SetLowDate(at(2026, 12, 6));
            view().SetHighDate(at(2026, 12, 19, 23, 59, 59));
        } else {
            view().SetDateByString(QStringLiteral("This Week"));
        }
        state->Update(true);
        // Both stored dates are emptied before typing, so any value found afterwards was written
        // by this entry. An entry that changes nothing must not write one either.
        app->Prefs->ReportWinDateStart.reset();
        app->Prefs->ReportWinDateEnd.reset();
        const int before = posts;
        type(row.first ? bar->fromDate : bar->toDate, QLatin1String(row.typed));
        EXPECT_EQ(bounds(), row.bounds) << row.name;
        EXPECT_EQ(posts - before, row.posts) << row.name << ": the echo of the fields posts nothing more";
        EXPECT_EQ(view().DateRangeString(), QLatin1String(row.range)) << row.name;
        EXPECT_EQ(face(bar->DatePop), QLatin1String(row.face)) << row.name;
        const std::optional<Date>& written = row.first ? app->Prefs->ReportWinDateStart : app->Prefs->ReportWinDateEnd;
        if (row.posts)
            EXPECT_EQ(show(written), show(row.first ? view().LowDate : view().HighDate)) << row.name;
        else
            EXPECT_FALSE(written) << row.name;
    }
}

// F1, F2: a bound taken again as it shows, by Return alone or by its own text
// typed over it, is the bound it was: the range keeps its name, its first
// and last moments (a day's last second included), and nothing is posted.
// "Today" read as a moment would move a day's bound to the time of the key.
TEST_F(FilterBarDatesTest, ABoundTakenAgainAsItShowsChangesNothing) {
    // Single days, weeks, a month and a year, some of which include today and some not, so the
    // fields show words for some bounds and dates for others. Whatever a field shows has to be
    // read back as the same bound.
    const char* const ranges[] = {"Today", "Yesterday", "This Week", "Last Week", "This Month", "Last Year"};
    // Today as the test's, days whose clocks change in some zone of the
    // matrix, just after the year's turn and on a leap day.
    const struct {
        int y, m, d, h, min;
    } days[] = {{2026, 12, 16, 10, 30}, {2026, 10, 25, 12, 0}, {2026, 11, 2, 0, 10}, {2026, 10, 4, 23, 55},
                {2027, 1, 1, 0, 10},    {2028, 2, 29, 9, 0}};
    for (const auto& day : days) {
        for (const char* range : ranges) {
            // The clock is set before the range is chosen, since the named ranges are worked out
            // from the current day.
            setDay(day.y, day.m, day.d, day.h, day.min);
            SCOPED_TRACE(QDate(day.y, day.m, day.d).toString(Qt::ISODate).toStdString());
            for (bool first : {true, false}) {
                for (bool retyped : {false, true}) {
                    // Chosen anew for each of the four combinations, so one that altered a bound
                    // cannot spoil the next. Six days, six ranges and four combinations give 144
                    // entries in all.
                    choose(QLatin1String(range));
                    DateTextField* field = first ? bar->fromDate : bar->toDate;
                    // Text, bounds and face are read before the key is pressed. The text then
                    // serves twice: as what is typed over the field and as what the field must
                    // still show.
                    const QString shown = field->text();
                    const QString was = bounds();
                    const QString wasFace = face(bar->DatePop);
                    SCOPED_TRACE(std::string(range) + (first ? " from \"" : " to \"") + shown.toStdString() +
                                 (retyped ? "\" typed again" : "\" and Return"));
                    const int before = posts;
                    if (retyped) {
                        type(field, shown);
                    } else {
                        field->setFocus();
                        QTest::keyClick(field, Qt::Key_Return);
                    }
                    EXPECT_EQ(bounds(), was);
                    EXPECT_EQ(face(bar->DatePop), wasFace);
                    EXPECT_EQ(view().DateRangeString(), QLatin1String(range));
                    EXPECT_EQ(field->text(), shown);
                    EXPECT_EQ(posts - before, 0);
                }
            }
        }
    }
}

// F3: a day picked in a bound's calendar is a whole day, whatever moment the
// field held when the calendar opened (none under "All Dates", so the time
// of the click): the first day from its midnight, the last to its last second.
// Today picked for a bound that had none is a pick like any other.
TEST_F(FilterBarDatesTest, ADayPickedInABoundsCalendarIsAWholeDay) {
    const struct {
        const char* range;
        bool first;
        int day;  // 0: the calendar's "Today"
        // Only the picked bound may change: under "All Dates" the other one has to stay "nil". The
        // last case picks today as the first day of "Today" and must end with the same whole day
        // it began with.
        const char* bounds;
    } rows[] = {
        {"All Dates", false, 20, "nil - 2026-12-20 23:59:59"},
        {"All Dates", true, 10, "2026-12-10 00:00:00 - nil"},
        {"All Dates", false, 0, "nil - 2026-12-16 23:59:59"},
        {"All Dates", false, 16, "nil - 2026-12-16 23:59:59"},
        {"All Dates", true, 16, "2026-12-16 00:00:00 - nil"},
        {"This Week", false, 18, "2026-12-13 00:00:00 - 2026-12-18 23:59:59"},
        {"This Week", true, 15, "2026-12-15 00:00:00 - 2026-12-19 23:59:59"},
        {"Today", true, 0, "2026-12-16 00:00:00 - 2026-12-16 23:59:59"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.range) + (row.first ? " from, " : " to, ") + std::to_string(row.day));
        choose(QLatin1String(row.range));
        DateTextField* field = row.first ? bar->fromDate : bar->toDate;
        // The calendar exists only once it has been asked for, so the picker is read after this
        // call, and the test stops if there is none.
        field->ShowCalendar();
        CalendarPicker* picker = field->myCalendar;
        ASSERT_NE(picker, nullptr);
        if (row.day == 0) {
            picker->TodayButton_Action();
        } else {
            // The grid's hidden cells are skipped, because their buttons may still carry a number.
            // Starting at -1 makes a day that was not found fail the check below instead of
            // pressing some other cell.
            int cell = -1;
            for (int c = 0; c < int(picker->DayButton.size()); ++c)
                if (picker->DayButton[c]->isVisibleTo(picker) &&
                    picker->DayButton[c]->text() == QString::number(row.day))
                    cell = c;
            ASSERT_GE(cell, 0);
            picker->DayButton_Action(cell);
        }
        // Waiting events are delivered before the checks, so that work the pick left in the queue
        // has had its turn.
        QCoreApplication::processEvents();
        EXPECT_EQ(bounds().toStdString(), row.bounds);
        EXPECT_TRUE(field->myCalendar.isNull()) << "the picker closed with the pick";
    }
}

// Choosing a range writes both date fields, and each field could report that as an entry of its
// own. The count of one shows that these echoes are not taken for new choices.
TEST_F(FilterBarDatesTest, ANamedRangeFillsTheFieldsOnce) {
    state->Update(true);
    int before = posts;
    choose(QStringLiteral("Today"));
    EXPECT_EQ(posts - before, 1) << "the fields' echo posts nothing";
    EXPECT_EQ(bounds(), QStringLiteral("2026-12-16 00:00:00 - 2026-12-16 23:59:59"));
    EXPECT_EQ(bar->fromDate->text(), QStringLiteral("Today"));
    EXPECT_EQ(bar->toDate->text(), bar->fromDate->text());
    EXPECT_EQ(face(bar->DatePop), QStringLiteral("Today"));
    EXPECT_EQ(bar->DatePop->OverrideText, QStringLiteral("Today"));
    EXPECT_TRUE(bar->lTo->isVisibleTo(window.get()));

    before = posts;
    choose(QStringLiteral("All Dates"));
    EXPECT_EQ(posts - before, 1);
    EXPECT_EQ(bounds(), QStringLiteral("nil - nil"));
    EXPECT_EQ(bar->fromDate->text(), QStringLiteral("from"));
    EXPECT_EQ(bar->toDate->text(), QStringLiteral("to"));
    EXPECT_TRUE(bar->lTo->isVisibleTo(window.get())) << "the placeholders are texts";
    // The fields stand to the right of the menu's measured width, so a change of the range's name
    // also moves them. Checking after "All Dates" shows that the layout has followed the new face.
    EXPECT_EQ(bar->fromDate->x(), bar->DatePop->x() + bar->DatePop->GetActualWidth() + 15);
}

// Goes through the bar's life in order, each part starting where the one before it ended: frozen,
// an unknown message, a view without filters, the first filling, later refreshes, and the layout.
// The fill counts build on one another, so a step put in between changes the numbers that follow.
TEST_F(FilterBarTest, PostsRefreshTheBarAndItsLayout) {
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));  // the day labels below
    // Frozen: nothing happens.
    bar->Freeze = true;
    // Freeze is what keeps the bar from answering its own posts. A frozen bar must not even take
    // the sender as its current view, which the next line checks.
    EXPECT_FALSE(bar->ReceiveBC(QVariant::fromValue(state.get())));
    EXPECT_EQ(bar->CurrentMode, nullptr);
    bar->Freeze = false;

    QString mark = Debug::WarningHistory();
    EXPECT_FALSE(bar->ReceiveBC(QVariant(7)));
    EXPECT_TRUE(logSince(mark).contains(QStringLiteral("BottomMenus.ReceiveBC received unknown broadcast")));

    // A view without filters: bar shown, dates hidden, no popup filled.
    view().ShowFilters = false;
    // The bar is hidden first, so the check below shows that the post itself brings it back.
    bar->hide();
    EXPECT_TRUE(bar->ReceiveBC(QVariant::fromValue(state.get())));
    EXPECT_TRUE(bar->isVisibleTo(window.get()));
    for (QWidget* w : std::initializer_list<QWidget*>{bar->fromDate, bar->toDate, bar->lTo})
        EXPECT_FALSE(w->isVisibleTo(window.get())) << w->objectName().toStdString();
    EXPECT_EQ(bar->PopupFills, 0);
    EXPECT_TRUE(bar->MenuTypes.isEmpty());

    // The first post of a view with filters fills the six popups.
    view().ShowFilters = true;
    view().SetDateByString(QStringLiteral("This Week"));
    state->Update(true);
    // One filling for each default kind, with the date kind counted as well, although its popup
    // lies above the bar where the user does not see it.
    EXPECT_EQ(bar->PopupFills, 6);
    EXPECT_EQ(bar->MenuTypes.join(','), BottomMenus::kDefaultTypes);
    for (int i = 0; i < 5; ++i)
        EXPECT_TRUE(bar->PopupAt(i)->isVisibleTo(window.get())) << i;
    EXPECT_EQ(bar->Popup6->y(), -71) << "the date kind's popup lies above the bar";
    EXPECT_EQ(bar->fromDate->text(), QStringLiteral("Dec 13"));
    EXPECT_EQ(bar->toDate->text(), QStringLiteral("Dec 19"));
    EXPECT_EQ(bar->ProjectPopup.data(), bar->Popup2);
    EXPECT_EQ(bar->IncludePopup.data(), bar->Popup5);
    EXPECT_EQ(face(bar->Popup1), QStringLiteral("All Clients"));

    // Later posts fill nothing but refresh the faces and the layout.
    view().SetProjects({a1}, false, false);
    state->Update(true);
    // The rows are not refilled by later posts; that is left to the moment a popup opens. Only the
    // face is kept up to date: the name for one project, the summary for two.
    EXPECT_EQ(bar->PopupFills, 6);
    EXPECT_EQ(face(bar->Popup2), QStringLiteral("a1"));
    EXPECT_EQ(bar->Popup3->x(), bar->Popup2->x() + bar->Popup2->GetActualWidth() + 5);
    view().SetProjects({a1, a2}, false, false);
    state->Update(true);
    EXPECT_EQ(face(bar->Popup2), QStringLiteral("Projects..."));

    // Everything shown: the five popups go back to their cue texts.
    for (int i = 0; i < 5; ++i)
        bar->PopupAt(i)->OverrideText = QStringLiteral("Chosen");
    // The override texts set just above would hide the cue if they stayed. Showing everything has
    // to remove the override and the chosen position together, since either alone would leave an
    // old face.
    view().ShowAll();
    state->Update(true);
    for (int i = 0; i < 5; ++i) {
        EXPECT_TRUE(bar->PopupAt(i)->OverrideText.isEmpty()) << i;
        EXPECT_EQ(bar->PopupAt(i)->CurrentValueIndex, -1) << i;
        EXPECT_EQ(face(bar->PopupAt(i)), bar->PopupAt(i)->CueText()) << i;
    }
    EXPECT_EQ(face(bar->Popup3), QStringLiteral("All Categories"));
    // "Projects..." names no row: it was the face's override, and the cue
    // is back once every project shows.
    EXPECT_EQ(face(bar->Popup2), QStringLiteral("All Projects"));

    // Widths and lefts follow the measured widths.
    bar->Popup1->OverrideText = QStringLiteral("A rather long client name");
    bar->Popup5->OverrideText = QStringLiteral("Options...");
    // Each popup is as wide as its measured text plus 5, and the next one starts just there. With
    // a first popup at 82 that measures 90, the width is 95 and the second starts at 177. The
    // fifth gets 10, and the date menu begins 15 after its measured width, which leaves a gap of
    // 5.
    bar->SetWidths();
    ccCustomPopup* popups[] = {bar->Popup1, bar->Popup2, bar->Popup3, bar->Popup4, bar->Popup5};
    for (int i = 0; i < 5; ++i) {
        const int measured = popups[i]->GetActualWidth();
        EXPECT_EQ(popups[i]->width(), measured + (i == 4 ? 10 : 5)) << i;
        if (i < 4)
            EXPECT_EQ(popups[i + 1]->x(), popups[i]->x() + measured + 5) << i;
    }
    EXPECT_EQ(bar->Popup1->x(), 82);
    EXPECT_EQ(bar->DatePop->x(), bar->Popup5->x() + bar->Popup5->GetActualWidth() + 15);
    EXPECT_EQ(bar->DatePop->width(), bar->DatePop->GetActualWidth() + 100);
    EXPECT_EQ(bar->fromDate->x(), bar->DatePop->x() + bar->DatePop->GetActualWidth() + 15);
    EXPECT_EQ(bar->lTo->x(), bar->fromDate->x() + bar->fromDate->width());
    EXPECT_EQ(bar->toDate->x(), bar->lTo->x() + bar->lTo->width());

    // Two kinds: two popups, no layout pass.
    bar->Popup2->move(500, 5);
    bar->SetMenus(QStringLiteral("Client,Project"));
    EXPECT_TRUE(bar->Popup1->isVisibleTo(window.get()));
    EXPECT_TRUE(bar->Popup2->isVisibleTo(window.get()));
    for (int i = 2; i < 5; ++i)
        EXPECT_FALSE(bar->PopupAt(i)->isVisibleTo(window.get())) << i;
    EXPECT_EQ(bar->Popup2->x(), 500) << "no SetWidths for a short list";
    // An empty list leaves the bar hidden.
    bar->MenuTypes.clear();
    bar->Update();
    EXPECT_FALSE(bar->isVisibleTo(window.get()));

    // Moving the bar moves the popups' list offsets; the popups' numbering.
    bar->show();
    // The offsets have to follow each move of the bar. The new position differs from the one given
    // in SetUp in both directions, so values left from there would show.
    bar->move(44, 61);
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(bar->PopupAt(i)->OffsetLeft, 44) << i;
        EXPECT_EQ(bar->PopupAt(i)->OffsetTop, 61) << i;
        EXPECT_EQ(bar->PopupAt(i)->OrderFromLeftToRight, i);
        EXPECT_EQ(bar->PopupAt(i)->Controller, bar);
    }
}

TEST_F(FilterBarTest, OpeningAPopupRefillsItOnlyForAKnownPosition) {
    bar->PopupIsAboutToOpen(bar->Popup1);
    EXPECT_TRUE(bar->Popup1->PopUpValues.isEmpty()) << "no kinds yet";
    state->Update(true);
    bar->SetMenus(QStringLiteral("Client,Project,Category"));
    const int fills = bar->PopupFills;
    // The fourth popup has no kind in a list of three, so the filler must not run for it. Its rows
    // are emptied first, so that any filling would be seen, whereas the third popup is within the
    // list and is filled again.
    bar->Popup4->ClearMenuValues();
    bar->PopupIsAboutToOpen(bar->Popup4);
    EXPECT_EQ(bar->PopupFills, fills);
    EXPECT_TRUE(bar->Popup4->PopUpValues.isEmpty());
    bar->PopupIsAboutToOpen(bar->Popup3);
    EXPECT_EQ(bar->PopupFills, fills + 1);

    // A multiple choice in the project popup writes the ticked rows to the
    // system log; the same in the client popup writes nothing.
    QStringList logged;
    // The sink keeps a reference to the local list, so it has to be taken off before the test
    // ends, as the last line does. Each check flushes first, so that lines still waiting are in
    // the list when it is compared.
    SystemLog::setSink([&](int level, const QString& line) {
        if (level >= 0)
            logged << line;
    });
    bar->PopupIsAboutToOpen(bar->Popup2);
    choose(bar->Popup2, {"a1", "a2"});
    SystemLog::flush();
    EXPECT_EQ(logged, (QStringList{"a1", "a2"}));
    logged.clear();
    bar->PopupIsAboutToOpen(bar->Popup1);
    choose(bar->Popup1, {"Acme"});
    SystemLog::flush();
    EXPECT_TRUE(logged.isEmpty());
    SystemLog::setSink({});
}

// A filler that fails part way keeps the rows it made, logs under its own
// name, and the popup still opens with those rows.
TEST_F(FilterBarTest, AFillerThatFailsAfterThreeRowsKeepsThemAndTheListOpens) {
    state->Update(true);
    bar->SetMenus(QStringLiteral("Client,Project,Category"));
    ccCustomPopup* popup = bar->Popup3;
    // The hook is asked at each row that is added. Throwing once three are there makes the fourth
    // the first to fail, with the earlier ones already in the popup.
    popup->AddMenuItemFault = [popup](const QString&) {
        if (popup->PopUpValues.size() == 3)
            throw std::runtime_error("the fourth row failed");
    };
    LogCapture log;
    QStringList shown;
    bool visible = false;
    // The timer is set before the list is opened because it has to fire while CreateShowPopup is
    // still running. It reads the open list into locals and then hides it, which ends the showing.
    QTimer::singleShot(0, [&] {
        PopUpWindow* w = PopUpWindow::instance();
        visible = w->isVisible() && w->Caller == popup;
        for (int r = 0; r < w->RowCount(); ++r)
            shown << w->RowText(r);
        w->hide();
    });
    popup->CreateShowPopup(QString());
    // Removed before anything can fill the popup again, since the hook would stop each later
    // filling at the same row.
    popup->AddMenuItemFault = nullptr;
    EXPECT_EQ(rows(popup),
              (QStringList{"Select All|ACTION: All Categories|/", "No Category|[category]|", "Writing|[category]|"}));
    EXPECT_TRUE(visible);
    // The divider after "Select All" is a row of its own in the list.
    EXPECT_EQ(shown, (QStringList{"Select All", "", "No Category", "Writing"}));
    // Both logs are joined because the check asks only that the failure is written somewhere under
    // the filler's own name. The caller's name must be missing, which shows that the error was
    // caught inside the filler and did not travel up to the opening step.
    const QString logged = log.systemLog(3).join(QLatin1Char('\n')) + log.debugLog().join(QLatin1Char('\n'));
    EXPECT_TRUE(logged.contains(QStringLiteral("BottomMenus.SetCategory"))) << logged.toStdString();
    EXPECT_FALSE(logged.contains(QStringLiteral("BottomMenus.PopupIsAboutToOpen")));
}

TEST_F(FilterBarTest, DarkAppearanceDropsTheBackground) {
    EXPECT_TRUE(bar->HasBackground());
    scheme->dark = true;
    bar->AppearanceChange();
    EXPECT_FALSE(bar->HasBackground());
    // The picture is taken while the scheme is still dark and compared only later, after the bar
    // has been switched back. One pixel near the corner is enough to tell the white background
    // from none.
    QImage shot = bar->grab().toImage();
    scheme->dark = false;
    bar->AppearanceChange();
    EXPECT_TRUE(bar->HasBackground());
    EXPECT_EQ(bar->grab().toImage().pixelColor(2, 2), QColor(Qt::white));
    EXPECT_NE(shot.pixelColor(2, 2), QColor(Qt::white));
}

// A chosen record shows in bold on a face measured for it: the whole name
// shows, light and dark.
TEST_F(FilterBarTest, ChosenFacesShowTheirWholeBoldText) {
    bind();
    view().SetClients({clientA});
    view().SetCategories({catY});
    view().SetProjects({a2, a1}, false, false);
    state->Update(true);
    // The kinds are set explicitly and the state is posted again, so the faces and widths measured
    // below come from a refresh that ran with all six kinds and the chosen records in place.
    bar->SetMenus(QStringLiteral("Client,Project,Category,Employee,Include,Date"));
    state->Update(true);
    int bold = 0;
    for (ccCustomPopup* p : {bar->Popup1, bar->Popup2, bar->Popup3, bar->Popup4, bar->Popup5}) {
        SCOPED_TRACE(p->objectName().toStdString());
        QLineEdit* field = p->tfEntryField;
        bold += field->font().bold() ? 1 : 0;
        const QMargins margins = field->textMargins();
        // QLineEdit insets its text by two pixels on each side of the
        // margins.
        const double room = field->width() - margins.left() - margins.right() - 4;
        EXPECT_LE(QFontMetricsF(field->font()).horizontalAdvance(field->text()), room) << field->text().toStdString();
        EXPECT_EQ(p->width(), p->GetActualWidth() + (p == bar->Popup5 ? 10 : 5));
        EXPECT_LE(field->x() + field->width(), p->width());
    }
    // Guards the loop above: if no face were bold, every width check could pass without testing
    // what this test is for. The team and options popups have no choice and stay plain.
    EXPECT_EQ(bold, 3) << "Acme, Projects..., Review";

    const QString dir = qEnvironmentVariable("BELLWICK_GRAB_DIR");
    // Pictures of both appearances are saved only when a folder is named in the environment.
    // Otherwise nothing is written, and the checks above are the whole test.
    if (!dir.isEmpty()) {
        window->grab().save(QDir(dir).filePath(QStringLiteral("filter-bar-light.png")));
        scheme->dark = true;
        bar->AppearanceChange();
        window->grab().save(QDir(dir).filePath(QStringLiteral("filter-bar-dark.png")));
    }
}
