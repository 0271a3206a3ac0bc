// The session list's columns and header: the four layouts and the widths
// kept per layout, the team-member and resume columns, the width text end to
// end with the floating header, cell places, the heading row and fitting the
// list's height above the totals label.
#include "tests/ui/sessionlist/SessionListPaintFixture.h"

#include "core/diagnostics/Debug.h"
#include "model/employee/cEmployee.h"
#include "model/stores/cEmployeeKeeper.h"
#include "core/utils/UtilsLists.h"
#include "ui/sessionlist/ListboxHeader.h"
#include "ui/main/DisplayTotalV2.h"

#include <QHeaderView>
#include <QTest>

class SessionListColumnsTest : public SessionListPaintFixture {
public:
    void SetUp() override {
        SessionListPaintFixture::SetUp();
        Preferences_o& p = *app->Prefs;
        p.ColumnWidthsDetails.clear();
        p.ColumnWidthsSummary.clear();
        p.ColumnWidthsSummaryAndDetails.clear();
        p.ColumnWidthsSummaryWithBudget.clear();
        // What a main window gives its list, one entry per column.
        list->SetColumnWidths(QStringLiteral("0, 0, 0, 0, 225, 0, 200, 120, 48, 53, 96, 30, *"));
    }
    // One team member shown (the view shows all, and the store holds one),
    // or `count`.
    void teamMembers(int count) {
        view().SetShowAllEmployees(false);
        list->Employees.clear();
        for (int i = 0; i < count; ++i) {
            auto m = std::make_shared<cEmployee>();
            m->FullName = QStringLiteral("Member %1").arg(i);
            list->Employees.insert(QStringLiteral("m%1").arg(i), m);
        }
    }
};

TEST_F(SessionListColumnsTest, TheFirstUseOfALayoutStoresItsDefaultsAndLaterUsesTakeTheStoredText) {
    teamMembers(1);
    struct Row {
        const char* name;
        void (SessionBox_o::*apply)();
        QString Preferences_o::*stored;
        const char* text;  // the text stored by the first use
        const char* shown; // the widths afterwards
        int mode;
    };
    const Row rows[] = {
        {"details", &SessionBox_o::SetColumnsDetails, &Preferences_o::ColumnWidthsDetails,
         "0, 0, 0, 0, 160, 85, 0, 85, 130, 80, 140, 30, *", "0, 0, 0, 0, 160, 85, 0, 85, 130, 80, 140, 0, *", 3},
        {"summary", &SessionBox_o::SetColumnsSummary, &Preferences_o::ColumnWidthsSummary,
         "0, 0, 0, 0, 290, 0, 0, 95, 0, 105, 0, 0, 0", "0, 0, 0, 0, 290, 0, 0, 95, 0, 105, 0, 0, 0", 1},
        // Made from the details layout just applied (its stored text, the
        // team-member rule applied).
        {"summary and details", &SessionBox_o::SetColumnsSummaryAndDetails,
         &Preferences_o::ColumnWidthsSummaryAndDetails, "0, 0, 0, 0, 200, 85, 0, 95, 130, 105, 140, 0, *",
         "0, 0, 0, 0, 200, 85, 0, 95, 130, 105, 140, 0, *", 2},
        {"summary with budget", &SessionBox_o::SetColumnsSummaryWithBudget,
         &Preferences_o::ColumnWidthsSummaryWithBudget, "0, 0, 0, 0, 290, 0, 120, 95, 0, 105, 0, 0, 0",
         "0, 0, 0, 0, 290, 0, 120, 95, 0, 105, 0, 0, 0", 4},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        (list.get()->*r.apply)();
        EXPECT_EQ(app->Prefs.get()->*r.stored, QString::fromLatin1(r.text));
        EXPECT_EQ(list->ColumnWidths(), QString::fromLatin1(r.shown));
        EXPECT_EQ(list->ColumnViewMode, r.mode);
    }
    // A stored text is assigned unchanged, whatever it holds.
    app->Prefs->ColumnWidthsSummary = QStringLiteral("0, 0, 0, 19, 300, 0, 0, 90, 0, 100, 0, 0, 0");
    list->SetColumnsSummary();
    EXPECT_EQ(list->ColumnWidths(), "0, 0, 0, 19, 300, 0, 0, 90, 0, 100, 0, 0, 0");
    // Summary with budget always applies the summary first, then its text.
    app->Prefs->ColumnWidthsSummaryWithBudget = QStringLiteral("0, 0, 0, 19, 250, 0, 140, 90, 0, 100, 0, 0, 0");
    list->Calls.clear();
    list->SetColumnsSummaryWithBudget();
    EXPECT_EQ(list->ColumnWidths(), "0, 0, 0, 19, 250, 0, 140, 90, 0, 100, 0, 0, 0");
    EXPECT_EQ(list->Calls.join(','), "SetColumnsSummaryWithBudget") << "the inner layout is no call of the window";
}

