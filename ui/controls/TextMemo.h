#pragma once

#include <QString>
#include <QtGlobal>

#include <cstddef>
#include <utility>
#include <vector>

// Texts kept by an integer key, each in one of two places chosen by the key:
// a key finding both taken by others makes its text again, and displaces
// one. A long list holds few distinct days, times of day and amounts, and
// rows of one day or project follow each other, so that nearly every look-up
// finds its text at once; a stream of keys seen once (the totals of a
// subtotal row as sessions come) costs a slot each, not a table that grows.
template <class Key>
class TextMemo {
public:
    template <class Make>
    const QString& get(Key key, Make&& make) {
        if (mSlots.empty())
            mSlots.resize(kSlots);
        const size_t at = size_t((quint64(key) * 0x9E3779B97F4A7C15ull) >> (64 - kBits));
        Slot& first = mSlots[at];
        if (first.used && first.key == key)
            return first.text;
        Slot& second = mSlots[at ^ 1];
        if (second.used && second.key == key)
            return second.text;
        // The newest text goes first; the one it displaces moves second.
        if (first.used)
            std::swap(first, second);
        first.text = make();
        first.key = key;
        first.used = true;
        return first.text;
    }

    void clear() { mSlots.clear(); }

private:
    static constexpr int kBits = 11;
    static constexpr size_t kSlots = size_t(1) << kBits;
    struct Slot {
        Key key{};
        bool used = false;
        QString text;
    };
    std::vector<Slot> mSlots;
};
