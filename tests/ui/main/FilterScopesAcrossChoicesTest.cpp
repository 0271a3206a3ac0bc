// What one choice in the filter bar leaves of the others: a client chosen
// and then another one (the project chosen for the first must not linger),
// the project popup's "Clear" under a client filter, "No Client" beside a
// client, a popup left with Escape (which hands the list back as it opened:
// nothing may change), the Include popup's "Clear" after every option was
// set, two segments each with a filter and subtotal levels of their own, and
// days typed across the year's turn. The sessions the list then shows and totals are worked out by
// hand, and the faces must say the same.
#include "tests/ui/main/ViewWorld.h"

#include "model/category/CatKeeper_o.h"
#include "model/category/Category.h"
#include "tests/support/ScopedLocale.h"
#include "tests/ui/main/PopupChoices.h"
#include "ui/main/BottomMenus.h"
#include "ui/main/DateMenu.h"
#include "ui/main/DateTextField.h"
#include "ui/main/ReportsContainer.h"
#include "ui/main/SegmentedLabel.h"
#include "ui/controls/Button.h"

#include <QTest>

#include <set>

namespace {

class FilterScopesAcrossChoices : public ViewWorld {
protected:
    void SetUp() override {
        ViewWorld::SetUp();
        review = Category::make(QStringLiteral("Review"), Currency(), 0x112233, QString());
        reviewTwin = Category::make(QStringLiteral("review"), Currency(), 0x445566, QString());
        app->CatKeeper->AddNewCategory(review, true);
        app->CatKeeper->AddNewCategory(reviewTwin, true);
        // ViewWorld's 3 h for each of Design, Build, Audit and Internal, and:
        // Audit 0:30 and 1:00 (review), Internal 2:00 (Review). So Acme 6:00,
        // Zeta 4:30, Internal 5:00; 15:30 in all.
        session(audit, 2026, 12, 14, 9, 0, 1800);
        session(internal, 2026, 12, 14, 13, 0, 7200, review);
        session(audit, 2026, 12, 14, 15, 0, 3600, reviewTwin);
        flush();
    }
    ReportsContainer* subtotals() { return window->ControlAs<ReportsContainer>(QStringLiteral("TheReportsContainer")); }
    BottomMenus* bar() { return subtotals()->Filter; }
    static QString face(const ccCustomPopup* popup) { return PopupChoices::face(popup); }
    void tick(ccCustomPopup* popup, const QStringList& texts) {
        PopupChoices::tick(bar(), popup, texts);
        flush();
        settle();
    }
    // The record rows the popup offers when it opens.
    std::set<QString> offered(ccCustomPopup* popup) {
        PopupChoices::open(bar(), popup);
        std::set<QString> out;
        for (const auto& r : popup->PopUpValues)
            if (r->Tag.value<std::shared_ptr<Project>>())
                out.insert(r->DisplayText);
        return out;
    }
    // The user clicks the command row of that text in the popup's list.
    void clickCommand(ccCustomPopup* popup, const QString& text) {
        EXPECT_TRUE(PopupChoices::clickRow(popup, text)) << text.toStdString();
        settle();
        flush();
        settle();
    }
    // The user selects the segment and, where its bars are hidden, shows
    // them with the segment bar's Filter button.
    void toSegment(int64_t segment) {
        auto* segments = qobject_cast<SegmentedLabel*>(window->SegmentedChooser());
        ASSERT_NE(segments, nullptr);
        select(segment);
        settle();
        if (!view().ShowFilters)
            Q_EMIT segments->Filter->ButtonPushed();
        settle();
        ASSERT_TRUE(view().ShowFilters);
    }
    // The duration on the subtotal row that names that record.
    QString subtotalOf(const QString& name) {
        for (int i = 0; i < list()->RowCount(); ++i)
            if (list()->IsRowASubtotal(i))
                for (int c = 0; c < 7; ++c)
                    if (list()->Cell(i, c).trimmed() == name)
                        return list()->Cell(i, 7);
        return QStringLiteral("(no row)");
    }
    std::shared_ptr<Category> review, reviewTwin;
};

// C03, C04, C06: a client's choice scopes the project popup; a project chosen
// under one client does not stay behind when another client is chosen; the
// project popup's "Clear" goes back to the client's projects, not to all;
// "No Client" beside a client adds the projects without one.
TEST_F(FilterScopesAcrossChoices, AClientsChoiceScopesTheProjectsAndNoProjectLingers) {
    open(5);
    tick(bar()->Popup1, {"Acme"});
    EXPECT_EQ(offered(bar()->Popup2), (std::set<QString>{"Design", "Build"}));
    EXPECT_TRUE(showsSeconds(6 * 3600)) << described();

    tick(bar()->Popup2, {"Design"});
    EXPECT_EQ(face(bar()->Popup2), QStringLiteral("Design"));
    EXPECT_TRUE(showsSeconds(3 * 3600)) << described();

    // C03: the other client; Design is no choice of Zeta's.
    tick(bar()->Popup1, {"Zeta"});
    EXPECT_EQ(face(bar()->Popup1), QStringLiteral("Zeta"));
    EXPECT_EQ(face(bar()->Popup2), QStringLiteral("All Projects"));
    EXPECT_EQ(offered(bar()->Popup2), (std::set<QString>{"Audit"}));
    EXPECT_TRUE(showsSeconds(4 * 3600 + 1800)) << described();

    // C04: back to Acme and Design, then the project popup's "Clear".
    tick(bar()->Popup1, {"Acme"});
    tick(bar()->Popup2, {"Design"});
    ASSERT_TRUE(showsSeconds(3 * 3600)) << described();
    clickCommand(bar()->Popup2, QStringLiteral("Clear"));
    EXPECT_EQ(face(bar()->Popup1), QStringLiteral("Acme"));
    EXPECT_EQ(face(bar()->Popup2), QStringLiteral("All Projects"));
    EXPECT_TRUE(showsSeconds(6 * 3600)) << "Acme's projects, not every client's: " << described();

    // C06: "No Client" beside Acme: Acme's 6:00 and Internal's 5:00.
    tick(bar()->Popup1, {"Acme", "No Client"});
    EXPECT_EQ(offered(bar()->Popup2), (std::set<QString>{"Design", "Build", "Internal"}));
    EXPECT_TRUE(showsSeconds(11 * 3600)) << described();
}

// C17: a popup opened and left with Escape changes nothing: the client
// popup's rows carry on with the project chosen under that client.
TEST_F(FilterScopesAcrossChoices, APopupLeftWithEscapeKeepsTheOtherPopupsChoice) {
    open(5);
    tick(bar()->Popup1, {"Acme"});
    tick(bar()->Popup2, {"Design"});
    ASSERT_TRUE(showsSeconds(3 * 3600)) << described();
    EXPECT_TRUE(PopupChoices::whileOpen(bar()->Popup1, QString(), [](PopUpWindow* w) {
        QTest::keyClick(w->lbPopupList, Qt::Key_Escape);
    }));
    settle();
    EXPECT_EQ(view().GetProjects(), (std::vector<std::shared_ptr<Project>>{design}));
    EXPECT_EQ(face(bar()->Popup1), QStringLiteral("Acme"));
    EXPECT_EQ(face(bar()->Popup2), QStringLiteral("Design"));
    EXPECT_TRUE(showsSeconds(3 * 3600)) << described();
}

// C16: the Include popup's "Clear" after every option was set brings back
// sessions, expenses, done sessions and empty subtotals, and the plain sort.
TEST_F(FilterScopesAcrossChoices, TheIncludeClearBringsEveryOptionBack) {
    for (const auto& s : design->GetAllSessions())
        if (s->TheDate().Day() == 9)
            s->SetTickedAndRepost(true);
    expense(internal, 15, 1200);
    flush();
    open(5);
    tick(bar()->Popup5, {"Sessions", "Hide empty", "Hide 'Done'", "Reverse Sort"});
    ASSERT_FALSE(view().ShowExpenses());
    ASSERT_FALSE(view().ShowComplete());
    ASSERT_TRUE(view().ReverseSortDetails);
    // 15:30 less the 1:00 marked done, and no expense.
    ASSERT_TRUE(showsSeconds(14 * 3600 + 1800)) << described();
    ASSERT_EQ(list()->GetActiveSessions().size(), 14u) << described();
    EXPECT_EQ(face(bar()->Popup5), QStringLiteral("Options..."));

    clickCommand(bar()->Popup5, QStringLiteral("Clear"));
    EXPECT_TRUE(view().ShowSessions());
    EXPECT_TRUE(view().ShowExpenses());
    EXPECT_TRUE(view().ShowComplete());
    EXPECT_TRUE(view().ShowZeroDurationSubtotals);
    EXPECT_FALSE(view().ReverseSortDetails);
    EXPECT_FALSE(view().ReverseSortSubtotals);
    EXPECT_EQ(face(bar()->Popup5), QStringLiteral("Options"));
    EXPECT_TRUE(showsSeconds(15 * 3600 + 1800)) << described();
    EXPECT_EQ(list()->GetActiveSessions().size(), 16u) << "fifteen sessions and the expense: " << described();
}

// C09, C26: two segments, each with a client filter and subtotal levels of
// its own: switching between them shows each one's faces, levels and rows;
// the letter-case twins of a category are two subtotal rows.
TEST_F(FilterScopesAcrossChoices, EachSegmentShowsItsOwnFilterAndLevels) {
    open(5);
    tick(bar()->Popup1, {"Acme"});
    // The reports segment starts by month and project: by client alone.
    PopupChoices::pick(subtotals()->Popup1, QStringLiteral("Client"));
    PopupChoices::pick(subtotals()->Popup2, QStringLiteral("None"));
    ASSERT_EQ(view().ReportSubtotals, (std::vector<int64_t>{12}));
    ASSERT_TRUE(showsSeconds(6 * 3600)) << described();

    toSegment(3);
    tick(bar()->Popup1, {"Zeta"});
    PopupChoices::pick(subtotals()->Popup1, QStringLiteral("Category"));
    ASSERT_TRUE(showsSeconds(4 * 3600 + 1800)) << described();
    EXPECT_EQ(subtotalOf(QStringLiteral("review")), QStringLiteral("1h 0m")) << described();
    ASSERT_EQ(view().ReportSubtotals, (std::vector<int64_t>{3}));

    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        toSegment(5);
        EXPECT_EQ(face(bar()->Popup1), QStringLiteral("Acme"));
        EXPECT_EQ(face(subtotals()->Popup1), QStringLiteral("By Client"));
        EXPECT_EQ(view().ReportSubtotals, (std::vector<int64_t>{12}));
        EXPECT_TRUE(showsSeconds(6 * 3600)) << described();
        EXPECT_EQ(subtotalOf(QStringLiteral("Acme")), QStringLiteral("6h 0m")) << described();

        toSegment(3);
        EXPECT_EQ(face(bar()->Popup1), QStringLiteral("Zeta"));
        EXPECT_EQ(face(subtotals()->Popup1), QStringLiteral("By Category"));
        EXPECT_EQ(view().ReportSubtotals, (std::vector<int64_t>{3}));
        EXPECT_TRUE(showsSeconds(4 * 3600 + 1800)) << described();
        EXPECT_EQ(subtotalOf(QStringLiteral("review")), QStringLiteral("1h 0m")) << described();
        EXPECT_EQ(subtotalOf(QStringLiteral("Review")), QStringLiteral("(no row)")) << "Review is Internal's";
    }
}

