#pragma once

// The vendor's web site for tests: vendor_site.py serving a temporary folder
// on a loopback port, started on demand and stopped with the object. Tests
// write the site's documents with put() and read which paths were asked for
// with requests().

#include "core/App.h"
#include "tests/support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

class VendorSiteStandIn {
public:
    ~VendorSiteStandIn() { stop(); }

    // Starts the stand-in and points the application's vendor site at it.
    void start(App* app) {
        server.setProgram(QStringLiteral("python3"));
        server.setArguments({TestFiles::fixtures(QStringLiteral("../servers/vendor_site.py")), QStringLiteral("--root"),
                             root.path(), QStringLiteral("--lifetime"), QStringLiteral("120"), QStringLiteral("--log"),
                             logPath()});
        server.start();
        ASSERT_TRUE(server.waitForStarted());
        ASSERT_TRUE(server.waitForReadyRead(20000));
        const QByteArray line = server.readLine().trimmed();
        ASSERT_TRUE(line.startsWith("PORT ")) << line.toStdString();
        address = QStringLiteral("http://127.0.0.1:") + QString::fromLatin1(line.mid(5));
        if (app)
            app->VendorSite.Address = address;
    }
    void stop() {
        if (server.state() != QProcess::NotRunning) {
            server.kill();
            server.waitForFinished();
        }
    }
    // Writes a document of the site; a null text removes it.
    void put(const QString& path, const QByteArray& text) {
        const QString file = root.path() + path;
        QDir().mkpath(QFileInfo(file).path());
        QFile::remove(file);
        if (text.isNull())
            return;
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(text);
    }
    // The paths asked for so far, in order.
    QStringList requests() const {
        QFile log(logPath());
        if (!log.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(log.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }
    QString logPath() const { return root.path() + QStringLiteral("/.requests"); }

    QTemporaryDir root;
    QProcess server;
    QString address;
};
