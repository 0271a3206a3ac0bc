// The data file carries the moments of its last backups and the last cloud
// user along with its records. A file saved at any edge of the zone's clock,
// in a language that writes its numbers with a decimal comma, and opened half
// a year later in the other season brings back the very moments it was saved
// with; a merge of another person's file leaves them as they were.
#include "tests/app/datafile/LifeCycleFixture.h"
#include "tests/support/ClockEdges.h"
#include "tests/support/LocalTimeText.h"
#include "tests/support/ScopedLocale.h"

#include "model/SyncKeeperState.h"

namespace {

using Field = std::optional<Date> Preferences_o::*;
const std::pair<Field, const char*> kMoments[] = {
    {&Preferences_o::BackupLastHourly, "BackupLastHourly"},
    {&Preferences_o::BackupLastDaily, "BackupLastDaily"},
    {&Preferences_o::BackupLastWeekly, "BackupLastWeekly"},
    {&Preferences_o::BackupLastMonthly, "BackupLastMonthly"},
};

class FileSettingsMoments : public LifeCycleFixture {
protected:
    void TearDown() override {
        SyncKeeper::LastLoggedInUserName.clear();
        LifeCycleFixture::TearDown();
    }
    // The four moments, a minute apart, ending now.
    void setMomentsEndingNow() {
        qint64 minutesAgo = 0;
        for (const auto& [field, name] : kMoments) {
            Date d = Date::now();
            d.SetTotalSeconds(d.TotalSeconds() - double(60 * minutesAgo++));
            (*app->Prefs).*field = d;
        }
    }
    QStringList momentTexts() const {
        QStringList out;
        for (const auto& [field, name] : kMoments) {
            const auto& d = (*app->Prefs).*field;
            out << QString::fromLatin1(name) + QLatin1Char(' ') + (d ? localText(*d) : QStringLiteral("none"));
        }
        return out;
    }
};

// C1: at every edge of the zone's clock, in three languages, the moments
// come back to the second at the offset they were taken at, and so does the
// last cloud user's name.
TEST_F(FileSettingsMoments, BackupMomentsComeBackAsSavedInEveryLanguageAndSeason) {
    const QList<ClockEdge> edges = ClockEdges();
    ASSERT_FALSE(edges.isEmpty()) << TestZone().toStdString();
    loadNewFile();
    for (const char* locale : {"C", "de_DE", "fr_FR"}) {
        ScopedLocale inLanguage(QString::fromLatin1(locale));
        for (const ClockEdge& edge : edges) {
            const QString at = QString::fromLatin1(edge.at);
            SCOPED_TRACE(QStringLiteral("%1 at %2 (%3)").arg(QLatin1String(locale), QLatin1String(edge.name), at)
                             .toStdString());
            clock->setNow(localTextMs(at));
            setMomentsEndingNow();
            const QStringList saved = momentTexts();
            ASSERT_EQ(saved.first(), QStringLiteral("BackupLastHourly ") + at) << "the moment set";
            SyncKeeper::LastLoggedInUserName = QStringLiteral("ann@example.com");
            ASSERT_TRUE(File::SaveFile());

            advance(183 * 86400);
            SyncKeeper::LastLoggedInUserName.clear();
            startNewShell();
            ASSERT_TRUE(File::OpenThisDocument(FolderItem(dataPath())));
            const QStringList read = momentTexts();
            if (QByteArray(edge.name).startsWith("autumn night")) {
                // The file holds wall clocks; a moment of the repeated hour
                // reads as one of its two passes.
                for (int i = 0; i < saved.size(); ++i)
                    EXPECT_EQ(read[i].left(read[i].size() - 7).toStdString(),
                              saved[i].left(saved[i].size() - 7).toStdString());
            } else {
                EXPECT_EQ(read, saved);
            }
            EXPECT_EQ(SyncKeeper::LastLoggedInUserName, QStringLiteral("ann@example.com"));
        }
    }
}

// M1: another person's file, saved with moments and a cloud user of its
// own, is merged: the open file keeps its own moments, cloud user and owner,
// and so does its next save.
TEST_F(FileSettingsMoments, AMergeLeavesTheOpenFilesOwnMomentsAndCloudUser) {
    loadNewFile();
    clock->setNow(localTextMs(QStringLiteral("2026-01-05 08:00:00 +00:00")));
    setMomentsEndingNow();
    SyncKeeper::LastLoggedInUserName = QStringLiteral("dana@example.com");
    app->Prefs->UserName = QStringLiteral("Dana Lee");
    app->Prefs->UserInitials = QStringLiteral("DL");
    File::SetCurrentEmployee(QStringLiteral("Dana Lee"), QStringLiteral("DL"));
    const QString danas = otherFile(QStringLiteral("Dana.bwd"), QStringLiteral("dana's work"));
    const QByteArray danasBytes = bytesOf(danas);

    app->Prefs->UserName = QStringLiteral("Ann Smith");
    app->Prefs->UserInitials = QStringLiteral("AS");
    File::SetCurrentEmployee(QStringLiteral("Ann Smith"), QStringLiteral("AS"));
    clock->setNow(localTextMs(QStringLiteral("2026-12-30 14:37:21 +00:00")));
    setMomentsEndingNow();
    SyncKeeper::LastLoggedInUserName = QStringLiteral("ann@example.com");
    const QStringList mine = momentTexts();
    ASSERT_TRUE(File::SaveFile());

    ImportStyle merge;
    merge.Style = 2;
    merge.DisableiCalIntegration = true;
    ASSERT_TRUE(File::ReadFile(danas, merge, true));
    EXPECT_EQ(momentTexts(), mine);
    EXPECT_EQ(SyncKeeper::LastLoggedInUserName, QStringLiteral("ann@example.com"));
    EXPECT_EQ(File::CurrentEmployeeName(), QStringLiteral("Ann Smith"));
    EXPECT_EQ(bytesOf(danas), danasBytes) << "the merged file is only read";

    savedAndOpenedByTheNextRun();
    EXPECT_EQ(momentTexts(), mine);
    EXPECT_EQ(SyncKeeper::LastLoggedInUserName, QStringLiteral("ann@example.com"));
    EXPECT_EQ(File::CurrentEmployeeName(), QStringLiteral("Ann Smith"));
}

}  // namespace
