// Every report sent is kept in a file of its own: two reports whose local
// times read alike (the same second, or the hour the clocks go back) must
// not share a file, or the later one wipes out the one the user was told to
// send.
#include "tests/app/support/KeptBugReportsFixture.h"

#include "platform/UserFolders.h"
#include "tests/support/LocalTimeText.h"
#include "tests/support/ScopedTZ.h"
#include "ui/controls/TextAreaWithSpellCheckingAndCopyPasteMenu.h"
#include "windows/support/BugReporter.h"

#include <QDir>
#include <QFile>

namespace {

class BugReportsKeptApart : public KeptBugReports {
protected:
    // Sends a start-up offer's report with the description at the moment.
    void sendAt(const QString& moment, const QString& description) {
        clock->setNow(localTextMs(moment));
        BugReporter::ShowOnStartup(QStringLiteral("earlier run"));
        BugReporter::Shared()->userDescription->setPlainText(description);
        BugReporter::Shared()->SendReport();
    }
    static QString contents(const QString& name) {
        QFile f(UserFolders::applicationSupport() + "/" + name);
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
};

// Case B5 (added after the first cases, before the code was read for it).
TEST_F(BugReportsKeptApart, TwoReportsOfOneWallClockSecondKeepBothFiles) {
    const ScopedTZ berlin("Europe/Berlin");
    clock->followSystemZone();
    struct Row {
        const char* name;
        const char* first;
        const char* second;
        const char* timeLine;  // as each report's body shows it
    };
    const Row rows[] = {
        {"both passes of 02:30 on the autumn night", "2026-10-25 02:30:00 +02:00", "2026-10-25 02:30:00 +01:00",
         "Time: 2026-10-25 02:30:00"},
        {"one second, twice", "2026-06-15 14:07:09 +02:00", "2026-06-15 14:07:09 +02:00",
         "Time: 2026-06-15 14:07:09"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        removeKept();
        sendAt(QString::fromLatin1(r.first), QStringLiteral("the first report"));
        sendAt(QString::fromLatin1(r.second), QStringLiteral("the second report"));
        const QStringList files = kept();
        ASSERT_EQ(files.size(), 2) << files.join(", ").toStdString();
        QStringList descriptions;
        for (const QString& name : files) {
            const QString text = contents(name);
            EXPECT_TRUE(text.contains(QString::fromLatin1(r.timeLine))) << name.toStdString();
            for (const QString& d : {QStringLiteral("the first report"), QStringLiteral("the second report")})
                if (text.contains("User description: " + d))
                    descriptions << d;
        }
        descriptions.sort();
        EXPECT_EQ(descriptions, (QStringList{"the first report", "the second report"}));
        EXPECT_TRUE(dialogs.asked.isEmpty()) << dialogs.asked.join('|').toStdString();
    }
}

}  // namespace
