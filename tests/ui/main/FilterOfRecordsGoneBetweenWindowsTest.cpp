// A view saved with a chosen client, project or team member, and that record
// gone (deleted, removed) while no main window is open: the next window's
// filter is no filter on nothing. Its face shows the popup's cue, the popup
// ticks no row, and the list shows every session left, worked out by hand.
#include "tests/ui/main/ViewWorld.h"

#include "model/category/CatKeeper_o.h"
#include "model/category/Category.h"
#include "model/stores/ProjectKeeper_o.h"
#include "tests/ui/main/PopupChoices.h"
#include "ui/main/BottomMenus.h"
#include "ui/main/ReportsContainer.h"

namespace {

class FilterOfRecordsGoneBetweenWindows : public ViewWorld {
protected:
    BottomMenus* bar() { return window->ControlAs<ReportsContainer>(QStringLiteral("TheReportsContainer"))->Filter; }
    QStringList tickedRecords(ccCustomPopup* popup) {
        PopupChoices::open(bar(), popup);
        QStringList out;
        for (const auto& r : popup->PopUpValues)
            if (r->Selected && r->Tag.typeId() != QMetaType::QString)
                out << r->DisplayText;
        return out;
    }
};

// F40.
TEST_F(FilterOfRecordsGoneBetweenWindows, TheNextWindowShowsNoFilterOnAGoneRecord) {
    auto dana = cEmployee::makeLocal(QStringLiteral("Dana Lee"), QStringLiteral("DL"));
    app->EmployeeKeeper->AddEmployee(dana);
    session(audit, 2026, 12, 14, 11, 0, 7200, nullptr, dana);
    flush();
    struct Row {
        const char* name;
        int popup;
        QStringList ticked;
        int64_t chosenSeconds;
        std::function<void()> away;
        const char* face;
        int64_t seconds;  // every session left
    };
    // The rows run in turn, each change staying for the rows after it.
    const Row rows[] = {
        {"a member removed", 4, {"Dana Lee"}, 7200, [&] { app->EmployeeKeeper->Remove(dana); }, "All People",
         14 * 3600},
        {"a client deleted", 1, {"Zeta"}, 5 * 3600, [&] { app->ClientKeeper->Delete(zeta); }, "All Clients",
         14 * 3600},
        {"a project deleted", 2, {"Audit"}, 5 * 3600, [&] { ASSERT_TRUE(app->ProjectKeeper->Delete(audit)); },
         "All Projects", 9 * 3600},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        open(5);
        ccCustomPopup* popup = bar()->PopupAt(row.popup - 1);
        PopupChoices::tick(bar(), popup, row.ticked);
        ASSERT_TRUE(showsSeconds(row.chosenSeconds)) << described();
        window->close();
        settle();
        delete window.data();
        row.away();
        flush();
        open(5);
        popup = bar()->PopupAt(row.popup - 1);
        EXPECT_EQ(PopupChoices::face(popup).toStdString(), row.face);
        EXPECT_EQ(tickedRecords(popup).join(QLatin1Char('|')).toStdString(), "");
        EXPECT_TRUE(showsSeconds(row.seconds)) << described();
        delete window.data();
    }

    // Under a client filter, the project chosen beside it gone: the projects
    // follow the client again, Acme's Design 3:00 (Build's sessions went).
    {
        // A member removed while a namesake stays. The view saved the
        // member's UID; with that member gone the namesake is another
        // person, not the one the user chose.
        SCOPED_TRACE("a member removed beside a namesake");
        auto first = cEmployee::makeLocal(QStringLiteral("Sam Roe"), QStringLiteral("SR"));
        auto namesake = cEmployee::makeLocal(QStringLiteral("Sam Roe"), QStringLiteral("SR"));
        app->EmployeeKeeper->AddEmployee(first);
        app->EmployeeKeeper->AddEmployee(namesake);
        session(internal, 2026, 12, 14, 15, 0, 600, nullptr, first);
        session(internal, 2026, 12, 14, 16, 0, 1200, nullptr, namesake);
        flush();
        open(5);
        PopupChoices::open(bar(), bar()->Popup4);
        PopupChoices::tickOpened(bar()->Popup4, [&](const PopupMenuItem& r) {
            return r.Tag.value<std::shared_ptr<cEmployee>>() == first;
        });
        ASSERT_TRUE(showsSeconds(600)) << described();
        window->close();
        settle();
        delete window.data();
        app->EmployeeKeeper->Remove(first);
        flush();
        open(5);
        EXPECT_TRUE(view().GetEmployees().empty() || view().ShowAllEmployees())
            << "the namesake is not the member chosen";
        EXPECT_EQ(PopupChoices::face(bar()->Popup4).toStdString(), "All People");
        EXPECT_NE(listedSeconds(), 1200) << "the namesake's sessions alone: " << described();
        delete window.data();
    }

    SCOPED_TRACE("a project deleted under a client filter");
    open(5);
    PopupChoices::tick(bar(), bar()->Popup1, {"Acme"});
    PopupChoices::tick(bar(), bar()->Popup2, {"Build"});
    ASSERT_TRUE(showsSeconds(3 * 3600)) << described();
    window->close();
    settle();
    delete window.data();
    ASSERT_TRUE(app->ProjectKeeper->Delete(build));
    flush();
    open(5);
    EXPECT_EQ(PopupChoices::face(bar()->Popup1).toStdString(), "Acme");
    EXPECT_EQ(PopupChoices::face(bar()->Popup2).toStdString(), "All Projects");
    EXPECT_TRUE(showsSeconds(3 * 3600)) << described();
    EXPECT_EQ(tickedRecords(bar()->Popup2).join(QLatin1Char('|')).toStdString(), "");
}

}  // namespace
