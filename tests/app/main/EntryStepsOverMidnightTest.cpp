// A session entered in the main window whose start the arrow keys of the
// start-end field take over midnight: the date field beside it shows the
// day the start moved to, a day step there goes on from that day, and the
// session committed and the saved file the next run reads hold the start
// and length the fields showed.
#include "tests/app/main/EntryFieldsFixture.h"
#include "tests/support/LocalTimeText.h"
#include "tests/support/TypeText.h"
#include "tests/support/WaitUntil.h"

class EntryStepsOverMidnight : public EntryFields {};

// W2, W3: the clock at 20 December 2026, so that no day shown is "Today" or
// "Yesterday".
TEST_F(EntryStepsOverMidnight, TheDayFieldFollowsAStartSteppedOverMidnight) {
    enum Field { rangeField, dayField };
    struct Step {
        Field field;
        int key;
        Qt::KeyboardModifiers modifiers;
    };
    const struct {
        const char* id;
        const char* rounding;
        int increment;
        const char* start;
        int64_t seconds;
        std::vector<Step> steps;
        int dayShown;  // the day of the month the date field shows afterwards
        const char* startAfter;
        int64_t secondsAfter;
    } rows[] = {
        {"W2 two five-minute steps back from 00:05", "none", 15, "2026-12-15 00:05:00 +01:00", 1800,
         {{rangeField, Qt::Key_Down, Qt::NoModifier}, {rangeField, Qt::Key_Down, Qt::NoModifier}}, 14,
         "2026-12-14 23:55:00 +01:00", 2400},
        {"W2 back over midnight, then a day later in the date field", "none", 15, "2026-12-15 00:05:00 +01:00",
         1800,
         {{rangeField, Qt::Key_Down, Qt::NoModifier},
          {rangeField, Qt::Key_Down, Qt::NoModifier},
          {dayField, Qt::Key_Up, Qt::NoModifier}},
         15, "2026-12-15 23:55:00 +01:00", 2400},
        {"W3 a quarter up from 23:50", "up", 15, "2026-12-15 23:50:00 +01:00", 1800,
         {{rangeField, Qt::Key_Up, Qt::NoModifier}}, 16, "2026-12-16 00:00:00 +01:00", 1200},
        {"W3 over midnight, then a day earlier in the date field", "up", 15, "2026-12-15 23:50:00 +01:00", 1800,
         {{rangeField, Qt::Key_Up, Qt::NoModifier}, {dayField, Qt::Key_Down, Qt::NoModifier}}, 15,
         "2026-12-15 00:00:00 +01:00", 1200},
        {"W3 the year's turn", "up", 15, "2026-12-31 23:50:00 +01:00", 1800,
         {{rangeField, Qt::Key_Up, Qt::NoModifier}}, 1, "2027-01-01 00:00:00 +01:00", 1200},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.id);
        app->Prefs->Rounding = QString::fromLatin1(row.rounding);
        app->Prefs->RoundIncr = row.increment;
        ASSERT_NO_FATAL_FAILURE(entryAt("2026-12-20 14:07:33 +01:00", row.start, row.seconds));
        const QString uid = entry->UID;
        for (const Step& step : row.steps) {
            QWidget* field = step.field == rangeField ? static_cast<QWidget*>(range) : static_cast<QWidget*>(day);
            field->setFocus();
            QTest::keyClick(field, Qt::Key(step.key), step.modifiers);
            // As a person's next key comes: after the window has heard of
            // the change.
            EXPECT_TRUE(waitUntil([&] {
                const std::optional<Date> shown = day->GetDate();
                return shown && shown->Day() == entry->TheDate().Day();
            })) << "the date field shows " << day->text().toStdString();
        }
        EXPECT_EQ(startText(), row.startAfter);
        EXPECT_EQ(entry->GetTimeUnrounded(), row.secondsAfter);
        EXPECT_TRUE(waitUntil([&] {
            const std::optional<Date> shown = day->GetDate();
            return shown && shown->Day() == row.dayShown;
        })) << "the date field shows " << day->text().toStdString();
        EXPECT_TRUE(day->text().contains(QString::number(row.dayShown))) << day->text().toStdString();

        range->setFocus();
        QTest::keyClick(range, Qt::Key_Return);
        ASSERT_TRUE(waitUntil([&] { return !entry->Invisible(); })) << "committed";
        EXPECT_EQ(startText(), row.startAfter);
        EXPECT_EQ(entry->GetTimeUnrounded(), row.secondsAfter);
        const auto again = readBackDesignSession(uid);
        ASSERT_TRUE(again) << "in the saved file";
        EXPECT_EQ(localText(again->TheDate()).toStdString(), row.startAfter);
        EXPECT_EQ(again->GetTimeUnrounded(), row.secondsAfter);
        again->Delete(false, nullptr, false, false);
        closeWindows();
    }
}
