#include "storage/datafile/CalendarBlocks.h"

#include "core/Hook.h"
#include "platform/RuntimeException.h"

namespace CalendarBlocks {

namespace {

// The handlers filled, with the one asked for.
template <typename Handler>
const Handler& required(Handler Handlers::*handler) {
    const Handlers* filled = Hook<Handlers>::Get();
    if (!filled || !(filled->*handler))
        throw NilObjectException(QStringLiteral("no calendar layer for the data file's calendar blocks"));
    return filled->*handler;
}

}  // namespace

bool Write(DiskIO& io) {
    return required(&Handlers::Write)(io);
}

bool Read(DiskIO& io, double version) {
    return required(&Handlers::Read)(io, version);
}

bool WriteDeletedEvents(DiskIO& io) {
    return required(&Handlers::WriteDeletedEvents)(io);
}

bool ReadDeletedEvents(DiskIO& io) {
    return required(&Handlers::ReadDeletedEvents)(io);
}

}  // namespace CalendarBlocks
