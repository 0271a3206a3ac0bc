#pragma once

#include "core/diagnostics/Debug.h"
#include "model/DataFileValues.h"
#include "storage/datafile/DiskIO.h"

#include <QString>

// The calendars the projects are bound to, as the data file lists them.
// Calendar sync is not there yet, so no project uses a calendar: the block
// lists none, and a file's list is read past.
class CalendarKeeper {
public:
    // A new placeholder key for a calendar not yet matched to the store:
    // "BW", the version, the local date and time, a hardware address, "-" and
    // a counter raised by every call since launch; without spaces or colons.
    // Main thread.
    static QString GetUniqueID();
    static void ResetKeyCounterForTests();

    static void Write(DiskIO& io) {
        io.Append(QStringLiteral("###Number of calendars used:"), false);
        io.Append(0, false);
    }
    static bool Read(DiskIO& io, double /*version*/) {
        try {
            const int64_t count = DataFileValues::integer(io);
            if (count < 0 || count > 9999) {
                Debug::Warning(QStringLiteral("Cal Keeper failed to read"), 3);
                return false;
            }
            for (int64_t i = 0; i < count * 2; ++i)
                DataFileValues::text(io);
            return true;
        } catch (const std::exception& e) {
            Debug::Warning(QStringLiteral("Calendar Keeper failed to read"), 3, &e);
            return false;
        }
    }
};
