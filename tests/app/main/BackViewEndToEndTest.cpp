// A drill-down in the real program: the App made by its own Init opens a data
// file with the projects Design and Admin; a main window in the Projects
// mode (PROJECTS segment) lists them by project. A click on the Design row
// enters back view 13, the list's own scroll bar keeps its position in the
// back view, and BACK returns to the Projects view exactly as it was left.
#include "tests/app/datafile/LifeCycleFixture.h"

#include "app/menubar/MenuBar1.h"
#include "core/WindowMakers.h"
#include "core/diagnostics/Debug.h"
#include "platform/desktop/ColourScheme.h"
#include "tests/support/TestFiles.h"
#include "tests/support/WaitUntil.h"
#include "ui/controls/Button.h"
#include "ui/controls/ModeState.h"
#include "ui/sessionlist/SessionBox_o.h"
#include "ui/controls/UIState.h"
#include "ui/controls/UIStyles.h"
#include "ui/controls/ViewData.h"
#include "ui/main/DateMenu.h"
#include "ui/main/ListBoxScrollbar.h"
#include "ui/main/MainWindow.h"
#include "ui/sessionlist/RowSubtotal.h"
#include "ui/main/SegmentedLabel.h"

#include <QApplication>
#include <QDir>
#include <QJsonDocument>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <QTimer>

#include <functional>

namespace {

class BackViewEndToEnd : public LifeCycleFixture {
protected:
    void SetUp() override {
        LifeCycleFixture::SetUp();
        scheme = std::make_shared<ColourScheme::StandInSource>();
        ColourScheme::setSource(scheme);
        writeFixtureFile();
        ASSERT_TRUE(File::OpenThisDocument(FolderItem(fixturePath())));
        design = app->ProjectKeeper->FindProject(QStringLiteral("Design"), true);
        admin = app->ProjectKeeper->FindProject(QStringLiteral("Admin"), true);
        ASSERT_TRUE(design && admin);
    }
    void TearDown() override {
        WindowMakers::Unregister(QStringLiteral("InvoiceGenerator"));
        delete window.data();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ColourScheme::setSource(nullptr);
        LifeCycleFixture::TearDown();
    }
    QString fixturePath() const { return dir->path() + QStringLiteral("/Drill.bwd"); }

    // Made by the program itself, saved and copied aside; the test opens the
    // copy as a user would. Design has 30 sessions, Admin 20.
    void writeFixtureFile() {
        app->CreateDefaultData();
        for (const char* name : {"Design", "Admin"}) {
            auto p = std::make_shared<Project>(QString::fromLatin1(name), QString());
            app->ProjectKeeper->AddNewProject(p, true, false);
            const int count = QLatin1String(name) == QLatin1String("Design") ? 30 : 20;
            for (int i = 0; i < count; ++i)
                ASSERT_TRUE(p->AddSession(Date::fromFields(2026, 2, 1 + i % 28, 9, 0, 0, 0), 600 + i,
                                          QStringLiteral("%1 %2").arg(QLatin1String(name)).arg(i), nullptr,
                                          Currency(), Currency(), QString(), true, false, nullptr, false, QString(),
                                          true, false));
        }
        app->AfterDataCreated();
        ASSERT_TRUE(File::SaveFile());
        ASSERT_TRUE(QFile::copy(dataPath(), fixturePath()));
    }

    // The list's rows for the current view: every session of a project the
    // view admits, by project with details (the list's own loading by the
    // view state stands in here).
    void loadList() {
        ViewData& v = *state()->GetCurrentState()->ViewData();
        list()->DeleteAllRowsSafely();
        std::vector<std::shared_ptr<Session>> shown;
        for (const auto& p : app->ProjectKeeper->GetAllProjects()) {
            if (!v.ShowAllProjects() && std::find(v.Projects().begin(), v.Projects().end(), p) == v.Projects().end())
                continue;
            for (const auto& s : p->GetAllSessions())
                if (s && !s->Invisible())
                    shown.push_back(s);
        }
        list()->SetSessions(shown);
        list()->SubtotalList = {2, 1};
        list()->SubTotalShowDetails = true;
        list()->CreateMasterSubtotal();
        list()->doItemsLayout();
        bar()->SetVisibleAndSize();
    }
    int rowNamed(const QString& name) {
        for (int i = 0; i < list()->ListCount(); ++i)
            if (auto r = std::dynamic_pointer_cast<RowSubtotal>(list()->RowTag(i)); r && r->Name == name)
                return i;
        return -1;
    }
    QSet<QString> listedProjects() {
        QSet<QString> out;
        for (const auto& s : list()->GetActiveSessions())
            out << s->myProject()->GetName();
        return out;
    }
    static std::string saved(const ViewData& v) { return QJsonDocument(v.SaveToJSON()).toJson().toStdString(); }

