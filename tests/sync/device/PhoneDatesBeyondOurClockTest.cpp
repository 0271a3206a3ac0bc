// The end date of a phone's document becomes the date from which the phone is
// asked for its next changes. A phone whose document claims to run until a
// moment our clock has not reached (a wrong clock, a stamp no clock can give)
// must not push that date past the present: the phone would then never be
// asked again for the work it does from now until that moment.
#include "tests/sync/device/DeviceSyncFixture.h"

#include "core/text/DiskIO.h"
#include "core/text/ImportStyle.h"

#include <cmath>

namespace {

class PhoneDatesBeyondOurClock : public DeviceSyncFixture {
protected:
    void SetUp() override {
        DeviceSyncFixture::SetUp();
        acme = newProject(QStringLiteral("Acme"));
        app->SyncKeyKeeper->AddSyncKey(QStringLiteral("K-1"), QStringLiteral("My Phone"));
        phone = app->SyncKeyKeeper->GetDeviceByKey(QStringLiteral("K-1"));
        phone->SyncAllowed = SyncDevice::Yes;
    }
    // A phone's document of one session, ending at `until`.
    QByteArray document(const QByteArray& uid, const QByteArray& until) const {
        return "<bellwick-sync version=\"1\" master=\"no\" changesSince=\"" + QByteArray::number(nowUnix(-3600)) +
               "\" changesUntil=\"" + until + "\"><categories/><projects/><sessions><s uid=\"" + uid +
               "\"><notes>from the phone</notes><projectUID>" + acme->UID().toUtf8() + "</projectUID><date>" +
               QByteArray::number(nowUnix(-1800)) + "</date><duration>600</duration><lastModified>" +
               QByteArray::number(nowUnix(-600)) +
               "</lastModified></s></sessions><expenses/><deleted-objects/></bellwick-sync>";
    }
    std::shared_ptr<Project> acme;
    std::shared_ptr<SyncDevice> phone;
};

}  // namespace

// H2 (added): the phone's work since the pass must stay asked for.
TEST_F(PhoneDatesBeyondOurClock, AnEndDateAheadOfOurClockIsNotTakenAsSynced) {
    const struct {
        const char* name;
        QByteArray until;
        double offset;      // our clock minus the phone's
        bool applied;       // the document's session arrived
        double lastSynced;  // unix seconds after the pass, on the phone's clock
    } rows[] = {
        // The ordinary pass: the end date as sent.
        {"a minute ago", QByteArray::number(nowUnix(-60)), 0, true, double(nowUnix(-60))},
        {"a minute ago on a phone 30 s ahead", QByteArray::number(nowUnix(-30)), -30, true, double(nowUnix(-30))},
        // Beyond our clock: no later than the moment the pass was applied.
        {"ten years ahead", QByteArray::number(nowUnix(315360000)), 0, true, double(nowUnix())},
        {"an hour ahead on a phone 30 s behind", QByteArray::number(nowUnix(3600)), 30, true, double(nowUnix(-30))},
        // A stamp that is no moment refuses the document: the dates stay.
        {"beyond any clock", "1e300", 0, false, double(nowUnix(-86400))},
        {"twenty digits", "99999999999999999999", 0, false, double(nowUnix(-86400))},
    };
    int n = 0;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const QByteArray uid = "S-until-" + QByteArray::number(++n);
        phone->SetLastSynced(Date::fromUnixSeconds(nowUnix(-86400), 0));
        auto reader = apply(document(uid, row.until), row.offset, phone);
        EXPECT_EQ(reader->Applied, row.applied);
        EXPECT_EQ(app->SessionKeeper->GetSession(QString::fromUtf8(uid)) != nullptr, row.applied);
        const double lastSynced = phone->LastSynced().UnixSeconds();
        EXPECT_TRUE(std::isfinite(lastSynced));
        EXPECT_EQ(lastSynced, row.lastSynced);

        // What the data file keeps of the device is the same date.
        DiskIO out;
        ASSERT_TRUE(app->SyncKeyKeeper->Write(out));
        DiskIO in;
        for (const QString& line : out.Lines())
            in.Append(line, false);
        SyncDeviceKeeper back;
        ASSERT_TRUE(back.Read(in, 24, ImportStyle{}));
        auto reread = back.GetDeviceByKey(QStringLiteral("K-1"));
        ASSERT_TRUE(reread);
        EXPECT_EQ(reread->LastSynced().UnixSeconds(), row.lastSynced);
    }
}

