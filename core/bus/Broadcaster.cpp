#include "core/bus/Broadcaster.h"

#include "core/App.h"
#include "core/bus/CallLater.h"
#include "core/bus/Wait.h"
#include "core/diagnostics/Debug.h"
#include "platform/MainThread.h"
#include "platform/RuntimeException.h"

#include <QRandomGenerator>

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
            m_bus.m_membersRecentlyRemoved.clear();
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
    // The entry was added to m_inDelivery under the lock by the caller; the
    // mark takes it out again, also when a listener's error ends the step.
    DeliveryMark(Broadcaster& bus, const void* entry) : m_bus(bus), m_entry(entry) {}
    ~DeliveryMark() {
        QMutexLocker lock(&m_bus.m_lock);
        m_bus.m_inDelivery.removeOne(m_entry);
    }
    DeliveryMark(const DeliveryMark&) = delete;
    DeliveryMark& operator=(const DeliveryMark&) = delete;

private:
    Broadcaster& m_bus;
    const void* m_entry;
};

Broadcaster::Broadcaster() = default;
Broadcaster::~Broadcaster() = default;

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
                m_membersRecentlyRemoved.append(RemovedListener{m_members[i], listener});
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
    QMutexLocker lock(&m_lock);
    const uint64_t ticket = m_nextTicket++;
    // One search of the table whether the key waits or not: a bulk change
    // posts a new key per record on the shared buses, whose tables then hold
    // a post for every record.
    QueuedPost& waiting = m_queuedData[k];
    if (!waiting.post) {
        try {
            waiting.post = std::make_shared<BroadcastData>(value, sender);
            m_queuedOrder.emplace(ticket, k);
        } catch (...) {
            m_queuedData.erase(k);
            throw;
        }
        waiting.place = ticket;
        waiting.queued = ticket;
    } else if (waiting.post.use_count() == 1) {
        // No delivery step holds the waiting post: it takes the newer value
        // in place. A bulk change replaces one post per record on the
        // shared buses, and a fresh one each time would be as many
        // allocations and frees among the records' memory.
        waiting.post->Data = value;
        waiting.post->fromWho = sender;
        waiting.queued = ticket;
    } else {
        // A step is handing the older post out: it must see that a newer one
        // replaced it (and keep this one for the next step).
        waiting.post = std::make_shared<BroadcastData>(value, sender);
        waiting.queued = ticket;
    }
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
        m_queuedDeletions.emplace(m_nextTicket++, std::make_shared<const QVariant>(value));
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
        m_queuedOrder.clear();
        m_queuedData.clear();
        m_queuedDeletions.clear();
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
    try {
        // The step hands out what was queued before it began, in order: it
        // walks the queues by ticket, each time from behind the last ticket
        // it reached, so that entries taken out or added meanwhile (by a
        // nested step, a listener or another thread) never disturb the walk.
        uint64_t until;
        {
            QMutexLocker lock(&m_lock);
            until = m_nextTicket;
        }
        for (uint64_t reached = 0;;) {
            QString key;
            std::shared_ptr<BroadcastData> post;
            {
                QMutexLocker lock(&m_lock);
                const auto next = m_queuedOrder.upper_bound(reached);
                if (next == m_queuedOrder.end() || next->first >= until)
                    break;
                reached = next->first;
                key = next->second;
                const auto waiting = m_queuedData.find(key);
                // A post queued after the step began (a newer one under a
                // waiting key) waits for the next step; so does one an outer
                // step is delivering right now.
                if (waiting == m_queuedData.end() || waiting->second.queued >= until ||
                    m_inDelivery.contains(waiting->second.post.get()))
                    continue;
                post = waiting->second.post;
                m_inDelivery.append(post.get());
            }
            const DeliveryMark marked(*this, post.get());
            BroadcastThis(post->Data, post->fromWho);
            // A newer post made under this key while the older one was being
            // delivered has replaced it in the table: it stays for the next
            // step instead of being removed unseen.
            QMutexLocker lock(&m_lock);
            const auto waiting = m_queuedData.find(key);
            if (waiting != m_queuedData.end() && waiting->second.post == post) {
                m_queuedOrder.erase(waiting->second.place);
                m_queuedData.erase(waiting);
            }
        }
        // The deletions waiting once the posts are out, likewise.
        {
            QMutexLocker lock(&m_lock);
            until = m_nextTicket;
        }
        for (uint64_t reached = 0;;) {
            DeletionPtr deletion;
            {
                QMutexLocker lock(&m_lock);
                const auto next = m_queuedDeletions.upper_bound(reached);
                if (next == m_queuedDeletions.end() || next->first >= until)
                    break;
                reached = next->first;
                if (m_inDelivery.contains(next->second.get()))
                    continue;
                deletion = next->second;
                m_inDelivery.append(deletion.get());
            }
            const DeliveryMark marked(*this, deletion.get());
            BroadcastThisDeletion(*deletion, nullptr);
            QMutexLocker lock(&m_lock);
            m_queuedDeletions.erase(reached);
        }
    } catch (const std::exception& e) {
        Debug::Warning(QStringLiteral("Broadcaster.ProcessQueueInternal"), 4, &e);
    } catch (...) {
        const std::exception_ptr error = std::current_exception();
        rethrowIfEnding(error);
        Debug::WarningFor(QStringLiteral("Broadcaster.ProcessQueueInternal"), 4, error);
    }
}

bool Broadcaster::wasRecentlyRemoved(const ListenerPtr& listener) const {
    QMutexLocker lock(&m_lock);
    for (const RemovedListener& removed : std::as_const(m_membersRecentlyRemoved))
        if (removed.address == listener.get() && !removed.owner.owner_before(listener) &&
            !listener.owner_before(removed.owner))
            return true;
    return false;
}

bool Broadcaster::BroadcastThis(const QVariant& value, const BroadcastListener* sender) {
    const PassDepth pass(*this, true);
    QList<ListenerPtr> order;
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

int Broadcaster::MemberCount() const {
    QMutexLocker lock(&m_lock);
    return int(m_members.size());
}

QStringList Broadcaster::QueuedKeys() const {
    QMutexLocker lock(&m_lock);
    QStringList keys;
    keys.reserve(qsizetype(m_queuedOrder.size()));
    for (const auto& entry : m_queuedOrder)
        keys.append(entry.second);
    return keys;
}

int Broadcaster::QueuedDeletionCount() const {
    QMutexLocker lock(&m_lock);
    return int(m_queuedDeletions.size());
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
