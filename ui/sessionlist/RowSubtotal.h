#pragma once

#include "core/App.h"
#include "model/money/Currency.h"
#include "ui/sessionlist/RowParent.h"

#include <QHash>
#include <QSet>
#include <QString>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class Project;
class QPainter;
class RowData;
class UIState;
class ViewData;

// A map that keeps its entries in the order they were added, with lookup and
// removal by key in O(1). The entries stand in one array in the order added;
// a removed entry is emptied and skipped until the dead ones outnumber the
// live, when the array closes up. Lookup goes through an open-addressing
// table of entry numbers (four bytes a slot, at most three quarters used)
// from kIndexFrom entries on;
// most rows hold a handful of sessions and are searched along the array of
// the keys' hashes, kept beside the entries: a key is compared only where
// its hash agrees, so a search reads one small array and not every other
// key's text (the keys are UIDs of equal length, compared in full).
// The master row holds every session of a list in one of these, and each
// row above the sessions another: a list node and a hash node per entry cost
// more than twice this.
template <class K, class V>
class OrderedHash {
public:
    static constexpr size_t kIndexFrom = 16;
    using Entry = std::pair<K, V>;

    // The live entries in the order they were added.
    class Entries {
    public:
        class const_iterator {
        public:
            using iterator_category = std::forward_iterator_tag;
            using value_type = Entry;
            using difference_type = std::ptrdiff_t;
            using pointer = const Entry*;
            using reference = const Entry&;
            const_iterator(const OrderedHash* map, size_t at) : mMap(map), mAt(map->skipDead(at)) {}
            reference operator*() const { return mMap->mEntries[mAt]; }
            pointer operator->() const { return &mMap->mEntries[mAt]; }
            const_iterator& operator++() {
                mAt = mMap->skipDead(mAt + 1);
                return *this;
            }
            bool operator==(const const_iterator& other) const { return mAt == other.mAt; }
            bool operator!=(const const_iterator& other) const { return mAt != other.mAt; }

        private:
            const OrderedHash* mMap;
            size_t mAt;
        };
        explicit Entries(const OrderedHash* map) : mMap(map) {}
        const_iterator begin() const { return const_iterator(mMap, 0); }
        const_iterator end() const { return const_iterator(mMap, mMap->mEntries.size()); }
        // The earliest live entry; the map must not be empty.
        const Entry& front() const { return *begin(); }

    private:
        const OrderedHash* mMap;
    };