// C23: first and last days typed in the forms of two locales, across the
// year's turn and on 29 February: the day's first and last sessions are in,
// the neighbours' last and first are out.
TEST_F(FilterScopesAcrossChoices, DaysTypedAcrossTheYearsTurnAndOnTheLeapDay) {
    auto turn = projectOf(QStringLiteral("Turn"), nullptr);
    session(turn, 2026, 12, 30, 23, 59, 60);
    session(turn, 2026, 12, 31, 23, 0, 1800);
    session(turn, 2027, 1, 1, 0, 30, 2700);
    session(turn, 2027, 1, 2, 0, 0, 600);
    session(turn, 2028, 2, 28, 23, 30, 60);
    session(turn, 2028, 2, 29, 0, 0, 300);
    session(turn, 2028, 2, 29, 23, 30, 1200);
    session(turn, 2028, 3, 1, 0, 0, 600);
    flush();
    const struct {
        const char* locale;
        const char* from;
        const char* to;
        const char* bounds;
        int64_t seconds;
    } rows[] = {
        {"de_DE", "31.12.2026", "01.01.2027", "2026-12-31 00:00:00 - 2027-01-01 23:59:59", 1800 + 2700},
        {"en_US", "12/31/2026", "1/1/2027", "2026-12-31 00:00:00 - 2027-01-01 23:59:59", 1800 + 2700},
        {"de_DE", "29.02.2028", "29.02.2028", "2028-02-29 00:00:00 - 2028-02-29 23:59:59", 300 + 1200},
        {"en_US", "2/29/2028", "2/29/2028", "2028-02-29 00:00:00 - 2028-02-29 23:59:59", 300 + 1200},
        // The year in two digits, as the locales' short forms write it.
        {"de_DE", "31.12.26", "01.01.27", "2026-12-31 00:00:00 - 2027-01-01 23:59:59", 1800 + 2700},
        {"en_US", "12/31/26", "1/1/27", "2026-12-31 00:00:00 - 2027-01-01 23:59:59", 1800 + 2700},
        {"fr_FR", "29/02/2028", "29/02/2028", "2028-02-29 00:00:00 - 2028-02-29 23:59:59", 300 + 1200},
    };
    const auto type = [&](DateTextField* field, const QString& text) {
        field->setFocus();
        field->selectAll();
        QTest::keyClicks(field, text);
        QTest::keyClick(field, Qt::Key_Return);
        settle();
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.locale) + " " + row.from);
        const ScopedLocale locale(QString::fromLatin1(row.locale));
        open(5);
        tick(bar()->Popup2, {"Turn"});
        PopupChoices::pick(bar()->DatePop, QStringLiteral("All Dates"));
        type(bar()->toDate, QString::fromLatin1(row.to));
        type(bar()->fromDate, QString::fromLatin1(row.from));
        EXPECT_EQ(shown(view().LowDate) + QStringLiteral(" - ") + shown(view().HighDate), QLatin1String(row.bounds));
        EXPECT_EQ(face(bar()->DatePop), QStringLiteral("Dates"));
        EXPECT_TRUE(showsSeconds(row.seconds)) << described();
        delete window.data();
        clearViews();
    }
}


