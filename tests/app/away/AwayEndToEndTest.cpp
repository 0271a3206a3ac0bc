// End to end: the real App, its idle keeper reading the stand-in desktop on a
// private bus, the away window it opens, a Move, a save and a second run.
#include "tests/app/idle/IdleFixture.h"
#include "tests/support/PrivateDesktop.h"

#include "model/category/Category.h"
#include "tests/app/away/AwayWindowsOnScreen.h"
#include "tests/support/WaitUntil.h"
#include "ui/controls/TextAreaWithSpellCheckingAndCopyPasteMenu.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

namespace {

// Each test starts with Design running on two stored hours and with Support, whose default
// category is Admin, holding no time of its own. A moved absence can therefore be told from
// Design's time by its project and category.
class AwayEndToEnd : public IdleFixture {
protected:
    void SetUp() override {
        IdleFixture::SetUp();
        app->Prefs->StopOthers = 0;
        admin = std::make_shared<Category>();
        admin->SetName(QStringLiteral("Admin"));
        app->CatKeeper->AddNewCategory(admin, false);
        design = std::make_shared<Project>(QStringLiteral("Design"), QString());
        app->ProjectKeeper->AddNewProject(design, true, false);
        support = std::make_shared<Project>(QStringLiteral("Support"), QString());
        app->ProjectKeeper->AddNewProject(support, true, false);
        support->SetDefaultCategory(admin);
        designSession = timing(design, 2 * 3600);
        ASSERT_TRUE(File::SaveFile());
    }
    // Windows a failed assertion left open are deleted before the base fixture is taken down.
    void TearDown() override {
        for (Away_win* w : awayWindows())
            delete w;
        IdleFixture::TearDown();
    }
    // The window factory is set after the base call, so that it lands on the keeper in use once
    // the desktop is connected.
    void useDesktop(PrivateDesktop& desktop) {
        IdleFixture::useDesktop(desktop);
        keeper().MakeAwayWindow = &Away_win::Make;
    }
    // One tick after the stand-in's idle time became `seconds` and the
    // source has its answer.
    void tickAt(PrivateDesktop& desktop, double seconds, double step) {
        desktop.call("SetIdleMs", QVariant::fromValue<qulonglong>(qulonglong(seconds * 1000)));
        // The idle answer arrives asynchronously. Polling before it is in would pair the new clock
        // time with the previous idle time. The exact comparison of doubles holds because the
        // callers pass whole seconds.
        EXPECT_TRUE(waitUntil([&] { return keeper().IdleSeconds() == seconds; }));
        advance(step);
        watcher().CheckUserAway();
    }
    std::shared_ptr<Category> admin;
    std::shared_ptr<Project> design;
    std::shared_ptr<Project> support;
    std::shared_ptr<Session> designSession;
};

TEST_F(AwayEndToEnd, AnAbsenceIsMovedToAnotherProjectAndSurvivesARestart) {
    PrivateDesktop desktop(QStringLiteral("mutter,login1"));
    REQUIRE_DESKTOP(desktop);
    useDesktop(desktop);
    tickAt(desktop, 0, 1);
    tickAt(desktop, 0, 1);  // present
    // Idle time and clock grow together in ten steps of 40 s, so each poll sees one unbroken
    // absence. No window may open until the user is back.
    for (int s = 40; s <= 400; s += 40)
        tickAt(desktop, s, 40);  // away, the idle time growing to 400 s
    EXPECT_TRUE(awayWindows().isEmpty());
    tickAt(desktop, 0, 1);  // back
    ASSERT_EQ(awayWindows().size(), 1);
    Away_win* w = awayWindows().first();
    EXPECT_EQ(w->lMainMessage->text(), "You've been away for 6 minutes (and counting) while timing Design.");

    const int supportRow = w->ProjectPop->findText("Support");
    ASSERT_GE(supportRow, 0);
    w->ProjectPop->setCurrentIndex(supportRow);
    // QComboBox emits activated() only for a user's choice, not for setCurrentIndex(), so the
    // signal is sent by hand.
    Q_EMIT w->ProjectPop->activated(supportRow);
    EXPECT_TRUE(w->PutRadio->isChecked());
    w->Comment_f->setFocus();
    // setFocus() brings a focus event only in an active window, which a test run may not have, so
    // one is sent directly before typing.
    QFocusEvent focusIn(QEvent::FocusIn);
    QCoreApplication::sendEvent(w->Comment_f, &focusIn);
    QTest::keyClicks(w->Comment_f, "Phone call");
    const int64_t before = designSession->GetTimeUnrounded();
    w->OK->click();
    // Whole minutes are moved: 400 s away count as 6 minutes, so 360 s leave Design and the odd
    // seconds stay with it.
    EXPECT_EQ(designSession->GetTimeUnrounded(), before - 360);
    std::shared_ptr<Session> moved;
    for (const auto& s : app->SessionKeeper->GetAllSessions())
        if (s->myProject() == support && !s->Invisible())
            moved = s;
    ASSERT_TRUE(moved);
    EXPECT_EQ(moved->GetTimeUnrounded(), 360);
    EXPECT_EQ(moved->Comment(), "Phone call");
    // Nothing in the window chose a category; it comes from Support's default.
    EXPECT_EQ(moved->TheCategory(), admin);
    // Exact equality works because the test clock moves only when advanced, and it has stood still
    // since the click.
    EXPECT_EQ(moved->GetEndTimeUnrounded(), Date::now());
    EXPECT_EQ(app->Prefs->AwayWindowLastMoveToProjectGUID, support->UID());

    // Saved and read by a second run of the program.
    ASSERT_TRUE(File::SaveFile());
    const QByteArray saved = bytesOf(dataPath());
    EXPECT_TRUE(saved.contains("Phone call"));
    // This stop comes after the save and the close discards it, so the reopened file does not
    // contain it.
    designSession->StopTiming(true, true);
    File::CloseWithoutSaving(false);
    ASSERT_TRUE(File::OpenThisDocument(FolderItem(dataPath())));
    // Reopening loads the projects anew, so they are looked up by name instead of through the
    // fixture's pointers.
    auto design2 = app->ProjectKeeper->FindProject("Design", false);
    auto support2 = app->ProjectKeeper->FindProject("Support", false);
    ASSERT_TRUE(design2 && support2);
    int supportSessions = 0;
    for (const auto& s : app->SessionKeeper->GetAllSessions())
        if (s->myProject() == support2 && !s->Invisible() && s->Comment() == "Phone call")
            ++supportSessions;
    // Exactly one: a lost session and a duplicated one both fail here.
    EXPECT_EQ(supportSessions, 1);
}

TEST_F(AwayEndToEnd, AStartWithAnUnansweredAbsenceAsksAtOnceUnlessWarnMeIsOff) {
    keeper().MakeAwayWindow = &Away_win::Make;
    Date wentIdle = Date::now();
    wentIdle.SetTotalSeconds(wentIdle.TotalSeconds() - 600);
    const auto stored = static_cast<int64_t>(wentIdle.TotalSeconds());

    app->Prefs->WarnMe = false;
    app->Prefs->DateWentIdleInSecondsSince1904 = stored;
    app->AfterDataCreated();
    EXPECT_TRUE(awayWindows().isEmpty());
    EXPECT_EQ(app->Prefs->DateWentIdleInSecondsSince1904.load(), 0) << "not asked, the moment is spent";

    app->Prefs->WarnMe = true;
    // The start with the warning off reset the moment to 0, so it has to be stored again.
    app->Prefs->DateWentIdleInSecondsSince1904 = stored;
    app->AfterDataCreated();
    ASSERT_EQ(awayWindows().size(), 1);
    EXPECT_EQ(awayWindows().first()->lMainMessage->text(),
              "You've been away for 10 minutes (and counting) while timing Design.");
    EXPECT_EQ(app->Prefs->DateWentIdleInSecondsSince1904.load(), stored) << "asked, it waits for the answer";
}

}  // namespace
