// The filter bar of a weekly report against names no test fixture uses and
// days that are not in the calendar: the face shows the name as held, the
// list shows that record's sessions, the date fields stay reachable, a client
// chosen after a project lists the client's sessions, and a day that does not
// exist moves no bound.
#include "tests/app/FilterBarProgram.h"

#include "model/client/Client.h"
#include "model/client/ClientKeeper.h"
#include "tests/support/WaitUntil.h"
#include "ui/controls/ModeState.h"
#include "ui/controls/PopupMenuItem.h"
#include "ui/controls/UIState.h"
#include "ui/controls/ViewData.h"
#include "ui/controls/ccCustomPopup.h"
#include "ui/main/DateTextField.h"

#include <QLineEdit>
#include <QTest>

namespace {

class FilterBarOddNamesAndDays : public FilterBarProgram {
protected:
    void SetUp() override {
        FilterBarProgram::SetUp();
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        // Wednesday 16 December 2026, 10:30.
        clock->setNow(QDateTime(QDate(2026, 12, 16), QTime(10, 30), Qt::LocalTime).toMSecsSinceEpoch());
    }
    // Projects of these names, each with one session on 15 December noted
    // with the project's number; clients "Acme" (projects 0 and 1) and "Zeta"
    // (project 2), later projects have none. Then the week's report.
    void openWeekOf(const QStringList& names) {
        app->CreateDefaultData();
        auto acme = app->ClientKeeper->CreateClient(QStringLiteral("Acme"));
        auto zeta = app->ClientKeeper->CreateClient(QStringLiteral("Zeta"));
        for (int i = 0; i < names.size(); ++i) {
            auto p = projectWithSession(names[i], QStringLiteral("n%1").arg(i));
            if (i < 2)
                p->SetClient(acme);
            else if (i == 2)
                p->SetClient(zeta);
        }
        ASSERT_NO_FATAL_FAILURE(openWeeksReport());
        ASSERT_TRUE(waitUntil([&] { return subtotals->isVisible(); }, 2000));
        ASSERT_TRUE(waitUntil([&] { return listed().size() == names.size(); }, 2000));
    }
    ViewData& view() { return *window->TheUIState()->GetCurrentState()->ViewData(); }
    static QString face(const ccCustomPopup* popup) { return popup->tfEntryField->text(); }
    // The user opens the popup, leaves exactly the record rows of these
    // texts ticked and closes it.
    void tick(ccCustomPopup* popup, const QStringList& ticked) {
        filter->PopupIsAboutToOpen(popup);
        for (const auto& r : popup->PopUpValues)
            if (r->Tag.typeId() != QMetaType::QString)
                r->Selected = ticked.contains(r->DisplayText);
        popup->ChangeNotification();
    }
    QString bounds() {
        auto show = [](const std::optional<Date>& d) { return d ? d->SQLDateTime() : QStringLiteral("none"); };
        return show(view().LowDate) + " - " + show(view().HighDate);
    }
};

// A8: a name with markup, a formula's mark, right-to-left text, a character
// outside the BMP and 20,000 characters is shown on the face as held, filters
// the list to its project, and leaves the date fields inside the bar.
TEST_F(FilterBarOddNamesAndDays, AnOddProjectNameIsShownAsHeldAndFilters) {
    const QString huge = QString(19999, QLatin1Char('x')) + QStringLiteral("\U0001F600");
    const QStringList names = {QStringLiteral("<b>A&B</b>"), QStringLiteral("=SUM(A1)"),
                               QStringLiteral("\u05E2\u05D1\u05E8\u05D9\u05EA"), QStringLiteral("Tea \U0001F375"), huge};
    ASSERT_NO_FATAL_FAILURE(openWeekOf(names));
    for (int i = 0; i < names.size(); ++i) {
        const std::string row = "project " + std::to_string(i);
        tick(filter->Popup2, {names[i]});
        EXPECT_EQ(face(filter->Popup2), names[i]) << row;
        EXPECT_TRUE(waitUntil([&] { return listed() == QStringList{QStringLiteral("n%1").arg(i)}; }, 2000))
            << row << ": " << listed().join(", ").toStdString();
        EXPECT_LE(filter->toDate->geometry().right(), window->width()) << row << ": the last day's field is reachable";
    }
}

// A client and a project both named longer than a face shows: the two
// widest faces give up room, and the date fields stay inside the bar.
TEST_F(FilterBarOddNamesAndDays, TwoLongNamesLeaveTheDateFieldsInTheBar) {
    const QString client = QStringLiteral("Client ") + QString(400, QLatin1Char('c'));
    const QString project = QStringLiteral("Project ") + QString(400, QLatin1Char('p'));
    app->CreateDefaultData();
    projectWithSession(project, QStringLiteral("n0"))->SetClient(app->ClientKeeper->CreateClient(client));
    projectWithSession(QStringLiteral("Other"), QStringLiteral("n1"));
    ASSERT_NO_FATAL_FAILURE(openWeeksReport());
    ASSERT_TRUE(waitUntil([&] { return listed().size() == 2; }, 2000));
    tick(filter->Popup1, {client});
    tick(filter->Popup2, {project});
    EXPECT_EQ(face(filter->Popup1), client);
    EXPECT_EQ(face(filter->Popup2), project);
    EXPECT_TRUE(waitUntil([&] { return listed() == QStringList{"n0"}; }, 2000)) << listed().join(", ").toStdString();
    EXPECT_LE(filter->toDate->geometry().right(), window->width());
    EXPECT_GE(filter->Popup1->width(), 80);
    EXPECT_GE(filter->Popup2->width(), 80);
}

// A5: a client chosen while a project of another client is chosen lists the
// client's sessions, not the project's nor none, and the project popup goes
// back to its cue.
TEST_F(FilterBarOddNamesAndDays, AClientChosenAfterAProjectListsTheClientsSessions) {
    ASSERT_NO_FATAL_FAILURE(openWeekOf({"Design", "Build", "Audit", "Internal"}));
    const QString cue = face(filter->Popup2);
    tick(filter->Popup2, {"Audit"});
    ASSERT_TRUE(waitUntil([&] { return listed() == QStringList{"n2"}; }, 2000));
    tick(filter->Popup1, {"Acme"});
    EXPECT_TRUE(waitUntil([&] { return sortedListed() == QStringList({"n0", "n1"}); }, 2000))
        << listed().join(", ").toStdString();
    EXPECT_EQ(face(filter->Popup1), QStringLiteral("Acme"));
    EXPECT_EQ(face(filter->Popup2), cue);
}

// E1: a typed day the calendar lacks is not read as a nearby day.
TEST_F(FilterBarOddNamesAndDays, ADayThatDoesNotExistMovesNoBound) {
    ASSERT_NO_FATAL_FAILURE(openWeekOf({"Design"}));
    const QString week = QStringLiteral("2026-12-13 00:00:00 - 2026-12-19 23:59:59");
    ASSERT_EQ(bounds(), week);
    struct Row {
        bool first;  // typed into "from", else "to"
        const char* typed;
    };
    const Row table[] = {{true, "Feb 30"}, {true, "Feb 29"}, {false, "Dec 32"}, {false, "Nov 31"}, {true, "Apr 31"}};
    for (const Row& row : table) {
        typeDay(row.first ? filter->fromDate : filter->toDate, QLatin1String(row.typed));
        EXPECT_EQ(bounds(), week) << row.typed;
        EXPECT_EQ(listed(), QStringList{"n0"}) << row.typed;
    }
}

}  // namespace
