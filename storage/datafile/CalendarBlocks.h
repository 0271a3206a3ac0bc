#pragma once

#include <functional>

class DiskIO;

// The data file's two calendar blocks, which the calendar layer (above this
// one) reads and writes: the links of sessions to calendar events, and the
// events deleted from calendars. The calendar layer fills the handlers
// (Hook<CalendarBlocks::Handlers>) when it is part of the program. A data
// file is never read or saved without them: each throws NilObjectException
// while they are not filled, so no block is skipped or lost. Main thread.
namespace CalendarBlocks {

struct Handlers {
    std::function<bool(DiskIO& io)> Write;
    std::function<bool(DiskIO& io, double version)> Read;
    std::function<bool(DiskIO& io)> WriteDeletedEvents;
    std::function<bool(DiskIO& io)> ReadDeletedEvents;
};

// Each gives what its handler gives (false: the block failed).
bool Write(DiskIO& io);
bool Read(DiskIO& io, double version);
bool WriteDeletedEvents(DiskIO& io);
bool ReadDeletedEvents(DiskIO& io);

}  // namespace CalendarBlocks
