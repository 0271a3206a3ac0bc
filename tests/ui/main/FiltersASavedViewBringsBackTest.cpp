// The record filters a saved view brings back to the next window: a member
// filter whose member was renamed or is no one now, above all while the
// preference hides other team members, and files whose filter flags say
// "not all" without the list that would say which. The next window shows
// the hours the preference allows, worked out by hand from the world's 12
// hours of the current member and a colleague's 2 hours.
#include "tests/ui/main/ViewWorld.h"

#include "ui/controls/Button.h"
#include "ui/main/SegmentedLabel.h"

#include <QLabel>

namespace {

class FiltersASavedViewBringsBack : public ViewWorld {
protected:
    void SetUp() override {
        ViewWorld::SetUp();
        dana = cEmployee::makeLocal(QStringLiteral("Dana Lee"), QStringLiteral("DL"));
        app->EmployeeKeeper->AddEmployee(dana);
        session(audit, 2026, 12, 14, 11, 0, 2 * 3600, nullptr, dana);
        flush();
    }
    SegmentedLabel* bar() { return window->ControlAs<SegmentedLabel>(QStringLiteral("SegmentedChooser")); }
    bool offersClearing() { return !bar()->ResetFilters->isHidden() && !bar()->lReset->isHidden(); }

    std::shared_ptr<cEmployee> dana;
};

// The user hides other team members, works in a window, closes it, and then
// renames themselves (a typo fixed in the team list). The saved timesheet
// names the old name; the next window must still hide the colleague's hours
// rather than fall back to everyone's.
TEST_F(FiltersASavedViewBringsBack, ARenamedCurrentMemberStillHidesTheOthers) {
    app->Prefs->ShowAllEmployeesInProjectWindow = false;
    const auto me = app->EmployeeKeeper->GetCurrentEmployee();
    ASSERT_TRUE(me);
    open(1);
    ASSERT_TRUE(showsSeconds(12 * 3600)) << "only the current member's hours: " << described();
    window->close();
    settle();
    ASSERT_TRUE(QFile::exists(viewPath(QStringLiteral("TIMESHEET.json"))));

    me->Rename(me->GetName() + QStringLiteral(" Jr"), QStringLiteral("J"), false);
    flush();
    open(1);
    EXPECT_TRUE(showsSeconds(12 * 3600)) << "the colleague's 2 hours are hidden: " << described();
    EXPECT_FALSE(view().ShowAllEmployees());
    ASSERT_EQ(view().GetEmployees().size(), 1u);
    EXPECT_EQ(view().GetEmployees().front(), me);
    EXPECT_FALSE(view().FiltersAreActive()) << "the preference's own filter is no user filter";
    EXPECT_FALSE(offersClearing());
}

// A file (older or edited by hand) whose flag says a kind is filtered but
// which holds no list for it: a filter on nothing would show an empty
// timesheet, as if the hours were gone. It reads as no filter of that kind.
TEST_F(FiltersASavedViewBringsBack, AFilterFlagWithoutItsListFiltersNothing) {
    struct Row {
        const char* name;
        const char* key;
        bool othersHidden;  // the preference "Hide Other Team Members"
        int64_t seconds;
    };
    const Row rows[] = {
        {"clients", "ShowAllClients", false, 14 * 3600},
        {"projects", "ShowAllProjects", false, 14 * 3600},
        {"categories", "ShowAllCategories", false, 14 * 3600},
        {"team members", "ShowAllEmployees", false, 14 * 3600},
        {"team members, others hidden: the current member's", "ShowAllEmployees", true, 12 * 3600},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        app->Prefs->ShowAllEmployeesInProjectWindow = !row.othersHidden;
        clearViews();
        writeView(QStringLiteral("CLIENTS.json"),
                  QByteArray("{\"Version\": \"2\", \"DisplayName\": \"CLIENTS\", \"SegmentNumber\": \"2\", "
                             "\"ShowSubtotals\": \"True\", \"ShowDetails\": \"True\", \"") +
                      row.key + "\": \"False\", \"ReportSubtotals\": [12]}");
        open(2);
        ASSERT_EQ(view().DisplayName, QStringLiteral("CLIENTS")) << "the file is read";
        EXPECT_TRUE(showsSeconds(row.seconds)) << described();
        EXPECT_FALSE(view().FiltersAreActive()) << "nothing is filtered but what the preference hides";
        delete window.data();
    }
}

// A member filter whose members no one answers to now (renamed in an older
// file that kept names only, or gone): no filter of members is left, and
// the window shows the members the preference shows, not everyone's hours
// when others are to be hidden.
TEST_F(FiltersASavedViewBringsBack, AMemberFilterOfNoOneLeftShowsWhomThePreferenceShows) {
    struct Row {
        const char* name;
        QByteArray members;
        bool othersHidden;
        int64_t seconds;
    };
    const Row rows[] = {
        {"a name only, no one of it, others hidden", "\"Employees\": [\"Pat Old\"]", true, 12 * 3600},
        {"a name and a UID no one holds, others hidden",
         "\"Employees\": [\"Pat Old\"], \"EmployeeUIDs\": [\"local.-gone\"]", true, 12 * 3600},
        {"a name only, no one of it, everyone shown", "\"Employees\": [\"Pat Old\"]", false, 14 * 3600},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        app->Prefs->ShowAllEmployeesInProjectWindow = !row.othersHidden;
        clearViews();
        writeView(QStringLiteral("CLIENTS.json"),
                  "{\"Version\": \"2\", \"DisplayName\": \"CLIENTS\", \"SegmentNumber\": \"2\", "
                  "\"ShowSubtotals\": \"True\", \"ShowDetails\": \"True\", \"ShowAllEmployees\": \"False\", " +
                      row.members + ", \"ReportSubtotals\": [12]}");
        open(2);
        ASSERT_EQ(view().DisplayName, QStringLiteral("CLIENTS")) << "the file is read";
        EXPECT_TRUE(showsSeconds(row.seconds)) << described();
        EXPECT_FALSE(view().FiltersAreActive()) << "nothing is filtered but what the preference hides";
        delete window.data();
    }
}

}  // namespace