    // What indexOf answers for a key not held.
    static constexpr size_t kNone = size_t(-1);
    // The number of the key's entry, kNone when it is not held. A number
    // stays the entry's until the array closes up or is emptied, which
    // changes renumberings(): a caller that keeps numbers keeps that too.
    size_t indexOf(const K& key) const { return find(key, hashOf(key)); }
    uint32_t renumberings() const { return mRenumberings; }
    // Entry numbers run below this (removed entries keep theirs until then).
    size_t indexEnd() const { return mEntries.size(); }
    bool holdsAt(size_t at) const { return at < mEntries.size() && !isDead(at); }
    const Entry& entryAt(size_t at) const { return mEntries[at]; }
    bool contains(const K& key) const { return find(key, hashOf(key)) != kNone; }
    // Adds at the end, or replaces the value in place.
    void insert(const K& key, const V& value) {
        const uint32_t hash = hashOf(key);
        if (const size_t at = find(key, hash); at != kNone) {
            mEntries[at].second = value;
            return;
        }
        append(key, value, hash);
    }
    // Adds at the end unless the key is there already; true when added.
    bool insertNew(const K& key, const V& value) {
        const uint32_t hash = hashOf(key);
        if (find(key, hash) != kNone)
            return false;
        append(key, value, hash);
        return true;
    }
    // Room for that many entries (the table is made at once when they will
    // need one).
    void reserve(qsizetype count) {
        if (count <= 0)
            return;
        mEntries.reserve(size_t(count));
        mHashes.reserve(size_t(count));
        if (size_t(count) >= kIndexFrom && mSlots.size() < slotsFor(size_t(count)))
            rebuildSlots(slotsFor(size_t(count)));
    }
    // Gives back the room beyond the entries held.
    void squeeze() {
        mEntries.shrink_to_fit();
        mHashes.shrink_to_fit();
    }
    V value(const K& key) const {
        const size_t at = find(key, hashOf(key));
        return at == kNone ? V() : mEntries[at].second;
    }
    bool remove(const K& key) { return removeAt(find(key, hashOf(key))); }
    // Removes the entry of that number (indexOf); false for kNone.
    bool removeAt(size_t at) {
        if (!holdsAt(at))
            return false;
        if (!mDead)
            mDead = std::make_unique<Dead>(Dead{std::vector<bool>(mEntries.size(), false), 0});
        mDead->flags[at] = true;
        ++mDead->count;
        mEntries[at] = Entry();  // lets go of the key and the value now
        // The table keeps the dead entry's number, which lookups pass over,
        // until the array closes up.
        if (mDead->count >= kIndexFrom && mDead->count * 2 > mEntries.size())
            closeUp();
        else if (mDead->count == mEntries.size())
            clear();
        return true;
    }
    void clear() {
        ++mRenumberings;
        mEntries.clear();
        mEntries.shrink_to_fit();
        mDead.reset();
        mSlots.clear();
        mSlots.shrink_to_fit();
        mHashes.clear();
        mHashes.shrink_to_fit();
    }
    qsizetype size() const { return qsizetype(mEntries.size() - (mDead ? mDead->count : 0)); }
    bool isEmpty() const { return size() == 0; }
    // The entries in the order they were added.
    Entries entries() const { return Entries(this); }
    std::vector<V> values() const {
        std::vector<V> out;
        out.reserve(size_t(size()));
        for (const auto& e : entries())
            out.push_back(e.second);
        return out;
    }

private:
    bool isDead(size_t at) const { return mDead && mDead->flags[at]; }
    size_t skipDead(size_t at) const {
        while (at < mEntries.size() && isDead(at))
            ++at;
        return at;
    }
    // A table at most three quarters full.
    static bool roomFor(size_t count, size_t slots) { return count * 4 <= slots * 3; }
    static size_t slotsFor(size_t count) {
        size_t slots = 32;
        while (!roomFor(count, slots))
            slots *= 2;
        return slots;
    }
    size_t find(const K& key, uint32_t hash) const {
        if (mSlots.empty()) {
            for (size_t i = 0; i < mHashes.size(); ++i)
                if (mHashes[i] == hash && !isDead(i) && mEntries[i].first == key)
                    return i;
            return kNone;
        }
        const size_t mask = mSlots.size() - 1;
        for (size_t slot = hash & mask;; slot = (slot + 1) & mask) {
            const uint64_t held = mSlots[slot];
            if (held == 0)
                return kNone;
            if (uint32_t(held >> 32) != hash)
                continue;
            const size_t at = size_t(uint32_t(held)) - 1;
            if (!isDead(at) && mEntries[at].first == key)
                return at;
        }
    }
    static uint32_t hashOf(const K& key) { return uint32_t(qHash(key)); }
    void place(size_t at) {
        const uint32_t hash = mHashes[at];
        const size_t mask = mSlots.size() - 1;
        size_t slot = hash & mask;
        while (mSlots[slot] != 0)
            slot = (slot + 1) & mask;
        mSlots[slot] = (uint64_t(hash) << 32) | uint32_t(at + 1);
    }
    // Each key's hash is kept beside it: growing the table hashes no key
    // again, and a lookup compares keys only where the hashes agree.
    void rebuildSlots(size_t slots) {
        mSlots.assign(slots, 0);
        for (size_t i = 0; i < mEntries.size(); ++i)
            if (!isDead(i))
                place(i);
    }
    void append(const K& key, const V& value, uint32_t hash) {
        mEntries.emplace_back(key, value);
        mHashes.push_back(hash);
        if (mDead)
            mDead->flags.push_back(false);
        const size_t count = mEntries.size();
        if (!mSlots.empty() && roomFor(count, mSlots.size()))
            place(count - 1);
        else if (!mSlots.empty() || count >= kIndexFrom)
            rebuildSlots(slotsFor(count));
    }
    // Drops the dead entries, keeping the order of the rest.
    void closeUp() {
        std::vector<Entry> live;
        std::vector<uint32_t> hashes;
        live.reserve(size_t(size()));
        hashes.reserve(size_t(size()));
        for (size_t i = 0; i < mEntries.size(); ++i)
            if (!isDead(i)) {
                live.push_back(std::move(mEntries[i]));
                hashes.push_back(mHashes[i]);
            }
        mEntries = std::move(live);
        mHashes = std::move(hashes);
        mDead.reset();
        ++mRenumberings;
        if (!mSlots.empty())
            rebuildSlots(slotsFor(mEntries.size()));
    }