// C17, beside it: the other popups left with Escape keep the view as it was:
// the project popup under a client filter, and the Include popup when the
// subtotal rows were sorted in reverse by a click on a column of theirs.
TEST_F(FilterScopesAcrossChoices, EveryPopupLeftWithEscapeKeepsTheView) {
    open(5);
    tick(bar()->Popup1, {"Acme"});
    const auto escape = [&](ccCustomPopup* popup) {
        EXPECT_TRUE(PopupChoices::whileOpen(popup, QString(), [](PopUpWindow* w) {
            QTest::keyClick(w->lbPopupList, Qt::Key_Escape);
        }));
        settle();
    };
    escape(bar()->Popup2);
    EXPECT_EQ(face(bar()->Popup2), QStringLiteral("All Projects"));
    EXPECT_TRUE(view().ProjectsFollowClients()) << "no project was chosen";
    tick(bar()->Popup1, {"Zeta"});
    EXPECT_TRUE(showsSeconds(4 * 3600 + 1800)) << described();

    // A click on the budget column reverses the subtotal rows alone.
    view().ClickColumn(6);
    window->TheUIState()->Update(true);
    settle();
    const bool details = view().ReverseSortDetails, subtotalsReversed = view().ReverseSortSubtotals;
    ASSERT_NE(details, subtotalsReversed) << "a column click sorts one of them only";
    escape(bar()->Popup5);
    EXPECT_EQ(view().ReverseSortDetails, details);
    EXPECT_EQ(view().ReverseSortSubtotals, subtotalsReversed);
}

// C17, beside it: a category chosen and archived since (the popup lists no
// archived categories) stays the filter when its popup is left with Escape,
// and its row is there to untick.
TEST_F(FilterScopesAcrossChoices, AChosenCategoryArchivedSinceOutlastsAVisitToItsPopup) {
    open(5);
    const auto escape = [&](ccCustomPopup* popup) {
        EXPECT_TRUE(PopupChoices::whileOpen(popup, QString(), [](PopUpWindow* w) {
            QTest::keyClick(w->lbPopupList, Qt::Key_Escape);
        }));
        settle();
    };
    tick(bar()->Popup3, {"Review"});
    ASSERT_TRUE(showsSeconds(7200)) << described();
    review->SetArchived(true);
    flush();
    settle();
    ASSERT_TRUE(showsSeconds(7200)) << "the archived category is still the filter: " << described();
    escape(bar()->Popup3);
    EXPECT_EQ(face(bar()->Popup3), QStringLiteral("Review"));
    EXPECT_TRUE(showsSeconds(7200)) << described();
    tick(bar()->Popup3, {});
    EXPECT_TRUE(showsSeconds(15 * 3600 + 1800)) << "unticked, every category again: " << described();
}

}  // namespace
