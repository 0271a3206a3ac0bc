#pragma once

// The paired phone "Phone" (key K-phone) sends a document of these elements,
// its changes until `until`; it is applied at once on this thread, with
// phone sync switched on and the phone paired first if it is not yet. True
// when the document was applied.
#include "core/App.h"
#include "model/stores/SyncDeviceKeeper.h"
#include "settings/Preferences_o.h"
#include "sync/device/XMLParser.h"

#include <QByteArray>

#include <memory>

inline bool PairedPhoneSends(App& app, const QByteArray& until, const QByteArray& categories,
                             const QByteArray& projects, const QByteArray& sessions = {},
                             const QByteArray& deletions = {}) {
    app.Prefs->WinPrefsSyncWifi = true;
    if (!app.SyncKeyKeeper->GetDeviceByKey(QStringLiteral("K-phone")))
        app.SyncKeyKeeper->AddSyncKey(QStringLiteral("K-phone"), QStringLiteral("Phone"));
    const QByteArray doc = "<bellwick-sync changesSince=\"1\" changesUntil=\"" + until + "\"><categories>" + categories +
                           "</categories><projects>" + projects + "</projects><sessions>" + sessions +
                           "</sessions><expenses/><deleted-objects>" + deletions + "</deleted-objects></bellwick-sync>";
    auto reader = std::make_shared<XMLParser>(doc, app.SyncKeyKeeper->GetDeviceByKey(QStringLiteral("K-phone")), [] {}, 0);
    reader->RunHere();
    return reader->Applied;
}
