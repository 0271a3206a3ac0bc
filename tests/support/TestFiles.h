#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

// Reading and writing small files in tests.
namespace TestFiles {

// The file's bytes, or "<missing>" when it can't be read.
QByteArray readFile(const QString& path);

// Writes the bytes, making the folder first, and sets the modification time
// when one is given. A file that can't be written fails the running test.
void writeFile(const QString& path, const QByteArray& bytes, const QDateTime& modified = {});

}  // namespace TestFiles
