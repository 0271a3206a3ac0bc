#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <vector>

// A set of record addresses for membership tests: one flat table probed in
// place, so building it costs no allocation per record (a node set
// allocates and frees one node per record, which dominates on large stores).
template <class T>
class PointerSet {
public:
    explicit PointerSet(size_t expected = 0) { rehash(expected); }
    bool contains(const T* p) const {
        if (!p)
            return mHasNull;
        for (size_t i = slot(p);; i = (i + 1) & mMask) {
            if (mSlots[i] == p)
                return true;
            if (!mSlots[i])
                return false;
        }
    }
    // True when the address was not in the set yet.
    bool insert(const T* p) {
        if (!p) {
            const bool added = !mHasNull;
            mHasNull = true;
            return added;
        }
        if ((mCount + 1) * 2 > mSlots.size())
            rehash(mCount + 1);
        for (size_t i = slot(p);; i = (i + 1) & mMask) {
            if (mSlots[i] == p)
                return false;
            if (!mSlots[i]) {
                mSlots[i] = p;
                ++mCount;
                return true;
            }
        }
    }
    void reserve(size_t count) {
        if (count * 2 > mSlots.size())
            rehash(count);
    }

private:
    // Multiplicative hashing: the top bits of the product spread addresses
    // that differ only in their low bits.
    size_t slot(const T* p) const {
        return size_t((uint64_t(reinterpret_cast<uintptr_t>(p)) * 0x9E3779B97F4A7C15ull) >> mShift);
    }
    // At most half full, so probes stay short.
    void rehash(size_t count) {
        size_t capacity = 16;
        while (capacity < count * 2)
            capacity *= 2;
        std::vector<const T*> old(capacity, nullptr);
        old.swap(mSlots);
        mMask = capacity - 1;
        mShift = 64 - std::countr_zero(capacity);
        mCount = 0;
        for (const T* p : old)
            if (p)
                insert(p);
    }
    std::vector<const T*> mSlots;
    size_t mMask = 0;
    int mShift = 64;
    size_t mCount = 0;
    bool mHasNull = false;
};

