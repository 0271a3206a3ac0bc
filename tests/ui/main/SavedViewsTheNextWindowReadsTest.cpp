// What the next window reads of the views a window saved when it closed:
// team members of odd names beside a letter-case twin, a view whose file
// lost its name, stray copies of a view file beside the file itself, and two
// windows on one saved view of which only one was changed.
// The sessions the list then shows are worked out by hand.
#include "tests/ui/main/ViewWorld.h"

#include "model/employee/cEmployee.h"
#include "model/stores/cEmployeeKeeper.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

class SavedViewsTheNextWindowReads : public ViewWorld {
public:
    using ViewWorld::setNow;
    std::shared_ptr<Project> Build() const { return build; }

protected:
    // The window closes, saving its views, and the next one opens on the
    // timesheet.
    void reopen() {
        window->close();
        settle();
        open(1);
    }
    // A timesheet view by day of Design alone, named so when `name` is given.
    QByteArray designOnly(const char* name) const {
        QJsonObject o{{QStringLiteral("Version"), QStringLiteral("2")},
                      {QStringLiteral("SegmentNumber"), QStringLiteral("1")},
                      {QStringLiteral("ShowDetails"), QStringLiteral("True")},
                      {QStringLiteral("ShowSubtotals"), QStringLiteral("True")},
                      {QStringLiteral("ReportSubtotals"), QJsonArray{4}},
                      {QStringLiteral("ShowAllProjects"), QStringLiteral("False")},
                      {QStringLiteral("Projects"), QJsonArray{design->GetUID()}}};
        if (name)
            o.insert(QStringLiteral("DisplayName"), QString::fromLatin1(name));
        return QJsonDocument(o).toJson(QJsonDocument::Compact);
    }
};

// C6: a member whose name holds quotes, a backslash, markup, a character
// outside the BMP and a line separator, filtered beside a member whose name
// differs only in letter case, is the member the next window filters on.
TEST_F(SavedViewsTheNextWindowReads, AnOddlyNamedMemberComesBackBesideItsTwin) {
    const QString odd = QStringLiteral("Zo\u00eb \"Z\" \\ \U0001F600 & <b>x</b>\u2028end");
    auto first = cEmployee::makeLocal(odd.toUpper(), QStringLiteral("ZZ"));
    auto chosen = cEmployee::makeLocal(odd, QStringLiteral("zz"));
    ASSERT_TRUE(app->EmployeeKeeper->AddEmployee(first));
    ASSERT_TRUE(app->EmployeeKeeper->AddEmployee(chosen));
    session(build, 2026, 12, 10, 9, 0, 3600, nullptr, first);
    session(audit, 2026, 12, 11, 9, 0, 7200, nullptr, chosen);
    flush();
    open(1);
    view().SetEmployees({chosen});
    window->TheUIState()->Update(true);
    ASSERT_TRUE(showsSeconds(7200)) << described();

    reopen();
    ASSERT_EQ(view().Employees().size(), 1u);
    EXPECT_EQ(view().Employees().front(), chosen) << view().Employees().front()->GetName().toStdString();
    EXPECT_TRUE(showsSeconds(7200)) << described();
}

// C10: a timesheet view read from a file that lost its name is still the
// timesheet's view: what the user makes of it is saved for the next window.
TEST_F(SavedViewsTheNextWindowReads, AViewReadWithoutItsNameIsSavedAgain) {
    writeView(QStringLiteral("TIMESHEET.json"), designOnly(nullptr));
    open(1);
    ASSERT_TRUE(showsSeconds(3 * 3600)) << "Design's three hours: " << described();

    view().ResetFilters();
    window->TheUIState()->Update(true);
    ASSERT_TRUE(showsSeconds(12 * 3600)) << described();
    reopen();
    EXPECT_TRUE(showsSeconds(12 * 3600)) << "the filters cleared stay cleared: " << described();
    EXPECT_EQ(view().DisplayName, QStringLiteral("TIMESHEET"));
}

// C11: a stray copy of the timesheet's file, of an older filter, does not
// stand over the file the window writes.
TEST_F(SavedViewsTheNextWindowReads, AStrayCopyDoesNotStandOverTheViewsOwnFile) {
    for (const char* stray : {"TIMESHEET.json.bak", "TIMESHEET.sync-conflict-20261201.json", "TIMESHEET.json~"}) {
        SCOPED_TRACE(stray);
        clearViews();
        open(1);
        ASSERT_TRUE(showsSeconds(12 * 3600)) << described();
        window->close();
        settle();
        ASSERT_TRUE(QFile::exists(viewPath(QStringLiteral("TIMESHEET.json"))));
        writeView(QString::fromLatin1(stray), designOnly("TIMESHEET"));

        open(1);
        EXPECT_TRUE(showsSeconds(12 * 3600)) << "every project, as the window left it: " << described();
        delete window.data();
    }
}

