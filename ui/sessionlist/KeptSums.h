#pragma once

#include "model/money/Currency.h"

#include <QSet>

#include <cstddef>
#include <cstdint>
#include <vector>

// The totals a subtotal row's line shows, kept by the change: each entry (a
// session, at its number in the row's map of sessions) is counted when the
// sums are made and again only when it changes, so that a burst of changes
// costs the row one walk over its sessions instead of one walk per change.
// An entry whose session is timing or paused (live) runs on without telling
// the row: it is listed, not summed, and its figures are read afresh each
// time the total is asked for.
//
// A sum that would leave Currency's range throws as Currency does; the sums
// are unsound from then on, and the owner drops them. Main thread.
class KeptSums {
public:
    struct Figures {
        int64_t time = 0;
        Currency money;
    };

    // `stamp`: the owner's mark for the numbering of its entries when the
    // sums were made; they hold only while that numbering does.
    explicit KeptSums(uint32_t stamp = 0) : mStamp(stamp) {}
    uint32_t stamp() const { return mStamp; }
    // Room for entry numbers below `entries`.
    void reserve(size_t entries);

    // Counts the entry's figures; an entry counted before is counted again
    // in its place (what it counted is taken back first).
    void count(size_t at, const Figures& figures);
    // Lists the entry as live: what it counted before is taken back, and
    // total() reads its figures each time.
    void countLive(size_t at);
    // Takes back what the entry counted; nothing for one never counted.
    void forget(size_t at);

    // The sum of the entries that are not live.
    const Figures& settled() const { return mSettled; }
    // The numbers of the live entries.
    const QSet<size_t>& live() const { return mLive; }
    // settled() with the figures of each live entry added, as figuresOf(at)
    // gives them now.
    template <class FiguresOf>
    Figures total(FiguresOf&& figuresOf) const {
        Figures sum = mSettled;
        for (const size_t at : mLive) {
            const Figures now = figuresOf(at);
            sum.time += now.time;
            sum.money += now.money;
        }
        return sum;
    }

private:
    struct Counted {
        Figures figures;
        bool live = false;  // figures read afresh each time (always zero here)
        bool held = false;  // counted at all
    };
    void put(size_t at, const Figures& figures, bool live);

    std::vector<Counted> mCounted;  // by entry number
    uint32_t mStamp;
    Figures mSettled;
    QSet<size_t> mLive;
};
