#include "ui/controls/PopupMenuItem.h"

bool PopupMenuItem::IsCommandObject() const {
    // Only a real text tag counts; converting a number to text would make
    // nothing match anyway, but a record must never be asked for its text.
    if (Tag.typeId() != QMetaType::QString)
        return false;
    return Tag.toString().left(7).toUpper() == QStringLiteral("ACTION:");
}

bool PopupMenuItem::IsSelectAll() const {
    return IsCommandObject() && DisplayText.compare(QStringLiteral("Select All"), Qt::CaseInsensitive) == 0;
}

bool PopupMenuItem::IsSelectNone() const {
    return IsCommandObject() && DisplayText.compare(QStringLiteral("Select None"), Qt::CaseInsensitive) == 0;
}

bool PopupMenuItem::IsValueRow() const {
    return Tag.typeId() != QMetaType::QString ||
           Tag.toString().left(6).compare(QStringLiteral("ACTION"), Qt::CaseInsensitive) != 0;
}

bool PopupMenuItem::StandsForSameAs(const QVariant& tag, const QString& text) const {
    const bool recordTag = tag.isValid() && tag.metaType().id() >= QMetaType::User;
    return Tag.metaType() == tag.metaType() && Tag == tag && (recordTag || DisplayText == text);
}
