// The bug report window: the report it builds, the crash report it finds,
// and how each way out ends.
#include "tests/app/datafile/LifeCycleFixture.h"

#include "core/utils/UtilsMail.h"
#include "platform/RuntimeException.h"
#include "platform/UserFolders.h"
#include "platform/crash/CrashReports.h"
#include "tests/support/TestFiles.h"
#include "ui/controls/TextAreaWithSpellCheckingAndCopyPasteMenu.h"
#include "windows/support/BugReporter.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QUrlQuery>

#include <sys/wait.h>
#include <csignal>
#include <unistd.h>

namespace {

// A desktop that takes note of each link like its base class but answers that it could not be
// opened, which sends SendReport() down its refused path.
class RefusingShell : public RecordingDesktopShell {
public:
    bool openUrl(const QUrl& url) override {
        RecordingDesktopShell::openUrl(url);
        return false;
    }
};

// Test bed for the bug report window. The quit hook is replaced by one that writes down the flag,
// so a way out that would end the program can be checked and the test goes on. Crash files are
// written into a folder emptied before and after each test. Error reports are modal: a test queues
// its actions with whileModal() and then calls askToSend(), which comes back once those actions
// have closed the window; the start-up offer is worked on directly.
class BugReport : public LifeCycleFixture {
protected:
    void SetUp() override {
        LifeCycleFixture::SetUp();
        QDir(folder()).removeRecursively();
        BugReporter::QuitHook() = [this](bool dontSave) { quits << dontSave; };
    }
    void TearDown() override {
        // The window goes first, while the recording hook is still in place, so nothing it does on
        // its way out can reach the real File::QuitNow.
        delete BugReporter::Shared();
        BugReporter::QuitHook() = [](bool dontSave) { File::QuitNow(dontSave); };
        QDir(folder()).removeRecursively();
        // With this flag left set, the next askToSend() in the process would quit at once and show
        // no window.
        app->BuginProgress = false;
        LifeCycleFixture::TearDown();
    }
    static QString folder() { return CrashReports::CrashReporterFolder(); }
    // Dates count back from a fixed moment, so a larger secondsAgo means an older file: 300 gives
    // 1699999700, 10 gives 1699999990. The folder is made when it is missing. A failed open ends
    // just this helper; the calling test runs on with the failure noted.
    static void crashFile(const QString& name, const QByteArray& text, qint64 secondsAgo) {
        QDir().mkpath(folder());
        QFile f(folder() + "/" + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
        f.flush();  // before the date: a later flush would stamp it again
        f.setFileTime(QDateTime::fromSecsSinceEpoch(1700000000 - secondsAgo), QFileDevice::FileModificationTime);
    }
    // Runs `inside` while the modal report of askToSend waits. Bound to the
    // test: when the report never waits (a quit an earlier test of the same
    // process asked for ends every later modal loop at once), it is dropped
    // with the test instead of firing into a later one with its locals gone.
    void whileModal(const std::function<void(BugReporter*)>& inside) {
        // Must be queued before askToSend(), which blocks: the timer then fires inside the modal
        // loop. The action has to close the window, or askToSend() would not return. The function
        // object is copied, but locals it captured by reference must live until then.
        QTimer::singleShot(0, &thisTest, [inside] { inside(BugReporter::Shared()); });
    }
    // The result of save() is not looked at, so a picture that cannot be written fails no test.
    static void shoot(QWidget* w, const QString& name) {
        const QString dir = TestFiles::binaryDir() + QStringLiteral("/screenshots");
        QDir().mkpath(dir);
        w->grab().save(dir + "/" + name + ".png");
    }
    // One entry for each quit asked for, holding its don't-save flag; an empty list means nobody
    // asked.
    QList<bool> quits;
    QObject thisTest;
};

TEST_F(BugReport, TheBodyOfBothVariants) {
    crashFile("Bellwick-77.crash", "Bellwick crashed with signal 11\n", 0);
    const auto error = std::make_exception_ptr(NilObjectException(QStringLiteral("no window")));
    QString body;
    // The body is read while the window waits, before the click closes it.
    whileModal([&](BugReporter* w) {
        body = w->ReportBody();
        shoot(w, "bug-report-error");
        w->cancel->click();
    });
    BugReporter::askToSend(error, QStringLiteral("Graph:ReceiveBCDelete"));
    const QString time = "Time: 2026-03-10 12:00:00";
    // Read after the report was built, so the comparison holds as long as nothing is logged in
    // between.
    const QString history = Debug::WarningHistory();
    // The crash text follows the time with no break between them: "12:00:00Bellwick crashed with
    // signal 11".
    EXPECT_EQ(body, "RuntimeException: NilObjectException\n\nUser description: \n\nLocation: Graph:ReceiveBCDelete\n\n" +
                        history + "\n\n" + time + "Bellwick crashed with signal 11\n");
    EXPECT_EQ(quits, QList<bool>{true});

    // Cleared so that the check further down shows the offer itself leaves the flag alone.
    app->BuginProgress = false;
    BugReporter::ShowOnStartup(QStringLiteral("EVENT: Store.Save"));
    BugReporter* w = BugReporter::Shared();
    w->userDescription->setPlainText(QStringLiteral("I pressed Stop"));
    // The offer has no exception to name, so its body starts with the line break that follows the
    // exception's name in the other variant.
    EXPECT_EQ(w->ReportBody(), "\nUser description: I pressed Stop\n\nLocation: EVENT: Store.Save\n\n" +
                                   Debug::WarningHistory() + "\n\n" + time + "Bellwick crashed with signal 11\n");
    EXPECT_EQ(w->windowTitle(), "Did Bellwick crash?");
    EXPECT_EQ(w->Label3->text(), "Was this a bug? If so we want to hear about it!");
    EXPECT_EQ(w->cancel->text(), "Continue");
    EXPECT_FALSE(app->BuginProgress.load()) << "the offer holds nothing back";
    for (QWidget* text : {static_cast<QWidget*>(w->Label1), static_cast<QWidget*>(w->Label3)})
        EXPECT_LE(text->geometry().right(), w->userDescription->geometry().right()) << "inside the window";
    shoot(w, "bug-report-startup");
    w->ok->click();
    ASSERT_EQ(shell.openedUrls.size(), 1);
    EXPECT_EQ(shell.openedUrls.first().scheme(), "mailto");
    EXPECT_TRUE(QUrlQuery(shell.openedUrls.first()).queryItemValue("subject", QUrl::FullyDecoded).startsWith("Crash report"));
    // The one quit still comes from the error report above; sending the offer added none.
    EXPECT_TRUE(quits.size() == 1) << "the offer only closes";
}

TEST_F(BugReport, TheNewestBellwickFileOfTheCrashFolder) {
    struct File {
        const char* name;
        // A larger number means an older file.
        qint64 secondsAgo;
    };
    struct Row {
        const char* name;
        bool folderExists;
        QList<File> files;
        QString expected;  // "" none; "first-equal" the first listed of the two equal ones
    };
    // In the letter-case row the foreign file is the newer one, so the prefix has to be checked
    // before the dates. In the row after it the newest file stands in the middle, so taking the
    // first or the last would fail.
    const Row rows[] = {
        {"no folder", false, {}, ""},
        {"a folder without a match", true, {{"Other-1.crash", 0}, {"notes.txt", 0}}, ""},
        {"the prefix in any letter case", true, {{"BELLWICK-2.crash", 50}, {"Other-3.crash", 0}}, "BELLWICK-2.crash"},
        {"the newest wins", true, {{"Bellwick-4.crash", 300}, {"bellwick-5.crash", 10}, {"Bellwick-6.crash", 200}},
         "bellwick-5.crash"},
        {"among equal dates the first listed", true, {{"Bellwick-7.crash", 5}, {"Bellwick-8.crash", 5}}, "first-equal"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // Removed for every row, so that no file of the row before can win and the first row
        // really has no folder.
        QDir(folder()).removeRecursively();
        if (r.folderExists)
            QDir().mkpath(folder());
        for (const File& f : r.files)
            crashFile(QString::fromLatin1(f.name), "x", f.secondsAgo);
        QString expected = r.expected;
        // Which file an unsorted listing puts first is up to the file system, so the expected name
        // is read from the folder after the files are written.
        if (expected == "first-equal")
            expected = QDir(folder()).entryList(QDir::Files, QDir::Unsorted).first();
        const QString found = BugReporter::GetCrashLogLeopard();
        EXPECT_EQ(QFileInfo(found).fileName(), expected);
    }
}

TEST_F(BugReport, ASecondReportQuitsAtOnceAndAnOfferTurnsModal) {
    // Set by hand, as if a report were already up. askToSend() then comes straight back without a
    // modal loop, so nothing is queued for it.
    app->BuginProgress = true;
    BugReporter::askToSend(std::make_exception_ptr(RuntimeException()), "twice");
    EXPECT_EQ(quits, QList<bool>{false}) << "no second window: quit, the don't-save flag clear";
    EXPECT_FALSE(BugReporter::Shared()->isVisible());
    app->BuginProgress = false;
    quits.clear();

    BugReporter::ShowOnStartup(QStringLiteral("earlier run"));
    // Starts as false and is set inside the modal loop, so a report that did not wait fails the
    // check. The texts are copied there too, because the click closes the window.
    bool modal = false;
    QString title;
    QString caption;
    QString headline;
    whileModal([&](BugReporter* w) {
        modal = w->isModal() || w->windowModality() != Qt::NonModal;
        title = w->windowTitle();
        caption = w->cancel->text();
        headline = w->Label3->text();
        w->cancel->click();
    });
    BugReporter::askToSend(std::make_exception_ptr(RuntimeException()), "pie chart");
    EXPECT_TRUE(modal);
    // The button now quits without saving, so it no longer says "Continue".
    EXPECT_EQ(title, "Sorry. We've found a bug.");
    EXPECT_EQ(caption, "Quit");
    EXPECT_EQ(headline, "Help us fix this bug!");
    EXPECT_EQ(quits, QList<bool>{true}) << "the reused window's button quits";
}

TEST_F(BugReport, ReturnAndEscapeUnderBothVariants) {
    // Both keys must act like the cancel button, which means closing for the offer and quitting
    // without saving for the error report.
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Escape}) {
        SCOPED_TRACE(key == Qt::Key_Return ? "Return" : "Escape");
        BugReporter::ShowOnStartup(QStringLiteral("offer"));
        QPointer<BugReporter> offer = BugReporter::Shared();
        offer->activateWindow();
        offer->cancel->setFocus();
        QTest::keyClick(offer, key);
        // A window closed with deleteLater() is still there until its deferred delete is handled,
        // and no event loop runs here to do it. After this call the QPointer reads null.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_FALSE(offer) << "closed";
        EXPECT_TRUE(quits.isEmpty());

        app->BuginProgress = false;
        whileModal([key](BugReporter* w) {
            w->cancel->setFocus();
            QTest::keyClick(w, key);
        });
        BugReporter::askToSend(std::make_exception_ptr(RuntimeException()), "error");
        EXPECT_EQ(quits, QList<bool>{true});
        // Emptied so that the next key's offer can again be checked for asking no quit.
        quits.clear();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(BugReport, AClosingWhileQuittingDoesNotQuitAgain) {
    whileModal([this](BugReporter* w) {
        // Marked as quitting before the close; in the tests above, closing an error report without
        // this mark asks for a quit.
        app->SetQuiting();
        w->close();
    });
    BugReporter::askToSend(std::make_exception_ptr(RuntimeException()), "error");
    EXPECT_TRUE(quits.isEmpty());
}

TEST_F(BugReport, AHugeReportIsCutToALinkAMailProgramTakes) {
    // 5 MiB of one-byte characters, so the size of the text read equals the number of bytes read.
    crashFile("Bellwick-9.crash", QByteArray(5 * 1024 * 1024, 'c'), 0);
    EXPECT_EQ(BugReporter::GetCrashLog().size(), BugReporter::kMaxCrashLogBytes) << "only the head is read";
    QString warnings;
    // The ü, the & and the spaces grow when they are escaped for a link: ü alone becomes the six
    // characters %C3%BC. A bound on the plain body's length would therefore not bound the link.
    for (int i = 0; i < 20000; ++i)
        warnings += QStringLiteral("EVENT: warning number %1 with ümlauts & spaces\n").arg(i);
    const QString body = BugReporter::BoundedBody("head\n", warnings, "\n\nTime: now", BugReporter::GetCrashLog());
    const QString link = Utils::GetMailURL(QStringLiteral("Crash report"), body);
    EXPECT_LT(link.size(), BugReporter::kMaxMailLinkChars);
    // The lower bound catches a cut that would meet the limit by throwing nearly everything away.
    EXPECT_GT(link.size(), BugReporter::kMaxMailLinkChars / 4) << "not cut more than needed";
    // One mark for the warnings and one for the crash log; the head and the time are short and
    // stay whole.
    EXPECT_EQ(body.count("characters cut from the middle"), 2);
    EXPECT_TRUE(body.startsWith("head\nEVENT: warning number 0 "));
    EXPECT_TRUE(body.contains("warning number 19999 ")) << "the end of the history is kept too";
}

TEST_F(BugReport, AReportTheMailProgramRefusesIsSavedAndNamed) {
    RefusingShell refusing;
    DesktopShell::setInstance(&refusing);
    BugReporter::ShowOnStartup(QStringLiteral("offer"));
    BugReporter::Shared()->userDescription->setPlainText(QStringLiteral("it froze"));
    BugReporter::Shared()->SendReport();
    // The recording shell is put back before the first assertion, since refusing is a local and a
    // failing ASSERT would return with the instance still pointing at it.
    DesktopShell::setInstance(&shell);
    ASSERT_EQ(dialogs.asked.size(), 1);
    const QString told = dialogs.asked.first();
    EXPECT_TRUE(told.startsWith("The report could not be handed to your mail program.")) << told.toStdString();
    // The path stands between the first two quotation marks of the message. With the marks at 60
    // and 90, start is 61 and the length 90 - 61 = 29.
    const qsizetype start = told.indexOf('"') + 1;
    const QString path = told.mid(start, told.indexOf('"', start) - start);
    QFile saved(path);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly)) << path.toStdString();
    EXPECT_TRUE(saved.readAll().contains("User description: it froze"));
    // Removed because the test below expects to find exactly one kept report in the folder.
    saved.remove();
}

// A mail program can still fail after the desktop took the link, when the
// report window and often the program are gone: the report is in a file.
TEST_F(BugReport, AReportHandedToTheDesktopIsKeptInAFileToo) {
    BugReporter::ShowOnStartup(QStringLiteral("offer"));
    BugReporter::Shared()->userDescription->setPlainText(QStringLiteral("it froze after the sync"));
    BugReporter::Shared()->SendReport();
    EXPECT_TRUE(dialogs.asked.isEmpty()) << "a link the desktop took asks nothing";
    const QStringList kept =
        QDir(UserFolders::applicationSupport()).entryList({QStringLiteral("Bug Report *.txt")}, QDir::Files);
    ASSERT_EQ(kept.size(), 1) << kept.join(", ").toStdString();
    QFile saved(UserFolders::applicationSupport() + "/" + kept.first());
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_TRUE(saved.readAll().contains("User description: it froze after the sync"));
    saved.remove();
}

TEST_F(BugReport, AChildKilledBySegvLeavesACrashReportTheNextOfferCarries) {
    // The folder is missing when the child starts, so the child's side has to make it before it
    // can leave a report.
    QDir(folder()).removeRecursively();
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Installed after the fork, in the child alone, so the test process keeps its own signal
        // handling.
        CrashReports::InstallFatalSignalHandler();
        raise(SIGSEGV);
        // Reached only if the signal did not end the child. _exit leaves without running the
        // parent's copied clean-up or the rest of the tests, and the plain exit code makes
        // WIFSIGNALED false below.
        _exit(3);
    }
    int status = 0;
    // Waits until the child has ended, so its crash file is finished before the search for it
    // starts.
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGSEGV) << "the signal still ends the child";
    // The file carries the child's process id, which ties it to this crash.
    EXPECT_EQ(QFileInfo(BugReporter::GetCrashLogLeopard()).fileName(), QStringLiteral("Bellwick-%1.crash").arg(child));
    BugReporter::ShowOnStartup(QStringLiteral("offer"));
    EXPECT_TRUE(BugReporter::Shared()->ReportBody().contains("Bellwick crashed with signal 11\n"));
}

}  // namespace
