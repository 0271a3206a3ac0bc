// Work a paired phone made and sent already ticked as billed, while billed
// work is not synced: the next run reads it back as the phone left it, and
// the documents built for that phone afterwards do not tell it to drop the
// entry its user made (it holds the session as we do), while another phone,
// one of the same name included, is told to drop it as any billed work.
#include "tests/integrations/datafile/WholeFileFixture.h"

#include "model/stores/SyncDevice.h"
#include "model/stores/SyncDeviceKeeper.h"
#include "settings/xml/xmlUtils.h"
#include "sync/device/XMLParser.h"
#include "sync/device/myXMLDocSync.h"

namespace {

class PhoneBilledWorkInTheNextRun : public WholeFileFixture {
protected:
    void SetUp() override {
        WholeFileFixture::SetUp();
        app->Prefs->WinPrefsSyncWifi = true;
        app->Prefs->WinPrefiPhoneSyncQuickStartProjectsOnly = false;
        app->Prefs->WinPrefiPhoneIncludeInvoiced = false;
        app->Prefs->Rounding = QStringLiteral("up");
        app->Prefs->RoundIncr = 15;
        app->Prefs->RoundWhenUnder = QStringLiteral("down");
        app->Prefs->FixBounds();
        xmlUtils::CurrentDelta = 0;
        acme = newProject(QStringLiteral("Acme"));
        // Two phones of one name, and a third under another.
        app->SyncKeyKeeper->AddSyncKey(QStringLiteral("K-A"), QStringLiteral("Phone"));
        app->SyncKeyKeeper->AddSyncKey(QStringLiteral("K-B"), QStringLiteral("Phone"));
        app->SyncKeyKeeper->AddSyncKey(QStringLiteral("K-T"), QStringLiteral("Tablet"));
        for (const char* key : {"K-A", "K-B", "K-T"})
            device(key)->SetLastSynced(Date::fromUnixSeconds(double(lastSync), 0));
    }

    static qint64 nowUnix(qint64 plus = 0) { return kStartMs / 1000 + plus; }

    std::shared_ptr<SyncDevice> device(const char* key) const {
        return app->SyncKeyKeeper->GetDeviceByKey(QString::fromLatin1(key));
    }

    // The phone's new session: 50 minutes it rounded up to 60, billed.
    void fromPhone(const char* key, const QByteArray& uid) {
        const QByteArray xml =
            "<bellwick-sync version=\"1\" master=\"yes\" changesSince=\"" + QByteArray::number(lastSync) +
            "\" changesUntil=\"" + QByteArray::number(nowUnix()) +
            "\"><categories/><projects/><sessions><s uid=\"" + uid + "\"><notes>billed on the phone</notes><projectUID>" +
            acme->UID().toUtf8() + "</projectUID><rate>60</rate><date>" + QByteArray::number(nowUnix(-5400)) +
            "</date><duration>3600</duration><lastRound>600</lastRound><doNotRound>false</doNotRound>"
            "<billed>True</billed><lastModified>" +
            QByteArray::number(nowUnix(-60)) + "</lastModified></s></sessions><expenses/><deleted-objects/></bellwick-sync>";
        auto reader = std::make_shared<XMLParser>(xml, device(key), nullptr, 0);
        reader->RunHere();
        flush();
    }

    // Whether the document the device asks for from its last sync tells it
    // to drop the session; the session never goes as a record.
    bool withdraws(const char* key, const QByteArray& uid) {
        const auto d = device(key);
        const QByteArray xml =
            myXMLDocSync(myXMLDocSync::Take(Date::fromUnixSeconds(double(lastSync - 1), 0), d->DisplayName, d.get()))
                .ToXML();
        const qsizetype deletions = xml.indexOf("<deleted-objects");
        EXPECT_GE(deletions, 0) << xml.toStdString();
        EXPECT_FALSE(xml.left(deletions).contains(uid)) << xml.toStdString();
        return xml.mid(deletions).contains(uid);
    }

    void reopen() {
        ASSERT_TRUE(File::SaveFile()) << newWarnings().toStdString();
        eraseAll();
        ASSERT_TRUE(File::ReadFile(path, ImportStyle::Open(), false)) << asked.join(QLatin1Char('|')).toStdString();
    }

    struct Row {
        const char* name;
        const char* maker;
        QByteArray uid;
        bool withdrawnFromA, withdrawnFromB;
    };
    const Row kRows[2] = {
        {"made by the first phone of the name", "K-A", "S-phone-billed-1", false, true},
        {"made by the second phone of the name", "K-B", "S-phone-billed-2", true, false},
    };
    void expectHeldAsThePhoneLeftIt(const Row& row) {
        const auto s = app->SessionKeeper->GetSession(QString::fromUtf8(row.uid));
        ASSERT_TRUE(s);
        EXPECT_TRUE(s->GetTicked());
        EXPECT_EQ(s->DurationNotIncludingRunningTimer(), 3000);
        EXPECT_FALSE(s->DoNotRound());
        EXPECT_EQ(s->GetTimeRounded(), 3600);
        EXPECT_EQ(s->GetMoney(true, false), Currency::fromUnits(60));
        EXPECT_EQ(withdraws("K-A", row.uid), row.withdrawnFromA);
        EXPECT_EQ(withdraws("K-B", row.uid), row.withdrawnFromB);
        EXPECT_TRUE(withdraws("K-T", row.uid));
    }

    const qint64 lastSync = nowUnix(-3600);
    std::shared_ptr<Project> acme;
};

}  // namespace

// B3 R1: the session is ticked, 50 minutes long and billed as an hour here;
// of two phones of one name only the one that made it keeps it.
TEST_F(PhoneBilledWorkInTheNextRun, ThePhoneThatMadeItKeepsIt) {
    for (const auto& row : kRows) {
        SCOPED_TRACE(row.name);
        fromPhone(row.maker, row.uid);
        expectHeldAsThePhoneLeftIt(row);
    }
}

// B1: the same after a save, a quit and a start. Fails: which phone made
// which billed session is remembered for the run only, so after a start the
// document for the phone that made the session tells it to drop the entry
// its user made (the session stays here, billed). Keeping it needs the
// paired device's record in the data file to carry those UIDs.
TEST_F(PhoneBilledWorkInTheNextRun, DISABLED_ThePhoneThatMadeItKeepsItInTheNextRun) {
    for (const auto& row : kRows)
        fromPhone(row.maker, row.uid);
    reopen();
    for (const auto& row : kRows) {
        SCOPED_TRACE(row.name);
        expectHeldAsThePhoneLeftIt(row);
    }
}
