#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

#include <malloc.h>

#include <cstddef>

// The process's memory as Linux reports it, for the benchmarks' memory figures.

// A field of /proc/self/status ("VmHWM:", "VmRSS:") in kB; 0 when unreadable.
inline long statusKb(const char* field) {
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(int(qstrlen(field))).trimmed().split(' ').first().toLong();
    return 0;
}

// Starts the peak-memory figure (VmHWM) afresh at the current use.
inline void resetPeak() {
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    if (f.open(QIODevice::WriteOnly))
        f.write("5");
}

// Bytes the allocator hands out now, large blocks (mapped on their own)
// included. Unlike the resident figure, it does not hide what a step takes
// from memory an earlier step freed and the system still holds.
inline size_t liveBytes() {
    const auto info = mallinfo2();
    return info.uordblks + info.hblkhd;
}
