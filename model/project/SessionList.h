#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

class Session;

// A project's list of sessions in the order they joined it, read like a
// vector (the project keeps an empty element 0 in it). Finding a session and
// taking one out cost the same whatever the length: a removal only empties
// the slot, and the list closes its gaps the next time it is read, so taking
// out many sessions in a row costs one pass, not one pass each.
// Main thread only, like the project that owns it.
class SessionList {
public:
    using value_type = std::shared_ptr<Session>;
    using const_iterator = std::vector<value_type>::const_iterator;

    // Reading closes the gaps left by removals first.
    size_t size() const;
    bool empty() const { return size() == 0; }
    const value_type& operator[](size_t i) const;
    const value_type& back() const;
    const_iterator begin() const;
    const_iterator end() const;

    // Appends the session (a null one too: the project's element 0).
    void push_back(const value_type& session);
    // n elements, each the given one (the project's fresh list is one null).
    void assign(size_t n, const value_type& session);
    void clear();
    // True when the (non-null) session is in the list.
    bool contains(const Session* session) const;
    // Takes the session out; false when it is not in the list.
    bool remove(const Session* session);

private:
    // Where each (non-null) session sits in mItems. One flat table probed in
    // place, at most half full: a search reads one place in memory where a
    // QHash reads its bucket and then its entry elsewhere, and adding a
    // session allocates nothing until the table doubles.
    class Positions {
    public:
        // The position of the session, or npos.
        static constexpr size_t npos = SIZE_MAX;
        size_t find(const Session* session) const;
        void insert(const Session* session, size_t at);
        // Takes the session out; its position, or npos when it was not in.
        size_t take(const Session* session);
        void clear();
        // Room for count sessions without growing.
        void reserve(size_t count);

    private:
        struct Slot {
            const Session* session = nullptr;
            size_t at = 0;
        };
        size_t home(const Session* session) const;
        size_t slotOf(const Session* session) const;
        void rehash(size_t count);

        std::vector<Slot> mSlots;
        size_t mMask = 0;
        int mShift = 64;
        size_t mCount = 0;
    };

    void compact() const;

    mutable std::vector<value_type> mItems;
    // Slots emptied by remove, waiting for compact (element 0 is a real null).
    mutable std::vector<bool> mRemoved;
    mutable Positions mPosition;
    mutable size_t mGaps = 0;
};
