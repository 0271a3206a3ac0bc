// What the start tells of a run that ended without its quit, word for word,
// for each outcome the journals give.
#include "app/RecoveryNotice.h"
#include "platform/Clock.h"
#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

#include <QLocale>

namespace {

using JournalRecovery::CloudOutcome;
using JournalRecovery::Kind;
using JournalRecovery::Outcome;

// 2026-03-10 12:00:00 GMT.
constexpr qint64 kNoon = 1773144000000;

// Both inputs the wording depends on are pinned for each test: the default locale, which shapes
// times and dates, and the clock, which decides whether a moment is of today. GoogleTest builds a
// new fixture for every TEST_F, so no test inherits another's setup.
class RecoveryNoticeText : public ::testing::Test {
protected:
    // British English gives a 24-hour time and day/month/year, which the expected strings spell
    // out; under the machine's own locale they could differ.
    void SetUp() override { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom)); }
    // The default locale is process-wide, so it is put back to C here, also after a test that set
    // another one in its body.
    void TearDown() override { QLocale::setDefault(QLocale::c()); }
    // An hour past kNoon, 13:00 on the same day: moments around noon are then of today and show as
    // a time alone.
    ScopedClock clock{std::make_shared<ManualClock>(kNoon + 3600 * 1000, 0)};
};

TEST_F(RecoveryNoticeText, WhatCameBackOfTheDataFile) {
    // The three counts come in the order added, changed, deleted. Refused and kept default to
    // none, so only rows about damaged or kept journals name them.
    auto outcome = [](Kind kind, int added, int changed, int deleted, bool other, int refused = 0,
                      const char* kept = "") {
        Outcome o;
        o.kind = kind;
        o.sessionsAdded = added;
        o.sessionsChanged = changed;
        o.sessionsDeleted = deleted;
        o.otherRecordsChanged = other;
        o.refused = refused;
        o.keptAs = QString::fromUtf8(kept);
        // 754 seconds are 12 minutes 34 seconds. The rows expect 12:12, so the seconds are dropped
        // and not shown.
        o.lastMomentMs = kNoon + 754 * 1000;  // 12:12:34
        return o;
    };
    struct Row {
        const char* name;
        Outcome outcome;
        const char* message;
        const char* explanation;
    };
    // The rows pin how the explanation is put together: a count of zero leaves its part out, one
    // takes the singular, and the last part is joined with "and". Refused records add a paragraph
    // of their own. The last three kinds change the message too and name no time, though the
    // outcome carries one.
    const Row rows[] = {
        {"one new session", outcome(Kind::Recovered, 1, 0, 0, false), "Bellwick did not quit properly last time.",
         "Everything you did until 12:12 is back: 1 new session."},
        {"every kind", outcome(Kind::Recovered, 2, 3, 1, true), "Bellwick did not quit properly last time.",
         "Everything you did until 12:12 is back: 2 new sessions, 3 changed sessions, 1 deleted session and changes "
         "to projects, categories, clients or the file's settings."},
        {"timers only", outcome(Kind::TimersOnly, 0, 0, 0, false), "Bellwick did not quit properly last time.",
         "Everything you did until 12:12 is back."},
        {"a damaged record", outcome(Kind::Recovered, 0, 1, 0, false, 2, "/b/Work (Damaged Journal AutoBackup) x.journal"),
         "Bellwick did not quit properly last time.",
         "Everything you did until 12:12 is back: 1 changed session.\n\n2 records of the changes could not be read "
         "back and left out. The record of the changes is kept in \u201C/b/Work (Damaged Journal AutoBackup) "
         "x.journal\u201D."},
        {"changed elsewhere", outcome(Kind::ChangedElsewhere, 0, 0, 0, false, 0, "/b/j"),
         "Bellwick did not quit properly last time, and its data file was changed by another program since.",
         "The changes Bellwick kept of that run were not applied to it. They are kept in \u201C/b/j\u201D."},
        {"unreadable", outcome(Kind::Unreadable, 0, 0, 0, false, 0, "/b/j"),
         "Bellwick did not quit properly last time, and the record of the changes it kept could not be read.",
         "It is kept in \u201C/b/j\u201D."},
        {"failed", outcome(Kind::Failed, 0, 0, 0, false, 0, "/b/j"),
         "Bellwick did not quit properly last time, and the changes it kept could not be brought back.",
         "Your data file is open as it was last saved. They are kept in \u201C/b/j\u201D."},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The expected texts hold curly quotes as UTF-8, so they are decoded before the
        // comparison.
        EXPECT_EQ(RecoveryNotice::Message(row.outcome), QString::fromUtf8(row.message));
        EXPECT_EQ(RecoveryNotice::Explanation(row.outcome), QString::fromUtf8(row.explanation));
    }
    // 86400 * 1000 ms is one day, so this is noon on 9 March while the clock stands on the 10th.
    EXPECT_EQ(RecoveryNotice::MomentText(kNoon - 86400 * 1000), "09/03/2026 12:00") << "another day names its date";
}

// Taiwan's short time holds a day period, which the notice writes as the
// day-half word and not as a letter in front of a 24-hour time.
TEST_F(RecoveryNoticeText, ATimeWithADayPeriodShowsItsDayHalf) {
    // This replaces the locale SetUp chose, for this test only.
    QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::TraditionalChineseScript, QLocale::Taiwan));
    EXPECT_EQ(RecoveryNotice::MomentText(kNoon + 754 * 1000), QString::fromUtf8("下午12:12"));
    // Three hours before noon is 9:00, on the other side of the day half from 12:12, and the hour
    // has no leading zero.
    EXPECT_EQ(RecoveryNotice::MomentText(kNoon - 3 * 3600 * 1000), QString::fromUtf8("上午9:00"));
}

TEST_F(RecoveryNoticeText, WhatComesBackWithTheSignIn) {
    auto outcome = [](int changes, bool failed, int refused = 0, const char* kept = "") {
        CloudOutcome o;
        o.changes = changes;
        o.failed = failed;
        o.refused = refused;
        o.keptAs = QString::fromUtf8(kept);
        // Exactly noon, hence the 12:00 in the rows that name a time.
        o.lastMomentMs = kNoon;
        return o;
    };
    struct Row {
        const char* name;
        CloudOutcome outcome;
        const char* explanation;
    };
    // No changes and no failure give an empty text, while a failure is told even with a count of
    // zero. The verb follows the count: 1 change "is written", 3 changes "are written".
    const Row rows[] = {
        {"nothing", outcome(0, false), ""},
        {"one", outcome(1, false),
         "1 change it had not yet written to the sync database by 12:00 is written with this sign-in."},
        {"three", outcome(3, false),
         "3 changes it had not yet written to the sync database by 12:00 are written with this sign-in."},
        {"not handed over", outcome(0, true),
         "The changes it had not yet written to the sync database could not be handed to this sign-in. They are "
         "kept for the next start."},
        {"a damaged record", outcome(2, false, 1, "/b/j"),
         "2 changes it had not yet written to the sync database by 12:00 are written with this sign-in.\n\n1 record "
         "of the changes could not be read back and left out. The record of the changes is kept in \u201C/b/j\u201D."},
    };
    for (const Row& row : rows) {
        // Names the row in a failure's output, since all rows share the one expectation below.
        SCOPED_TRACE(row.name);
        EXPECT_EQ(RecoveryNotice::CloudExplanation(row.outcome), QString::fromUtf8(row.explanation));
    }
}

}  // namespace