    // Which entries were removed, and how many; none while nothing was.
    struct Dead {
        std::vector<bool> flags;
        size_t count = 0;
    };
    std::vector<Entry> mEntries;
    // Per slot: the key's hash above, the entry number + 1 below; 0 free.
    std::vector<uint64_t> mSlots;
    std::vector<uint32_t> mHashes;  // per entry, dead ones too
    std::unique_ptr<Dead> mDead;
    uint32_t mRenumberings = 0;
};

// A subtotal row: the master row (level 0, kind 2, never placed) or one group
// of its parent's sessions that share a grouping key for the kind of its
// level. It holds every session beneath it (Sessions, by UID, in the order
// added), its child rows (SubTotalsBelowUs, by folded name) and, at the last
// level, its session rows (RowDataList). It hands newly added sessions down
// one level per refresh, placing new child rows in the list, and keeps its
// totals and timing state. Keys are compared without regard to letter case.
// Main thread.
class RowSubtotal : public RowParent, public App::FrozenSubtotal {
public:
    // The date sort numbers count down from 1 January 2100.
    static constexpr double kLargeDateinSecondsForSorting = 6185289600.0;
    static constexpr double kTimerSortConstant = 9370213540.0;

    // Makes and fills a row (the constructor of the row model): the list,
    // its column list, the kind list, the sessions (the first names the
    // row), the parent row (none for the master row), the level and whether
    // invisible sessions are left out.
    static std::shared_ptr<RowSubtotal> Create(SessionBox_o* list,
                                               const std::shared_ptr<::ColumnList>& columns,
                                               const std::vector<int>& kinds,
                                               const std::vector<std::shared_ptr<::Session>>& sessions,
                                               const std::shared_ptr<RowSubtotal>& parent,
                                               int64_t level, bool skipInvisible);
    ~RowSubtotal() override;

    // The folded form of a key: how keys are compared and filed.
    static QString FoldKey(const QString& key);

    // ---- RowParent ----
    std::shared_ptr<::Session> GetSession() override { return nullptr; }
    // Once: unsubscribes from every session, kills the child rows, empties
    // the queues, Sessions and SubTotalsBelowUs, drops parent and list.
    void Kill() override;
    // A held session that still belongs is queued as changed, updates the
    // timing state and refreshes the row; one that no longer belongs is
    // dropped (RemoveSession) and the row, when still alive, refreshed.
    bool ReceiveBC(const QVariant& value) override;
    // A held session was deleted: it is dropped and the row's cells are
    // written again (without renumbering).
    void ReceiveBCDelete(const QVariant& value) override;
    // Takes the row's children, its session rows and then its own line out
    // of the list; the parent forgets it and it is killed. Errors reach the
    // caller.
    void RemoveRow() override;
    // Drops one session: unsubscribes, forgets it, removes its session row,
    // recomputes the timing state when it was timing or paused, takes an
    // emptied row (not the master row) out of the list, and takes every
    // entry of the session out of the three session lists.
    void RemoveSession(const std::shared_ptr<::Session>& session);
    using RowParent::Update;

