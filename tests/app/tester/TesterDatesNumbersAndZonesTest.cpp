// The bench's probes that read a typed number or date, or show a moment, in
// other locales and zones: what is typed is read as meant, a date the field
// itself shows reads back as that day, and a moment shows the wall clock it
// was taken at, on the nights the clocks change too.
#include "tests/app/tester/TesterFixture.h"

#include "tests/support/ClockEdges.h"
#include "tests/support/InZone.h"
#include "tests/support/LocalTimeText.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/ScopedLocale.h"
#include "tests/support/TypeText.h"

#include "settings/xml/xmlUtils.h"

namespace {

class TesterDatesNumbersAndZones : public TesterFixture {
protected:
    QString outputFor(const char* button, const QString& in) {
        input(in);
        press(button);
        return output();
    }
    // A new bench over the preferences as they stand.
    void reopenBench() {
        delete tester.data();
        tester = new Tester;
        tester->show();
    }
    // The message box a probe shows (one per press).
    QString boxOf(const char* button) {
        dialogs.asked.clear();
        press(button);
        return dialogs.asked.size() == 1 ? dialogs.asked.first() : QStringLiteral("(%1 boxes)").arg(dialogs.asked.size());
    }
    // The lines ShowBackupDates writes after the heading.
    QStringList backupDateLines() {
        const qsizetype from = log.msgs().size();
        press("PushButton53");
        return log.msgs().mid(from + 1);
    }
};

}  // namespace

// B1: numbers as people type them, in a locale that writes a decimal comma:
// the plain reading takes the leading number and stops at the first
// character that is not part of it; the amount shows as a plain decimal.
TEST_F(TesterDatesNumbersAndZones, NumbersTypedInAGermanLocaleAreReadAsTheirLeadingNumber) {
    ScopedLocale german(QStringLiteral("de_DE"));
    const struct {
        const char* button;
        const char* typed;
        const char* shown;
    } rows[] = {
        {"PushButton16", "1,9", "1 minute"},
        {"PushButton16", " 9-10", "9 minutes"},
        {"PushButton16", "1 30", "1 minute"},
        {"PushButton16", "61,5", "1 hour and 1 minute"},
        {"PushButton39", "Lunch $12.50", "12.5"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.typed);
        EXPECT_EQ(outputFor(r.button, QString::fromUtf8(r.typed)), QString::fromUtf8(r.shown));
    }
}

// B8: the update-check field shows the last check as a short date; a user
// who types that very text back gets that same day, not a day of another
// century or with day and month swapped.
TEST_F(TesterDatesNumbersAndZones, RetypingTheShownUpdateCheckDateKeepsThatDay) {
    for (const char* locale : {"en_US", "en_GB", "de_DE", "fr_FR", "ja_JP", "en_IN"}) {
        SCOPED_TRACE(locale);
        ScopedLocale scoped(QString::fromLatin1(locale));
        app->Prefs->CheckUpdatesLastCheck = Date::fromLocalFields(2026, 3, 9, 17, 45, 0);
        reopenBench();
        const QString shown = tester->EditField1->text();
        ASSERT_FALSE(shown.isEmpty());
        // Typed a character at a time, the text passes through texts that
        // are no date yet (those beep); its last character makes it one.
        RetypeText(tester->EditField1, shown.chopped(1));
        const int beeps = dialogs.beeps;
        TypeText(tester->EditField1, shown.right(1));
        EXPECT_EQ(dialogs.beeps, beeps) << "the whole text is a date";
        ASSERT_TRUE(app->Prefs->CheckUpdatesLastCheck);
        EXPECT_EQ(app->Prefs->CheckUpdatesLastCheck->toQDateTime().toLocalTime().date(), QDate(2026, 3, 9))
            << shown.toStdString();
        EXPECT_EQ(tester->EditField1->text(), shown);
    }
}

// B11: a day typed into the field that the preferences file keeps is that
// day again in the next run.
TEST_F(TesterDatesNumbersAndZones, ATypedUpdateCheckDateComesBackFromThePreferencesFile) {
    const struct {
        const char* typed;
        QDate day;
    } rows[] = {{"2028-02-29", QDate(2028, 2, 29)}, {"2099-12-31", QDate(2099, 12, 31)}, {"1999-01-01", QDate(1999, 1, 1)}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.typed);
        reopenBench();
        RetypeText(tester->EditField1, QString::fromLatin1(r.typed));
        ASSERT_TRUE(app->Prefs->CheckUpdatesLastCheck);
        app->Prefs->Write();
        delete tester.data();
        startAgain();
        ASSERT_TRUE(app->Prefs->CheckUpdatesLastCheck);
        EXPECT_EQ(app->Prefs->CheckUpdatesLastCheck->toQDateTime().toLocalTime().date(), r.day);
    }
}