TEST_F(SessionListColumnsTest, DefaultsThatDependOnOtherLayoutsAndTheTimeFormat) {
    teamMembers(2);
    // The summary-and-details default keeps the user's details widths and
    // fills an empty details text on the way.
    app->Prefs->ColumnWidthsDetails = QStringLiteral("0, 0, 0, 22, 150, 70, 0, 80, 111, 77, 150, 46, *");
    list->SetColumnsSummaryAndDetails();
    EXPECT_EQ(app->Prefs->ColumnWidthsSummaryAndDetails, "0, 0, 0, 22, 200, 70, 0, 95, 111, 105, 150, 46, *");
    app->Prefs->ColumnWidthsDetails.clear();
    app->Prefs->ColumnWidthsSummaryAndDetails.clear();
    list->SetColumnsSummaryAndDetails();
    EXPECT_FALSE(app->Prefs->ColumnWidthsDetails.isEmpty()) << "filled as a side effect";

    // 90 pixels for the start and end with a 24-hour format, 130 otherwise;
    // a stored text keeps its value.
    for (const auto& [locale, width] : std::vector<std::pair<const char*, const char*>>{{"de_DE", "90"},
                                                                                      {"en_US", "130"}}) {
        QLocale::setDefault(QLocale(QString::fromLatin1(locale)));
        app->Prefs->ColumnWidthsDetails.clear();
        list->SetColumnsDetails();
        EXPECT_EQ(app->Prefs->ColumnWidthsDetails.split(", ")[int(cols().StartEndTime)], width) << locale;
    }
    QLocale::setDefault(QLocale(QStringLiteral("de_DE")));
    list->SetColumnsDetails();
    EXPECT_EQ(app->Prefs->ColumnWidthsDetails.split(", ")[int(cols().StartEndTime)], "130");
    QLocale::setDefault(QLocale(QStringLiteral("en_US")));
}

TEST_F(SessionListColumnsTest, TheTeamMemberColumnAndWhatTheUserMayResize) {
    struct Row {
        int members;
        int width;
        bool resizable;
    };
    for (const Row& r : {Row{1, 0, false}, Row{0, 46, true}, Row{2, 46, true}}) {
        SCOPED_TRACE(r.members);
        teamMembers(r.members);
        list->SetColumnWidthActual(int(cols().Who), 70);  // the user's width is replaced
        list->SetColumnsDetails();
        EXPECT_EQ(list->ColumnWidthActual(int(cols().Who)), r.width);
        EXPECT_EQ(list->ColumnResizable(int(cols().Who)), r.resizable);
        list->SetColumnsSummaryAndDetails();
        EXPECT_EQ(list->ColumnWidthActual(int(cols().Who)), r.width);
    }
    // Resize flags by layout; the summary leaves Notes fixed for good.
    const int budget = int(cols().Budget);
    list->SetColumnsSummary();
    for (const int64_t c : {cols().Date, cols().StartEndTime, cols().Category, cols().Budget, cols().Who,
                            cols().Comment})
        EXPECT_FALSE(list->ColumnResizable(int(c))) << c;
    list->SetColumnsSummaryWithBudget();
    EXPECT_TRUE(list->ColumnResizable(budget));
    list->SetColumnsDetails();
    EXPECT_FALSE(list->ColumnResizable(budget));
    for (const int64_t c : {cols().Date, cols().StartEndTime, cols().Category})
        EXPECT_TRUE(list->ColumnResizable(int(c))) << c;
    EXPECT_FALSE(list->ColumnResizable(int(cols().Comment))) << "a details layout does not turn it back on";
}

