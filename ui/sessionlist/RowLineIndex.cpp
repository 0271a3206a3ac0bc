#include "ui/sessionlist/RowLineIndex.h"

#include "ui/sessionlist/RowData.h"

#include <algorithm>

void RowLineIndex::makeIndex() {
    for (const auto& r : mSettled)
        mOf.insert(r->GetSession().get(), r.get());
}

void RowLineIndex::dropLeaving() {
    if (mLeaving.isEmpty())
        return;
    std::erase_if(mSettled, [this](const auto& row) { return mLeaving.contains(row.get()); });
    mLeaving.clear();
    ++mReshapes;
}

void RowLineIndex::settle(const LineReader& lines) {
    if (mJoining.empty()) {
        dropLeaving();
        return;
    }
    const size_t count = liveCount();
    Rows rows;
    if (lines) {
        // Each line must be one of the owner's own session rows: the index
        // holds every one of them, and none that left.
        rows.reserve(count);
        lines(count, [&](RowParent* tag) {
            auto* row = dynamic_cast<RowData*>(tag);
            if (!row || !row->Session || mOf.value(row->Session.get()) != row)
                return false;
            rows.push_back(std::static_pointer_cast<RowData>(row->shared_from_this()));
            return true;
        });
        if (mJoiningReversed)
            std::reverse(rows.begin(), rows.end());
    }
    if (rows.size() != count) {
        dropLeaving();
        rows = std::move(mSettled);
        for (const auto& row : mJoining)
            if (mJoiningSet.contains(row.get()))
                rows.push_back(row);
    }
    mSettled = std::move(rows);
    ++mReshapes;
    mLeaving.clear();
    mJoining.clear();
    mJoiningSet.clear();
}

RowData* RowLineIndex::rowOf(const Session* session, const LineReader& lines) {
    if (mOf.isEmpty() && mSettled.size() >= kIndexFrom) {
        settle(lines);
        makeIndex();
    }
    if (!mOf.isEmpty())
        return mOf.value(session);
    for (const auto& r : mSettled)
        if (r->Session.get() == session)
            return r.get();
    return nullptr;
}

std::shared_ptr<RowData> RowLineIndex::take(const Session* session, const LineReader& lines) {
    // The rows that left go before the index is made afresh or the rows are
    // searched: neither may meet them.
    if (mOf.isEmpty())
        settle(lines);
    if (!mOf.isEmpty() || mSettled.size() >= kIndexFrom) {
        if (mOf.isEmpty())
            makeIndex();
        RowData* row = mOf.take(session);
        if (!row || row->GetSession().get() != session)
            return nullptr;
        // A row that joined since the last settling is not among the settled.
        if (!mJoiningSet.remove(row))
            mLeaving.insert(row);
        return std::static_pointer_cast<RowData>(row->shared_from_this());
    }
    const auto it = std::find_if(mSettled.begin(), mSettled.end(),
                                 [session](const auto& r) { return r->GetSession().get() == session; });
    if (it == mSettled.end())
        return nullptr;
    const auto row = *it;
    mSettled.erase(it);
    ++mReshapes;
    return row;
}

void RowLineIndex::readyToPlace(bool reverse, const LineReader& lines) {
    // The rows placed are searched for among the lines of the rows that
    // joined between two settled neighbours: a dozen rows read for each in
    // a row that grows from a few sessions to many. Reading them in costs a
    // pass over the lines as often as the row doubles.
    if (!mJoining.empty() && (mJoiningReversed != reverse || size_t(mJoiningSet.size()) > mSettled.size()))
        settle(lines);
    if (mOf.isEmpty()) {
        // The rows that left go before the index is made: it may not hold
        // them.
        settle(lines);
        makeIndex();
    }
}

void RowLineIndex::joined(const std::shared_ptr<RowData>& row, bool reverse) {
    mJoining.push_back(row);
    mJoiningSet.insert(row.get());
    mJoiningReversed = reverse;
    mOf.insert(row->Session.get(), row.get());
}

void RowLineIndex::learn(const Rows& rows) {
    if (mOf.isEmpty())
        return;
    for (const auto& row : rows)
        mOf.insert(row->Session.get(), row.get());
}

void RowLineIndex::unplace(const QSet<const RowData*>& rows) {
    for (const RowData* row : rows)
        mJoiningSet.remove(row);
    std::erase_if(mSettled, [&rows](const auto& r) { return rows.contains(r.get()); });
    std::erase_if(mJoining, [&rows](const auto& r) { return rows.contains(r.get()); });
    mOf.removeIf([&rows](const auto& entry) { return rows.contains(entry.value()); });
    ++mReshapes;
}

void RowLineIndex::clear() {
    mSettled.clear();
    mOf.clear();
    mLeaving.clear();
    mJoining.clear();
    mJoiningSet.clear();
    ++mReshapes;
}
