// The real program over two runs on a home of its own: the third launch
// offers the mobile app, the tray tip and the vendor's notice; answered, none
// of them comes back at the fourth, which asks for the notice file once.
#include "app/VersionCheckerWin.h"
#include "app/Shell.h"
#include "core/diagnostics/Debug.h"
#include "model/category/CatKeeper_o.h"
#include "model/stores/ProjectKeeper_o.h"
#include "model/stores/cSessionKeeper.h"
#include "platform/desktop/DesktopShell.h"
#include "platform/desktop/UserDialogs.h"
#include "platform/sound/SoundPlayer.h"
#include "settings/Preferences_o.h"
#include "storage/datafile/File.h"
#include "tests/servers/VendorSiteStandIn.h"
#include "tests/support/ScopedHome.h"
#include "tests/support/WaitUntil.h"
#include "ui/main/MainWindow.h"
#include "windows/support/BellwickiOSAvailable.h"
#include "windows/support/HTMLViewer.h"
#include "windows/support/NoticeChecker.h"
#include "windows/support/NoticeCheckerSocket.h"
#include "windows/support/wNoticeAvailable.h"
#include "windows/support/wTipsTaskBarPC.h"

#include <QApplication>
#include <QCheckBox>
#include <QDirIterator>
#include <QPushButton>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

// Records the top-level windows as they are shown.
class ShowRecorder : public QObject {
public:
    // An event filter on qApp sees the events of every object in the main thread, so windows built
    // later are recorded without being known here.
    ShowRecorder() { qApp->installEventFilter(this); }
    ~ShowRecorder() override { qApp->removeEventFilter(this); }
    QStringList shown;
    // Child widgets get Show events too; isWindow() leaves them out. A window hidden and shown
    // again is listed twice.
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::Show && o->isWidgetType() && static_cast<QWidget*>(o)->isWindow())
            shown << QString::fromLatin1(o->metaObject()->className());
        // False passes the event on, so the program behaves as it would without the recorder.
        return false;
    }
    // Keeps the order of showing and the repeats, so comparing the result with a list checks the
    // order and that nothing came up twice.
    QStringList of(const QStringList& classes) const {
        QStringList list;
        for (const QString& c : shown)
            if (classes.contains(c))
                list << c;
        return list;
    }
};

// Ends one run inside the test's process, where no exit clears up after it. The windows and the
// entries of the three keepers are shared beyond the Shell, so the next run would otherwise start
// with them.
void endRun(Shell& app) {
    EXPECT_FALSE(app.Event_CancelClose());
    // Guarded pointers, because deleting one window may delete another in the list; that entry
    // then reads null, and deleting null does nothing.
    QList<QPointer<QWidget>> windows;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (qobject_cast<MainWindow*>(w) || qobject_cast<VersionCheckerWin*>(w) || qobject_cast<wNoticeAvailable*>(w))
            windows << w;
    for (const auto& w : windows)
        delete w.data();
    if (app.SessionKeeper)
        app.SessionKeeper->EraseAll();
    if (app.ProjectKeeper)
        app.ProjectKeeper->EraseAll();
    if (app.CatKeeper)
        app.CatKeeper->EraseAll();
    // Cleared so that the next run's check of FileLoaded can pass only through a file that run has
    // loaded itself.
    File::FileLoaded = false;
}

Shell::Options shown() {
    Shell::Options options{false};
    options.showWindows = true;
    return options;
}

// The text after the key in the preferences file.
QString stored(const QString& plist, const QString& key) {
    // Group 1 is the tag after the key and group 2 the text up to the matching closing tag; a
    // self-closing tag has no group 2. The key goes into the pattern unescaped, so it must hold
    // plain letters or digits.
    const QRegularExpression re(QStringLiteral("<key>%1</key>\\s*<([a-z]+)\\s*/?>(?:([^<]*)</\\1>)?").arg(key));
    const auto m = re.match(plist);
    if (!m.hasMatch())
        return QStringLiteral("<missing>");
    // An integer tag holding 4 gives "4". A self-closing false tag has no text and the match ends
    // in "/>", so the tag name "false" is the value. An empty string pair ends in its closing tag
    // and gives an empty text.
    return m.captured(2).isEmpty() && m.captured(0).endsWith(QStringLiteral("/>")) ? m.captured(1) : m.captured(2);
}

