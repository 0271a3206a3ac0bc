// The away window: its texts, its count, Subtract, Move and closing.
#include "tests/app/idle/IdleFixture.h"

#include "core/utils/PictureFactory.h"
#include "model/category/Category.h"
#include "platform/RuntimeException.h"
#include "platform/desktop/ColourScheme.h"
#include "tests/support/TestFiles.h"
#include "tests/support/WaitUntil.h"
#include "ui/controls/TextAreaWithSpellCheckingAndCopyPasteMenu.h"
#include "ui/controls/UIStyles.h"
#include "ui/main/CatChanger_o.h"
#include "windows/away/Away_win.h"

#include <QComboBox>
#include <QDir>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

namespace {

// Opens real away windows over a running application and checks what they show and what each
// answer does to the timed seconds. SetUp leaves a session of ten hours timing on Web and a second
// project, Support, as the place to move minutes to. Most tests open a window with a chosen
// absence, press a button by calling its action method, then compare the session's seconds before
// and after. The windows are held by guarded pointers, so a test can see one being deleted, and
// TearDown can delete the rest while the application still exists.
class AwayWin : public IdleFixture {
protected:
    void SetUp() override {
        IdleFixture::SetUp();
        // Set before anything is timed: some tests run a second timer beside this one and need
        // both to go on.
        app->Prefs->StopOthers = 0;
        support = std::make_shared<Project>(QStringLiteral("Support"), QString());
        app->ProjectKeeper->AddNewProject(support, true, false);
        // Admin is made only when the data lacks it, so no second category of that name appears.
        admin = app->CatKeeper->FindCategory(QStringLiteral("Admin"), false);
        if (!admin) {
            admin = std::make_shared<Category>();
            admin->SetName(QStringLiteral("Admin"));
            app->CatKeeper->AddNewCategory(admin, false);
        }
        // Choosing Support in a window is later expected to bring up Admin by itself, which rests
        // on this default.
        support->SetDefaultCategory(admin);
        // 36000 seconds is far more than the longest absence used on this session (150.5 minutes,
        // 9030 seconds), so the window has no reason to count from the session's start instead.
        design = timing(web, 10 * 3600);
    }
    void TearDown() override {
        // This hook and the colour source are reached through static functions and outlive the
        // fixture, so a test that replaced them would otherwise change the next one.
        Away_win::AddSessionForTests() = {};
        ColourScheme::setSource(nullptr);
        // A window already closed and deleted has left a null pointer here, and deleting null does
        // nothing. The windows go before the base TearDown because they refer to sessions of the
        // application.
        for (const auto& w : windows)
            delete w.data();
        IdleFixture::TearDown();
    }
    // Takes fractions: 5 + 55.0 / 60 minutes gives a moment 355 seconds back.
    Date minutesAgo(double minutes) {
        Date d = Date::now();
        d.SetTotalSeconds(d.TotalSeconds() - minutes * 60.0);
        return d;
    }
    // Builds the window directly, without the idle keeper, and shows it because isVisible on a
    // child is true only when its window is shown.
    Away_win* open(double minutesAway, const std::shared_ptr<Session>& session) {
        auto* w = new Away_win(minutesAgo(minutesAway), session);
        windows << QPointer<Away_win>(w);
        w->show();
        return w;
    }
    // Delivers the queued posts, then deletes the windows that closed.
    static void deliver() {
        // Several passes, since handling one post may queue another.
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
        // processEvents alone does not carry out deleteLater when no event loop is running, so the
        // deletions are sent explicitly.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    static void shoot(QWidget* w, const QString& name) {
        const QString folder = TestFiles::binaryDir() + QStringLiteral("/screenshots");
        QDir().mkpath(folder);
        w->grab().save(folder + QStringLiteral("/") + name + QStringLiteral(".png"));
    }
    // Returns null when the project has too few visible sessions, which callers use to check that
    // nothing was booked. The order is that of GetAllSessions, and index must not be negative.
    std::shared_ptr<Session> sessionsOf(const std::shared_ptr<Project>& p, int index) {
        std::vector<std::shared_ptr<Session>> list;
        for (const auto& s : app->SessionKeeper->GetAllSessions())
            if (s->myProject() == p && !s->Invisible())
                list.push_back(s);
        return index < int(list.size()) ? list[index] : nullptr;
    }

