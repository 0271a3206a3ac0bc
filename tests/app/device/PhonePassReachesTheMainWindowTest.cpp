// A phone's document applied while the main window is open: the window's
// list and its totals line show what the document brought or took away, as
// a fresh build of them shows it, once the pass ends, for a document small
// enough to apply without the windows' freeze and for one large enough to
// apply under it.
#include "tests/app/device/PhonePassIntoTheMainWindow.h"

namespace {
using PhonePassReachesTheMainWindow = PhonePassIntoTheMainWindow;
}  // namespace

// Case G1: new sessions of Design, 600 s each, then two of them
// deleted by the phone.
TEST_F(PhonePassReachesTheMainWindow, TheListAndItsTotalsShowWhatThePassBrought) {
    const struct {
        const char* name;
        int sessions;
        const char* subtotal;      // Design's duration cell after the pass
        const char* total;         // the totals line after the pass
        const char* totalLessTwo;  // and after two are deleted
    } cases[] = {
        {"11 sessions, no freeze", 11, "1h 50m", "Total 1h 50m / $0", "Total 1h 30m / $0"},
        {"25 sessions, under the freeze", 25, "4h 10m", "Total 4h 10m / $0", "Total 3h 50m / $0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(openTheMainList());
        ASSERT_FALSE(listing(*list).contains(QStringLiteral("phone ")));

        QByteArray sessions;
        for (int i = 0; i < c.sessions; ++i)
            sessions += "<s uid=\"S-phone-" + QByteArray::number(i) + "\"><notes>phone " + QByteArray::number(i) +
                        "</notes><projectUID>" + design->UID().toUtf8() + "</projectUID><date>" +
                        QByteArray::number(kStartMs / 1000 - 86400 + i * 600) +
                        "</date><duration>600</duration><lastModified>" + now() + "</lastModified></s>";
        ASSERT_NO_FATAL_FAILURE(phoneSends({.sessions = sessions}));
        const QString shown = listing(*list);
        const QString totalShown = totals->text();
        EXPECT_EQ(shown.count(QStringLiteral("| phone ")), c.sessions);
        EXPECT_TRUE(shown.contains(QStringLiteral("S1 Design | ") + QString::fromLatin1(c.subtotal) +
                                   QStringLiteral(" |")))
            << shown.toStdString();
        EXPECT_EQ(totalShown.toStdString(), c.total);
        expectAsAFreshBuild(shown, totalShown);

        ASSERT_NO_FATAL_FAILURE(phoneSends(
            {.deletions = "<o uid=\"S-phone-0\" date=\"" + now() + "\"/><o uid=\"S-phone-1\" date=\"" + now() + "\"/>"}));
        EXPECT_EQ(listing(*list).count(QStringLiteral("| phone ")), c.sessions - 2);
        EXPECT_EQ(totals->text().toStdString(), c.totalLessTwo);
        closeTheFile();
    }
}
