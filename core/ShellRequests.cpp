/*
 * Reads the hook on every call, so a kept reference misses later fills.
 */
#include "core/ShellRequests.h"

#include "core/Hook.h"

ShellRequests& ShellRequests::Of() {
    static ShellRequests none;
    ShellRequests* shell = Hook<ShellRequests>::Get();
    return shell ? *shell : none;
}
