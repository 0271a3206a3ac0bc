// A record chosen in one of the filter bar's popups is renamed (in letter
// case alone too) or deleted while the popup is closed, as an editor window
// or another computer does it: the popup's face, the row ticked when it opens
// again and the sessions the list shows then say what the view holds, without
// anything else in the window changing first.
#include "tests/ui/main/ViewWorld.h"

#include "model/category/CatKeeper_o.h"
#include "model/category/Category.h"
#include "model/client/ClientKeeper.h"
#include "model/stores/ProjectKeeper_o.h"
#include "tests/ui/main/PopupChoices.h"
#include "ui/main/BottomMenus.h"
#include "ui/main/DateTextField.h"
#include "ui/main/ReportsContainer.h"

#include <QTest>

namespace {

class FilterFacesAfterTheRecordChanges : public ViewWorld {
protected:
    void SetUp() override {
        ViewWorld::SetUp();
        review = Category::make(QStringLiteral("Review"), Currency(), 0x112233, QString());
        app->CatKeeper->AddNewCategory(review, true);
        session(internal, 2026, 12, 14, 9, 0, 3600, review);
        dana = cEmployee::makeLocal(QStringLiteral("Dana Lee"), QStringLiteral("DL"));
        app->EmployeeKeeper->AddEmployee(dana);
        session(audit, 2026, 12, 14, 11, 0, 7200, nullptr, dana);
        flush();
    }
    BottomMenus* bar() { return window->ControlAs<ReportsContainer>(QStringLiteral("TheReportsContainer"))->Filter; }
    // The record rows ticked when the popup opens next.
    QStringList tickedRows(ccCustomPopup* popup) {
        PopupChoices::open(bar(), popup);
        QStringList out;
        for (const auto& r : popup->PopUpValues)
            if (r->Selected && r->Tag.typeId() != QMetaType::QString)
                out << r->DisplayText;
        return out;
    }
    QStringList recordRows(ccCustomPopup* popup) {
        PopupChoices::open(bar(), popup);
        QStringList out;
        for (const auto& r : popup->PopUpValues)
            if (r->Tag.typeId() != QMetaType::QString)
                out << r->DisplayText;
        return out;
    }

