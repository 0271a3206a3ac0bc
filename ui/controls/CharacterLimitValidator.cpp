#include "ui/controls/CharacterLimitValidator.h"

#include "core/utils/UtilsText.h"

CharacterLimitValidator::CharacterLimitValidator(qsizetype limit, QObject* parent)
    : QValidator(parent), mLimit(limit) {}

QValidator::State CharacterLimitValidator::validate(QString& input, int&) const {
    return Utils::CharacterCount(input) <= mLimit ? Acceptable : Invalid;
}
