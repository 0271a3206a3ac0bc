// Edit > Remove Identical Sessions and Expenses meets a session imported from
// a calendar event and an identical one typed by hand, linked to no event.
// Whichever of the two goes, the work stays once in the program and once in
// the calendar, and the session kept goes on following the event.
#include "tests/app/calendar/CalendarProgramFixture.h"

namespace {

struct TypedCopyRow {
    const char* what;
    const char* typedUID;  // below or above any "S-" and a GUID
    bool importKept;
};

class IdenticalSessionsOfWhichOneHoldsAnEvent : public CalendarProgramFixture,
                                                public ::testing::WithParamInterface<TypedCopyRow> {};

TEST_P(IdenticalSessionsOfWhichOneHoldsAnEvent, TheKeptSessionFollowsTheEvent) {
    const TypedCopyRow& r = GetParam();
    const Shed made = makeShed();
    ASSERT_FALSE(HasFailure());

    writeEvent("survey", "DTSTART:20260310T090000Z\r\nDTEND:20260310T103000Z\r\n"
                         "SUMMARY:GS-12 survey\r\nDESCRIPTION:measured the plot\r\n");
    const auto imported = importedAs(QStringLiteral("survey"));
    ASSERT_NE(imported, nullptr);
    const QString notes = imported->Comment();
    ASSERT_TRUE(notes.contains(QStringLiteral("measured the plot"))) << notes.toStdString();
    // The same work typed by hand: no event of its own.
    const auto typed = made.shed->AddSession(
        imported->TheDate(), imported->DurationNotIncludingRunningTimer(), notes, imported->TheCategory(),
        Currency(), Currency(), QString::fromLatin1(r.typedUID), true, false, imported->Employee(), false,
        QString(), true, false);
    ASSERT_NE(typed, nullptr);
    settle();

    ASSERT_EQ(app->SessionKeeper->RemoveDuplicates(), 1);
    const auto kept = r.importKept ? imported : typed;
    const auto removed = r.importKept ? typed : imported;
    EXPECT_TRUE(removed->Deleted());
    ASSERT_FALSE(kept->Deleted());
    settle();

    EXPECT_FALSE(pathOf(QStringLiteral("survey")).isEmpty()) << "the event was taken out of the calendar";
    EXPECT_EQ(app->SessionKeeper->GetSessionbyCalUID(QStringLiteral("survey")), kept);

    // The event changed in the calendar: the kept session takes the change,
    // and no second session comes of it.
    writeEvent("survey", "DTSTART:20260310T090000Z\r\nDTEND:20260310T110000Z\r\n"
                         "LAST-MODIFIED:20260310T120000Z\r\nSEQUENCE:1\r\n"
                         "SUMMARY:GS-12 survey\r\nDESCRIPTION:measured the plot and pegged it out\r\n");
    app->CalendarKeeper->GetOrMakeCalendar("Work", QString())->ReadCalUpdateProjectsForced(Date());
    EXPECT_TRUE(waitUntil([&] { return kept->DurationNotIncludingRunningTimer() == 7200; }, 20000))
        << "the kept session no longer follows the event: " << kept->DurationNotIncludingRunningTimer();
    settle();
    int surveys = 0;
    for (const auto& s : app->SessionKeeper->GetAllSessions())
        if (!s->Invisible() && s->Comment().contains(QStringLiteral("measured the plot")))
            ++surveys;
    EXPECT_EQ(surveys, 1);
    EXPECT_FALSE(kept->Deleted());
}

INSTANTIATE_TEST_SUITE_P(
    WhicheverGoes, IdenticalSessionsOfWhichOneHoldsAnEvent,
    ::testing::Values(TypedCopyRow{"the typed one has the lower UID and goes", "S-00000000-0000-0000-0000-000000000001",
                                   true},
                      TypedCopyRow{"the import has the lower UID and goes", "S-ZZZZZZZZ-0000-0000-0000-000000000001",
                                   false}),
    [](const auto& info) { return info.param.importKept ? std::string("TypedGoes") : std::string("ImportGoes"); });

}  // namespace
