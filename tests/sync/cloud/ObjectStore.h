#pragma once

// The test object store: s3rver (installed by scripts/install-deps.sh) with
// its files in a throwaway folder, behind the signature gate of
// tests/servers/sigv4_gate.py, which checks every request's signature and
// body hash as the real object store does. HTTPS with a throwaway
// self-signed certificate, or plain HTTP on loopback. Both processes are
// stopped by their PIDs when the object goes.

#include "tests/sync/cloud/StandIns.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace standins {

class ObjectStore {
public:
    static constexpr const char* kAccessKey = "S3RVER";  // s3rver's own account
    static constexpr const char* kSecret = "S3RVER";
    static constexpr const char* kBucket = "bwsync";

    // Starts both; false (with the reason in *why) when either did not come up.
    bool start(bool tls, QString* why) {
        store.setProgram(QStringLiteral("s3rver"));
        store.setArguments({QStringLiteral("-d"), dir.filePath(QStringLiteral("data")), QStringLiteral("-a"),
                            QStringLiteral("127.0.0.1"), QStringLiteral("-p"), QStringLiteral("0"),
                            QStringLiteral("--configure-bucket"), QString::fromLatin1(kBucket)});
        store.setProcessChannelMode(QProcess::MergedChannels);
        store.start();
        if (!store.waitForStarted(10000)) {
            *why = QStringLiteral("s3rver did not start (scripts/install-deps.sh installs it)");
            return false;
        }
        QString port;
        const QRegularExpression listening(QStringLiteral("listening on 127\\.0\\.0\\.1:(\\d+)"));
        QByteArray seen;
        while (port.isEmpty() && store.waitForReadyRead(20000)) {
            seen += store.readAll();
            const auto m = listening.match(QString::fromUtf8(seen));
            if (m.hasMatch())
                port = m.captured(1);
        }
        if (port.isEmpty()) {
            *why = QStringLiteral("s3rver did not listen: ") + QString::fromUtf8(seen);
            return false;
        }
        QStringList args{QStringLiteral("--upstream"), QStringLiteral("127.0.0.1:") + port, QStringLiteral("--secret"),
                         QString::fromLatin1(kSecret), QStringLiteral("--log"), logPath()};
        if (tls) {
            caFile = dir.filePath(QStringLiteral("cert.pem"));
            const QString key = dir.filePath(QStringLiteral("key.pem"));
            const int rc = QProcess::execute(
                QStringLiteral("openssl"),
                {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"), QStringLiteral("rsa:2048"),
                 QStringLiteral("-nodes"), QStringLiteral("-keyout"), key, QStringLiteral("-out"), caFile,
                 QStringLiteral("-days"), QStringLiteral("1"), QStringLiteral("-subj"), QStringLiteral("/CN=127.0.0.1"),
                 QStringLiteral("-addext"), QStringLiteral("subjectAltName=IP:127.0.0.1")});
            if (rc != 0) {
                *why = QStringLiteral("openssl could not make the certificate");
                return false;
            }
            args << QStringLiteral("--cert") << caFile << QStringLiteral("--key") << key;
        }
        if (!gate.start(QStringLiteral("sigv4_gate.py"), args)) {
            *why = QStringLiteral("the signature gate did not start");
            return false;
        }
        endpoint = gate.base;
        if (tls)
            endpoint.replace(QStringLiteral("http://"), QStringLiteral("https://"));
        return true;
    }
    ~ObjectStore() {
        if (store.state() != QProcess::NotRunning) {
            store.kill();
            store.waitForFinished(5000);
        }
    }
    QString logPath() const { return dir.filePath(QStringLiteral("requests.log")); }
    // The request lines the gate saw so far.
    QStringList requests() const {
        QFile f(logPath());
        if (!f.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

    QTemporaryDir dir;
    QProcess store;
    Server gate;
    QString endpoint;  // scheme://127.0.0.1:port
    QString caFile;    // the certificate to trust ("" over plain HTTP)
};

}  // namespace standins