    std::shared_ptr<Project> support;
    std::shared_ptr<Category> admin;
    std::shared_ptr<Session> design;
    // Every window a test opens belongs in this list, or TearDown will not delete it.
    QList<QPointer<Away_win>> windows;
};

TEST_F(AwayWin, TextsCountTheMinutesInWords) {
    struct Row {
        double minutes;
        QString words;
    };
    const Row rows[] = {{0, "0 minutes"},
                        {1, "1 minute"},
                        {59, "59 minutes"},
                        {60, "1 hour"},
                        {61, "1 hour and 1 minute"},
                        {65, "1 hour and 5 minutes"},
                        {150, "2 hours and 30 minutes"}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.words.toStdString());
        // The extra half minute keeps each row away from a minute boundary: 65.5 minutes away must
        // read as 65, "1 hour and 5 minutes".
        Away_win* w = open(r.minutes + 0.5, design);
        EXPECT_EQ(w->myMinutes, int64_t(r.minutes));
        EXPECT_EQ(w->lMainMessage->text(),
                  "You've been away for " + r.words + " (and counting) while timing Web.");
        EXPECT_EQ(w->SubtractRadio->text(), "&Subtract " + r.words + ".");
        EXPECT_EQ(w->PutRadio->text(), "&Move " + r.words + " instead to");
        // Keep closes the window without taking time, so the next row asks about the same session.
        w->pbKeep_Action();
    }
}

TEST_F(AwayWin, ATickCrossingAMinuteChangesTheTextsAndOkAppliesTheNewValue) {
    // 355 seconds away is 5 whole minutes; six seconds later it is 361, which is 6.
    Away_win* w = open(5 + 55.0 / 60, design);
    EXPECT_EQ(w->myMinutes, 5);
    EXPECT_EQ(w->Timer1->interval(), 6000);
    EXPECT_TRUE(w->Timer1->isActive());
    advance(6);
    // The handler is called directly, so the test does not wait for the real timer of 6000
    // milliseconds.
    w->Timer1_Action();
    EXPECT_EQ(w->myMinutes, 6);
    EXPECT_TRUE(w->lMainMessage->text().contains("6 minutes"));
    EXPECT_EQ(w->SubtractRadio->text(), "&Subtract 6 minutes.");
    EXPECT_EQ(w->PutRadio->text(), "&Move 6 minutes instead to");
    const int64_t before = design->GetTimeUnrounded();
    w->OK_Action();
    // Whole minutes are taken, 6 * 60 = 360, not the 361 seconds that have passed.
    EXPECT_EQ(design->GetTimeUnrounded(), before - 360);
    deliver();
    EXPECT_FALSE(windows.first()) << "closed and deleted";
}

TEST_F(AwayWin, ASessionShorterThanTheAbsenceCountsFromItsOwnStart) {
    auto late = support->AddSession(minutesAgo(2), 120, QString(), nullptr, Currency(), Currency(), QString(), true,
                                     false, nullptr, false, QString(), true, false);
    late->StartTiming(false);
    // Only the text added after this point is searched, so an earlier warning cannot satisfy the
    // check.
    const QString before = Debug::WarningHistory();
    Away_win* w = open(10, late);
    // The absence claims 600 seconds but the session began 120 seconds ago, so the start moves up
    // to the session's own and 2 minutes are offered.
    EXPECT_EQ(w->DateWentIdle, late->TheDate());
    EXPECT_EQ(w->myMinutes, 2);
    EXPECT_TRUE(Debug::WarningHistory().mid(before.size()).contains(
        "Away window thought we were idle for 600 but session only has 120"));
    late->StopTiming(true, true);
}

TEST_F(AwayWin, SubtractNeverGoesBelowZero) {
    auto shortOne = timing(support, 60);
    // The session began long ago on paper but holds only a minute.
    shortOne->SetTheDate(minutesAgo(120));
    Away_win* w = open(30, shortOne);
    // Sets the start again after construction, whatever the constructor chose, so that 30 minutes
    // are asked of a session holding 60 seconds; the result must stop at 0 rather than reach
    // -1740.
    w->DateWentIdle = minutesAgo(30);
    w->UpdateText();
    w->OK_Action();
    EXPECT_EQ(shortOne->GetTimeUnrounded(), 0);
}

