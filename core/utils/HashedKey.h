#pragma once

#include <QHashFunctions>
#include <QString>

#include <cstddef>

// A text used as a hash table key that carries its own hash. A QHash compares
// the key of every entry its probe passes; with plain texts of one length, as
// UIDs are, each such comparison reads that entry's characters, somewhere
// else in memory. Comparing the hashes first leaves the characters unread for
// every entry but the one that matches, and the table never hashes a stored
// key again when it grows. Letter case counts, as in QString.
class HashedKey {
public:
    HashedKey() = default;
    // Implicit, so that a table of these keys is searched with a QString.
    HashedKey(const QString& text) : mText(text), mHash(qHash(text, 0)) {}

    const QString& text() const { return mText; }
    size_t hash() const { return mHash; }

    friend bool operator==(const HashedKey& a, const HashedKey& b) noexcept {
        return a.mHash == b.mHash && a.mText == b.mText;
    }
    friend bool operator!=(const HashedKey& a, const HashedKey& b) noexcept { return !(a == b); }
    // The table's seed still moves every key (XOR keeps the spread of the
    // hash), so tables with different seeds order their keys differently.
    friend size_t qHash(const HashedKey& key, size_t seed) noexcept { return key.mHash ^ seed; }

private:
    QString mText;
    size_t mHash = qHash(QString(), 0);
};
