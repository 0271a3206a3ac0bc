// Work a phone sends about records changed here since its last sync: a
// session deleted and brought back, a project taken out of or put back into
// the favourites while only favourites are synced, a project or category
// archived meanwhile. Nothing the phone logged may be lost or billed at
// another rate, and what the phone is sent next must match what is here.
#include "tests/sync/device/DeviceSyncFixture.h"
#include "tests/sync/project/ProjectRowFixture.h"

namespace {

class PhoneWorkOnWhatChangedHere : public DeviceSyncFixture {
protected:
    void SetUp() override {
        DeviceSyncFixture::SetUp();
        File::FileLoaded = true;
        web = newProject(QStringLiteral("Web"));
        shop = newProject(QStringLiteral("Shop"));
        design = newCategory(QStringLiteral("Design"), Currency::fromCents(8000));
        s1 = newSession(web, 7200, QStringLiteral("web work"), design);
        s3 = newSession(shop, 2400, QStringLiteral("shop work"), design);
        flush();
        // Everything as the phone holds it since its sync two hours ago.
        changedAgo(7200, {s1, s3}, {web, shop});
        design->SetLastModified(Date::fromUnixSeconds(nowUnix(-7200), 0));
    }
    // What a paired phone that asks from the given time is sent: the
    // connection goes back to the device's own earliest date when lower.
    QByteArray sentToPaired(const std::shared_ptr<SyncDevice>& device, qint64 asked) {
        const Date since = Date::fromUnixSeconds(double(asked), 0);
        const Date min = device->GetMinDateForNextSync();
        return sentSince(min < since ? min : since);
    }
    // The unix time of the fixture clock as moved so far, plus seconds.
    static qint64 clockUnix(qint64 plus = 0) { return qint64(Date::now().UnixSeconds()) + plus; }

    static QByteArray session(const QString& uid, const QString& project, const QString& category,
                              qint64 edited, const QByteArray& notes, int seconds, const QByteArray& rate = "0") {
        return "<s uid=\"" + uid.toUtf8() + "\"><notes>" + notes + "</notes><projectUID>" + project.toUtf8() +
               "</projectUID><categoryUID>" + category.toUtf8() + "</categoryUID><rate>" + rate +
               "</rate><date>" + QByteArray::number(edited - seconds) + "</date><duration>" +
               QByteArray::number(seconds) + "</duration><lastModified>" + QByteArray::number(edited) +
               "</lastModified></s>";
    }
    // The element the document holds for the record, empty when none.
    static QByteArray elementOf(const QByteArray& xml, const char* tag, const QString& uid) {
        const QByteArray open = "<" + QByteArray(tag) + " uid=\"" + uid.toUtf8() + "\"";
        const qsizetype at = xml.indexOf(open);
        if (at < 0)
            return {};
        const QByteArray close = "</" + QByteArray(tag) + ">";
        const qsizetype end = xml.indexOf(close, at);
        const qsizetype selfClosed = xml.indexOf("/>", at);
        if (end < 0 || (selfClosed >= 0 && selfClosed < xml.indexOf('>', at) + 1))
            return xml.mid(at, selfClosed + 2 - at);
        return xml.mid(at, end + close.size() - at);
    }
    static int64_t visibleSeconds(const std::shared_ptr<Project>& p) {
        int64_t seconds = 0;
        for (const auto& s : p->GetAllSessions())
            if (s && !s->Invisible() && !s->Deleted())
                seconds += s->DurationNotIncludingRunningTimer();
        return seconds;
    }

