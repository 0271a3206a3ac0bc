#pragma once

#include <cstdint>
#include <memory>

class Session;

// A session whose timer is on (running or paused) that an invoice or a
// report has just billed for its minutes so far: those minutes become a
// session of their own (same project, start, notes, category, member and
// rate), and the session that times starts where they end with the rest of
// its time, open. Marked done, the new session keeps the billed minutes out
// of the next invoice, and the timer's later minutes still reach it.
// Answers the new session; none when there is nothing to split off (no
// project, no minutes billed, or more billed than the session holds).
std::shared_ptr<Session> SplitOffBilledTime(const std::shared_ptr<Session>& timing, int64_t billedSeconds);
