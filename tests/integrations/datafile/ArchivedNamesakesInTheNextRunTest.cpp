// A phone's new project and category beside archived ones of the same names
// here: after the data file is saved and opened again, each session is still
// in its own project and category, at its own rate.
#include "tests/integrations/datafile/WholeFileFixture.h"

#include "settings/xml/xmlUtils.h"
#include "sync/device/XMLParser.h"

namespace {

// Sets the preferences for a phone sync and offers the save, erase and open cycle that stands for
// the next run of the program.
class ArchivedNamesakesInTheNextRun : public WholeFileFixture {
protected:
    void SetUp() override {
        WholeFileFixture::SetUp();
        // Sync is on, and neither the quick-start choice nor the invoiced state narrows what is
        // exchanged, so both sessions stay in play.
        app->Prefs->WinPrefsSyncWifi = true;
        app->Prefs->WinPrefiPhoneSyncQuickStartProjectsOnly = false;
        app->Prefs->WinPrefiPhoneIncludeInvoiced = true;
        xmlUtils::CurrentDelta = 0;
    }
    // Seconds since 1970, counted from the fixture's start time in milliseconds; a negative
    // argument gives a time in the past.
    static qint64 nowUnix(qint64 plus = 0) { return kStartMs / 1000 + plus; }
    void reopen() {
        ASSERT_TRUE(File::SaveFile()) << newWarnings().toStdString();
        // Without emptying the stores, the checks could be met by records still in memory instead
        // of those in the file. A failed assertion here ends only this helper, and the test goes
        // on.
        eraseAll();
        ASSERT_TRUE(File::ReadFile(path, ImportStyle::Open(), false)) << asked.join(QLatin1Char('|')).toStdString();
    }
};

}  // namespace

// Cases X1 and X2 (added), over a save and reopen.
TEST_F(ArchivedNamesakesInTheNextRun, EachSessionKeepsItsOwnProjectCategoryAndRate) {
    auto acme = newProject(QStringLiteral("Acme"));
    auto travel = newCategory(QStringLiteral("Travel"), Currency::fromUnits(50));
    // The session is passed default Currency values, yet is expected at 50 below, which is the
    // rate of its category.
    acme->AddSession(Date::now(), 3600, QStringLiteral("old trip"), travel, Currency(), Currency(),
                     QStringLiteral("S-old"), true, false, nullptr, false, QString(), true, false);
    acme->SetArchived(true);
    travel->SetArchived(true);
    // The stamps are set last, after the archiving. They lie 200 days back, while the phone's
    // records are a minute old, so the phone's side is the newer one.
    acme->LastModified = Date::fromUnixSeconds(double(nowUnix(-86400 * 200)), 0);
    travel->SetLastModified(Date::fromUnixSeconds(double(nowUnix(-86400 * 200)), 0));
    // The UIDs are kept as text because the stores are emptied before the checks, which need to
    // name the old records.
    const QString oldProject = acme->UID(), oldCategory = travel->UID();

    // The phone's project and category repeat the names "Acme" and "Travel" under other UIDs and a
    // rate of 80. Its session points to them by UID.
    const QByteArray phone =
        "<bellwick-sync version=\"1\" master=\"yes\" changesSince=\"1000\" changesUntil=\"" +
        QByteArray::number(nowUnix()) +
        "\"><categories><category uid=\"C-phone\"><name>Travel</name><rate>80</rate><lastModified>" +
        QByteArray::number(nowUnix(-60)) +
        "</lastModified><menuOrder>1</menuOrder><color>&amp;h00112233</color></category></categories>"
        "<projects><project uid=\"P-phone\"><name>Acme</name><defaultCategoryUID>C-phone</defaultCategoryUID>"
        "<lastModified>" + QByteArray::number(nowUnix(-60)) +
        "</lastModified><notes></notes><menuOrder>1</menuOrder></project></projects>"
        "<sessions><s uid=\"S-new\"><notes>new trip</notes><projectUID>P-phone</projectUID>"
        "<categoryUID>C-phone</categoryUID><date>" + QByteArray::number(nowUnix(-7200)) +
        "</date><duration>5400</duration><rate>80</rate><lastModified>" + QByteArray::number(nowUnix(-60)) +
        "</lastModified></s></sessions><expenses/><deleted-objects/></bellwick-sync>";
    auto reader = std::make_shared<XMLParser>(phone, nullptr, nullptr, 0);
    reader->RunHere();
    flush();
    reopen();

    // Matching by name would show up here: S-new would land in an archived project and category,
    // or S-old in open ones at 80.
    const struct {
        const char* uid;
        QString project, category;
        bool archived;
        int64_t seconds;
        Currency rate;
    } rows[] = {
        {"S-old", oldProject, oldCategory, true, 3600, Currency::fromUnits(50)},
        {"S-new", QStringLiteral("P-phone"), QStringLiteral("C-phone"), false, 5400, Currency::fromUnits(80)},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.uid);
        const auto s = app->SessionKeeper->GetSession(QString::fromLatin1(row.uid));
        ASSERT_TRUE(s);
        // The links are asserted before use, since a session that lost its project or category
        // would otherwise be followed through null.
        ASSERT_TRUE(s->myProject());
        ASSERT_TRUE(s->TheCategory());
        EXPECT_EQ(s->myProject()->UID(), row.project);
        EXPECT_EQ(s->myProject()->Archived(), row.archived);
        EXPECT_EQ(s->TheCategory()->UID(), row.category);
        EXPECT_EQ(s->TheCategory()->Archived(), row.archived);
        EXPECT_EQ(s->TheCategory()->Rate(), row.rate);
        EXPECT_EQ(s->DurationNotIncludingRunningTimer(), row.seconds);
        // The session's own rate is checked beside its category's, as either could be wrong alone.
        EXPECT_EQ(s->Rate(), row.rate);
    }
}
