#pragma once

#include "tests/support/TestHome.h"

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

// A home folder of its own for the life of the object. BELLWICK_KEEP_HOME
// names an empty folder to use instead, kept afterwards (for launching the
// program on the home a first run left).
class ScopedHome {
public:
    ScopedHome() : m_old(qgetenv("BELLWICK_HOME")), m_dir(TestHome::path() + QStringLiteral("/home-XXXXXX")) {
        const QString keep = qEnvironmentVariable("BELLWICK_KEEP_HOME");
        m_path = keep.isEmpty() ? m_dir.path() : keep;
        qputenv("BELLWICK_HOME", m_path.toUtf8());
    }
    ~ScopedHome() { qputenv("BELLWICK_HOME", m_old); }
    QString path() const { return m_path; }

private:
    QByteArray m_old;
    QTemporaryDir m_dir;
    QString m_path;
};
