// A shared project bound to the signed-in member's calendar: a new event
// becomes her session unless that work is in the local sync database
// already. The same meeting is on every team mate's calendar, at the same
// start and with the same agenda; a team mate's session of it is the team
// mate's work, not hers, and must not keep her own hour out of her copy.
#include "tests/sync/cloud/RecordsOnCloudFixture.h"

#include "model/calendar/CalEvent.h"
#include "model/category/CatKeeper_o.h"
#include "model/employee/cEmployee.h"
#include "model/stores/cEmployeeKeeper.h"
#include "model/stores/cSessionKeeper.h"
#include "tests/model/RecordingCalendar.h"

namespace {

class TeamMatesEventsFromTheCalendar : public RecordsOnCloud {
protected:
    void SetUp() override {
        RecordsOnCloud::SetUp();
        dravik->MyBroadcaster->Register(app->ProjectKeeper);
        dravik->MyBroadcaster->Register(app->SessionKeeper);
        app->CalendarKeeper = std::make_shared<RecordingCalendars>();
        peek->exec("INSERT INTO employee (guid, first, last, email, zuser_id) VALUES "
                   "(501, 'Bo', 'Ek', 'bo@x.org', 501)");
        ASSERT_NO_FATAL_FAILURE(downloadBosSharedProject(
            QStringLiteral("('P-shared', 'ann@example.org', 9, '1', '1'), ('P-shared', 'bo@x.org', 9, '1', '1')"),
            project));
        project->SetCalendar(QStringLiteral("Work"), QString(), true, false, false, std::nullopt);
    }
    void TearDown() override {
        project.reset();
        app->CalendarKeeper.reset();
        dravik->MyBroadcaster->DeRegister(app->SessionKeeper.get());
        dravik->MyBroadcaster->DeRegister(app->ProjectKeeper.get());
        RecordsOnCloud::TearDown();
    }
    CalEvent meeting(const QString& uid, int64_t start, const QString& agenda) {
        CalEvent::Values v;
        v.uid = uid;
        // The title names the project, so the notes alone become the session's.
        v.summary = v.shortSummary = QStringLiteral("Shared - weekly meeting");
        v.notes = agenda;
        v.start = Date::fromUnixSeconds(double(start), 0);
        v.end = Date::fromUnixSeconds(double(start + 1800), 0);
        v.calendarTitle = QStringLiteral("Work");
        v.calendar = project->GetCalendar();
        return CalEvent(v);
    }
    std::shared_ptr<Project> project;
};

// C24: a row of the same start, project, category and
// notes is the same work only when it is the signed-in member's own (from
// her other computer) or a row that names no member; Bo's row of the same
// meeting leaves Ann's event to become her half hour.
TEST_F(TeamMatesEventsFromTheCalendar, ATeamMatesSessionOfTheSameMeetingIsNotHers) {
    const struct {
        const char* id;
        const char* memberOfTheRow;  // employee_guid of the row already there
        bool imported;               // Ann's event becomes a session here
    } cases[] = {
        {"Bo's session of the meeting", "'501'", true},
        {"Ann's own, from her other computer", "'77'", false},
        {"a row without a member", "NULL", false},
    };
    int64_t start = 1773140400;
    int k = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        ++k;
        start += 86400;
        const QString there = QStringLiteral("S-there-%1").arg(k);
        ASSERT_NO_FATAL_FAILURE(
            arrive(QStringLiteral("INSERT INTO session (guid, project_guid, category_guid, employee_guid, date, "
                                  "duration, notes, last_modified, zgroup_id) VALUES ('%1', 'P-shared', '', %2, %3, "
                                  "1800, 'agenda: budget', %3, 9)")
                       .arg(there, QString::fromLatin1(c.memberOfTheRow))
                       .arg(start)));
        const QString eventUID = QStringLiteral("EV-meeting-%1").arg(k);
        EXPECT_EQ(project->AddSessionFromNewEvent(meeting(eventUID, start, QStringLiteral("agenda: budget"))),
                  c.imported);
        flush();
        const auto mine = app->SessionKeeper->GetSessionbyCalUID(eventUID);
        EXPECT_EQ(mine != nullptr, c.imported);
        if (mine) {
            ASSERT_TRUE(mine->Employee());
            EXPECT_EQ(mine->Employee()->GetUID().toStdString(), "77");
            EXPECT_EQ(mine->TheDate().UnixSeconds(), double(start));
            EXPECT_EQ(mine->DurationNotIncludingRunningTimer(), 1800);
            EXPECT_EQ(mine->myProject(), project);
        }
        // The row that was there keeps its own member.
        EXPECT_EQ(peek->one(QStringLiteral("SELECT ifnull(employee_guid, '-') FROM session WHERE guid = '%1'")
                                .arg(there))
                      .toStdString(),
                  QString::fromLatin1(c.memberOfTheRow).remove('\'').replace("NULL", "-").toStdString());
    }
}