    // ---- building ----
    // Adds the session (forced: without the membership test and the timing
    // step); false when it is held already or does not belong.
    bool AddSession(const std::shared_ptr<::Session>& session, bool forced);
    // Inserts the row's line at row (nothing for the hidden master row).
    void AddToSessionBox(int64_t row);
    // Hands the queued sessions to the child rows, making and placing the
    // missing ones, then refreshes each child touched.
    void createSubtotals();

    // ---- keys and membership ----
    QString GetSessionIdentifierPerSubtotal(const std::shared_ptr<::Session>& session,
                                            int64_t levelOffset, bool sorting);
    int GetSubtotalKind() const;
    QVariant GetUnderlyingObject();
    bool HaveSession(const std::shared_ptr<::Session>& session) const;
    bool IsSessionValid(const std::shared_ptr<::Session>& session);
    bool IsSessionValidInThisRow(const std::shared_ptr<::Session>& session);

    // ---- listing ----
    void ShowDetails();
    void SetShowDetails(bool show) { mShowDetails = show; }
    bool ShowDetailsFlag() const { return mShowDetails; }
    void SetChildStatus(bool timingOrPaused);
    bool HideMe() const { return HideMaster && mLevel == 0; }
    bool IsEmpty() const { return Sessions.isEmpty(); }
    std::vector<std::shared_ptr<::Session>> GetSessions() const { return Sessions.values(); }
    int64_t GetIndent(int64_t column) const;
    std::shared_ptr<RowSubtotal> GetFirstSubtotal() const;

    // ---- sorting ----
    void SortRowDataList();
    std::vector<std::shared_ptr<RowSubtotal>> SortSubtotalList();

    // ---- totals and timing ----
    int64_t GetTotalTime(bool countTicked);
    Currency GetTotalMoney(bool timeSessions, bool expenses, bool leaveOutTaxIncluded,
                           bool countTicked);
    // The same total with each session's money as moneyOf gives it, for a
    // caller that keeps the amounts it has read (see GetSelectedAsText).
    Currency GetTotalMoney(bool timeSessions, bool expenses, bool leaveOutTaxIncluded, bool countTicked,
                           const std::function<Currency(::Session&)>& moneyOf);
    // What a project row's budget bar is drawn from: the row's total as its
    // Duration or Money cell shows it (done sessions included) against the
    // project's budget, in seconds, or in whole money units (cut toward
    // zero) when the project is budgeted in money and not in hours. A
    // budget of 0 is none.
    struct BudgetUse {
        int64_t used = 0, budget = 0;
        bool money = false;
    };
    BudgetUse GetBudgetUse(const Project& project);
    std::shared_ptr<::Session> GetTimingSession() const;
    std::shared_ptr<::Session> GetTopmostSession() const;
    void UpdateTimingStatus();
    void UpdateTimingStatus(const std::shared_ptr<::Session>& session);
    bool isTiming() const { return misTiming; }
    void setIsTiming(bool value) { misTiming = value; }
    bool isPaused() const { return misPaused; }
    void setIsPaused(bool value) { misPaused = value; }

    // ---- refresh ----
    // Refreshes the row's line and builds what lies beneath it; deferred
    // (listed in App.FrozenSubtotals) while the application is frozen.
    void Update(bool wantRowNumber) override;
    // Writes the row's own cells; while it hears a change of one of its
    // sessions, the line owes them until the burst of changes is over (the
    // list's next read, or a moment later).
    void UpdateOurRow();
    // A child left the list: a subtotal row is forgotten.
    void SubRowWasRemoved(const std::shared_ptr<RowParent>& row);

    // The current view of the row's list, or none.
    ViewData* CurrentView() const;

