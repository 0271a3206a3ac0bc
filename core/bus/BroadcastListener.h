#pragma once

#include <QVariant>

#include <functional>

// An object that follows a Broadcaster. Both operations are called on the
// main thread only.
//
// Values travel as QVariant: texts as QString, records and message objects as
// QVariant::fromValue(std::shared_ptr<T>) of the type the listeners expect.
class BroadcastListener {
public:
    virtual ~BroadcastListener();

    // A post arrives. The answer only tells the poster whether any listener
    // took it up.
    virtual bool ReceiveBC(const QVariant& value) = 0;

    // A deleted object arrives.
    virtual void ReceiveBCDelete(const QVariant& value) = 0;

    // Session list controls answer true: they get each post after every
    // other listener of the same bus.
    virtual bool IsSessionList() const { return false; }
};

// A listener made of functions, for owners that can't derive from the
// interface (widgets) and for tests.
class FunctionListener : public BroadcastListener {
public:
    using Receive = std::function<bool(const QVariant&)>;
    using ReceiveDelete = std::function<void(const QVariant&)>;

    explicit FunctionListener(Receive receive, ReceiveDelete receiveDelete = {},
                              bool isSessionList = false);

    bool ReceiveBC(const QVariant& value) override;
    void ReceiveBCDelete(const QVariant& value) override;
    bool IsSessionList() const override { return m_isSessionList; }

private:
    Receive m_receive;
    ReceiveDelete m_receiveDelete;
    bool m_isSessionList;
};