TEST_F(AwayWin, MoveBooksTheMinutesOnTheChosenProject) {
    Away_win* w = open(6, design);
    EXPECT_TRUE(w->SubtractRadio->isChecked());
    EXPECT_FALSE(w->Comment_f->isVisible());
    // One call does three things checked below: it selects Move, reveals the notes field and sets
    // the project's default category.
    w->SetCurrentProject(support);
    EXPECT_TRUE(w->PutRadio->isChecked());
    EXPECT_EQ(w->OK->text(), "Move");
    EXPECT_TRUE(w->Comment_f->isVisible());
    EXPECT_EQ(w->ProjectPop->currentText(), "Support");
    EXPECT_EQ(w->CatChanger->GetCategory(), admin);
    // The same project again changes nothing, not even a category picked since.
    w->CatChanger->SetCurrent(std::shared_ptr<Category>());
    // The text shown for no category is read from the control, then compared after the repeated
    // call.
    const QString shownCategory = w->CatChanger->currentText();
    w->SetCurrentProject(support);
    EXPECT_EQ(w->CatChanger->currentText(), shownCategory);
    w->CatChanger->SetCurrent(admin);
    shoot(w, "away-move-light");

    const int64_t before = design->GetTimeUnrounded();
    w->OK_Action();
    // The 360 seconds that leave this session are the same 360 found on the new one, so the total
    // stays equal.
    EXPECT_EQ(design->GetTimeUnrounded(), before - 360);
    auto moved = sessionsOf(support, 0);
    ASSERT_TRUE(moved);
    EXPECT_EQ(moved->GetTimeUnrounded(), 360);
    EXPECT_EQ(moved->Comment(), QString()) << "the placeholder is no comment";
    EXPECT_EQ(moved->TheCategory(), admin);
    EXPECT_EQ(app->Prefs->AwayWindowLastMoveToProjectGUID, support->UID());

    // Notes typed to read like the cue are notes.
    Away_win* again = open(6, design);
    again->SetCurrentProject(support);
    // keyClicks sends keys straight to the widget without giving it focus, so the focus event is
    // sent first. The notes must end up holding the typed text once, not added to the cue.
    QFocusEvent focusIn(QEvent::FocusIn);
    QCoreApplication::sendEvent(again->Comment_f, &focusIn);
    QTest::keyClicks(again->Comment_f, app->Prefs->SessionNotesText);
    again->OK_Action();
    // The new session is the one that is not the first move's.
    auto typed = sessionsOf(support, 0) == moved ? sessionsOf(support, 1) : sessionsOf(support, 0);
    ASSERT_TRUE(typed);
    EXPECT_NE(typed, moved);
    EXPECT_EQ(typed->Comment(), app->Prefs->SessionNotesText);
}

TEST_F(AwayWin, AFailedMoveLeavesTheSessionWholeAndIsNeverAppliedTwice) {
    struct Row {
        const char* name;
        bool addThrows;
    };
    for (const Row r : {Row{"AddSession throws", true}, Row{"no project of that name", false}}) {
        SCOPED_TRACE(r.name);
        Away_win* w = open(6, design);
        w->SetCurrentProject(support);
        if (r.addThrows) {
            // The generic parameter list accepts whatever arguments the hook is called with, then
            // throws in place of adding a session.
            Away_win::AddSessionForTests() = [](auto&&...) -> std::shared_ptr<Session> {
                throw RuntimeException(QStringLiteral("disk full"));
            };
        } else {
            // An entry that only the list knows: the text can be selected, but no project bears
            // the name.
            w->ProjectPop->addItem(QStringLiteral("Ghost"));
            w->ProjectPop->setCurrentText(QStringLiteral("Ghost"));
        }
        const int64_t before = design->GetTimeUnrounded();
        w->OK_Action();
        // The second OK shows up time taken before the failure: 360 seconds would be missing after
        // one press and 720 after two.
        w->OK_Action();
        EXPECT_EQ(design->GetTimeUnrounded(), before);
        EXPECT_FALSE(w->Closed) << "the window stays open";
        EXPECT_FALSE(sessionsOf(support, 0));
        // Once the add works, one OK applies the choice once.
        Away_win::AddSessionForTests() = {};
        w->ProjectPop->setCurrentText(QStringLiteral("Support"));
        w->OK_Action();
        EXPECT_EQ(design->GetTimeUnrounded(), before - 360);
        ASSERT_TRUE(sessionsOf(support, 0));
        // Deletes the booked session and gives the 360 seconds back, so the next row again starts
        // with nothing booked on Support.
        sessionsOf(support, 0)->Delete(false, nullptr, false, false);
        design->AdjustTime(360);
    }
}

TEST_F(AwayWin, APausedStoppedOrDeletedSessionClosesTheWindowWithTheStamp) {
    struct Row {
        const char* name;
        int op;
    };
    for (const Row r : {Row{"paused", 0}, Row{"stopped", 1}, Row{"deleted", 2}}) {
        SCOPED_TRACE(r.name);
        auto s = timing(support, 600);
        open(6, s);
        // Moves the clock on from the opening, so a stamp of the opening moment would not pass for
        // the closing one.
        advance(3);
        // Whoever pauses or stops a session updates it, which posts it.
        if (r.op == 0)
            s->Pause(true, true);
        else if (r.op == 1)
            s->StopTiming(true, true);
        if (r.op < 2)
            s->Update(false, false, std::nullopt, false);
        else
            s->Delete(false, nullptr, false, false);
        // A post may wait out a freeze of the bus on a real timer.
        EXPECT_TRUE(waitUntil(
            [&] {
                // Deletions are sent on each poll, because the guarded pointer turns null only
                // when the window is really gone.
                QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
                return !windows.last();
            },
            3000));
        ASSERT_TRUE(s->AwayWindowLastClosed());
        // The exact comparison needs a clock that stands still during the wait and moves only
        // through advance.
        EXPECT_EQ(*s->AwayWindowLastClosed(), Date::now());
    }
}

