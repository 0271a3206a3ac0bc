#include "core/bus/Broadcaster.h"

#include "core/App.h"
#include "core/bus/CallLater.h"
#include "core/bus/Wait.h"
#include "core/diagnostics/Debug.h"
#include "platform/MainThread.h"
#include "platform/RuntimeException.h"

#include <QHashFunctions>
#include <QObject>
#include <QPointer>
#include <QRandomGenerator>
#include <QVarLengthArray>

#include <atomic>

namespace {

// A fresh key for a post that must not replace any other: a count makes it
// unique in the process, and a random part drawn once keeps a record's UID
// that another program chose from meeting it. A random UUID for each post
// cost a system call and most of posting a sync's many incoming rows.
QString temporaryKey() {
    static const QString prefix = QStringLiteral("temp-") +
                                  QString::number(QRandomGenerator::system()->generate64(), 16).toUpper() +
                                  QLatin1Char('-');
    static std::atomic<quint64> count{0};
    return prefix + QString::number(++count);
}

}  // namespace

class Broadcaster::PassDepth {
public:
    // A post pass that is the outermost starts the removed list afresh; a
    // deletion pass never does, so a listener removed and registered again
    // misses deletions until the next post pass.
    PassDepth(Broadcaster& bus, bool postPass) : m_bus(bus) {
        QMutexLocker lock(&m_bus.m_lock);
        if (m_bus.m_passDepth++ == 0 && postPass)
            m_bus.m_membersRecentlyRemoved.reset();
    }
    ~PassDepth() {
        QMutexLocker lock(&m_bus.m_lock);
        --m_bus.m_passDepth;
    }
    PassDepth(const PassDepth&) = delete;
    PassDepth& operator=(const PassDepth&) = delete;

private:
    Broadcaster& m_bus;
};

class Broadcaster::DeliveryMark {
public:
    // The caller listed the entry among the deliveries under way, under the
    // lock; the mark takes it out again, also when a listener's error ends
    // the step.
    DeliveryMark(Broadcaster& bus, const void* entry) : m_bus(bus), m_entry(entry) {}
    ~DeliveryMark() {
        QMutexLocker lock(&m_bus.m_lock);
        m_bus.m_queues->inDelivery.removeOne(m_entry);
    }
    DeliveryMark(const DeliveryMark&) = delete;
    DeliveryMark& operator=(const DeliveryMark&) = delete;

private:
    Broadcaster& m_bus;
    const void* m_entry;
};

class Broadcaster::PostMark {
public:
    // The caller marked the post under the key as handing out the value of
    // the ticket; the mark is taken off again, also when a listener's error
    // ends the step, unless a newer value or a nested step took it over.
    PostMark(Broadcaster& bus, const QString& key, size_t hash, uint64_t ticket)
        : m_bus(bus), m_key(key), m_hash(hash), m_ticket(ticket) {}
    ~PostMark() {
        QMutexLocker lock(&m_bus.m_lock);
        if (WaitingPosts::Post* post = m_bus.m_queues->posts.find(m_key, m_hash))
            if (post->delivering == m_ticket)
                post->delivering = 0;
    }
    PostMark(const PostMark&) = delete;
    PostMark& operator=(const PostMark&) = delete;

private:
    Broadcaster& m_bus;
    const QString& m_key;
    size_t m_hash;
    uint64_t m_ticket;
};

Broadcaster::Broadcaster() : Waiter(OwnToken{}) {}
Broadcaster::~Broadcaster() = default;

Broadcaster::Queues& Broadcaster::queues() {
    if (!m_queues)
        m_queues = std::make_unique<Queues>();
    return *m_queues;
}

void Broadcaster::Register(const std::shared_ptr<BroadcastListener>& listener) {
    try {
        QMutexLocker lock(&m_lock);
        if (!m_members.contains(listener)) {
            // Most buses are a session's own, with a listener for the session
            // row and one for each subtotal row above it: a few at most, and
            // there is a bus per session. They grow two places at a time up
            // to eight; Qt's own growth would leave near half of each unused.
            if (m_members.size() == m_members.capacity() && m_members.size() < 8)
                m_members.reserve(m_members.size() + 2);
            m_members.append(listener);
        }
    } catch (const std::exception& e) {
        Debug::Warning(QStringLiteral("Broadcaster.Register"), 3, &e);
    }
}

