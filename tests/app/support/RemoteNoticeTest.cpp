// The remote notice check against a stand-in of the vendor's site, and the
// notice window: its ways out, what they keep, and its layout.
#include "tests/app/datafile/LifeCycleFixture.h"

#include "app/menubar/MenuBar1.h"
#include "tests/servers/VendorSiteStandIn.h"
#include "tests/support/WaitUntil.h"
#include "windows/support/HTMLViewer.h"
#include "windows/support/NoticeChecker.h"
#include "windows/support/NoticeCheckerSocket.h"
#include "windows/support/wNoticeAvailable.h"

#include <QCheckBox>
#include <QClipboard>
#include <QGuiApplication>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPushButton>
#include <QTest>

namespace {

class RemoteNotice : public LifeCycleFixture {
protected:
    void SetUp() override {
        LifeCycleFixture::SetUp();
        app->SetStageCode(Shell::kFinalStage);
        // Taken from the running program, so the rows that test a bound equal to the version hold
        // whatever that version is.
        running = app->GetVersion();
        app->Prefs->NotificationURLSAlreadyShown.clear();
    }
    void TearDown() override {
        // The window is shared through current(), so one left over would be reused by the next
        // test; it goes before the site it may still be loading from.
        delete wNoticeAvailable::current();
        site.stop();
        LifeCycleFixture::TearDown();
    }
    void startSite() {
        site.start(app.get());
        // The address is filled in by start, so the page's full address can be put together only
        // afterwards.
        page = site.address + QStringLiteral("/notices/n1.html");
        site.put(QStringLiteral("/notices/n1.html"), "<html><body><p>Our summer notice</p></body></html>");
    }
    // One check of the notice file to its end, for a version; true when the
    // notice window is up.
    bool check(const QString& version = QString()) {
        // With the old window gone, a visible one at the end can come only from this check.
        delete wNoticeAvailable::current();
        NoticeChecker::CheckForNoticesToDisplayToUser();
        NoticeCheckerSocket* socket = NoticeChecker::Current();
        EXPECT_NE(socket, nullptr);
        // An EXPECT does not end the function, and ASSERT cannot be used in one that returns a
        // value, so a missing socket is handled by hand before it is dereferenced.
        if (!socket)
            return false;
        // Set before the wait below turns the event loop, so the version is in place when the
        // answer is judged.
        if (!version.isEmpty())
            socket->RunningVersion = version;
        EXPECT_TRUE(waitUntil([&] { return socket->Done(); }, 30000));
        return wNoticeAvailable::current() && wNoticeAvailable::current()->isVisible();
    }
    wNoticeAvailable* shownWith(const QString& line) {
        // The line is passed in directly and nothing is fetched from this address; the socket may
        // go at the end of the function because the window does not belong to it.
        NoticeCheckerSocket socket(QStringLiteral("http://127.0.0.1:9/none"));
        EXPECT_TRUE(socket.HandleResult(line)) << line.toStdString();
        return wNoticeAvailable::current();
    }
    QString running;
    QString page;
    VendorSiteStandIn site;
};

TEST_F(RemoteNotice, TheNoticeLineFromTheSiteDecidesWhatShows) {
    startSite();
    const QString notices = site.address + QStringLiteral("/notices/");
    const QString action = QStringLiteral("https://bellwick.example.org/offer");
    struct Row {
        const char* name;
        QString line;  // null: no notice file (the site answers 404)
        QString dismissed;
        // When empty, the socket keeps the version it was created with.
        QString version;
        bool shown;
        // Whether the warning history grew during the check; some rows expect a window and a
        // warning together.
        bool warned;
        bool actionButton;
    };
    // Supplies the third and fourth fields, the action address and "x". Anything a row adds after
    // it is the lower and then the upper version bound.
    const QString tail = "," + action + ",x";
    // A full line holds the flag, page, action, a fourth field, lower bound and upper bound. A
    // lone fifth field limits nothing, so 9.9.9 still shows. With both bounds each end is
    // included: 2.0.691 lies within 2.0.600 to 2.0.1000 because 691 is less than 1000, although as
    // text "691" sorts after "1000". Two fields give a warning, but not when the page is already
    // dismissed, so the dismissal is looked at before the missing fields. A refused page address
    // prevents the window, while a refused action address costs only the button.
    const Row rows[] = {
        {"an empty body", "", "", "", false, false, false},
        {"false", "false," + page + tail, "", "", false, false, false},
        {"yes", "yes," + page + tail, "", "", false, false, false},
        {"a blank before true", " true," + page + tail, "", "", false, false, false},
        {"TRUE in capitals", "TRUE," + page + tail, "", "", true, false, true},
        // Only a whole dismissed address keeps its notice away: notice1 is
        // another notice than notice10.
        {"not dismissed by a longer address", "true," + notices + "notice1" + tail,
         " " + notices + "notice10", "", true, false, true},
        {"dismissed in other letter case", "true," + notices + "notice1" + tail,
         " " + notices.toUpper() + "NOTICE1", "", false, false, false},
        {"two fields", "true," + page, "", "", false, true, false},
        {"two fields, dismissed", "true," + page, " " + page, "", false, false, false},
        {"four fields: any version", "true," + page + tail, "", "", true, false, true},
        {"five fields: any version", "true," + page + tail + ",9.9.9", "", "", true, false, true},
        {"lower bound equal", "true," + page + tail + "," + running + ",9", "", "", true, false, true},
        {"upper bound equal", "true," + page + tail + ",0," + running, "", "", true, false, true},
        // Bounds compare part by part as numbers, never as text.
        {"2.0.691 within 2.0.600 to 2.0.1000", "true," + page + tail + ",2.0.600,2.0.1000", "", "2.0.691", true,
         false, true},
        {"2.0.691 within 2.0.600 to 2.0.700", "true," + page + tail + ",2.0.600,2.0.700", "", "2.0.691", true, false,
         true},
        {"2.0.691 below 2.0.692 to 2.0.1000", "true," + page + tail + ",2.0.692,2.0.1000", "", "2.0.691", false,
         false, false},
        {"2.0.1001 above 2.0.600 to 2.0.1000", "true," + page + tail + ",2.0.600,2.0.1000", "", "2.0.1001", false,
         false, false},
        // A bound that is a prefix of the running version: 2.0.691.1 is past 2.0.691.
        {"2.0.691.1 above 2.0.600 to 2.0.691", "true," + page + tail + ",2.0.600,2.0.691", "", "2.0.691.1", false,
         false, false},
        {"2.0.691 below 2.0.691.1 to 2.0.1000", "true," + page + tail + ",2.0.691.1,2.0.1000", "", "2.0.691", false,
         false, false},
        {"2.0.691.0 within 2.0.691 to 2.0.691", "true," + page + tail + ",2.0.691,2.0.691", "", "2.0.691.0", true,
         false, true},
        {"an empty action", "true," + page + ",,x", "", "", true, false, false},
        {"an empty page counts as dismissed", "true,," + action + ",x", "", "", false, false, false},
        {"a 404 error page", QString(), "", "", false, false, false},
        // Downloaded addresses reach the desktop only as secure web pages.
        {"file: page", "true,file:///etc/passwd" + tail, "", "", false, true, false},
        {"javascript: page", "true,javascript:alert(1)" + tail, "", "", false, true, false},
        {"smb: page", "true,smb://host/share/n.html" + tail, "", "", false, true, false},
        {"file: action", "true," + page + ",file:///usr/bin/xterm,x", "", "", true, true, false},
        {"javascript: action", "true," + page + ",javascript:alert(1),x", "", "", true, true, false},
        {"smb: action", "true," + page + ",smb://host/share/run.exe,x", "", "", true, true, false},
        {"plain http elsewhere", "true,http://bellwick.example.org/n.html" + tail, "", "", false, true, false},
        {"over the size cap", "true," + page + tail + "," + QString(2100, 'a'), "", "", false, true, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // An absent line goes in as a null byte array, for which the site answers 404; the empty
        // body is a different case, a file that exists and holds nothing.
        site.put(app->VendorSite.NoticeFile, r.line.isNull() ? QByteArray() : r.line.toUtf8());
        app->Prefs->NotificationURLSAlreadyShown = r.dismissed;
        // The history keeps growing over the rows, so each row is judged by what was added after
        // this point.
        const QString before = Debug::WarningHistory();
        EXPECT_EQ(check(r.version), r.shown);
        EXPECT_EQ(Debug::WarningHistory().size() > before.size(), r.warned) << Debug::WarningHistory().mid(before.size()).toStdString();
        if (r.shown) {
            wNoticeAvailable* w = wNoticeAvailable::current();
            // Section 1 of the comma-separated line is its second field, the page address.
            EXPECT_EQ(w->URLShown, r.line.section(',', 1, 1));
            // isHidden reads the button's own state, which isVisible would mix with that of the
            // window.
            EXPECT_EQ(!w->pbAction->isHidden(), r.actionButton);
        }
    }
    EXPECT_TRUE(shell.openedUrls.isEmpty()) << "nothing is opened by a check";
}

TEST_F(RemoteNotice, TheWindowShowsTheSitesPage) {
    startSite();
    site.put(app->VendorSite.NoticeFile, ("true," + page + ",https://bellwick.example.org/more,x").toUtf8());
    ASSERT_TRUE(check());
    wNoticeAvailable* w = wNoticeAvailable::current();
    // The check is over once the notice line has been handled; the page is a second download with
    // its own end.
    ASSERT_TRUE(waitUntil([&] { return w->PageDone(); }, 30000));
    EXPECT_TRUE(w->HTMLViewer1->toPlainText().contains("Our summer notice"));
    // The exact list also shows that each address was asked for once, and the notice file first.
    EXPECT_EQ(site.requests(), (QStringList{app->VendorSite.NoticeFile, "/notices/n1.html"}));
    const QString folder = TestFiles::binaryDir() + QStringLiteral("/screenshots");
    QDir().mkpath(folder);
    EXPECT_TRUE(w->grab().save(folder + "/notice-window.png"));

    // A page over 2 MiB leaves the viewer empty, with a warning.
    site.put("/notices/big.html", QByteArray(2 * 1024 * 1024 + 10, 'x'));
    const QString before = Debug::WarningHistory();
    w->DisplayURL(site.address + "/notices/big.html");
    ASSERT_TRUE(waitUntil([&] { return w->PageDone(); }, 30000));
    EXPECT_TRUE(w->HTMLViewer1->toPlainText().isEmpty());
    EXPECT_TRUE(Debug::WarningHistory().mid(before.size()).contains("2 MiB"));
}

TEST_F(RemoteNotice, ChecksAreSkippedInSafeModeAndReplaceEachOther) {
    startSite();
    site.put(app->VendorSite.NoticeFile, ("true," + page + ",,x").toUtf8());
    app->SafeMode = true;
    NoticeCheckerSocket* last = NoticeChecker::Current();
    NoticeChecker::CheckForNoticesToDisplayToUser();
    // A skipped check leaves the current socket as it was, whether that is an earlier one or none.
    EXPECT_EQ(NoticeChecker::Current(), last);
    app->SafeMode = false;

    NoticeChecker::CheckForNoticesToDisplayToUser();
    // Held by QPointer because the next check deletes this socket; the event loop does not run in
    // between, so the deletion has to be immediate for the null test below.
    QPointer<NoticeCheckerSocket> first = NoticeChecker::Current();
    NoticeChecker::CheckForNoticesToDisplayToUser();
    NoticeCheckerSocket* second = NoticeChecker::Current();
    EXPECT_TRUE(first.isNull()) << "the earlier connection is released";
    ASSERT_TRUE(waitUntil([&] { return second->Done(); }, 30000));
    // Leaves time for a stray answer to the first check to do harm before the windows are counted.
    QTest::qWait(200);
    ASSERT_NE(wNoticeAvailable::current(), nullptr);
    int windows = 0;
    // Hidden windows count as well, so a second one that was made but not shown would be found.
    for (QWidget* w : QApplication::topLevelWidgets())
        windows += qobject_cast<wNoticeAvailable*>(w) != nullptr;
    EXPECT_EQ(windows, 1);
    EXPECT_FALSE(site.requests().isEmpty());
}

TEST_F(RemoteNotice, NoNetworkIsANoteAndOtherFailuresAWarning) {
    startSite();
    // The program still holds the site's address, so the check meets a port where nobody listens
    // any more.
    site.stop();
    {
        // The block ends this capture before the next one begins, which keeps the two logs apart.
        LogCapture log;
        const QString before = Debug::WarningHistory();
        EXPECT_FALSE(check());
        EXPECT_TRUE(log.msgs().contains("No internet"));
        EXPECT_EQ(Debug::WarningHistory(), before);
    }
    // A TLS failure: a secure request to a port that answers in plain text.
    VendorSiteStandIn plain;
    // Started without the shell, so the program's address is set by hand below: section(':', -1)
    // takes the port after the last colon, and https is put in front of it.
    plain.start(nullptr);
    app->VendorSite.Address = "https://127.0.0.1:" + plain.address.section(':', -1);
    LogCapture log;
    const QString before = Debug::WarningHistory();
    EXPECT_FALSE(check());
    EXPECT_FALSE(log.msgs().contains("No internet"));
    EXPECT_TRUE(Debug::WarningHistory().mid(before.size()).contains("NoticeCheckerSocket.Error: "));
    // Neither failure may put a dialog before the user, since both checks ran by now.
    EXPECT_TRUE(dialogs.asked.isEmpty());
}

TEST_F(RemoteNotice, EachWayOutKeepsTheDismissalOnlyWhenTicked) {
    const QString notice = QStringLiteral("https://bellwick.example.org/n2.html");
    struct Row {
        const char* way;
        bool ticked;
        QString before;
        QString after;
    };
    // Each stored address has a space in front of it, so the list begins with one. An address
    // already there in capitals is not added again, while one that is merely longer by an "l" does
    // not count as the same, and the notice is appended after it.
    const Row rows[] = {
        {"action", false, "", ""},
        {"action", true, "", " " + notice},
        {"not now", false, "", ""},
        {"not now", true, "", " " + notice},
        {"not now", true, " https://other.example.org/x.html", " https://other.example.org/x.html " + notice},
        {"close box", false, "", ""},
        {"close box", true, "", " " + notice},
        {"cmd+w", false, "", ""},
        {"cmd+w", true, "", " " + notice},
        {"cmd+w", true, " " + notice.toUpper(), " " + notice.toUpper()},
        {"cmd+w", true, " " + notice + "l", " " + notice + "l " + notice},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(r.way) + (r.ticked ? " ticked" : " unticked"));
        app->Prefs->NotificationURLSAlreadyShown = r.before;
        // A new window for each row, so no tick, address or button is carried over from the row
        // before.
        delete wNoticeAvailable::current();
        QPointer<wNoticeAvailable> w = wNoticeAvailable::instance();
        w->show();
        // This gives the window the address that a ticked box later adds to the preference.
        w->DisplayURL(notice);
        w->SetActionButtonDestination("https://bellwick.example.org/buy");
        w->cbDontShow->setChecked(r.ticked);
        const QString way = QString::fromLatin1(r.way);
        if (way == "action")
            w->pbAction->click();
        else if (way == "not now")
            w->pbCancel->click();
        else if (way == "close box")
            w->close();
        else
            EXPECT_TRUE(w->Close_Action());
        EXPECT_EQ(app->Prefs->NotificationURLSAlreadyShown, r.after);
        // Closing may or may not have deleted the window by now; if it still exists, it must be
        // hidden.
        if (w)
            EXPECT_FALSE(w->isVisible());
    }
    // Two rows leave by the action button, so two openings in all means that no other way out
    // opened anything and that the tick does not stop the action.
    ASSERT_EQ(shell.openedUrls.size(), 2);
    EXPECT_EQ(shell.openedUrls[0].toString(), "https://bellwick.example.org/buy");
}

TEST_F(RemoteNotice, KeysLayoutAndAReusedWindow) {
    wNoticeAvailable* w = shownWith("true,https://bellwick.example.org/n3.html,,x");
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), "Bellwick");
    EXPECT_TRUE(w->pbAction->isHidden());
    // With no action button, "Not Now" stands further right, at 838 instead of 736.
    EXPECT_EQ(w->pbCancel->x(), 838);
    w->pbCancel->click();
    // Reused for a notice with an action: the button is back, "Not Now" too.
    EXPECT_EQ(shownWith("true,https://bellwick.example.org/n4.html,https://bellwick.example.org/go,x"), w);
    EXPECT_FALSE(w->pbAction->isHidden());
    EXPECT_EQ(w->pbCancel->x(), 736);
    EXPECT_EQ(w->pbAction->geometry(), QRect(828, 669, 152, 20));
    EXPECT_EQ(w->cbDontShow->geometry(), QRect(10, 670, 212, 20));
    EXPECT_EQ(w->HTMLViewer1->geometry(), QRect(0, 0, 1000, 657));

    // A resize keeps the strip at the bottom, the buttons at the right.
    w->resize(1300, 900 + (w->height() - w->centralWidget()->height()));
    QWidget* body = w->centralWidget();
    // QRect's right() is x + width - 1, hence the further 1. Before the resize this is 1000 - 979
    // - 1 = 20, and likewise 700 - 688 - 1 = 11 for the bottom margin below.
    EXPECT_EQ(body->width() - w->pbAction->geometry().right() - 1, 20);
    EXPECT_EQ(body->height() - w->pbAction->geometry().bottom() - 1, 11);
    EXPECT_EQ(body->width() - w->pbCancel->x(), 1000 - 736);
    EXPECT_EQ(w->cbDontShow->x(), 10);
    EXPECT_EQ(body->height() - w->cbDontShow->y(), 700 - 670);
    // The viewer takes all the growth: 657 + 200 = 857 high, which leaves the strip its 43 pixels.
    EXPECT_EQ(w->HTMLViewer1->size(), QSize(1300, 857));

    // Return presses the action button, Escape "Not Now".
    w->activateWindow();
    // The keys are meant for an active window, so the test stops here if the desktop does not
    // grant activation.
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    QTest::keyClick(w, Qt::Key_Return);
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(shell.openedUrls.size(), 1);
    w->show();
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    QTest::keyClick(w, Qt::Key_Escape);
    EXPECT_FALSE(w->isVisible());
    // Still the one opening made by Return: Escape closed the window without following the action.
    EXPECT_EQ(shell.openedUrls.size(), 1);
}

