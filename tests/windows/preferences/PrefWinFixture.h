#pragma once

// A preferences window over the record stores, with scripted questions, a
// recording desktop shell, an in-memory DNS-SD layer and a set of paired
// devices; a remembered cloud account marks whether a sign-out ran.

#include "tests/support/WaitUntil.h"
#include "tests/sync/CloudRecordsFixture.h"

#include "core/changes/DataToFromSync.h"
#include "core/diagnostics/PushButtonAutoAdjust.h"
#include "model/stores/SyncDevice.h"
#include "model/stores/SyncDeviceKeeper.h"
#include "platform/desktop/DesktopShell.h"
#include "platform/desktop/UserDialogs.h"
#include "platform/dnssd/DnsSd.h"
#include "sync/cloud/DravikBase.h"
#include "ui/controls/CanvasRetina.h"
#include "ui/controls/StaticURL.h"
#include "windows/devicesync/wXMLTest.h"
#include "windows/preferences/Pref_win.h"

#include <QDateTime>
#include <QTimeZone>

class PrefWinFixture : public CloudRecordsFixture {
protected:
    void SetUp() override {
        CloudRecordsFixture::SetUp();
        UserDialogs::setInstance(&dialogs);
        DesktopShell::setInstance(&shell);
        DnsSd::setInstance(&dnssd);
        app->SyncKeyKeeper = std::make_shared<SyncDeviceKeeper>();
        dravik = app->Dravik;
        dravik->mCurrentUserName = QStringLiteral("ann@example.org");
        dravik->PauseSyncing = false;
        rememberAccount();
        // The default project: without one the preferences make a "No
        // Project", whose first session needs a current team member.
        website = newProject(QStringLiteral("Website"));
    }
    void TearDown() override {
        delete Pref_win::Current();
        delete wXMLTest::Current();
        app->Dravik = dravik;
        dravik->ShowLoginDialog = {};
        dravik->mCurrentUserName.clear();
        dravik->mCurrentUserPassword.clear();
        dravik->CurrentUserID = 0;
        app->Prefs->LastCloudSyncMessage.clear();
        app->Prefs->WinPrefiPhoneShowXML = false;
        DnsSd::setInstance(nullptr);
        DesktopShell::setInstance(nullptr);
        UserDialogs::setInstance(nullptr);
        CloudRecordsFixture::TearDown();
    }

    // The account's rounding as a sync cycle brings it from another computer.
    static std::shared_ptr<DataToFromSync> roundingRow(const char* mode, int64_t increment, int64_t minimum) {
        auto row = std::make_shared<DataToFromSync>(QStringLiteral("PREF"), false);
        row->AddDataPrivate(QStringLiteral("Rounding"), QString::fromLatin1(mode));
        row->AddDataPrivate(QStringLiteral("RoundIncr"), qint64(increment));
        row->AddDataPrivate(QStringLiteral("RoundIncrMinimum"), qint64(minimum));
        return row;
    }
    // "mode increment minimum", as the preferences hold them and as the row
    // this copy sends holds them.
    static QString rounding(const Preferences_o& p) {
        return QStringLiteral("%1 %2 %3").arg(p.Rounding).arg(p.RoundIncr.load()).arg(p.RoundIncrMinimum.load());
    }
    static QString exported(Preferences_o& p) {
        const auto row = p.SyncExport();
        return QStringLiteral("%1 %2 %3")
            .arg(row->GetPrivateDataElement(QStringLiteral("Rounding")).toString())
            .arg(row->GetPrivateDataElement(QStringLiteral("RoundIncr")).toLongLong())
            .arg(row->GetPrivateDataElement(QStringLiteral("RoundIncrMinimum")).toLongLong());
    }

    // A remembered account: a sign-out that forgets credentials empties it.
    void rememberAccount() {
        app->Prefs->CloudLoginCachedUserName = QStringLiteral("ann@example.org");
        app->Prefs->CloudLoginRememberMe = true;
    }
    bool signedOut() const { return app->Prefs->CloudLoginCachedUserName.isEmpty(); }
    // Somebody signed in to the cloud, as the account page needs (with cloud
    // sync on); a sign-out clears the password and the id again.
    void signInToCloud() {
        dravik->mCurrentUserPassword = QStringLiteral("pw-ann-1");
        dravik->CurrentUserID = 77;
    }

    void setModes(bool wifi, bool cloud) {
        app->Prefs->SetWinPrefsSyncWifi(wifi);
        app->Prefs->WinPrefSyncCloud = cloud;
    }

    std::shared_ptr<SyncDevice> addDevice(const QString& key, const QString& name, int allowed) {
        app->SyncKeyKeeper->AddSyncKey(key, name);
        auto device = app->SyncKeyKeeper->GetDeviceByKey(key);
        device->SyncAllowed = allowed;
        return device;
    }

    Pref_win* open() {
        Pref_win* w = Pref_win::Instance();
        w->show();
        return w;
    }
    Pref_win* openOn(const char* page) {
        app->Prefs->WinPrefsCurrentPrefPane = QString::fromLatin1(page);
        return open();
    }
    // Closes the window (it writes the preferences file) and reads the file
    // into a fresh settings object, as the next start does.
    std::shared_ptr<Preferences_o> closeAndStartAgain(Pref_win* w) {
        w->close();
        auto next = std::make_shared<Preferences_o>();
        next->Read();
        return next;
    }

    static qint64 utcMs(int y, int mo, int d, int h, int mi) {
        return QDateTime(QDate(y, mo, d), QTime(h, mi), Qt::UTC).toMSecsSinceEpoch();
    }
    static Date utcDate(int y, int mo, int d, int h, int mi) {
        return Date::fromUnixSeconds(double(utcMs(y, mo, d, h, mi)) / 1000.0, 0);
    }

    ScriptedUserDialogs dialogs;
    RecordingDesktopShell shell;
    MemoryDnsSd dnssd;
    std::shared_ptr<DravikBase> dravik;
    std::shared_ptr<Project> website;
};