// C27: two events of the member's calendar at one start, with the
// same notes (none), are two pieces of work: the second is not taken for the
// session the first became, whose row is linked to the first event.
TEST_F(TeamMatesEventsFromTheCalendar, TwoEventsAtOneStartAreTwoSessions) {
    const int64_t start = 1773313200;
    ASSERT_TRUE(project->AddSessionFromNewEvent(meeting(QStringLiteral("EV-call"), start, QString())));
    written();
    ASSERT_EQ(peek->one(QStringLiteral("SELECT count(*) FROM session WHERE date = %1").arg(start)), "1");
    EXPECT_TRUE(project->AddSessionFromNewEvent(meeting(QStringLiteral("EV-review"), start, QString())))
        << "the second event was taken for the first one's session";
    flush();
    const auto call = app->SessionKeeper->GetSessionbyCalUID(QStringLiteral("EV-call"));
    const auto review = app->SessionKeeper->GetSessionbyCalUID(QStringLiteral("EV-review"));
    ASSERT_TRUE(call);
    ASSERT_TRUE(review);
    EXPECT_NE(call, review);
    EXPECT_EQ(review->DurationNotIncludingRunningTimer(), 1800);
}

// C28: a lunch with the client, timed, and its bill, an expense
// event of the same start and notes: the bill is no duplicate of the timed
// session, and is billed beside it.
TEST_F(TeamMatesEventsFromTheCalendar, AnExpenseEventIsNoDuplicateOfATimedSession) {
    const int64_t start = 1773406800;
    ASSERT_TRUE(project->AddSessionFromNewEvent(meeting(QStringLiteral("EV-lunch"), start, QStringLiteral("client"))));
    written();
    ASSERT_EQ(peek->one(QStringLiteral("SELECT count(*) FROM session WHERE date = %1 AND expense IS NULL").arg(start)),
              "1");
    CalEvent::Values v = meeting(QStringLiteral("EV-bill"), start, QStringLiteral("client")).values();
    v.expenseAmount = Currency::fromCents(4550);
    EXPECT_TRUE(project->AddSessionFromNewEvent(CalEvent(v))) << "the bill was taken for the timed lunch";
    flush();
    const auto bill = app->SessionKeeper->GetSessionbyCalUID(QStringLiteral("EV-bill"));
    ASSERT_TRUE(bill);
    EXPECT_TRUE(bill->IsExpense());
    EXPECT_EQ(bill->ExpenseAmount(), Currency::fromCents(4550));
    written();
    // The same bill event met again (as on the member's other computer) finds it.
    EXPECT_EQ(app->SessionKeeper->FindSession(Date::fromUnixSeconds(double(start), 0), project,
                                              app->CatKeeper->GetNoCategory(), Currency::fromCents(4550),
                                              QStringLiteral("client"), QStringLiteral("EV-bill")),
              bill->GetUID());
}

}  // namespace
