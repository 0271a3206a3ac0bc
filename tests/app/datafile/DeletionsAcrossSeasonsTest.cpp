// A deletion the program remembers keeps its own moment when the data file is
// opened again in the other season, also one a phone dated at another
// offset, so the 150-day limit lets go of it on the day it should, to the
// half hour.
#include "tests/app/datafile/LifeCycleFixture.h"

#include "core/changes/DeletedItemsKeeper.h"
#include "tests/support/LocalTimeText.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/ScopedTZ.h"

namespace {

class DeletionsAcrossSeasons : public LifeCycleFixture {
protected:
    void reopenAt(const char* now) {
        ASSERT_TRUE(File::SaveFile());
        clock->setNow(localTextMs(QString::fromLatin1(now)));
        startNewShell();
        File::FileLoaded = false;
        ASSERT_TRUE(File::OpenThisDocument(FolderItem(dataPath())));
    }
    ScopedTZ berlin{"Europe/Berlin"};
};

// R1 to R4
TEST_F(DeletionsAcrossSeasons, ADeletionKeepsItsOwnMomentAndLimitInTheOtherSeason) {
    const struct {
        const char* id;
        const char* deleted;
        const char* reopened;
        const char* expected;  // "" when let go
    } rows[] = {
        {"R1 winter, read in summer", "2026-02-10 09:15:00 +01:00", "2026-06-10 12:00:00 +02:00",
         "2026-02-10 09:15:00 +01:00"},
        {"R2 summer, read in winter", "2026-07-01 09:00:00 +02:00", "2026-11-15 12:00:00 +01:00",
         "2026-07-01 09:00:00 +02:00"},
        {"R3 149 d 23 h 30 min across the spring change", "2026-03-28 11:30:00 +01:00", "2026-08-25 12:00:00 +02:00",
         "2026-03-28 11:30:00 +01:00"},
        {"R3 150 d 30 min across the spring change", "2026-03-28 10:30:00 +01:00", "2026-08-25 12:00:00 +02:00", ""},
        {"R4 150 d 30 min across the autumn change", "2026-10-02 12:30:00 +02:00", "2027-03-01 12:00:00 +01:00", ""},
        {"R4 149 d 23 h 30 min across the autumn change", "2026-10-02 13:30:00 +02:00", "2027-03-01 12:00:00 +01:00",
         "2026-10-02 13:30:00 +02:00"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.id);
        startNewShell();
        File::FileLoaded = false;
        clock->setNow(localTextMs(QString::fromLatin1(row.deleted)));
        auto web = loadNewFile();
        auto doomed = addSession(web, 1800, QStringLiteral("doomed"));
        const QString uid = doomed->UID;
        doomed->Delete(false, nullptr, true, false);
        reopenAt(row.reopened);
        const auto at = app->DeletedItems->GetDateChanged(uid);
        const QString expected = QString::fromLatin1(row.expected);
        EXPECT_EQ((at ? localText(*at) : QString()).toStdString(), expected.toStdString());
        if (at && !expected.isEmpty())
            EXPECT_EQ(*at, localDate(expected));
        EXPECT_EQ(visibleNotes(), QStringList{QStringLiteral("work")});
    }
}

// R9: a deletion dated by a phone at another offset keeps its moment too.
TEST_F(DeletionsAcrossSeasons, ADeletionDatedAtAnotherOffsetKeepsItsMoment) {
    loadNewFile();
    app->DeletedItems->AddItem(QStringLiteral("S-phone"), localDate(QStringLiteral("2026-02-10 08:15:00 +00:00")));
    app->DeletedItems->AddItem(QStringLiteral("S-east"), localDate(QStringLiteral("2026-07-01 16:00:00 +09:00")));
    reopenAt("2026-03-10 13:00:00 +01:00");
    const auto phone = app->DeletedItems->GetDateChanged(QStringLiteral("S-phone"));
    const auto east = app->DeletedItems->GetDateChanged(QStringLiteral("S-east"));
    ASSERT_TRUE(phone && east);
    EXPECT_EQ(localText(*phone).toStdString(), "2026-02-10 09:15:00 +01:00");
    EXPECT_EQ(localText(*east).toStdString(), "2026-07-01 09:00:00 +02:00");
}

}  // namespace