    // ---- drill-down ----
    // Narrows the view current in the state to this row and the rows above
    // it, top level first: each level sets its project, category, client or
    // team member, or the range of its day, week, month or year (a week under
    // a month is cut to that month; week, month and year only narrow what the
    // view has). Writes only through the view's setters and never changes a
    // session's own date. Each level logs its own failures and the levels
    // below still narrow; a killed row narrows nothing, nor do those above.
    virtual void SetUIStateToShowOnlyThisRow(UIState* state);

    // ---- painting: the list hands each cell of the row to these ----
    // The selection fill, the budget bar of a project row and the resume
    // button. A killed row paints nothing.
    virtual void CellBackgroundPaint(QPainter& g, int row, int column, bool isSelected, int hoverRow,
                                     int hoverColumn, bool isRetina);
    // Styles every cell by level and draws the Project cell (icon by kind
    // and name); true when it drew the text.
    virtual bool CellTextPaint(const QString& text, QPainter& g, int column, int hoverColumn, bool isRetina);

    bool ChildIsTimingOrPaused = false;
    bool DontKill = false;
    bool HideMaster = false;
    std::vector<std::shared_ptr<::Session>> InvisibleSessions;
    bool misPaused = false;
    bool misTiming = false;
    double LargeDateinSecondsForSorting = 0;
    QString Name;
    QString NameForSorting;
    // The menu order of the row's project or category when NameForSorting
    // leads with it: rows sort by this number first, since the order's
    // digits sort as text only up to six of them.
    std::optional<int64_t> MenuOrderForSorting;
    std::vector<std::shared_ptr<::Session>> NewlyAddedSessions;
    std::vector<std::shared_ptr<::Session>> NewlyChangedSessions;
    // The session rows, in list order. Read it through SessionRows(): the
    // rows of sessions that left a big row wait in it until then, and those
    // of sessions that joined one are not in it yet.
    std::vector<std::shared_ptr<RowData>> RowDataList;
    // RowDataList with the rows that left it taken out and those that joined
    // it taken in (one pass for all).
    const std::vector<std::shared_ptr<RowData>>& SessionRows();
    // The session row of each session in RowDataList (and of each joining
    // one), made at the first removal from or the first placement among
    // kIndexSessionRowsFrom session rows or more and kept from then on: a
    // session that goes finds its row without asking every row for its
    // session. Most rows hold a few sessions, and an index for each would
    // cost more memory than the search saves.
    static constexpr size_t kIndexSessionRowsFrom = 32;
    QHash<const ::Session*, RowData*> RowDataOf;
    OrderedHash<QString, std::shared_ptr<::Session>> Sessions;
    std::vector<int> SubTotalList;
    OrderedHash<QString, std::shared_ptr<RowSubtotal>> SubTotalsBelowUs;
    bool UpdateCalledWhileFrozen = false;
    bool UpdateCalledWhileFrozenWantsRowNumberUpdated = false;
    bool UpdateMyRowNumberFirst = false;

protected:
    RowSubtotal() = default;

private:
    void CellBackgroundPaintResumeButton(QPainter& g, bool showTiming, bool showPaused, bool isMouseOverResume,
                                         bool isMouseOverRow, bool isRetina);
    void Constructor(SessionBox_o* list, const std::shared_ptr<::ColumnList>& columns,
                     const std::vector<int>& kinds,
                     const std::vector<std::shared_ptr<::Session>>& sessions,
                     const std::shared_ptr<RowSubtotal>& parent, int64_t level, bool skipInvisible);
    void placeBlankRows();
    // The detail sort of the view (a DetailSort) and a session row's key
    // under it; keys compare as the sort compares them.
    enum class DetailSort { Comment, Category, Project, Money, Duration, Who, DateKey };
    // Numbers that tie are told apart by the start (tie), as texts are by
    // the start's seconds they end in: rows that tie on what the user sorts
    // by stand the same in a list built afresh and in one that changed.
    struct DetailKey {
        QString text;
        int64_t number = 0;
        int64_t tie = 0;
        bool operator<(const DetailKey& other) const {
            if (text != other.text)
                return text < other.text;
            return number != other.number ? number < other.number : tie < other.tie;
        }
        bool operator==(const DetailKey& other) const {
            return number == other.number && tie == other.tie && text == other.text;
        }
    };
    int detailSort() const;
    // The row's session's key now.
    DetailKey detailKeyOf(RowData& row, int sort);
    // The key the row's line stands by under the sort (the key it was placed
    // by); a row placed by no key of this sort stands by its session's key
    // now.
    static DetailKey placedKeyOf(RowData& row, int sort);
    // The row is placed by its session's key now: that key is kept as the
    // one its line stands by, and returned.
    DetailKey placeBy(RowData& row, int sort);
    // placeBy for each row, the keys in the rows' order.
    std::vector<DetailKey> placeAllBy(const std::vector<std::shared_ptr<RowData>>& rows, int sort);
    // The session rows of sessions that stayed in this row but whose key
    // moved them from their place (their posts were heard as changes): each
    // is taken out of the row's books to be placed again by ShowDetails,
    // its line kept until then (mReplacing).
    void takeMovedSessionRows();
    std::vector<std::shared_ptr<RowData>> mReplacing;
    // The session row of a held session, none when it has none.
    RowData* sessionRowOf(const ::Session* session);
    // New rows (in `made`, placed by their keys now) join RowDataList, which
    // stands in the order its lines do, where their keys put them among the
    // keys the others stand by; equal keys keep those there first.
    void mergeIntoSessionRows(const std::vector<std::shared_ptr<RowData>>& made, int sort);
    // When a few new rows join many already in order (no more than an
    // eighth of them), gives each new one its line where the sort of them
    // all would put it and answers true; else false, with nothing placed.
    // The places are searched among the lines, so that a burst of sessions
    // joining a big row one by one costs a few lines read for each, not a
    // shift of RowDataList: they join it at its next use.
    // Rows in `adopted` come from another group with their lines, which
    // move to their places.
    bool placeFewNewRows(const std::vector<std::shared_ptr<RowData>>& made, bool reverse,
                         const QSet<const RowData*>& adopted = {});
    // Whether that many new rows are few beside those there, and
    // placeFewNewRows places them.
    bool fewJoinMany(size_t made) const {
        const size_t count = liveSessionRowCount();
        return count >= kIndexSessionRowsFrom && made * 8 <= count;
    }
    // The session's row in this row's books, taken out of them (its line
    // stays where it is); none when the row holds none.
    std::shared_ptr<RowData> takeSessionRow(const ::Session* session);
    // The row that a session which moved here from another group of the
    // list has there, taken from that group for this one to place with its
    // line; none when there is none the list can move (this row then makes
    // one). `count`: this row's session rows.
    std::shared_ptr<RowData> adoptSessionRow(const std::shared_ptr<::Session>& session, size_t count);
    // The place among the `count` session rows (in key order) of a new
    // row with the key: after every row whose key is not above its own.
    size_t placeAmongSessionRows(const DetailKey& mine, int key, size_t count, bool reverse);
    // The same, searched among the lines of the places low .. high - 1.
    size_t searchSessionLines(const DetailKey& mine, int key, size_t count, bool reverse, size_t low,
                              size_t high);
    // The sort keys of RowDataList's rows under the detail sort
    // mRowKeysSort, made at the first placement among them and dropped
    // whenever RowDataList changes or a session it holds does.
    std::vector<DetailKey> mRowKeys;
    int mRowKeysSort = -1;
    // How many session rows have lines now.
    size_t liveSessionRowCount() const {
        return RowDataList.size() - size_t(mLeavingRows.size()) + size_t(mJoiningSet.size());
    }
    // The menu order a row of this level leads its sort key with for the
    // session, when it does.
    std::optional<int64_t> menuOrderForSorting(const std::shared_ptr<::Session>& s);
    void repaintAndTellParents();
    // Where the child row at `index` of `sorted` goes when it has no row on
    // its outer side: below the group of the nearest older row (`older`,
    // none: directly below this row's line).
    int64_t placeAfterGroup(const std::shared_ptr<RowSubtotal>& older);
    // Gives the child rows made in this pass (`made`) their lines among
    // those there, in the sort of the child rows (reversed or not).
    void placeNewChildRows(const QSet<const RowSubtotal*>& made, bool reverse);
    // The totals the row's line shows (every session counted, ticked ones
    // and expenses included), kept by the change while one turn of the
    // event loop lasts: a burst of changes (Mark Done on every session, a
    // deletion of many) costs each row one walk over its sessions instead of
    // one walk per change. Only the refreshes that follow a session's post
    // read them; any other refresh adds everything up again. A session
    // timing or paused is added afresh each time, since its time runs on
    // without telling the row. The kept sums go at the next turn, so that
    // what changes without a post (preferences, the clock) is never read
    // from them later.
    // Each session's sums stand at its entry's number in Sessions: the
    // session found there once per change needs no second table of UIDs
    // searched (one of every session of the list, for the master row). They
    // go when Sessions renumbers its entries.
    struct KeptTotals {
        struct Counted {
            int64_t time = 0;
            Currency money;
            bool live = false;  // timing or paused: counted afresh each time
            bool held = false;  // counted at all
        };
        std::vector<Counted> counted;  // by entry number in Sessions
        uint32_t renumberings = 0;     // Sessions' when they were made
        int64_t time = 0;              // of the sessions not live
        Currency money;
        QSet<size_t> live;  // entry numbers
    };
    // The line's two totals: from the kept sums, made first when there are
    // none.
    std::pair<int64_t, Currency> shownTotals();
    // Both totals of every session in one walk: the row's sessions lie
    // scattered in memory, and two walks reached each twice. Walks each on
    // its own when one fails, as they log.
    std::pair<int64_t, Currency> walkedTotals();
    // The kept sums follow a session that came, changed or went (at its
    // entry's number in Sessions).
    void keptCount(size_t at, const std::shared_ptr<::Session>& session);
    void keptForget(size_t at);
    // The kept sums, none once Sessions renumbered its entries.
    KeptTotals* kept();
    // RemoveSession for a session found at that entry of Sessions.
    void removeSessionAt(const std::shared_ptr<::Session>& session, size_t at);
    std::unique_ptr<KeptTotals> mKept;
    // Rows of an indexed row whose sessions left: their lines are gone, and
    // RowDataList drops them all in one pass when it is next read, so that
    // many sessions leaving a big row cost no shift of the rest for each.
    QSet<const RowData*> mLeavingRows;
    void dropLeavingRows();
    // Rows placed among many (placeFewNewRows) since RowDataList was last
    // read, in the order they came, and those of them still listed (a
    // session may leave again before then); their lines stand where they
    // belong, read in the direction mJoiningReversed says.
    std::vector<std::shared_ptr<RowData>> mJoiningRows;
    QSet<const RowData*> mJoiningSet;
    bool mJoiningReversed = false;
    // Brings RowDataList up to the lines: the rows that left go and those
    // that joined take the places their lines have.
    void settleSessionRows();
    // What UpdateOurRow last wrote on the line: a refresh that follows a
    // change which left the totals and their texts as they were (a session
    // ticked, its comment edited) writes nothing again. Dropped when the row
    // takes a new line.
    struct Written {
        int64_t time = 0;
        QString duration;  // null when the column was left alone
        QString money;
        QString name;
    };
    std::optional<Written> mWritten;
    // The row's cells are owed to its line (ListboxModel::oweWrite).
    bool mLineOwed = false;
    // Writes the cells now; quiet about a line that is gone when owed.
    void writeOurRow(bool owed);
    bool mShowDetails = false;
    // The master row's top-level rows came or went since it last placed the
    // blank lines above them; until then the lines stand where they belong.
    bool mTopRowsChanged = true;
};
