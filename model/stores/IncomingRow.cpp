/*
 * Looks up and replaces column values in the tables of a cloud row, and takes such a row out of a
 * QVariant. Both readers go through find and differ in what a missing column gives: an exception
 * for a public value, an empty text for a private one.
 */
#include "model/stores/IncomingRow.h"

#include "platform/RuntimeException.h"

namespace IncomingRow {

std::optional<QVariant> find(const SyncTable& table, const QString& column) {
    // An exact spelling wins over another letter case of the same column; the scan through the
    // entries runs only when it is absent.
    const auto exact = table.constFind(column);
    if (exact != table.constEnd())
        return exact.value();
    for (auto it = table.constBegin(); it != table.constEnd(); ++it) {
        if (it.key().compare(column, Qt::CaseInsensitive) == 0)
            return it.value();
    }
    return std::nullopt;
}

QVariant publicValue(const DataToFromSync& row, const QString& column) {
    if (auto value = find(*row.GetPublicData(), column))
        return *value;
    throw KeyNotFoundException(QStringLiteral("No public value \"%1\" in a %2 row").arg(column, row.Kind));
}

QVariant privateValue(const DataToFromSync& row, const QString& column) {
    return find(*row.GetPrivateData(), column).value_or(QVariant(QString()));
}

void setPublic(DataToFromSync& row, const QString& column, const QVariant& value) {
    const auto table = row.GetPublicData();
    // Inserting at once would put "Name" beside an existing "name", and a find for "name" would
    // still answer the old value.
    for (auto it = table->begin(); it != table->end(); ++it) {
        if (it.key().compare(column, Qt::CaseInsensitive) == 0) {
            it.value() = value;
            return;
        }
    }
    table->insert(column, value);
}

std::shared_ptr<DataToFromSync> rowOfKind(const QVariant& posted, const QString& kind) {
    if (!posted.canConvert<std::shared_ptr<DataToFromSync>>())
        return nullptr;
    auto row = posted.value<std::shared_ptr<DataToFromSync>>();
    if (!row || row->Kind.compare(kind, Qt::CaseInsensitive) != 0)
        return nullptr;
    return row;
}

}  // namespace IncomingRow
