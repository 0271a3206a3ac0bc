// The questions whose Yes changes many records at once, with no undo: each
// is asked with No as the answer a careless Return gives, and the No leaves
// every record as it was.
#include "tests/app/projects/ProjectWindowsFixture.h"

#include "windows/preferences/Pref_win.h"
#include "windows/projects/ManagerBox.h"
#include "windows/projects/ProjectManager_w.h"

#include <QRadioButton>

#include <functional>

namespace {

class QuestionDefaults : public ProjectWindowsFixture {
protected:
    void SetUp() override {
        ProjectWindowsFixture::SetUp();
        app->ProjectKeeper->EraseAll();
        alpha = add(QStringLiteral("Alpha"));
        beta = add(QStringLiteral("Beta"));
        handEntered = addSession(alpha, 7 * 60);
        handEntered->SetDoNotRound(true);
        addSession(beta, 60);
    }
    void TearDown() override {
        delete Pref_win::Current();
        ProjectWindowsFixture::TearDown();
    }
    ProjectManager_w* manager(const QList<int>& selected) {
        // Deleted by the fixture's tear-down, with every project window.
        auto* w = new ProjectManager_w;
        // Closing must not delete the window, since the fixture deletes it later.
        w->setAttribute(Qt::WA_DeleteOnClose, false);
        w->ActiveBoxFocus = true;
        w->ActiveBox->clearSelection();
        // Each number must be an existing row, because the item is used without a null check. An
        // empty list leaves nothing selected, which is enough for counting rows.
        for (int row : selected)
            w->ActiveBox->topLevelItem(row)->setSelected(true);
        return w;
    }

    std::shared_ptr<Project> alpha, beta;
    // Belongs to alpha and is marked not to be rounded; the rounding and merge rows check these
    // two facts after the No.
    std::shared_ptr<Session> handEntered;
};

TEST_F(QuestionDefaults, QuestionsThatChangeManyRecordsDefaultToNo) {
    struct Row {
        const char* name;
        QString question;  // how the question begins
        std::function<void()> ask;
        std::function<bool()> unchanged;  // after the No
    };
    const Row table[] = {
        {"rounding of hand-entered sessions", QStringLiteral("Round manually entered sessions?"),
         [this] {
             // Starting from "down" makes the click on UpRadio a real change, and pressing
             // tbGeneral then leaves the rounding pane, which brings up the question.
             app->Prefs->Rounding = QStringLiteral("down");
             app->Prefs->WinPrefsCurrentPrefPane = QStringLiteral("tbRounding");
             // A failure here leaves only the lambda; the count of questions in the loop then ends
             // the test.
             ASSERT_TRUE(app->Preferences_Action());
             Pref_win* w = Pref_win::Current();
             ASSERT_NE(w, nullptr);
             w->UpRadio->click();
             w->PressButton(QStringLiteral("tbGeneral"), true);
         },
         [this] { return handEntered->DoNotRound(); }},
        {"permanent delete of a project", QStringLiteral("Permanently delete Alpha project?"),
         [this] { manager({0})->ActiveBox->Delete(); }, [this] { return manager({})->ActiveBox->RowCount() == 2; }},
        {"merge of projects", QStringLiteral("Merge Selected Projects?"),
         [this] { manager({0, 1})->ActiveBox->MergeSelected(); },
         [this] { return !alpha->Deleted() && !beta->Deleted() && handEntered->myProject() == alpha; }},
    };
    for (const Row& row : table) {
        SCOPED_TRACE(row.name);
        // Clears what the previous row recorded, so the counts of one below belong to this row
        // alone.
        dialogs.asked.clear();
        dialogs.boxButtons.clear();
        dialogs.answers.clear();  // a box left unanswered answers No
        row.ask();
        ASSERT_EQ(dialogs.asked.size(), 1);
        EXPECT_TRUE(dialogs.asked[0].startsWith(row.question)) << dialogs.asked[0].toStdString();
        ASSERT_EQ(dialogs.boxButtons.size(), 1);
        EXPECT_EQ(dialogs.boxButtons[0], UserDialogs::Buttons::YesNoDefaultNo);
        // For the delete row this builds a new manager and counts its list, so it does not rely on
        // the one that asked.
        EXPECT_TRUE(row.unchanged());
    }
}

}  // namespace
