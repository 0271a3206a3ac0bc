#pragma once

#include <QString>

#include <functional>

class Date;

// Identifiers of records, keyless bus posts and calendar links. Any thread.
namespace Utils {

// A new identifier: prefix, "-" and an upper-case hyphenated 36-character UUID
// ("S-1B4E28BA-2FA1-11D2-883F-0016D3CCA427"); the UUID alone for an empty
// prefix. The prefix is used unchanged. Never fails towards the caller: when
// no sound UUID can be made it logs the reason and returns GetUID_OLD(prefix).
QString GetUID(const QString& prefix);

// The identifier a record takes when a file holds a second record under
// `held` (a hand edit, another program): prefix, "-" and an upper-case UUID
// made from `held` and `nth` (2 for the second such record), so every read of
// that file gives the same one. A journal written after such a read names the
// record by it, and finds it again at the next start.
QString TwinUID(const QString& prefix, const QString& held, int nth);

// The older identifier form, kept as GetUID's fallback: "BW", prefix, the
// program's short version, the local date and time (YYYY-MM-DDHHMMSS), "-",
// the MAC address of the default network interface (12 hex digits, or nothing),
// "-" and a per-run sequence number (1 for the first call); spaces and ":"
// removed. On failure "BW" and a random number below 1,000,000.
QString GetUID_OLD(const QString& prefix);

// The identity text of a calendar event from its values: its start and end
// as GMT SQL date-times, its notes, its title and its calendar's title, each
// preceded by its length (GetEventHash gives it for an event of the store).
QString EventHash(const Date& start, const Date& end, const QString& notes, const QString& title,
                  const QString& calendarTitle);

namespace detail {
// Replaces the UUID source for tests: it returns the UUID text in braces, or
// "" for a generator that failed. An empty function restores the real one.
void SetUuidSourceForTests(std::function<QString()> source);
}  // namespace detail

}  // namespace Utils
