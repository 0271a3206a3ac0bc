// The current session's date, start-end and notes fields of a main window
// after a preference that changes how they read is changed and every window
// is refreshed.
#include "tests/ui/main/MainWindowWorld.h"
#include "tests/support/LocalTimeText.h"

#include "ui/main/DateTextField.h"
#include "ui/main/MainComment.h"
#include "ui/main/MainCommentEditing.h"
#include "ui/main/MainWindow.h"
#include "ui/main/StartEndTimeTextField.h"

namespace {

using CurrentSessionFieldsAfterAFullRefresh = MainWindowWorld;

// Added after reading (W1): relative dates turned off in the preferences;
// the date field of the open window stops saying "Today" at the refresh.
TEST_F(CurrentSessionFieldsAfterAFullRefresh, RelativeDatesTurnedOffReachTheDateField) {
    clock->setNow(wallClockMs(QDate(2026, 12, 15), QTime(14, 7)));
    app->Prefs->ShowRelativeDates = true;
    auto* w = new MainWindow(design);
    flush();
    auto s = design->AddSession(wallClockDate(QDate(2026, 12, 15), QTime(9, 0)), 5400, QStringLiteral("n"), nullptr,
                                Currency(), Currency(), QString(), true, false, nullptr, false, QString(), true,
                                false);
    flush();
    w->SetCurrentSession(s);
    auto* date = w->ControlAs<DateTextField>(QStringLiteral("tDate"));
    ASSERT_EQ(date->text(), QStringLiteral("Today"));
    // A field with a day typed and not yet read keeps what the user typed.
    DateTextField typing;
    typing.SetDate(wallClockDate(QDate(2026, 12, 15), QTime(0, 0)));
    ASSERT_EQ(typing.text(), QStringLiteral("Today"));
    typing.setText(QStringLiteral("20/12"));
    app->Prefs->ShowRelativeDates = false;
    app->UpdateAllWindows();
    flush();
    EXPECT_NE(date->text(), QStringLiteral("Today"));
    EXPECT_TRUE(date->text().contains(QStringLiteral("15"))) << date->text().toStdString();
    EXPECT_EQ(s->TheDate().SQLDateTime().left(16), QStringLiteral("2026-12-15 09:00"));
    EXPECT_EQ(typing.text(), QStringLiteral("20/12"));
    delete w;
}

}  // namespace
