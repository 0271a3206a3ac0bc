/*
 * Settles what an incoming cloud row may change in a record that was edited here, by a three-way
 * merge with the row as last synced as the base. Of asks LocalChangeWaits first, then exports the
 * record, merges, builds a new row to apply and logs each value that lost. LogDeletion and
 * ChangedThere run the same merge with the base standing in for one side, so that only the other
 * side's changes come out. Applying the plan and sending the record up again are left to the
 * caller.
 */
#include "model/IncomingMerge.h"

#include "core/changes/FieldMerge.h"
#include "model/RecordSyncLog.h"
#include "model/SyncRowValues.h"
#include "model/stores/IncomingRow.h"

namespace IncomingMerge {

namespace {

namespace V = SyncRowValues;

// Given to each merge here apart from the data columns; uidOf and modifiedOf read these two
// directly.
const QStringList kBookkeeping = {QStringLiteral("guid"), QStringLiteral("last_modified")};

// Scans the table because names are matched by V::is, not by exact key. A column that is there but
// null still returns a value; only an absent one returns none.
std::optional<QVariant> column(const SyncTable& table, const char* name) {
    for (auto it = table.constBegin(); it != table.constEnd(); ++it)
        if (V::is(it.key(), name))
            return it.value();
    return std::nullopt;
}

// A missing and a blank change time both give none, so callers can tell "not known" from a real
// moment.
std::optional<Date> modifiedOf(const SyncTable& table) {
    const std::optional<QVariant> v = column(table, "last_modified");
    if (!v || V::isBlank(*v))
        return std::nullopt;
    return V::moment(*v);
}

// A value as the log shows it: quoted, at most 200 characters, never cut
// inside a character.
QString shown(const QVariant& value) {
    if (V::isBlank(value))
        return QStringLiteral("(empty)");
    QString text = value.toString();
    if (text.size() > 200) {
        // With a surrogate pair at positions 199 and 200, the cut moves from 200 to 199 and the
        // whole pair is left out.
        qsizetype cut = 200;
        if (text.at(cut - 1).isHighSurrogate())
            --cut;
        text = text.left(cut) + QStringLiteral("...");
    }
    return QLatin1Char('"') + text + QLatin1Char('"');
}

QString uidOf(const DataToFromSync& row) {
    const std::optional<QVariant> guid = column(*row.GetPublicData(), "guid");
    return guid ? guid->toString() : QString();
}

}  // namespace

// The row's own flag decides before any times are compared. Otherwise the record must be strictly
// later than the last synced row: synced at 10:00, a record of 10:00 does not wait and one of
// 10:01 does. If either time is unknown, nothing waits.
bool LocalChangeWaits(const DataToFromSync& row, const std::optional<Date>& localModified) {
    if (row.LocalChangeWaits)
        return true;
    if (!row.LastSynced || !localModified)
        return false;
    const std::optional<Date> synced = modifiedOf(*row.LastSynced);
    return synced && *localModified > *synced;
}

// Each early return leaves the received row in the plan: NoBase for a null row or one without a
// base, Whole when no change waits or the record gives no columns.
Plan Of(const std::shared_ptr<DataToFromSync>& row, const std::function<SyncTablePtr()>& localColumns,
        const std::optional<Date>& localModified, const QString& what, const QStringList& required) {
    Plan plan;
    plan.row = row;
    if (!row || !row->LastSynced)
        return plan;
    plan.how = How::Whole;
    if (!LocalChangeWaits(*row, localModified))
        return plan;
    const SyncTablePtr local = localColumns ? localColumns() : nullptr;
    if (!local)
        return plan;
    const SyncTable& incoming = *row->GetPublicData();
    const std::optional<Date> theirs = modifiedOf(incoming);
    // Without a time on the row the local side counts as later; without a local time the row does,
    // even when its flag says that a change waits.
    const bool hereLater = localModified && (!theirs || *localModified > *theirs);
    const FieldMerge::Result merged =
        FieldMerge::Merge(*row->LastSynced, *local, incoming,
                          hereLater ? FieldMerge::Later::Local : FieldMerge::Later::Incoming, kBookkeeping);
    plan.how = How::Merged;
    plan.keptHere = merged.keepLocal;
    plan.sendAgain = !merged.keepLocal.isEmpty();

    // The row to apply: the other copy's columns less those that stand here.
    auto applied = std::make_shared<DataToFromSync>(row->Kind, row->Deleted);
    // A copy, since the received row must stay as it came: the log lines below still read the
    // dropped values from it.
    auto pub = std::make_shared<SyncTable>(incoming);
    for (const QString& name : merged.keepLocal) {
        bool needed = false;
        for (const QString& r : required)
            needed = needed || V::is(name, r.toLatin1().constData());
        if (!needed) {
            pub->remove(name);
            continue;
        }
        // Names are compared without letter case, as the record's export may spell a column
        // differently from the merge's list.
        for (auto it = local->constBegin(); it != local->constEnd(); ++it)
            if (it.key().compare(name, Qt::CaseInsensitive) == 0)
                pub->insert(name, it.value());
    }
    // The change time is the later of the two: this copy's when its values
    // stand (they go up with it), else the other copy's.
    if (plan.sendAgain && hereLater) {
        // With a change here at 10:05 and the row's at 10:02, leaving 10:02 in would set the
        // record's time back. erase already returns the next position, so only the other branch
        // steps on.
        for (auto it = pub->begin(); it != pub->end();) {
            if (V::is(it.key(), "last_modified"))
                it = pub->erase(it);
            else
                ++it;
        }
    }
    applied->SetDataPublic(pub);
    applied->SetDataPrivate(row->GetPrivateData());
    applied->OriginalObject = row->OriginalObject;
    applied->LastSynced = row->LastSynced;
    applied->LocalChangeWaits = row->LocalChangeWaits;
    plan.row = applied;

    const QString uid = uidOf(*row);
    // Only columns changed on both sides lose a value, so only they get a line; keepLocal tells
    // which side won.
    for (const QString& name : merged.bothChanged) {
        if (merged.keepLocal.contains(name)) {
            RecordSyncLog::Append(what + QLatin1Char(' ') + uid + QStringLiteral(": ") + name +
                                  QStringLiteral(" was changed on both copies; the later change, made here, "
                                                 "stands; the other copy's change to ") +
                                  shown(incoming.value(name)) + QStringLiteral(" was dropped."));
        } else {
            QVariant mine;
            for (auto it = local->constBegin(); it != local->constEnd(); ++it)
                if (it.key().compare(name, Qt::CaseInsensitive) == 0)
                    mine = it.value();
            RecordSyncLog::Append(what + QLatin1Char(' ') + uid + QStringLiteral(": ") + name +
                                  QStringLiteral(" was changed on both copies; the later change, made on the "
                                                 "other copy, stands; the change made here to ") +
                                  shown(mine) + QStringLiteral(" was dropped."));
        }
    }
    return plan;
}

Plan Of(const std::shared_ptr<DataToFromSync>& row, SyncableData& record, const std::optional<Date>& localModified,
        const QString& what, const QStringList& required) {
    // The export sits in a lambda so that it is made only if a change waits. The lambda runs
    // within this call, so holding the record by reference is enough.
    return Of(
        row,
        [&record] {
            const auto exported = record.SyncExport();
            return exported ? exported->GetPublicData() : nullptr;
        },
        localModified, what, required);
}

void LogDeletion(const DataToFromSync& row, const std::function<SyncTablePtr()>& localColumns,
                 const std::optional<Date>& localModified, const QString& what) {
    // The base is tested on its own because LocalChangeWaits can be true by the flag alone, and
    // the merge below dereferences it.
    if (!row.LastSynced || !LocalChangeWaits(row, localModified))
        return;
    const SyncTablePtr local = localColumns ? localColumns() : nullptr;
    if (!local)
        return;
    // Against the row as last synced on both sides: what changed here only.
    const FieldMerge::Result merged =
        FieldMerge::Merge(*row.LastSynced, *local, *row.LastSynced, FieldMerge::Later::Local, kBookkeeping);
    // A newer change time with no differing column loses nothing, so no line is written.
    if (merged.changedLocally.isEmpty())
        return;
    QStringList columns = merged.changedLocally;
    columns.sort();
    RecordSyncLog::Append(what + QLatin1Char(' ') + uidOf(row) +
                          QStringLiteral(" was deleted on the other copy; the change made here to ") +
                          columns.join(QStringLiteral(", ")) + QStringLiteral(" was dropped."));
}

void LogDeletion(const DataToFromSync& row, SyncableData& record, const std::optional<Date>& localModified,
                 const QString& what) {
    LogDeletion(
        row,
        [&record] {
            const auto exported = record.SyncExport();
            return exported ? exported->GetPublicData() : nullptr;
        },
        localModified, what);
}

QStringList ChangedThere(const DataToFromSync& row) {
    if (!row.LastSynced)
        return {};
    // The base also stands in as the local side, so no column can have changed on both and the
    // Later argument decides nothing.
    const FieldMerge::Result merged = FieldMerge::Merge(*row.LastSynced, *row.LastSynced, *row.GetPublicData(),
                                                        FieldMerge::Later::Local, kBookkeeping);
    QStringList columns = merged.takeIncoming;
    columns.sort();
    return columns;
}

void LogDeletedHere(const DataToFromSync& row, const QString& what) {
    const QStringList columns = ChangedThere(row);
    // The list is empty both when the base is unknown and when no column differs; the line then
    // names no columns.
    RecordSyncLog::Append(what + QLatin1Char(' ') + uidOf(row) +
                          (columns.isEmpty() ? QStringLiteral(" was deleted here; the other copy's change was dropped.")
                                             : QStringLiteral(" was deleted here; the other copy's change to ") +
                                                   columns.join(QStringLiteral(", ")) +
                                                   QStringLiteral(" was dropped.")));
}

bool CarriesPrivateAsLastSynced(const DataToFromSync& row, const QString& column, const QVariant& value) {
    if (!row.LastSyncedPrivate)
        return false;
    const auto base = IncomingRow::find(*row.LastSyncedPrivate, column);
    // Blankness must agree as well as the text. Values of different types with the same text, such
    // as the number 1 and "1", count as equal.
    return base && SyncRowValues::isBlank(*base) == SyncRowValues::isBlank(value) &&
           base->toString() == value.toString();
}

}  // namespace IncomingMerge
