// The away question left open while its data file is closed with cloud
// sync on, where the timer runs on while no file is open: the question
// is still owed, and the next open in the same run asks it again, counting
// from when the user left.
#include "tests/app/away/AwayFixture.h"

#include <QPushButton>
#include <QRadioButton>

namespace {

class AwayWindowWhileItsFileGoes : public AwayFixture {
public:
    // The next open with cloud sync on: the records as the cloud hands them
    // back (Web's session, timed since its start), then the open's own tail.
    std::shared_ptr<Session> openWithTheCloudsRecords(const Date& started) {
        app->CreateDefaultData();
        auto p = std::make_shared<Project>(QStringLiteral("Web"), QString());
        app->ProjectKeeper->AddNewProject(p, true, false);
        const auto timed = int64_t(Date::now().UnixSeconds() - started.UnixSeconds());
        auto s = p->AddSession(started, timed, QStringLiteral("work"), nullptr, Currency(), Currency(), QString(), true,
                               false, nullptr, false, QString(), true, false);
        s->StartTiming(false);
        app->AfterDataCreated();
        return s;
    }
};

// F1, F2: an hour timed, 20 minutes away, the question left open; File >
// Close, and the file opened again at once or an hour later.
TEST_F(AwayWindowWhileItsFileGoes, AQuestionOpenAtACloseIsAskedAgainAtTheNextOpen) {
    const struct {
        const char* name;
        qint64 closedFor;
        int64_t offeredMinutes;
    } rows[] = {
        {"F1 opened again at once", 0, 20},
        {"F2 opened again an hour later", 3600, 80},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        TearDown();
        SetUp();
        auto s = timedThenAway(3600, 1200);
        const Date started = s->TheDate();
        ASSERT_TRUE(onlyWindow());
        app->Prefs->WinPrefSyncCloud = true;  // the timer runs on through the close
        ASSERT_TRUE(File::SaveAndClose());
        deliver();
        EXPECT_TRUE(awayWindows().isEmpty()) << "the closed file's window stays";
        EXPECT_TRUE(app->Prefs->DateWentIdle().has_value()) << "the unanswered absence is forgotten at the close";

        advance(double(row.closedFor));
        auto again = openWithTheCloudsRecords(started);
        Away_win* w = onlyWindow();
        ASSERT_TRUE(w) << "nothing asked about the time away";
        EXPECT_EQ(w->mySession(), again);
        EXPECT_EQ(w->myMinutes, row.offeredMinutes);
        const int64_t before = again->GetTimeUnrounded();
        ASSERT_TRUE(w->SubtractRadio->isChecked());
        w->OK->click();
        deliver();
        EXPECT_EQ(again->GetTimeUnrounded(), before - row.offeredMinutes * 60);
        EXPECT_TRUE(awayWindows().isEmpty());
        EXPECT_FALSE(app->Prefs->DateWentIdle().has_value()) << "answered, nothing waits";
    }
}

}  // namespace
