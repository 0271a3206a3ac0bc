#pragma once

// Records for the device sync tests: the records fixture with device sync
// switched on, and a helper that applies a document on the main thread.

#include "tests/sync/CloudRecordsFixture.h"

#include "model/stores/SyncDevice.h"
#include "model/stores/SyncDeviceKeeper.h"
#include "settings/xml/xmlUtils.h"
#include "sync/device/XMLParser.h"
#include "sync/device/myXMLDocSync.h"

class DeviceSyncFixture : public CloudRecordsFixture {
protected:
    void SetUp() override {
        CloudRecordsFixture::SetUp();
        app->SyncKeyKeeper = std::make_shared<SyncDeviceKeeper>();
        app->Prefs->WinPrefsSyncWifi = true;
        app->Prefs->WinPrefiPhoneSyncQuickStartProjectsOnly = false;
        app->Prefs->WinPrefiPhoneIncludeInvoiced = true;
    }
    void TearDown() override {
        app->SyncKeyKeeper.reset();
        CloudRecordsFixture::TearDown();
    }

    // Applies the document on this thread; returns the reader for its fields.
    std::shared_ptr<XMLParser> apply(const QByteArray& xml, double offset = 0,
                                     std::shared_ptr<SyncDevice> device = nullptr,
                                     std::function<void(const QString&)> beforeStep = {}) {
        auto reader = std::make_shared<XMLParser>(xml, std::move(device), nullptr, offset);
        reader->BeforeStep = std::move(beforeStep);
        reader->RunHere();
        return reader;
    }

    // The document a phone named "phone" is sent of the changes since the
    // moment, and since its last sync an hour before the fixture's start.
    QByteArray sentSince(const Date& since) {
        flush();
        return myXMLDocSync(since, QStringLiteral("phone")).ToXML();
    }
    QByteArray sentToThePhone() { return sentSince(Date::fromUnixSeconds(nowUnix(-3600), 0)); }
    // Each record's last change set `ago` seconds before the fixture's
    // start, as a phone that synced since holds them.
    static void changedAgo(qint64 ago, std::initializer_list<std::shared_ptr<Session>> sessions,
                           std::initializer_list<std::shared_ptr<Project>> projects) {
        for (const auto& s : sessions)
            s->Update(false, false, Date::fromUnixSeconds(nowUnix(-ago), 0), true);
        for (const auto& p : projects)
            p->LastModified = Date::fromUnixSeconds(nowUnix(-ago), 0);
    }

    // The unix time of the fixture clock, plus seconds.
    static qint64 nowUnix(qint64 plus = 0) { return kStartMs / 1000 + plus; }

    // A whole document around the given containers' contents.
    static QByteArray doc(const QByteArray& categories, const QByteArray& projects = {},
                          const QByteArray& sessions = {}, const QByteArray& expenses = {},
                          const QByteArray& deletions = {}) {
        return "<bellwick-sync version=\"1\" master=\"yes\" changesSince=\"1000\" changesUntil=\"" +
               QByteArray::number(nowUnix()) + "\"><categories>" + categories + "</categories><projects>" +
               projects + "</projects><sessions>" + sessions + "</sessions><expenses>" + expenses +
               "</expenses><deleted-objects>" + deletions + "</deleted-objects></bellwick-sync>";
    }
};
