/*
 * Beeps first, then shows a message that Utils words from the kind, the text and the default
 * locale.
 */
#include "ui/controls/TypedRefusal.h"

#include "platform/desktop/UserDialogs.h"

#include <QLocale>

namespace TypedRefusal {

void Tell(Utils::TypedKind kind, const QString& typed) {
    UserDialogs& dialogs = UserDialogs::instance();
    dialogs.Beep();
    dialogs.Message(Utils::RefusedTypedText(kind, typed, QLocale()));
}

}  // namespace TypedRefusal
