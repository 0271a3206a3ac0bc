#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

// Reading and writing small files in tests.
namespace TestFiles {

// The test fixtures folder of the source tree, and the build folder. They are
// compiled into this one file only: an absolute path in a test's own compile
// would differ between clones and keep the compiler cache from serving it.
QString fixtures(const QString& relative = {});
QString binaryDir();

// The file's bytes, or "<missing>" when it can't be read.
QByteArray readFile(const QString& path);

// Writes the bytes, making the folder first, and sets the modification time
// when one is given. A file that can't be written fails the running test.
void writeFile(const QString& path, const QByteArray& bytes, const QDateTime& modified = {});

}  // namespace TestFiles
