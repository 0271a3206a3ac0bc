#pragma once

#include <QString>
#include <QValidator>

// Stops typing in a field at a number of characters as a person counts them
// (Unicode code points, Utils::CharacterCount), where QLineEdit's own limit
// counts UTF-16 units and so lets only half as many emoji in. A paste past
// the limit keeps the part that fits. Text set by code is not checked, so a
// length check on OK still sees it.
class CharacterLimitValidator : public QValidator {
public:
    CharacterLimitValidator(qsizetype limit, QObject* parent);

    State validate(QString& input, int& position) const override;

private:
    qsizetype mLimit;
    // The text last accepted, to tell what an edit added.
    mutable QString mLastSeen;
};
