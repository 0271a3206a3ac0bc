// A calendar block that cannot be written fails the save like any other
// block: the program runs on and the file on disk stays as it was.
#include "integrations/calendar/ALCalendarKit.h"
#include "integrations/calendar/CalMac.h"
#include "integrations/calendar/CalendarKeeper.h"
#include "integrations/calendar/MemoryCalendarStore.h"
#include "platform/RuntimeException.h"
#include "tests/storage/datafile/LifeCycleFixture.h"

namespace {

struct FailingCal : CalMac {
    using CalMac::CalMac;
    void Write(DiskIO&) override { throw IOException(QStringLiteral("the link is in a bad state")); }
};

TEST_F(LifeCycleFixture, AFailingCalendarBlockFailsTheSaveAndKeepsTheFile) {
    auto store = MemoryCalendarStore::Create();
    store->PutCalendar("K-WORK", "Work");
    store->SetCalendarTakes("K-WORK", true, false);
    ALCalendarKit::detail::UseStoreForTests(store);
    auto keeper = std::make_shared<CalendarKeeper>();
    app->CalendarKeeper = keeper;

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
    app->CalendarKeeper.reset();
    ALCalendarKit::detail::UseStoreForTests(nullptr);
}

}  // namespace
