#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>

// A three-way merge of one record's fields. Each side is a table of field
// name to value: the base is the state both sides started from, local what
// this copy holds now, incoming what the other copy (the cloud, a calendar,
// another writer) holds now. A field only one side changed takes that side's
// value; a field both sides changed to different values takes the later
// side's, and the other side's change is dropped (the caller logs it). A
// field neither side changed, or both changed alike, is left alone.
//
// Field names match without regard to letter case (the sync database's
// columns and a record's export spell some differently); the names given
// back are the incoming table's. Only the fields of the incoming table are
// merged, less those in `ignored` (bookkeeping such as a change time). A
// field missing from the local table was not changed here; one missing from
// the base counts as changed on each side that holds a value for it.
// Pure functions: any thread.
namespace FieldMerge {

using Fields = QHash<QString, QVariant>;

enum class Later { Local, Incoming };

struct Result {
    // Fields whose incoming value the record takes.
    QStringList takeIncoming;
    // Fields whose local value stands against a different incoming one: the
    // record keeps them and sends them again.
    QStringList keepLocal;
    // The fields both sides changed to different values: in takeIncoming
    // the local change was dropped, in keepLocal the incoming one.
    QStringList bothChanged;
    // Fields changed here whatever the incoming copy did.
    QStringList changedLocally;
};

Result Merge(const Fields& base, const Fields& local, const Fields& incoming, Later later,
             const QStringList& ignored = {});

// Whether two values are the same stored value: null and empty text are the
// same, numbers the same by value in any form (the text "7551", the whole
// number 7551 and the decimal 7551.0; true is 1, a date-time its Unix
// seconds), any other text only when equal character for character.
bool SameValue(const QVariant& a, const QVariant& b);

}  // namespace FieldMerge