    std::shared_ptr<Project> web, shop;
    std::shared_ptr<Category> design;
    std::shared_ptr<Session> s1, s3;
};

// U3, U4: a session deleted here, which the phone edited before it heard of
// the deletion, then brought back here (as the session list's paste after a
// cut does). The phone's edit from before the deletion stays refused; the
// session comes back to the phone whole, is not withdrawn again, and the
// phone's next edit of it applies. (A phone's edit made after our deletion
// is the later change and brings the session back on its own.)
TEST_F(PhoneWorkOnWhatChangedHere, ASessionBroughtBackReachesThePhoneAndTakesItsNextEdit) {
    const QString uid = s1->UID;
    s1->Delete(true, nullptr, true, false);
    advance(60);
    apply(doc({}, {}, session(uid, web->UID(), design->UID(), clockUnix(-90), "edited before our deletion", 5400)));
    flush();
    EXPECT_FALSE(web->HaveSession(s1));
    EXPECT_EQ(visibleSeconds(web), 0);

    s1->UnDelete();
    s1->Update(true, false, std::nullopt, true);
    advance(60);
    const QByteArray sent = sentToThePhone();
    const QByteArray element = elementOf(sent, "s", uid);
    ASSERT_FALSE(element.isEmpty()) << sent.toStdString();
    EXPECT_TRUE(element.contains("<duration>7200</duration>")) << element.toStdString();
    EXPECT_TRUE(element.contains("web work")) << element.toStdString();
    EXPECT_TRUE(elementOf(sent, "o", uid).isEmpty()) << sent.toStdString();

    advance(60);
    apply(doc({}, {}, session(uid, web->UID(), design->UID(), clockUnix(-10), "phone's later edit", 3600)));
    flush();
    EXPECT_EQ(s1->Comment(), QStringLiteral("phone's later edit")) << syncLogText().toStdString();
    EXPECT_TRUE(web->HaveSession(s1));
    EXPECT_EQ(visibleSeconds(web), 3600);
}

// Q1: with only favourites synced, a project taken out of the favourites
// here is withdrawn from the phone with its work, which stays here.
TEST_F(PhoneWorkOnWhatChangedHere, AProjectTakenOutOfTheFavouritesLeavesThePhone) {
    app->Prefs->WinPrefiPhoneSyncQuickStartProjectsOnly = true;
    web->SetMenuFavorite(false);
    const QByteArray sent = sentToThePhone();
    EXPECT_FALSE(elementOf(sent, "o", web->UID()).isEmpty()) << sent.toStdString();
    EXPECT_TRUE(elementOf(sent, "project", web->UID()).isEmpty()) << sent.toStdString();
    EXPECT_TRUE(elementOf(sent, "s", s1->UID).isEmpty()) << sent.toStdString();
    EXPECT_TRUE(elementOf(sent, "o", s1->UID).isEmpty()) << "its work stays here\n" << sent.toStdString();
    EXPECT_EQ(visibleSeconds(web), 7200);
}

// Q2: with only favourites synced, a project put back into the favourites
// was withdrawn from the phone with all its work; nothing of that work
// changed since, so the paired phone's next sync must send it again, or the
// phone shows the project with none of its 40 minutes.
TEST_F(PhoneWorkOnWhatChangedHere, AProjectMadeAFavouriteReachesThePhoneWithItsWork) {
    app->Prefs->WinPrefiPhoneSyncQuickStartProjectsOnly = true;
    app->SyncKeyKeeper->AddSyncKey(QStringLiteral("K-1"), QStringLiteral("Phone"));
    auto device = app->SyncKeyKeeper->GetDeviceByKey(QStringLiteral("K-1"));
    ASSERT_TRUE(device);
    device->SyncAllowed = SyncDevice::Yes;
    shop->SetMenuFavorite(false);
    shop->LastModified = Date::fromUnixSeconds(clockUnix(-7200), 0);
    advance(60);
    device->SetLastSynced(Date::fromUnixSeconds(clockUnix(-30), 0));
    const QByteArray before = sentToPaired(device, clockUnix(-30));
    ASSERT_TRUE(elementOf(before, "s", s3->UID).isEmpty()) << before.toStdString();

    shop->SetMenuFavorite(true);
    advance(30);
    const QByteArray sent = sentToPaired(device, clockUnix(-60));
    EXPECT_FALSE(elementOf(sent, "project", shop->UID()).isEmpty()) << sent.toStdString();
    const QByteArray element = elementOf(sent, "s", s3->UID);
    ASSERT_FALSE(element.isEmpty()) << sent.toStdString();
    EXPECT_TRUE(element.contains("<duration>2400</duration>")) << element.toStdString();
    EXPECT_TRUE(elementOf(sent, "o", s3->UID).isEmpty()) << sent.toStdString();
}

// Q3: with only favourites synced, new work the phone logs on a project that
// is no favourite here is kept here with its hours. The phone, not yet told
// that the project left its favourites, is told to drop the project and that
// work from its list; neither is deleted here.
TEST_F(PhoneWorkOnWhatChangedHere, PhoneWorkOnAProjectNoFavouriteHereIsKept) {
    app->Prefs->WinPrefiPhoneSyncQuickStartProjectsOnly = true;
    shop->SetMenuFavorite(false);
    advance(60);
    apply(doc({}, {}, session(QStringLiteral("N-shop"), shop->UID(), design->UID(), clockUnix(-10), "phone work", 900)));
    flush();
    const auto n = app->SessionKeeper->GetSession(QStringLiteral("N-shop"));
    ASSERT_TRUE(n);
    EXPECT_EQ(n->myProject(), shop);
    EXPECT_EQ(n->DurationNotIncludingRunningTimer(), 900);
    EXPECT_EQ(visibleSeconds(shop), 2400 + 900);
    const QByteArray sent = sentToThePhone();
    for (const QString& uid : {shop->UID(), QStringLiteral("N-shop")}) {
        EXPECT_FALSE(elementOf(sent, "o", uid).isEmpty()) << uid.toStdString() << "\n" << sent.toStdString();
        EXPECT_FALSE(app->DeletedItems->HaveUID(uid)) << uid.toStdString();
    }
    EXPECT_TRUE(app->ProjectKeeper->FindProjectByUID(shop->UID()));
}

// R1, R3: new work the phone logs on a project, or under a category, that was
// archived here meanwhile lands on them, at the category's rate, and the
// archive stays as it was.
TEST_F(PhoneWorkOnWhatChangedHere, PhoneWorkOnWhatWasArchivedHereKeepsItsProjectAndRate) {
    struct Row {
        const char* name;
        bool archiveProject;
        bool archiveCategory;
    };
    const Row rows[] = {{"project archived", true, false},
                        {"category archived", false, true},
                        {"both archived", true, true}};
    int n = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        web->SetArchived(row.archiveProject);
        design->SetArchived(row.archiveCategory);
        advance(60);
        const QString uid = QStringLiteral("N-%1").arg(++n);
        apply(doc({}, {}, session(uid, web->UID(), design->UID(), clockUnix(-10), "phone work", 1800, "80")));
        flush();
        const auto s = app->SessionKeeper->GetSession(uid);
        ASSERT_TRUE(s);
        EXPECT_EQ(s->myProject(), web);
        EXPECT_TRUE(web->HaveSession(s));
        EXPECT_EQ(s->TheCategory(), design) << "not No Category";
        EXPECT_EQ(s->Rate(), Currency::fromCents(8000));
        EXPECT_EQ(s->DurationNotIncludingRunningTimer(), 1800);
        EXPECT_EQ(web->Archived(), row.archiveProject);
        EXPECT_EQ(design->Archived(), row.archiveCategory);
    }
    EXPECT_EQ(visibleSeconds(web), 7200 + 3 * 1800);
}