TEST_F(RemoteNotice, TheViewerCopiesButNeverEditsAndOpensOnlySecureLinks) {
    wNoticeAvailable* w = shownWith("true,https://bellwick.example.org/n5.html,,x");
    w->HTMLViewer1->ShowHtml("<p>Read this <a href='https://bellwick.example.org/a'>offer</a></p>");
    const QString text = w->HTMLViewer1->toPlainText();
    for (const char* item : {"EditCut", "EditPaste", "EditClear"}) {
        // Everything is selected again before each command, so Cut, Paste or Clear would have
        // something to remove if the viewer let them.
        w->HTMLViewer1->selectAll();
        // True means the command was taken care of, even though the text must stay as it is.
        EXPECT_TRUE(MenuBar1::Route(item, -1, w->HTMLViewer1, w)) << item;
        EXPECT_EQ(w->HTMLViewer1->toPlainText(), text) << item;
    }
    // Moving the cursor drops the selection left by the loop; without this, Select All would pass
    // without doing anything.
    w->HTMLViewer1->moveCursor(QTextCursor::Start);
    EXPECT_TRUE(MenuBar1::Route("EditSelectAll", -1, w->HTMLViewer1, w));
    EXPECT_EQ(w->HTMLViewer1->textCursor().selectedText(), text);
    EXPECT_TRUE(MenuBar1::Route("EditCopy", -1, w->HTMLViewer1, w));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), text);

    const QString before = Debug::WarningHistory();
    // The signal is emitted directly, so the test does not depend on where the link is drawn. The
    // file address must end as a warning and the secure one as the single opening.
    Q_EMIT w->HTMLViewer1->linkClicked(QUrl("file:///etc/passwd"));
    Q_EMIT w->HTMLViewer1->linkClicked(QUrl("https://bellwick.example.org/a"));
    ASSERT_EQ(shell.openedUrls.size(), 1);
    EXPECT_EQ(shell.openedUrls[0].toString(), "https://bellwick.example.org/a");
    EXPECT_TRUE(Debug::WarningHistory().mid(before.size()).contains("file:///etc/passwd"));
}