TEST_F(AwayWin, TheLastMoveToProjectIsOfferedFirstElseTheDefault) {
    app->Prefs->AwayWindowLastMoveToProjectGUID = support->UID();
    Away_win* w = open(6, design);
    EXPECT_EQ(w->ProjectPop->currentText(), "Support");
    EXPECT_EQ(w->CatChanger->currentText(), "Admin");
    EXPECT_TRUE(w->SubtractRadio->isChecked()) << "offering a project does not choose Move";
    w->pbKeep_Action();

    // An identifier that matches no project, as after a remembered project is gone; the default
    // project is then offered.
    app->Prefs->AwayWindowLastMoveToProjectGUID = QStringLiteral("P-gone");
    auto defaultProject = app->Prefs->GetDefaultProject();
    ASSERT_TRUE(defaultProject);
    Away_win* second = open(6, design);
    EXPECT_EQ(second->ProjectPop->currentText(), defaultProject->Name());
}

TEST_F(AwayWin, DarkAndLightPanels) {
    auto scheme = std::make_shared<ColourScheme::StandInSource>();
    ColourScheme::setSource(scheme);
    Away_win* w = open(6, design);
    EXPECT_EQ(w->WhiteBackground->palette().color(QPalette::Window), QColor(Qt::white));
    EXPECT_TRUE(w->FadedLogo->isVisible());
    // The expected picture is fetched by name and compared pixel by pixel with the one shown.
    const QPixmap faded = PictureFactory::GetPicture(QStringLiteral("logo_faded-220"), w, false, false);
    ASSERT_FALSE(faded.isNull()) << "the backdrop's own artwork";
    EXPECT_EQ(w->FadedLogo->pixmap().toImage(), faded.toImage());
    shoot(w, "away-subtract-light");
    scheme->dark = true;
    // Changing the flag alone tells the window nothing, so the test calls the repaint step itself.
    w->AppearanceChange();
    EXPECT_EQ(w->WhiteBackground->palette().color(QPalette::Window), UIStyles::FillColorTrue());
    EXPECT_FALSE(w->FadedLogo->isVisible());
    shoot(w, "away-subtract-dark");
    w->SetCurrentProject(support);
    shoot(w, "away-move-dark");
}

TEST_F(AwayWin, TheKeeperOpensRealWindowsEachWithItsOwnStart) {
    // Still uses the real factory, but records each window so that the test can inspect it and
    // TearDown can delete it.
    keeper().MakeAwayWindow = [this](const Date& d, const std::shared_ptr<Session>& s) {
        auto* w = static_cast<Away_win*>(Away_win::Make(d, s));
        windows << QPointer<Away_win>(w);
        return w;
    };
    // Support started during the absence; Design timed through it.
    auto late = support->AddSession(minutesAgo(3), 180, QString(), nullptr, Currency(), Currency(), QString(),
                                    true, false, nullptr, false, QString(), true, false);
    late->StartTiming(false);
    const Date wentIdle = minutesAgo(10);
    keeper().DisplayAwayWindows(wentIdle);
    ASSERT_EQ(windows.size(), 2);
    // The keeper's order of opening is not assumed; each window is found by its session.
    Away_win* forLate = windows[0]->mySession() == late ? windows[0] : windows[1];
    Away_win* forDesign = windows[0]->mySession() == design ? windows[0] : windows[1];
    EXPECT_EQ(forLate->myMinutes, 3);
    EXPECT_EQ(forDesign->myMinutes, 10);
    // The stored start is that of the whole absence, 10 minutes back, not the later start used for
    // the shorter session.
    EXPECT_EQ(app->Prefs->DateWentIdleInSecondsSince1904.load(), int64_t(wentIdle.TotalSeconds()));

    // A remote close keeps the remote moment; a local close stamps now.
    Date remote = Date::now();
    // One second ahead of the local clock, so the remote moment differs from a local stamp.
    remote.SetTotalSeconds(remote.TotalSeconds() + 1);
    keeper().WindowWasClosedRemotely(late, remote);
    EXPECT_FALSE(late->AwayWindowLastClosed()) << "no new stamp to send back";
    forDesign->pbKeep_Action();
    ASSERT_TRUE(design->AwayWindowLastClosed());
    EXPECT_EQ(*design->AwayWindowLastClosed(), Date::now());
    // With both questions closed, the stored start returns to 0, meaning no absence waits for an
    // answer.
    EXPECT_EQ(app->Prefs->DateWentIdleInSecondsSince1904.load(), 0);
    late->StopTiming(true, true);
}

}  // namespace
