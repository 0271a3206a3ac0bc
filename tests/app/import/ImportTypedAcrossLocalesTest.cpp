// What people in other languages type into the sheet they import: hours with
// their own decimal and group marks and digits, days in their own order and
// long forms, columns in another order, and long notes; every line is either
// the session its writer meant or named in the question, and what comes in
// opens again from the data file with the hours summed by hand.
#include "tests/app/import/ImportFixture.h"

#include "model/category/Category.h"
#include "tests/support/ScopedLocale.h"
#include "windows/import/Import.h"

namespace {

using Answer = UserDialogs::Answer;

constexpr int64_t kNamed = -1;  // the line is skipped and named
constexpr int64_t kReadOrNamed = -2;  // the written value, or the line named

class ImportTypedAcrossLocales : public ImportFixture<> {
protected:
    void SetUp() override {
        ImportFixture::SetUp();
        web = loadNewFile();
        auto design = Category::make(QStringLiteral("Design"), Currency(), 0, QStringLiteral("C-DES"));
        app->CatKeeper->AddNewCategory(design, true);
    }
    std::shared_ptr<Project> web;
};

// Cases A2, A3, A5: one line a file (the first duration decides the style),
// each read as the hours written or named, never as other hours.
TEST_F(ImportTypedAcrossLocales, HoursInTheirOwnMarksAndDigits) {
    const struct {
        const char* locale;
        const char* hours;
        int64_t seconds;  // kNamed, or kReadOrNamed with `meant`
        int64_t meant = 0;
    } rows[] = {
        {"fr_FR", "0,25", 900},
        {"de_DE", ",5", 1800},
        {"en_US", ".5", 1800},
        {"en_US", "1.", 3600},
        // A group mark is no decimal point: "1.5" in German is an hour and
        // a half or a line named, never fifteen hours.
        {"de_DE", "1.5", kReadOrNamed, 5400},
        {"de_DE", "1.234,5", kReadOrNamed, 4444200},
        {"fr_FR", "1\u202F234,5", kReadOrNamed, 4444200},
        {"fr_FR", "1\u00A0234,5", kReadOrNamed, 4444200},
        {"en_IN", "1,234.5", kReadOrNamed, 4444200},
        // Other digits: the hours written, or the line named, never none.
        {"ja_JP", "\uFF11.\uFF15", kReadOrNamed, 5400},
        {"ja_JP", "\uFF11\uFF1A\uFF13\uFF10", kReadOrNamed, 5400},
        {"en_IN", "\u0967.\u096B", kReadOrNamed, 5400},
        {"ar_EG", "\u0661\u066B\u0665", kReadOrNamed, 5400},
        // Clock times with what a sheet leaves around them.
        {"en_US", "1:30\u00A0", kReadOrNamed, 5400},
        {"en_US", "0:90", kReadOrNamed, 5400},
        {"de_DE", "1:30 h", kReadOrNamed, 5400},
        {"de_DE", "1,5 Std.", kNamed},
        // A field without any digit is no time at all, as it always was.
        {"en_US", "nan", 0},
        {"en_US", "", 0},
    };
    for (const auto& row : rows) {
        const QString hours = QString::fromUtf8(row.hours);
        SCOPED_TRACE(std::string(row.locale) + " [" + row.hours + "]");
        ScopedLocale speaking{QString::fromLatin1(row.locale)};
        const auto outcome = Import::ParseLines(
            {QStringLiteral("Web\t\t") + hours + QStringLiteral("\t2026-03-14 09:00\tDesign\tn")}, 1);
        EXPECT_TRUE(outcome.stopped.isEmpty()) << outcome.stopped.toStdString();
        if (!outcome.sessions.empty()) {
            ASSERT_NE(row.seconds, kNamed) << "taken as " << outcome.sessions[0].seconds;
            EXPECT_EQ(outcome.sessions[0].seconds, row.seconds == kReadOrNamed ? row.meant : row.seconds);
            EXPECT_TRUE(outcome.errors.isEmpty());
        } else {
            EXPECT_LT(row.seconds, 0) << "named where " << row.seconds << " was meant";
            EXPECT_TRUE(outcome.errors.startsWith(QStringLiteral("Skipped Line: 0 "))) << outcome.errors.toStdString();
            EXPECT_TRUE(outcome.errors.contains(hours)) << outcome.errors.toStdString();
        }
    }
}

// Cases B1, B2, B3: a day written in the language's own order or long form
// is that day at noon (or at its time, strictly); a day that is not one in
// this language's order is named, never rolled into another day.
TEST_F(ImportTypedAcrossLocales, DaysInTheLanguagesOwnOrder) {
    const struct {
        const char* locale;
        int row;
        const char* date;
        const char* start;  // null: the line is named " Unknown date "
    } rows[] = {
        {"ja_JP", 0, "2026\u5E743\u670814\u65E5", "2026-03-14 12:00:00"},
        {"fr_FR", 0, "14 mars 2026", "2026-03-14 12:00:00"},
        {"en_IN", 0, "14 March, 2026", "2026-03-14 12:00:00"},
        {"en_US", 0, "March 14, 2026", "2026-03-14 12:00:00"},
        {"en_US", 0, "14/03/2026", nullptr},
        {"en_US", 0, "2/30/2026", nullptr},
        {"de_DE", 0, "31.02.2026", nullptr},
        {"en_IN", 0, "03/14/2026", nullptr},
        {"fr_FR", 0, "32/01/2026", nullptr},
        {"en_US", 0, "2/29/2026", nullptr},
        {"en_US", 0, "2/29/2028", "2028-02-29 12:00:00"},
        {"en_US", 1, "2026-02-30 10:00", nullptr},
        {"en_US", 1, "2026-13-01 10:00", nullptr},
        {"en_US", 1, "2026-03-14 25:00", nullptr},
        {"de_DE", 1, "2026-03-14 13:00", "2026-03-14 13:00:00"},
    };
    for (const auto& row : rows) {
        const QString date = QString::fromUtf8(row.date);
        SCOPED_TRACE(std::string(row.locale) + " " + row.date);
        ScopedLocale speaking{QString::fromLatin1(row.locale)};
        const auto outcome =
            Import::ParseLines({QStringLiteral("Web\t\t1\t") + date + QStringLiteral("\tDesign\tn")}, row.row);
        if (!row.start) {
            EXPECT_TRUE(outcome.sessions.empty()) << outcome.sessions[0].start.SQLDateTime().toStdString();
            EXPECT_EQ(outcome.errors, QStringLiteral("Skipped Line: 0 Unknown date ") + date + QLatin1Char('\n'));
            continue;
        }
        EXPECT_TRUE(outcome.errors.isEmpty()) << outcome.errors.toStdString();
        ASSERT_EQ(outcome.sessions.size(), 1u);
        EXPECT_EQ(outcome.sessions[0].start.SQLDateTime(), QString::fromLatin1(row.start));
    }
}

// Case D3: a sheet whose columns stand in another order, or lack one, has
// every line named; none lands with its hours read from a date or its day
// from a number of hours.
TEST_F(ImportTypedAcrossLocales, ColumnsInAnotherOrderAreNamedNotSwapped) {
    const struct {
        const char* locale;
        const char* line;
    } rows[] = {
        {"en_US", "3/14/26\tWeb\t\t1.5\tDesign\tdate first"},
        {"en_US", "Web\t\t3/14/26\t1.5\tDesign\tdate before hours"},
        {"de_DE", "Web\t\t14.03.26\t1,5\tDesign\tdate before hours"},
        {"de_DE", "Web\t\t14.03.2026\t1.5\tDesign\tdate before hours"},
        {"en_US", "Web\t1.5\t3/14/26\tDesign\tno member column"},
        {"en_US", "Web\t\t1.5\tDesign\tno date column"},
        {"en_US", "Web\t\t1.5\t3/14/26\tno category column"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.locale) + " " + row.line);
        ScopedLocale speaking{QString::fromLatin1(row.locale)};
        const auto outcome = Import::ParseLines({QString::fromUtf8(row.line)}, 0);
        EXPECT_TRUE(outcome.sessions.empty()) << "taken as " << outcome.sessions[0].seconds << " s on "
                                              << outcome.sessions[0].start.SQLDateTime().toStdString();
        EXPECT_TRUE(outcome.errors.startsWith(QStringLiteral("Skipped Line: 0 ")) || !outcome.stopped.isEmpty())
            << outcome.errors.toStdString();
    }
}

