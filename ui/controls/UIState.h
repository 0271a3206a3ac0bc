#pragma once

#include <QObject>
#include <QString>

#include <map>
#include <memory>

class BroadcastListener;
class Broadcaster;
class ModeState;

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
// from the views folder; there are no back modes yet. Main thread.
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
    int Mode() const { return mMode; }
    // A new mode becomes current, its view is marked for reloading, and
    // with post the state posts itself.
    void SetMode(int mode, bool post);
    bool IsShowingBackMode() const { return false; }
    int GetBackModePreviousState() const { return 0; }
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
    bool mShowingNothing = true;
    bool mShowingAdd = false;
    bool mShowingPlay = false;
    bool mShowRetroactiveEdit = false;
    int mMode = 1;
    std::map<int64_t, std::unique_ptr<ModeState>> mModes;
    std::shared_ptr<Broadcaster> mBus;
    std::shared_ptr<BroadcastListener> mOwnListener;
    int mDelivered = 0;
};

Q_DECLARE_METATYPE(UIState*)
