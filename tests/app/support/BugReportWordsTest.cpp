// The bug report carries the user's own words to the mail program as typed,
// however long.
#include "tests/app/support/KeptBugReportsFixture.h"

#include "core/diagnostics/Debug.h"
#include "platform/UserFolders.h"
#include "ui/controls/TextAreaWithSpellCheckingAndCopyPasteMenu.h"
#include "windows/support/BugReporter.h"

#include <QDir>
#include <QFile>
#include <QUrlQuery>

namespace {

class BugReportWords : public KeptBugReports {
protected:
    static QString keptText() {
        const QStringList files = kept();
        if (files.size() != 1)
            return QStringLiteral("<%1 kept reports>").arg(files.size());
        QFile f(UserFolders::applicationSupport() + "/" + files.first());
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
    // Sends the start-up offer with this description; the link handed on.
    QUrl send(const QString& description) {
        BugReporter::ShowOnStartup(QStringLiteral("offer"));
        BugReporter::Shared()->userDescription->setPlainText(description);
        shell.openedUrls.clear();
        BugReporter::Shared()->SendReport();
        return shell.openedUrls.isEmpty() ? QUrl() : shell.openedUrls.first();
    }
};

// B1: the characters a link gives meaning to (&, #, %, +, ?, =) and those
// beyond ASCII arrive in the mail body as the user typed them.
TEST_F(BugReportWords, TheDescriptionArrivesAsTyped) {
    const QString texts[] = {
        QStringLiteral("Lost 2 h & 30% of #3 + a?b=c"),
        QStringLiteral("line 1\nline 2\n\nline 4"),
        QStringLiteral("\U0001F600 \u05E9\u05DC\u05D5\u05DD \u65E5\u672C 10\u00A0km"),
        QStringLiteral("%20 is not a blank, %ZZ is nothing"),
        QStringLiteral("subject=Other&body=replaced"),
    };
    for (const QString& text : texts) {
        SCOPED_TRACE(text.toStdString());
        removeKept();
        const QUrl link = send(text);
        ASSERT_EQ(link.scheme(), "mailto");
        const QUrlQuery query(link);
        EXPECT_TRUE(query.queryItemValue("subject", QUrl::FullyDecoded).startsWith("Crash report"));
        const QString body = query.queryItemValue("body", QUrl::FullyDecoded);
        EXPECT_TRUE(body.startsWith("\nUser description: " + text + "\n\nLocation: offer\n\n")) << body.left(200).toStdString();
        EXPECT_EQ(query.allQueryItemValues("body").size(), 1);
        EXPECT_TRUE(link.fragment().isEmpty());
    }
}

// B6: a description too long for a mail link still reaches the vendor
// whole: the link stays within what a mail program takes, and the report
// kept beside it holds every character. Warnings were logged before, as
// in any run, and the link gives up all of them first.
TEST_F(BugReportWords, ALongDescriptionIsKeptWhole) {
    Debug::Warning(QStringLiteral("EVENT: a warning of the run"), 3);
    const QString texts[] = {
        QString(20000, QLatin1Char('x')),
        QString(20000, QChar(0x00E9)),
        QString(10000, QChar(0xD83D)).replace(QChar(0xD83D), QStringLiteral("\U0001F600")),
    };
    for (const QString& text : texts) {
        SCOPED_TRACE(text.left(3).toStdString());
        removeKept();
        const QUrl link = send(text);
        ASSERT_FALSE(link.isEmpty());
        EXPECT_LT(link.toEncoded().size(), BugReporter::kMaxMailLinkChars);
        EXPECT_TRUE(keptText().contains("User description: " + text + "\n\n"));
    }
}

}  // namespace
