// The projects an open away window names change before the user answers:
// the project Move books to, or the timer's own project, renamed, merged,
// deleted or archived here or by a sync from the other computer. The
// minutes never vanish: they are booked where the user can find them, or the
// answer is refused and the timer stays whole.
#include "tests/app/away/AwayFixture.h"

#include "model/category/Category.h"

#include <QComboBox>
#include <QLabel>
#include <QRadioButton>

#include <functional>

namespace {

class AwayAnswerAfterTheProjectsChanged : public AwayFixture {
public:
    // A change from the other computer, applied in a batch that holds the
    // refreshes back until its end, as a sync applies its rows.
    void fromTheOtherComputer(const std::function<void()>& change) {
        app->Freeze = true;
        change();
        app->Unfreeze(0);
    }
    int64_t heldIn(const std::shared_ptr<Project>& p) const {
        int64_t total = 0;
        for (const auto& s : p->GetAllSessions())
            if (!s->Deleted() && !s->Invisible())
                total += s->GetTimeUnrounded();
        return total;
    }
};

// c01–c06: Move chosen to Print, then Print changes; then OK.
TEST_F(AwayAnswerAfterTheProjectsChanged, MoveBooksOnlyWhereTheMinutesStayInSight) {
    struct Case {
        const char* id;
        std::function<void(AwayAnswerAfterTheProjectsChanged&, const std::shared_ptr<Project>& print,
                           const std::shared_ptr<Project>& press)>
            change;
        const char* bookedTo;  // the project holding the 30 minutes; null: refused
        const char* shown;     // the popup's choice after the change; "": none
    };
    const Case cases[] = {
        {"c01 renamed by a sync",
         [](auto& t, const auto& print, const auto&) {
             t.fromTheOtherComputer([&] { print->SetName(QStringLiteral("Print 2")); });
         },
         "Print 2", "Print 2"},
        {"c02 deleted by a sync",
         [](auto& t, const auto& print, const auto&) {
             t.fromTheOtherComputer([&] { t.app->ProjectKeeper->Delete(print, Date::now(), false); });
         },
         nullptr, ""},
        {"c03 merged into Press",
         [](auto& t, const auto& print, const auto& press) { t.app->ProjectKeeper->MergeProjects(press, print); },
         "Press", "Press"},
        {"c04 archived by a sync",
         [](auto& t, const auto& print, const auto&) {
             t.fromTheOtherComputer([&] { print->SetArchived(true); });
         },
         nullptr, ""},
        {"c05 merged into Press, which is archived",
         [](auto& t, const auto& print, const auto& press) {
             press->SetArchived(true);
             t.app->ProjectKeeper->MergeProjects(press, print);
         },
         nullptr, ""},
        {"c06 archived and back again by syncs",
         [](auto& t, const auto& print, const auto&) {
             t.fromTheOtherComputer([&] { print->SetArchived(true); });
             t.fromTheOtherComputer([&] { print->SetArchived(false); });
         },
         "Print", "Print"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        auto print = project(QStringLiteral("Print"));
        auto press = project(QStringLiteral("Press"));
        const int beeps = dialogs.beeps;
        auto s = timedThenAway(600, 1800);
        Away_win* w = onlyWindow();
        ASSERT_NE(w, nullptr);
        w->SetCurrentProject(print);
        ASSERT_TRUE(w->PutRadio->isChecked());
        c.change(*this, print, press);
        deliver();
        // The popup offers the projects as they are now: no name of a
        // project gone or put away, the chosen one under its new name.
        QStringList offered;
        for (int row = 0; row < w->ProjectPop->count(); ++row)
            offered << w->ProjectPop->itemText(row);
        EXPECT_EQ(w->ProjectPop->currentText().toStdString(), std::string(c.shown));
        for (const auto& p : {print, press})
            EXPECT_EQ(offered.contains(p->Name()), !p->Deleted() && !p->Archived()) << p->Name().toStdString();
        EXPECT_FALSE(offered.contains(QStringLiteral("Print")) && print->Name() != QStringLiteral("Print"));
        const int64_t before = s->GetTimeUnrounded();
        w->OK_Action();
        deliver();
        if (c.bookedTo) {
            auto target = app->ProjectKeeper->FindProject(QString::fromLatin1(c.bookedTo), true);
            ASSERT_TRUE(target);
            EXPECT_EQ(heldIn(target), 1800);
            EXPECT_EQ(s->GetTimeUnrounded(), before - 1800);
            EXPECT_TRUE(awayWindows().isEmpty());
            EXPECT_EQ(dialogs.beeps, beeps);
        } else {
            EXPECT_EQ(s->GetTimeUnrounded(), before);
            EXPECT_EQ(awayWindows().size(), 1);
            EXPECT_EQ(dialogs.beeps, beeps + 1);
            EXPECT_EQ(heldIn(press), 0);
        }
        s->StopTiming(true, true);
        deleteAwayWindows();
        for (const auto& p : {print, press})
            if (!p->Deleted())
                app->ProjectKeeper->Delete(p, Date::now(), false);
    }
}

// c05b: a project brought back from the archive, or made, on the other
// computer while the window is up is offered, and Move books into it.
TEST_F(AwayAnswerAfterTheProjectsChanged, ProjectsBackOrNewMeanwhileAreOffered) {
    auto print = project(QStringLiteral("Print"));
    print->SetArchived(true);
    auto s = timedThenAway(600, 1800);
    Away_win* w = onlyWindow();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->ProjectPop->findText(QStringLiteral("Print")), -1);
    std::shared_ptr<Project> press;
    fromTheOtherComputer([&] {
        print->SetArchived(false);
        press = project(QStringLiteral("Press"));
    });
    deliver();
    EXPECT_GE(w->ProjectPop->findText(QStringLiteral("Press")), 0);
    const int row = w->ProjectPop->findText(QStringLiteral("Print"));
    ASSERT_GE(row, 0);
    w->ProjectPop->setCurrentIndex(row);
    w->SetCurrentProject(print);
    w->OK_Action();
    deliver();
    EXPECT_EQ(heldIn(print), 1800);
    EXPECT_EQ(s->GetTimeUnrounded(), 600);
    EXPECT_TRUE(awayWindows().isEmpty());
}

// c07–c08: the timer's own project changes while the window shows.
TEST_F(AwayAnswerAfterTheProjectsChanged, TheWindowFollowsTheTimersOwnProject) {
    auto s = timedThenAway(600, 1800);
    Away_win* w = onlyWindow();
    ASSERT_NE(w, nullptr);
    fromTheOtherComputer([&] { web->SetName(QStringLiteral("Web shop")); });
    deliver();
    advance(6);
    w->UpdateText();
    EXPECT_TRUE(w->lMainMessage->text().contains(QStringLiteral("while timing Web shop.")))
        << w->lMainMessage->text().toStdString();

    // Merged into Press: the timer is Press's now; Subtract takes the 30
    // minutes from it.
    auto press = project(QStringLiteral("Press"));
    app->ProjectKeeper->MergeProjects(press, web);
    deliver();
    w->UpdateText();
    ASSERT_EQ(awayWindows().size(), 1);
    EXPECT_TRUE(w->lMainMessage->text().contains(QStringLiteral("while timing Press.")))
        << w->lMainMessage->text().toStdString();
    const int64_t before = s->GetTimeUnrounded();
    ASSERT_TRUE(w->SubtractRadio->isChecked());
    w->OK_Action();
    deliver();
    EXPECT_EQ(s->GetTimeUnrounded(), before - 1800);
    EXPECT_TRUE(awayWindows().isEmpty());
}

// c07b: the timer's own project archived on the other computer while the
// window is up: Subtract still takes the minutes off the timer.
TEST_F(AwayAnswerAfterTheProjectsChanged, TheTimersProjectArchivedElsewhereStillTakesTheAnswer) {
    auto s = timedThenAway(600, 1800);
    Away_win* w = onlyWindow();
    ASSERT_NE(w, nullptr);
    fromTheOtherComputer([&] { web->SetArchived(true); });
    deliver();
    // The timer runs on in the archived project; the question stays.
    ASSERT_EQ(awayWindows().size(), 1);
    ASSERT_TRUE(s->IsTiming());
    const int64_t held = s->GetTimeUnrounded();
    w->OK_Action();
    deliver();
    EXPECT_EQ(s->GetTimeUnrounded(), held - 1800);
    EXPECT_TRUE(awayWindows().isEmpty());
}

TEST_F(AwayAnswerAfterTheProjectsChanged, TheTimersProjectDeletedClosesTheWindowAndBooksNothing) {
    auto print = project(QStringLiteral("Print"));
    timedThenAway(600, 1800);
    Away_win* w = onlyWindow();
    ASSERT_NE(w, nullptr);
    w->SetCurrentProject(print);
    app->ProjectKeeper->Delete(web, Date::now(), false);
    deliver();
    EXPECT_TRUE(awayWindows().isEmpty());
    EXPECT_EQ(heldIn(print), 0);
}

}  // namespace
