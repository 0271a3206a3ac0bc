/*
 * Keeps running sums by the change: count and countLive both go through put, which takes back what
 * the entry counted before, and a live entry is put in with zero figures so that the settled sums
 * leave it out.
 */
#include "ui/sessionlist/KeptSums.h"

void KeptSums::reserve(size_t entries) {
    if (mCounted.size() < entries)
        mCounted.resize(entries);
}

void KeptSums::count(size_t at, const Figures& figures) {
    put(at, figures, false);
}

void KeptSums::countLive(size_t at) {
    put(at, Figures(), true);
}

void KeptSums::put(size_t at, const Figures& figures, bool live) {
    reserve(at + 1);
    Counted& entry = mCounted[at];
    // An entry of 30 counted again as 50 takes a sum of 100 to 70, then to 120.
    if (entry.held) {
        mSettled.money -= entry.figures.money;
        mSettled.time -= entry.figures.time;
    }
    const Currency money = mSettled.money + figures.money;
    mSettled.time += figures.time;
    mSettled.money = money;
    const bool wasLive = entry.held && entry.live;
    if (live && !wasLive)
        mLive.insert(at);
    else if (!live && wasLive)
        mLive.remove(at);
    entry = Counted{figures, live, true};
}

void KeptSums::forget(size_t at) {
    if (at >= mCounted.size() || !mCounted[at].held)
        return;
    Counted& entry = mCounted[at];
    mSettled.money -= entry.figures.money;
    mSettled.time -= entry.figures.time;
    if (entry.live)
        mLive.remove(at);
    entry = Counted();
}
