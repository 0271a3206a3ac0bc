// The windows a load or an update check may open: the mobile-app
// announcement, the icon tips and the new-version window, their buttons and
// the rules that open them.
#include "tests/app/datafile/LifeCycleFixture.h"

#include "app/VersionCheckerWin.h"
#include "core/WindowMakers.h"
#include "core/utils/UtilsFiles.h"
#include "model/stores/SyncDeviceKeeper.h"
#include "platform/desktop/ColourScheme.h"
#include "platform/sound/SoundPlayer.h"
#include "tests/support/TestFiles.h"
#include "tests/support/WaitUntil.h"
#include "ui/controls/CanvasGradient.h"
#include "windows/support/BellwickiOSAvailable.h"
#include "windows/support/HTMLViewer.h"
#include "windows/support/NewVersionAvailable.h"
#include "windows/support/PictureCanvas.h"
#include "windows/support/SupportAddresses.h"
#include "windows/support/wTipsTaskBarMac.h"
#include "windows/support/wTipsTaskBarPC.h"

#include <QApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>

namespace {

// The least preferences window: records the page it is asked to show.
class PreferencesStandIn : public QWidget {
    Q_OBJECT
public:
    // One entry per call, with " pressed" added when the flag is true, so a test can check the
    // item, the flag and the number of calls in a single list comparison.
    QStringList calls;
    // Invokable, so it can be called by name through Qt's meta-object system on a plain QWidget
    // pointer, without the caller knowing this class.
    Q_INVOKABLE void PressButton(const QString& item, bool pressed) {
        calls << item + (pressed ? QStringLiteral(" pressed") : QString());
    }
};

// Fixture for the notice windows. It swaps in recording sounds, a settable colour scheme and a
// local vendor address, and undoes the process-wide changes in TearDown so that one test's
// windows, cursor or addresses cannot reach the next.
class StartNotices : public LifeCycleFixture {
protected:
    // The base SetUp has to run first, because the last step already writes to app.
    void SetUp() override {
        LifeCycleFixture::SetUp();
        scopedSounds.emplace(&sounds);
        // A copy by value, taken before a test alters the shared addresses. TearDown and the
        // download test assign it back.
        savedAddresses = SupportAddresses::current();
        ColourScheme::setSource(scheme);
        // A check that a test sets off fails at once instead of reaching out.
        app->VendorSite.Address = QStringLiteral("http://127.0.0.1:9");
    }
    void TearDown() override {
        // The windows are gathered as QPointers before any is deleted. If deleting one also
        // destroys another in the list, that entry turns null and deleting it does nothing.
        QList<QPointer<QWidget>> windows;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<BellwickiOSAvailable*>(w) || qobject_cast<TaskBarTipWindow*>(w) ||
                qobject_cast<NewVersionAvailable*>(w) || qobject_cast<VersionCheckerWin*>(w))
                windows << w;
        for (const auto& w : windows)
            delete w.data();
        // Override cursors form a stack, so one restore undoes one set. The loop empties it even
        // when a test stopped between the enter and exit handlers of the banner.
        while (QGuiApplication::overrideCursor())
            QGuiApplication::restoreOverrideCursor();
        // An empty optional removes the forced branch that the opening-rules test sets for each
        // row.
        wTipsTaskBarPC::SetBranchForTests(std::nullopt);
        SupportAddresses::current() = savedAddresses;
        ColourScheme::setSource(nullptr);
        // Ends the sound replacement while the recording player, a member of this fixture, still
        // exists.
        scopedSounds.reset();
        LifeCycleFixture::TearDown();
    }
    template <typename T>
    static QList<T*> open() {
        QList<T*> list;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* t = qobject_cast<T*>(w); t && t->isVisible())
                list << t;
        return list;
    }
    // Carries out every pending deleteLater, then runs the event loop briefly. A window that
    // closes itself with a deferred delete is gone afterwards, so a QPointer to it can be tested
    // for null.
    static void settle() {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QTest::qWait(1);
    }
    // Writes a picture of the widget to the screenshots folder beside the test binaries. Nothing
    // is compared with it; the test fails here only if the file cannot be saved, and even then it
    // carries on.
    static void shoot(QWidget* w, const QString& name) {
        const QString folder = TestFiles::binaryDir() + QStringLiteral("/screenshots");
        QDir().mkpath(folder);
        EXPECT_TRUE(w->grab().save(folder + QLatin1Char('/') + name + QStringLiteral(".png")));
    }
    RecordingSoundPlayer sounds;
    std::optional<ScopedSoundPlayer> scopedSounds;
    SupportAddresses savedAddresses;
    // Shared with ColourScheme, so a test changes the scheme by setting a field here rather than
    // installing another source.
    std::shared_ptr<ColourScheme::StandInSource> scheme = std::make_shared<ColourScheme::StandInSource>();
};

