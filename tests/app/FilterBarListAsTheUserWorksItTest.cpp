// The filter bar's popup lists in the real program, worked as a person works
// them: the row ticked among two projects whose names differ only in letter
// case is the project the list then shows, and a quit while a list is up
// saves the data.
#include "tests/app/FilterBarProgram.h"
#include "tests/ui/controls/PopupHost.h"

#include "ui/controls/PopUpWindow.h"
#include "ui/controls/ccCustomPopup.h"

#include <QDateTime>
#include <QLineEdit>

#include <ostream>

namespace {

using namespace PopupUser;

class FilterBarListAsTheUserWorksIt : public FilterBarProgram {
protected:
    void SetUp() override {
        FilterBarProgram::SetUp();
        // Wednesday 16 December 2026, 10:30.
        clock->setNow(QDateTime(QDate(2026, 12, 16), QTime(10, 30), Qt::LocalTime).toMSecsSinceEpoch());
        app->CreateDefaultData();
        for (const auto& [name, notes] : {std::pair{"Design", "big d"}, {"design", "small d"}, {"Web", "web"}})
            projectWithSession(QString::fromLatin1(name), QString::fromLatin1(notes));
        ASSERT_NO_FATAL_FAILURE(openWeeksReport());
        ASSERT_TRUE(waitUntil([&] { return subtotals->isVisible() && sortedListed().size() == 3; }, 2000))
            << listed().join(", ").toStdString();
    }
    void TearDown() override {
        PopUpWindow::instance()->Close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        FilterBarProgram::TearDown();
    }
    // The list row of exactly that text (letter case counts), -1 for none.
    static int rowOf(PopUpWindow* w, const QString& text) {
        for (int r = 0; r < w->RowCount(); ++r)
            if (w->RowText(r) == text)
                return r;
        return -1;
    }

};

// E1: "design" ticked in its box, the list then left: the list shows the
// session of "design" only, and the face names it.
TEST_F(FilterBarListAsTheUserWorksIt, TheTwinTickedIsTheProjectShown) {
    QStringList rows;
    runWhileListOpen(filter->Popup2, [&](PopUpWindow* w) {
        rows = shownRows(w);
        const int row = rowOf(w, QStringLiteral("design"));
        ASSERT_GE(row, 0) << rows.join(" | ").toStdString();
        clickRow(w, row, 10);
        w->lbPopupList_LostFocus();
    });
    QCoreApplication::processEvents();
    ASSERT_TRUE(rows.contains(QStringLiteral("Design")) && rows.contains(QStringLiteral("design")))
        << rows.join(" | ").toStdString();
    EXPECT_TRUE(waitUntil([&] { return sortedListed() == QStringList{"small d"}; }, 2000))
        << listed().join(", ").toStdString();
    EXPECT_EQ(withoutCaret(filter->Popup2->tfEntryField->text()), QStringLiteral("design"));
}

// E2: a session added, then the program quits while the project list is up
// (its nested event loop running): the next run has the session.
TEST_F(FilterBarListAsTheUserWorksIt, AQuitWhileAListIsUpSavesTheData) {
    auto web = app->ProjectKeeper->FindProject(QStringLiteral("Web"));
    ASSERT_TRUE(web);
    ASSERT_TRUE(web->AddSession(Date::fromLocalFields(2026, 12, 16, 8), 1800, QStringLiteral("added before the quit"),
                                nullptr, Currency(), Currency(), QString(), true, false, nullptr, false, QString(),
                                true, false));
    bool quitGoesOn = false;
    runWhileListOpen(filter->Popup2, [&](PopUpWindow* w) {
        ASSERT_TRUE(w->isVisible());
        quitGoesOn = !app->Event_CancelClose();
        // The application then leaves its event loops, the list's with them.
        w->hide();
    });
    QCoreApplication::processEvents();
    EXPECT_TRUE(quitGoesOn);
    ASSERT_NO_FATAL_FAILURE(openInTheNextRun());
    bool found = false;
    for (const auto& s : app->SessionKeeper->GetAllSessions())
        found |= s && !s->Deleted() && s->Comment() == QStringLiteral("added before the quit");
    EXPECT_TRUE(found);
}

}  // namespace

// E3, E4: "Web" deleted, or merged into "Design", while the project list is
// up; its row (still shown) and "design" ticked then: the gone row takes no
// tick (its box stays empty, so the user sees it did not take), "design"
// does.
struct GoneRow {
    const char* what;
    bool merge;
};
void PrintTo(const GoneRow& r, std::ostream* os) {
    *os << r.what;
}
class FilterBarRowThatWent : public FilterBarListAsTheUserWorksIt, public ::testing::WithParamInterface<GoneRow> {};

TEST_P(FilterBarRowThatWent, TakesNoTickAndTheOthersStand) {
    const GoneRow& c = GetParam();
    bool webTicked = true;
    runWhileListOpen(filter->Popup2, [&](PopUpWindow* w) {
        auto web = app->ProjectKeeper->FindProject(QStringLiteral("Web"));
        ASSERT_TRUE(web);
        if (c.merge)
            app->ProjectKeeper->MergeProjects(app->ProjectKeeper->FindProject(QStringLiteral("Design")), web);
        else
            ASSERT_TRUE(app->ProjectKeeper->Delete(web));
        QCoreApplication::processEvents();
        const int webRow = rowOf(w, QStringLiteral("Web"));
        ASSERT_GE(webRow, 0) << "the row shown when the list opened";
        clickRow(w, webRow, 10);
        const auto item = w->RowItem(webRow);
        webTicked = item && item->Selected;
        clickRow(w, rowOf(w, QStringLiteral("design")), 10);
        w->lbPopupList_LostFocus();
    });
    QCoreApplication::processEvents();
    EXPECT_FALSE(webTicked);
    EXPECT_TRUE(waitUntil([&] { return sortedListed() == QStringList{"small d"}; }, 2000))
        << listed().join(", ").toStdString();
    EXPECT_EQ(withoutCaret(filter->Popup2->tfEntryField->text()), QStringLiteral("design"));
}

INSTANTIATE_TEST_SUITE_P(DeletedOrMerged, FilterBarRowThatWent,
                         ::testing::Values(GoneRow{"E3 deleted", false}, GoneRow{"E4 merged into Design", true}));
