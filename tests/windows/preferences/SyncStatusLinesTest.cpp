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

// Each row sets its own zone, clock and sole device before the line is rebuilt, so no row leans on
// the one before it.
TEST_F(SyncStatusLines, TodayAndYesterdayByTheLocalCalendarDay) {
    struct Row {
        const char* name;
        const char* zone;
        const char* now;
        const char* lastSync;
        const char* word;
    };
    // The offset is part of every time because the wall clock alone can be ambiguous: 02:10 at
    // +02:00 and 02:30 at +01:00 on the autumn night are 80 minutes apart, not 20. The first row
    // fails if days are counted in UTC: 20:00 at -08:00 is 04:00 UTC on 1 January, the same UTC
    // day as the clock's 18:00, yet the user's calendar says yesterday.
    const Row rows[] = {
        {"E6 west of UTC, already 1 January there", "America/Los_Angeles", "2027-01-01 10:00:00 -08:00",
         "2026-12-31 20:00:00 -08:00", "Yesterday at "},
        {"E7 east of UTC, still 31 December there", "Asia/Tokyo", "2027-01-01 08:00:00 +09:00",
         "2027-01-01 00:30:00 +09:00", "Today at "},
        {"E8 the first pass of the autumn hour seen from the second", "Europe/Berlin", "2026-10-25 02:30:00 +01:00",
         "2026-10-25 02:10:00 +02:00", "Today at "},
        {"E8 the day before the autumn night", "Europe/Berlin", "2026-10-25 00:10:00 +02:00",
         "2026-10-24 23:50:00 +02:00", "Yesterday at "},
        // nullptr: the date and the time.
        {"D1 29 February is yesterday on 1 March", "Europe/Berlin", "2028-03-01 09:00:00 +01:00",
         "2028-02-29 18:00:00 +01:00", "Yesterday at "},
        {"D1 before the spring jump, seen after it", "Europe/Berlin", "2026-03-29 03:30:00 +02:00",
         "2026-03-29 01:30:00 +01:00", "Today at "},
        {"D1 the autumn night's day of 25 hours is yesterday", "Europe/Berlin", "2026-10-26 00:10:00 +01:00",
         "2026-10-25 23:55:00 +01:00", "Yesterday at "},
        {"D1 two days back across the autumn night", "Europe/Berlin", "2026-10-26 00:10:00 +01:00",
         "2026-10-24 23:55:00 +02:00", nullptr},
        {"D1 a zone three quarters of an hour off", "Asia/Kathmandu", "2027-01-01 00:10:00 +05:45",
         "2026-12-31 23:55:00 +05:45", "Yesterday at "},
        {"D1 the same day a year before", "America/New_York", "2027-03-05 10:00:00 -05:00",
         "2026-03-05 09:00:00 -05:00", nullptr},
        {"D1 a sync stamped later than a clock set back", "UTC", "2027-01-01 10:00:00 +00:00",
         "2027-01-02 09:00:00 +00:00", nullptr},
    };
    Pref_win* w = open();
    // Stopped first, so that the direct call in each row decides the text and not an update of its
    // own in between.
    w->UpdateLastSynced->stop();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The zone has to be in place before the row's times are turned into local dates and
        // before the line is written, and it lasts for this row only.
        ScopedTZ zone(row.zone);
        clock->setNow(localTextMs(QString::fromLatin1(row.now)));
        // A device left from an earlier row could hold a later sync than this one: the Tokyo row's
        // is in January 2027, the next row's in October 2026.
        app->SyncKeyKeeper->EraseAll();
        const Date last = localDate(QString::fromLatin1(row.lastSync));
        addDevice(QStringLiteral("k1"), QStringLiteral("Phone"), SyncDevice::Yes)->SetLastSynced(last);
        w->UpdateLastSyncedText();
        // The time and date are formatted by the same helpers for every row, so what a row pins
        // down is the choice between day word and date, not the format.
        const QString when = row.word ? QString::fromLatin1(row.word) + Utils::ShortTimeWorking(last)
                                      : Utils::ShortDateWorking(last) + QStringLiteral(" ") + Utils::ShortTimeWorking(last);
        EXPECT_EQ(w->lLastSync->text(), QStringLiteral("Last sync: ") + when);
    }
}

// Case E5.
TEST_F(SyncStatusLines, AServersWordsAreShownAsWords) {
    // Holds a tag, an entity and a link, each of which reads differently once taken as markup: the
    // bold part and the entity would come out as "bold &".
    const QString words = QStringLiteral("Unable to sync: Error: 11 <b>bold</b> &amp; <a href='x'>link</a>");
    app->Prefs->LastCloudSyncMessage = words;
    Pref_win* w = open();
    w->UpdateLastSynced->stop();
    w->UpdateLastSyncedText();
    const QString shown = QStringLiteral("Sync status: ") + words;
    // The label returns its stored string whether or not it paints it as markup, so this check
    // alone does not settle the matter. It does allow the string to stand in for the label's text
    // below.
    ASSERT_EQ(w->lLastCloudSync->text(), shown);
    // What the label paints: its text as plain text, or the rich text's
    // words.
    QTextDocument painted;
    // Follows QLabel's own rule: under AutoText the label paints rich text only when Qt's guess
    // finds markup in the string.
    if (w->lLastCloudSync->textFormat() == Qt::PlainText ||
        (w->lLastCloudSync->textFormat() == Qt::AutoText && !Qt::mightBeRichText(shown)))
        painted.setPlainText(shown);
    else
        painted.setHtml(shown);
    EXPECT_EQ(painted.toPlainText(), shown);
}

}  // namespace
