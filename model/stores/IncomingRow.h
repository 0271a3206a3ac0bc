#pragma once

#include "core/changes/DataToFromSync.h"

#include <QString>
#include <QVariant>
#include <optional>

// Reading the values of an incoming cloud row the way the stores need them:
// column names match without regard to letter case.
namespace IncomingRow {

// The value stored under the column in any letter case; none when absent.
std::optional<QVariant> find(const SyncTable& table, const QString& column);
// The row's public value. Throws KeyNotFoundException when the row lacks it.
QVariant publicValue(const DataToFromSync& row, const QString& column);
// The row's private value; an empty text when the row lacks it.
QVariant privateValue(const DataToFromSync& row, const QString& column);
// Replaces the public value, under the spelling the row already uses.
void setPublic(DataToFromSync& row, const QString& column, const QVariant& value);
// The posted value as a cloud row of that kind (letter case ignored); null
// for any other value.
std::shared_ptr<DataToFromSync> rowOfKind(const QVariant& posted, const QString& kind);

}  // namespace IncomingRow