void Broadcaster::DeRegister(const BroadcastListener* listener) {
    try {
        QMutexLocker lock(&m_lock);
        for (qsizetype i = 0; i < m_members.size(); ++i) {
            if (m_members[i].get() == listener) {
                // Noted with its owner: once it is gone, a new listener made
                // at the same address is another listener and is not skipped.
                if (!m_membersRecentlyRemoved)
                    m_membersRecentlyRemoved = std::make_unique<QList<RemovedListener>>();
                m_membersRecentlyRemoved->removeIf(
                    [](const RemovedListener& removed) { return removed.owner.expired(); });
                m_membersRecentlyRemoved->append(RemovedListener{m_members[i], listener});
                m_members.removeAt(i);
                break;
            }
        }
    } catch (const std::exception& e) {
        Debug::Warning(QStringLiteral("Broadcaster.DeRegister"), 3, &e);
    }
}

void Broadcaster::AddToQueue(const QVariant& value, const BroadcastListener* sender, const QString& key) {
    if (App::Quitting())
        return;
    const QString k = key.isEmpty() ? temporaryKey() : key;
    // The key's hash is worked out before the lock is taken.
    const size_t hash = qHash(k);
    QMutexLocker lock(&m_lock);
    Queues& q = queues();
    const uint64_t ticket = q.nextTicket++;
    WaitingPosts::Post* waiting = q.posts.find(k, hash);
    if (!waiting)
        waiting = &q.posts.append(k, hash, ticket);
    // A newer post under a waiting key takes the older one's place. Should a
    // step be handing the older value out, it sees by the ticket that this
    // one replaced it, and leaves this one for the next step.
    waiting->data = value;
    waiting->sender = sender;
    waiting->queued = ticket;
    waiting->failed = false;
}

bool Broadcaster::Broadcast(const QVariant& value, const BroadcastListener* sender, const QString& key) {
    AddToQueue(value, sender, key);
    arrangeDelivery();
    return true;
}

bool Broadcaster::BroadcastNow(const QVariant& value, const BroadcastListener* sender) {
    if (App::Quitting())
        return false;
    if (!MainThread::isCurrent()) {
        Debug::Msg(QStringLiteral("BroadcastNow called from a thread. Diverted. "));
        return Broadcast(value, sender, QString());
    }
    return BroadcastThis(value, sender);
}

void Broadcaster::BroadcastDelete(const QVariant& value) {
    if (App::Quitting())
        return;
    {
        QMutexLocker lock(&m_lock);
        Queues& q = queues();
        q.deletions.emplace(q.nextTicket++, std::make_shared<const QVariant>(value));
    }
    if (!MainThread::isCurrent()) {
        Debug::Msg(QStringLiteral("BroadcastDelete called from a thread. Diverted. "));
        notifyMeLater(0);
        return;
    }
    ProcessQueue(true);
}

void Broadcaster::EraseAll() {
    try {
        QMutexLocker lock(&m_lock);
        if (m_queues) {
            m_queues->posts.clear();
            m_queues->deletions.clear();
            m_queues->failedDeletions.clear();
        }
    } catch (const std::exception& e) {
        Debug::Warning(QStringLiteral("Broadcaster.EraseAll"), 3, &e);
    }
}

void Broadcaster::Freeze(bool frozen) {
    QMutexLocker lock(&m_lock);
    m_freeze = frozen;
}

bool Broadcaster::IsFrozen() const {
    QMutexLocker lock(&m_lock);
    return m_freeze;
}

void Broadcaster::ProcessQueue(bool now) {
    if (now)
        ProcessQueueInternal();
    else
        notifyMeLater(0);
}

void Broadcaster::WaitNotification() {
    // Posts made from here on ask for a step of their own.
    m_deliveryAsked = false;
    if (!IsFrozen()) {
        ProcessQueueInternal();
        return;
    }
    Debug::Msg(QStringLiteral("Broadcaster frozen. Delayed."));
    notifyMeLater(100);
}