TEST(NoticesEndToEnd, AnsweredNoticesStayAwayAtTheNextLaunch) {
    ScopedHome home;
    ScriptedUserDialogs dialogs;
    ScopedUserDialogs scopedDialogs(&dialogs);
    RecordingDesktopShell shell;
    RecordingSoundPlayer sounds;
    ScopedSoundPlayer scopedSounds(&sounds);
    // Put back even when an assertion ends the test early.
    struct Seams {
        // Made after the shell it points to, so it is destroyed first and the pointer is withdrawn
        // while the shell still exists.
        explicit Seams(DesktopShell* shell) {
            DesktopShell::setInstance(shell);
            // Fixes which tray tip is due, so that the class names expected below hold on every
            // platform.
            wTipsTaskBarPC::SetBranchForTests(wTipsTaskBarPC::Branch::PC);
        }
        ~Seams() {
            wTipsTaskBarPC::SetBranchForTests(std::nullopt);
            DesktopShell::setInstance(nullptr);
        }
    } seams(&shell);
    VendorSiteStandIn site;
    site.start(nullptr);
    const QString page = site.address + QStringLiteral("/notices/spring.html");
    site.put(QStringLiteral("/notices/spring.html"), "<html><body><p>The spring notice</p></body></html>");
    const QString noticeFile = Shell::WebSite().NoticeFile;

    // A data file of the demonstration entries, kept after the second launch.
    {
        Shell zero;
        zero.Init(Shell::Options{false});
        dialogs.answers = {UserDialogs::Answer::Action};
        zero.Event_NewDocument();
        ASSERT_TRUE(File::FileLoaded);
        // The next Init counts one launch more, which makes it the third.
        zero.Prefs->LaunchCount = 2;
        endRun(zero);
    }
    // Put up only after the preparing run has ended. The section call keeps the version up to its
    // first space.
    site.put(noticeFile, ("true," + page + ",,x," + App().GetVersion().section(' ', 0, 0) + ",9").toUtf8());
    {
        Shell first;
        first.VendorSite.Address = site.address;
        ShowRecorder recorder;
        first.Init(shown());
        EXPECT_EQ(first.Prefs->LaunchCount.load(), 3);
        first.Event_NewDocument();
        ASSERT_TRUE(File::FileLoaded);
        EXPECT_EQ(recorder.of({"BellwickiOSAvailable", "wTipsTaskBarPC"}),
                  (QStringList{"BellwickiOSAvailable", "wTipsTaskBarPC"}));
        // The notice comes over the network, so it appears some time after the load. The window is
        // tested first because current() is null until then.
        ASSERT_TRUE(waitUntil([] { return wNoticeAvailable::current() && wNoticeAvailable::current()->PageDone(); },
                              30000));
        wNoticeAvailable* notice = wNoticeAvailable::current();
        EXPECT_EQ(notice->URLShown, page);
        EXPECT_TRUE(notice->HTMLViewer1->toPlainText().contains("The spring notice"));
        // The tick has to come before the click: it is the closing of the window that stores the
        // dismissal.
        notice->cbDontShow->setChecked(true);
        notice->pbCancel->click();
        ASSERT_NE(BellwickiOSAvailable::current(), nullptr);
        BellwickiOSAvailable::current()->pbOK->click();
        ASSERT_NE(wTipsTaskBarPC::current(), nullptr);
        wTipsTaskBarPC::current()->pbOK->click();
        // Another load in the same run offers none of them again.
        recorder.shown.clear();
        // Starts a new check, so Current() is read after this call and not before.
        first.AfterDataCreated();
        NoticeCheckerSocket* again = NoticeChecker::Current();
        // Without waiting for the answer, an empty list would only show that the notice had not
        // arrived yet.
        ASSERT_TRUE(waitUntil([&] { return again->Done(); }, 30000));
        EXPECT_TRUE(recorder.of({"BellwickiOSAvailable", "wTipsTaskBarPC", "wNoticeAvailable"}).isEmpty());
        endRun(first);
    }
    const int firstRunRequests = site.requests().count(noticeFile);
    EXPECT_EQ(firstRunRequests, 2) << "one request per load";
    {
        Shell second;
        second.VendorSite.Address = site.address;
        ShowRecorder recorder;
        second.Init(shown());
        second.Event_NewDocument();
        ASSERT_TRUE(File::FileLoaded);
        NoticeCheckerSocket* check = NoticeChecker::Current();
        ASSERT_NE(check, nullptr);
        ASSERT_TRUE(waitUntil([&] { return check->Done(); }, 30000));
        EXPECT_TRUE(recorder.of({"BellwickiOSAvailable", "wTipsTaskBarPC", "wTipsTaskBarMac", "wNoticeAvailable"})
                        .isEmpty());
        EXPECT_EQ(site.requests().count(noticeFile) - firstRunRequests, 1);
        endRun(second);
    }
    EXPECT_EQ(site.requests().count("/notices/spring.html"), 1) << "the page was loaded in the first run only";

    QString plist;
    // Hidden is needed for settings kept below a folder whose name begins with a dot; AllDirs lets
    // the search enter folders that don't match "*.plist".
    QDirIterator it(home.path(), {QStringLiteral("*.plist")}, QDir::Files | QDir::Hidden | QDir::AllDirs,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile f(it.next());
        if (f.open(QIODevice::ReadOnly)) {
            const QString text = QString::fromUtf8(f.readAll());
            // Other files may end in .plist as well; the one with the launch count is the one
            // wanted.
            if (text.contains(QStringLiteral("<key>LaunchCount</key>")))
                plist = text;
        }
    }
    ASSERT_FALSE(plist.isEmpty()) << "the preferences file";
    EXPECT_EQ(stored(plist, "ShowBellwickiOSAd"), "false");
    EXPECT_EQ(stored(plist, "ShowTaskBarTip"), "false");
    // Each dismissed address is stored with a space before it, the first one too.
    EXPECT_EQ(stored(plist, "NotificationURLSAlreadyShown"), " " + page);
    EXPECT_EQ(stored(plist, "LaunchCount"), "4");
}

}  // namespace
