#pragma once

#include "platform/Date.h"

#include <functional>
#include <memory>

class QObject;
class Session;

// What the idle keeper asks of an away window. The window itself lives in a
// higher layer; start-up fills the keeper's maker with one that builds it.
class AwayWindowHandle {
public:
    virtual ~AwayWindowHandle() = default;
    // The window as an object, for guarding its lifetime.
    virtual QObject* AsObject() = 0;
    virtual std::shared_ptr<Session> mySession() const = 0;
    virtual Date DateWindowShown() const = 0;
    // Shows the window in front and activates the program.
    virtual void BringToFront() = 0;
    // Closes the window through its own close handling (which stamps the
    // session with the closing moment and tells the keeper).
    virtual void Close() = 0;
    // Closes the window because the same absence was answered on another
    // computer at closedAt: the session keeps that moment, no new stamp.
    virtual void CloseRemotely(const Date& closedAt) = 0;
};

// Makes and shows an away window for the session, counting from wentIdle
// (the window's own copy). Null when no window could be made.
using AwayWindowMaker =
    std::function<AwayWindowHandle*(const Date& wentIdle, const std::shared_ptr<Session>& session)>;
