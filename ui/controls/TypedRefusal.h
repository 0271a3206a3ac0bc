#pragma once

#include "core/utils/UtilsTyped.h"

#include <QString>

// How a field refuses a typed text it cannot read as a value of its kind:
// the system beep, and a message that quotes the text and shows the forms the
// field takes, in the user's number format. The field then stores nothing.
// Main thread (asks through UserDialogs).
namespace TypedRefusal {

void Tell(Utils::TypedKind kind, const QString& typed);

}  // namespace TypedRefusal
