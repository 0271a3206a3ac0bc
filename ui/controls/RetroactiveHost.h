#pragma once

#include <memory>

class Session;
class UIState;

// What the retroactive timing panel asks of the main window that holds it;
// the main window implements it. Main thread.
class RetroactiveHost {
public:
    virtual ~RetroactiveHost() = default;
    // The session of the current-session area.
    virtual std::shared_ptr<Session> CurrentSession() const = 0;
    virtual ::UIState* TheUIState() const = 0;
    // Starts timing the session, or the current session for none.
    virtual void StartTiming(const std::shared_ptr<Session>& session) = 0;
    // Stops timing the current session (given, or none).
    virtual void StopTiming(const std::shared_ptr<Session>& session) = 0;
    // A fresh invisible session becomes the current one.
    virtual void CreateEmptySession() = 0;
};
