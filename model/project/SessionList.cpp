#include "model/project/SessionList.h"

#include "model/session/Session.h"

void SessionList::compact() const {
    if (mGaps == 0)
        return;
    std::vector<value_type> kept;
    std::vector<bool> keptRemoved;
    kept.reserve(mItems.size() - mGaps);
    mPosition.clear();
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
    return session && mPosition.contains(session);
}

bool SessionList::remove(const Session* session) {
    const auto it = session ? mPosition.constFind(session) : mPosition.constEnd();
    if (it == mPosition.constEnd())
        return false;
    const size_t at = it.value();
    mPosition.erase(it);
    mItems[at].reset();
    mRemoved[at] = true;
    ++mGaps;
    return true;
}
