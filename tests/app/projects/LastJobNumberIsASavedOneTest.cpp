// The last job number the dialog offers as a hint ("Last job number was")
// is one a project was saved with: a confirmation the user takes back at the
// question about moving the project's events to another calendar leaves the
// hint as it was.
#include "tests/app/projects/ProjectWindowsFixture.h"

#include "integrations/calendar/ciCalPopup.h"
#include "settings/Preferences_o.h"

#include <QLineEdit>

namespace {

using Answer = UserDialogs::Answer;

class LastJobNumberIsASavedOne : public ProjectWindowsFixture {};

// 35-R11-J1 (added after the first cases).
TEST_F(LastJobNumberIsASavedOne, AfterTheMoveQuestion) {
    putCalendar(QStringLiteral("w"), QStringLiteral("Work"));
    putCalendar(QStringLiteral("h"), QStringLiteral("Home"));
    const struct {
        const char* id;
        Answer answer;
        const char* job;   // the project's job number afterwards
        const char* last;  // the hint's job number afterwards
    } rows[] = {
        {"Cancel on the move question", Answer::Cancel, "J1", "J5"},
        {"OK on the move question", Answer::Ok, "J9", "J9"},
    };
    int made = 0;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.id);
        app->Prefs->LastJobNumber = QStringLiteral("J5");
        auto p = add(QStringLiteral("Website %1").arg(++made), QStringLiteral("J1"));
        p->SetCalendar(QStringLiteral("Work"), QStringLiteral("w"), false, true, false, std::nullopt);
        NewProjectDialog* d = dialogOn(p);
        d->show();
        d->JobNumberField->setText(QStringLiteral("J9"));
        d->iCalPop->setCurrentIndex(d->iCalPop->findText(QStringLiteral("Home"), Qt::MatchExactly));
        dialogs.asked.clear();
        dialogs.answers = {row.answer};
        EXPECT_EQ(d->CreateOrModifyProject(), row.answer == Answer::Ok);
        ASSERT_EQ(dialogs.asked.size(), 1);
        EXPECT_TRUE(dialogs.asked.front().startsWith(QStringLiteral("Move all sessions to calendar Home?")));
        EXPECT_EQ(p->JobNumber().toStdString(), row.job);
        EXPECT_EQ(app->Prefs->LastJobNumber.toStdString(), row.last);
    }
}

}  // namespace