// N4: two notices one after the other, the first one's page slow to come.
// The window shows the page of the notice it now stands for, and "Don't
// show again" keeps that notice's address, not the other's.
TEST_F(RemoteNotice, ALatePageOfAnEarlierNoticeDoesNotTakeTheNewerOnesPlace) {
    startSite();
    site.put(QStringLiteral("/notices/slow.html"), "<html><body><p>Spring sale</p></body></html>");
    site.put(QStringLiteral("/notices/slow.html.delay"), "2");
    site.put(QStringLiteral("/notices/fast.html"), "<html><body><p>Summer update</p></body></html>");
    const QString slow = site.address + QStringLiteral("/notices/slow.html");
    const QString fast = site.address + QStringLiteral("/notices/fast.html");
    // The first line starts the slow page; the second, handled before that page arrives, turns the
    // same window over to the fast one.
    ASSERT_NE(shownWith("true," + slow + ",,x"), nullptr);
    wNoticeAvailable* w = shownWith("true," + fast + ",,x");
    ASSERT_NE(w, nullptr);
    // From here on PageDone speaks for the newer notice, although the older page may still be on
    // its way.
    ASSERT_TRUE(waitUntil([&] { return w->PageDone(); }, 30000));
    // The slow page's own answer comes before one asked for after it.
    QNetworkAccessManager net;
    QNetworkReply* later = net.get(QNetworkRequest(QUrl(slow)));
    ASSERT_TRUE(waitUntil([&] { return later->isFinished(); }, 30000));
    later->deleteLater();
    // The condition is never true, so this runs the event loop for the full 300 ms, and its result
    // is ignored on purpose.
    waitUntil([] { return false; }, 300);  // a few more turns of the event loop

    EXPECT_TRUE(w->HTMLViewer1->toPlainText().contains(QStringLiteral("Summer update")))
        << w->HTMLViewer1->toPlainText().toStdString();
    EXPECT_FALSE(w->HTMLViewer1->toPlainText().contains(QStringLiteral("Spring sale")));
    EXPECT_EQ(w->URLShown, fast);
    w->cbDontShow->setChecked(true);
    w->pbCancel->click();
    // The dismissal must follow URLShown, the newer notice, and must not name the slow page as
    // well.
    EXPECT_EQ(app->Prefs->NotificationURLSAlreadyShown, " " + fast);
}

