/*
 * Checks the keys that CalendarKeeper::GetUniqueID makes up: two made in the same second share the
 * version and the time and differ in the counter at their end.
 */
#include "core/App.h"
#include "integrations/calendar/CalendarKeeper.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QRegularExpression>

namespace {

TEST(CalendarKeysTest, PlaceholdersDifferOnlyInTheirCounter) {
    App app;
    CalendarKeeper::ResetKeyCounterForTests();
    // Retry when the clock's second turns between the two keys.
    QString first, second;
    for (int attempt = 0; attempt < 5; ++attempt) {
        // The counter starts again with each attempt, so the pair ends in -1 and -2 after a retry
        // too.
        CalendarKeeper::ResetKeyCounterForTests();
        const QString before = QDateTime::currentDateTime().toString("yyyy-MM-ddHHmmss");
        first = CalendarKeeper::GetUniqueID();
        second = CalendarKeeper::GetUniqueID();
        if (QDateTime::currentDateTime().toString("yyyy-MM-ddHHmmss") == before)
            break;
    }
    EXPECT_TRUE(first.startsWith("BW" + app.GetVersion().section(' ', 0, 0)));
    EXPECT_TRUE(first.endsWith("-1")) << qPrintable(first);
    EXPECT_TRUE(second.endsWith("-2")) << qPrintable(second);
    // Leaves off what follows the last hyphen, the counter; the rest matches only if both keys
    // were made within one second.
    EXPECT_EQ(first.section('-', 0, -2), second.section('-', 0, -2));
    EXPECT_NE(first, second);
    for (const QString& key : {first, second}) {
        EXPECT_FALSE(key.contains(' '));
        EXPECT_FALSE(key.contains(':'));
        EXPECT_TRUE(key.contains(QRegularExpression("\\d{4}-\\d{2}-\\d{8}")))
            << "the date with hyphens, then six digits of time: " << qPrintable(key);
    }
}

}  // namespace
