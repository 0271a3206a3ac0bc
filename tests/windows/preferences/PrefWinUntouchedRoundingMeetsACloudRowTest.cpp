// The preferences window stands open while a sync cycle brings the account's
// rounding changed on another computer, and the user closes it without
// touching the rounding: the other computer's rounding stands, here, in the
// row this copy sends back, and at the next start. A page that wrote back
// what it showed when it opened would undo the other computer's change on
// both, and every later bill would be rounded the old way.

#include "tests/windows/preferences/PrefWinFixture.h"

#include <QLineEdit>
#include <QRadioButton>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>

namespace {

class PrefWinUntouchedRounding : public PrefWinFixture {};

// F2: the rounding page open and untouched, the rounding page visited and
// left for another, or another page only, on which the user changes the
// currency symbol.
TEST_F(PrefWinUntouchedRounding, TheOtherComputersRoundingStands) {
    const struct {
        const char* name;
        const char* page;
        std::function<void(Pref_win&)> user;
    } rows[] = {
        {"rounding page open, nothing typed", "tbRounding", [](Pref_win&) {}},
        {"rounding page left for another", "tbRounding",
         [](Pref_win& w) { w.PressButton(QStringLiteral("tbGeneral"), true); }},
        {"currency symbol changed on the general page", "tbGeneral",
         [](Pref_win& w) {
             w.EditField2->selectAll();
             QTest::keyClicks(w.EditField2, QStringLiteral("EUR"));
         }},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        app->Prefs->Rounding = QStringLiteral("down");
        app->Prefs->RoundIncr = 6;
        app->Prefs->RoundIncrMinimum = 0;
        app->Prefs->ReceiveBC(QVariant::fromValue(roundingRow("down", 6, 0)));
        Pref_win* w = openOn(row.page);
        row.user(*w);
        // The other computer set rounding up to 15 minutes, a minimum of 10.
        app->Prefs->ReceiveBC(QVariant::fromValue(roundingRow("up", 15, 10)));
        QCoreApplication::processEvents();
        const auto next = closeAndStartAgain(w);
        EXPECT_EQ(rounding(*app->Prefs).toStdString(), "up 15 10") << "after the close";
        EXPECT_EQ(exported(*app->Prefs).toStdString(), "up 15 10") << "the row sent to the account";
        EXPECT_EQ(rounding(*next).toStdString(), "up 15 10") << "at the next start";
    }
}

}  // namespace
