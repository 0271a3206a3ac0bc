// The segment bar's search field (pre-release builds) says what the list is
// searched by: each segment's view keeps its own search, so the field shows
// the search of the view shown, never a text the list is not filtered by.
#include "tests/ui/main/ViewWorld.h"

#include "tests/support/QtPrinters.h"
#include "ui/controls/SegmentText.h"
#include "ui/main/SegmentedLabel.h"

#include <QLineEdit>
#include <QScopeGuard>
#include <QTest>

namespace {

class SearchFieldFollowsTheView : public ViewWorld {
protected:
    SegmentedLabel* segments() { return qobject_cast<SegmentedLabel*>(window->SegmentedChooser()); }
    void search(const QString& text) {
        QLineEdit* field = segments()->sfSearch;
        field->setFocus();
        field->clear();
        QTest::keyClicks(field, text);
        QTest::keyClick(field, Qt::Key_Return);
        settle();
    }
};

// G1: "Audit" searched in the TIMESHEET
// segment (Audit's three sessions, 3 h of the 12 h), then the user clicks
// CLIENTS, then TIMESHEET again, then a broadcast of the same view arrives
// while the user types in the field.
TEST_F(SearchFieldFollowsTheView, TheFieldShowsTheSearchOfTheViewShown) {
    app->SetStageCode(1);
    const auto finalAgain = qScopeGuard([&] { app->SetStageCode(App::kFinalStage); });
    open(1);
    ASSERT_TRUE(segments()->sfSearch->isVisible());
    search(QStringLiteral("Audit"));
    ASSERT_TRUE(showsSeconds(3 * 3600)) << described();

    struct Step {
        const char* id;
        SegmentText* SegmentedLabel::*label;
        const char* field;
        int64_t seconds;
    };
    const Step steps[] = {
        {"the CLIENTS segment, searched by nothing", &SegmentedLabel::l2, "", 12 * 3600},
        {"the TIMESHEET segment again, still searched by Audit", &SegmentedLabel::l1, "Audit", 3 * 3600},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.id);
        (segments()->*step.label)->Press(true);
        settle();
        EXPECT_TRUE(showsSeconds(step.seconds)) << described();
        EXPECT_EQ(segments()->sfSearch->text(), QString::fromLatin1(step.field));
    }

    // Typing not yet searched stays while the same view posts again.
    segments()->sfSearch->setFocus();
    QTest::keyClicks(segments()->sfSearch, QStringLiteral(" fee"));
    window->TheUIState()->Update(true);
    settle();
    EXPECT_EQ(segments()->sfSearch->text(), QStringLiteral("Audit fee"));
}

}  // namespace
