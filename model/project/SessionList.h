#pragma once

#include <QHash>

#include <cstddef>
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
    void compact() const;

    mutable std::vector<value_type> mItems;
    // Slots emptied by remove, waiting for compact (element 0 is a real null).
    mutable std::vector<bool> mRemoved;
    mutable QHash<const Session*, size_t> mPosition;
    mutable size_t mGaps = 0;
};
