#include "platform/spelling/SpellChecker.h"

#include <QByteArray>
#include <QRegularExpression>

#ifdef BELLWICK_HAVE_ENCHANT
#include <enchant.h>
#endif

SpellChecker::~SpellChecker() = default;

namespace {

SpellChecker::Maker& installedMaker() {
    static SpellChecker::Maker maker;
    return maker;
}

#ifdef BELLWICK_HAVE_ENCHANT
// One broker and one dictionary per checker: Enchant's objects are not shared
// between threads, and each text area keeps its own checker.
class EnchantSpellChecker : public SpellChecker {
public:
    static std::unique_ptr<SpellChecker> open(const QString& language) {
        // One broker lives as long as the process and is never used: it keeps
        // Enchant's provider modules loaded after a checker's own broker
        // goes. An unloaded provider leaves a stale thread-local block behind
        // that the leak checker of the sanitizer builds trips over at exit.
        static EnchantBroker* const keepProvidersLoaded = enchant_broker_init();
        (void)keepProvidersLoaded;
        EnchantBroker* broker = enchant_broker_init();
        if (!broker)
            return nullptr;
        // Enchant names languages with an underscore ("en_US").
        QByteArray tag = language.toUtf8();
        tag.replace('-', '_');
        EnchantDict* dict = enchant_broker_request_dict(broker, tag.constData());
        if (!dict) {
            enchant_broker_free(broker);
            return nullptr;
        }
        return std::unique_ptr<SpellChecker>(new EnchantSpellChecker(broker, dict));
    }

    ~EnchantSpellChecker() override {
        enchant_broker_free_dict(mBroker, mDict);
        enchant_broker_free(mBroker);
    }

    bool check(const QString& word) override {
        const QByteArray utf8 = word.toUtf8();
        if (utf8.isEmpty())
            return true;
        // 0 spelt right, positive misspelt, negative an error of the checker
        // (which tells nothing about the word).
        return enchant_dict_check(mDict, utf8.constData(), utf8.size()) <= 0;
    }

    QStringList suggest(const QString& word) override {
        QStringList result;
        const QByteArray utf8 = word.toUtf8();
        if (utf8.isEmpty())
            return result;
        size_t count = 0;
        char** list = enchant_dict_suggest(mDict, utf8.constData(), utf8.size(), &count);
        for (size_t i = 0; list && i < count; ++i)
            result.append(QString::fromUtf8(list[i]));
        if (list)
            enchant_dict_free_string_list(mDict, list);
        return result;
    }

private:
    EnchantSpellChecker(EnchantBroker* broker, EnchantDict* dict) : mBroker(broker), mDict(dict) {}
    EnchantBroker* mBroker;
    EnchantDict* mDict;
};
#endif

}  // namespace

std::unique_ptr<SpellChecker> SpellChecker::create(const QString& language) {
    if (installedMaker())
        return installedMaker()(language);
#ifdef BELLWICK_HAVE_ENCHANT
    return EnchantSpellChecker::open(language);
#else
    return nullptr;
#endif
}

void SpellChecker::setMaker(Maker maker) {
    installedMaker() = std::move(maker);
}

bool SpellChecker::systemCheckerBuiltIn() {
#ifdef BELLWICK_HAVE_ENCHANT
    return true;
#else
    return false;
#endif
}

StandInSpellChecker::StandInSpellChecker(const QStringList& words) {
    for (const QString& w : words)
        mWords.insert(w.toLower());
}

bool StandInSpellChecker::check(const QString& word) {
    ++checks;
    static const QRegularExpression spaces(QStringLiteral("\\s+"));
    const QStringList parts = word.split(spaces, Qt::SkipEmptyParts);
    for (const QString& part : parts)
        if (!mWords.contains(part.toLower()))
            return false;
    return true;
}

QStringList StandInSpellChecker::suggest(const QString& word) {
    // Words of the list that start with the same letter and differ in length
    // by at most one: enough to fill a menu in tests.
    QStringList result;
    if (word.isEmpty())
        return result;
    const QString lower = word.toLower();
    for (const QString& known : mWords)
        if (known.at(0) == lower.at(0) && qAbs(known.size() - lower.size()) <= 1)
            result.append(known);
    result.sort();
    return result;
}
