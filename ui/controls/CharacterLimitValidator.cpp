#include "ui/controls/CharacterLimitValidator.h"

#include "core/utils/UtilsText.h"

#include <QLineEdit>

CharacterLimitValidator::CharacterLimitValidator(qsizetype limit, QObject* parent)
    : QValidator(parent), mLimit(limit) {}

QValidator::State CharacterLimitValidator::validate(QString& input, int& position) const {
    const auto* field = qobject_cast<const QLineEdit*>(parent());
    const qsizetype excess = Utils::CharacterCount(input) - mLimit;
    if (excess <= 0 || !field || !field->isModified()) {
        mLastSeen = input;
        return excess <= 0 ? Acceptable : Invalid;
    }
    // A paste (or a drop) by the user that runs past the limit keeps as much
    // of what was pasted as fits, as a field with a plain length limit does,
    // rather than none of it: the characters cut are the last ones pasted,
    // just before the cursor, and never text the field held already. Text
    // set by code is left as it is (the line edit counts it as unmodified),
    // so a length check on OK still sees it.
    const qsizetype grown = input.size() - mLastSeen.size();
    if (grown <= 0 || position < grown || position > input.size())
        return Invalid;
    qsizetype cut = position;
    for (qsizetype dropped = 0; dropped < excess; ++dropped) {
        if (position - cut >= grown)
            return Invalid;
        --cut;
        if (cut > 0 && input[cut].isLowSurrogate() && input[cut - 1].isHighSurrogate())
            --cut;
    }
    if (position - cut > grown)
        return Invalid;
    input.remove(cut, position - cut);
    position = int(cut);
    mLastSeen = input;
    return Acceptable;
}
