#pragma once

#include "core/App.h"
#include "model/money/Currency.h"
#include "ui/main/RowParent.h"

#include <QHash>
#include <QString>

#include <algorithm>
#include <list>
#include <memory>
#include <utility>
#include <vector>

class RowData;
class ViewData;

// A map that keeps its entries in the order they were added, with lookup and
// removal by key in O(1): a hash from the key to a node of a linked list.
// Most rows hold a handful of sessions, and a hash costs well over a
// kilobyte however few entries it has: a map of fewer than kIndexFrom
// entries is searched along its list instead, and makes its hash when it
// grows to that size.
template <class K, class V>
class OrderedHash {
public:
    static constexpr size_t kIndexFrom = 16;
    using Entries = std::list<std::pair<K, V>>;

    bool contains(const K& key) const { return find(key) != mEntries.end(); }
    // Adds at the end, or replaces the value in place.
    void insert(const K& key, const V& value) {
        if (const auto it = find(key); it != mEntries.end()) {
            mEntries.erase(it, it)->second = value;  // erases nothing: the entry, writable
            return;
        }
        mEntries.emplace_back(key, value);
        if (!mIndex.isEmpty()) {
            mIndex.insert(key, std::prev(mEntries.end()));
        } else if (mEntries.size() >= kIndexFrom) {
            for (auto e = mEntries.begin(); e != mEntries.end(); ++e)
                mIndex.insert(e->first, e);
        }
    }
    // Adds at the end unless the key is there already (one lookup); true
    // when added.
    bool insertNew(const K& key, const V& value) {
        if (mIndex.isEmpty()) {
            if (find(key) != mEntries.end())
                return false;
            insert(key, value);
            return true;
        }
        const qsizetype before = mIndex.size();
        auto& slot = mIndex[key];
        if (mIndex.size() == before)
            return false;
        mEntries.emplace_back(key, value);
        slot = std::prev(mEntries.end());
        return true;
    }
    // Room for that many entries (the hash is made at once when they will
    // need one).
    void reserve(qsizetype count) {
        if (size_t(count) >= kIndexFrom)
            mIndex.reserve(count);
    }
    V value(const K& key) const {
        const auto it = find(key);
        return it == mEntries.end() ? V() : it->second;
    }
    bool remove(const K& key) {
        if (mIndex.isEmpty()) {
            const auto it = find(key);
            if (it == mEntries.end())
                return false;
            mEntries.erase(it);
            return true;
        }
        auto it = mIndex.find(key);
        if (it == mIndex.end())
            return false;
        mEntries.erase(it.value());
        mIndex.erase(it);
        return true;
    }
    void clear() {
        mIndex.clear();
        mEntries.clear();
    }
    qsizetype size() const { return qsizetype(mEntries.size()); }
    bool isEmpty() const { return mEntries.empty(); }
    // The entries in the order they were added.
    const Entries& entries() const { return mEntries; }
    std::vector<V> values() const {
        std::vector<V> out;
        out.reserve(size_t(mEntries.size()));
        for (const auto& e : mEntries)
            out.push_back(e.second);
        return out;
    }

private:
    typename Entries::const_iterator find(const K& key) const {
        if (mIndex.isEmpty())
            return std::find_if(mEntries.begin(), mEntries.end(), [&key](const auto& e) { return e.first == key; });
        const auto it = mIndex.constFind(key);
        return it == mIndex.constEnd() ? mEntries.end() : typename Entries::const_iterator(it.value());
    }

    Entries mEntries;
    QHash<K, typename Entries::iterator> mIndex;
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
    // timing state and refreshes the row.
    bool ReceiveBC(const QVariant& value) override;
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
    // Writes the row's own cells.
    void UpdateOurRow();
    // A child left the list: a subtotal row is forgotten.
    void SubRowWasRemoved(const std::shared_ptr<RowParent>& row);

    // The current view of the row's list, or none.
    ViewData* CurrentView() const;

    bool ChildIsTimingOrPaused = false;
    bool DontKill = false;
    bool HideMaster = false;
    std::vector<std::shared_ptr<::Session>> InvisibleSessions;
    bool misPaused = false;
    bool misTiming = false;
    double LargeDateinSecondsForSorting = 0;
    QString Name;
    QString NameForSorting;
    std::vector<std::shared_ptr<::Session>> NewlyAddedSessions;
    std::vector<std::shared_ptr<::Session>> NewlyChangedSessions;
    std::vector<std::shared_ptr<RowData>> RowDataList;
    OrderedHash<QString, std::shared_ptr<::Session>> Sessions;
    std::vector<int> SubTotalList;
    OrderedHash<QString, std::shared_ptr<RowSubtotal>> SubTotalsBelowUs;
    bool UpdateCalledWhileFrozen = false;
    bool UpdateCalledWhileFrozenWantsRowNumberUpdated = false;
    bool UpdateMyRowNumberFirst = false;

private:
    RowSubtotal() = default;
    void Constructor(SessionBox_o* list, const std::shared_ptr<::ColumnList>& columns,
                     const std::vector<int>& kinds,
                     const std::vector<std::shared_ptr<::Session>>& sessions,
                     const std::shared_ptr<RowSubtotal>& parent, int64_t level, bool skipInvisible);
    void placeBlankRows();
    void repaintAndTellParents();
    // Where the child row at `index` of `sorted` goes when it has no row on
    // its outer side: below the group of the nearest older row (`older`,
    // none: directly below this row's line).
    int64_t placeAfterGroup(const std::shared_ptr<RowSubtotal>& older);
    bool mShowDetails = false;
};