// ---------------------------------------------------------------- opening rules

TEST_F(StartNotices, TheLoadOpensTheAnnouncementThenTheTipByTheirRules) {
    using Branch = wTipsTaskBarPC::Branch;
    // One load: the preferences and device state before it, then the windows and the warning
    // expected from it.
    struct Row {
        const char* name;
        int launches;
        bool ad, tip;
        // Values from 0 up are stored as the SyncAllowed of one added device. In the rows below, 1
        // is the value that holds the announcement back; 0 and 2 let it open.
        int syncAllowed;  // -1: no paired device
        Branch branch;
        QStringList opened;  // in order
        bool warned;
    };
    const QString ad = "BellwickiOSAvailable", pc = "wTipsTaskBarPC", mac = "wTipsTaskBarMac";
    // The launch rows sit on both sides of each limit. The announcement opens from launch 2 to 24
    // and the tip from 3 to 19, so launch 2 gives the announcement alone, 3 gives both, 20 the
    // announcement alone again and 25 nothing.
    const Row rows[] = {
        {"launch 1", 1, true, true, -1, Branch::PC, {}, false},
        {"launch 2", 2, true, true, -1, Branch::PC, {ad}, false},
        {"launch 3", 3, true, true, -1, Branch::PC, {ad, pc}, false},
        {"launch 19", 19, true, true, -1, Branch::PC, {ad, pc}, false},
        {"launch 20", 20, true, true, -1, Branch::PC, {ad}, false},
        {"launch 24", 24, true, true, -1, Branch::PC, {ad}, false},
        {"launch 25", 25, true, true, -1, Branch::PC, {}, false},
        {"announcement declined", 5, false, true, -1, Branch::PC, {pc}, false},
        {"tip declined", 5, true, false, -1, Branch::PC, {ad}, false},
        {"device refused", 5, true, true, 0, Branch::PC, {ad, pc}, false},
        {"device syncing", 5, true, true, 1, Branch::PC, {pc}, false},
        {"device waiting", 5, true, true, 2, Branch::PC, {ad, pc}, false},
        {"the menu-bar branch", 5, true, true, -1, Branch::Mac, {ad, mac}, false},
        {"no tray", 5, true, true, -1, Branch::None, {ad}, true},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // These two flags remember what has been shown in this run. Clearing them makes each row
        // act as a new run; otherwise the first row that opened a window would silence the later
        // ones.
        app->MobileAppNoticeShown = false;
        app->TaskBarTipShown = false;
        app->Prefs->LaunchCount = r.launches;
        app->Prefs->ShowBellwickiOSAd = r.ad;
        app->Prefs->ShowTaskBarTip = r.tip;
        // Drops the device of the row before, so that a row with -1 really has none.
        app->SyncKeyKeeper->EraseAll();
        if (r.syncAllowed >= 0) {
            app->SyncKeyKeeper->AddSyncKey(QStringLiteral("K1"), QStringLiteral("Phone"));
            app->SyncKeyKeeper->GetDeviceByKey(QStringLiteral("K1"))->SyncAllowed = r.syncAllowed;
        }
        // Forces the branch, so the tray, menu-bar and no-tray rows can all run on one machine.
        wTipsTaskBarPC::SetBranchForTests(r.branch);
        QStringList shown;
        // Notes the object name of each top-level window as it is shown. Child widgets get Show
        // events too and are left out by isWindow. The names arrive in opening order, which the
        // comparison below relies on.
        auto watch = [&](QObject* o, QEvent* e) {
            if (e->type() == QEvent::Show && o->isWidgetType() && static_cast<QWidget*>(o)->isWindow())
                shown << o->objectName();
        };
        struct Filter : QObject {
            std::function<void(QObject*, QEvent*)> f;
            // Returning false passes every event on, so the windows behave as they would without
            // the filter.
            bool eventFilter(QObject* o, QEvent* e) override {
                f(o, e);
                return false;
            }
        } filter;
        filter.f = watch;
        qApp->installEventFilter(&filter);
        // The warning history only has to grow: its length before the load marks where this row's
        // own warnings begin.
        const QString before = Debug::WarningHistory();
        app->ShowLoadNotices();
        // A second load in the same run opens nothing more, whatever was pressed.
        if (auto* a = BellwickiOSAvailable::current())
            a->pbRemind->click();
        // Lets the announcement finish closing before the second load, so that load cannot be held
        // back merely because the window is still there.
        settle();
        app->ShowLoadNotices();
        qApp->removeEventFilter(&filter);
        // The list covers both loads, so a window opened again by the second one would appear as
        // an extra entry and fail the row.
        EXPECT_EQ(shown, r.opened);
        const QString added = Debug::WarningHistory().mid(before.size());
        // Also counted over both loads: without a tray the warning comes once, not once per load.
        EXPECT_EQ(added.count("No taskbar tip for this platform"), r.warned ? 1 : 0);
        // The flag depends on the preference and the launch count, not on a window having opened.
        // In the "no tray" row, launch 5 sets it although no tip appears.
        EXPECT_EQ(app->TaskBarTipShown, r.tip && r.launches > 2 && r.launches < 20);
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<BellwickiOSAvailable*>(w) || qobject_cast<TaskBarTipWindow*>(w))
                delete w;
    }
    app->SyncKeyKeeper->EraseAll();
}