// B10: "Date Test" takes the moment out as seconds since 1970 and back; with
// no clock difference the box shows the wall clock of the moment, at every
// edge of each zone's clock (both passes of the hour that repeats too).
TEST_F(TesterDatesNumbersAndZones, DateTestShowsTheWallClockAtEveryEdgeOfTheZone) {
    ScopedLocale british(QStringLiteral("en_GB"));
    xmlUtils::CurrentDelta = 0;
    for (const QByteArray& zone : ClockMatrixZones()) {
        for (const ClockEdge& edge : ClockEdgesOf(zone)) {
            SCOPED_TRACE(zone.toStdString() + " " + edge.name);
            InZone at(zone.constData(), edge.at);
            // "2026-10-25 02:30:00 +01:00": the wall clock is "02:30:00".
            const QString wall = QString::fromLatin1(edge.at).mid(11, 8);
            EXPECT_TRUE(boxOf("PushButton48").startsWith(wall)) << dialogs.asked.join('|').toStdString();
        }
    }
}

// B10: "Daylight?" answers for the day of the moment, as the rule has it:
// whether summer time is in force at the midnight that starts the day.
TEST_F(TesterDatesNumbersAndZones, DaylightAnswersForTheMidnightThatStartsTheDay) {
    const struct {
        const char* zone;
        const char* at;
        const char* answer;
    } rows[] = {
        {"Europe/Berlin", "2026-07-01 12:00:00 +02:00", "True"},
        {"Europe/Berlin", "2026-01-15 12:00:00 +01:00", "False"},
        {"Europe/Berlin", "2026-10-25 02:30:00 +02:00", "True"},
        {"Europe/Berlin", "2026-10-25 02:30:00 +01:00", "True"},
        {"Europe/Berlin", "2026-10-26 00:10:00 +01:00", "False"},
        {"Europe/Berlin", "2026-03-29 03:10:00 +02:00", "False"},
        {"Europe/Berlin", "2026-03-30 00:10:00 +02:00", "True"},
        {"America/New_York", "2026-07-01 12:00:00 -04:00", "True"},
        {"Australia/Lord_Howe", "2026-01-15 12:00:00 +11:00", "True"},
        {"Australia/Lord_Howe", "2026-07-15 12:00:00 +10:30", "False"},
        {"Asia/Kathmandu", "2026-07-01 12:00:00 +05:45", "False"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(std::string(r.zone) + " " + r.at);
        InZone at(r.zone, r.at);
        EXPECT_EQ(boxOf("PushButton11"), QString::fromLatin1(r.answer));
    }
}

// C3: the backup dates in the trace are local wall clocks: "Reset Prefs"
// stamps the moment of the reset, and a kind of backup that is off keeps the
// zero date, 1 January 1904 at midnight, in every zone.
TEST_F(TesterDatesNumbersAndZones, BackupDatesShowTheLocalWallClockInEveryZone) {
    ASSERT_NO_FATAL_FAILURE(loadDesign());
    const struct {
        const char* zone;
        const char* at;
        const char* shown;
    } rows[] = {
        {"UTC", "2026-03-10 12:00:00 +00:00", "2026-03-10 12:00:00"},
        {"Europe/Berlin", "2026-03-10 13:00:00 +01:00", "2026-03-10 13:00:00"},
        {"America/New_York", "2026-03-10 08:00:00 -04:00", "2026-03-10 08:00:00"},
        {"Asia/Kathmandu", "2026-03-10 17:45:00 +05:45", "2026-03-10 17:45:00"},
        {"Europe/Berlin", "2026-10-25 02:30:00 +01:00", "2026-10-25 02:30:00"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(std::string(r.zone) + " " + r.at);
        InZone at(r.zone, r.at);
        press("PushButton60");
        const QString shown = QString::fromLatin1(r.shown);
        EXPECT_EQ(backupDateLines(), (QStringList{shown, shown, shown, shown}));

        // Reset Prefs forgot where the file and backups are.
        app->Prefs->FilePath = FolderItem(dataPath());
        app->Prefs->BackupPath = backupPath().toUtf8();
        app->Prefs->BackupToSaveFolder = false;
        app->Prefs->BackupWeekly = false;
        press("PushButton61");
        const QStringList lines = backupDateLines();
        ASSERT_EQ(lines.size(), 4);
        EXPECT_EQ(lines[2], "1904-01-01 00:00:00") << "weekly is off";
        EXPECT_EQ(lines[1], shown) << "daily made now";
    }
}
