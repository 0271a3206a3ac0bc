#pragma once

#include "platform/Date.h"

#include <QObject>
#include <QString>

#include <map>
#include <memory>
#include <optional>
#include <vector>

class BroadcastListener;
class Broadcaster;
class ModeState;
class RowSubtotal;

// The navigation and main-area state of one main window.
//
// The main area (the window's editing band) is in one of these states: idle
// (the nothing-timing panel), add (a session or expense typed in), play (a
// session timing or paused) or the retroactive editor. Their flags keep each
// other exclusive as their setters say; setting a flag to the value it has
// changes nothing. Whoever changes them calls Update, which delivers the
// state on its own bus at once: the window lays its main area out again and
// its session list applies the current view.
//
// The navigation side holds one ModeState per mode, each made on first use
// from the views folder. A drill-down into a subtotal row enters a back mode,
// numbered (mode) + (segment) + 7, whose view shows only that row's sessions;
// BackModeStates stacks the modes to return to. Main thread.
class UIState : public QObject {
    Q_OBJECT
public:
    explicit UIState(QObject* parent = nullptr);
    ~UIState() override;

    // "Start At", "Stop At", "Switch" or another entry's tag.
    QString RetroActiveTimerMode;

    // ---- main-area flags ----
    // On also turns the retroactive editor, add and play off and clears the
    // editing and add-expense flags; off changes only this flag.
    bool MainAreaShowingNothingTiming() const { return mShowingNothing; }
    void SetMainAreaShowingNothingTiming(bool value);
    // On also turns the retroactive editor, idle and play off and clears the
    // editing and add-expense flags.
    bool MainAreaShowingAdd() const { return mShowingAdd; }
    void SetMainAreaShowingAdd(bool value);
    // On also turns the retroactive editor, add and idle off and clears the
    // add-expense flag.
    bool MainAreaShowingPlay() const { return mShowingPlay; }
    void SetMainAreaShowingPlay(bool value);
    // On remembers whether idle or play showed and turns it off; off turns
    // the remembered state back on.
    bool MainAreaShowRetroactiveEdit() const { return mShowRetroactiveEdit; }
    void SetMainAreaShowRetroactiveEdit(bool value);
    // "Nothing" or "Playing".
    QString PriorMainAreaShowing;

    // Plain flags: the band holds a session being timed or entered; the add
    // state enters an expense; the entry being added starts now.
    bool MainAreaIsEditing = false;
    bool MainAreaShowingAddExpense = false;
    bool MainAreaShowingAddAsOfNow = false;

    // ---- navigation ----
    // The mode state of the current mode, made when needed.
    ModeState* GetCurrentState();
    // Makes the mode's state when there is none: it reads the views folder
    // and selects the timesheet segment.
    void CreateStateIfNeeded(int64_t mode);
    // 0 until the first SetMode.
    int Mode() const { return mMode; }
    // A new mode becomes current, its view is marked for reloading, and
    // with post the state posts itself.
    void SetMode(int mode, bool post);

    // ---- back views ----
    // The modes to return to, the last one on top.
    std::vector<int64_t> BackModeStates;
    // Enters the back view of the row (nothing from segment 7): the view
    // keeps the dates, team members and done and archived switches of the
    // view left and is narrowed to the row; one post at the end. The view
    // left is not written. A failure is logged ("UIState.SetBackMode"), the
    // window stays where it was, and the state is never left frozen.
    void SetBackMode(const std::shared_ptr<RowSubtotal>& row);
    // Returns to the mode on top of the stack (nothing with an empty stack);
    // with update, posts.
    void LeaveBackMode(bool update);
    // The top of the stack, 0 when it is empty.
    int64_t GetBackModePreviousState() const;
    bool IsShowingBackMode() const { return GetBackModePreviousState() != 0; }
    void WalkBackwardsOneBackMode(const std::shared_ptr<RowSubtotal>&) {}

    // ---- report presets ----
    // The current view filters one project and its report is by project.
    bool IsShowingSingleProject();
    // Leaves every back view, then makes the current mode's REPORTS view the
    // report: subtotal pair (0: none), dates (kept in the preferences across
    // presets; a missing end is at least the end of today), view type 1
    // summary, 2 summary with details, 3 details. Failures are logged
    // ("UIState.SetReport"); posts nothing.
    void SetReport(int64_t first, int64_t second, const std::optional<Date>& low, const std::optional<Date>& high,
                   int64_t viewType, bool showComplete, bool showSessions);
    // The current view's report subtotals, and a reload; the view's own list
    // handed back changes nothing.
    void SetReportSubtotals(const std::vector<int64_t>& subtotals);
    // The older preset entry: "Summary Category", "This Month", "Last Month"
    // in the Reports mode; posts.
    void SetReportOLD(const QString& preset);
    // Every view of every mode but Reports follows the preferences'
    // done-sessions switch (resp. team-members switch), the segments not
    // shown included; a REPORTS segment's view only while it is shown. Posts.
    // A mode first shown afterwards follows the switch too (its views come
    // from files saved before it).
    void ResetShowComplete();
    void ResetShowShowAllEmployees();
    // The same switches written into the saved views, which the next window
    // reads: a window open now saves its own views over them when it
    // closes, but with none open they would keep what the switch undid.
    static void FollowPreferencesInSavedViews(bool showComplete, bool showAllEmployees);
    // The working day has turned: every view of every mode moves its named
    // date range to the new day (ViewData::NewDay); posts nothing.
    void NewDay();
    // Writes the timesheet mode's views (ModeState::Write); nothing when that
    // mode has no state.
    void Save();
    // Drops the bus and every mode state.
    void Kill();

    // ---- posting ----
    void Subscribe(const std::shared_ptr<BroadcastListener>& listener);
    // A listener that was not subscribed is no error.
    void Unsubscribe(const BroadcastListener* listener);
    // While frozen, Update posts nothing.
    bool Freeze = false;
    bool UpdateNeeded = false;
    // Unless frozen or quitting: stores the flag as the current view's
    // SessionBoxReloadNeeded, clears UpdateNeeded and delivers the state to
    // every subscriber before it returns (Broadcast).
    void Update(bool reloadSessions);
    // Delivers this state at once to every subscriber (session lists after
    // the others); logged "UIState.Broadcast" after Kill.
    void Broadcast();
    // How many posts have been delivered.
    int DeliveredCount() const { return mDelivered; }

Q_SIGNALS:
    // The post reached the listeners.
    void posted(bool reloadSessions);

private:
    // The preferences' switches applied to one mode's views.
    void applyShowComplete(ModeState& mode);
    void applyShowAllEmployees(ModeState& mode);
    // Which switches this window has followed: a mode state made later
    // follows them as well.
    bool mFollowsShowComplete = false;
    bool mFollowsShowAllEmployees = false;
    bool mShowingNothing = true;
    bool mShowingAdd = false;
    bool mShowingPlay = false;
    bool mShowRetroactiveEdit = false;
    int mMode = 0;
    std::map<int64_t, std::unique_ptr<ModeState>> mModes;
    std::shared_ptr<Broadcaster> mBus;
    std::shared_ptr<BroadcastListener> mOwnListener;
    int mDelivered = 0;
};

Q_DECLARE_METATYPE(UIState*)
