// A session imported here from a calendar event and being timed (or paused)
// meets a cloud row for the same event: the sending copy made the session
// and wrote the event, or imported the event itself under a higher UID.
// Stopped, the local import gives way to the row; while it is timing it is
// work in progress, and the time tracked on it must stay with a running
// timer.
#include "tests/sync/model/SignedInMemberFixture.h"

#include "core/changes/DataToFromSync.h"
#include "core/utils/UtilsDates.h"

class TimedCalendarImportAgainstIncomingCopies : public SignedInMemberFixture {
public:
    void SetUp() override {
        SignedInMemberFixture::SetUp();
        app->Prefs->StopOthers = 0;
        app->EmployeeKeeper->ConvertLocalEmployeeToCloud(42);
        acme = newProject(QStringLiteral("Acme"));
        newProject(QStringLiteral("Other"));
    }
    std::shared_ptr<DataToFromSync> row(const QString& uid, const QString& event, const char* madeBySender) {
        auto r = std::make_shared<DataToFromSync>(QStringLiteral("Session"), false);
        const qint64 start = qint64(Utils::GetUnixTimeFromDate(Date::now())) - 3600;
        r->AddDataPublic("guid", uid);
        r->AddDataPublic("project_guid", acme->UID());
        r->AddDataPublic("employee_guid", QStringLiteral("42"));
        r->AddDataPublic("date", QString::number(start));
        r->AddDataPublic("duration", QStringLiteral("600"));
        r->AddDataPublic("last_modified", QString::number(start));
        r->AddDataPublic("notes", QStringLiteral("event"));
        r->AddDataPublic("expense", QVariant());
        r->AddDataPublic("rate", QStringLiteral("0"));
        r->AddDataPublic("billed", QStringLiteral("0"));
        r->AddDataPrivate("cal_event_uid", event);
        r->AddDataPrivate("cal_event_created_by_bellwick", QString::fromUtf8(madeBySender));
        return r;
    }
    std::shared_ptr<Project> acme;
};

// 06r15-A1, A2, A3 (A4, the stopped import, is the first row of
// IncomingSessionRows.CalendarDuplicates)
TEST_F(TimedCalendarImportAgainstIncomingCopies, TheTimedImportRunsOnWithItsTime) {
    const struct {
        const char* id;
        const char* localUID;
        const char* rowUID;
        const char* rowMadeBySender;
        bool paused;
    } rows[] = {
        {"A1 sender wrote the event, our import timing", "S-5", "S-1", "1", false},
        {"A2 sender wrote the event, our import paused", "S-5", "S-1", "1", true},
        {"A3 two imports, ours lower and timing", "S-1", "S-5", "0", false},
        {"A3 two imports, ours lower and paused", "S-1", "S-5", "0", true},
    };
    int n = 0;
    for (const auto& r : rows) {
        SCOPED_TRACE(r.id);
        const QString event = QStringLiteral("EV-%1").arg(++n);
        const QString localUID = QString::fromUtf8(r.localUID) + event;
        // Imported from the calendar here: 10 minutes, then timed on for 20.
        auto local = acme->AddSession(Date::now(), 600, "event", nullptr, Currency(), Currency(), localUID, true,
                                      false, nullptr, false, event, false, false);
        local->StartTiming(false);
        advance(1200);
        if (r.paused)
            local->Pause(true, true);
        flush();

        EXPECT_TRUE(app->SessionKeeper->ReceiveBC(
            QVariant::fromValue(row(QString::fromUtf8(r.rowUID) + event, event, r.rowMadeBySender))));
        flush();

        // The timer the user started is still there, with the 30 minutes on it.
        EXPECT_FALSE(local->Deleted());
        EXPECT_EQ(app->SessionKeeper->GetSession(localUID), local);
        EXPECT_TRUE(acme->HaveSession(local));
        EXPECT_EQ(local->IsTiming(), !r.paused);
        EXPECT_EQ(local->IsPaused(), r.paused);
        EXPECT_EQ(app->SessionKeeper->GetTimingAndPausedSessions(),
                  std::vector<std::shared_ptr<Session>>{local});
        local->StopTiming(true, true);
        flush();
        EXPECT_EQ(local->DurationNotIncludingRunningTimer(), 1800);
        EXPECT_FALSE(local->Deleted());
    }
}

// The import timed here takes the place of the session that wrote the event:
// it goes up as the writer's, so that the sender lets go of its own. When
// the writer's session comes again, the later change of the two stands; an
// import of another program's event never claims to be the writer's.
TEST_F(TimedCalendarImportAgainstIncomingCopies, ATimedImportStandsForTheWritersSessionUntilALaterChange) {
    const struct {
        const char* what;
        const char* rowMadeBySender;
        qint64 againAfterStop;  // seconds after our stop the writer's row changed; 0: it does not come again
        bool claimsWriter;
        bool kept;
    } rows[] = {
        {"the writer's session, not again", "1", 0, true, true},
        {"the writer's session again, changed before our stop", "1", -300, true, true},
        {"the writer's session again, changed after our stop", "1", 300, true, false},
        {"another copy's import: no claim", "0", 0, false, true},
    };
    int n = 0;
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        const QString event = QStringLiteral("EV-w%1").arg(++n);
        const QString localUID = QStringLiteral("S-5") + event;
        const QString rowUID = QStringLiteral("S-1") + event;
        auto local = acme->AddSession(Date::now(), 600, "event", nullptr, Currency(), Currency(), localUID, true,
                                      false, nullptr, false, event, false, false);
        local->StartTiming(false);
        advance(1200);
        flush();
        clearRecorders();
        auto first = row(rowUID, event, r.rowMadeBySender);
        EXPECT_TRUE(app->SessionKeeper->ReceiveBC(QVariant::fromValue(first)));
        flush();
        EXPECT_EQ(local->MadeinBW(), r.claimsWriter);
        if (r.claimsWriter)
            EXPECT_TRUE(recorded.posted.contains(localUID)) << "the claim goes up";
        local->StopTiming(true, true);
        flush();
        ASSERT_EQ(local->DurationNotIncludingRunningTimer(), 1800);

        if (r.againAfterStop != 0) {
            auto again = row(rowUID, event, r.rowMadeBySender);
            const qint64 stopped = qint64(Utils::GetUnixTimeFromDate(local->GetLastModified()));
            again->AddDataPublic("last_modified", QString::number(stopped + r.againAfterStop));
            advance(600);
            EXPECT_TRUE(app->SessionKeeper->ReceiveBC(QVariant::fromValue(again)));
            flush();
        }
        EXPECT_EQ(local->Deleted(), !r.kept);
        EXPECT_EQ(bool(app->SessionKeeper->GetSession(rowUID)), !r.kept);
        const auto linkedNow = app->SessionKeeper->GetSessionbyCalUID(event);
        ASSERT_TRUE(linkedNow);
        EXPECT_EQ(linkedNow->UID, r.kept ? localUID : rowUID) << "one session of the event";
    }
}
