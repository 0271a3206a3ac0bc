// A team mate's timer that the cloud brings in started or resumed is the
// team mate's doing on another computer: it runs on no timer here and
// pauses or stops none of the user's own, whatever the preference for other
// timers says. The user's own timer resumed on another computer does, as a
// resume here would.

#include "tests/model/RecordsFixture.h"

#include "core/changes/DataToFromSync.h"
#include "core/utils/UtilsDates.h"

class AColleaguesTimerFromTheCloud : public RecordsFixture {
public:
    void SetUp() override {
        RecordsFixture::SetUp();
        mate = app->EmployeeKeeper->CreateNewEmployeeLocal(QStringLiteral("Bo Lind"), QString());
        shared = newProject(QStringLiteral("Shared"));
        design = newProject(QStringLiteral("Design"));
    }
    std::shared_ptr<Session> sessionOf(const std::shared_ptr<Project>& p, const std::shared_ptr<cEmployee>& who) {
        return p->AddSession(Date::now(), 0, QStringLiteral("s"), nullptr, Currency(), Currency(), QString(), true,
                             false, who, false, QString(), true, false);
    }

    // The session's cloud row as another computer writes it: its timer
    // running since `since`, or paused, as the inbound detection hands it on.
    static void rowArrives(const std::shared_ptr<Session>& s, const Date& since, bool paused) {
        auto row = std::make_shared<DataToFromSync>(QStringLiteral("Session"), false);
        row->AddDataPublic(QStringLiteral("guid"), s->UID);
        row->AddDataPublic(QStringLiteral("timer_start"),
                           paused ? QVariant() : QVariant(QString::number(Utils::GetUnixTimeFromDate(since))));
        row->AddDataPublic(QStringLiteral("paused"), paused ? QStringLiteral("1") : QStringLiteral("0"));
        s->SyncImport(row);
    }

    std::shared_ptr<cEmployee> mate;
    std::shared_ptr<Project> shared, design;
};

// Case T08 (added after reading): Ann times Design here from 10:00; at
// 10:20 a cloud row of Shared's session says its timer runs (started, or
// resumed after a pause); at 10:30 Ann's Design is looked at.
TEST_F(AColleaguesTimerFromTheCloud, ItLeavesTheUsersOwnTimersAsTheyAre) {
    enum Arrival { Starts, Resumes };
    const struct {
        const char* name;
        bool mates;  // else Ann's own, from her other computer
        Arrival arrival;
        int stopOthers;
        bool annTiming, annPaused;
        int64_t annSeconds;
    } rows[] = {
        {"Bo's start, stop others", true, Starts, 2, true, false, 1800},
        {"Bo's resume, stop others", true, Resumes, 2, true, false, 1800},
        {"Bo's resume, pause others", true, Resumes, 1, true, false, 1800},
        {"Ann's own resume elsewhere, stop others", false, Resumes, 2, false, false, 1200},
        {"Ann's own resume elsewhere, pause others", false, Resumes, 1, false, true, 1200},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        app->Prefs->StopOthers = 0;
        auto theirs = sessionOf(shared, row.mates ? mate : me());
        if (row.arrival == Resumes) {
            rowArrives(theirs, Date::now(), false);
            rowArrives(theirs, Date::now(), true);
        }
        auto anns = sessionOf(design, me());
        anns->StartTiming(false);
        advance(1200);

        app->Prefs->StopOthers = row.stopOthers;
        rowArrives(theirs, Date::now(), false);
        flush();
        advance(600);

        EXPECT_EQ(theirs->IsTiming(), !row.mates) << "a team mate's timer runs on the mate's computer only";
        EXPECT_EQ(anns->IsTiming(), row.annTiming);
        EXPECT_EQ(anns->IsPaused(), row.annPaused);
        EXPECT_EQ(anns->GetTimeUnrounded(), row.annSeconds);
        for (auto& s : {theirs, anns})
            s->StopTiming(true, true);
    }
}
