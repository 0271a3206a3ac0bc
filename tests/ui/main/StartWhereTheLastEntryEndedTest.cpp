// "Start where stopped..." after the user mended the entries behind it: the
// new timer starts where the last entry that still stands ends, so that the
// time it claims is time no kept entry already holds, and no more.
#include "tests/integrations/globalmenus/GlobalMenuFixture.h"
#include "tests/support/QtPrinters.h"
#include "tests/ui/ShellRecorder.h"

#include "platform/Date.h"
#include "ui/main/MainWindow.h"
#include "ui/main/RetroactiveEditMenu.h"

#include <QDateTime>
#include <QPointer>

#include <functional>

namespace {

class StartWhereTheLastEntryEnded : public WithShellRecorder<GlobalMenuFixture> {
public:
    void SetUp() override {
        GlobalMenuFixture::SetUp();
        app->Prefs->Rounding = QStringLiteral("none");
        design = project(QStringLiteral("Design"));
        app->Prefs->SetDefaultProject(design);
    }
    void TearDown() override {
        delete window.data();
        RetroactiveEditMenu::ParentWindow = nullptr;
        GlobalMenuFixture::TearDown();
    }
    // The clock at that local time of the test's day.
    void clockAt(int hour, int minute) {
        const QDate day = QDateTime::fromMSecsSinceEpoch(kStartMs).date();
        clock->setNow(QDateTime(day, QTime(hour, minute)).toMSecsSinceEpoch());
    }
    // A Design timer run from one local time to another and stopped.
    std::shared_ptr<Session> timed(int fromHour, int toHour) {
        clockAt(fromHour, 0);
        auto s = timing(design);
        clockAt(toHour, 0);
        s->StopTiming(true, true);
        flush();
        return s;
    }
    static QString clockTime(const Date& d) { return d.toQDateTime().time().toString(QStringLiteral("HH:mm")); }

    std::shared_ptr<Project> design;
    QPointer<MainWindow> window;
};

// Cases D6 to D8.
TEST_F(StartWhereTheLastEntryEnded, TheTimerStartsAtTheEndOfTheLastEntryKept) {
    struct Row {
        const char* name;
        std::function<void(StartWhereTheLastEntryEnded&)> entries;  // by 12:30
        const char* start;
        int64_t seconds;  // at 12:30
    };
    const Row rows[] = {
        {"the last entry stands", [](StartWhereTheLastEntryEnded& t) { t.timed(9, 10); }, "10:00", 9000},
        {"the last entry was deleted",
         [](StartWhereTheLastEntryEnded& t) {
             t.timed(9, 10);
             t.timed(10, 12)->Delete(true, nullptr, true, false);
         },
         "10:00", 9000},
        {"the last entry was cut to end at 11:00",
         [](StartWhereTheLastEntryEnded& t) {
             t.timed(9, 10);
             auto later = t.timed(10, 12);
             later->SetTime(3600);
             later->Update(true, false, std::nullopt, false);
         },
         "11:00", 5400},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        row.entries(*this);
        clockAt(12, 30);
        window = new MainWindow(design);
        flush();
        RetroactiveEditMenu::ParentWindow = window;
        RetroactiveEditMenu::StartFromLastSession();
        const auto started = window->CurrentSession();
        ASSERT_TRUE(started);
        EXPECT_TRUE(started->IsTiming());
        EXPECT_EQ(clockTime(started->TheDate()), QString::fromLatin1(row.start));
        EXPECT_EQ(started->GetTimeUnrounded(), row.seconds);
        window->StopTiming(std::shared_ptr<Session>());
        delete window.data();
        flush();
        for (const auto& s : design->GetAllSessions())
            if (!s->Deleted())
                s->Delete(true, nullptr, true, false);
        flush();
    }
}

}  // namespace
