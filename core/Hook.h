#pragma once

#include <atomic>

// How a lower layer reaches code of a higher one. The lower layer owns an
// interface; the higher one fills it (Fill) when it is made and puts back
// what was there before when it goes; the lower layer asks Get(), which is
// null while nothing fills it. An interface usually offers Of(), which
// answers as the program without the higher layer would while it is unfilled.
// Filled on the main thread, before the worker threads start; read anywhere.
template <class Interface>
class Hook {
public:
    static Interface* Get() { return slot().load(); }
    // Returns the one filled before.
    static Interface* Fill(Interface* filled) { return slot().exchange(filled); }

private:
    static std::atomic<Interface*>& slot() {
        static std::atomic<Interface*> filled{nullptr};
        return filled;
    }
};