// R2, R4: the phone's copy of a project or category archived here: an older
// copy changes nothing, a later one changes its name or rate, and neither
// takes it out of the archive nor has it sent back to the phone.
TEST_F(PhoneWorkOnWhatChangedHere, ThePhonesCopyOfWhatWasArchivedHereKeepsItArchived) {
    web->SetArchived(true);
    design->SetArchived(true);
    flush();
    const qint64 archived = qint64(web->LastModified.UnixSeconds());
    const auto project = [&](const char* name, qint64 edited) {
        return "<project uid=\"" + web->UID().toUtf8() + "\"><name>" + QByteArray(name) +
               "</name><lastModified>" + QByteArray::number(edited) + "</lastModified></project>";
    };
    const auto category = [&](const char* rate, qint64 edited) {
        return "<category uid=\"" + design->UID().toUtf8() + "\"><name>Design</name><rate>" + QByteArray(rate) +
               "</rate><lastModified>" + QByteArray::number(edited) + "</lastModified></category>";
    };

    apply(doc(category("95", archived - 30), project("Web older", archived - 30)));
    flush();
    EXPECT_EQ(web->Name(), QStringLiteral("Web"));
    EXPECT_EQ(design->Rate(), Currency::fromCents(8000));

    advance(60);
    apply(doc(category("95", clockUnix(-10)), project("Web 2", clockUnix(-10))));
    flush();
    EXPECT_EQ(web->Name(), QStringLiteral("Web 2")) << syncLogText().toStdString();
    EXPECT_EQ(design->Rate(), Currency::fromCents(9500));
    EXPECT_TRUE(web->Archived());
    EXPECT_TRUE(design->Archived());
    EXPECT_TRUE(web->HaveSession(s1));
    EXPECT_EQ(visibleSeconds(web), 7200);

    advance(60);
    const QByteArray sent = sentToThePhone();
    EXPECT_TRUE(elementOf(sent, "project", web->UID()).isEmpty()) << sent.toStdString();
    EXPECT_TRUE(elementOf(sent, "category", design->UID()).isEmpty()) << sent.toStdString();
    EXPECT_TRUE(elementOf(sent, "s", s1->UID).isEmpty()) << sent.toStdString();
}

