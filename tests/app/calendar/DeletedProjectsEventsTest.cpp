// A project deleted with its sessions, or a session deleted on another
// computer, takes the events out of the calendar the project writes to, as
// deleting a session here does, so that the deleted work never comes back as
// sessions of a project that reads that calendar; a calendar the project only
// reads keeps its events.
#include "tests/app/calendar/CalendarProgramFixture.h"

#include "core/changes/DataToFromSync.h"

namespace {
class DeletedProjectsEvents : public CalendarProgramFixture {
protected:
    // Half an hour of "framing the walls" in Garden Shed, written to Work.
    std::shared_ptr<Session> writtenFraming(const Shed& made) {
        return written(made.shed->AddSession(Date::now(), 1800, QStringLiteral("framing the walls"), made.design,
                                             Currency(), Currency(), QString(), true, false, nullptr, false,
                                             QString(), true, false));
    }
};
}  // namespace

TEST_F(DeletedProjectsEvents, GoWithTheProjectThatWroteThem) {
    // H2: "Garden Shed" reads and writes Work; its session is written as an
    // event there, beside an event another program wrote, which the project
    // read in. "Other" reads every event of Work.
    const Shed made = makeShed();
    ASSERT_FALSE(HasFailure());
    writeEvent(QStringLiteral("dentist"), "DTSTART:20260310T070000Z\r\nDTEND:20260310T073000Z\r\n"
                                          "SUMMARY:Dentist\r\n");
    const auto framing = writtenFraming(made);
    ASSERT_FALSE(HasFailure());
    const QString framingEvent = framing->iCalUID();
    ASSERT_FALSE(pathOf(framingEvent).isEmpty());
    auto other = std::make_shared<Project>(QStringLiteral("Other"), QString());
    app->ProjectKeeper->AddNewProject(other, true, false);

    ASSERT_TRUE(app->ProjectKeeper->Delete(made.shed));
    EXPECT_TRUE(waitUntil([&] { return pathOf(framingEvent).isEmpty(); }, 20000))
        << "the deleted session's event is still in Work";

    // Every event of Work read again by the project that takes them all.
    other->SetCalendar(QStringLiteral("Work"), QString(), true, false, true, std::nullopt);
    settle();
    other->ResynchWithICal();
    settle();
    const auto linked = app->SessionKeeper->GetSessionbyCalUID(framingEvent);
    EXPECT_TRUE(!linked || linked->Deleted()) << "the deleted work came back";
    for (const auto& s : app->SessionKeeper->GetAllSessions())
        EXPECT_FALSE(!s->Invisible() && s->Comment().contains(QStringLiteral("framing")))
            << s->Comment().toStdString() << " in " << (s->myProject() ? s->myProject()->Name().toStdString() : "");
    EXPECT_FALSE(pathOf(QStringLiteral("dentist")).isEmpty()) << "another program's event stays";
    EXPECT_FALSE(app->Event_CancelClose());
}

TEST_F(DeletedProjectsEvents, StayInACalendarTheProjectOnlyReads) {
    // A project that reads Work without writing to it took in an event
    // another program wrote; deleting the project leaves the event.
    const Shed made = makeShed();
    ASSERT_FALSE(HasFailure());
    made.shed->SetCalendar(QStringLiteral("Work"), QString(), true, false, false, std::nullopt);
    writeEvent(QStringLiteral("site-visit"), "DTSTART:20260310T090000Z\r\nDTEND:20260310T103000Z\r\n"
                                             "SUMMARY:GS-12 site visit\r\n");
    ASSERT_TRUE(importedAs(QStringLiteral("site-visit")));
    ASSERT_TRUE(app->ProjectKeeper->Delete(made.shed));
    settle();
    EXPECT_FALSE(pathOf(QStringLiteral("site-visit")).isEmpty());
    EXPECT_FALSE(app->Event_CancelClose());
}

TEST_F(DeletedProjectsEvents, ASessionDeletedOnAnotherComputerLeavesThisCalendarToo) {
    // The same for one session deleted on another computer: its deletion row
    // reaches this copy, whose project writes the session's event to Work.
    const Shed made = makeShed();
    ASSERT_FALSE(HasFailure());
    const auto framing = writtenFraming(made);
    ASSERT_FALSE(HasFailure());
    const QString framingEvent = framing->iCalUID();
    auto deletion = std::make_shared<DataToFromSync>(QStringLiteral("Session"), true);
    deletion->AddDataPublic(QStringLiteral("guid"), framing->UID);
    ASSERT_TRUE(app->SessionKeeper->ReceiveBC(QVariant::fromValue(deletion)));
    EXPECT_TRUE(framing->Deleted());
    EXPECT_TRUE(waitUntil([&] { return pathOf(framingEvent).isEmpty(); }, 20000))
        << "the deleted session's event is still in Work";
    EXPECT_FALSE(app->Event_CancelClose());

    // The next start reads the whole calendar again: nothing comes back.
    ASSERT_NO_FATAL_FAILURE(startAgain());
    const auto shed = app->ProjectKeeper->FindProject(QStringLiteral("Garden Shed"));
    ASSERT_TRUE(shed);
    shed->ResynchWithICal();
    settle();
    for (const auto& s : app->SessionKeeper->GetAllSessions())
        EXPECT_FALSE(!s->Invisible() && s->Comment().contains(QStringLiteral("framing")))
            << s->Comment().toStdString() << " came back";
    EXPECT_FALSE(app->Event_CancelClose());
}
