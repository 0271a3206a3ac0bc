// Two sessions linked to one calendar event: the import of an event here and
// another computer's import of the same event from the shared calendar (in a
// merged file, or as a cloud row). Edit > Remove Identical Sessions and
// Expenses, or the cloud row's duplicate check, keeps one of them; the event
// is the kept one's as much as the removed one's, so it stays in the calendar
// and the kept session goes on following it.
#include "tests/app/calendar/CalendarProgramFixture.h"

#include "core/changes/DataToFromSync.h"
#include "core/utils/UtilsDates.h"
#include "model/employee/cEmployee.h"
#include "model/stores/cEmployeeKeeper.h"

namespace {

struct CopyRow {
    const char* what;
    const char* copyUID;  // below or above any "S-" and a GUID
    bool importKept;
};

class CopiesOfOneImportedEvent : public CalendarProgramFixture, public ::testing::WithParamInterface<CopyRow> {};

TEST_P(CopiesOfOneImportedEvent, RemovingTheCopyLeavesTheEventToTheKeptSession) {
    const CopyRow& r = GetParam();
    {
        const Shed made = makeShed();
        ASSERT_FALSE(HasFailure());

        writeEvent("site-visit", "DTSTART:20260310T090000Z\r\nDTEND:20260310T103000Z\r\n"
                                 "SUMMARY:GS-12 site visit\r\nDESCRIPTION:poured the slab\r\n");
        const auto imported = importedAs(QStringLiteral("site-visit"));
        ASSERT_NE(imported, nullptr);
        const QString notes = imported->Comment();
        ASSERT_TRUE(notes.contains(QStringLiteral("poured the slab"))) << notes.toStdString();
        const auto copy = made.shed->AddSession(
            imported->TheDate(), imported->DurationNotIncludingRunningTimer(), notes, imported->TheCategory(),
            Currency(), Currency(), QString::fromLatin1(r.copyUID), true, false, imported->Employee(), false,
            imported->iCalUID(), false, false);
        ASSERT_NE(copy, nullptr);
        settle();

        EXPECT_EQ(app->SessionKeeper->RemoveDuplicates(), 1);
        const auto kept = r.importKept ? imported : copy;
        const auto removed = r.importKept ? copy : imported;
        EXPECT_TRUE(removed->Deleted());
        ASSERT_FALSE(kept->Deleted());
        settle();

        EXPECT_FALSE(pathOf(QStringLiteral("site-visit")).isEmpty())
            << "the event of the kept session was taken out of the calendar";
        EXPECT_EQ(app->SessionKeeper->GetSessionbyCalUID(QStringLiteral("site-visit")), kept);
        EXPECT_EQ(kept->iCalUID(), QStringLiteral("site-visit"));

        // The event changed in the calendar: the kept session takes the
        // change, and no second session comes of it.
        writeEvent("site-visit", "DTSTART:20260310T090000Z\r\nDTEND:20260310T110000Z\r\n"
                                 "LAST-MODIFIED:20260310T120000Z\r\nSEQUENCE:1\r\n"
                                 "SUMMARY:GS-12 site visit\r\nDESCRIPTION:poured the slab and set the posts\r\n");
        app->CalendarKeeper->GetOrMakeCalendar("Work", QString())->ReadCalUpdateProjectsForced(Date());
        EXPECT_TRUE(waitUntil([&] { return kept->DurationNotIncludingRunningTimer() == 7200; }, 20000))
            << "the kept session no longer follows its event: " << kept->DurationNotIncludingRunningTimer();
        settle();
        int visits = 0;
        for (const auto& s : app->SessionKeeper->GetAllSessions())
            if (!s->Invisible() && s->Comment().contains(QStringLiteral("poured the slab")))
                ++visits;
        EXPECT_EQ(visits, 1);
        EXPECT_FALSE(kept->Deleted());
    }
}

// The other computer's import arrives as a cloud row: this computer's import
// gives way to it (the row's UID is the higher, or the sender wrote the
// event), and the row's session takes the event over: a later change of the
// event in the calendar (its end moved from 10:30 to 11:00) reaches it.
TEST_F(CopiesOfOneImportedEvent, AnImportGivingWayToACloudRowLeavesTheEventToTheRowsSession) {
    const struct {
        const char* what;
        const char* madeBySender;
    } rows[] = {
        {"two imports, ours the lower UID", "0"},
        {"the sender wrote the event", "1"},
    };
    const Shed made = makeShed();
    ASSERT_FALSE(HasFailure());
    const auto me = app->EmployeeKeeper->GetCurrentEmployee();
    ASSERT_TRUE(me);
    int n = 0;
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        const QString event = QStringLiteral("visit-%1").arg(++n);
        const QString notes = QStringLiteral("poured slab %1").arg(n);
        writeEvent(event, "DTSTART:20260310T090000Z\r\nDTEND:20260310T103000Z\r\n"
                          "SUMMARY:GS-12 site visit\r\nDESCRIPTION:" + notes.toUtf8() + "\r\n");
        const auto local = importedAs(event);
        ASSERT_NE(local, nullptr);
        const QString rowUID = QStringLiteral("S-ZZZZZZZZ-0000-0000-0000-00000000000%1").arg(n);
        auto row = std::make_shared<DataToFromSync>(QStringLiteral("Session"), false);
        const QString start = QString::number(qint64(Utils::GetUnixTimeFromDate(local->TheDate())));
        row->AddDataPublic("guid", rowUID);
        row->AddDataPublic("project_guid", made.shed->UID());
        row->AddDataPublic("category_guid", local->TheCategory() ? local->TheCategory()->UID() : QString());
        row->AddDataPublic("employee_guid", me->UID);
        row->AddDataPublic("date", start);
        row->AddDataPublic("duration", QStringLiteral("5400"));
        row->AddDataPublic("last_modified", start);
        row->AddDataPublic("notes", local->Comment());
        row->AddDataPublic("expense", QVariant());
        row->AddDataPublic("rate", QStringLiteral("0"));
        row->AddDataPublic("billed", QStringLiteral("0"));
        row->AddDataPrivate("cal_event_uid", event);
        row->AddDataPrivate("cal_event_created_by_bellwick", QString::fromLatin1(r.madeBySender));
        ASSERT_TRUE(app->SessionKeeper->ReceiveBC(QVariant::fromValue(row)));
        settle();
        EXPECT_TRUE(local->Deleted());
        const auto applied = app->SessionKeeper->GetSession(rowUID);
        ASSERT_NE(applied, nullptr);
        EXPECT_FALSE(pathOf(event).isEmpty()) << "the event was taken out of the calendar";
        EXPECT_EQ(app->SessionKeeper->GetSessionbyCalUID(event), applied);

        writeEvent(event, "DTSTART:20260310T090000Z\r\nDTEND:20260310T110000Z\r\n"
                          "LAST-MODIFIED:20260310T120000Z\r\nSEQUENCE:1\r\n"
                          "SUMMARY:GS-12 site visit\r\nDESCRIPTION:" + notes.toUtf8() + " and the posts\r\n");
        app->CalendarKeeper->GetOrMakeCalendar("Work", QString())->ReadCalUpdateProjectsForced(Date());
        EXPECT_TRUE(waitUntil([&] { return applied->DurationNotIncludingRunningTimer() == 7200; }, 20000))
            << "the row's session does not follow the event: " << applied->DurationNotIncludingRunningTimer();
        settle();
        int visits = 0;
        for (const auto& s : app->SessionKeeper->GetAllSessions())
            if (!s->Invisible() && s->Comment().contains(notes))
                ++visits;
        EXPECT_EQ(visits, 1);
    }
}

INSTANTIATE_TEST_SUITE_P(
    WhicheverGoes, CopiesOfOneImportedEvent,
    ::testing::Values(CopyRow{"the copy has the lower UID and goes", "S-00000000-0000-0000-0000-000000000001", true},
                      CopyRow{"the import has the lower UID and goes", "S-ZZZZZZZZ-0000-0000-0000-000000000001",
                              false}),
    [](const auto& info) { return info.param.importKept ? std::string("CopyGoes") : std::string("ImportGoes"); });

}  // namespace
