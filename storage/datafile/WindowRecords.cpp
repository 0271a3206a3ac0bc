#include "storage/datafile/WindowRecords.h"

#include "core/text/DiskIO.h"
#include "model/DataFileValues.h"
#include "platform/RuntimeException.h"

namespace WindowRecords {

int ValuesPerRecord(double version) {
    if (version < 11.6)
        return 6;
    if (version <= 13)
        return 8;
    if (version <= 13.8)
        return 13;
    if (version < 15)
        return 19;
    return 23;
}

int64_t Skip(DiskIO& io, double version) {
    const QString countText = io.GetRequired(false);
    int64_t count = 0;
    try {
        count = DataFileValues::toInteger(countText);
    } catch (const std::exception&) {
        count = 0;
    }
    if (count <= 0)
        return 0;
    const int64_t per = ValuesPerRecord(version);
    // Every value takes at least one line: a count the lines left cannot
    // hold is damage, found before any value is read.
    const int64_t linesLeft = int64_t(io.LineCount()) - int64_t(io.ReadPosition());
    if (io.LineCount() > 0 && (count > linesLeft / per || count * per > linesLeft))
        throw IOException(QStringLiteral("The window section counts more records than the data file holds"));
    const int64_t values = count * per;
    for (int64_t v = 0; v < values; ++v)
        io.GetRequired(false);
    return values;
}

}  // namespace WindowRecords
