// The filter bar's command rows that open an editor ("New Client...",
// "Edit Projects..." and the like), clicked in the popup's real list, leave
// the filter the user set as it was; a date field emptied by the user does
// not keep a bound it no longer shows; and a choice in one main window
// leaves another window's filter and list alone.
#include "tests/ui/main/ViewWorld.h"

#include "model/category/CatKeeper_o.h"
#include "model/category/Category.h"
#include "model/employee/cEmployee.h"
#include "model/stores/cEmployeeKeeper.h"
#include "tests/support/QtPrinters.h"
#include "tests/ui/main/PopupChoices.h"
#include "ui/controls/PopUpWindow.h"
#include "ui/main/BottomMenus.h"
#include "ui/main/DateTextField.h"
#include "ui/main/ReportsContainer.h"

#include <QTest>

namespace {

class FilterBarCommandsLeaveTheFilter : public ViewWorld {
protected:
    void SetUp() override {
        ViewWorld::SetUp();
        review = Category::make(QStringLiteral("Review"), Currency(), 0x112233, QString());
        app->CatKeeper->AddNewCategory(review, true);
        bob = cEmployee::makeLocal(QStringLiteral("Bob Jones"), QStringLiteral("BJ"));
        app->EmployeeKeeper->AddEmployee(bob);
        // 12 h of ViewWorld, 2 h of Review and 30 min of Bob's: 14:30 in all.
        session(audit, 2026, 12, 15, 13, 0, 7200, review);
        session(internal, 2026, 12, 15, 15, 0, 1800, nullptr, bob);
        flush();
    }
    BottomMenus* bar() { return window->ControlAs<ReportsContainer>(QStringLiteral("TheReportsContainer"))->Filter; }
    // The user clicks the command row of that text in the popup's list.
    void clickCommand(ccCustomPopup* popup, const QString& text) {
        EXPECT_TRUE(PopupChoices::clickRow(popup, text)) << text.toStdString();
        settle();
        flush();
        settle();
    }
    std::shared_ptr<Category> review;
    std::shared_ptr<cEmployee> bob;
};

// F1-F7: each command row that opens an editor, under a filter of its popup.
TEST_F(FilterBarCommandsLeaveTheFilter, ACommandThatOpensAnEditorKeepsThePopupsFilter) {
    enum Kind { Clients, Projects, Categories, People };
    const struct {
        const char* id;
        Kind kind;
        QStringList ticked;
        QString command;
        const char* face;
        int64_t seconds;
    } rows[] = {
        {"F1", Clients, {"Acme"}, "Edit Clients...", "Acme", 6 * 3600},
        {"F2", Clients, {"Acme"}, "New Client...", "Acme", 6 * 3600},
        {"F3", Projects, {"Design", "Include Archived Projects"}, "New Project...", "Projects...", 3 * 3600},
        {"F4", Projects, {"Design"}, "Edit Projects...", "Design", 3 * 3600},
        {"F5", Categories, {"Review"}, "New Category...", "Review", 7200},
        {"F6", Categories, {"Review"}, "Edit Categories...", "Review", 7200},
        {"F7", People, {"Bob Jones"}, "Edit Team...", "Bob Jones", 1800},
    };
    open(5);
    for (const auto& row : rows) {
        SCOPED_TRACE(row.id);
        ccCustomPopup* popup = row.kind == Clients      ? bar()->Popup1
                               : row.kind == Projects   ? bar()->Popup2
                               : row.kind == Categories ? bar()->Popup3
                                                        : bar()->Popup4;
        PopupChoices::tick(bar(), popup, row.ticked);
        flush();
        ASSERT_TRUE(showsSeconds(row.seconds)) << described();
        clickCommand(popup, row.command);
        EXPECT_TRUE(showsSeconds(row.seconds)) << row.command.toStdString() << ": " << described();
        EXPECT_EQ(PopupChoices::face(popup), QString::fromUtf8(row.face));
        switch (row.kind) {
        case Clients:
            EXPECT_EQ(view().GetClients(), (std::vector<std::shared_ptr<Client>>{acme}));
            break;
        case Projects:
            EXPECT_EQ(view().GetProjects(), (std::vector<std::shared_ptr<Project>>{design}));
            EXPECT_EQ(view().ShowArchived(), row.ticked.contains("Include Archived Projects"));
            break;
        case Categories:
            EXPECT_EQ(view().GetCategories(), (std::vector<std::shared_ptr<Category>>{review}));
            break;
        case People:
            EXPECT_EQ(view().GetEmployees(), (std::vector<std::shared_ptr<cEmployee>>{bob}));
            break;
        }
        // "Clear" still drops it.
        clickCommand(popup, QStringLiteral("Clear"));
        EXPECT_TRUE(showsSeconds(14 * 3600 + 1800)) << described();
    }
}

// F8: the user empties a date field and presses Return: the field and the
// list agree on whether the view has that bound.
TEST_F(FilterBarCommandsLeaveTheFilter, AnEmptiedDateFieldKeepsNoBoundItDoesNotShow) {
    open(5);
    const struct {
        const char* id;
        bool low;
        int64_t bounded;  // 9 December as the first or the last day
    } rows[] = {
        // On 9 and 15 December: 8 h of ViewWorld, 2 h 30 min of ours.
        {"from", true, 8 * 3600 + 9000},
        // On 2 and 9 December: 8 h of ViewWorld.
        {"to", false, 8 * 3600},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.id);
        DateTextField* field = row.low ? bar()->fromDate : bar()->toDate;
        const auto type = [&](const QString& text) {
            field->setFocus();
            field->selectAll();
            if (text.isEmpty())
                QTest::keyClick(field, Qt::Key_Delete);
            else
                QTest::keyClicks(field, text);
            QTest::keyClick(field, Qt::Key_Return);
            settle();
        };
        const auto bound = [&] { return row.low ? view().LowDate : view().HighDate; };
        type(QLocale().toString(QDate(2026, 12, 9), QLocale::ShortFormat));
        ASSERT_TRUE(bound()) << field->text().toStdString();
        ASSERT_EQ(bound()->SQLDate(), QStringLiteral("2026-12-09"));
        ASSERT_TRUE(showsSeconds(row.bounded)) << described();
        type(QString());
        const bool fieldShowsADay = field->GetDate().has_value();
        EXPECT_EQ(bound().has_value(), fieldShowsADay)
            << "field '" << field->text().toStdString() << "', view bound " << shown(bound()).toStdString();
        EXPECT_TRUE(showsSeconds(fieldShowsADay ? row.bounded : 14 * 3600 + 1800)) << described();
    }
}

// F9: a choice in one main window leaves the other's filter and list.
TEST_F(FilterBarCommandsLeaveTheFilter, AChoiceInOneWindowLeavesTheOther) {
    open(5);
    QPointer<MainWindow> first = window;
    open(5);
    QPointer<MainWindow> second = window;
    ASSERT_NE(first, second);
    PopupChoices::tick(bar(), bar()->Popup1, {"Zeta"});
    flush();
    EXPECT_TRUE(showsSeconds(3 * 3600 + 7200)) << described();
    window = first;
    settle();
    EXPECT_TRUE(showsSeconds(14 * 3600 + 1800)) << described();
    EXPECT_TRUE(view().ShowAllClients());
    EXPECT_NE(PopupChoices::face(bar()->Popup1), QStringLiteral("Zeta"));
    delete second.data();
}

}  // namespace
