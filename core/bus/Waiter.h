#pragma once

#include <memory>

// An object that wants to be called back after a delay (see Wait).
// Each Waiter carries a token whose expiry tells a waiting timer that the
// object is gone, so a callback never reaches a destroyed object.
class Waiter {
public:
    Waiter() : m_alive(std::make_shared<const int>(0)) {}
    Waiter(const Waiter&) : Waiter() {}
    Waiter& operator=(const Waiter&) { return *this; }
    virtual ~Waiter();

    // The delay asked for has passed (main thread).
    virtual void WaitNotification() = 0;

    virtual std::weak_ptr<const void> aliveToken() const { return m_alive; }

protected:
    // For an object only ever owned by std::shared_ptr, whose own weak
    // reference is its token (it overrides aliveToken): no token is made.
    struct OwnToken {};
    explicit Waiter(OwnToken) {}

private:
    std::shared_ptr<const int> m_alive;
};