// H3 (added): a change the phone dates later than our present (after its
// clock offset) was stamped by a clock set wrong; no clock of ours can give
// that date, so it claims nothing, like a change without a date. Taken as
// dated it would beat every later change here each time the phone sends its
// copy again, and the user's edit could never stick.
TEST_F(PhoneDatesBeyondOurClock, AChangeDatedAheadOfOurClockNeverBeatsOurEdits) {
    const QByteArray yearAhead = QByteArray::number(nowUnix(31536000));
    const auto copies = [&](const QString& categoryUID, const QString& projectUID, const QString& sessionUID) {
        return doc("<category uid=\"" + categoryUID.toUtf8() +
                       "\"><name>Design (phone)</name><rate>50</rate><lastModified>" + yearAhead +
                       "</lastModified><menuOrder>1</menuOrder><color>&amp;h00112233</color></category>",
                   "<project uid=\"" + projectUID.toUtf8() + "\"><name>Acme (phone)</name><notes>phone notes</notes>"
                       "<lastModified>" + yearAhead + "</lastModified><menuOrder>1</menuOrder></project>",
                   "<s uid=\"" + sessionUID.toUtf8() + "\"><notes>phone</notes><projectUID>" + projectUID.toUtf8() +
                       "</projectUID><date>" + QByteArray::number(nowUnix(-7200)) +
                       "</date><duration>1800</duration><lastModified>" + yearAhead + "</lastModified></s>");
    };

    // Our records, last changed an hour ago, meet the phone's copies: ours
    // stand, as against copies without a date.
    auto design = newCategory(QStringLiteral("Design"), Currency::fromUnits(80));
    design->SetLastModified(Date::fromUnixSeconds(double(nowUnix(-3600)), 0));
    acme->LastModified = Date::fromUnixSeconds(double(nowUnix(-3600)), 0);
    auto work = newSession(acme, 3600, QStringLiteral("ours"));
    work->Update(false, false, Date::fromUnixSeconds(double(nowUnix(-3600)), 0), true);
    flush();
    apply(copies(design->UID(), acme->UID(), work->GetUID()));
    EXPECT_EQ(design->Name(), QStringLiteral("Design"));
    EXPECT_EQ(design->Rate(), Currency::fromUnits(80));
    EXPECT_EQ(acme->Name(), QStringLiteral("Acme"));
    EXPECT_EQ(work->Comment(), QStringLiteral("ours"));
    EXPECT_EQ(work->DurationNotIncludingRunningTimer(), 3600);

    // New records the phone dates so are made, dated the time of applying;
    // a minute later the user edits each here, then the phone sends the same
    // copies again: the user's edits stand.
    apply(copies(QStringLiteral("C-ahead"), QStringLiteral("P-ahead"), QStringLiteral("S-ahead")));
    auto category = app->CatKeeper->FindCategoryByUID(QStringLiteral("C-ahead"));
    auto project = app->ProjectKeeper->FindProjectByUID(QStringLiteral("P-ahead"));
    auto session = app->SessionKeeper->GetSession(QStringLiteral("S-ahead"));
    ASSERT_TRUE(category && project && session);
    EXPECT_EQ(category->LastModified().UnixSeconds(), double(nowUnix()));
    EXPECT_EQ(project->LastModified.UnixSeconds(), double(nowUnix()));
    EXPECT_EQ(session->GetLastModified().UnixSeconds(), double(nowUnix()));
    clock->advanceMSecs(60000);
    category->SetRate(Currency::fromUnits(90));
    project->SetNotes(QStringLiteral("desk notes"));
    session->SetComment(QStringLiteral("desk"));
    flush();
    clock->advanceMSecs(60000);
    apply(copies(QStringLiteral("C-ahead"), QStringLiteral("P-ahead"), QStringLiteral("S-ahead")));
    EXPECT_EQ(category->Rate(), Currency::fromUnits(90));
    EXPECT_EQ(project->Notes(), QStringLiteral("desk notes"));
    EXPECT_EQ(session->Comment(), QStringLiteral("desk"));
}
