#pragma once

#include "model/money/Currency.h"

#include <cstdint>

class Session;

// What one line of a session list, a subtotal, an export, the pie chart or an
// invoice shows for a session, and so what every total of such lines adds:
// a total is the sum of its lines as shown, each rounded as its line shows it,
// never a sum of finer figures rounded only at the end. Whatever shows a
// session's duration or amount, or adds them up, asks these two.
//
// Main thread, or a thread that may read the session while the main thread
// waits (the export's writers): they read the session and the preferences.
namespace LineFigures {

// The duration shown: whole minutes (Session::GetTimeDisplay): rounded by
// the rounding preferences, a running timer's minutes so far, 0 for an
// expense and an invisible session.
int64_t Seconds(Session& s);

// The amount shown, to the cent (half away from zero, as amounts are
// written): the shown hours of a timed session at its rate, or an expense's
// amount. An amount typed with fractions of a cent stays so in the session,
// the data file, calendar events and sync rows; only what is shown, and so
// every total, is in cents.
Currency Money(Session& s);

}  // namespace LineFigures
