// Timers started, paused, resumed and switched from the retroactive menu of
// the real main window (Europe/Berlin) while another timer runs or waits
// paused: what each of the three "other timers" preferences leaves of the
// other one, the menu's recent entries that pause and resume it, and
// "Switch as of..." on a paused timer, across midnight and on the autumn
// night. Every figure is checked again in the saved file.
#include "tests/app/main/EntryFieldsFixture.h"
#include "tests/support/QtPrinters.h"

#include "model/stores/Stores.h"
#include "ui/main/MainDuration.h"
#include "ui/main/MainDurationEditing.h"
#include "ui/main/StartBut_o.h"

namespace {

class TimersBesideOtherTimers : public EntryFields {
protected:
    void deliver() {
        for (int pass = 0; pass < 2; ++pass) {
            app->SessionBroadcaster->ProcessQueue(true);
            if (w && w->CurrentSession())
                w->CurrentSession()->Bus()->ProcessQueue(true);
            for (const auto& bus : Stores::Buses(*app))
                bus->ProcessQueue(true);
            QCoreApplication::processEvents();
        }
    }
    // The front window's retroactive menu, the entry whose caption starts
    // with `caption` chosen; false when the menu held none.
    bool chooseEntry(const QString& caption) {
        bool found = false;
        RetroactiveEditMenu::PopUp = [caption, &found](QMenu& menu) -> QAction* {
            for (QAction* a : menu.actions())
                if (a->text().startsWith(caption) && a->isEnabled()) {
                    found = true;
                    return a;
                }
            return nullptr;
        };
        RetroactiveEditMenu::ShowMenu(w, nullptr);
        RetroactiveEditMenu::PopUp = {};
        deliver();
        return found;
    }
    // The captions of the front window's retroactive menu, "|"-joined.
    std::string menuCaptions() {
        QStringList out;
        RetroactiveEditMenu::PopUp = [&out](QMenu& menu) -> QAction* {
            for (QAction* a : menu.actions())
                out << (a->isSeparator() ? QStringLiteral("-") : a->text());
            return nullptr;
        };
        RetroactiveEditMenu::ShowMenu(w, nullptr);
        RetroactiveEditMenu::PopUp = {};
        return out.join(QLatin1Char('|')).toStdString();
    }
    std::shared_ptr<Project> addProject(const QString& name) {
        auto p = std::make_shared<Project>(name, QString());
        app->ProjectKeeper->AddNewProject(p, true, false);
        deliver();
        return p;
    }
    // The session of that UID in the saved file, read by the next open.
    std::shared_ptr<Session> savedSession(const QString& uid) {
        EXPECT_TRUE(File::SaveFile());
        File::CloseWithoutSaving(false);
        app->Event_OpenDocument(FolderItem(dataPath()));
        EXPECT_TRUE(File::FileLoaded);
        design = app->ProjectKeeper->FindProject(QStringLiteral("Design"));
        const auto s = app->SessionKeeper->GetSession(uid);
        return s && !s->Deleted() ? s : nullptr;
    }
};

// A4 (first cases): Design runs from 09:00; at 09:30 the retroactive menu's
// recent entry Site starts Site. The preference says what becomes of
// Design: stopped with its 30 minutes, paused with them, or left running.
// At 09:40 the menu's entry for Design (paused or running) is chosen: a
// paused Design resumes and, with "pause others", Site pauses with its 10
// minutes; a running one pauses.
TEST_F(TimersBesideOtherTimers, ARecentEntryStartedBesideARunningTimer) {
    const struct {
        const char* name;
        int stopOthers;
        // Design at 09:30 after Site started, and its entry's caption.
        bool designTiming, designPaused;
        const char* designEntry;
        // After Design's entry chosen at 09:40: Design and Site.
        bool designTimingAfter, designPausedAfter;
        int64_t designSecondsAfter;
        bool siteTimingAfter, sitePausedAfter;
        int64_t siteSecondsAfter;
    } rows[] = {
        {"others stopped", 2, false, false, "Design", true, false, 0, false, false, 600},
        {"others paused", 1, false, true, "Design ...PAUSED... [0:30]", true, false, 1800, false, true, 600},
        {"others left", 0, true, false, "Design ...TIMING... [0:40]", false, true, 2400, true, false, 600},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        TearDown();
        SetUp();
        w = nullptr;
        app->Prefs->StopOthers = row.stopOthers;
        auto site = addProject(QStringLiteral("Site"));
        // Site was timed once before, so that the menu offers it.
        ASSERT_NO_FATAL_FAILURE(windowAt("2026-06-10 08:00:00 +02:00"));
        ASSERT_TRUE(w->MainProjectsMenu()->Choose(QStringLiteral("Site")));
        w->StartTiming(std::shared_ptr<Session>());
        deliver();
        const auto earlier = w->CurrentSession();
        ASSERT_TRUE(earlier && earlier->myProject() == site);
        advance(600);
        w->StopTiming(std::shared_ptr<Session>());
        deliver();

        ASSERT_TRUE(w->MainProjectsMenu()->Choose(QStringLiteral("Design")));
        clock->setNow(localTextMs(QStringLiteral("2026-06-10 09:00:00 +02:00")));
        w->StartTiming(std::shared_ptr<Session>());
        deliver();
        const auto designTimer = w->CurrentSession();
        ASSERT_TRUE(designTimer && designTimer->IsTiming() && designTimer->myProject() == design);

        clock->setNow(localTextMs(QStringLiteral("2026-06-10 09:30:00 +02:00")));
        ASSERT_TRUE(chooseEntry(QStringLiteral("Site"))) << menuCaptions();
        const auto siteTimer = site->GetTimingSession();
        ASSERT_TRUE(siteTimer);
        EXPECT_TRUE(siteTimer->IsTiming());
        EXPECT_NE(siteTimer, earlier) << "a new session, the earlier one stays as it was";
        EXPECT_EQ(earlier->GetTimeUnrounded(), 600);
        EXPECT_EQ(designTimer->IsTiming(), row.designTiming);
        EXPECT_EQ(designTimer->IsPaused(), row.designPaused);
        EXPECT_EQ(designTimer->GetTimeUnrounded(), 1800);

        clock->setNow(localTextMs(QStringLiteral("2026-06-10 09:40:00 +02:00")));
        ASSERT_TRUE(chooseEntry(QString::fromLatin1(row.designEntry))) << menuCaptions();
        // A stopped Design's plain entry starts a new Design timer; the
        // stopped session keeps its 30 minutes.
        std::shared_ptr<Session> designNow = row.stopOthers == 2 ? design->GetTimingSession() : designTimer;
        ASSERT_TRUE(designNow);
        EXPECT_EQ(designNow->IsTiming(), row.designTimingAfter);
        EXPECT_EQ(designNow->IsPaused(), row.designPausedAfter);
        EXPECT_EQ(designNow->GetTimeUnrounded(), row.designSecondsAfter);
        EXPECT_EQ(siteTimer->IsTiming(), row.siteTimingAfter);
        EXPECT_EQ(siteTimer->IsPaused(), row.sitePausedAfter);
        EXPECT_EQ(siteTimer->GetTimeUnrounded(), row.siteSecondsAfter);
        if (row.stopOthers == 2) {
            EXPECT_FALSE(designTimer->IsTiming() || designTimer->IsPaused());
            EXPECT_EQ(designTimer->GetTimeUnrounded(), 1800);
        }

        const QString designUid = designTimer->UID, siteUid = siteTimer->UID;
        const auto designBack = savedSession(designUid);
        ASSERT_TRUE(designBack);
        EXPECT_EQ(localText(designBack->TheDate()), QStringLiteral("2026-06-10 09:00:00 +02:00"));
        EXPECT_EQ(designBack->GetTimeUnrounded(), row.stopOthers == 2 ? 1800 : row.designSecondsAfter);
        const auto siteBack = app->SessionKeeper->GetSession(siteUid);
        ASSERT_TRUE(siteBack);
        EXPECT_EQ(localText(siteBack->TheDate()), QStringLiteral("2026-06-10 09:30:00 +02:00"));
        EXPECT_EQ(siteBack->GetTimeUnrounded(), 600);
    }
}

// A3, A5 (first cases): the window's own timer paused and resumed from its
// menu's recent entry (the path the tray's items share) and from the fixed
// entries: the start button and the running display follow each change;
// paused minutes count for nothing. Timer from 09:00; 09:20 paused by the
// recent entry; 09:25 the display still says 20 minutes; 09:25 "Resume";
// 09:35 "Pause"; 09:40 "Resume"; 09:50 "Stop": 20 + 10 + 10 = 40 minutes.
TEST_F(TimersBesideOtherTimers, PausesFromTheMenusReachTheButtonAndTheDisplay) {
    std::shared_ptr<Session> s;
    ASSERT_NO_FATAL_FAILURE(timerFrom("2026-06-10 09:00:00 +02:00", "2026-06-10 09:20:00 +02:00", s));
    deliver();
    auto* display = w->ControlAs<MainDuration>(QStringLiteral("SessionTotal"));
    ASSERT_TRUE(display);

    ASSERT_TRUE(chooseEntry(QStringLiteral("Design ...TIMING... [0:20]"))) << menuCaptions();
    EXPECT_TRUE(s->IsPaused());
    EXPECT_TRUE(w->StartBut()->Paused);
    EXPECT_FALSE(w->StartBut()->Timing);
    advance(300);
    display->Update();
    EXPECT_EQ(display->text().toStdString(), "20m ") << "a paused timer's display does not count";
    EXPECT_EQ(menuCaptions(), "Resume|Stop|-|Stop as of...|Switch as of...|-|START RECENT:|-|"
                              "Design ...PAUSED... [0:20]");

    ASSERT_TRUE(chooseEntry(QStringLiteral("Resume")));
    EXPECT_TRUE(s->IsTiming());
    EXPECT_TRUE(w->StartBut()->Timing);
    advance(600);
    display->Update();
    EXPECT_EQ(display->text().toStdString(), "30m ");
    ASSERT_TRUE(chooseEntry(QStringLiteral("Pause")));
    EXPECT_TRUE(s->IsPaused());
    EXPECT_TRUE(w->StartBut()->Paused);
    advance(300);
    ASSERT_TRUE(chooseEntry(QStringLiteral("Design ...PAUSED... [0:30]"))) << menuCaptions();
    EXPECT_TRUE(s->IsTiming());
    EXPECT_TRUE(w->StartBut()->Timing);
    advance(600);
    ASSERT_TRUE(chooseEntry(QStringLiteral("Stop")));
    EXPECT_FALSE(s->IsTiming() || s->IsPaused());
    EXPECT_FALSE(w->StartBut()->Timing || w->StartBut()->Paused);
    EXPECT_EQ(s->GetTimeUnrounded(), 2400);

    const auto back = savedSession(s->UID);
    ASSERT_TRUE(back);
    EXPECT_EQ(localText(back->TheDate()), QStringLiteral("2026-06-10 09:00:00 +02:00"));
    EXPECT_EQ(back->GetTimeUnrounded(), 2400);
    EXPECT_FALSE(back->IsTiming() || back->IsPaused());
}

// B7 (first cases) and Switch on a paused timer (added after reading): the
// first session ends at the moment typed, or where its pause began when
// that was earlier, and keeps no paused minute; the next runs from the
// moment typed.
TEST_F(TimersBesideOtherTimers, SwitchAsOfEndsOneTimerWhereTheNextBegins) {
    const struct {
        const char* name;
        const char* start;
        const char* pausedAt;  // empty: running when switched
        const char* now;
        const char* typed;
        int64_t firstSeconds;
        const char* secondStart;
        int64_t secondSeconds;
    } rows[] = {
        {"running, over midnight", "2026-06-10 23:00:00 +02:00", "", "2026-06-11 00:30:00 +02:00", "00:10", 4200,
         "2026-06-11 00:10:00 +02:00", 1200},
        {"running, a moment before midnight typed after it", "2026-06-10 23:00:00 +02:00", "",
         "2026-06-11 00:30:00 +02:00", "23:40", 2400, "2026-06-10 23:40:00 +02:00", 3000},
        {"running, the autumn night's second 02:10", "2026-10-25 01:30:00 +02:00", "", "2026-10-25 02:40:00 +01:00",
         "02:10", 6000, "2026-10-25 02:10:00 +01:00", 1800},
        {"paused, a moment in the pause", "2026-06-10 09:00:00 +02:00", "2026-06-10 09:10:00 +02:00",
         "2026-06-10 09:30:00 +02:00", "09:20", 600, "2026-06-10 09:20:00 +02:00", 600},
        {"paused, a moment before the pause", "2026-06-10 09:00:00 +02:00", "2026-06-10 09:10:00 +02:00",
         "2026-06-10 09:30:00 +02:00", "09:05", 300, "2026-06-10 09:05:00 +02:00", 1500},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        TearDown();
        SetUp();
        w = nullptr;
        std::shared_ptr<Session> first;
        ASSERT_NO_FATAL_FAILURE(timerFrom(row.start, *row.pausedAt ? row.pausedAt : row.now, first));
        deliver();
        if (*row.pausedAt) {
            w->StartStop();  // the space key pauses
            deliver();
            ASSERT_TRUE(first->IsPaused());
            clock->setNow(localTextMs(QString::fromLatin1(row.now)));
        }
        ASSERT_NO_FATAL_FAILURE(choose(QStringLiteral("Switch")));
        RetypeText(panel->tfStartTime, QString::fromLatin1(row.typed));
        QTest::keyClick(panel->tfStartTime, Qt::Key_Return);
        deliver();
        const auto second = w->CurrentSession();
        ASSERT_TRUE(second);
        ASSERT_NE(second, first);
        EXPECT_FALSE(first->IsTiming() || first->IsPaused());
        EXPECT_EQ(localText(first->TheDate()), QString::fromLatin1(row.start));
        EXPECT_EQ(first->GetTimeUnrounded(), row.firstSeconds);
        EXPECT_TRUE(second->IsTiming());
        EXPECT_EQ(localText(second->TheDate()), QString::fromLatin1(row.secondStart));
        EXPECT_EQ(second->GetTimeUnrounded(), row.secondSeconds);
        EXPECT_TRUE(w->StartBut()->Timing);

        const QString firstUid = first->UID, secondUid = second->UID;
        const auto a = savedSession(firstUid);
        ASSERT_TRUE(a);
        EXPECT_EQ(localText(a->TheDate()), QString::fromLatin1(row.start));
        EXPECT_EQ(a->GetTimeUnrounded(), row.firstSeconds);
        const auto b = app->SessionKeeper->GetSession(secondUid);
        ASSERT_TRUE(b);
        EXPECT_EQ(localText(b->TheDate()), QString::fromLatin1(row.secondStart));
    }
}

// B1, B3, B4 (first cases) and "Start where stopped..." over midnight (B8):
// with another project's timer running and the preference to stop others,
// the other timer ends now with its minutes, and the window's timer starts
// at the moment meant.
TEST_F(TimersBesideOtherTimers, StartAsOfBesideARunningTimerStartsWhenMeant) {
    const struct {
        const char* name;
        const char* zone;
        const char* otherFrom;  // Site's timer
        const char* now;
        const char* tag;  // "Start At" or "Start From Last"
        const char* typed;
        const char* start;
        int64_t elapsed;
        int64_t otherSeconds;
    } rows[] = {
        {"a moment before midnight", "Europe/Berlin", "2026-06-10 23:00:00 +02:00", "2026-06-11 00:20:00 +02:00",
         "Start At", "23:50", "2026-06-10 23:50:00 +02:00", 1800, 4800},
        {"the autumn night's first 01:50", "Europe/Berlin", "2026-10-25 01:00:00 +02:00",
         "2026-10-25 02:40:00 +01:00", "Start At", "01:50", "2026-10-25 01:50:00 +02:00", 6600, 9600},
        {"the autumn night's second 02:10", "Europe/Berlin", "2026-10-25 01:00:00 +02:00",
         "2026-10-25 02:40:00 +01:00", "Start At", "02:10", "2026-10-25 02:10:00 +01:00", 1800, 9600},
        {"the spring night, before the gap", "America/New_York", "2027-03-14 01:00:00 -05:00",
         "2027-03-14 03:20:00 -04:00", "Start At", "01:50", "2027-03-14 01:50:00 -05:00", 1800, 4800},
        {"where Site stopped, over midnight", "Europe/Berlin", "2026-06-10 23:00:00 +02:00",
         "2026-06-11 00:20:00 +02:00", "Start From Last", "", "2026-06-10 23:50:00 +02:00", 1800, 3000},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        TearDown();
        SetUp();
        w = nullptr;
        zone.reset();
        zone.emplace(QByteArray(row.zone));
        clock->followSystemZone();
        app->Prefs->StopOthers = 2;
        auto site = addProject(QStringLiteral("Site"));
        // Site's timer runs from elsewhere (the tray, another window); the
        // window stays idle on Design.
        ASSERT_NO_FATAL_FAILURE(windowAt(row.otherFrom));
        const auto other = site->AddSession(Date::now(), 0, QStringLiteral("other"), nullptr, Currency(), Currency(),
                                            QString(), true, false, nullptr, false, QString(), true, false);
        ASSERT_TRUE(other);
        other->StartTiming(false);
        deliver();
        ASSERT_TRUE(other->IsTiming());
        if (QByteArray(row.tag) == "Start From Last") {
            clock->setNow(localTextMs(QStringLiteral("2026-06-10 23:50:00 +02:00")));
            other->StopTiming(true, true);
            deliver();
        }
        clock->setNow(localTextMs(QString::fromLatin1(row.now)));
        ASSERT_FALSE(w->CurrentSession() && w->CurrentSession()->IsTiming());
        if (QByteArray(row.tag) == "Start From Last") {
            ASSERT_TRUE(chooseEntry(QStringLiteral("Start where stopped..."))) << menuCaptions();
        } else {
            ASSERT_NO_FATAL_FAILURE(choose(QStringLiteral("Start At")));
            RetypeText(panel->tfStartTime, QString::fromLatin1(row.typed));
            QTest::keyClick(panel->tfStartTime, Qt::Key_Return);
            deliver();
        }
        const auto mine = w->CurrentSession();
        ASSERT_TRUE(mine);
        ASSERT_NE(mine, other);
        EXPECT_TRUE(mine->IsTiming());
        EXPECT_EQ(mine->myProject(), design);
        EXPECT_EQ(localText(mine->TheDate()), QString::fromLatin1(row.start));
        EXPECT_EQ(mine->GetTimeUnrounded(), row.elapsed);
        EXPECT_FALSE(other->IsTiming() || other->IsPaused());
        EXPECT_EQ(other->GetTimeUnrounded(), row.otherSeconds);

        const QString mineUid = mine->UID, otherUid = other->UID;
        const auto a = savedSession(otherUid);
        ASSERT_TRUE(a);
        EXPECT_EQ(a->GetTimeUnrounded(), row.otherSeconds);
        const auto b = app->SessionKeeper->GetSession(mineUid);
        ASSERT_TRUE(b);
        EXPECT_EQ(localText(b->TheDate()), QString::fromLatin1(row.start));
    }
}

}  // namespace