// Cases C1, C5, D1, F3: a German sheet saved with CR LF, one bad line among
// good ones, and notes of 20,000 characters ending in a character outside
// the BMP; after OK, a save and the next open the projects hold the hours
// summed by hand and the notes whole.
TEST_F(ImportTypedAcrossLocales, WhatCameInOpensAgainWithTheHoursSummedByHand) {
    ScopedLocale speaking{QStringLiteral("de_DE")};
    auto ops = std::make_shared<Project>(QStringLiteral("Ops"), QStringLiteral("P-OPS"));
    app->ProjectKeeper->AddNewProject(ops, true, false);
    const QString longNotes = QString(19998, QLatin1Char('x')) + QString::fromUtf8("\xF0\x9F\x98\x80");
    ASSERT_EQ(longNotes.size(), 20000);
    Import w;
    w.show();
    dialogs.answers = {Answer::Ok};
    importLines(w,
                {QStringLiteral("Projekt\tMitarbeiter\tDauer\tDatum\tKategorie\tNotizen"),
                 QStringLiteral("Web\t\t1,5\t14.03.2026\tDesign\teins"),
                 QStringLiteral("Nirgends\t\t2\t14.03.2026\tDesign\tzwei"),
                 QStringLiteral("Web\t\t0,25\t15.03.2026\tDesign\t") + longNotes,
                 QStringLiteral("ops\t\t0,75\t16.03.2026\tdesign\t=SUMME(A1:A3)")},
                QStringLiteral("\r\n"));
    ASSERT_EQ(dialogs.asked.size(), 1);
    EXPECT_EQ(dialogs.asked[0], QStringLiteral("The following errors occured. Do you want to import anyway?\n\n"
                                               "Skipped Line: 0 Unknown project Projekt\n"
                                               "Skipped Line: 2 Unknown project Nirgends\n"));
    ASSERT_NO_FATAL_FAILURE(savedAndOpenedByTheNextRun());

    const struct {
        QString notes;
        const char* project;
        int64_t seconds;
        const char* start;
    } rows[] = {
        {QStringLiteral("eins"), "Web", 5400, "2026-03-14 12:00:00"},
        {longNotes, "Web", 900, "2026-03-15 12:00:00"},
        {QStringLiteral("=SUMME(A1:A3)"), "Ops", 2700, "2026-03-16 12:00:00"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.notes.left(20).toStdString());
        const auto s = byNotes(row.notes);
        ASSERT_TRUE(s);
        EXPECT_EQ(s->myProject()->Name(), QLatin1String(row.project));
        EXPECT_EQ(s->DurationNotIncludingRunningTimer(), row.seconds);
        EXPECT_EQ(s->TheDate().SQLDateTime(), QLatin1String(row.start));
    }
    EXPECT_FALSE(byNotes(QStringLiteral("zwei")));
    const auto total = [&](const QString& name) {
        int64_t sum = 0;
        for (const auto& s : app->ProjectKeeper->FindProject(name, true, nullptr)->GetAllSessions())
            sum += s->Invisible() ? 0 : s->DurationNotIncludingRunningTimer();
        return sum;
    };
    EXPECT_EQ(total(QStringLiteral("Web")), 3600 + 5400 + 900);  // the file's own hour and two lines
    EXPECT_EQ(total(QStringLiteral("Ops")), 2700);
}

}  // namespace
