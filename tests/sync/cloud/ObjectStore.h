#pragma once

// The test object store: tests/servers/object_store.py, a small S3-like
// store that checks every request's signature and body hash as the real
// one does, with one bucket. HTTPS with a throwaway self-signed
// certificate, or plain HTTP on loopback. The process is stopped by its PID
// when the object goes.

#include "tests/sync/cloud/StandIns.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

namespace standins {

class ObjectStore {
public:
    static constexpr const char* kAccessKey = "AKIABELLWICKTEST0001";
    static constexpr const char* kSecret = "bellwick-test-object-store-secret";
    static constexpr const char* kBucket = "bwsync";

    // Starts it; false (with the reason in *why) when it did not come up.
    bool start(bool tls, QString* why) {
        QStringList args{QStringLiteral("--bucket"), QString::fromLatin1(kBucket), QStringLiteral("--access-key"),
                         QString::fromLatin1(kAccessKey), QStringLiteral("--secret"), QString::fromLatin1(kSecret),
                         QStringLiteral("--log"), logPath()};
        if (tls) {
            caFile = dir.filePath(QStringLiteral("cert.pem"));
            const QString key = dir.filePath(QStringLiteral("key.pem"));
            QProcess openssl;  // its progress dots stay out of the test output
            openssl.start(
                QStringLiteral("openssl"),
                {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"), QStringLiteral("rsa:2048"),
                 QStringLiteral("-nodes"), QStringLiteral("-keyout"), key, QStringLiteral("-out"), caFile,
                 QStringLiteral("-days"), QStringLiteral("1"), QStringLiteral("-subj"), QStringLiteral("/CN=127.0.0.1"),
                 QStringLiteral("-addext"), QStringLiteral("subjectAltName=IP:127.0.0.1")});
            const bool made = openssl.waitForFinished(60000) && openssl.exitStatus() == QProcess::NormalExit;
            const int rc = made ? openssl.exitCode() : -1;
            if (rc != 0) {
                *why = QStringLiteral("openssl could not make the certificate");
                return false;
            }
            args << QStringLiteral("--cert") << caFile << QStringLiteral("--key") << key;
        }
        if (!server.start(QStringLiteral("object_store.py"), args)) {
            *why = QStringLiteral("the object store did not start");
            return false;
        }
        endpoint = server.base;
        if (tls)
            endpoint.replace(QStringLiteral("http://"), QStringLiteral("https://"));
        return true;
    }
    QString logPath() const { return dir.filePath(QStringLiteral("requests.log")); }
    // The request lines the store saw so far.
    QStringList requests() const {
        QFile f(logPath());
        if (!f.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

    QTemporaryDir dir;
    Server server;
    QString endpoint;  // scheme://127.0.0.1:port
    QString caFile;    // the certificate to trust ("" over plain HTTP)
};

}  // namespace standins
