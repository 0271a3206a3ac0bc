#pragma once

#include <QObject>
#include <QString>
#include <QTimer>

#include <memory>
#include <vector>

class FSAQueue;

// One queued file-sync action. It ends by calling the queue's
// ActionFinished, or Error with a text.
class FileSyncAction {
public:
    virtual ~FileSyncAction();
    virtual void Start(FSAQueue& queue) = 0;
};

// A queue of file-sync actions run one at a time from a 200 ms timer on the
// main thread. Main thread only.
class FSAQueue : public QObject {
public:
    FSAQueue();
    ~FSAQueue() override;

    // The timer's tick: starts the next action when none runs.
    void Event_Action();
    // The running action is done: drops it.
    void ActionFinished();
    void AddAction(std::shared_ptr<FileSyncAction> action);
    // Logs the text (level 3), then ActionFinished.
    void Error(const QString& text);
    // No effect: a running action is not stopped.
    void Kill() {}
    // Starts the first queued action, unless one runs, the program is
    // quitting or the queue is not valid.
    void NextAction();
    // Empties the list; a running action completes.
    void Stop();

    std::vector<std::shared_ptr<FileSyncAction>> QueuedActions;
    bool ActionInProgress = false;
    bool Valid = false;

private:
    QTimer mTimer;
};
