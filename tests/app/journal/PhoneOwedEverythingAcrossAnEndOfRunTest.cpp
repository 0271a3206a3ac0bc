// The user changes what the phones are given ("All projects") or asks for
// "Do Full Sync...", and the run ends before the phone comes: saved and
// opened by the next run, or killed. The phone's next sync, asking only
// from its last one, must still bring it the whole data set, or the work it
// was never given (another project's sessions of last week) never reaches it.
#include "tests/app/journal/JournalFixture.h"

#include "model/stores/SyncDevice.h"
#include "model/stores/SyncDeviceKeeper.h"
#include "platform/Clock.h"
#include "platform/dnssd/DnsSd.h"
#include "sync/device/myXMLDocSync.h"
#include "windows/preferences/Pref_win.h"

#include <QCheckBox>
#include <QPushButton>
#include <QRadioButton>

namespace {

Date at(qint64 unix) {
    return Date::fromUnixSeconds(double(unix), Clock::localOffsetAt(unix) / 3600.0);
}

enum class End { SaveThenNextRun, Kill };
enum class Ask { AllProjects, DoneWork, FullSync };

struct Asked {
    const char* name;
    Ask ask;  // "All projects" chosen, "Sync sessions marked Done" ticked, or "Do Full Sync..." confirmed
    End end;
    friend void PrintTo(const Asked& r, std::ostream* os) { *os << r.name; }
};

class PhoneOwedEverythingAcrossAnEndOfRun : public JournalFixture, public ::testing::WithParamInterface<Asked> {
protected:
    void SetUp() override {
        JournalFixture::SetUp();
        DnsSd::setInstance(&dnssd);
    }
    void TearDown() override {
        delete Pref_win::Current();
        DnsSd::setInstance(nullptr);
        JournalFixture::TearDown();
    }
    std::shared_ptr<SyncDevice> phone() const { return app->SyncKeyKeeper->GetDeviceByKey(QStringLiteral("K-A")); }
    // What the desktop sends the phone asking from `since`: the changes from
    // one second before it, or from the phone's pending date when earlier.
    QByteArray sentTo(qint64 since) {
        const auto d = phone();
        d->ChangesTaken();
        const Date from = std::min(at(since - 1), d->GetMinDateForNextSync());
        app->Prefs->WinPrefsSyncWifi = true;
        return myXMLDocSync(from, d->DisplayName).ToXML();
    }
    MemoryDnsSd dnssd;
};

}  // namespace

// A4, C3, added after the first run: the Done tick's path too.
TEST_P(PhoneOwedEverythingAcrossAnEndOfRun, ThePhonesNextSyncIsStillTheWholeSet) {
    const Asked& row = GetParam();
    auto web = loadNewFile();
    app->Prefs->WinPrefsSyncWifi = true;
    app->Prefs->WinPrefiPhoneSyncQuickStartProjectsOnly = row.ask == Ask::AllProjects;
    app->Prefs->WinPrefiPhoneIncludeInvoiced = row.ask != Ask::DoneWork;
    const qint64 now = qint64(Date::now().UnixSeconds());
    // Last week's work on a project off the QuickStart menu.
    auto other = std::make_shared<Project>(QStringLiteral("Other"), QStringLiteral("P-other"));
    app->ProjectKeeper->AddNewProject(other, true, false);
    other->SetMenuFavorite(false);
    web->SetMenuFavorite(true);
    auto old = addSession(other, 5400, QStringLiteral("last week"));
    old->UID = QStringLiteral("S-old");
    old->SetTicked(row.ask == Ask::DoneWork);
    flush();
    old->SetLastModified(at(now - 7 * 86400));
    other->LastModified = at(now - 7 * 86400);
    app->SyncKeyKeeper->AddSyncKey(QStringLiteral("K-A"), QStringLiteral("Phone A"));
    phone()->SyncAllowed = SyncDevice::Yes;
    phone()->ChangesTaken();
    phone()->SetLastSynced(at(now - 600));
    ASSERT_TRUE(File::SaveFile());
    // Nothing owed before the user asks: the phone's sync from its last one
    // does not carry last week's work.
    ASSERT_FALSE(myXMLDocSync(at(now - 601), QStringLiteral("Phone A")).ToXML().contains("S-old"));

    advance(60);
    Pref_win* w = Pref_win::Instance();
    w->show();
    switch (row.ask) {
    case Ask::FullSync:
        dialogs.answers = {UserDialogs::Answer::Ok};
        w->pbResync->click();
        ASSERT_TRUE(dialogs.asked.last().startsWith(QStringLiteral("Ready to Sync Everything")));
        break;
    case Ask::AllProjects:
        ASSERT_TRUE(w->rbQuickStart->isChecked());
        w->rbAll->click();
        ASSERT_FALSE(app->Prefs->WinPrefiPhoneSyncQuickStartProjectsOnly);
        break;
    case Ask::DoneWork:
        ASSERT_FALSE(w->cbInvoiced->isChecked());
        w->cbInvoiced->click();
        ASSERT_TRUE(app->Prefs->WinPrefiPhoneIncludeInvoiced);
        break;
    }
    ASSERT_EQ(phone()->GetMinDateForNextSync().TotalSeconds(), 0);
    delete w;

    advance(60);
    switch (row.end) {
    case End::SaveThenNextRun:
        ASSERT_NO_FATAL_FAILURE(savedAndOpenedByTheNextRun());
        break;
    case End::Kill:
        ASSERT_NO_FATAL_FAILURE(killAndStart());
        break;
    }
    // The choices as the preferences file keeps them.
    app->Prefs->WinPrefiPhoneSyncQuickStartProjectsOnly = false;
    app->Prefs->WinPrefiPhoneIncludeInvoiced = true;
    advance(60);
    ASSERT_TRUE(phone());
    ASSERT_TRUE(app->SessionKeeper->GetSession(QStringLiteral("S-old")));
    const QByteArray sent = sentTo(now - 600);
    EXPECT_TRUE(sent.contains("<s uid=\"S-old\"")) << "the phone would never get last week's 1 h 30 on Other\n"
                                                    << sent.toStdString();
    EXPECT_TRUE(sent.contains("<project uid=\"P-other\"")) << sent.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Ends, PhoneOwedEverythingAcrossAnEndOfRun,
    ::testing::Values(Asked{"AllProjectsThenSaved", Ask::AllProjects, End::SaveThenNextRun},
                      Asked{"AllProjectsThenKilled", Ask::AllProjects, End::Kill},
                      Asked{"DoneWorkThenSaved", Ask::DoneWork, End::SaveThenNextRun},
                      Asked{"DoneWorkThenKilled", Ask::DoneWork, End::Kill},
                      Asked{"FullSyncThenSaved", Ask::FullSync, End::SaveThenNextRun},
                      Asked{"FullSyncThenKilled", Ask::FullSync, End::Kill}),
    [](const ::testing::TestParamInfo<Asked>& info) { return std::string(info.param.name); });
