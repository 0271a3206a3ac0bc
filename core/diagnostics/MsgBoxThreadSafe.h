#pragma once

#include <QString>
#include <QTimer>

#include <functional>

// Lets any thread ask for a plain message box: the text is queued and shown a
// moment later (1 ms) on the main thread. Messages that wait together are
// shown newest first, one box at a time; a message that arrives while a box
// is open is shown after it closes.
namespace ModuleMsgBoxThreadSafe {

// Queues the message and returns at once, before anything is shown.
void MsgBoxThreadSafe(const QString& message);

// Shows one message and returns when the user has closed it (main thread).
// The default shows a modal box with the text and an OK button; tests
// install their own. An empty function puts the default back.
using Presenter = std::function<void(const QString& message)>;
void setPresenter(Presenter presenter);

// Whether messages wait to be shown (any thread).
bool HasWaitingMessages();

// The module's one timer, made on the main thread by the first request.
class MsgTimer : public QTimer {
    Q_OBJECT
public:
    MsgTimer();
    // Appends the message and arms one firing (any thread).
    void DisplayMessage(const QString& message);

private:
    void Event_Action();
    bool m_showing = false;
};

}  // namespace ModuleMsgBoxThreadSafe
