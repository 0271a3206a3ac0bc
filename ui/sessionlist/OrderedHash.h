#pragma once

#include <QHash>

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

// A map that keeps its entries in the order they were added, with lookup and
// removal by key in O(1). The entries stand in one array in the order added;
// a removed entry is emptied and skipped until the dead ones outnumber the
// live, when the array closes up. Lookup goes through an open-addressing
// table of entry numbers (four bytes a slot, at most three quarters used)
// from kIndexFrom entries on;
// most rows hold a handful of sessions and are searched along the array of
// the keys' hashes, kept beside the entries: a key is compared only where
// its hash agrees, so a search reads one small array and not every other
// key's text (the keys are UIDs of equal length, compared in full).
// The master row holds every session of a list in one of these, and each
// row above the sessions another: a list node and a hash node per entry cost
// more than twice this.
//
// With a KeyOf (a function object that reads the key a value holds, as a
// const reference), the entries are the values alone and each key is read
// from its value: a key that the value keeps anyway (a session's UID) is not
// held a second time. The key must then not change while the value is held.
template <class K, class V, class KeyOf = void>
class OrderedHash {
    static constexpr bool kKeyed = std::is_void_v<KeyOf>;

public:
    static constexpr size_t kIndexFrom = 16;
    // The key and value, or the value alone with a KeyOf.
    using Entry = std::conditional_t<kKeyed, std::pair<K, V>, V>;

    // The live entries in the order they were added.
    class Entries {
    public:
        class const_iterator {
        public:
            using iterator_category = std::forward_iterator_tag;
            using value_type = Entry;
            using difference_type = std::ptrdiff_t;
            using pointer = const Entry*;
            using reference = const Entry&;
            const_iterator(const OrderedHash* map, size_t at) : mMap(map), mAt(map->skipDead(at)) {}
            reference operator*() const { return mMap->mEntries[mAt]; }
            pointer operator->() const { return &mMap->mEntries[mAt]; }
            const_iterator& operator++() {
                mAt = mMap->skipDead(mAt + 1);
                return *this;
            }
            bool operator==(const const_iterator& other) const { return mAt == other.mAt; }
            bool operator!=(const const_iterator& other) const { return mAt != other.mAt; }

        private:
            const OrderedHash* mMap;
            size_t mAt;
        };
        explicit Entries(const OrderedHash* map) : mMap(map) {}
        const_iterator begin() const { return const_iterator(mMap, 0); }
        const_iterator end() const { return const_iterator(mMap, mMap->mEntries.size()); }
        // The earliest live entry; the map must not be empty.
        const Entry& front() const { return *begin(); }

    private:
        const OrderedHash* mMap;
    };

