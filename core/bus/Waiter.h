#pragma once

#include <memory>

// An object that wants to be called back after a delay (see Wait).
// Each Waiter carries a token whose expiry tells a waiting timer that the
// object is gone, so a callback never reaches a destroyed object.
class Waiter {
public:
    Waiter() = default;
    Waiter(const Waiter&) {}
    Waiter& operator=(const Waiter&) { return *this; }
    virtual ~Waiter();

    // The delay asked for has passed (main thread).
    virtual void WaitNotification() = 0;

    std::weak_ptr<const void> aliveToken() const { return m_alive; }

private:
    std::shared_ptr<const int> m_alive = std::make_shared<const int>(0);
};
