// Pictures of the session list to look at: details, summary with budget,
// summary and details, a selected row, a timing project row, and dark mode.
// Saved only when BELLWICK_SCREENSHOTS names a folder.
#include "tests/ui/sessionlist/SessionListPaintFixture.h"

#include "model/project/Project.h"

#include <QApplication>
#include <QPalette>

// Builds the sample list in one view mode after another and saves a grab of the widget for each
// state: selection, hovered cell, running timer, dark colours. The pictures share one list, so
// each starts from what the one before left behind. That is why rows are looked up again after a
// build and why selection, hover and palette are reset by hand.
class SessionListScreenshotTest : public SessionListPaintFixture {};

TEST_F(SessionListScreenshotTest, Screenshots) {
    const QString folder = qEnvironmentVariable("BELLWICK_SCREENSHOTS");
    if (folder.isEmpty())
        GTEST_SKIP() << "BELLWICK_SCREENSHOTS not set";
    alpha->SetBudgetedHours(6);
    beta->SetBudgetedMoney(Currency::fromUnits(40));
    alpha->SetIconColor(0x3A7BD5);
    beta->SetIconColor(0xD5813A);
    gamma->SetIconColor(0x8E44AD);
    list->SetRowHeight(UIStyles::GetListBoxHeightDetails());
    list->UpdateHeader(true);
    list->show();
    // A picture that can't be written fails the test without ending it, so the later ones are
    // still tried. QPixmap::save creates no folder; the named one must exist.
    const auto save = [&](const QString& name) {
        list->viewport()->update();
        EXPECT_TRUE(list->grab().save(folder + QStringLiteral("/sessionlist-") + name + QStringLiteral(".png")));
    };

    view().SetShowDetails(true);
    list->SetColumnsDetails();
    build({2}, true);
    save(QStringLiteral("details"));

    list->SetRowSelected(rowOf("fix"), true);
    list->ResumeButtonRow = rowOf("fix");
    save(QStringLiteral("details-selected"));
    list->clearSelection();

    list->SetRowHeight(UIStyles::GetSubtotalRowHeight());
    view().SetShowDetails(false);
    list->SetColumnsSummaryWithBudget();
    build({2, 1}, false);
    list->MouseOverRow = rowOf("S1 k1 Gamma");
    list->MouseOverColumn = int(cols().Budget);
    save(QStringLiteral("summary-budget"));
    list->MouseOverRow = list->MouseOverColumn = -1;

    // Started before the build, so the Alpha rows are made while kickoff is already timing.
    sessions[0]->StartTiming(false);
    list->SetColumnsSummaryAndDetails();
    view().SetShowDetails(true);
    build({2, 1}, true);
    save(QStringLiteral("summary-and-details-timing"));

    scheme->dark = true;
    // The application palette is shared by the whole process; this copy lets the end of the test
    // put it back for tests that follow.
    const QPalette light = QApplication::palette();
    QPalette dark = light;
    dark.setColor(QPalette::Base, QColor(0x1E, 0x1E, 0x1E));
    dark.setColor(QPalette::Text, QColor(0xE0, 0xE0, 0xE0));
    dark.setColor(QPalette::Highlight, QColor(0x2F, 0x5D, 0x50));
    QApplication::setPalette(dark);
    list->setPalette(dark);
    list->SetRowSelected(rowOf("calls"), true);
    save(QStringLiteral("summary-and-details-dark"));
    QApplication::setPalette(light);
    list->setPalette(light);
}
