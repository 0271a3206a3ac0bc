// Files of the vendor's site and of the system read as an editor or the
// system writes them: a byte-order mark at the start, a line end after the
// last field, UTF-8 in a message, and a crash report cut at the size read.
#include "tests/app/datafile/LifeCycleFixture.h"

#include "app/VersionCheckerWin.h"
#include "platform/crash/CrashReports.h"
#include "tests/servers/VendorSiteStandIn.h"
#include "tests/support/WaitUntil.h"
#include "windows/support/BugReporter.h"
#include "windows/support/NewVersionAvailable.h"
#include "windows/support/NoticeChecker.h"
#include "windows/support/NoticeCheckerSocket.h"
#include "windows/support/wNoticeAvailable.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>

namespace {

const QByteArray kBom = "\xEF\xBB\xBF";

class VendorFilesAsWritten : public LifeCycleFixture {
protected:
    void SetUp() override {
        LifeCycleFixture::SetUp();
        app->SetStageCode(Shell::kFinalStage);
        app->Prefs->NotificationURLSAlreadyShown.clear();
        site.start(app.get());
        page = site.address + QStringLiteral("/notices/n1.html");
        site.put(QStringLiteral("/notices/n1.html"), "<html><body><p>Summer notice</p></body></html>");
    }
    void TearDown() override {
        delete wNoticeAvailable::current();
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<VersionCheckerWin*>(w) || qobject_cast<NewVersionAvailable*>(w))
                delete w;
        QDir(CrashReports::CrashReporterFolder()).removeRecursively();
        site.stop();
        LifeCycleFixture::TearDown();
    }
    // One notice check of the site's file as bytes; true when the window is up.
    bool noticeShown(const QByteArray& file) {
        delete wNoticeAvailable::current();
        site.put(app->VendorSite.NoticeFile, file);
        NoticeChecker::CheckForNoticesToDisplayToUser();
        NoticeCheckerSocket* socket = NoticeChecker::Current();
        EXPECT_NE(socket, nullptr);
        if (!socket)
            return false;
        socket->RunningVersion = QStringLiteral("2.0.691");
        EXPECT_TRUE(waitUntil([&] { return socket->Done(); }, 30000));
        return wNoticeAvailable::current() && wNoticeAvailable::current()->isVisible();
    }
    QString page;
    VendorSiteStandIn site;
};

// Cases A8, A11: a notice file saved with a byte-order mark, or ending in a
// line end after a bound equal to the running version, is still a notice.
TEST_F(VendorFilesAsWritten, ANoticeFileAsAnEditorSavesIt) {
    struct Row {
        const char* name;
        QByteArray head;  // before the page address
        QByteArray tail;  // after it
        bool shown;
    };
    const Row rows[] = {
        {"a byte-order mark (A11)", kBom + "true,", ",,x", true},
        {"a byte-order mark and CR LF (A11)", kBom + "true,", ",,x\r\n", true},
        {"a byte-order mark before false", kBom + "false,", ",,x", false},
        {"CR LF after an upper bound equal to the version (A8)", "true,", ",,x,2.0.600,2.0.691\r\n", true},
        {"LF after an upper bound equal to the version (A8)", "true,", ",,x,2.0.600,2.0.691\n", true},
        {"CR LF after an upper bound below the version (A8)", "true,", ",,x,2.0.600,2.0.690\r\n", false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        const bool shown = noticeShown(r.head + page.toUtf8() + r.tail);
        EXPECT_EQ(shown, r.shown);
        if (r.shown && shown)
            EXPECT_EQ(wNoticeAvailable::current()->URLShown, page);
    }
}

// Cases E1, E3: a version file with a byte-order mark is a version file,
// and its message is read as UTF-8 and shown as written.
TEST_F(VendorFilesAsWritten, AVersionFileAsAnEditorSavesIt) {
    struct Row {
        const char* name;
        QByteArray file;
        QString message;
    };
    const Row rows[] = {
        {"a byte-order mark (E3)", kBom + "9.0.0,News", QStringLiteral("News")},
        {"UTF-8 and markup in the message (E1)", "9.0.0,Jos\xC3\xA9 & <b>Ann</b> \xF0\x9F\x98\x80",
         QStringLiteral("Jos\u00E9 & <b>Ann</b> \U0001F600")},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        site.put(QStringLiteral("/UsedByDesktopApp/version2mac.txt"), r.file);
        site.put(QStringLiteral("/version.txt"), QByteArray());
        auto* c = new VersionCheckerWin(false);
        c->hide();
        bool done = false;
        QObject::connect(c, &VersionCheckerWin::finished, [&] { done = true; });
        ASSERT_TRUE(waitUntil([&] { return done; }, 30000));
        EXPECT_EQ(c->state(), VersionCheckerWin::State::Newer);
        EXPECT_EQ(c->currentVersionText(), "9.0.0");
        QStringList messages;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* n = qobject_cast<NewVersionAvailable*>(w)) {
                messages << n->ServerMessage->text();
                delete n;
            }
        EXPECT_EQ(messages, QStringList{r.message});
        delete c;
    }
}

// Case E4: the head of a long crash report ends on a whole character.
TEST_F(VendorFilesAsWritten, ACrashReportsHeadEndsOnAWholeCharacter) {
    const qint64 cap = BugReporter::kMaxCrashLogBytes;
    const QString dir = CrashReports::CrashReporterFolder();
    QDir(dir).removeRecursively();
    ASSERT_TRUE(QDir().mkpath(dir));
    // Two-byte and four-byte characters straddling the cut.
    const struct {
        const char* name;
        QByteArray straddler;
        QString character;
    } rows[] = {
        {"e acute", "\xC3\xA9", QStringLiteral("\u00E9")},
        {"a face", "\xF0\x9F\x98\x80", QStringLiteral("\U0001F600")},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        QFile f(dir + QStringLiteral("/Bellwick-1.crash"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(QByteArray(cap - 1, 'a') + r.straddler + QByteArray(100, 'z'));
        f.close();
        const QString head = BugReporter::GetCrashLog();
        EXPECT_FALSE(head.contains(QChar::ReplacementCharacter));
        EXPECT_TRUE(head.startsWith(QString(cap - 1, QLatin1Char('a'))));
        const QString after = head.mid(cap - 1);
        // Either the character is taken whole or left out: never a half.
        EXPECT_TRUE(after.isEmpty() || after.startsWith(r.character)) << after.left(8).toStdString();
    }
}

}  // namespace