void Broadcaster::ProcessQueueInternal() {
    if (App::Quitting()) {
        EraseAll();
        return;
    }
    // A post whose value failed again was left queued: it is tried again
    // after the pause, as after a first failure.
    bool failedAgain = false;
    try {
        // The step hands out what was queued before it began, in order: it
        // walks the queues by ticket, each time from behind the last ticket
        // it reached, so that entries taken out or added meanwhile (by a
        // nested step, a listener or another thread) never disturb the walk.
        uint64_t until;
        Queues* queued = nullptr;
        {
            QMutexLocker lock(&m_lock);
            // Nothing was ever queued here: nothing to hand out.
            if (!m_queues)
                return;
            // Kept from now on; the walk reads it under the lock each time.
            queued = m_queues.get();
            until = queued->nextTicket;
        }
        Queues& q = *queued;
        for (uint64_t reached = 0;;) {
            QVariant value;
            const BroadcastListener* sender = nullptr;
            QString key;
            size_t hash = 0;
            uint64_t handedOut = 0;
            {
                QMutexLocker lock(&m_lock);
                WaitingPosts::Post* next = q.posts.after(reached);
                if (!next || next->place >= until)
                    break;
                reached = next->place;
                // A post queued after the step began (a newer one under a
                // waiting key) waits for the next step; so does one an outer
                // step is delivering right now.
                if (next->queued >= until || next->delivering == next->queued)
                    continue;
                handedOut = next->queued;
                next->delivering = handedOut;
                value = next->data;
                sender = next->sender;
                key = next->key;
                hash = next->hashPart;
            }
            const PostMark marked(*this, key, hash, handedOut);
            try {
                BroadcastThis(value, sender);
            } catch (...) {
                const std::exception_ptr error = std::current_exception();
                rethrowIfEnding(error);
                // The first failure of a value ends the step, and the retry
                // hands that post out first. A value that fails again stays
                // queued for the next retry, behind the posts after it: one
                // record a listener always fails on must not keep every
                // other change from the auto-save and the cloud.
                bool failedBefore;
                {
                    QMutexLocker lock(&m_lock);
                    WaitingPosts::Post* waiting = q.posts.find(key, hash);
                    const bool same = waiting && waiting->queued == handedOut;
                    failedBefore = same && waiting->failed;
                    if (same)
                        waiting->failed = true;
                }
                if (!failedBefore)
                    throw;
                Debug::WarningFor(QStringLiteral("Broadcaster.ProcessQueueInternal"), 4, error);
                failedAgain = true;
                continue;
            }
            // A newer post made under this key while the older one was being
            // delivered has replaced it: it stays for the next step instead
            // of being removed unseen.
            QMutexLocker lock(&m_lock);
            WaitingPosts::Post* waiting = q.posts.find(key, hash);
            if (waiting && waiting->queued == handedOut)
                q.posts.erase(waiting);
        }
        // The deletions waiting once the posts are out, likewise.
        {
            QMutexLocker lock(&m_lock);
            until = q.nextTicket;
        }
        for (uint64_t reached = 0;;) {
            DeletionPtr deletion;
            {
                QMutexLocker lock(&m_lock);
                const auto next = q.deletions.upper_bound(reached);
                if (next == q.deletions.end() || next->first >= until)
                    break;
                reached = next->first;
                if (q.inDelivery.contains(next->second.get()))
                    continue;
                deletion = next->second;
                q.inDelivery.append(deletion.get());
            }
            const DeliveryMark marked(*this, deletion.get());
            try {
                BroadcastThisDeletion(*deletion, nullptr);
            } catch (...) {
                const std::exception_ptr error = std::current_exception();
                rethrowIfEnding(error);
                // As for posts: a first failure ends the step, a second one
                // leaves the deletion waiting behind the others.
                bool failedBefore;
                {
                    QMutexLocker lock(&m_lock);
                    failedBefore = q.failedDeletions.contains(deletion.get());
                    if (!failedBefore && q.deletions.count(reached))
                        q.failedDeletions.append(deletion.get());
                }
                if (!failedBefore)
                    throw;
                Debug::WarningFor(QStringLiteral("Broadcaster.ProcessQueueInternal"), 4, error);
                failedAgain = true;
                continue;
            }
            QMutexLocker lock(&m_lock);
            q.deletions.erase(reached);
            q.failedDeletions.removeOne(deletion.get());
        }
        if (failedAgain)
            retryAfterError();
    } catch (const std::exception& e) {
        Debug::Warning(QStringLiteral("Broadcaster.ProcessQueueInternal"), 4, &e);
        retryAfterError();
    } catch (...) {
        const std::exception_ptr error = std::current_exception();
        rethrowIfEnding(error);
        Debug::WarningFor(QStringLiteral("Broadcaster.ProcessQueueInternal"), 4, error);
        retryAfterError();
    }
}

void Broadcaster::retryAfterError() {
    // What the failed step left queued goes out in a step of its own a
    // moment later, not only when some other post happens to come: a change
    // left waiting for a post that never comes would never reach the
    // auto-save or the cloud. The pause keeps a listener that keeps failing
    // from taking the main thread.
    notifyMeLater(kRetryAfterErrorMs);
}

bool Broadcaster::wasRecentlyRemoved(const ListenerPtr& listener) const {
    QMutexLocker lock(&m_lock);
    if (!m_membersRecentlyRemoved)
        return false;
    for (const RemovedListener& removed : std::as_const(*m_membersRecentlyRemoved))
        if (removed.address == listener.get() && !removed.owner.owner_before(listener) &&
            !listener.owner_before(removed.owner))
            return true;
    return false;
}

