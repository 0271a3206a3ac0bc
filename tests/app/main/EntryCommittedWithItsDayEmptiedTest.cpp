// An entry whose day field the user emptied (or filled with a word that
// names no day) and then committed: the day field shows no day, so the
// entry keeps the day it had, in the list and in the saved file; it is
// never moved to the moment of the commit nor to the calendar's first day.
#include "tests/app/main/EntryFieldsFixture.h"

namespace {

class EntryCommittedWithItsDayEmptied : public EntryFields {};

// E1-E3: an entry of 15 December 2026 from 9:00 for 1:30, the clock at
// 14:07:33; the day field emptied, or "from" or a lone weekday typed, left
// with Tab, then the entry committed.
TEST_F(EntryCommittedWithItsDayEmptied, TheEntryKeepsItsDay) {
    const struct {
        const char* id;
        const char* typed;
    } rows[] = {
        {"E1 emptied", ""},
        {"E2 from", "from"},
        {"E3 a weekday alone", "Tuesday"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.id);
        ASSERT_NO_FATAL_FAILURE(entryAt("2026-12-15 14:07:33 +01:00", "2026-12-15 09:00:00 +01:00", 5400));
        const QString uid = entry->UID;
        day->setFocus();
        RetypeText(day, QString::fromLatin1(row.typed));
        QTest::keyClick(day, Qt::Key_Tab);
        QApplication::setActiveWindow(w);
        w->AddSessionFromUI();
        ASSERT_TRUE(waitUntil([&] { return !entry->Invisible(); })) << "committed";
        EXPECT_EQ(startText(), "2026-12-15 09:00:00 +01:00");
        EXPECT_EQ(entry->GetTimeUnrounded(), 5400);
        const auto again = readBackDesignSession(uid);
        ASSERT_TRUE(again) << "in the saved file";
        EXPECT_EQ(localText(again->TheDate()).toStdString(), "2026-12-15 09:00:00 +01:00");
        EXPECT_EQ(again->GetTimeUnrounded(), 5400);
        again->Delete(false, nullptr, false, false);
        closeWindows();
    }
}

}  // namespace
