#pragma once

class DravikBase;

// The account's sync database file deleted behind the program's back (a
// cleaner, a tidy of the support folder), or replaced by an empty file (the
// folder restored from before the first sign-in), while it is open: the
// connection still reads the old file, but the helper, given the path, would
// make a new database there and sync that one, so nothing written here would
// leave the computer and nothing pulled would reach the records, and the next
// start would read a database without this run's work. The open copy, unsent
// changes and all, is put back at the path and opened again: before a cycle
// starts and at the quit's last flush. True when the file at the path is the
// open database (again); false when it could not be put back.
bool PutBackASyncDatabaseDeletedWhileOpen(DravikBase& d);
