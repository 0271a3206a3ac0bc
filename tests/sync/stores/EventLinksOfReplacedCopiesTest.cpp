// A stored session replaced by a later copy of itself (as a data file read
// again, a merge or a phone brings one) whose calendar link differs: the
// event the older copy stood for no longer leads to the session, so neither
// a read of the calendar nor an incoming import of that event acts on work
// that now stands for another event or for none.

#include "tests/model/RecordingCalendar.h"
#include "tests/sync/CloudRecordsFixture.h"

#include "core/changes/DataToFromSync.h"
#include "core/utils/UtilsDates.h"

namespace {

class EventLinksOfReplacedCopies : public CloudRecordsFixture {
public:
    void SetUp() override {
        CloudRecordsFixture::SetUp();
        app->Prefs->StopOthers = 0;
        me();
        app->EmployeeKeeper->ConvertLocalEmployeeToCloud(42);
        acme = newProject(QStringLiteral("Acme"));
    }
    cSessionKeeper& store() { return *app->SessionKeeper; }

    // A copy of a stored session built elsewhere, linked to `event`, a minute
    // newer; not yet offered to the store.
    std::shared_ptr<Session> laterCopyOf(const std::shared_ptr<Session>& older, const QString& event) {
        advance(60);
        auto held = app->SessionKeeper;
        app->SessionKeeper.reset();
        auto copy = Session::Create(nullptr, older->UID, false);
        copy->SetComment(older->Comment());
        copy->SetTime(older->GetTimeUnrounded());
        copy->SetiCalUID(event);
        copy->SetLastModified(Date::now());
        app->SessionKeeper = held;
        return copy;
    }

    // Another computer's import of `event`, under a UID lower than any of
    // this computer's: of two imports of one event, the lower gives way.
    std::shared_ptr<DataToFromSync> importRow(const QString& uid, const QString& event) {
        auto r = std::make_shared<DataToFromSync>(QStringLiteral("Session"), false);
        const qint64 start = qint64(Utils::GetUnixTimeFromDate(Date::now())) - 7200;
        r->AddDataPublic("guid", uid);
        r->AddDataPublic("project_guid", acme->UID());
        r->AddDataPublic("employee_guid", QStringLiteral("42"));
        r->AddDataPublic("date", QString::number(start));
        r->AddDataPublic("duration", QStringLiteral("900"));
        r->AddDataPublic("last_modified", QString::number(start));
        r->AddDataPublic("notes", QStringLiteral("their import"));
        r->AddDataPublic("expense", QVariant());
        r->AddDataPublic("rate", QStringLiteral("0"));
        r->AddDataPublic("billed", QStringLiteral("0"));
        r->AddDataPrivate("cal_event_uid", event);
        r->AddDataPrivate("cal_event_created_by_bellwick", QStringLiteral("0"));
        return r;
    }

    std::shared_ptr<Project> acme;
};

// A5
TEST_F(EventLinksOfReplacedCopies, TheOldEventNoLongerLeadsToTheNewerCopy) {
    const struct {
        const char* row;
        const char* newEvent;  // the newer copy's link; "" for none
        bool oldEventLeadsToIt;
    } rows[] = {
        {"the newer copy stands for another event", "EVENT-2", false},
        {"the newer copy stands for no event", "", false},
        {"the newer copy stands for the same event", "EVENT-1", true},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.row);
        store().EraseAll();
        auto older = newSession(acme, 3600, QStringLiteral("review"));
        older->SetiCalUID(QStringLiteral("EVENT-1"));
        const QString uid = older->UID;
        const QString newEvent = QString::fromUtf8(r.newEvent);
        auto newer = laterCopyOf(older, newEvent);
        ASSERT_TRUE(store().AddSession(newer));
        flush();
        ASSERT_EQ(store().GetSession(uid), newer);

        EXPECT_EQ(store().GetSessionbyCalUID(QStringLiteral("EVENT-1")),
                  r.oldEventLeadsToIt ? newer : nullptr);
        if (!newEvent.isEmpty())
            EXPECT_EQ(store().GetSessionbyCalUID(newEvent), newer);
    }
}

