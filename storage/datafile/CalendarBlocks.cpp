#include "storage/datafile/CalendarBlocks.h"

#include "platform/RuntimeException.h"

namespace CalendarBlocks {

namespace {

template <typename Handler>
const Handler& required(const Handler& handler) {
    if (!handler)
        throw NilObjectException(QStringLiteral("no calendar layer for the data file's calendar blocks"));
    return handler;
}

}  // namespace

Handlers& handlers() {
    static Handlers installed;
    return installed;
}

bool Write(DiskIO& io) {
    return required(handlers().Write)(io);
}

bool Read(DiskIO& io, double version) {
    return required(handlers().Read)(io, version);
}

bool WriteDeletedEvents(DiskIO& io) {
    return required(handlers().WriteDeletedEvents)(io);
}

bool ReadDeletedEvents(DiskIO& io) {
    return required(handlers().ReadDeletedEvents)(io);
}

}  // namespace CalendarBlocks