// ---------------------------------------------------------------- icon tips

TEST_F(StartNotices, TheIconTipsButtonsKeepTheirAnswer) {
    // A way to leave the tip, the window it is tried on, and the value ShowTaskBarTip must have
    // afterwards.
    struct Row {
        const char* way;
        bool mac;
        bool stillOffered;
    };
    // "Got It" and Return, which acts like it, turn the tip off for good. Each other way out
    // leaves the preference true.
    const Row rows[] = {
        {"Got It", false, false},      {"Got It", true, false},     {"Remind me later", false, true},
        {"Remind me later", true, true}, {"close box", false, true}, {"Cmd+W", true, true},
        {"Return", false, false},      {"Escape", true, true},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(r.way) + (r.mac ? " mac" : " pc"));
        // Set again for each row, since a "Got It" row leaves it false.
        app->Prefs->ShowTaskBarTip = true;
        // The base class pointer serves both windows, and it turns null when the window is
        // destroyed, which is how the test tells a closed window from a hidden one.
        QPointer<TaskBarTipWindow> w;
        if (r.mac)
            w = wTipsTaskBarMac::instance();
        else
            w = wTipsTaskBarPC::instance();
        w->show();
        const QString way = QString::fromLatin1(r.way);
        if (way == "Got It")
            w->pbOK->click();
        else if (way == "Remind me later")
            w->pbRemind->click();
        else if (way == "close box")
            w->close();
        else if (way == "Cmd+W")
            EXPECT_TRUE(w->Close_Action());
        else
            QTest::keyClick(w, way == "Return" ? Qt::Key_Return : Qt::Key_Escape);
        // Waits up to five seconds because the window may be destroyed a little after the click or
        // key returns.
        EXPECT_TRUE(waitUntil([&] { return w.isNull(); }, 5000)) << "every way out closes the window";
        EXPECT_EQ(app->Prefs->ShowTaskBarTip.load(), r.stillOffered);
    }
}

