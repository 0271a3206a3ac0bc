/*
 * Shows a message box once the delay that WaitNow asks Wait for has passed.
 */
#include "devtools/cTestWait.h"

#include "core/bus/Wait.h"
#include "platform/desktop/UserDialogs.h"

void cTestWait::WaitNotification() {
    UserDialogs::instance().Message(QStringLiteral("Waited! All done!"));
}

void cTestWait::WaitNow() {
    // A shared_ptr must already own this object, or shared_from_this throws.
    Wait::NotifyMe(std::static_pointer_cast<Waiter>(shared_from_this()), kDelayMs);
}