TEST_F(SessionListColumnsTest, StoredWidthsFollowTheFloatingHeadersDragEndToEnd) {
    QWidget window;
    window.setGeometry(100, 100, 900, 500);
    list->setParent(&window);
    list->setGeometry(0, 30, 900, 400);
    list->header()->hide();
    auto* header = new ListboxHeader(&window);
    header->resize(900, 22);
    header->SetListbox1(list.get());
    list->ListboxHeader = header;
    Utils::SetColumnsResizable(list.get(), true);
    QObject::connect(header, &ListboxHeader::ColumnWidthChanged, list.get(), [&] { list->UpdateColumnWidths(); });
    window.show();
    QCursor::setPos(0, 0);

    list->UpdateColumnWidths();
    EXPECT_TRUE(app->Prefs->ColumnWidthsDetails.isEmpty()) << "no layout yet: nothing stored";
    teamMembers(1);
    list->SetColumnsDetails();
    const QString before = app->Prefs->ColumnWidthsDetails;
    // The Project column (160 wide, from 0) has its resize zone 24 to 8
    // pixels left of its right edge.
    const int project = int(cols().Project);
    list->SetColumnResizable(project, true);
    QTest::mousePress(header, Qt::LeftButton, {}, QPoint(150, 5));
    QMouseEvent move(QEvent::MouseMove, QPointF(170, 5), header->mapToGlobal(QPointF(170, 5)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(header, &move);
    QTest::mouseRelease(header, Qt::LeftButton, {}, QPoint(170, 5));
    const QStringList stored = app->Prefs->ColumnWidthsDetails.split(", ");
    ASSERT_EQ(stored.size(), 13) << app->Prefs->ColumnWidthsDetails.toStdString();
    EXPECT_EQ(stored[project], "180") << before.toStdString();
    EXPECT_EQ(stored[int(cols().Comment)], "*") << "the rest stays the rest";
    // The stored text reads back unchanged.
    list->SetColumnsSummary();
    list->SetColumnsDetails();
    EXPECT_EQ(list->ColumnWidths(), app->Prefs->ColumnWidthsDetails);
    // The header is asked to hide once widths are stored.
    header->HeaderVisible = true;
    list->UpdateColumnWidths();
    EXPECT_FALSE(header->HeaderVisible);
    // With the layout's text empty nothing is stored and the header stays.
    app->Prefs->ColumnWidthsDetails.clear();
    header->HeaderVisible = true;
    list->UpdateColumnWidths();
    EXPECT_TRUE(app->Prefs->ColumnWidthsDetails.isEmpty());
    EXPECT_TRUE(header->HeaderVisible);
    list->ListboxHeader = nullptr;
    list->setParent(nullptr);
}

TEST_F(SessionListColumnsTest, TheWidthTextIsReadWithOrWithoutBlanks) {
    list->SetColumnWidths(QStringLiteral("0.00,0.00,0.00,19.00,100.00,0,0,50,60,70,80,0,*"));
    EXPECT_EQ(list->ColumnWidths(), "0, 0, 0, 19, 100, 0, 0, 50, 60, 70, 80, 0, *");
    list->SetColumnWidths(QStringLiteral("0, 0, 0, 25"));
    EXPECT_EQ(list->ColumnWidths(), "0, 0, 0, 25, 100, 0, 0, 50, 60, 70, 80, 0, *") << "missing entries keep theirs";
}

TEST_F(SessionListColumnsTest, TheResumeColumnAndWhereCellsLie) {
    const int resume = int(cols().Resume);
    list->SetColumnWidthActual(resume, 0);
    list->FixColumnBounds(false);
    EXPECT_EQ(list->ColumnWidthActual(resume), 0);
    list->FixColumnBounds(true);
    EXPECT_EQ(list->ColumnWidthActual(resume), 19);
    list->SetColumnWidthActual(resume, 25);
    list->FixColumnBounds(true);
    EXPECT_EQ(list->ColumnWidthActual(resume), 25);

    // 0 0 0 25 | 225 (Project at 25) | 0 | 200 | 120 ...
    EXPECT_EQ(list->GetCellX(0), 0);
    EXPECT_EQ(list->GetCellX(-3), 0);
    EXPECT_EQ(list->GetCellX(int(cols().Project)), 25);
    EXPECT_EQ(list->GetCellX(int(cols().Budget)), 250) << "the hidden Date column adds nothing";
    EXPECT_EQ(list->GetCellX(int(cols().Duration)), 450);

    build({2, 1}, true);
    list->SetRowHeight(20);
    list->show();
    list->UpdateHeader(false);
    ASSERT_TRUE(list->HasHeading());
    EXPECT_EQ(list->GetCellY(0), 0);
    EXPECT_EQ(list->GetCellY(3), 60);
    list->UpdateHeader(true);
    ASSERT_FALSE(list->HasHeading());
    EXPECT_EQ(list->GetCellY(0), list->HeaderHeight());
    EXPECT_EQ(list->GetCellY(3), list->HeaderHeight() + 60);

    // Turning a shown heading row off moves the list down; without one
    // nothing changes.
    QWidget window;
    list->setParent(&window);
    list->setGeometry(0, 40, 600, 300);
    list->UpdateHeader(false);
    window.show();
    const int heading = list->HeaderHeight();
    list->Hideheader();
    EXPECT_FALSE(list->HasHeading());
    EXPECT_EQ(list->y(), 40 + heading - 1);
    list->Hideheader();
    EXPECT_EQ(list->y(), 40 + heading - 1);
    list->setParent(nullptr);
}

TEST_F(SessionListColumnsTest, TheHeightLeavesRoomForTheTotalsLabelWhenItShows) {
    QWidget window;
    window.resize(600, 500);
    list->setParent(&window);
    list->setGeometry(0, 50, 600, 100);
    DisplayTotalV2 label(&window);
    label.resize(200, 30);
    list->myDisplayTotal = &label;
    build({2, 1}, true);
    struct Row {
        const char* name;
        int segment;
        bool filters;
        int selected;
        int height;
    };
    const Row rows[] = {
        {"timesheet, nothing", 1, false, 0, 450},
        {"timesheet, filters", 1, true, 0, 416},
        {"timesheet, two rows", 1, false, 2, 416},
        {"reports", 5, false, 0, 416},
        {"back view, filters alone", 7, true, 0, 450},
        {"back view, two rows", 7, false, 2, 416},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        state->GetCurrentState()->SetSegmentedLabelState(r.segment);
        view().SetFiltersAreActive(r.filters);
        list->SetUpdate(false, false, false);  // no change event while selecting
        list->clearSelection();
        for (int i = 0; i < r.selected; ++i)
            list->SetRowSelected(i, true);
        list->SetUpdate(true, false, false);
        list->resize(600, 100);
        list->AdjustHeight();
        EXPECT_EQ(list->height(), r.height);
    }
    // A window of height 0, or a list without a view state, is left alone.
    window.resize(600, 0);
    list->resize(600, 100);
    list->AdjustHeight();
    EXPECT_EQ(list->height(), 100);
    window.resize(600, 500);
    list->TheUIState = nullptr;
    list->AdjustHeight();
    EXPECT_EQ(list->height(), 100);
    list->myDisplayTotal = nullptr;
    list->setParent(nullptr);
}

TEST_F(SessionListColumnsTest, ABackViewOutsideAMainWindowOrItsSegmentsChangesNothing) {
    list->Calls.clear();
    list->ShowBackMode();
    EXPECT_EQ(list->Calls.join(','), "ShowBackMode") << "no main window: no layout, no reload";
    EXPECT_EQ(list->ColumnViewMode, 0);
}