TEST_F(StartNotices, TheIconTipsShowTheirPagesAndLeadToThePreferences) {
    wTipsTaskBarPC* pc = wTipsTaskBarPC::instance();
    pc->show();
    EXPECT_EQ(pc->windowTitle(), "Track From Any App");
    EXPECT_EQ(pc->size(), QSize(476, 515));
    EXPECT_EQ(pc->HTMLViewer1->geometry(), QRect(0, 0, 476, 298));
    EXPECT_EQ(pc->Label1->y(), 334);
    EXPECT_TRUE(pc->HTMLViewer1->toPlainText().contains("notification area"));
    EXPECT_EQ(pc->Label1->text(), "Start and stop timers without leaving what you're working on.\n\nClick the Bellwick "
                                  "icon in your panel's tray.\nKeep it shown in the tray.\nStart, stop and see your "
                                  "timing status easily.");
    EXPECT_EQ(pc->findChildren<QPushButton*>().size(), 2);
    shoot(pc, "tip-tray");
    wTipsTaskBarMac* mac = wTipsTaskBarMac::instance();
    mac->show();
    // The menu-bar page is shorter than the tray page, 252 against 298, and the text moves up with
    // it: it starts 27 below the page here and 36 below in the tray window.
    EXPECT_EQ(mac->HTMLViewer1->geometry(), QRect(0, 0, 476, 252));
    EXPECT_EQ(mac->Label1->y(), 279);
    EXPECT_TRUE(mac->HTMLViewer1->toPlainText().contains("menu bar"));
    shoot(mac, "tip-menu-bar");
    // Both pages were found: a missing one would have put up the "HTML not found" message that the
    // next test expects.
    EXPECT_TRUE(dialogs.asked.isEmpty());

    // "Customize in Preferences..." shows the preferences on their menu-bar
    // page, each time, and the tip stays.
    QPointer<PreferencesStandIn> prefs;
    // The maker builds the window on the first request and returns the same one afterwards, so
    // both clicks are recorded in one list.
    WindowMakers::Register(WindowMakers::kPreferences, [&](const WindowMakers::Request&) -> QWidget* {
        if (!prefs)
            prefs = new PreferencesStandIn;
        return prefs;
    });
    mac->PushButton1->click();
    mac->PushButton1->click();
    // The maker holds a reference to the local prefs pointer, so it must be withdrawn before this
    // test returns.
    WindowMakers::Unregister(WindowMakers::kPreferences);
    ASSERT_TRUE(prefs);
    EXPECT_TRUE(prefs->isVisible());
    EXPECT_EQ(prefs->calls, (QStringList{"tbMenuBar pressed", "tbMenuBar pressed"}));
    EXPECT_TRUE(mac->isVisible());
    // TearDown does not look for this type, so the test deletes the window itself.
    delete prefs;
}

TEST_F(StartNotices, AMissingPageSaysSoAndTheTipStillOpens) {
    QTemporaryDir resources;
    // Points the resource lookup at an empty folder while the window is being built. The variable
    // is removed straight after, so later windows are not affected.
    qputenv("BELLWICK_RESOURCES", resources.path().toUtf8());
    wTipsTaskBarPC* pc = wTipsTaskBarPC::instance();
    qunsetenv("BELLWICK_RESOURCES");
    // The message appears while the window is created, before show, and exactly once.
    EXPECT_EQ(dialogs.asked, QStringList{"HTML not found"});
    pc->show();
    EXPECT_TRUE(pc->isVisible());
    EXPECT_TRUE(pc->HTMLViewer1->toPlainText().isEmpty());
    pc->pbOK->click();
    EXPECT_FALSE(app->Prefs->ShowTaskBarTip.load());
}

// ---------------------------------------------------------------- new version

