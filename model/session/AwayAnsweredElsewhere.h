#pragma once

#include "platform/Date.h"

#include <functional>
#include <memory>

class Session;

// Told when an incoming cloud row says the session's away question was
// answered on another computer at that moment. Start-up hands it to the idle
// keeper; empty until then. Main thread.
std::function<void(const std::shared_ptr<Session>&, const Date&)>& AwayAnsweredElsewhere();
