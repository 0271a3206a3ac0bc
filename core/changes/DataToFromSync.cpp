/*
 * Keeps a sync row's columns in two shared hash tables, one of them always in place, so the add
 * and lookup methods dereference them without a check. Keys match letter for letter, and a lookup
 * does not insert a key it misses.
 */
#include "core/changes/DataToFromSync.h"

#include "core/diagnostics/Debug.h"
#include "platform/RuntimeException.h"

SyncableData::~SyncableData() = default;

DataToFromSync::DataToFromSync(const QString& kind, bool deleted)
    : Deleted(deleted),
      Kind(kind),
      mDataPrivate(std::make_shared<SyncTable>()),
      mDataPublic(std::make_shared<SyncTable>()) {}

DataToFromSync::~DataToFromSync() = default;

// Writes through the shared pointer, so whoever else holds this table sees the new value too.
void DataToFromSync::AddDataPrivate(const QString& key, const QVariant& value) {
    mDataPrivate->insert(key, value);
}

void DataToFromSync::AddDataPublic(const QString& key, const QVariant& value) {
    mDataPublic->insert(key, value);
}

SyncTablePtr DataToFromSync::GetPrivateData() const {
    return mDataPrivate;
}

SyncTablePtr DataToFromSync::GetPublicData() const {
    return mDataPublic;
}

QVariant DataToFromSync::GetPrivateDataElement(const QString& key) const {
    const auto it = mDataPrivate->constFind(key);
    // The caller can't tell a missing key from a stored empty text.
    if (it == mDataPrivate->constEnd())
        return QString();
    return it.value();
}

QVariant DataToFromSync::GetPublicDataElement(const QString& key) const {
    const auto it = mDataPublic->constFind(key);
    if (it == mDataPublic->constEnd())
        throw KeyNotFoundException(QStringLiteral("No public value \"%1\" in a %2 row").arg(key, Kind));
    return it.value();
}

QString DataToFromSync::GetUID() const {
    const auto it = mDataPublic->constFind(QStringLiteral("guid"));
    if (it == mDataPublic->constEnd()) {
        Debug::Warning(QStringLiteral("DataToFromSync.GetUID NO UID!"), 5);
        return QString();
    }
    // A "guid" that is present but null gives an empty text without the warning.
    return it.value().toString();
}

void DataToFromSync::SetDataPrivate(SyncTablePtr table) {
    mDataPrivate = table ? std::move(table) : std::make_shared<SyncTable>();
}

void DataToFromSync::SetDataPublic(SyncTablePtr table) {
    // Swaps the pointer only: a holder of the previous table keeps it, and later AddDataPublic
    // calls no longer reach it.
    mDataPublic = table ? std::move(table) : std::make_shared<SyncTable>();
}