TEST_F(StartNotices, DownloadFollowsTheStageAndThePlatform) {
    using P = SupportAddresses::Platform;
    // A stage and platform, the address "Download" should open, whether the window stays open, and
    // whether a warning is logged.
    struct Row {
        int stage;
        P platform;
        bool noLinuxPage;
        QString opened;  // empty: nothing
        bool stays;
        bool warned;
    };
    const SupportAddresses& a = SupportAddresses::current();
    // Stage 2 opens the beta group page on Linux and Mac alike and keeps the window. The other
    // stages open the platform's own download and close it. The rows hold their own copies of the
    // addresses, so the changes made in the loop do not alter what is expected.
    const Row rows[] = {
        {0, P::Linux, false, a.LinuxDownload, false, false},  {1, P::Linux, false, a.LinuxDownload, false, false},
        {2, P::Linux, false, a.BetaGroupPage, true, false},   {3, P::Linux, false, a.LinuxDownload, false, false},
        {3, P::Mac, false, a.MacDownload, false, false},      {3, P::Windows, false, a.WindowsDownload, false, false},
        {3, P::Linux, true, QString(), false, true},          {2, P::Mac, false, a.BetaGroupPage, true, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(QStringLiteral("stage %1, platform %2%3").arg(r.stage).arg(int(r.platform)).arg(r.noLinuxPage ? ", no page" : "").toStdString());
        // Starts each row from the saved addresses, so the Linux page cleared for one row is back
        // for the next.
        SupportAddresses::current() = savedAddresses;
        SupportAddresses::current().platform = r.platform;
        if (r.noLinuxPage)
            SupportAddresses::current().LinuxDownload.clear();
        app->SetStageCode(r.stage);
        shell.openedUrls.clear();
        QPointer<NewVersionAvailable> w = new NewVersionAvailable("Faster reports.", "9.9.9");
        w->show();
        const QString before = Debug::WarningHistory();
        w->pbDownload->click();
        EXPECT_EQ(shell.openedUrls.isEmpty() ? QString() : shell.openedUrls[0].toString(), r.opened);
        EXPECT_EQ(Debug::WarningHistory().mid(before.size()).contains(
                      "NewVersionAvailable.pbDownload.Action platform not supported"),
                  r.warned);
        // The window may delete itself after the click, so pending deletions are carried out
        // before the pointer is checked.
        settle();
        EXPECT_EQ(!w.isNull(), r.stays);
        delete w;
    }
    app->SetStageCode(Shell::kFinalStage);
    // Return presses "Download".
    SupportAddresses::current() = savedAddresses;
    // Emptied so that the count below covers just the Return key.
    shell.openedUrls.clear();
    auto* w = new NewVersionAvailable("m", "9.9.9");
    w->show();
    QTest::keyClick(w, Qt::Key_Return);
    ASSERT_EQ(shell.openedUrls.size(), 1);
    EXPECT_EQ(shell.openedUrls[0].toString(), savedAddresses.DownloadAddress());
}

TEST_F(StartNotices, NotNowPutsTheNextCheckAWeekOffAndStopCheckingStopsThem) {
    auto* w = new NewVersionAvailable("A message that wraps over the lines of the label because it is long enough "
                                      "to need more than one line in it.",
                                      "9.9.9");
    w->show();
    EXPECT_EQ(w->windowTitle(), "Bellwick Update");
    EXPECT_EQ(w->size(), QSize(477, 162));
    EXPECT_FALSE(w->findChildren<QLabel*>().contains(nullptr));
    for (QLabel* l : w->findChildren<QLabel*>())
        EXPECT_FALSE(l->text().contains("9.9.9")) << "the version is not shown";
    shoot(w, "new-version");
    const Date pressed = Date::now();
    app->Prefs->CheckUpdatesMode = 2;
    w->pbLater->click();
    EXPECT_EQ(app->Prefs->CheckUpdatesLastCheck->TotalSeconds(), pressed.TotalSeconds());
    // Counts the update-check windows that exist, visible or not; each match adds one.
    auto checks = [] {
        int n = 0;
        for (QWidget* c : QApplication::topLevelWidgets())
            n += qobject_cast<VersionCheckerWin*>(c) != nullptr;
        return n;
    };
    // A week is 7 x 86400 = 604800 seconds. This stops one second short, and the next step of 1000
    // ms lands exactly on it.
    clock->advanceMSecs(604799 * 1000LL);
    app->AutoCheckNewVersion();
    EXPECT_EQ(checks(), 0) << "not due one second early";
    clock->advanceMSecs(1000);
    app->AutoCheckNewVersion();
    EXPECT_EQ(checks(), 1) << "due exactly a week after Not Now";

    auto* stop = new NewVersionAvailable("m", "9.9.9");
    stop->show();
    QPointer<NewVersionAvailable> guard(stop);
    stop->pbStopChecking->click();
    EXPECT_EQ(app->Prefs->CheckUpdatesMode.load(), 0);
    settle();
    EXPECT_TRUE(guard.isNull());

    // The close box and Cmd+W change nothing; Escape presses nothing.
    app->Prefs->CheckUpdatesMode = 2;
    // A copy of the moment, to show later that none of the three ways below moved it.
    const Date last = *app->Prefs->CheckUpdatesLastCheck;
    for (int way = 0; way < 3; ++way) {
        QPointer<NewVersionAvailable> n = new NewVersionAvailable("m", "9.9.9");
        n->show();
        if (way == 0)
            n->close();
        else if (way == 1)
            EXPECT_TRUE(n->Close_Action());
        else
            QTest::keyClick(n, Qt::Key_Escape);
        settle();
        // Closing by the box or Cmd+W destroys the window, while Escape, the third way, leaves it
        // open. The delete that follows removes that one and does nothing for a null pointer.
        EXPECT_EQ(n.isNull(), way != 2);
        delete n;
    }
    EXPECT_EQ(app->Prefs->CheckUpdatesMode.load(), 2);
    EXPECT_EQ(app->Prefs->CheckUpdatesLastCheck->TotalSeconds(), last.TotalSeconds());
}

TEST_F(StartNotices, TheLogoThanksEachClickWithApplause) {
    auto* w = new NewVersionAvailable("m", "9.9.9");
    w->show();
    const QString before = Debug::WarningHistory();
    QTest::mouseClick(w->Canvas1, Qt::LeftButton);
    QTest::mouseClick(w->Canvas1, Qt::LeftButton);
    // Two clicks must give two messages and two sounds, so the thanks is not limited to the first
    // click.
    EXPECT_EQ(Debug::WarningHistory().mid(before.size()).count("Thank you for making a little logo very happy."), 2);
    EXPECT_EQ(std::count(sounds.played.begin(), sounds.played.end(), TimerSound::Applause), 2);
    EXPECT_FALSE(w->Canvas1->Backdrop.isNull());
}

// ---------------------------------------------------------------- announcement

TEST_F(StartNotices, TheAnnouncementsButtonsAndBanner) {
    struct Row {
        const char* way;
        bool stillOffered;
    };
    const Row rows[] = {{"Got It", false}, {"Remind Me Later", true}, {"close box", true},
                        {"Cmd+W", true},   {"Return", false},         {"Escape", true}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.way);
        // Restored for each row, because "Got It" and Return clear it.
        app->Prefs->ShowBellwickiOSAd = true;
        QPointer<BellwickiOSAvailable> w = BellwickiOSAvailable::instance();
        w->show();
        const QString way = QString::fromLatin1(r.way);
        if (way == "Got It")
            w->pbOK->click();
        else if (way == "Remind Me Later")
            w->pbRemind->click();
        else if (way == "close box")
            w->close();
        else if (way == "Cmd+W")
            EXPECT_TRUE(w->Close_Action());
        else
            QTest::keyClick(w, way == "Return" ? Qt::Key_Return : Qt::Key_Escape);
        EXPECT_TRUE(waitUntil([&] { return w.isNull(); }, 5000));
        EXPECT_EQ(app->Prefs->ShowBellwickiOSAd.load(), r.stillOffered);
    }

    BellwickiOSAvailable* w = BellwickiOSAvailable::instance();
    w->show();
    EXPECT_EQ(BellwickiOSAvailable::instance(), w) << "one window";
    // The banner is clicked first and the button second, so the two opened addresses are checked
    // in that order. Neither click closes the window.
    QTest::mouseClick(w->Canvas2, Qt::LeftButton);
    w->pbFindOutMore->click();
    ASSERT_EQ(shell.openedUrls.size(), 2);
    EXPECT_EQ(shell.openedUrls[0].toString(),
              app->VendorSite.Address + "/ios/?utm_source=dsktop&utm_medium=banner&utm_campaign=startupad");
    EXPECT_EQ(shell.openedUrls[1].toString(), SupportAddresses::current().AppStorePage);
    EXPECT_TRUE(w->isVisible());
    // The hover handlers are called directly, so the result does not depend on where the real
    // pointer is.
    w->Canvas2_MouseEnter();
    ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::PointingHandCursor);
    w->Canvas2_MouseExit();
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(w->Label2->text(),
              "Track your time and expenses on the go and have them\nautomatically synced to Bellwick on your computer");
}

