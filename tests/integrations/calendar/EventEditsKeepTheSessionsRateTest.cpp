// An event edited in the calendar (its notes, its start, its end) brings the
// edit to its session and nothing more: a session keeps the rate it bills at
// (set by hand, or kept when its category's rate was changed for new work)
// while the event still names the session's own category. Only an event that
// names another category moves the session, at the rate the rules give there.
#include "tests/model/RecordingCalendar.h"
#include "tests/sync/CloudRecordsFixture.h"

#include "model/calendar/CalEvent.h"

namespace {

class EventEditsKeepTheSessionsRate : public CloudRecordsFixture {
protected:
    void SetUp() override {
        CloudRecordsFixture::SetUp();
        calendars = std::make_shared<RecordingCalendars>();
        app->CalendarKeeper = calendars;
        acme = newProject(QStringLiteral("Acme"));
        acme->SetCalendar(QStringLiteral("Work"), QString(), true, true, false, std::nullopt);
        design = newCategory(QStringLiteral("Design"), Currency::fromUnits(80));
        dev = newCategory(QStringLiteral("Dev"), Currency::fromUnits(70));
    }
    void TearDown() override {
        app->CalendarKeeper.reset();
        CloudRecordsFixture::TearDown();
    }
    // The session's event in the Work calendar, read a minute after the
    // session's last write.
    CalEvent event(const QString& notes, int64_t seconds, const std::shared_ptr<Category>& category) {
        CalEvent::Values v;
        v.uid = QStringLiteral("EV-rate");
        v.summary = v.shortSummary = QStringLiteral("Acme");
        v.notes = notes;
        v.start = start;
        v.end = Date::fromUnixSeconds(start.UnixSeconds() + double(seconds), 0);
        v.calendarTitle = QStringLiteral("Work");
        v.calendar = acme->GetCalendar();
        v.category = category;
        CalEvent e(v);
        e.CreationDate = Date::fromUnixSeconds(start.UnixSeconds() + 7200, 0);
        return e;
    }

    const Date start = Date::fromUnixSeconds(1773140400, 0);
    std::shared_ptr<RecordingCalendars> calendars;
    std::shared_ptr<Project> acme;
    std::shared_ptr<Category> design;
    std::shared_ptr<Category> dev;
};

TEST_F(EventEditsKeepTheSessionsRate, WhileTheEventNamesTheSessionsCategory) {
    const struct {
        const char* row;
        bool agreed;  // a read of the unchanged event came between the write and the edit
        const char* notes;
        int64_t seconds;
        bool otherCategory;
        int64_t rate;  // hundredths
        int64_t duration;
    } rows[] = {
        {"notes edited before the next read", false, "call with Ben", 3600, false, 12345, 3600},
        {"end moved before the next read", false, "", 5400, false, 12345, 5400},
        {"notes edited after a read", true, "call with Ben", 3600, false, 12345, 3600},
        {"end moved after a read", true, "", 5400, false, 12345, 5400},
        {"another category named before the next read", false, "review", 3600, true, 7000, 3600},
        {"another category named after a read", true, "review", 3600, true, 7000, 3600},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.row);
        auto s = acme->AddSession(start, 3600, QString(), design, Currency(), Currency(), QString(), true, false,
                                  nullptr, false, QString(), true, false);
        s->SetRate(Currency::fromCents(12345));
        // As the session's write of its event left it.
        const CalEvent written = event(QString(), 3600, design);
        s->SetiCalUID(written.GetUID());
        s->CalEventHash = written.GetHash();
        s->SetCalEventLastWrite(written.StartDate, written.EndDate);
        s->iCalNeedUpdate = false;
        s->CalendarChangesQueued = false;
        if (r.agreed)
            ASSERT_FALSE(s->UpdateFromCalEvent(written, false, false)) << "the unchanged event changes nothing";
        ASSERT_EQ(s->StoredRate(), Currency::fromCents(12345));

        const CalEvent edited = event(QString::fromUtf8(r.notes), r.seconds, r.otherCategory ? dev : design);
        ASSERT_TRUE(s->UpdateFromCalEvent(edited, false, false));
        flush();
        EXPECT_EQ(s->TheCategory(), r.otherCategory ? dev : design);
        EXPECT_EQ(s->StoredRate(), Currency::fromCents(r.rate));
        EXPECT_EQ(s->GetTimeUnrounded(), r.duration);
        if (*r.notes)
            EXPECT_TRUE(s->Comment().contains(QString::fromUtf8(r.notes))) << s->Comment().toStdString();
        s->Delete(false, nullptr, true, false);
    }
}

}  // namespace
