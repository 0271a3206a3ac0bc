// A whole run of calendar sync through the real program over a calendar
// folder: an imported session edited and written back after the write delay,
// a timed session written and deleted, the one-time messages for events that
// are not imported, the calendar block of a save, and a restart after the
// calendar was renamed.
#include "core/diagnostics/MsgBoxThreadSafe.h"
#include "core/diagnostics/ThreadKeeper.h"
#include "integrations/calendar/ALCalendarKit.h"
#include "integrations/calendar/ALCalendarStore.h"
#include "integrations/calendar/CalMac.h"
#include "integrations/calendar/CalendarKeeper.h"
#include "integrations/calendar/FolderCalendarStore.h"
#include "model/category/Category.h"
#include "tests/storage/datafile/LifeCycleFixture.h"
#include "tests/support/WaitUntil.h"

#include <QDirIterator>
#include <QFileInfo>

namespace {

class CalendarRun : public LifeCycleFixture {
protected:
    void SetUp() override {
        LifeCycleFixture::SetUp();
        root = dir->path() + QStringLiteral("/calendars");
        QDir().mkpath(root + QStringLiteral("/work"));
        writeText(root + QStringLiteral("/work/displayname"), "Work");
        ALCalendarKit::detail::UseStoreForTests(FolderCalendarStore::Open(root));
        ModuleMsgBoxThreadSafe::setPresenter([this](const QString& m) { shown << m; });
    }
    void TearDown() override {
        ModuleMsgBoxThreadSafe::setPresenter(nullptr);
        ALCalendarKit::detail::UseStoreForTests(nullptr);
        LifeCycleFixture::TearDown();
        // The quit stopped the worker threads; the next test starts them.
        ThreadKeeper::RestartThreads();
    }
    // The event files of the calendar: path to text.
    QMap<QString, QString> eventFiles() const {
        QMap<QString, QString> files;
        QDirIterator it(root + QStringLiteral("/work"), {QStringLiteral("*.ics")}, QDir::Files);
        while (it.hasNext()) {
            const QString path = it.next();
            files.insert(path, QString::fromUtf8(bytesOf(path)));
        }
        return files;
    }
    // The one event file whose text holds the uid.
    QString eventOf(const QString& uid) const {
        for (const QString& text : eventFiles()) {
            if (text.contains(QStringLiteral("UID:") + uid))
                return text;
        }
        return QString();
    }
    // An event file written as another program writes one.
    void writeEvent(const QString& uid, const QByteArray& lines) {
        writeText(root + QStringLiteral("/work/") + uid + QStringLiteral(".ics"),
                  "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Elsewhere//EN\r\nBEGIN:VEVENT\r\nUID:" + uid.toUtf8() +
                      "\r\nDTSTAMP:20260310T080000Z\r\n" + lines + "END:VEVENT\r\nEND:VCALENDAR\r\n");
    }
    // Lets the links' read threads finish and their batches arrive.
    void settle() {
        auto* keeper = dynamic_cast<CalendarKeeper*>(app->CalendarKeeper.get());
        for (const auto& link : keeper->Calendars()) {
            if (auto* t = link->ReadThread())
                t->wait(10000);
        }
        waitUntil([] { return false; }, 300);
    }
    // The main windows' start after a quit: a new App over the same home and
    // calendar folder, opening the data file.
    void startAgain() {
        // The records hold one another; the stores let go of them as the
        // fixture's own end does.
        app->SessionKeeper->EraseAll();
        app->ProjectKeeper->EraseAll();
        app->CatKeeper->EraseAll();
        app.reset();
        app = std::make_unique<App>();
        app->Prefs = std::make_shared<Preferences_o>();
        app->Prefs->UserName = QStringLiteral("Ann Smith");
        app->Prefs->UserInitials = QStringLiteral("AS");
        app->Init(App::Options{false});
        app->Prefs->FilePath = FolderItem(dataPath());
        app->Prefs->BackupPath = backupPath().toUtf8();
        app->Prefs->BackupToSaveFolder = false;
        File::FileLoaded = false;
        ASSERT_TRUE(File::OpenThisDocument(FolderItem(dataPath())));
    }
    static QStringList calendarBlock(const QByteArray& file) {
        const QStringList lines = QString::fromUtf8(file).split(QLatin1Char('\n'));
        const qsizetype at = lines.indexOf(QStringLiteral("###Number of calendars used:"));
        if (at < 0)
            return {};
        const qsizetype n = lines.value(at + 1).toInt();
        return lines.mid(at, 2 + 2 * n);
    }

    QString root;
    QStringList shown;
};

TEST_F(CalendarRun, EditDeleteMessagesSaveAndRestartAfterARename) {
    // "Garden Shed" (GS-12) reads from and writes to Work.
    app->CreateDefaultData();
    auto design = Category::make(QStringLiteral("Design"), Currency(), 0x112233, QString());
    app->CatKeeper->AddNewCategory(design, true);
    auto shed = std::make_shared<Project>(QStringLiteral("Garden Shed"), QString());
    app->ProjectKeeper->AddNewProject(shed, true, false);
    shed->SetJobNumber(QStringLiteral("GS-12"));
    shed->SetCalendar(QStringLiteral("Work"), QString(), true, true, false, Date::now());
    app->AfterDataCreated();
    ASSERT_TRUE(File::SaveFile());

    // An outside event today (the clock's 2026-03-10, offset 0), 10:00-11:30.
    writeEvent("site-visit", "DTSTART:20260310T100000Z\r\nDTEND:20260310T113000Z\r\n"
                             "SUMMARY:GS-12 site visit \xe2\x80\x94 [Design]\r\nDESCRIPTION:poured the slab\r\n");
    std::shared_ptr<Session> visit;
    ASSERT_TRUE(waitUntil([&] {
        visit = app->SessionKeeper->GetSessionbyCalUID(QStringLiteral("site-visit"));
        return visit != nullptr;
    }, 30000));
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

}  // namespace
