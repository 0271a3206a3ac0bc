// The sharing button of the project dialog on a project as a phone, a sync or
// an older file left it (a name or job number no one could type here, a
// calendar the folder no longer lists): the dialog saves what it holds and
// goes on to the sharing check, as OK does; it never stops on a field the
// user didn't touch.
#include "tests/app/projects/ProjectWindowsFixture.h"

#include <QPushButton>

namespace {

using SharingAProjectAsStored = ProjectWindowsFixture;

// D28 (added after reading the code).
TEST_F(SharingAProjectAsStored, ReachesTheSharingCheck) {
    const struct {
        const char* id;
        QString name, job;
        bool missingCalendar;
    } rows[] = {
        {"an ampersand", QStringLiteral("Tom & Jerry"), QString(), false},
        {"150 characters", QString(150, QLatin1Char('n')), QString(), false},
        {"a job number of the frame's mark", QStringLiteral("Ops"), QStringLiteral("###7"), false},
        {"a job number of 60 characters", QStringLiteral("Long job"), QString(60, QLatin1Char('9')), false},
        {"a calendar no longer listed", QStringLiteral("Bound"), QString(), true},
    };
    putCalendar(QStringLiteral("gone"), QStringLiteral("Gone"));
    for (const auto& row : rows) {
        SCOPED_TRACE(row.id);
        auto p = add(row.name, row.job);
        if (row.missingCalendar)
            p->SetCalendar(QStringLiteral("Gone"), QStringLiteral("gone"), false, true, false, std::nullopt);
        calendars->RemoveCalendarDirectly(QStringLiteral("gone"));
        NewProjectDialog* d = dialogOn(p);
        d->show();
        dialogs.asked.clear();
        const bool pausedBefore = app->Dravik->PauseSyncing;
        d->btnAddEditTeam->click();
        EXPECT_EQ(dialogs.asked, QStringList{"Please connect to the internet first."});
        EXPECT_EQ(p->Name(), row.name);
        EXPECT_EQ(p->JobNumber(), row.job);
        EXPECT_EQ(p->iCalName(), row.missingCalendar ? QStringLiteral("Gone") : QString());
        EXPECT_EQ(bool(app->Dravik->PauseSyncing), pausedBefore) << "the sync pause as it was";
    }
}

}  // namespace
