// The project dialog's sharing button holds cloud syncing back while it saves
// the project and while the sharing window is open. A pause that was in force
// before (a server of a newer schema, items of another account, a resync of
// the local database waiting for the running cycle) is the program's own
// stop, shown as "Sync is paused. Restart Bellwick to resume.": the button
// must leave it in force, and leave syncing running where it ran.
#include "tests/app/projects/ProjectWindowsFixture.h"

#include <QLineEdit>

namespace {

class SyncPauseKeptByTheSharingButton : public ProjectWindowsFixture {
protected:
    void TearDown() override {
        app->Dravik->PauseSyncing = false;
        ProjectWindowsFixture::TearDown();
    }
};

// T1-T4: each way the sharing button ends, with syncing paused before and
// not; the pause is as it was, window updates are unfrozen.
TEST_F(SyncPauseKeptByTheSharingButton, APauseFromBeforeStaysAndNoneIsLeft) {
    const struct {
        const char* what;
        bool existing;  // on a project of the store, else a new one
        QString name;
        QString job;
        QString lastMessage;
    } rows[] = {
        {"T1 the name refused", false, "Tom & Jerry", "",
         "Sorry.  You can't use '&' in your project name. Try 'and' instead."},
        {"T2 the form refused on saving", false, "Roof", QString(50, QLatin1Char('7')),
         "Please choose a job number less than 50 characters long."},
        {"T3 made, then refused by the sharing check", false, "Untitled Project", "",
         "Please name your project before sharing it."},
        {"T4 an existing project stopping at the connection", true, "Existing", "",
         "Please connect to the internet first."},
    };
    int n = 0;
    for (const auto& row : rows) {
        for (const bool pausedBefore : {true, false}) {
            SCOPED_TRACE(std::string(row.what) + (pausedBefore ? ", paused before" : ", running before"));
            std::shared_ptr<Project> p;
            if (row.existing)
                p = add(QStringLiteral("%1 %2").arg(row.name).arg(++n));
            NewProjectDialog* d = dialogOn(p);
            if (!row.existing)
                d->Name_f->setText(row.name);
            d->JobNumberField->setText(row.job);
            app->Dravik->PauseSyncing = pausedBefore;
            dialogs.asked.clear();
            d->btnAddEditTeam_Action();
            ASSERT_FALSE(dialogs.asked.isEmpty());
            EXPECT_EQ(dialogs.asked.last(), row.lastMessage);
            EXPECT_EQ(bool(app->Dravik->PauseSyncing), pausedBefore);
            EXPECT_FALSE(app->Freeze);
            d->Cancel->click();
        }
    }
}

}  // namespace
