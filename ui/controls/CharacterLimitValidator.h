#pragma once

#include <QValidator>

// Stops typing in a field at a number of characters as a person counts them
// (Unicode code points, Utils::CharacterCount), where QLineEdit's own limit
// counts UTF-16 units and so lets only half as many emoji in. Text set by
// code is not checked, so a length check on OK still sees it.
class CharacterLimitValidator : public QValidator {
public:
    CharacterLimitValidator(qsizetype limit, QObject* parent);

    State validate(QString& input, int& position) const override;

private:
    qsizetype mLimit;
};