// N5: a long list of dismissed notices is written whole and read whole by
// the next run: the first and the last dismissed notice both stay away.
TEST_F(RemoteNotice, ALongListOfDismissedNoticesSurvivesARestart) {
    const QString address =
        QStringLiteral("https://bellwick.example.org/UsedByDesktopApp/notices/notice-%1-of-a-long-run.html");
    QString list;
    for (int i = 0; i < 400; ++i)
        list += QLatin1Char(' ') + address.arg(i);
    // Each entry has 81 characters besides its number, and the numbers 0 to 399 add 1090 digits,
    // so the list is 400 × 81 + 1090 = 33490 characters long.
    ASSERT_GT(list.size(), 30000);
    app->Prefs->NotificationURLSAlreadyShown = list;
    // Written explicitly before the restart, so that the new run has the whole list to read from
    // disk.
    ASSERT_TRUE(app->Prefs->Write());
    startAgain();
    EXPECT_EQ(app->Prefs->NotificationURLSAlreadyShown.size(), list.size());
    // The first and last entries are the ones that a list cut at either end would lose.
    for (int i : {0, 399}) {
        SCOPED_TRACE(i);
        NoticeCheckerSocket socket(QStringLiteral("http://127.0.0.1:9/none"));
        // False means that the notice was held back, so the address was found in the list read
        // from the file.
        EXPECT_FALSE(socket.HandleResult("true," + address.arg(i) + ",,x"));
    }
}

}  // namespace
