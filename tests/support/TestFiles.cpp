/*
 * Resolves folders compiled in as macros, and reads and writes whole files for tests.
 */
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace TestFiles {

QString fixtures(const QString& relative) {
    const QString root = QStringLiteral(BELLWICK_TEST_FIXTURES);
    return relative.isEmpty() ? root : root + u'/' + relative;
}

QString binaryDir() {
    return QStringLiteral(BELLWICK_BINARY_DIR);
}

QByteArray readFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

void writeFile(const QString& path, const QByteArray& bytes, const QDateTime& modified) {
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    // The flush pushes buffered bytes out, so a write error shows here and not unseen at closing.
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.flush()) {
        ADD_FAILURE() << "could not write " << path.toStdString();
        return;
    }
    // Dated last, since a later write would move the time again, and while the file is open, as
    // setFileTime requires.
    if (modified.isValid() && !f.setFileTime(modified, QFileDevice::FileModificationTime))
        ADD_FAILURE() << "could not date " << path.toStdString();
}

}  // namespace TestFiles
