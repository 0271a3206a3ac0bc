#pragma once

#include <QHash>
#include <QSet>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class RowData;
class RowParent;
class Session;

// The session rows of one subtotal row, in the order of their lines, and
// where a session's row is found among them. From kIndexFrom rows on, the
// first search for a session's row (or the first row placed among the
// lines) makes an index of the rows by session, kept from then on: a
// session that goes finds its row without asking every row for its session.
// Most rows hold a few sessions, and an index for each would cost more
// memory than the search saves.
//
// With the index, many sessions may come and go without a shift of the
// other rows for each: a row that leaves is only marked (its line is gone
// already), a row placed among the lines is only listed (its line stands
// where it belongs), and the two are settled in one pass when the rows are
// next read in order: the rows that left go, those that joined take the
// places their lines have. Main thread.
class RowLineIndex {
public:
    using Rows = std::vector<std::shared_ptr<RowData>>;
    static constexpr size_t kIndexFrom = 32;
    // Calls visit with the row of each of the `count` lines below the
    // owner's own line, top down, until visit answers false; calls it for
    // none while the owner has no line. Given with each call that may
    // settle: a subtotal row holds no reader of its own, since a list holds
    // thousands of such rows.
    using LineReader = std::function<void(size_t count, const std::function<bool(RowParent*)>& visit)>;

    // The rows as last settled, in the order of their lines: those that
    // left since are still among them, those that joined are not yet. The
    // owner that changes them keeps that order.
    Rows& settled() { return mSettled; }
    const Rows& settled() const { return mSettled; }
    // The rows in the order of their lines, settled first.
    const Rows& rows(const LineReader& lines) {
        settle(lines);
        return mSettled;
    }
    // How many rows have lines now.
    size_t liveCount() const { return mSettled.size() - size_t(mLeaving.size()) + size_t(mJoiningSet.size()); }
    bool isLeaving(const RowData* row) const { return mLeaving.contains(row); }
    bool isIndexed() const { return !mOf.isEmpty(); }
    // Changes whenever the settled rows lose some or are read again from
    // the lines: what was kept for each of them by place goes stale.
    uint32_t reshapes() const { return mReshapes; }

    // Brings the settled rows up to the lines: the rows that left go and
    // those that joined take the places their lines have. When the lines
    // are gone (the owner left the list), the rows that joined follow the
    // others in the order they came.
    void settle(const LineReader& lines);
    // Drops the rows that left, and nothing else.
    void dropLeaving();

    // The session's row, none when it has none (the index is made first
    // from kIndexFrom settled rows on).
    RowData* rowOf(const Session* session, const LineReader& lines);
    // The session's row, taken out of the books (its line stays where it
    // is); none when it has none.
    std::shared_ptr<RowData> take(const Session* session, const LineReader& lines);

    // Ready for rows placed among the lines: settles when the rows placed
    // before read the other way round (`reverse`) or outnumber the settled
    // ones, and makes the index.
    void readyToPlace(bool reverse, const LineReader& lines);
    // A row whose line was placed among the others, which read in the
    // direction `reverse` gives.
    void joined(const std::shared_ptr<RowData>& row, bool reverse);
    // Rows the owner added to the settled ones: the index, when there is
    // one, learns them.
    void learn(const Rows& rows);
    // Rows placed or listed that were never shown after all (a pass
    // undone): forgotten everywhere.
    void unplace(const QSet<const RowData*>& rows);
    // Forgets every row.
    void clear();

private:
    void makeIndex();

    Rows mSettled;
    QHash<const Session*, RowData*> mOf;
    // Rows that left since the last settling: their lines are gone.
    QSet<const RowData*> mLeaving;
    // Rows placed among the lines since the last settling, in the order
    // they came, and those of them still there (a session may leave again
    // before then).
    Rows mJoining;
    QSet<const RowData*> mJoiningSet;
    bool mJoiningReversed = false;
    uint32_t mReshapes = 0;
};