    std::shared_ptr<Category> review;
    std::shared_ptr<cEmployee> dana;
};

// R10 and renames in letter case alone: the face and the ticked row take the
// new name as soon as the rename is done, and the list keeps the sessions.
TEST_F(FilterFacesAfterTheRecordChanges, ARenamedChoiceIsNamedByItsNewName) {
    struct Row {
        const char* name;
        int popup;  // 1 client, 2 project, 3 category, 4 team member
        const char* ticked;
        std::function<void()> rename;
        const char* face;
        int64_t seconds;
    };
    const Row rows[] = {
        {"client, letter case", 1, "Acme", [&] { acme->SetName(QStringLiteral("ACME")); }, "ACME", 6 * 3600},
        {"client, new name", 1, "Acme", [&] { acme->SetName(QStringLiteral("Acme Ltd")); }, "Acme Ltd", 6 * 3600},
        {"project, letter case", 2, "Audit", [&] { audit->SetName(QStringLiteral("AUDIT")); }, "AUDIT", 5 * 3600},
        {"project, new name", 2, "Audit", [&] { audit->SetName(QStringLiteral("Audit 2027")); }, "Audit 2027",
         5 * 3600},
        {"category, letter case", 3, "Review", [&] { review->SetName(QStringLiteral("review")); }, "review", 3600},
        {"category, new name", 3, "Review", [&] { review->SetName(QStringLiteral("Peer review")); }, "Peer review",
         3600},
        // A member is renamed in the preferences, which refresh every window.
        {"team member, letter case", 4, "Dana Lee",
         [&] {
             app->EmployeeKeeper->Rename(QStringLiteral("DANA LEE"), QStringLiteral("DL"), dana);
             app->UpdateAllWindows();
         },
         "DANA LEE", 7200},
        {"team member, new name", 4, "Dana Lee",
         [&] {
             app->EmployeeKeeper->Rename(QStringLiteral("Dana Park"), QStringLiteral("DP"), dana);
             app->UpdateAllWindows();
         },
         "Dana Park", 7200},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        open(5);
        ccCustomPopup* popup = bar()->PopupAt(row.popup - 1);
        PopupChoices::tick(bar(), popup, {QString::fromUtf8(row.ticked)});
        ASSERT_EQ(PopupChoices::face(popup), QString::fromUtf8(row.ticked));
        ASSERT_TRUE(showsSeconds(row.seconds)) << described();

        row.rename();
        flush();
        settle();
        EXPECT_EQ(PopupChoices::face(popup).toStdString(), row.face) << "right after the rename";
        window->TheUIState()->Update(true);
        settle();
        EXPECT_EQ(PopupChoices::face(popup).toStdString(), row.face) << "after the next post";
        EXPECT_EQ(tickedRows(popup).join(QLatin1Char('|')).toStdString(), row.face);
        EXPECT_TRUE(showsSeconds(row.seconds)) << described();
        delete window.data();
        settle();
        // The next row starts from the names of the world.
        acme->SetName(QStringLiteral("Acme"));
        audit->SetName(QStringLiteral("Audit"));
        review->SetName(QStringLiteral("Review"));
        dana->Rename(QStringLiteral("Dana Lee"), QStringLiteral("DL"), true);
        flush();
        clearViews();
    }
}

// R11: a project deleted while it is the popup's one choice is no choice any
// more: the popup and the list show every project left, and no other project
// takes its place.
TEST_F(FilterFacesAfterTheRecordChanges, ADeletedChoiceIsNoLongerNamedOrListed) {
    open(5);
    ccCustomPopup* projects = bar()->Popup2;
    PopupChoices::tick(bar(), projects, {QStringLiteral("Audit")});
    ASSERT_EQ(PopupChoices::face(projects), QStringLiteral("Audit"));
    ASSERT_TRUE(app->ProjectKeeper->Delete(audit));
    flush();
    settle();
    window->TheUIState()->Update(true);
    settle();
    EXPECT_EQ(PopupChoices::face(projects).toStdString(), "All Projects");
    EXPECT_EQ(recordRows(projects).join(QLatin1Char('|')).toStdString(), "Build|Design|Internal");
    EXPECT_EQ(tickedRows(projects).join(QLatin1Char('|')).toStdString(), "");
    EXPECT_TRUE(showsSeconds(10 * 3600)) << described();
}

// A category deleted into another while it is the popup's one choice: the
// filter, the face and the list follow its sessions to the other.
TEST_F(FilterFacesAfterTheRecordChanges, ACategoryDeletedIntoAnotherIsFollowedThere) {
    open(5);
    ccCustomPopup* categories = bar()->Popup3;
    auto edit = Category::make(QStringLiteral("Edit"), Currency(), 0x445566, QString());
    app->CatKeeper->AddNewCategory(edit, true);
    flush();
    PopupChoices::tick(bar(), categories, {QStringLiteral("Review")});
    ASSERT_EQ(PopupChoices::face(categories), QStringLiteral("Review"));
    ASSERT_TRUE(app->CatKeeper->DeleteCategory(review, edit));
    flush();
    settle();
    window->TheUIState()->Update(true);
    settle();
    EXPECT_EQ(PopupChoices::face(categories).toStdString(), "Edit");
    EXPECT_FALSE(recordRows(categories).contains(QStringLiteral("Review")));
    EXPECT_TRUE(showsSeconds(3600)) << described();
}

// A project merged into another while it is the popup's one choice: the
// filter, the face and the list follow its sessions into the other.
TEST_F(FilterFacesAfterTheRecordChanges, AMergedChoiceIsFollowedIntoTheProjectItJoined) {
    open(5);
    ccCustomPopup* projects = bar()->Popup2;
    PopupChoices::tick(bar(), projects, {QStringLiteral("Build")});
    ASSERT_TRUE(showsSeconds(3 * 3600)) << described();
    app->ProjectKeeper->MergeProjects(audit, build);
    flush();
    settle();
    EXPECT_EQ(PopupChoices::face(projects).toStdString(), "Audit");
    EXPECT_TRUE(showsSeconds(8 * 3600)) << described();
    EXPECT_EQ(tickedRows(projects).join(QLatin1Char('|')).toStdString(), "Audit");
}

// R13: names with markup, an ampersand, a leading "=", a non-BMP character,
// right-to-left letters and a no-break space are the rows' and the face's
// text as they stand.
TEST_F(FilterFacesAfterTheRecordChanges, OddNamesAreShownAsTheyStand) {
    const QString clientName = QStringLiteral("R&D <b>Labs</b>");
    const QString projectName = QString::fromUtf8("=SUM(A1) \xF0\x9D\x84\x9E");
    const QString categoryName = QString::fromUtf8("\xD7\xA2\xD7\x99\xD7\xA6\xD7\x95\xD7\x91 review");
    const QString memberName = QString::fromUtf8("Zo\xC3\xAB\xC2\xA0Ng");
    auto client = app->ClientKeeper->CreateClient(clientName);
    auto project = projectOf(projectName, client);
    auto cat = Category::make(categoryName, Currency(), 0x445566, QString());
    app->CatKeeper->AddNewCategory(cat, true);
    auto member = cEmployee::makeLocal(memberName, QStringLiteral("ZN"));
    app->EmployeeKeeper->AddEmployee(member);
    session(project, 2026, 12, 14, 9, 0, 1800, cat, member);
    flush();
    open(5);
    const struct {
        int popup;
        QString name;
    } rows[] = {{1, clientName}, {2, projectName}, {3, categoryName}, {4, memberName}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name.toStdString());
        ccCustomPopup* popup = bar()->PopupAt(row.popup - 1);
        EXPECT_TRUE(recordRows(popup).contains(row.name)) << recordRows(popup).join(QLatin1Char('|')).toStdString();
        PopupChoices::tick(bar(), popup, {row.name});
        EXPECT_EQ(PopupChoices::face(popup).toStdString(), row.name.toStdString());
        EXPECT_TRUE(showsSeconds(1800)) << described();
        window->TheUIState()->Update(true);
        settle();
        EXPECT_EQ(PopupChoices::face(popup).toStdString(), row.name.toStdString()) << "after the next post";
        PopupChoices::tick(bar(), popup, QStringList{});
    }
}

