#include "model/project/SessionList.h"

#include "model/session/Session.h"

#include <bit>

// Multiplicative hashing: the top bits of the product spread addresses that
// differ only in their low bits.
size_t SessionList::Positions::home(const Session* session) const {
    return size_t((uint64_t(reinterpret_cast<uintptr_t>(session)) * 0x9E3779B97F4A7C15ull) >> mShift);
}

// The slot holding the session, else the empty slot where its probe ends.
size_t SessionList::Positions::slotOf(const Session* session) const {
    size_t i = home(session);
    while (mSlots[i].session && mSlots[i].session != session)
        i = (i + 1) & mMask;
    return i;
}

size_t SessionList::Positions::find(const Session* session) const {
    if (mCount == 0)
        return npos;
    const Slot& slot = mSlots[slotOf(session)];
    return slot.session ? slot.at : npos;
}

void SessionList::Positions::insert(const Session* session, size_t at) {
    if ((mCount + 1) * 2 > mSlots.size())
        rehash(mCount + 1);
    Slot& slot = mSlots[slotOf(session)];
    if (!slot.session)
        ++mCount;
    slot = {session, at};
}

size_t SessionList::Positions::take(const Session* session) {
    if (mCount == 0)
        return npos;
    size_t hole = slotOf(session);
    if (!mSlots[hole].session)
        return npos;
    const size_t at = mSlots[hole].at;
    // Linear probing without tombstones: each later entry of the run that
    // may live in the hole moves into it, so every probe still ends where it
    // did and the table never fills with dead slots during a mass removal.
    for (size_t j = (hole + 1) & mMask; mSlots[j].session; j = (j + 1) & mMask) {
        const size_t want = home(mSlots[j].session);
        // The entry at j stays when its home lies cyclically in (hole, j].
        const bool stays = hole <= j ? (hole < want && want <= j) : (hole < want || want <= j);
        if (!stays) {
            mSlots[hole] = mSlots[j];
            hole = j;
        }
    }
    mSlots[hole] = Slot();
    --mCount;
    return at;
}

void SessionList::Positions::clear() {
    std::vector<Slot>().swap(mSlots);
    mMask = 0;
    mShift = 64;
    mCount = 0;
}

void SessionList::Positions::reserve(size_t count) {
    if (count * 2 > mSlots.size())
        rehash(count);
}

void SessionList::Positions::rehash(size_t count) {
    size_t capacity = 16;
    while (capacity < count * 2)
        capacity *= 2;
    std::vector<Slot> old(capacity);
    old.swap(mSlots);
    mMask = capacity - 1;
    mShift = 64 - std::countr_zero(capacity);
    mCount = 0;
    for (const Slot& slot : old) {
        if (slot.session)
            insert(slot.session, slot.at);
    }
}

void SessionList::compact() const {
    if (mGaps == 0)
        return;
    std::vector<value_type> kept;
    std::vector<bool> keptRemoved;
    kept.reserve(mItems.size() - mGaps);
    mPosition.clear();
    mPosition.reserve(mItems.size() - mGaps);
    for (size_t i = 0; i < mItems.size(); ++i) {
        if (mRemoved[i])
            continue;
        if (mItems[i])
            mPosition.insert(mItems[i].get(), kept.size());
        kept.push_back(mItems[i]);
    }
    mItems.swap(kept);
    mRemoved.assign(mItems.size(), false);
    mGaps = 0;
}

size_t SessionList::size() const {
    compact();
    return mItems.size();
}

const SessionList::value_type& SessionList::operator[](size_t i) const {
    compact();
    return mItems.at(i);
}

const SessionList::value_type& SessionList::back() const {
    compact();
    return mItems.back();
}

SessionList::const_iterator SessionList::begin() const {
    compact();
    return mItems.cbegin();
}

SessionList::const_iterator SessionList::end() const {
    compact();
    return mItems.cend();
}

void SessionList::push_back(const value_type& session) {
    if (session)
        mPosition.insert(session.get(), mItems.size());
    mItems.push_back(session);
    mRemoved.push_back(false);
}

void SessionList::assign(size_t n, const value_type& session) {
    clear();
    for (size_t i = 0; i < n; ++i)
        push_back(session);
}

void SessionList::clear() {
    mItems.clear();
    mRemoved.clear();
    mPosition.clear();
    mGaps = 0;
}

bool SessionList::contains(const Session* session) const {
    return session && mPosition.find(session) != Positions::npos;
}

bool SessionList::remove(const Session* session) {
    const size_t at = session ? mPosition.take(session) : Positions::npos;
    if (at == Positions::npos)
        return false;
    mItems[at].reset();
    mRemoved[at] = true;
    ++mGaps;
    return true;
}
