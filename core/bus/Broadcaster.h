#pragma once

#include "core/bus/BroadcastListener.h"
#include "core/bus/Waiter.h"
#include "core/bus/WaitingPosts.h"

#include <QList>
#include <QMutex>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <atomic>
#include <cstdint>
#include <map>
#include <functional>
#include <memory>

class QObject;

// The in-process publish-and-subscribe bus. Owners create one (as a
// std::shared_ptr, so that a waiting delivery keeps it alive) and let others
// register. A post is queued under a text key and delivered about 50 ms later
// on the main thread; a newer post under a waiting key replaces the older
// one, so a burst of changes to one thing reaches each listener once.
// Deletions have a queue of their own.
//
// Broadcast, BroadcastNow and BroadcastDelete may be called from any thread;
// listeners are only ever called on the main thread. The queues and lists are
// guarded, and no guard is held while a listener runs, so a listener may
// post, register or deregister on the same bus. While the application quits
// the bus queues nothing and delivers nothing.
class Broadcaster : public Waiter, public std::enable_shared_from_this<Broadcaster> {
public:
    Broadcaster();
    ~Broadcaster() override;

    // Adds the listener (once); the bus holds it alive while registered.
    void Register(const std::shared_ptr<BroadcastListener>& listener);
    // Removes the listener; a delivery pass under way skips it from now on.
    void DeRegister(const BroadcastListener* listener);

    // Queues the value under the key without arranging a delivery. An empty
    // key gets a fresh unique one, so such a post never replaces another.
    void AddToQueue(const QVariant& value, const BroadcastListener* sender, const QString& key);

    // Queues the value and arranges one delivery step; true.
    bool Broadcast(const QVariant& value, const BroadcastListener* sender, const QString& key);

    // Delivers at once on the main thread (ignoring Freeze) and answers
    // whether any listener took it up; from a worker thread it is queued
    // under a fresh key instead (true). False while quitting. Errors raised
    // by listeners reach the caller.
    bool BroadcastNow(const QVariant& value, const BroadcastListener* sender);

    // Queues a deletion. On the main thread every waiting post and then every
    // waiting deletion is delivered at once; from a worker the delivery is
    // arranged on the main thread.
    void BroadcastDelete(const QVariant& value);

    // Forgets every waiting post and deletion; listeners stay.
    void EraseAll();

    // While frozen, deliveries arranged by Broadcast, ProcessQueue(false) and
    // diverted deletions are put off (retried every 100 ms).
    void Freeze(bool frozen);
    bool IsFrozen() const;

    // now: deliver at once on the calling thread (main thread only),
    // ignoring Freeze; otherwise arrange a delivery on the main thread.
    void ProcessQueue(bool now);

    // The arranged delivery step (main thread).
    void WaitNotification() override;
    // A bus is only ever owned by std::shared_ptr: its own weak reference
    // tells a waiting call that it is gone, and a bus per session makes no
    // token of its own.
    std::weak_ptr<const void> aliveToken() const override { return weak_from_this(); }

    // The delivery step: every waiting post, then every waiting deletion.
    // A listener's error ends the step (logged at level 4); what was not
    // delivered stays queued for the next step. A step started by a listener
    // while another step delivers (a deletion posted, or BroadcastNow, on the
    // main thread) delivers only what is still queued and not being
    // delivered; the outer step then skips what the nested one took out of
    // the queues. So each post and deletion reaches each listener once.
    void ProcessQueueInternal();

    // The two delivery passes (main thread). Listeners' errors reach the caller.
    bool BroadcastThis(const QVariant& value, const BroadcastListener* sender);
    void BroadcastThisDeletion(const QVariant& value, const BroadcastListener* sender);

    // The listeners registered now, in the order they came.
    QList<std::shared_ptr<BroadcastListener>> Members() const;
    // For tests and diagnostics.
    int MemberCount() const;
    QStringList QueuedKeys() const;
    int QueuedDeletionCount() const;
    int RecentlyRemovedCount() const;

private:
    using ListenerPtr = std::shared_ptr<BroadcastListener>;
    // A queued deletion; its identity tells two equal values apart.
    using DeletionPtr = std::shared_ptr<const QVariant>;
    // Counts a delivery pass as under way for its lifetime.
    class PassDepth;
    // Marks a queued deletion as being delivered for its lifetime.
    class DeliveryMark;
    // Marks a queued post's value as being delivered for its lifetime.
    class PostMark;
    bool wasRecentlyRemoved(const ListenerPtr& listener) const;
    void arrangeDelivery();
    void notifyMeLater(int milliseconds);
    // After a listener's error ended a step: the rest waits this long.
    static constexpr int kRetryAfterErrorMs = 1000;
    void retryAfterError();

    mutable QMutex m_lock;
    bool m_freeze = false;
    // True from the moment this bus asks the deferred-call module for its
    // delivery step until that step begins: the posts of a burst between
    // them ask for nothing more, so each costs the same however many other
    // calls wait (a bulk edit leaves one waiting per changed session's bus).
    std::atomic<bool> m_deliveryAsked{false};
    // How many delivery passes are under way; only the outermost one starts
    // the removed list afresh.
    int m_passDepth = 0;
    QList<ListenerPtr> m_members;
    // Listeners removed since the outermost delivery pass began; a pass
    // skips them even though its copy of the members still holds them. Each
    // is known by its address and its owner together: an address alone would
    // also name a listener made later where a removed one was freed, and the
    // bus would then skip a listener that never left it. Made at the first
    // removal: a session's bus mostly never loses a listener. One that is
    // gone can stand in no pass's copy, and is dropped at the next removal,
    // so that a bus whose lists come and go without a post between (an old
    // session's, as the windows rebuild) holds no growing list.
    struct RemovedListener {
        std::weak_ptr<BroadcastListener> owner;
        const BroadcastListener* address = nullptr;
    };
    std::unique_ptr<QList<RemovedListener>> m_membersRecentlyRemoved;
    // The waiting posts and deletions. Each has a ticket from one counter:
    // a post keeps its place (ticket) in the order when a newer post replaces
    // it under its key, and carries the ticket of its own queuing as well, so
    // that a step delivers only what was queued before it began. A step walks
    // the order by ticket, so taking a delivered entry out never disturbs it,
    // wherever the entry stands and however steps nest. A post being handed
    // out is marked with the ticket of the value handed out: a nested step
    // leaves that value to the outer step, and a newer value queued meanwhile
    // stays for the next step.
    struct Queues {
        uint64_t nextTicket = 1;
        WaitingPosts posts;
        std::map<uint64_t, DeletionPtr> deletions;
        // The deletions a delivery step is handing out right now; a nested
        // step leaves them to that step.
        QList<const void*> inDelivery;
        // The deletions a listener's error stopped once: failing again, they
        // wait behind the ones after them.
        QList<const void*> failedDeletions;
    };
    // Made at the first post or deletion and kept from then on (guarded by
    // m_lock): most buses are a session's own, one per session, and most of
    // those are only listened to and never carry a post.
    std::unique_ptr<Queues> m_queues;
    Queues& queues();
};

// Runs `changed` for every post and deletion `bus` delivers while `owner`
// lives, for a window that shows records changed by paths that refresh no
// window as a whole (a sync of a few rows, a phone, another window). The
// listener leaves the bus it joined with the owner, even where the store has
// made itself a new bus since. Main thread.
void ListenWhileAlive(QObject* owner, const std::shared_ptr<Broadcaster>& bus, std::function<void()> changed);
