// The status line after a good sync names the local wall-clock moment in one
// fixed form, whatever the user's language, digits or clock habits.
#include "tests/sync/cloud/CloudFixture.h"

#include "tests/support/LocalTimeText.h"
#include "tests/support/ScopedLocale.h"
#include "tests/support/ScopedTZ.h"

#include <gtest/gtest.h>

namespace {

using UpToDateStatus = CloudFixture;

TEST_F(UpToDateStatus, LocalMomentInTheFixedFormEverywhere) {
    struct Row {
        const char* locale;
        const char* zone;
        const char* at;  // the wall clock and its offset
        const char* expected;
    };
    const Row rows[] = {
        // E1: a 12-hour locale west of UTC, already next year in UTC
        {"en_US", "America/Los_Angeles", "2026-12-31 23:55:07 -08:00", "Up to date as of 2026-12-31 23:55:07"},
        // E2: other digits
        {"ar_EG", "America/Los_Angeles", "2026-12-31 23:55:07 -08:00", "Up to date as of 2026-12-31 23:55:07"},
        {"de_DE", "Asia/Tokyo", "2027-01-01 00:10:00 +09:00", "Up to date as of 2027-01-01 00:10:00"},
        {"ja_JP", "Asia/Kathmandu", "2028-02-29 13:05:09 +05:45", "Up to date as of 2028-02-29 13:05:09"},
        // E4: the second pass of the repeated autumn hour
        {"fr_FR", "Europe/Berlin", "2026-10-25 02:30:00 +01:00", "Up to date as of 2026-10-25 02:30:00"},
    };
    helperSays("BWSYNCOK\n");
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(r.locale) + " " + r.zone + " " + r.at);
        ScopedLocale locale(QString::fromLatin1(r.locale));
        ScopedTZ zone(r.zone);
        clock->setNow(localTextMs(QString::fromLatin1(r.at)));
        dravik->DravikSyncWithProcess(user, password);
        EXPECT_EQ(status(), QString::fromLatin1(r.expected));
    }
}

}  // namespace
