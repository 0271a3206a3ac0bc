#pragma once

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>

class Shell;

// What the desktop program's fuzz targets share: the program's folders in a
// throwaway home made once per run, one application object for the whole
// run, and the tidying after each input that keeps one input from leaving
// work or memory to the next.
namespace FuzzSupport {

// Once, from LLVMFuzzerInitialize: BELLWICK_HOME in a new temporary folder,
// the system log silenced (millions of inputs would fill it), and the
// application object (a QApplication on the offscreen platform when widgets
// are needed, else a QCoreApplication), which lives as long as the process.
void Start(int* argc, char*** argv, bool widgets);
// The throwaway home folder.
QString Home();
// The application object of the run, made once and never destroyed: at exit
// the framework's own statics go first, and an App destroyed after them
// would reach into them. What it holds stays reachable, so none of it is
// reported as leaked.
Shell& MakeApp();

QByteArray Bytes(const uint8_t* data, size_t size);
// Writes the bytes as the whole file at path (made or replaced); false when
// the file can't be written.
bool WriteFile(const QString& path, const QByteArray& bytes);

// After each input: delivers what is queued on the main thread, waits for
// the thread pool's work (the readers free large trees there) and forgets
// the warnings the input logged.
void Settle();

}  // namespace FuzzSupport