// C12: of two windows that read the same saved view, the one the user
// changed closes first; the other, which changed nothing, closes after it
// and leaves the change in place for the next window.
TEST_F(SavedViewsTheNextWindowReads, AWindowThatChangedNothingKeepsAnothersChange) {
    open(1);
    window->close();
    settle();
    ASSERT_TRUE(QFile::exists(viewPath(QStringLiteral("TIMESHEET.json"))));

    open(1);
    QPointer<MainWindow> changed = window;
    changed->TheUIState()->Save();  // as the new-window command does
    QPointer<MainWindow> other = new MainWindow(80, 80, 1100, 700, 1, 1, design);
    other->show();
    settle();
    ASSERT_TRUE(showsSeconds(12 * 3600)) << described();
    view().SetProjects({design}, false, false);
    changed->TheUIState()->Update(true);
    ASSERT_TRUE(showsSeconds(3 * 3600)) << described();

    changed->close();
    settle();
    other->close();
    settle();
    open(1);
    EXPECT_TRUE(showsSeconds(3 * 3600)) << "Design alone, as the user left it: " << described();
}

}  // namespace

// R8-20 (added after the first cases): two windows read one saved
// timesheet; the user narrows it to Design in one and closes it. The other
// window's view then changes: by itself (its "Recent" range moves on at the
// month's turn, its list is scrolled) or by the user in another field (its
// dates) or in the same one (Build chosen instead). When that window closes
// later, each window's change stands where they differ, the later one where
// they meet.
TEST_F(SavedViewsTheNextWindowReads, TwoWindowsChangesOfOneSavedViewBothStand) {
    struct Row {
        const char* name;
        std::function<void(SavedViewsTheNextWindowReads&, MainWindow*)> otherChange;
        int64_t seconds;
        const char* project;
    };
    const Row rows[] = {
        {"the other window crosses the month's turn",
         [](SavedViewsTheNextWindowReads& t, MainWindow* other) {
             t.setNow(2027, 1, 1, 0, 10);
             other->NewDay();
         },
         3 * 3600, "Design"},
        {"the other window's list is scrolled",
         [](SavedViewsTheNextWindowReads&, MainWindow* other) {
             other->TheUIState()->GetCurrentState()->ViewData()->ListBoxScrollPosition = 7;
         },
         3 * 3600, "Design"},
        {"the other window's dates narrowed to 9 to 15 December",
         [](SavedViewsTheNextWindowReads&, MainWindow* other) {
             ViewData& v = *other->TheUIState()->GetCurrentState()->ViewData();
             v.SetLowDate(Date::fromLocalFields(2026, 12, 9));
             v.SetHighDate(Date::fromLocalFields(2026, 12, 15, 23, 59, 59));
         },
         2 * 3600, "Design"},
        {"the other window chose Build",
         [](SavedViewsTheNextWindowReads& t, MainWindow* other) {
             other->TheUIState()->GetCurrentState()->ViewData()->SetProjects({t.Build()}, false, false);
         },
         3 * 3600, "Build"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        clearViews();
        setNow(2026, 12, 31, 23, 0);
        open(1);
        window->close();
        settle();
        ASSERT_TRUE(QFile::exists(viewPath(QStringLiteral("TIMESHEET.json"))));

        open(1);
        QPointer<MainWindow> first = window;
        QPointer<MainWindow> other = new MainWindow(80, 80, 1100, 700, 1, 1, design);
        other->show();
        settle();
        window = first;
        view().SetProjects({design}, false, false);
        first->TheUIState()->Update(true);
        ASSERT_TRUE(showsSeconds(3 * 3600)) << described();
        first->close();
        settle();

        row.otherChange(*this, other);
        other->close();
        settle();
        open(1);
        EXPECT_TRUE(showsSeconds(row.seconds)) << described();
        ASSERT_EQ(view().GetProjects().size(), 1u);
        EXPECT_EQ(view().GetProjects().front()->Name(), QString::fromLatin1(row.project));
        window->close();
        settle();
    }
}

// R8-20, the first run: neither window found a saved timesheet when it
// opened. The one closed later changed only its dates; the Design filter
// saved by the first stands beside them.
TEST_F(SavedViewsTheNextWindowReads, TwoWindowsOfAFirstRunKeepEachOthersChanges) {
    clearViews();
    open(1);
    QPointer<MainWindow> first = window;
    QPointer<MainWindow> other = new MainWindow(80, 80, 1100, 700, 1, 1, design);
    other->show();
    settle();
    ASSERT_FALSE(QFile::exists(viewPath(QStringLiteral("TIMESHEET.json"))));
    view().SetProjects({design}, false, false);
    first->TheUIState()->Update(true);
    ASSERT_TRUE(showsSeconds(3 * 3600)) << described();
    first->close();
    settle();

    ViewData& v = *other->TheUIState()->GetCurrentState()->ViewData();
    v.SetLowDate(Date::fromLocalFields(2026, 12, 9));
    v.SetHighDate(Date::fromLocalFields(2026, 12, 15, 23, 59, 59));
    other->close();
    settle();
    open(1);
    EXPECT_TRUE(showsSeconds(2 * 3600)) << "Design on 9 and 15 December: " << described();
}
