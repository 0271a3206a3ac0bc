#pragma once

// The program's own change watcher pointed at the test object store, with
// the store's secret, its read and team-write timers stopped so that the
// test ticks it by hand. The controller outlives the test, the account does
// not: the guard takes the account and the secret back and starts the
// timers again.
#include "sync/cloud/CloudChangeWatcher.h"
#include "sync/cloud/S3.h"
#include "tests/sync/cloud/ObjectStore.h"

#include <QTimer>

#include <optional>

class WatcherOnTheStore {
public:
    WatcherOnTheStore(CloudChangeWatcher& watcher, const standins::ObjectStore& store) : w(watcher) {
        S3::SetSecretSource([](const QString&) -> std::optional<QString> {
            return QString::fromLatin1(standins::ObjectStore::kSecret);
        });
        w.ReadTimer()->stop();
        w.TeamWriteTimer()->stop();
        CloudChangeWatcher::Account account;
        account.AccessKeyID = QString::fromLatin1(standins::ObjectStore::kAccessKey);
        account.Region = QStringLiteral("us-east-1");
        account.Endpoint = store.endpoint;
        w.SetAccount(account);
    }
    ~WatcherOnTheStore() {
        w.SetAccount({});
        S3::SetSecretSource({});
        w.ReadTimer()->start();
        w.TeamWriteTimer()->start();
    }
    WatcherOnTheStore(const WatcherOnTheStore&) = delete;
    WatcherOnTheStore& operator=(const WatcherOnTheStore&) = delete;

private:
    CloudChangeWatcher& w;
};
