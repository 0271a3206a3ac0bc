#pragma once

#include <cstdint>

class DiskIO;

// The data file's section of version-1 project window records. Writers
// write its heading and a count of 0; readers step over the records, whose
// values nothing uses. Main thread (inside a data file read).
namespace WindowRecords {

// How many values one record holds in a file of the version (above 10).
int ValuesPerRecord(double version);

// Reads the count and steps over that many records. A count of zero or
// less, or one that is no whole number, means no records. A count larger
// than the values left in the file, or a section that ends early, is a
// read error (IOException), so that a damaged count never walks the end of
// the data nor hands its end-of-data values to the blocks after it.
// Returns the number of values stepped over.
int64_t Skip(DiskIO& io, double version);

}  // namespace WindowRecords
