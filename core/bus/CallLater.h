#pragma once

#include <QByteArrayView>
#include <QHashFunctions>
#include <QObject>
#include <QPointer>

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <type_traits>
#include <typeinfo>

// Calls methods a short time later (about 50 ms) on the main thread, after
// the code that asked has returned. A call asked for again while it waits is
// made once. CallMe and CancelCallBack may be called from any thread; the
// calls are always made on the main thread, outside any lock.
//
// When more than 101 different calls pile up, the ordinary ones are dropped
// and every window is refreshed instead (App::UpdateAllWindows); essential
// calls (the message bus's deliveries) are still made. A call that fails is
// logged and the others of its batch still run.
namespace CallLater {

// A reference to one method without arguments of one object. Two references
// are equal when they name the same method of the same object, also when made
// separately.
class MethodToCall {
public:
    // Keeps the object alive while the call waits.
    template <typename T>
    static MethodToCall of(std::shared_ptr<T> object, void (T::*method)()) {
        MethodToCall m(object.get(), method);
        m.m_keepAlive = std::move(object);
        return m;
    }

    // A QObject: the call is skipped when the object has been destroyed.
    template <typename T>
        requires std::is_base_of_v<QObject, T>
    static MethodToCall of(T* object, void (T::*method)()) {
        MethodToCall m(object, method);
        m.m_guard = object;
        m.m_guarded = Guard::Object;
        return m;
    }

    // Any object whose lifetime a token tells: the call is skipped once the
    // token has expired.
    template <typename T>
    static MethodToCall of(T* object, void (T::*method)(), std::weak_ptr<const void> alive) {
        MethodToCall m(object, method);
        m.m_alive = std::move(alive);
        m.m_guarded = Guard::Token;
        return m;
    }

    // Marks the call as one that must never be dropped for the refresh.
    MethodToCall& markEssential() {
        m_essential = true;
        return *this;
    }
    bool isEssential() const { return m_essential; }
    // True once the object of a guarded call is gone: the call would do
    // nothing.
    bool gone() const {
        switch (m_guarded) {
        case Guard::Object:
            return m_guard.isNull();
        case Guard::Token:
            return m_alive.expired();
        case Guard::None:
            break;
        }
        return false;
    }

    void operator()() const {
        if (!gone())
            m_invoke(m_identity);
    }

    // The bytes of a pointer to a method: every such pointer fits.
    using MethodBytes = std::array<unsigned char, 2 * sizeof(void*)>;

    // Equal for equal calls (same object, method and type), as a hash key.
    // A value of fixed size: a bulk change asks for a call of each of
    // thousands of objects, and an allocated key for each would cost more
    // than the rest of the request.
    struct Identity {
        const void* object = nullptr;
        const std::type_info* type = nullptr;
        MethodBytes method{};
        friend bool operator==(const Identity& a, const Identity& b) {
            return a.object == b.object && a.type == b.type && a.method == b.method;
        }
        friend size_t qHash(const Identity& key, size_t seed = 0) {
            return qHashMulti(seed, key.object, key.type,
                              QByteArrayView(reinterpret_cast<const char*>(key.method.data()),
                                             qsizetype(key.method.size())));
        }
    };
    Identity identity() const { return m_identity; }

    friend bool operator==(const MethodToCall& a, const MethodToCall& b) {
        return a.m_identity == b.m_identity;
    }

private:
    enum class Guard : unsigned char { None, Object, Token };

    template <typename T>
    MethodToCall(const T* object, void (T::*method)()) : m_invoke(&invoke<T>) {
        static_assert(sizeof(method) <= sizeof(MethodBytes));
        m_identity.object = object;
        m_identity.type = &typeid(T);
        std::memcpy(m_identity.method.data(), &method, sizeof(method));
    }

    // The call is made from the identity itself, so a reference holds no
    // callable of its own to allocate and copy: a bulk change makes and
    // copies one for each changed record's bus.
    template <typename T>
    static void invoke(const Identity& identity) {
        void (T::*method)() = nullptr;
        std::memcpy(&method, identity.method.data(), sizeof(method));
        (static_cast<T*>(const_cast<void*>(identity.object))->*method)();
    }

    Identity m_identity;
    void (*m_invoke)(const Identity&) = nullptr;
    std::shared_ptr<const void> m_keepAlive;
    QPointer<QObject> m_guard;
    std::weak_ptr<const void> m_alive;
    Guard m_guarded = Guard::None;
    bool m_essential = false;
};

// The most calls made one by one in a firing; beyond it the refresh stands in.
constexpr int kMostWaitingCalls = 101;

void CallMe(const MethodToCall& call);
void CancelCallBack(const MethodToCall& call);

// The firing of the timer: makes the waiting calls (main thread).
void ProcessQueue();

// Whether a firing is making its calls now (main thread).
bool Firing();

// Asks for a call once the firing under way has made its last call, before
// the event loop goes on (main thread): for work that a burst of the
// firing's calls leaves pending, which nothing outside the firing may meet
// pending. Asked again before then, it is made once. Outside a firing it is
// made at once.
void AtEndOfFiring(const MethodToCall& call);

// How many calls wait (for tests and diagnostics).
int WaitingCount();

// How many waiting calls the module has looked at, since the start, to tell
// whether a call asked for, cancelled or made waits already: the work of a
// request, which must not grow with the calls waiting (for tests and
// diagnostics).
int64_t ExaminedCount();

}  // namespace CallLater
