// Calendar sync through the real program over a calendar folder: a project
// bound to a calendar imports an event another process wrote, and its own
// session is written back as an event file.
#include "tests/storage/datafile/LifeCycleFixture.h"

#include "integrations/calendar/ALCalendarKit.h"
#include "integrations/calendar/CalMac.h"
#include "integrations/calendar/CalendarKeeper.h"
#include "integrations/calendar/FolderCalendarStore.h"
#include "model/category/Category.h"
#include "tests/support/WaitUntil.h"

#include <QDirIterator>
#include <QProcess>

namespace {

class CalendarEndToEnd : public LifeCycleFixture {
protected:
    void SetUp() override {
        LifeCycleFixture::SetUp();
        root = dir->path() + QStringLiteral("/calendars");
        QDir().mkpath(root + QStringLiteral("/work"));
        writeText(root + QStringLiteral("/work/displayname"), "Work");
        ALCalendarKit::detail::UseStoreForTests(FolderCalendarStore::Open(root));
    }
    void TearDown() override {
        ALCalendarKit::detail::UseStoreForTests(nullptr);
        LifeCycleFixture::TearDown();
    }
    // The texts of the event files in the calendar.
    QStringList eventFiles() const {
        QStringList texts;
        QDirIterator it(root + QStringLiteral("/work"), {QStringLiteral("*.ics")}, QDir::Files);
        while (it.hasNext())
            texts << QString::fromUtf8(bytesOf(it.next()));
        return texts;
    }

    QString root;
};

TEST_F(CalendarEndToEnd, AnOutsideEventComesInAndASessionGoesOut) {
    // Project "Garden Shed" (GS-12) reads from and writes to Work.
    app->CreateDefaultData();
    auto design = Category::make(QStringLiteral("Design"), Currency(), 0x112233, QString());
    app->CatKeeper->AddNewCategory(design, true);
    auto shed = std::make_shared<Project>(QStringLiteral("Garden Shed"), QString());
    app->ProjectKeeper->AddNewProject(shed, true, false);
    shed->SetJobNumber(QStringLiteral("GS-12"));
    shed->SetCalendar(QStringLiteral("Work"), QString(), true, true, false, Date::now());
    app->AfterDataCreated();
    ASSERT_TRUE(File::SaveFile());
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
    ASSERT_TRUE(waitUntil([&] { return eventFiles().join('\n').contains(title); }, 30000))
        << eventFiles().join("\n----\n").toStdString();
    ASSERT_TRUE(waitUntil([&] { return !framing->iCalUID().isEmpty(); }, 10000));
    EXPECT_EQ(eventFiles().size(), 2);

    // Quit: the links stop and the data is saved.
    EXPECT_FALSE(app->Event_CancelClose());
}

}  // namespace
