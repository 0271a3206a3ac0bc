// Records deleted here, the data file saved and opened by the next run, and
// then a paired phone that missed the deletions sends its older copies of
// them: a session, a category and a project stay deleted, in this run and the
// next, and the records kept beside them keep their work.
#include "tests/integrations/datafile/WholeFileFixture.h"

#include "model/stores/SyncDevice.h"
#include "settings/xml/xmlUtils.h"
#include "sync/device/XMLParser.h"

namespace {

// Fixture for a full round: records are built and deleted in memory, reopen() stands in for
// closing and starting again, and apply() feeds in a message written as the paired phone would
// send it.
class DeletedHereThenSentByAPhone : public WholeFileFixture {
protected:
    void SetUp() override {
        WholeFileFixture::SetUp();
        app->Prefs->WinPrefsSyncWifi = true;
        app->Prefs->WinPrefiPhoneSyncQuickStartProjectsOnly = false;
        app->Prefs->WinPrefiPhoneIncludeInvoiced = true;
        // This is global state, not part of the fixture, so it is zeroed in case an earlier test
        // left a value behind.
        xmlUtils::CurrentDelta = 0;
    }
    // The fixture's start time is in milliseconds and the XML carries whole seconds. Every stamp
    // in the test is an offset from this one value.
    static qint64 now() { return kStartMs / 1000; }
    static QByteArray lm(qint64 secs) { return "<lastModified>" + QByteArray::number(secs) + "</lastModified>"; }
    // The three arguments are spliced in as raw XML, so callers must escape their own text. The
    // deleted-objects element stays empty: the phone reports no deletions of its own.
    static QByteArray doc(const QByteArray& categories, const QByteArray& projects, const QByteArray& sessions) {
        return "<bellwick-sync version=\"1\" master=\"yes\" changesSince=\"" + QByteArray::number(now() - 3000) +
               "\" changesUntil=\"" + QByteArray::number(now()) + "\"><categories>" + categories +
               "</categories><projects>" + projects + "</projects><sessions>" + sessions +
               "</sessions><expenses></expenses><deleted-objects></deleted-objects></bellwick-sync>";
    }
    // Needs the device "KP" to have been added first. ASSERT_* only returns from the helper it
    // stands in, so callers wrap apply() and reopen() in ASSERT_NO_FATAL_FAILURE to stop the test
    // too.
    void apply(const QByteArray& xml) {
        auto reader = std::make_shared<XMLParser>(xml, app->SyncKeyKeeper->GetDeviceByKey(QStringLiteral("KP")),
                                                  nullptr, 0);
        reader->RunHere();
        flush();
        ASSERT_TRUE(reader->Error.isEmpty()) << reader->Error.toStdString();
    }
    // Memory is emptied between saving and reading, so whatever is found afterwards came from the
    // file. Pointers taken before the call belong to the old run; look records up again by UID.
    void reopen() {
        ASSERT_TRUE(File::SaveFile());
        eraseAll();
        ASSERT_TRUE(File::ReadFile(path, ImportStyle::Open(), false)) << asked.join(QLatin1Char('|')).toStdString();
    }
    void addSession(const std::shared_ptr<Project>& p, int64_t seconds, const QString& notes, const QString& uid) {
        p->AddSession(Date::now(), seconds, notes, nullptr, Currency(), Currency(), uid, true, false, nullptr, false,
                      QString(), true, false);
    }
    std::shared_ptr<Session> session(const QString& uid) const { return app->SessionKeeper->GetSession(uid); }
    std::shared_ptr<Project> project(const QString& uid) const { return app->ProjectKeeper->FindProjectByUID(uid); }
};

// P1, P2, P3: a session "S-gone" of "Design", a category "dev" (its twin
// "Dev" kept) and a project "Gone" (with session "S-in-gone") deleted here
// half an hour ago; the phone's copies last changed two hours ago.
TEST_F(DeletedHereThenSentByAPhone, StaleCopiesBringNothingBack) {
    auto design = newProject(QStringLiteral("Design"));
    auto gone = newProject(QStringLiteral("Gone"));
    // UIDs are copied out as strings because they must outlive the pointers, which are released
    // before the reopen.
    const QString designUID = design->UID(), goneUID = gone->UID();
    auto dev = newCategory(QStringLiteral("Dev"), Currency::fromUnits(100));
    // The names differ only in case and the rates are 50 and 100, so the rate check at the end
    // shows which of the two a session landed on.
    auto devLower = newCategory(QStringLiteral("dev"), Currency::fromUnits(50));
    const QString devUID = dev->UID(), devLowerUID = devLower->UID();
    addSession(design, 3600, QStringLiteral("kept"), QStringLiteral("S-kept"));
    addSession(design, 1200, QStringLiteral("gone"), QStringLiteral("S-gone"));
    addSession(gone, 900, QStringLiteral("in gone"), QStringLiteral("S-in-gone"));
    session(QStringLiteral("S-kept"))->SetTheCategory(dev);
    // Stamps the sessions 7200 seconds back, the same value the phone's copies carry below, so no
    // incoming copy is newer than the record it matches.
    for (const auto& s : app->SessionKeeper->GetAllSessions())
        s->Update(false, false, Date::fromUnixSeconds(double(now() - 7200), 0), true);
    for (const auto& p : {design, gone})
        p->LastModified = Date::fromUnixSeconds(double(now() - 7200), 0);
    app->SyncKeyKeeper->AddSyncKey(QStringLiteral("KP"), QStringLiteral("Ann's phone"));
    // A day ago is earlier than the two-hour-old stamps, so the phone counts as synced before, but
    // not since those changes.
    app->SyncKeyKeeper->GetDeviceByKey(QStringLiteral("KP"))->SetLastSynced(Date::fromUnixSeconds(double(now() - 86400), 0));
    flush();

    session(QStringLiteral("S-gone"))->Delete(false, nullptr, true, false);
    ASSERT_TRUE(app->CatKeeper->DeleteCategory(devLower, dev));
    // S-in-gone is never deleted by name; it has to go with its project, and the loop below
    // expects its UID among the deleted items as well.
    ASSERT_TRUE(app->ProjectKeeper->Delete(gone));
    dev.reset();
    devLower.reset();
    gone.reset();
    design.reset();
    flush();
    ASSERT_NO_FATAL_FAILURE(reopen());

    const QByteArray old = lm(now() - 7200);
    // The ampersand in the colour is written as &amp; because a bare one would make the XML
    // malformed.
    const QByteArray categories = "<category uid=\"" + devLowerUID.toUtf8() + "\"><name>dev</name><rate>50</rate>" +
                                  old + "<menuOrder>2</menuOrder><color>&amp;h00332211</color></category>";
    const QByteArray projects = "<project uid=\"" + goneUID.toUtf8() +
                                "\"><name>Gone</name><defaultCategoryUID></defaultCategoryUID>" + old +
                                "<notes></notes><menuOrder>3</menuOrder></project>";
    // Each copy as the phone holds it, with the category it had there.
    const auto s = [&](const char* uid, const char* notes, const QString& projectUID, int seconds) {
        // Wrapping uid in QByteArray compares the text; == on two char pointers would compare
        // addresses.
        const QString category = QByteArray(uid) == "S-kept" ? devUID : app->CatKeeper->GetNoCategory()->UID();
        return "<s uid=\"" + QByteArray(uid) + "\"><notes>" + QByteArray(notes) + "</notes><projectUID>" +
               projectUID.toUtf8() + "</projectUID><categoryUID>" + category.toUtf8() + "</categoryUID><date>" +
               QByteArray::number(now() - 9000) +
               "</date><duration>" + QByteArray::number(seconds) + "</duration>" + old + "</s>";
    };
    // S-kept travels in the same message with the same old stamp, which shows that the deleted
    // records are refused one by one and the message is not simply ignored.
    const QByteArray sessions = s("S-gone", "gone", designUID, 1200) + s("S-in-gone", "in gone", goneUID, 900) +
                                s("S-kept", "kept", designUID, 3600);
    ASSERT_NO_FATAL_FAILURE(apply(doc(categories, projects, sessions)));

    // Pass 0 checks the state right after the sync and then reopens; pass 1 repeats the same
    // checks on what was read back from the file.
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run == 0 ? "after the phone's sync" : "in the next run");
        EXPECT_FALSE(session(QStringLiteral("S-gone"))) << "P1";
        EXPECT_FALSE(session(QStringLiteral("S-in-gone"))) << "P3";
        EXPECT_FALSE(project(goneUID)) << "P3: the deleted project came back";
        EXPECT_FALSE(app->CatKeeper->FindCategoryByUID(devLowerUID)) << "P2";
        const auto kept = session(QStringLiteral("S-kept"));
        ASSERT_TRUE(kept);
        EXPECT_EQ(kept->DurationNotIncludingRunningTimer(), 3600);
        // Compares pointers, so the session must hang on the very project the keeper finds, not on
        // a second object with the same UID.
        EXPECT_EQ(kept->myProject(), project(designUID));
        ASSERT_TRUE(kept->TheCategory());
        EXPECT_EQ(kept->TheCategory()->UID(), devUID);
        EXPECT_EQ(kept->Rate(), Currency::fromUnits(100));
        for (const char* uid : {"S-gone", "S-in-gone"})
            EXPECT_TRUE(app->DeletedItems->HaveUID(QString::fromUtf8(uid))) << uid;
        EXPECT_TRUE(app->DeletedItems->HaveUID(devLowerUID));
        if (run == 0)
            ASSERT_NO_FATAL_FAILURE(reopen());
    }
}

}  // namespace
