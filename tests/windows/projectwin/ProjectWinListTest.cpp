// The version-1 window's session list: it shows the window's project with
// its detail rows, takes its column widths from the preferences and gives
// them back when the window closes, and shows its heading row unless the
// preferences hide it.
#include "tests/windows/projectwin/ProjectWinFixture.h"

#include "model/project/Project.h"
#include "model/session/Session.h"
#include "settings/Preferences_o.h"
#include "ui/controls/SessionBox_o.h"
#include "ui/main/ColumnList.h"

class ProjectWinList : public ProjectWinFixture {
protected:
    QStringList shownNotes(SessionBox_o* list) {
        QStringList notes;
        for (int r = 0; r < list->ListCount(); ++r)
            if (auto s = list->GetSession(r))
                notes << s->Comment();
        notes.sort();
        return notes;
    }
};

TEST_F(ProjectWinList, TheListShowsTheWindowsProjectAndFollowsASwitch) {
    newSession(design, 600, QStringLiteral("sketch"));
    newSession(design, 900, QStringLiteral("review"));
    newSession(support, 300, QStringLiteral("ticket"));
    ProjectWin* w = open(design);
    SessionBox_o* list = w->SessionBox();
    EXPECT_TRUE(list->SubTotalShowDetails) << "the detail rows are shown";
    EXPECT_EQ(shownNotes(list), (QStringList{"review", "sketch"}));
    w->SetCurrentProject(support);
    flushAll();
    EXPECT_EQ(shownNotes(list), QStringList{"ticket"});
}

TEST_F(ProjectWinList, ColumnWidthsComeFromThePreferencesAndGoBackOnClose) {
    app->Prefs->ColumnWidths = QStringLiteral("0, 0, 0, 0, 22, 0, 45, 150, 48, 140, *");
    ProjectWin* w = open(design);
    SessionBox_o* list = w->SessionBox();
    const ColumnList& c = *list->ColumnList;
    EXPECT_EQ(list->ColumnWidthActual(int(c.Resume)), 19) << "widened to hold its button";
    // The list's own set-up lays out the columns it knows; the others keep
    // the preference's widths.
    EXPECT_EQ(list->ColumnWidthActual(int(c.Budget)), 45) << "from the preference";
    list->SetColumnWidthActual(int(c.Duration), 77);
    w->close();
    flushAll();
    EXPECT_EQ(app->Prefs->ColumnWidths.split(", ").value(int(c.Duration)), "77");
}

TEST_F(ProjectWinList, TheHeadingRowFollowsThePreference) {
    for (const bool hide : {false, true}) {
        SCOPED_TRACE(hide);
        app->Prefs->HideHeaderRow = hide;
        ProjectWin* w = open(design);
        EXPECT_EQ(w->SessionBox()->HasHeading(), !hide);
        w->UpdateHeader(!hide);
        EXPECT_EQ(w->SessionBox()->HasHeading(), hide);
        delete w;
    }
}
