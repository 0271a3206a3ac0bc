// An absence that spans midnight or the year's turn, answered in the away
// window: the time moved lands on the day the user left, in the project
// chosen, and is read back so from the saved file; and the main window that
// shows the timing session shows the shortened time as soon as the answer
// is given.
#include "tests/app/away/AwayFixture.h"

#include "tests/support/LocalTimeText.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/ScopedTZ.h"
#include "ui/main/MainDuration.h"
#include "ui/main/MainDurationEditing.h"
#include "ui/main/MainWindow.h"

#include <QPointer>

namespace {

class AwayAnswersAcrossMidnight : public AwayFixture {
protected:
    void TearDown() override {
        delete mainWindow.data();
        AwayFixture::TearDown();
    }
    // Visible sessions of the project as the saved file gives them back.
    std::vector<std::shared_ptr<Session>> keptIn(const QString& projectUid) {
        std::vector<std::shared_ptr<Session>> out;
        if (auto p = app->ProjectKeeper->FindProjectByUID(projectUid))
            for (const auto& s : p->GetAllSessions())
                if (!s->Invisible() && !s->Deleted())
                    out.push_back(s);
        return out;
    }

    ScopedTZ berlin{"Europe/Berlin"};
    QPointer<MainWindow> mainWindow;
};

// Case 42-3.14 (its midnight rows): timing from 23:00, away from 23:40 for
// 45 minutes, the time moved to Support.
TEST_F(AwayAnswersAcrossMidnight, TimeMovedLandsOnTheDayTheUserLeft) {
    const struct {
        const char* name;
        const char* timedFrom;
        const char* wentIdle;
    } rows[] = {
        {"across midnight", "2026-03-09 23:00:00 +01:00", "2026-03-09 23:40:00 +01:00"},
        {"across the year's turn", "2026-12-31 23:00:00 +01:00", "2026-12-31 23:40:00 +01:00"},
        {"on 29 February", "2028-02-28 23:00:00 +01:00", "2028-02-28 23:40:00 +01:00"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        TearDown();
        SetUp();
        auto support = project(QStringLiteral("Support"));
        const QString supportUid = support->UID();
        clock->setNow(localTextMs(QString::fromLatin1(row.timedFrom)));
        auto s = timing(web, 0);
        const QString uid = s->UID;
        work(2400);
        absence(2700);
        Away_win* w = onlyWindow();
        ASSERT_TRUE(w);
        EXPECT_EQ(localText(w->DateWentIdle), QString::fromLatin1(row.wentIdle));
        EXPECT_EQ(w->myMinutes, 45);
        w->SetCurrentProject(support);
        w->OK_Action();
        deliver();
        EXPECT_TRUE(awayWindows().isEmpty());
        s->StopTiming(true, true);
        EXPECT_EQ(s->GetTimeUnrounded(), 2400) << "the 40 minutes worked stay, the 45 away went";

        ASSERT_NO_FATAL_FAILURE(saveAndReopen());
        const auto moved = keptIn(supportUid);
        ASSERT_EQ(moved.size(), 1u);
        EXPECT_EQ(localText(moved[0]->TheDate()), QString::fromLatin1(row.wentIdle));
        EXPECT_EQ(moved[0]->GetTimeUnrounded(), 2700);
        auto again = app->SessionKeeper->GetSession(uid);
        ASSERT_TRUE(again);
        EXPECT_EQ(again->GetTimeUnrounded(), 2400);
    }
}

// A window that doesn't hear: the main window shows the running session.
TEST_F(AwayAnswersAcrossMidnight, TheMainWindowShowsTheAnsweredTimeAtOnce) {
    auto s = timing(web, 0);
    mainWindow = new MainWindow(web);
    mainWindow->SetCurrentSession(s);
    deliver();
    ASSERT_TRUE(mainWindow->Running());
    work(3600);
    absence(2700);  // an hour and 45 minutes after the start
    Away_win* w = onlyWindow();
    ASSERT_TRUE(w);
    w->OK_Action();  // Subtract, the choice it offers first
    deliver();
    EXPECT_TRUE(awayWindows().isEmpty());
    EXPECT_EQ(s->GetTimeUnrounded(), 3600);
    EXPECT_TRUE(mainWindow->Running()) << "the answer leaves the timer running";
    EXPECT_EQ(mainWindow->SessionTotal()->text(), QStringLiteral("1h "));
}

}  // namespace