    UIState* state() { return window->TheUIState(); }
    SessionBox_o* list() { return window->SessionBox(); }
    ListBoxScrollbar* bar() { return window->findChild<ListBoxScrollbar*>(QStringLiteral("theListBoxScrollbar")); }
    SegmentedLabel* segments() { return window->findChild<SegmentedLabel*>(QStringLiteral("SegmentedChooser")); }

    std::shared_ptr<ColourScheme::StandInSource> scheme;
    std::shared_ptr<Project> design, admin;
    QPointer<MainWindow> window;
};

}  // namespace

TEST_F(BackViewEndToEnd, ClickADesignRowScrollAndComeBack) {
    window = new MainWindow(20, 40, 1035, 700, 3, 3, design);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    ASSERT_EQ(state()->Mode(), 3);
    ASSERT_EQ(state()->GetCurrentState()->SegmentedLabelState(), 3);
    ViewData& projects = *state()->GetCurrentState()->ViewData();
    projects.SetDateByString(QStringLiteral("All Dates"));
    projects.SetLowDate(Date::fromLocalFields(2026, 2, 1));
    projects.SetHighDate(Date::fromLocalFields(2026, 2, 20, 23, 59, 59));
    projects.ShowFilters = true;
    state()->Update(true);
    loadList();
    ASSERT_EQ(listedProjects(), (QSet<QString>{"Design", "Admin"}));
    ASSERT_FALSE(bar()->isHidden()) << "fifty rows and two subtotal rows do not fit";
    // Admin's group comes first; the user scrolls to just above Design's row.
    const int row = rowNamed(QStringLiteral("Design"));
    ASSERT_GT(row, 10);
    bar()->setValue(row - 3);
    ASSERT_EQ(projects.ListBoxScrollPosition, row - 3);
    const std::string before = saved(projects);
    const std::vector<int64_t> subtotalsBefore = projects.ReportSubtotals;
    EXPECT_EQ(segments()->l3->text(), QStringLiteral("PROJECTS"));
    EXPECT_TRUE(segments()->l3->Pressed);

    // Click the Design row (clicks in the first 20 ms after the window's
    // activation are the list box's own).
    ASSERT_TRUE(waitUntil([&] { return !window->ClickFollowsActivation(); }));
    const QRect cell = list()->visualRect(list()->model()->index(row, 4));
    QTest::mouseClick(list()->viewport(), Qt::LeftButton, {}, cell.center());
    EXPECT_EQ(state()->Mode(), 13);
    EXPECT_EQ(state()->GetCurrentState()->SegmentedLabelState(), 7);
    EXPECT_EQ(state()->BackModeStates, (std::vector<int64_t>{3}));
    EXPECT_FALSE(segments()->l4Back->isHidden());
    EXPECT_TRUE(segments()->l3->isHidden());
    EXPECT_EQ(segments()->l4Back->text(), QStringLiteral("BACK"));
    ViewData& back = *state()->GetCurrentState()->ViewData();
    EXPECT_FALSE(back.ShowAllProjects());
    EXPECT_EQ(back.Projects(), (ViewData::ProjectList{design}));
    EXPECT_EQ(back.LowDate, projects.LowDate) << "the date range of the view left";
    EXPECT_EQ(back.HighDate, projects.HighDate);
    loadList();
    EXPECT_EQ(listedProjects(), QSet<QString>{QStringLiteral("Design")}) << "only Design's sessions";
    // The list is set up for the back view: subtotal-high rows, the summary
    // and details layout of a project, from the top.
    EXPECT_EQ(list()->RowHeight(), UIStyles::GetSubtotalRowHeight());
    EXPECT_EQ(list()->ColumnViewMode, 2);
    EXPECT_EQ(list()->ClickedRow, -1);
    // In another segment a back view is refused.
    state()->GetCurrentState()->SetSegmentedLabelState(1);
    const QString mark = Debug::WarningHistory();
    list()->Calls.clear();
    list()->ShowBackMode();
    EXPECT_TRUE(Debug::WarningHistory().mid(mark.size()).contains("SessionBox_o.ShowBackMode wrong mode"));
    EXPECT_EQ(list()->Calls.join(','), "ShowBackMode");
    state()->GetCurrentState()->SetSegmentedLabelState(7);

    // Scroll the back view with the bar; the position is the back view's.
    bar()->setValue(6);
    EXPECT_EQ(list()->ScrollPosition(), 6);
    EXPECT_EQ(back.ListBoxScrollPosition, 6);

    EXPECT_EQ(saved(projects), before) << "the view left was never written";

    // BACK, released away from the label.
    QTest::mousePress(segments()->l4Back, Qt::LeftButton);
    QTest::mouseRelease(segments()->l4Back, Qt::LeftButton, {}, QPoint(400, 10));
    EXPECT_EQ(state()->Mode(), 3);
    EXPECT_TRUE(state()->BackModeStates.empty());
    ASSERT_EQ(state()->GetCurrentState()->ViewData(), &projects);
    EXPECT_EQ(state()->GetCurrentState()->SegmentedLabelState(), 3);
    EXPECT_TRUE(segments()->l3->Pressed);
    EXPECT_TRUE(segments()->l4Back->isHidden());
    EXPECT_EQ(projects.ListBoxScrollPosition, row - 3) << "the scroll position of the Projects view";
    EXPECT_EQ(projects.ReportSubtotals, subtotalsBefore);
    // Coming back presses the PROJECTS label again, and a press of any
    // segment but REPORTS closes that view's filter bar; nothing else changed.
    EXPECT_FALSE(projects.ShowFilters);
    projects.ShowFilters = true;
    EXPECT_EQ(saved(projects), before) << "the view returned to is as it was left";
    loadList();
    EXPECT_EQ(listedProjects(), (QSet<QString>{"Design", "Admin"}));

    // A picture of the bar in the window of a final build (no search field).
    EXPECT_TRUE(segments()->sfSearch->isHidden());
    const QString shots = TestFiles::binaryDir() + QStringLiteral("/screenshots");
    QDir().mkpath(shots);
    EXPECT_TRUE(segments()->grab().save(shots + QStringLiteral("/segment-bar-main-window.png")));

    // The filter bar's date-range menu follows the window's view.
    auto* dates = window->findChild<DateMenu*>(QStringLiteral("DatePop"));
    ASSERT_TRUE(dates);
    EXPECT_EQ(dates->tfEntryField->text(), QStringLiteral("Dates")) << "1 to 20 February is no named range";
    dates->SetDate(QStringLiteral("All Dates"));
    EXPECT_FALSE(projects.LowDate);
    EXPECT_EQ(dates->tfEntryField->text(), QStringLiteral("All Dates"));

    // The invoice-or-export menu reaches the window's invoice command.
    QStringList requests;
    WindowMakers::Register(QStringLiteral("InvoiceGenerator"), [&](const WindowMakers::Request& r) {
        requests << (r.project ? r.project->GetName() : QStringLiteral("none"));
        return static_cast<QWidget*>(nullptr);
    });
    QTimer::singleShot(50, [] {
        if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget()))
            for (QAction* a : menu->actions())
                if (a->text() == QLatin1String("Invoice what's shown...")) {
                    menu->setActiveAction(a);
                    QTest::keyClick(menu, Qt::Key_Return);
                }
    });
    QTest::mouseClick(segments()->Export, Qt::LeftButton, {}, QPoint(12, 12));
    ASSERT_TRUE(waitUntil([&] { return !requests.isEmpty(); }));
    EXPECT_EQ(requests, QStringList{QStringLiteral("Design")});
}

