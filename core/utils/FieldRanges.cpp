/*
 * Checks a value against its field's range and logs each refusal.
 */
#include "core/utils/FieldRanges.h"

#include "core/diagnostics/Debug.h"

#include <QString>

namespace FieldRanges {

bool Takes(Utils::NumberRange range, double value, const char* field) {
    if (range.contains(value))
        return true;
    // Seventeen digits keep a value just past the limit from printing as the limit.
    Debug::Warning(QLatin1String(field) + QStringLiteral(" refused: ") + QString::number(value, 'g', 17) +
                       QStringLiteral(" is out of its range"),
                   3);
    return false;
}

}  // namespace FieldRanges
