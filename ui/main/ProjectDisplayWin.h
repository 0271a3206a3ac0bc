#pragma once

#include "core/bus/BroadcastListener.h"
#include "ui/main/ProjectMenuResponder.h"

#include <QMainWindow>

#include <memory>

class Project;
class Session;

// The base of the document windows that show and time projects (the main,
// report, version-1 project and preferences windows). The rest of the
// program tells any of them about timing, project choices, bus posts and
// closing through this type without knowing which kind it is; the Window
// menu lists the open ones and the data file calls PrepareToClose on each
// before it closes.
//
// Nearly every operation is a hook that does nothing here. The base itself
// turns window moves into Moved and RetinaChanged, forwards redraw freezing
// to WindowExtensions, and warns when ReceiveBC or StartTiming reach it
// (every timing window must override those). Main thread only.
class ProjectDisplayWin : public QMainWindow, public BroadcastListener, public ProjectMenuResponder {
    Q_OBJECT
public:
    ~ProjectDisplayWin() override;

    // The project the window shows and the session it times or edits.
    std::shared_ptr<Project> CurrentProject;
    std::shared_ptr<Session> CurrentSession;
    // Set by a subclass at the start of its PrepareToClose, never cleared;
    // while set the subclass ignores a second PrepareToClose and bus posts.
    bool isClosing = false;
    // Whether the window was on a display with a scale factor above 1 when
    // it last moved (false until the first move). The session list paints
    // at double resolution by it.
    bool isRetinaWindow = false;

    // The window has moved: raises Moved, then RetinaChanged when the move
    // carried it between a standard and a high-resolution display.
    virtual void Event_Moved();
    // True while the window has a session timing or paused.
    virtual bool ActiveTimer();
    // Suspend and resume redrawing while many rows change.
    virtual void FreezeUpdateSafe();
    virtual void UnfreezeUpdateSafe();
    virtual void Pause(const std::shared_ptr<Session>& session);
    // The data file is about to close: save the window's state and let go
    // of records. Invokable, so the data-file layer finds it by name.
    Q_INVOKABLE virtual void PrepareToClose();
    // Logs "ProjectDisplayWin.ReceiveBC super called" and answers false.
    bool ReceiveBC(const QVariant& value) override;
    void ReceiveBCDelete(const QVariant& value) override;
    virtual void Resume(const std::shared_ptr<Session>& session);
    // The given session changed; true when the window took it up.
    virtual bool SessionChanged(const std::shared_ptr<Session>& session);
    void SetAllProjects() override;
    void SetCurrentProject(const std::shared_ptr<Project>& project) override;
    // Makes the session (null for none) the window's current one.
    virtual void SetCurrentSession(const std::shared_ptr<Session>& session);
    // The session list shows no row because everything in it is hidden.
    virtual void SetNothingShown(bool nothingShown);
    virtual void SetShowDetailed(bool detailed);
    virtual void SetSubtotalsOff();
    // Start or stop timing (the session list's space key).
    virtual void StartStop();
    // Start timing (null: the window's current session), or show that the
    // given session now times. The base logs "ProjectDisplayWin.StartTiming
    // is virtual" and changes nothing.
    virtual void StartTiming(const std::shared_ptr<Session>& session);
    virtual void StopTiming(const std::shared_ptr<Session>& session);
    // The program's freeze has ended: the window performs what its lists,
    // totals and chart were asked meanwhile and held back. The base holds
    // nothing back. The registry calls both by name (App::UnfreezeAction).
    // Main thread.
    Q_INVOKABLE virtual void ReplayFrozenUpdates();
    // The subtotal rows noted during the freeze have been replayed after
    // the windows: they may have changed what the lists hold and select,
    // so the totals are read once more. The base shows none.
    Q_INVOKABLE virtual void FrozenRowsReplayed();

protected:
    // Never made by itself: only as the base of a window class.
    explicit ProjectDisplayWin(QWidget* parent = nullptr);

    // Events for subclasses; the base does nothing on either.
    virtual void Moved();
    virtual void RetinaChanged();
    // Whether the window's display has a scale factor above 1.
    virtual bool OnRetinaDisplay() const;

    void moveEvent(QMoveEvent* event) override;
};