    // What indexOf answers for a key not held.
    static constexpr size_t kNone = size_t(-1);
    // The number of the key's entry, kNone when it is not held. A number
    // stays the entry's until the array closes up or is emptied, which
    // changes renumberings(): a caller that keeps numbers keeps that too.
    size_t indexOf(const K& key) const { return find(key, hashOf(key)); }
    uint32_t renumberings() const { return mRenumberings; }
    // Entry numbers run below this (removed entries keep theirs until then).
    size_t indexEnd() const { return mEntries.size(); }
    bool holdsAt(size_t at) const { return at < mEntries.size() && !isDead(at); }
    const Entry& entryAt(size_t at) const { return mEntries[at]; }
    bool contains(const K& key) const { return find(key, hashOf(key)) != kNone; }
    // Adds at the end, or replaces the value in place.
    void insert(const K& key, const V& value) {
        const uint32_t hash = hashOf(key);
        if (const size_t at = find(key, hash); at != kNone) {
            valueOf(mEntries[at]) = value;
            return;
        }
        append(key, value, hash);
    }
    // Adds at the end unless the key is there already; true when added.
    bool insertNew(const K& key, const V& value) {
        const uint32_t hash = hashOf(key);
        if (find(key, hash) != kNone)
            return false;
        append(key, value, hash);
        return true;
    }
    // Room for that many entries (the table is made at once when they will
    // need one).
    void reserve(qsizetype count) {
        if (count <= 0)
            return;
        mEntries.reserve(size_t(count));
        mHashes.reserve(size_t(count));
        if (size_t(count) >= kIndexFrom && mSlots.size() < slotsFor(size_t(count)))
            rebuildSlots(slotsFor(size_t(count)));
    }
    // Gives back the room beyond the entries held.
    void squeeze() {
        mEntries.shrink_to_fit();
        mHashes.shrink_to_fit();
    }
    V value(const K& key) const {
        const size_t at = find(key, hashOf(key));
        return at == kNone ? V() : valueOf(mEntries[at]);
    }
    bool remove(const K& key) { return removeAt(find(key, hashOf(key))); }
    // Removes the entry of that number (indexOf); false for kNone.
    bool removeAt(size_t at) {
        if (!holdsAt(at))
            return false;
        if (!mDead)
            mDead = std::make_unique<Dead>(Dead{std::vector<bool>(mEntries.size(), false), 0});
        mDead->flags[at] = true;
        ++mDead->count;
        mEntries[at] = Entry();  // lets go of the key and the value now
        // The table keeps the dead entry's number, which lookups pass over,
        // until the array closes up.
        if (mDead->count >= kIndexFrom && mDead->count * 2 > mEntries.size())
            closeUp();
        else if (mDead->count == mEntries.size())
            clear();
        return true;
    }
    void clear() {
        ++mRenumberings;
        mEntries.clear();
        mEntries.shrink_to_fit();
        mDead.reset();
        mSlots.clear();
        mSlots.shrink_to_fit();
        mHashes.clear();
        mHashes.shrink_to_fit();
    }
    qsizetype size() const { return qsizetype(mEntries.size() - (mDead ? mDead->count : 0)); }
    bool isEmpty() const { return size() == 0; }
    // The entries in the order they were added.
    Entries entries() const { return Entries(this); }
    std::vector<V> values() const {
        std::vector<V> out;
        out.reserve(size_t(size()));
        for (const auto& e : entries())
            out.push_back(valueOf(e));
        return out;
    }

private:
    bool isDead(size_t at) const { return mDead && mDead->flags[at]; }
    size_t skipDead(size_t at) const {
        while (at < mEntries.size() && isDead(at))
            ++at;
        return at;
    }
    // A table at most three quarters full.
    static bool roomFor(size_t count, size_t slots) { return count * 4 <= slots * 3; }
    static size_t slotsFor(size_t count) {
        size_t slots = 32;
        while (!roomFor(count, slots))
            slots *= 2;
        return slots;
    }
    size_t find(const K& key, uint32_t hash) const {
        if (mSlots.empty()) {
            for (size_t i = 0; i < mHashes.size(); ++i)
                if (mHashes[i] == hash && !isDead(i) && keyOf(mEntries[i]) == key)
                    return i;
            return kNone;
        }
        const size_t mask = mSlots.size() - 1;
        for (size_t slot = hash & mask;; slot = (slot + 1) & mask) {
            const uint32_t held = mSlots[slot];
            if (held == 0)
                return kNone;
            const size_t at = size_t(held) - 1;
            if (mHashes[at] != hash)
                continue;
            if (!isDead(at) && keyOf(mEntries[at]) == key)
                return at;
        }
    }
    static uint32_t hashOf(const K& key) { return uint32_t(qHash(key)); }
    static const K& keyOf(const Entry& e) {
        if constexpr (kKeyed)
            return e.first;
        else
            return KeyOf{}(e);
    }
    static V& valueOf(Entry& e) {
        if constexpr (kKeyed)
            return e.second;
        else
            return e;
    }
    static const V& valueOf(const Entry& e) {
        if constexpr (kKeyed)
            return e.second;
        else
            return e;
    }
    void place(size_t at) {
        const uint32_t hash = mHashes[at];
        const size_t mask = mSlots.size() - 1;
        size_t slot = hash & mask;
        while (mSlots[slot] != 0)
            slot = (slot + 1) & mask;
        mSlots[slot] = uint32_t(at + 1);
    }
    // Each key's hash is kept beside it: growing the table hashes no key
    // again, and a lookup compares keys only where the hashes agree.
    void rebuildSlots(size_t slots) {
        mSlots.assign(slots, 0);
        for (size_t i = 0; i < mEntries.size(); ++i)
            if (!isDead(i))
                place(i);
    }
    void append(const K& key, const V& value, uint32_t hash) {
        if constexpr (kKeyed)
            mEntries.emplace_back(key, value);
        else
            mEntries.push_back(value);
        mHashes.push_back(hash);
        if (mDead)
            mDead->flags.push_back(false);
        const size_t count = mEntries.size();
        if (!mSlots.empty() && roomFor(count, mSlots.size()))
            place(count - 1);
        else if (!mSlots.empty() || count >= kIndexFrom)
            rebuildSlots(slotsFor(count));
    }
    // Drops the dead entries, keeping the order of the rest.
    void closeUp() {
        std::vector<Entry> live;
        std::vector<uint32_t> hashes;
        live.reserve(size_t(size()));
        hashes.reserve(size_t(size()));
        for (size_t i = 0; i < mEntries.size(); ++i)
            if (!isDead(i)) {
                live.push_back(std::move(mEntries[i]));
                hashes.push_back(mHashes[i]);
            }
        mEntries = std::move(live);
        mHashes = std::move(hashes);
        mDead.reset();
        ++mRenumberings;
        if (!mSlots.empty())
            rebuildSlots(slotsFor(mEntries.size()));
    }

    // Which entries were removed, and how many; none while nothing was.
    struct Dead {
        std::vector<bool> flags;
        size_t count = 0;
    };
    std::vector<Entry> mEntries;
    // Per slot: the entry number + 1; 0 free. The entry's hash is read from
    // mHashes before its key is compared.
    std::vector<uint32_t> mSlots;
    std::vector<uint32_t> mHashes;  // per entry, dead ones too
    std::unique_ptr<Dead> mDead;
    uint32_t mRenumberings = 0;
};
