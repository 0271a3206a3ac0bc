#pragma once

#include "core/App.h"
#include "core/text/NameOrder.h"
#include "model/money/Currency.h"
#include "ui/sessionlist/KeptSums.h"
#include "ui/sessionlist/OrderedHash.h"
#include "ui/sessionlist/RowLineIndex.h"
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

// A subtotal row: the master row (level 0, kind 2, never placed) or one group
// of its parent's sessions that share a grouping key for the kind of its
// level. It holds every session beneath it (Sessions, by UID, in the order
// added), its child rows (SubTotalsBelowUs, by folded name) and, at the last
// level, its session rows (RowDataList, kept by its line index). It hands
// newly added sessions down one level per refresh, placing new child rows in
// the list, and keeps its totals and timing state. Keys are compared without
// regard to letter case. Main thread.
//
// Each job has its file: keys and membership in RowSubtotal.cpp, building
// and listing in RowSubtotalBuild.cpp, sorting in RowSubtotalSort.cpp,
// totals and timing in RowSubtotalTotals.cpp, live updates and the row's
// line in RowSubtotalLive.cpp, drill-down and painting in
// RowSubtotalDrillDown.cpp and RowPaint.cpp.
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
    // What a session is grouped by at the kind of level + levelOffset: for a
    // kind that stands for a record (project, category, team member,
    // client, a timer's project and category) that record's identity, so
    // that two records of one name, in any letter case, keep a row each;
    // for a date kind the calendar day, week, month or year itself, whatever
    // today makes of its label. A row is filed under the key of its first
    // session (Key), and a session belongs where its key is the row's.
    // Failures as GetSessionIdentifierPerSubtotal's.
    QString GroupingKey(const std::shared_ptr<::Session>& session, int64_t levelOffset);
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
    // What a project row's budget bar is drawn from: the total of every
    // session of the project (done ones included, whether the row holds them
    // or not), as Duration and Money cells show sessions, against the
    // project's budget, in seconds, or in cents when the project is
    // budgeted in money and not in hours. A budget of 0 is none.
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
    // Child rows sorted by what their sessions hold (timer rows by their
    // latest change; totals, budget shares and initials) taken out and made
    // again where the sort puts them now, when their lines stand out of it;
    // at the next turn of the event loop, once for the changes made in it.
    void KeepChildRowsInOrder();
    // A record the rows stand for changed (renamed, given another menu
    // order or budget) without any session reporting it: every
    // row of the tree takes its sort keys from its sessions again, and the
    // child rows that now stand out of the sort are made again where it
    // puts them. Rows sorted by name or menu order included.
    void FollowRecordsInOrder();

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
    // The row's label: the name of its group (a record's name, a date's
    // label) as its topmost session gave it at the last refresh.
    QString Name;
    // The key the parent files the row under (GroupingKey).
    QString Key;
    QString NameForSorting;
    // The menu order of the row's project or category when NameForSorting
    // leads with it: rows sort by this number first, since the order's
    // digits sort as text only up to six of them.
    std::optional<int64_t> MenuOrderForSorting;
    std::vector<std::shared_ptr<::Session>> NewlyAddedSessions;
    std::vector<std::shared_ptr<::Session>> NewlyChangedSessions;
    // The session rows, in list order. Read them through SessionRows():
    // the rows of sessions that left a big row wait among these until then,
    // and those of sessions that joined one are not among them yet.
    RowLineIndex::Rows& RowDataList() { return mLines.settled(); }
    // RowDataList with the rows that left it taken out and those that joined
    // it taken in (one pass for all).
    const RowLineIndex::Rows& SessionRows() { return mLines.rows(sessionLines()); }
    // The UID a held session was filed under: its own, read from it. A
    // session's UID stays while a row holds it (a new one goes through the
    // session store, which posts the session again).
    struct HeldUID {
        const QString& operator()(const std::shared_ptr<::Session>& session) const;
    };
    OrderedHash<QString, std::shared_ptr<::Session>, HeldUID> Sessions;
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
    // A week row's bounds for a session at the kind of level + levelOffset:
    // the view's dates, narrowed to the session's month directly under a
    // month row.
    std::pair<Date, Date> weekBounds(const Date& date, int64_t levelOffset);
    // Labels that name days relative to today ("Today", the weekday, the
    // year) change when the date turns: the first refresh after it writes
    // every line of the tree again.
    void followTheDate();
    void writeEveryLine();
    // The date (year, month, day as one number) the master row's lines were
    // last written on.
    int64_t mLinesWrittenOn = 0;
    // The detail sort of the view (a DetailSort) and a session row's key
    // under it; keys compare as the sort compares them.
    enum class DetailSort { Comment, Category, Project, Money, Duration, Who, DateKey };
    // Texts and numbers that tie are told apart by the start (tie): rows
    // that tie on what the user sorts by stand the same in a list built
    // afresh and in one that changed.
    struct DetailKey {
        QString text;
        int64_t number = 0;
        int64_t tie = 0;
        // Texts as a reader of the user's language reads them, whatever the
        // letter case ("Äpfel" with the A's); texts equal but for it,
        // capitals first, after the start.
        bool operator<(const DetailKey& other) const {
            if (const int c = CompareNamesAsRead(text, other.text))
                return c < 0;
            if (number != other.number)
                return number < other.number;
            return tie != other.tie ? tie < other.tie : text < other.text;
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
        const size_t count = mLines.liveCount();
        return count >= RowLineIndex::kIndexFrom && made * 8 <= count;
    }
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
    // whenever RowDataList changes (mLines reshapes it) or a session it
    // holds does.
    std::vector<DetailKey> mRowKeys;
    int mRowKeysSort = -1;
    uint32_t mRowKeysReshapes = 0;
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
    bool placeRowsOutOfOrderAgain(bool reverse, QSet<const ::Session*>& selected);
    bool childKeysMove(const ViewData* view) const;
    void putChildRowsInOrder();
    // Takes out the child rows whose lines stand out of the sort and makes
    // them again in its place, the selection kept; false when none moved.
    bool reorderChildRows(ViewData* view);
    // An order check waits for the next turn of the event loop.
    bool mOrderCheckWaits = false;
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
    KeptSums* kept();
    // RemoveSession for a session found at that entry of Sessions.
    void removeSessionAt(const std::shared_ptr<::Session>& session, size_t at);
    std::unique_ptr<KeptSums> mKept;
    // The session rows and where their lines are: a big row lets many
    // sessions leave and join without a shift of the rest for each.
    RowLineIndex mLines;
    // The reader of the session rows' lines below this row's own, for
    // mLines.
    RowLineIndex::LineReader sessionLines();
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