TEST_F(StartNotices, TheAnnouncementInLightAndDark) {
    for (bool dark : {false, true}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        scheme->dark = dark;
        // The window is a single shared instance, so the light one must go before instance() can
        // build another under the dark scheme.
        delete BellwickiOSAvailable::current();
        BellwickiOSAvailable* w = BellwickiOSAvailable::instance();
        w->show();
        EXPECT_EQ(w->autoFillBackground(), !dark);
        EXPECT_EQ(w->Shadow->isVisible(), !dark);
        EXPECT_TRUE(w->Canvas2->isVisible() && w->pbOK->isVisible() && w->Line1->isVisible());
        shoot(w, dark ? "announcement-dark" : "announcement-light");
        // grab renders the widget even when it is hidden, so the gradient is checked in the dark
        // pass as well.
        const QImage strip = w->Shadow->grab().toImage();
        // The mask drops the alpha byte and leaves red, green and blue. The top row has the start
        // colour, whose green is 135, one more than red and blue; in the last row green reaches
        // 135 + 120 x 13/14, about 246, or F6, like the other two.
        EXPECT_EQ(strip.pixelColor(200, 0).rgb() & 0xFFFFFF, 0x868786u);
        // The shared gradient control reaches its end colour at the bottom
        // edge, one row below the last: 134 + 121 x 13/14.
        EXPECT_EQ(strip.pixelColor(200, strip.height() - 1).rgb() & 0xFFFFFF, 0xF6F6F6u);
    }
}

}  // namespace

#include "StartNoticesTest.moc"