bool Broadcaster::BroadcastThis(const QVariant& value, const BroadcastListener* sender) {
    const PassDepth pass(*this, true);
    // Room for a few without allocating: a bulk change delivers one post per
    // record on buses that have a few listeners each.
    QVarLengthArray<ListenerPtr, 8> order;
    {
        QMutexLocker lock(&m_lock);
        // Session lists see a change after the stores, keepers, menus and
        // windows that follow the same bus have taken it up.
        for (const ListenerPtr& l : std::as_const(m_members))
            if (l && !l->IsSessionList())
                order.append(l);
        for (const ListenerPtr& l : std::as_const(m_members))
            if (l && l->IsSessionList())
                order.append(l);
    }
    bool answer = false;
    for (const ListenerPtr& listener : std::as_const(order)) {
        if (App::Quitting())
            return answer;
        if (wasRecentlyRemoved(listener) || listener.get() == sender)
            continue;
        if (listener->ReceiveBC(value))
            answer = true;
    }
    return answer;
}

void Broadcaster::BroadcastThisDeletion(const QVariant& value, const BroadcastListener* sender) {
    const PassDepth pass(*this, false);
    QList<ListenerPtr> order;
    {
        QMutexLocker lock(&m_lock);
        order = m_members;
    }
    for (const ListenerPtr& listener : std::as_const(order)) {
        if (App::Quitting())
            return;
        if (!listener || wasRecentlyRemoved(listener) || listener.get() == sender)
            continue;
        listener->ReceiveBCDelete(value);
    }
}

QList<std::shared_ptr<BroadcastListener>> Broadcaster::Members() const {
    QMutexLocker lock(&m_lock);
    return m_members;
}

int Broadcaster::MemberCount() const {
    QMutexLocker lock(&m_lock);
    return int(m_members.size());
}

QStringList Broadcaster::QueuedKeys() const {
    QMutexLocker lock(&m_lock);
    QStringList keys;
    if (!m_queues)
        return keys;
    keys.reserve(qsizetype(m_queues->posts.size()));
    m_queues->posts.forEach([&keys](const WaitingPosts::Post& post) { keys.append(post.key); });
    return keys;
}

int Broadcaster::RecentlyRemovedCount() const {
    QMutexLocker lock(&m_lock);
    return m_membersRecentlyRemoved ? int(m_membersRecentlyRemoved->size()) : 0;
}

int Broadcaster::QueuedDeletionCount() const {
    QMutexLocker lock(&m_lock);
    return m_queues ? int(m_queues->deletions.size()) : 0;
}

// The delivery step runs through the deferred-call module; calls for the same
// bus collapse while they wait. It is essential: it must not be dropped when
// too many calls pile up, or the posts would wait unseen. A bus whose call
// waits already asks for nothing.
void Broadcaster::arrangeDelivery() {
    if (m_deliveryAsked.exchange(true))
        return;
    CallLater::MethodToCall call = [&] {
        if (auto self = weak_from_this().lock())
            return CallLater::MethodToCall::of(self, &Broadcaster::WaitNotification);
        return CallLater::MethodToCall::of(this, &Broadcaster::WaitNotification, aliveToken());
    }();
    CallLater::CallMe(call.markEssential());
}

void Broadcaster::notifyMeLater(int milliseconds) {
    if (auto self = weak_from_this().lock())
        Wait::NotifyMe(std::static_pointer_cast<Waiter>(self), milliseconds);
    else
        Wait::NotifyMe(static_cast<Waiter*>(this), milliseconds);
}

namespace {

// Holds an owner's listener on the bus it joined, and takes it off that bus
// when the owner goes.
class ListenerHold : public QObject {
public:
    ListenerHold(QObject* owner, std::weak_ptr<Broadcaster> bus, std::shared_ptr<FunctionListener> listener)
        : QObject(owner), mBus(std::move(bus)), mListener(std::move(listener)) {}
    ~ListenerHold() override {
        if (const auto bus = mBus.lock())
            bus->DeRegister(mListener.get());
    }

private:
    std::weak_ptr<Broadcaster> mBus;
    std::shared_ptr<FunctionListener> mListener;
};

}  // namespace

void ListenWhileAlive(QObject* owner, const std::shared_ptr<Broadcaster>& bus, std::function<void()> changed) {
    if (!owner || !bus)
        return;
    const auto run = [self = QPointer<QObject>(owner), changed = std::move(changed)] {
        if (self)
            changed();
    };
    auto listener = std::make_shared<FunctionListener>(
        [run](const QVariant&) {
            run();
            return true;
        },
        [run](const QVariant&) { run(); });
    bus->Register(listener);
    new ListenerHold(owner, bus, std::move(listener));
}
