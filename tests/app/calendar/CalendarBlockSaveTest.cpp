// The calendar side of the data file: a calendar block that cannot be written
// fails the save like any other block (the program runs on and the file on
// disk stays as it was), and projects read from a file are bound to their
// calendar again.
#include "integrations/calendar/ALCalendarKit.h"
#include "integrations/calendar/CalMac.h"
#include "integrations/calendar/CalendarKeeper.h"
#include "integrations/calendar/MemoryCalendarStore.h"
#include "model/stores/cSessionKeeper.h"
#include "platform/RuntimeException.h"
#include "tests/app/datafile/LifeCycleFixture.h"
#include "tests/support/WaitUntil.h"

namespace {

// A calendar store holding one writable calendar, "Work", and a calendar
// keeper in the application for as long as the test runs.
struct WorkCalendar {
    explicit WorkCalendar(Shell& app) : app(app) {
        store->PutCalendar("K-WORK", "Work");
        store->SetCalendarTakes("K-WORK", true, false);
        ALCalendarKit::detail::UseStoreForTests(store);
        keeper = std::make_shared<CalendarKeeper>();
        app.CalendarKeeper = keeper;
    }
    ~WorkCalendar() {
        app.CalendarKeeper.reset();
        ALCalendarKit::detail::UseStoreForTests(nullptr);
    }
    Shell& app;
    decltype(MemoryCalendarStore::Create()) store = MemoryCalendarStore::Create();
    std::shared_ptr<CalendarKeeper> keeper;
};

struct FailingCal : CalMac {
    using CalMac::CalMac;
    void Write(DiskIO&) override { throw IOException(QStringLiteral("the link is in a bad state")); }
};

TEST_F(LifeCycleFixture, AFailingCalendarBlockFailsTheSaveAndKeepsTheFile) {
    WorkCalendar calendars(*app);
    const auto& keeper = calendars.keeper;

    auto web = loadNewFile();
    const QByteArray before = bytesOf(dataPath());
    ASSERT_FALSE(before.isEmpty());
    auto failing = std::make_shared<FailingCal>("Work", "K-WORK");
    failing->AddProject(web);
    keeper->List(failing);
    addSession(web, 600, "unsaved work");
    const size_t sessions = web->GetAllSessions().size();

    LogCapture log;
    EXPECT_FALSE(File::SaveFile());
    EXPECT_EQ(bytesOf(dataPath()), before) << "byte for byte the old file";
    EXPECT_TRUE((log.msgs() + log.debugLog()).join('\n').contains("CalKeeper: Write"));
    EXPECT_EQ(web->GetAllSessions().size(), sessions) << "the data stays in memory";

    // Once the link is gone, the next save writes everything.
    keeper->EraseAll();
    EXPECT_TRUE(File::SaveFile());
    EXPECT_TRUE(bytesOf(dataPath()).contains("unsaved work"));
}

TEST_F(LifeCycleFixture, ProjectsReadFromTheFileAreBoundToTheirCalendar) {
    WorkCalendar calendars(*app);
    const auto& store = calendars.store;
    const auto& keeper = calendars.keeper;

    auto web = loadNewFile();
    web->SetCalendar("Work", QString(), true, true, true, Date::now());
    ASSERT_TRUE(File::SaveFile());
    const QString copy = dir->path() + QStringLiteral("/Copy.bwd");
    ASSERT_TRUE(QFile::copy(dataPath(), copy));

    File::EraseAllData();
    EXPECT_EQ(keeper->GetTotalCalendars(), 0);
    ASSERT_TRUE(File::OpenThisDocument(FolderItem(dataPath())));
    const auto reopened = app->ProjectKeeper->FindProject(QStringLiteral("Web"));
    ASSERT_NE(reopened, nullptr);
    ASSERT_NE(reopened, web);
    const auto work = keeper->GetiCal("Work");
    ASSERT_NE(work, nullptr);
    EXPECT_TRUE(work->IsValid());
    EXPECT_EQ(reopened->GetCalendar(), work);
    EXPECT_TRUE(reopened->CalendarIsWriteable());
    EXPECT_EQ(work->GetTotalProjects(), 1);

    // A merge reads the file through once into scratch stores first: none of
    // their projects joins the link, only the open data's.
    ImportStyle merge;
    merge.Style = 2;
    ASSERT_TRUE(File::ReadFile(copy, merge, false));
    EXPECT_EQ(work->GetTotalProjects(), 1);
    EXPECT_EQ(reopened->GetCalendar(), work);

    // Calendar sync works without binding the project again: an event comes
    // in as a session, a session goes out as an event.
    MemoryCalendarStore::EventValues v;
    v.uid = "E-AFTER-REOPEN";
    v.calendarUid = "K-WORK";
    v.title = "Site visit";
    v.start = Date::now();
    v.end = Date::fromUnixSeconds(v.start->UnixSeconds() + 1800, 0);
    store->PutEvent(v);
    store->NotifyEventAdded(v.uid);
    EXPECT_NE(app->SessionKeeper->GetSessionbyCalUID(v.uid), nullptr);
    auto framing = addSession(reopened, 600, "framing");
    reopened->UpdateCalendarWithSession(framing);
    ASSERT_TRUE(waitUntil([&] { return !framing->iCalUID().isEmpty(); }, 10000));
    EXPECT_TRUE(store->StoredEvent(framing->iCalUID()).has_value());

    keeper->EraseAll();
}

}  // namespace
