#pragma once

#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

// Checks the spelling of single words in one language. The program uses the
// system's checker (Enchant) where it is installed; tests install a stand-in
// that knows a fixed list of words. Main thread.
class SpellChecker {
public:
    virtual ~SpellChecker();

    // True when the text holds no spelling error.
    virtual bool check(const QString& word) = 0;
    // Replacements for a misspelt word, best first; may be empty.
    virtual QStringList suggest(const QString& word) = 0;

    // A checker for the language ("en-US"), or null when the system has none
    // for it. Asks the installed maker when a test set one.
    static std::unique_ptr<SpellChecker> create(const QString& language);

    // Tests: what create() returns from now on; an empty function puts the
    // system's checker back.
    using Maker = std::function<std::unique_ptr<SpellChecker>(const QString& language)>;
    static void setMaker(Maker maker);

    // True when this build can ask the system's checker at all.
    static bool systemCheckerBuiltIn();
};

// A checker that knows only its word list, ignoring letter case. A text counts
// as spelt right when it is empty or each of its space-separated parts is in
// the list.
class StandInSpellChecker : public SpellChecker {
public:
    explicit StandInSpellChecker(const QStringList& words);

    bool check(const QString& word) override;
    QStringList suggest(const QString& word) override;

    // How often check() ran.
    int checks = 0;

private:
    QSet<QString> mWords;
};
