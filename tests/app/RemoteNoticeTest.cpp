// The remote notice check: the notice line, its version range, dismissed
// notices, and the vendor's site (a local stand-in serves the notice file).
#include "tests/storage/datafile/LifeCycleFixture.h"

#include "app/NoticeChecker.h"
#include "tests/support/TestFiles.h"
#include "tests/support/WaitUntil.h"

#include <QCheckBox>
#include <QLabel>
#include <QProcess>
#include <QPushButton>

namespace {

// Tests the notice check at two levels: some tests hand a notice line straight to HandleResult,
// others run a whole check over HTTP. For the latter, putNotice writes the file under a temporary
// folder, startSite serves that folder and points the app at it, and check() waits for the request
// to finish. The results are read from shared state: the current notice window, the addresses
// already dismissed in the preferences, and the warning history. That state outlives a single
// check, so the tests clear it or take a copy before each step they measure.
class RemoteNotice : public LifeCycleFixture {
protected:
    void SetUp() override {
        LifeCycleFixture::SetUp();
        app->SetStageCode(App::kFinalStage);
        // Read after the stage is set; the table of notice lines uses this text as a lower and an
        // upper bound.
        running = app->GetVersion();
        app->Prefs->NotificationURLSAlreadyShown.clear();
    }
    void TearDown() override {
        // The window goes while the app still exists, before the base class takes its part down.
        // Deleting null does nothing, so a test that showed no notice needs no special case.
        delete wNoticeAvailable::current();
        if (server.state() != QProcess::NotRunning) {
            server.kill();
            server.waitForFinished();
        }
        LifeCycleFixture::TearDown();
    }
    // Call this before the first check(), as it replaces the vendor address. The server names its
    // own port on its first output line, so reading that line also proves that it is up.
    void startSite() {
        server.setProgram(QStringLiteral("python3"));
        server.setArguments({TestFiles::fixtures(QStringLiteral("../servers/vendor_site.py")), QStringLiteral("--root"),
                             site.path(), QStringLiteral("--lifetime"), QStringLiteral("120")});
        server.start();
        ASSERT_TRUE(server.waitForStarted());
        ASSERT_TRUE(server.waitForReadyRead(20000));
        const QByteArray line = server.readLine().trimmed();
        ASSERT_TRUE(line.startsWith("PORT ")) << line.toStdString();
        // "PORT 8123" loses its first five characters and leaves 8123 for the address.
        app->VendorSite.Address = QStringLiteral("http://127.0.0.1:") + QString::fromLatin1(line.mid(5));
    }
    // NoticeFile is joined to the root without a separator, so it must begin with a slash. The
    // file closes when out leaves scope, so the text is on disk before the caller starts a check.
    void putNotice(const QByteArray& text) {
        const QString file = site.path() + app->VendorSite.NoticeFile;
        QDir().mkpath(QFileInfo(file).path());
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(text);
    }
    // Runs one check to its end; true when the notice window is up.
    bool check() {
        // A window left from an earlier check would otherwise count as this one's result.
        delete wNoticeAvailable::current();
        NoticeChecker::CheckForNoticesToDisplayToUser();
        NoticeCheckerSocket* socket = NoticeChecker::Current();
        EXPECT_NE(socket, nullptr);
        if (!socket)
            return false;
        // The request runs in the background, so the window can be judged only once Done() is
        // true, which must also happen when the request fails.
        EXPECT_TRUE(waitUntil([&] { return socket->Done(); }, 30000));
        return wNoticeAvailable::current() && wNoticeAvailable::current()->isVisible();
    }
    QString running;
    QTemporaryDir site;
    QProcess server;
};

TEST_F(RemoteNotice, TheNoticeLineDecidesWhetherTheNoticeShows) {
    const QString page = QStringLiteral("https://bellwick.example.org/notices/n1.html");
    const QString action = QStringLiteral("https://bellwick.example.org/offer");
    // line is the notice text and dismissed the preference set beforehand. shown is expected both
    // as the return value and as a visible window; warned says whether the log must grow.
    struct Case {
        const char* name;
        QString line;
        QString dismissed;
        bool shown;
        bool warned;
    };
    // The fields are marker, page, action, text, lower bound and upper bound; a lower bound alone
    // limits nothing. Bounds compare as text: "2.0.600" sorts after "2.0.1000" because 6 follows
    // 1, so that range holds no version. Dismissal matches part of an address: chopped(5) turns
    // n1.html into n1, which is still found in the stored n1.html. A dismissed page with missing
    // fields gives no warning, so dismissal is decided before the missing fields are reported.
    const Case cases[] = {
        {"an empty body", "", "", false, false},
        {"not offered", "false," + page + "," + action + ",x", "", false, false},
        {"a blank marker", " true," + page + "," + action + ",x", "", false, false},
        {"TRUE in capitals", "TRUE," + page + "," + action + ",x", "", true, false},
        {"four fields: every version", "true," + page + "," + action + ",x", "", true, false},
        {"five fields: every version", "true," + page + "," + action + ",x,9.9.9", "", true, false},
        {"dismissed", "true," + page + "," + action + ",x", " " + page, false, false},
        {"dismissed under a longer address", "true," + page.chopped(5) + "," + action + ",x", " " + page, false,
         false},
        {"the running version as lower bound", "true," + page + "," + action + ",x," + running + ",9", "", true,
         false},
        {"the running version as upper bound", "true," + page + "," + action + ",x,0," + running, "", true, false},
        {"bounds in text order exclude it", "true," + page + "," + action + ",x,2.0.600,2.0.1000", "", false, false},
        {"a later range", "true," + page + "," + action + ",x,9.0,9.9", "", false, false},
        {"true alone", "true", "", false, true},
        {"true and a page only", "true," + page, "", false, true},
        {"true and a dismissed page only", "true," + page, " " + page, false, false},
        {"no action button", "true," + page + ",,x", "", true, false},
        // Downloaded addresses are never handed to the desktop unless web pages.
        {"a local file as action", "true," + page + ",file:///usr/bin/xterm,x", "", false, true},
        {"a program link as page", "true,ssh://host/notice,,x", "", false, true},
        {"too large to be a notice", "true," + page + "," + action + ",x," + QString(2100, 'a'), "", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each row starts without a window, so a visible one can only come from its own line.
        delete wNoticeAvailable::current();
        app->Prefs->NotificationURLSAlreadyShown = c.dismissed;
        const QString before = Debug::WarningHistory();
        NoticeCheckerSocket socket(QStringLiteral("http://127.0.0.1:9/none"));
        // The line goes in directly, so the row depends on no answer from the address above.
        EXPECT_EQ(socket.HandleResult(c.line), c.shown);
        wNoticeAvailable* window = wNoticeAvailable::current();
        EXPECT_EQ(window != nullptr && window->isVisible(), c.shown);
        EXPECT_EQ(Debug::WarningHistory().size() > before.size(), c.warned);
    }
}

TEST_F(RemoteNotice, TheWindowKeepsADismissalOnlyWhenAsked) {
    NoticeCheckerSocket socket(QStringLiteral("http://127.0.0.1:9/none"));
    const QString page = QStringLiteral("https://bellwick.example.org/n2.html");
    ASSERT_TRUE(socket.HandleResult("true," + page + ",,x"));
    wNoticeAvailable* window = wNoticeAvailable::current();
    EXPECT_EQ(window->windowTitle(), "Bellwick");
    EXPECT_EQ(window->URLShown, page);
    EXPECT_FALSE(window->pbAction->isVisibleTo(window)) << "no action address, no action button";
    EXPECT_TRUE(window->page->text().contains(page));
    window->pbCancel->click();
    EXPECT_FALSE(window->isVisible());
    EXPECT_TRUE(app->Prefs->NotificationURLSAlreadyShown.isEmpty()) << "the box was not ticked";

    // The same page may show again because the first close left no dismissal behind.
    ASSERT_TRUE(socket.HandleResult("true," + page + ",https://bellwick.example.org/buy,x"));
    EXPECT_EQ(wNoticeAvailable::current(), window) << "one notice window, reused";
    window->cbDontShow->setChecked(true);
    // The action button must honour the ticked box as well as open the address.
    window->pbAction->click();
    ASSERT_EQ(shell.openedUrls.size(), 1);
    EXPECT_EQ(shell.openedUrls[0].toString(), "https://bellwick.example.org/buy");
    // Each dismissed address is stored with a space in front, the form the table above also uses.
    EXPECT_EQ(app->Prefs->NotificationURLSAlreadyShown, " " + page);
    window->DontShowAgain();
    EXPECT_EQ(app->Prefs->NotificationURLSAlreadyShown, " " + page) << "kept once";
    EXPECT_FALSE(socket.HandleResult("true," + page + ",,x")) << "dismissed notices stay away";
}

TEST_F(RemoteNotice, ChecksAskTheVendorsSiteExceptInSafeMode) {
    startSite();
    const QByteArray notice = "true,https://bellwick.example.org/n3.html,https://bellwick.example.org/more,x";
    putNotice(notice);
    EXPECT_TRUE(check()) << "the notice file is read from the site";
    EXPECT_EQ(wNoticeAvailable::current()->URLShown, "https://bellwick.example.org/n3.html");

    // A missing file is answered by an error page: nothing shows.
    QFile::remove(site.path() + app->VendorSite.NoticeFile);
    EXPECT_FALSE(check());

    // A body far too large is cut off and ignored.
    putNotice(notice + "," + QByteArray(50000, 'x'));
    // The history only has text added, so mid(before.size()) leaves just what this check logged.
    const QString before = Debug::WarningHistory();
    EXPECT_FALSE(check());
    EXPECT_TRUE(Debug::WarningHistory().mid(before.size()).contains("too large"));

    // A newer check takes the place of the one before.
    putNotice(notice);
    NoticeChecker::CheckForNoticesToDisplayToUser();
    // QPointer turns null when its object is destroyed, which lets the test see the release
    // without touching a dead object.
    QPointer<NoticeCheckerSocket> first = NoticeChecker::Current();
    NoticeChecker::CheckForNoticesToDisplayToUser();
    // Once the first check is gone, data() is null, so this line then shows that a current check
    // exists; the next one shows that the old one was released.
    EXPECT_NE(NoticeChecker::Current(), first.data());
    EXPECT_TRUE(first.isNull()) << "the older connection is released";

    app->SafeMode = true;
    // A new request would have replaced the current one, as just seen, so an unchanged pointer
    // means that none was started.
    NoticeCheckerSocket* last = NoticeChecker::Current();
    NoticeChecker::CheckForNoticesToDisplayToUser();
    EXPECT_EQ(NoticeChecker::Current(), last) << "no request in safe mode";
    app->SafeMode = false;
}

TEST_F(RemoteNotice, AnUnreachableSiteIsOnlyLogged) {
    // Nothing is expected to listen on port 9 of this machine, so the connection fails. No site is
    // started here, and TearDown then finds no process to stop.
    app->VendorSite.Address = QStringLiteral("http://127.0.0.1:9");
    const QString before = Debug::WarningHistory();
    EXPECT_FALSE(check());
    EXPECT_TRUE(Debug::WarningHistory().mid(before.size()).contains("NoticeCheckerSocket.Error: "));
    // The failure must stay in the log: the user gets no question or message about it.
    EXPECT_TRUE(dialogs.asked.isEmpty());
}

}  // namespace