// Q2b: the same favourite made on another computer of the account: its row,
// brought by the cloud sync, has the phone sent the project's work again.
class FavouriteFromAnotherComputer : public ProjectCloudRow {
protected:
    void SetUp() override {
        ProjectCloudRow::SetUp();
        app->SyncKeyKeeper = std::make_shared<SyncDeviceKeeper>();
        app->Prefs->WinPrefsSyncWifi = true;
        app->Prefs->WinPrefiPhoneSyncQuickStartProjectsOnly = true;
    }
    void TearDown() override {
        app->SyncKeyKeeper.reset();
        ProjectCloudRow::TearDown();
    }
};

TEST_F(FavouriteFromAnotherComputer, ReachesThePhoneWithTheProjectsWork) {
    File::FileLoaded = true;
    auto s = newSession(acme, 2400, QStringLiteral("acme work"), design);
    acme->SetMenuFavorite(false);
    flush();
    const qint64 now = qint64(Date::now().UnixSeconds());
    s->Update(false, false, Date::fromUnixSeconds(double(now - 7200), 0), true);
    acme->LastModified = Date::fromUnixSeconds(double(now - 7200), 0);
    app->SyncKeyKeeper->AddSyncKey(QStringLiteral("K-1"), QStringLiteral("Phone"));
    auto device = app->SyncKeyKeeper->GetDeviceByKey(QStringLiteral("K-1"));
    ASSERT_TRUE(device);
    device->SyncAllowed = SyncDevice::Yes;
    device->SetLastSynced(Date::fromUnixSeconds(double(now - 60), 0));

    acme->SyncImport(textRow(acme, {{"last_modified", QString::number(now - 30)}}, {{"favorite", QStringLiteral("1")}}));
    ASSERT_TRUE(acme->MenuFavorite());
    flush();
    const Date asked = Date::fromUnixSeconds(double(now - 60), 0);
    const Date min = device->GetMinDateForNextSync();
    const QByteArray sent = myXMLDocSync(min < asked ? min : asked, QStringLiteral("phone")).ToXML();
    EXPECT_TRUE(sent.contains("<project uid=\"" + acme->UID().toUtf8() + "\"")) << sent.toStdString();
    EXPECT_TRUE(sent.contains("<s uid=\"" + s->UID.toUtf8() + "\"")) << sent.toStdString();
    EXPECT_TRUE(sent.contains("<duration>2400</duration>")) << sent.toStdString();
}

}  // namespace