// A5: what the old link would have done. Another computer's import of the
// event the older copy stood for is not a copy of this session, which now
// stands for another event: both stay, whichever of the two UIDs is higher
// (of two imports of one event the lower gives way, so the old link would
// either drop their import or delete this session).
TEST_F(EventLinksOfReplacedCopies, AnImportOfTheOldEventDeletesNoWork) {
    for (const char* theirs : {"A-1", "Z-1"}) {
        SCOPED_TRACE(theirs);
        store().EraseAll();
        auto older = newSession(acme, 3600, QStringLiteral("review"));
        older->SetiCalUID(QStringLiteral("EVENT-1"));
        const QString uid = older->UID;
        auto newer = laterCopyOf(older, QStringLiteral("EVENT-2"));
        ASSERT_TRUE(store().AddSession(newer));
        flush();

        const QString rowUID = QString::fromLatin1(theirs);
        EXPECT_TRUE(store().ReceiveBC(QVariant::fromValue(importRow(rowUID, QStringLiteral("EVENT-1")))));
        flush();
        EXPECT_EQ(store().GetSession(uid), newer) << "this computer's session is kept";
        EXPECT_FALSE(newer->Deleted());
        EXPECT_EQ(newer->GetTimeUnrounded(), 3600);
        const auto imported = store().GetSession(rowUID);
        EXPECT_TRUE(imported) << "their import comes in";
        if (imported)
            EXPECT_EQ(imported->GetTimeUnrounded(), 900);
        EXPECT_EQ(store().GetSessionbyCalUID(QStringLiteral("EVENT-1")), imported);
        EXPECT_EQ(store().GetSessionbyCalUID(QStringLiteral("EVENT-2")), newer);
    }
}

}  // namespace

namespace {

// A1: merging the project of a session imported from a calendar into
// another project bound to that calendar, and that one into a third, moves
// the session and keeps its event leading to it; deleting it then leaves the
// event leading to the erased session, and the undo to the live one in the
// last project. (Between projects of different calendars a move lets go of
// the event on purpose.)
TEST_F(EventLinksOfReplacedCopies, AnEventFollowsItsSessionThroughMerges) {
    app->CalendarKeeper = std::make_shared<RecordingCalendars>();
    auto second = newProject(QStringLiteral("Second"));
    auto third = newProject(QStringLiteral("Third"));
    for (const auto& p : {acme, second, third})
        p->SetCalendar(QStringLiteral("Work"), QString(), true, false, true, std::nullopt);
    auto s = acme->AddSession(Date::now(), 1800, QStringLiteral("call"), nullptr, Currency(), Currency(), QString(),
                              true, false, nullptr, false, QStringLiteral("EVENT-M"), false, false);
    ASSERT_EQ(store().GetSessionbyCalUID(QStringLiteral("EVENT-M")), s);
    app->ProjectKeeper->MergeProjects(second, acme);
    flush();
    app->ProjectKeeper->MergeProjects(third, second);
    flush();
    EXPECT_EQ(s->myProject(), third);
    EXPECT_EQ(s->iCalUID(), QStringLiteral("EVENT-M"));
    EXPECT_EQ(store().GetSessionbyCalUID(QStringLiteral("event-m")), s);
    EXPECT_EQ(store().GetSession(s->UID), s);

    s->Delete(true, nullptr, true, false);
    EXPECT_EQ(store().GetSessionbyCalUID(QStringLiteral("EVENT-M")), s);
    EXPECT_TRUE(s->Deleted());
    s->UnDelete();
    flush();
    EXPECT_EQ(store().GetSessionbyCalUID(QStringLiteral("EVENT-M")), s);
    EXPECT_FALSE(s->Deleted());
    EXPECT_EQ(std::count(third->Sessions.begin(), third->Sessions.end(), s), 1);
    app->CalendarKeeper.reset();
}

}  // namespace