// A client deleted, or a team member removed, while it is its popup's one
// choice: the choice is gone, and the popup and the list show every client
// or member again.
TEST_F(FilterFacesAfterTheRecordChanges, AClientOrMemberGoneIsNoChoiceAnyMore) {
    struct Row {
        const char* name;
        int popup;
        const char* ticked;
        int64_t seconds;  // shown while chosen
        std::function<void()> remove;
        const char* face;
    };
    const Row rows[] = {
        {"client deleted", 1, "Acme", 6 * 3600, [&] { app->ClientKeeper->Delete(acme); }, "All Clients"},
        {"member removed", 4, "Dana Lee", 7200, [&] { app->EmployeeKeeper->Remove(dana); }, "All People"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        open(5);
        ccCustomPopup* popup = bar()->PopupAt(row.popup - 1);
        PopupChoices::tick(bar(), popup, {QString::fromLatin1(row.ticked)});
        ASSERT_TRUE(showsSeconds(row.seconds)) << described();
        row.remove();
        flush();
        settle();
        window->TheUIState()->Update(true);
        settle();
        EXPECT_EQ(PopupChoices::face(popup).toStdString(), row.face);
        EXPECT_EQ(tickedRows(popup).join(QLatin1Char('|')).toStdString(), "");
        EXPECT_TRUE(showsSeconds(15 * 3600)) << described();
        delete window.data();
        clearViews();
    }
}

// A record renamed by a sync while the user types a first day into the
// empty "from" field: the faces follow the rename, the typing stays, and
// Return applies the day typed.
TEST_F(FilterFacesAfterTheRecordChanges, ADayBeingTypedOutlastsARenameElsewhere) {
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));  // "Dec 9"
    open(5);
    PopupChoices::tick(bar(), bar()->Popup2, {QStringLiteral("Audit")});
    DateTextField* from = bar()->fromDate;
    from->setFocus();
    from->selectAll();
    QTest::keyClicks(from, QStringLiteral("Dec 9"));
    audit->SetName(QStringLiteral("Audit 2027"));
    flush();
    settle();
    EXPECT_EQ(PopupChoices::face(bar()->Popup2).toStdString(), "Audit 2027");
    EXPECT_EQ(from->text().toStdString(), "Dec 9");
    QTest::keyClick(from, Qt::Key_Return);
    settle();
    EXPECT_EQ(shown(view().LowDate).toStdString(), "2026-12-09 00:00:00");
    EXPECT_TRUE(showsSeconds(4 * 3600)) << described();  // 9 and 15 Dec, and Dana's 2:00 on 14 Dec
}

// One of two chosen clients deleted: the other is the one choice left, by
// its name; the last one deleted leaves every client shown.
TEST_F(FilterFacesAfterTheRecordChanges, OneOfTwoChosenClientsGoneLeavesTheOther) {
    auto bolt = app->ClientKeeper->CreateClient(QStringLiteral("Bolt"));
    auto north = projectOf(QStringLiteral("North"), bolt);
    session(north, 2026, 12, 15, 13, 0, 7200);
    flush();
    open(5);
    PopupChoices::tick(bar(), bar()->Popup1, {"Acme", "Bolt"});
    ASSERT_EQ(PopupChoices::face(bar()->Popup1), QStringLiteral("Clients..."));
    ASSERT_TRUE(showsSeconds(8 * 3600)) << described();
    const struct {
        const char* name;
        std::shared_ptr<Client> gone;
        const char* face;
        const char* ticked;  // when the popup opens next
        int64_t seconds;     // Acme's projects have no client once it is gone
    } steps[] = {
        {"Acme deleted", acme, "Bolt", "Bolt", 7200},
        {"Bolt deleted too", bolt, "All Clients", "", 17 * 3600},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        app->ClientKeeper->Delete(step.gone);
        flush();
        settle();
        window->TheUIState()->Update(true);
        settle();
        EXPECT_EQ(PopupChoices::face(bar()->Popup1).toStdString(), step.face);
        EXPECT_EQ(tickedRows(bar()->Popup1).join(QLatin1Char('|')).toStdString(), step.ticked);
        EXPECT_TRUE(showsSeconds(step.seconds)) << described();
    }
}

}  // namespace
