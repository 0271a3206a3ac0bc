// The Sync page's two status lines: the last device sync is "Today" or
// "Yesterday" by the user's own calendar day, in any zone and across the
// autumn night; a status that came from the server's words is shown as the
// words, never as markup.
#include "tests/windows/preferences/PrefWinFixture.h"

#include "core/utils/UtilsDates.h"
#include "tests/support/LocalTimeText.h"
#include "tests/support/ScopedTZ.h"

#include <QLabel>
#include <QTextDocument>
#include <gtest/gtest.h>

namespace {

using SyncStatusLines = PrefWinFixture;

TEST_F(SyncStatusLines, TodayAndYesterdayByTheLocalCalendarDay) {
    struct Row {
        const char* name;
        const char* zone;
        const char* now;
        const char* lastSync;
        const char* word;
    };
    const Row rows[] = {
        {"E6 west of UTC, already 1 January there", "America/Los_Angeles", "2027-01-01 10:00:00 -08:00",
         "2026-12-31 20:00:00 -08:00", "Yesterday at "},
        {"E7 east of UTC, still 31 December there", "Asia/Tokyo", "2027-01-01 08:00:00 +09:00",
         "2027-01-01 00:30:00 +09:00", "Today at "},
        {"E8 the first pass of the autumn hour seen from the second", "Europe/Berlin", "2026-10-25 02:30:00 +01:00",
         "2026-10-25 02:10:00 +02:00", "Today at "},
        {"E8 the day before the autumn night", "Europe/Berlin", "2026-10-25 00:10:00 +02:00",
         "2026-10-24 23:50:00 +02:00", "Yesterday at "},
    };
    Pref_win* w = open();
    w->UpdateLastSynced->stop();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ScopedTZ zone(row.zone);
        clock->setNow(localTextMs(QString::fromLatin1(row.now)));
        app->SyncKeyKeeper->EraseAll();
        const Date last = localDate(QString::fromLatin1(row.lastSync));
        addDevice(QStringLiteral("k1"), QStringLiteral("Phone"), SyncDevice::Yes)->SetLastSynced(last);
        w->UpdateLastSyncedText();
        EXPECT_EQ(w->lLastSync->text(),
                  QStringLiteral("Last sync: ") + QString::fromLatin1(row.word) + Utils::ShortTimeWorking(last));
    }
}

// Case E5.
TEST_F(SyncStatusLines, AServersWordsAreShownAsWords) {
    const QString words = QStringLiteral("Unable to sync: Error: 11 <b>bold</b> &amp; <a href='x'>link</a>");
    app->Prefs->LastCloudSyncMessage = words;
    Pref_win* w = open();
    w->UpdateLastSynced->stop();
    w->UpdateLastSyncedText();
    const QString shown = QStringLiteral("Sync status: ") + words;
    ASSERT_EQ(w->lLastCloudSync->text(), shown);
    // What the label paints: its text as plain text, or the rich text's
    // words.
    QTextDocument painted;
    if (w->lLastCloudSync->textFormat() == Qt::PlainText ||
        (w->lLastCloudSync->textFormat() == Qt::AutoText && !Qt::mightBeRichText(shown)))
        painted.setPlainText(shown);
    else
        painted.setHtml(shown);
    EXPECT_EQ(painted.toPlainText(), shown);
}

}  // namespace
