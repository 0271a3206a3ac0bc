#include "ui/controls/PopupMenuItem.h"

bool PopupMenuItem::IsCommandObject() const {
    // Only a real text tag counts; converting a number to text would make
    // nothing match anyway, but a record must never be asked for its text.
    if (Tag.typeId() != QMetaType::QString)
        return false;
    return Tag.toString().left(7).toUpper() == QStringLiteral("ACTION:");
}
