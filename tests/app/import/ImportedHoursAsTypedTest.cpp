// Hours written as a decimal number are the hours the person wrote: 4.1
// hours is 4 h 6 min, to the second, though 4.1 times 3600 lands a hair
// under 14760 in binary floating point, where taking the whole seconds
// below would bill a second less and show 4:05.
#include "tests/app/import/ImportFixture.h"

#include "model/category/Category.h"
#include "tests/support/ScopedLocale.h"
#include "windows/import/Import.h"

namespace {

class ImportedHoursAsTyped : public ImportFixture<> {
protected:
    void SetUp() override {
        ImportFixture::SetUp();
        loadNewFile();
        auto design = Category::make(QStringLiteral("Design"), Currency(), 0, QStringLiteral("C-DES"));
        app->CatKeeper->AddNewCategory(design, true);
    }
    int64_t importedSeconds(const QString& notes) const {
        for (const auto& s : app->SessionKeeper->GetAllSessions())
            if (!s->Invisible() && s->Comment() == notes)
                return s->DurationNotIncludingRunningTimer();
        return -1;
    }
};

// H5 (added): hours and minutes typed in decimals.
TEST_F(ImportedHoursAsTyped, DecimalHoursGiveTheirWholeSeconds) {
    const struct {
        const char* locale;
        const char* hours;
        int64_t seconds;
    } rows[] = {
        {"en_US", "4.1", 14760},   {"en_US", "1.13", 4068},  {"en_US", "2.01", 7236},
        {"en_US", "8.04", 28944},  {"en_US", "0.1", 360},    {"en_US", "1.5", 5400},
        {"en_US", "0.00042", 1},  // 1.512 s: the part of a second goes
        {"de_DE", "4,1", 14760},   {"de_DE", "2,03", 7308},
        // Minutes written with a decimal point after the colon.
        {"en_US", "0:4.1", 246},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.locale) + " " + row.hours);
        ScopedLocale locale(QString::fromLatin1(row.locale));
        const QString notes = QString::fromLatin1(row.locale) + QLatin1Char(' ') + QString::fromLatin1(row.hours);
        Import w;
        w.show();
        w.pmDateFormat->setCurrentIndex(1);
        importLines(w, {QStringLiteral("Web\t\t") + QString::fromLatin1(row.hours) +
                        QStringLiteral("\t2026-03-14 09:00\tDesign\t") + notes},
                    QStringLiteral("\r\n"));
        EXPECT_EQ(importedSeconds(notes), row.seconds);
    }
}

// H6 (added): spreadsheets and other trackers write times as hours, minutes
// and seconds; the seconds are part of the time, not text to pass over.
TEST_F(ImportedHoursAsTyped, ClockTimesKeepTheirSeconds) {
    const struct {
        const char* duration;
        int64_t seconds;  // -1: the line is skipped and named
    } rows[] = {
        {"1:30:45", 5445},
        {"1:30:-5", -1},
        {"1:2:3:4", -1},
        {"0:00:30", 30},
        {"12:05:09", 43509},
        {"01:30", 5400},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.duration);
        const QString notes = QStringLiteral("clock ") + QString::fromLatin1(row.duration);
        Import w;
        w.show();
        w.pmDateFormat->setCurrentIndex(1);
        importLines(w, {QStringLiteral("Web\t\t") + QString::fromLatin1(row.duration) +
                        QStringLiteral("\t2026-03-14 09:00\tDesign\t") + notes});
        EXPECT_EQ(importedSeconds(notes), row.seconds);
        if (row.seconds < 0) {
            ASSERT_FALSE(dialogs.asked.isEmpty());
            EXPECT_TRUE(dialogs.asked.last().contains(QStringLiteral("Skipped Line: 0 Unknown duration ") +
                                                      QString::fromLatin1(row.duration)))
                << dialogs.asked.last().toStdString();
        }
    }
}

}  // namespace
