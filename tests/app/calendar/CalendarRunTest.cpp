// A whole run of calendar sync through the real program over a calendar
// folder: an imported session edited and written back after the write delay,
// a timed session written and deleted, the one-time messages for events that
// are not imported, the calendar block of a save, and a restart after the
// calendar was renamed.
#include "tests/app/calendar/CalendarProgramFixture.h"

#include "integrations/calendar/ALCalendarStore.h"

#include <QFileInfo>

namespace {

class CalendarRun : public CalendarProgramFixture {};

TEST_F(CalendarRun, EditDeleteMessagesSaveAndRestartAfterARename) {
    // "Garden Shed" (GS-12) reads from and writes to Work.
    const Shed made = makeShed();
    ASSERT_FALSE(HasFailure());
    const auto design = made.design;
    const auto shed = made.shed;

    // An outside event today (the clock's 2026-03-10, offset 0), 10:00-11:30.
    writeEvent("site-visit", "DTSTART:20260310T100000Z\r\nDTEND:20260310T113000Z\r\n"
                             "SUMMARY:GS-12 site visit \xe2\x80\x94 [Design]\r\nDESCRIPTION:poured the slab\r\n");
    const auto visit = importedAs(QStringLiteral("site-visit"));
    ASSERT_NE(visit, nullptr);
    EXPECT_EQ(visit->DurationNotIncludingRunningTimer(), 5400);
    EXPECT_EQ(visit->Comment(), "GS-12 site visit: poured the slab");

    // Its notes edited: after the write delay the event follows, its title
    // keeping the words another program wrote.
    visit->SetComment(QStringLiteral("GS-12 site visit: poured the slab and set the posts"));
    advance(4);
    ASSERT_TRUE(waitUntil([&] { return eventOf("site-visit").contains("set the posts"); }, 20000))
        << eventOf("site-visit").toStdString();
    EXPECT_TRUE(eventOf("site-visit").contains(QStringLiteral("SUMMARY:GS-12 site visit \u2014")));
    EXPECT_EQ(visit->DurationNotIncludingRunningTimer(), 5400);

    // A session timed in Design and stopped goes out as a new event.
    auto timed = shed->AddSession(Date::now(), 0, QStringLiteral("laying the roof"), design, Currency(), Currency(),
                                  QString(), true, false, nullptr, false, QString(), true, false);
    ASSERT_NE(timed, nullptr);
    timed->StartTiming(false);
    advance(1800);
    timed->StopTiming(true, true);
    advance(4);
    ASSERT_TRUE(waitUntil([&] { return !timed->iCalUID().isEmpty(); }, 20000));
    const QString timedUid = timed->iCalUID();
    EXPECT_TRUE(eventOf(timedUid).contains(QStringLiteral("SUMMARY:Garden Shed \u2014 [Design]  laying the roof")))
        << eventOf(timedUid).toStdString();
    EXPECT_EQ(eventFiles().size(), 2);

    // Deleted: its event file goes.
    timed->Delete(true, nullptr, false, false);
    EXPECT_TRUE(waitUntil([&] { return eventOf(timedUid).isEmpty(); }, 10000));
    EXPECT_EQ(eventFiles().size(), 1);

    // An all-day and a repeating event: one message each, once.
    writeEvent("holiday", "DTSTART;VALUE=DATE:20260310\r\nDTEND;VALUE=DATE:20260311\r\nSUMMARY:GS-12 closed\r\n");
    writeEvent("standup", "DTSTART:20260310T080000Z\r\nDTEND:20260310T081500Z\r\n"
                          "RRULE:FREQ=DAILY;COUNT=5\r\nSUMMARY:GS-12 standup\r\n");
    ASSERT_TRUE(waitUntil([&] { return shown.size() == 2; }, 20000)) << shown.join("\n").toStdString();
    writeEvent("holiday-2", "DTSTART;VALUE=DATE:20260309\r\nDTEND;VALUE=DATE:20260310\r\nSUMMARY:GS-12 closed\r\n");
    writeEvent("standup-2", "DTSTART:20260310T081500Z\r\nDTEND:20260310T083000Z\r\n"
                            "RRULE:FREQ=WEEKLY;COUNT=5\r\nSUMMARY:GS-12 review\r\n");
    app->CalendarKeeper->GetOrMakeCalendar("Work", QString())->ReadCalUpdateProjectsForced(Date());
    settle();
    ASSERT_EQ(shown.size(), 2);
    EXPECT_TRUE(shown[0].startsWith("Bellwick did not import an all day event from the calendar Work.") ||
                shown[1].startsWith("Bellwick did not import an all day event from the calendar Work."));
    EXPECT_TRUE(shown.join('\n').contains("Bellwick did not import an a recurring event from the calendar Work."));
    EXPECT_FALSE(app->Prefs->MsgDidNotImportAllDayCalendarEvent);
    EXPECT_FALSE(app->Prefs->MsgDidNotImportRecurringCalendarEvent);
    for (const char* uid : {"holiday", "standup", "holiday-2", "standup-2"})
        EXPECT_EQ(app->SessionKeeper->GetSessionbyCalUID(QString::fromLatin1(uid)), nullptr) << uid;

    // File > Save: the calendar block names Work and its key. Quit.
    ASSERT_TRUE(File::SaveFile());
    EXPECT_EQ(calendarBlock(bytesOf(dataPath())),
              QStringList({"###Number of calendars used:", "1", "Work", "work"}));
    const qsizetype sessionsBefore = sessionCount();
    EXPECT_FALSE(app->Event_CancelClose());

    // The calendar program renames Work; the program starts again.
    const auto calendar = ALCalendarKit::GetStore()->CalendarWithUID(QStringLiteral("work"));
    ASSERT_NE(calendar, nullptr);
    calendar->setTitle(QStringLiteral("Work Projects"));
    ASSERT_TRUE(calendar->Save());
    QMap<QString, QDateTime> written;
    for (const QString& path : eventFiles().keys())
        written.insert(path, QFileInfo(path).lastModified());
    ASSERT_EQ(written.size(), 5);

    startAgain();
    settle();
    const auto again = app->ProjectKeeper->FindProject(QStringLiteral("Garden Shed"));
    ASSERT_NE(again, nullptr);
    auto* keeper = dynamic_cast<CalendarKeeper*>(app->CalendarKeeper.get());
    ASSERT_NE(keeper, nullptr);
    const auto link = keeper->GetiCal(QStringLiteral("Work Projects"));
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(again->GetCalendar(), link) << "still bound";
    EXPECT_EQ(again->iCalName(), "Work Projects");
    EXPECT_TRUE(again->CalendarIsWriteable());
    EXPECT_EQ(link->GetTotalProjects(), 1);
    EXPECT_EQ(sessionCount(), sessionsBefore) << "nothing imported twice";
    const auto visitAgain = app->SessionKeeper->GetSessionbyCalUID(QStringLiteral("site-visit"));
    ASSERT_NE(visitAgain, nullptr);
    EXPECT_EQ(visitAgain->Comment(), "GS-12 site visit: poured the slab and set the posts");
    for (auto it = written.cbegin(); it != written.cend(); ++it)
        EXPECT_EQ(QFileInfo(it.key()).lastModified(), it.value()) << "rewritten: " << it.key().toStdString();
    EXPECT_EQ(eventFiles().size(), 5);
    EXPECT_FALSE(app->Event_CancelClose());
}

// Notes written into an event come back from the calendar as they were: a
// read of the calendar after the write leaves every session's notes as the
// user wrote them, through a save and a new start too.
TEST_F(CalendarRun, NotesWrittenToTheCalendarComeBackUntouched) {
    const Shed made = makeShed();
    ASSERT_FALSE(HasFailure());
    const struct {
        const char* name;
        QString notes;
    } rows[] = {
        {"CR LF", QStringLiteral("call Ann\r\nsend the offer")},
        {"a lone CR", QStringLiteral("call Ann\rsend the offer")},
        {"blanks and a tab at both ends", QStringLiteral(" \tindented notes\t ")},
        {"line separator and no-break space", QString::fromUtf16(u"one\u2028two\u00A0three")},
        {"beyond the BMP", QString::fromUtf16(u"\U0001F600 done")},
    };
    std::vector<std::shared_ptr<Session>> sessions;
    for (const auto& row : rows) {
        auto s = made.shed->AddSession(Date::now(), 1800, row.notes, made.design, Currency(), Currency(), QString(),
                                       true, false, nullptr, false, QString(), true, false);
        ASSERT_NE(s, nullptr) << row.name;
        s->UpdateCalendar(true);
        sessions.push_back(s);
    }
    for (const auto& s : sessions)
        ASSERT_TRUE(waitUntil([&] { return !s->iCalUID().isEmpty(); }, 20000)) << s->Comment().toStdString();
    advance(60);
    app->CalendarKeeper->GetOrMakeCalendar("Work", QString())->ReadCalUpdateProjectsForced(Date());
    settle();
    for (size_t i = 0; i < sessions.size(); ++i)
        EXPECT_EQ(sessions[i]->Comment().toStdString(), rows[i].notes.toStdString()) << rows[i].name;

    ASSERT_TRUE(File::SaveFile());
    startAgain();
    settle();
    app->CalendarKeeper->GetOrMakeCalendar("Work", QString())->ReadCalUpdateProjectsForced(Date());
    settle();
    for (size_t i = 0; i < sessions.size(); ++i) {
        const auto again = app->SessionKeeper->GetSessionbyCalUID(sessions[i]->iCalUID());
        ASSERT_NE(again, nullptr) << rows[i].name;
        EXPECT_EQ(again->Comment().toStdString(), rows[i].notes.toStdString()) << rows[i].name << ", after a new start";
    }
    EXPECT_FALSE(app->Event_CancelClose());
}

}  // namespace
