// Every filter of the bar laid on the others, one at a time, then taken off
// in another order: client, category, team member, "Hide 'Done'" and a typed
// first day. At each step the sessions listed and the list's own total are
// the ones worked out by hand, and taking a filter off brings back exactly
// what it had hidden, with the other filters still holding.
#include "tests/ui/main/ViewWorld.h"

#include "model/category/CatKeeper_o.h"
#include "model/category/Category.h"
#include "tests/ui/main/PopupChoices.h"
#include "ui/main/BottomMenus.h"
#include "ui/main/DateMenu.h"
#include "ui/main/DateTextField.h"
#include "ui/main/ReportsContainer.h"

#include <QTest>

namespace {

class FiltersLaidOnEachOther : public ViewWorld {
protected:
    BottomMenus* bar() { return window->ControlAs<ReportsContainer>(QStringLiteral("TheReportsContainer"))->Filter; }
    template <class Record>
    void tickRecord(ccCustomPopup* popup, const std::shared_ptr<Record>& record) {
        PopupChoices::tick(bar(), popup, [&](const PopupMenuItem& r) {
            return r.Tag.template canConvert<std::shared_ptr<Record>>() &&
                   r.Tag.template value<std::shared_ptr<Record>>() == record;
        });
    }
    void clear(ccCustomPopup* popup) { PopupChoices::tick(bar(), popup, QStringList{}); }
    void typeFirstDay(const QString& text) {
        DateTextField* field = bar()->fromDate;
        field->setFocus();
        field->selectAll();
        QTest::keyClicks(field, text);
        QTest::keyClick(field, Qt::Key_Return);
        settle();
    }
};

// Added case A5.
TEST_F(FiltersLaidOnEachOther, EachFilterTakesOffWhatItHidAndNoMore) {
    auto dev = Category::make(QStringLiteral("Dev"), Currency(), 0x112233, QString());
    app->CatKeeper->AddNewCategory(dev, true);
    auto bea = cEmployee::makeLocal(QStringLiteral("Bea Rossi"), QStringLiteral("BR"));
    ASSERT_TRUE(app->EmployeeKeeper->AddEmployee(bea));
    // Beside the world's 12:00 (no category, the current member):
    session(design, 2026, 12, 15, 13, 0, 7200, dev, bea, true);   // 2:00, done
    session(build, 2026, 12, 9, 13, 0, 5400, dev, bea);           // 1:30
    session(audit, 2026, 12, 15, 13, 0, 2700, dev, bea);          // 0:45
    session(internal, 2026, 12, 15, 13, 0, 1200, dev);            // 0:20, the current member
    flush();
    open(5);
    PopupChoices::pick(bar()->DatePop, QStringLiteral("All Dates"));
    ASSERT_TRUE(showsSeconds(12 * 3600 + 7200 + 5400 + 2700 + 1200)) << described();

    const struct {
        const char* step;
        std::function<void()> act;
        int64_t seconds;
    } steps[] = {
        // Acme: Design and Build, 6:00 of the world, 2:00 and 1:30.
        {"client Acme", [&] { tickRecord(bar()->Popup1, acme); }, 6 * 3600 + 7200 + 5400},
        {"and category Dev", [&] { tickRecord(bar()->Popup3, dev); }, 7200 + 5400},
        {"and member Bea", [&] { tickRecord(bar()->Popup4, bea); }, 7200 + 5400},
        {"and Hide 'Done'", [&] { PopupChoices::tick(bar(), bar()->Popup5, QStringList{QStringLiteral("Hide 'Done'")}); },
         5400},
        {"and from 10 December", [&] { typeFirstDay(QStringLiteral("10/12/2026")); }, 0},
        // Off in another order. Without the client: Audit's 0:45 by Bea.
        {"client cleared", [&] { clear(bar()->Popup1); }, 2700},
        // Without the member: the current member's 0:20 on Internal joins.
        {"member cleared", [&] { clear(bar()->Popup4); }, 2700 + 1200},
        // Done sessions back: Design's 2:00 of 15 December.
        {"Include cleared", [&] { clear(bar()->Popup5); }, 2700 + 1200 + 7200},
        // Every category: the world's four sessions of 15 December join.
        {"category cleared", [&] { clear(bar()->Popup3); }, 4 * 3600 + 2700 + 1200 + 7200},
        {"all dates", [&] { PopupChoices::pick(bar()->DatePop, QStringLiteral("All Dates")); },
         12 * 3600 + 7200 + 5400 + 2700 + 1200},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.step);
        s.act();
        EXPECT_TRUE(showsSeconds(s.seconds)) << "expected " << s.seconds << " s; " << described();
    }
    EXPECT_EQ(shown(view().LowDate), QStringLiteral("none"));
    EXPECT_TRUE(view().ShowAllClients() && view().ShowAllCategories() && view().ShowAllEmployees() &&
                view().ShowAllProjects() && view().ShowComplete());
}

}  // namespace