TEST_F(BackViewEndToEnd, WindowBackLeavesTheDrillDownFromTheMenuAndItsShortcut) {
    window = new MainWindow(20, 40, 1035, 700, 3, 3, design);
    window->show();
    QApplication::setActiveWindow(window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    ViewData& projects = *state()->GetCurrentState()->ViewData();
    projects.SetDateByString(QStringLiteral("All Dates"));
    state()->Update(true);
    loadList();
    const int row = rowNamed(QStringLiteral("Design"));
    ASSERT_GE(row, 0);
    ASSERT_TRUE(waitUntil([&] { return !window->ClickFollowsActivation(); }));
    auto drillDown = [&] {
        const QRect cell = list()->visualRect(list()->model()->index(rowNamed(QStringLiteral("Design")), 4));
        QTest::mouseClick(list()->viewport(), Qt::LeftButton, {}, cell.center());
        return state()->IsShowingBackMode();
    };
    MenuBar1* bar = MenuBar1::OfApp(app.get());
    ASSERT_TRUE(bar);
    QAction* back = bar->Lookup(QStringLiteral("WindowGoBack"));
    ASSERT_TRUE(back);
    struct Row {
        const char* name;
        std::function<void()> choose;
    };
    const Row rows[] = {
        {"the menu item", [&] { back->trigger(); }},
        {"Ctrl+Left on the list", [&] { QTest::keyClick(list(), Qt::Key_Left, Qt::ControlModifier); }},
        {"Ctrl+Left on the window", [&] { QTest::keyClick(window, Qt::Key_Left, Qt::ControlModifier); }},
    };
    // With no drill-down there is nowhere to go back to: the item is greyed.
    bar->EnableMenuItems();
    EXPECT_FALSE(back->isEnabled());
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        loadList();
        ASSERT_TRUE(drillDown());
        ASSERT_FALSE(segments()->l4Back->isHidden());
        bar->EnableMenuItems();
        EXPECT_TRUE(back->isEnabled());
        r.choose();
        EXPECT_TRUE(waitUntil([&] { return !state()->IsShowingBackMode(); }));
        EXPECT_EQ(state()->Mode(), 3);
        EXPECT_TRUE(segments()->l4Back->isHidden()) << "the PROJECTS view shows again";
        bar->EnableMenuItems();
        EXPECT_FALSE(back->isEnabled());
    }
}
