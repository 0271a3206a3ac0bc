// A first start (no preferences file) on any day, in any zone: the defaults,
// among them the last update check "long ago" (this moment in the year 1),
// are written and read back, and what the user set beside them comes back.

#include "tests/model/settings/SettingsFixture.h"
#include "tests/support/ClockEdges.h"
#include "tests/support/LocalTimeText.h"
#include "tests/support/ScopedTZ.h"

namespace {

using FirstStartOnAnyDay = SettingsFixture;

// E6 (added): 29 February has no twin in the year 1; the year's turn and the
// small hours at the zone's own offset.
TEST_F(FirstStartOnAnyDay, WritesTheDefaultsAndReadsThemBack) {
    const char* moments[] = {"2028-02-29 12:00:00", "2028-02-29 00:10:00", "2026-12-31 23:55:00",
                             "2027-01-01 00:10:00"};
    for (const QByteArray& zone : ClockMatrixZones()) {
        ScopedTZ tz(zone);
        for (const char* at : moments) {
            SCOPED_TRACE(zone.toStdString() + " " + at);
            QFile::remove(currentFile());
            const QDateTime wall = QDateTime::fromString(QString::fromLatin1(at), "yyyy-MM-dd HH:mm:ss");
            ASSERT_TRUE(wall.isValid());
            clock->setNow(wall.toMSecsSinceEpoch());
            Preferences_o& p = readPrefs();
            ASSERT_TRUE(p.CheckUpdatesLastCheck.has_value());
            EXPECT_EQ(p.CheckUpdatesLastCheck->Year(), 1);
            p.RoundIncr = 15;
            p.InvoiceNumber = QStringLiteral("1042");
            ASSERT_TRUE(p.Write()) << warnings().toStdString();
            Preferences_o& back = readPrefs();
            EXPECT_TRUE(notices.isEmpty());
            EXPECT_FALSE(back.NewUser.load());
            EXPECT_EQ(back.RoundIncr.load(), 15);
            EXPECT_EQ(back.InvoiceNumber, "1042");
            ASSERT_TRUE(back.CheckUpdatesLastCheck.has_value());
            EXPECT_EQ(back.CheckUpdatesLastCheck->Year(), 1);
            EXPECT_LT(back.CheckUpdatesLastCheck->TotalSeconds(), 0) << "an update check is due";
        }
    }
}

}  // namespace
