/*
 * Runs queued actions one at a time, in the order they were added. A 200 ms timer starts the front
 * action when none is running; that action stays at the front until ActionFinished or Error
 * removes it and lets a later tick start the next.
 */
#include "sync/device/FSAQueue.h"

#include "core/App.h"
#include "core/diagnostics/Debug.h"

FileSyncAction::~FileSyncAction() = default;

FSAQueue::FSAQueue() : Valid(true) {
    mTimer.setInterval(200);
    connect(&mTimer, &QTimer::timeout, this, &FSAQueue::Event_Action);
    mTimer.start();
}

FSAQueue::~FSAQueue() = default;

void FSAQueue::Event_Action() {
    if (!ActionInProgress && !QueuedActions.empty())
        NextAction();
}

void FSAQueue::NextAction() {
    App* app = App::instance();
    if (ActionInProgress || !app || app->IsQuiting())
        return;
    if (!Valid) {
        Debug::Warning(QStringLiteral("FSAQueue.NextAction couldn't run"), 3);
        return;
    }
    if (QueuedActions.empty())
        return;
    // Set before Start, so an action that finishes inside Start can clear it again.
    ActionInProgress = true;
    // Held here: the action stays alive while it runs even when Stop empties the list.
    const auto action = QueuedActions.front();
    action->Start(*this);
}

void FSAQueue::ActionFinished() {
    if (!QueuedActions.empty())
        QueuedActions.erase(QueuedActions.begin());
    else
        Debug::Warning(QStringLiteral("FSAQueue.ActionFinished called but no actions were in queue."), 2);
    ActionInProgress = false;
}

void FSAQueue::AddAction(std::shared_ptr<FileSyncAction> action) {
    QueuedActions.push_back(std::move(action));
}

// A failed action is dropped like a finished one and not tried again.
void FSAQueue::Error(const QString& text) {
    Debug::Warning(text, 3);
    ActionFinished();
}

// The running action isn't interrupted: ActionInProgress stays set until it reports its end.
void FSAQueue::Stop() {
    QueuedActions.clear();
}
