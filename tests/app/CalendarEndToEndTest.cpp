// Calendar sync through the real program over a calendar folder: a project
// bound to a calendar imports an event another process wrote, and its own
// session is written back as an event file.
#include "tests/app/calendar/CalendarProgramFixture.h"

#include <QProcess>

namespace {

class CalendarEndToEnd : public CalendarProgramFixture {};

TEST_F(CalendarEndToEnd, AnOutsideEventComesInAndASessionGoesOut) {
    // Project "Garden Shed" (GS-12) reads from and writes to Work.
    const Shed made = makeShed();
    ASSERT_FALSE(HasFailure());
    const auto design = made.design;
    const auto shed = made.shed;
    EXPECT_TRUE(shed->iCalRead() && shed->CalendarIsWriteable());

    // Another process writes an event for today, 09:00-10:30.
    QProcess sh;
    sh.start("/bin/sh", {"-c", "printf 'BEGIN:VCALENDAR\\r\\nVERSION:2.0\\r\\nBEGIN:VEVENT\\r\\nUID:site-visit\\r\\n"
                               "DTSTART:20260310T090000Z\\r\\nDTEND:20260310T103000Z\\r\\n"
                               "SUMMARY:GS-12 site visit \xe2\x80\x94 [Design]\\r\\n"
                               "DESCRIPTION:poured the slab\\r\\nEND:VEVENT\\r\\nEND:VCALENDAR\\r\\n' > '" +
                                   root + "/work/site-visit.ics'"});
    ASSERT_TRUE(sh.waitForFinished(30000));
    std::shared_ptr<Session> visit;
    ASSERT_TRUE(waitUntil([&] {
        visit = app->SessionKeeper->GetSessionbyCalUID(QStringLiteral("site-visit"));
        return visit != nullptr;
    }, 30000)) << "the store's notice imports the event";
    EXPECT_EQ(visit->myProject(), shed);
    EXPECT_EQ(visit->DurationNotIncludingRunningTimer(), 5400);
    ASSERT_NE(visit->CategoryField(), nullptr);
    EXPECT_EQ(visit->CategoryField()->Name(), "Design");
    EXPECT_EQ(visit->Comment(), "GS-12 site visit: poured the slab");

    // A session of the project goes out as a new event file.
    auto framing = shed->AddSession(Date::now(), 1800, QStringLiteral("framing the walls"), design, Currency(),
                                    Currency(), QString(), true, false, nullptr, false, QString(), true, false);
    ASSERT_NE(framing, nullptr);
    framing->UpdateCalendar(true);
    const QString title = QStringLiteral("SUMMARY:Garden Shed \u2014 [Design]  framing the walls");
    ASSERT_TRUE(waitUntil([&] { return eventFiles().values().join('\n').contains(title); }, 30000))
        << eventFiles().values().join("\n----\n").toStdString();
    ASSERT_TRUE(waitUntil([&] { return !framing->iCalUID().isEmpty(); }, 10000));
    EXPECT_EQ(eventFiles().size(), 2);

    // Quit: the links stop and the data is saved.
    EXPECT_FALSE(app->Event_CancelClose());
}

}  // namespace
