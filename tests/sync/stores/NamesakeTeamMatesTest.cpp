// A team mate who bears the user's own name (two people called alike in one
// shared project): the stores tell the two apart by the member, never by the
// name, in every answer about "my" work: the last session, the moment of the
// last stop, which timers a start stops, and which sessions a removal takes.

#include "tests/sync/CloudRecordsFixture.h"

namespace {

class NamesakeTeamMates : public CloudRecordsFixture {
public:
    void SetUp() override {
        CloudRecordsFixture::SetUp();
        app->Prefs->StopOthers = 0;
        mine = me();
        ASSERT_TRUE(mine);
        app->EmployeeKeeper->ConvertLocalEmployeeToCloud(42);
        app->Prefs->WinPrefSyncCloud = true;
        app->Dravik->CurrentUserID = 42;
        mate = std::make_shared<cEmployee>();
        mate->UID = QStringLiteral("18");
        mate->FullName = mine->GetName();
        mate->SetInitials(mine->Initials());
        ASSERT_TRUE(app->EmployeeKeeper->AddEmployee(mate));
        ASSERT_EQ(me(), mine);
        ASSERT_EQ(mate->GetName(), mine->GetName());
        shared = newProject(QStringLiteral("Shared"));
    }
    cSessionKeeper& store() { return *app->SessionKeeper; }
    std::shared_ptr<Session> sessionOf(const std::shared_ptr<cEmployee>& who, int64_t seconds,
                                       const QString& notes) {
        return shared->AddSession(Date::now(), seconds, notes, nullptr, Currency(), Currency(), QString(), true,
                                  false, who, false, QString(), true, false);
    }
    QStringList notesIn(const std::shared_ptr<Project>& p) {
        QStringList out;
        for (const auto& s : p->GetAllSessions())
            if (s && !s->Invisible() && !s->Deleted())
                out << s->Comment() + QLatin1Char('=') + QString::number(s->GetTimeUnrounded());
        out.sort();
        return out;
    }

    std::shared_ptr<cEmployee> mine, mate;
    std::shared_ptr<Project> shared;
};

// C1, C2
TEST_F(NamesakeTeamMates, MyLastSessionAndLastStopAreMineOnly) {
    auto early = sessionOf(mine, 600, QStringLiteral("mine"));
    advance(1200);
    auto later = sessionOf(mate, 600, QStringLiteral("theirs"));
    EXPECT_EQ(store().GetLastSession(true), early) << "the namesake's later session is not mine";
    EXPECT_EQ(store().GetLastSession(false), later);

    store().DateLastSessionStopped = Date::fromUnixSeconds(1000, 0);
    later->StartTiming(false);
    advance(30);
    later->StopTiming(true, true);
    EXPECT_EQ(store().DateLastSessionStopped, Date::fromUnixSeconds(1000, 0))
        << "the namesake's stop is not where I start from";
}

// C3
TEST_F(NamesakeTeamMates, StartingMyTimerLeavesTheNamesakesRunning) {
    app->Prefs->StopOthers = 2;
    auto myRunning = sessionOf(mine, 0, QStringLiteral("my first"));
    auto theirs = sessionOf(mate, 0, QStringLiteral("theirs"));
    myRunning->StartTiming(false);
    theirs->StartTiming(false);
    advance(60);
    auto next = sessionOf(mine, 0, QStringLiteral("my next"));
    next->StartTiming(false);
    flush();
    EXPECT_FALSE(myRunning->IsTiming()) << "my other timer stops";
    EXPECT_TRUE(theirs->IsTiming()) << "the namesake's timer runs on";
    EXPECT_TRUE(next->IsTiming());
    next->StopTiming(true, true);
    theirs->StopTiming(true, true);
}

// C4, C6: removing the namesake with their sessions takes theirs only; a
// removal without (a deleted cloud row) keeps every session and its hours.
TEST_F(NamesakeTeamMates, RemovingTheNamesakeTakesTheirSessionsOnly) {
    for (const bool withSessions : {true, false}) {
        SCOPED_TRACE(withSessions ? "with their sessions" : "sessions kept");
        sessionOf(mine, 3600, QStringLiteral("mine"));
        sessionOf(mate, 7200, QStringLiteral("theirs"));
        flush();
        app->EmployeeKeeper->Remove(mate, withSessions);
        flush();
        const QStringList left = withSessions ? QStringList{"mine=3600"} : QStringList{"mine=3600", "theirs=7200"};
        EXPECT_EQ(notesIn(shared), left);
        EXPECT_EQ(app->EmployeeKeeper->GetEmployeeByUID(QStringLiteral("42")), mine);
        EXPECT_EQ(app->EmployeeKeeper->GetEmployeeByUID(QStringLiteral("18")), nullptr);
        EXPECT_EQ(app->EmployeeKeeper->GetEmployeeByName(mine->GetName()), mine);
        EXPECT_EQ(me(), mine);
        for (const auto& s : shared->GetAllSessions())
            if (s && !s->Invisible())
                s->Delete(false, nullptr, false, false);
        ASSERT_TRUE(app->EmployeeKeeper->AddEmployee(mate));
    }
}

}  // namespace
